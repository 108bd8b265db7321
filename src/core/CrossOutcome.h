#pragma once

namespace tessaro {

// How a send ended for one cross: what the send knows of it and what the history keeps.
enum class CrossOutcome {
    Acknowledged, // the cross answered its last frame
    Failed, // a frame went unanswered or was refused after its attempts
    NotReached, // the send ended before this cross's turn
    Cancelled, // the send was stopped before or while this cross was sent to
};

} // namespace tessaro
