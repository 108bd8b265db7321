#pragma once

#include "core/ByteString.h"

namespace tessaro {

// The schedule a send writes, as the crosses take it: the opening hours or the on-call periods,
// and for the normal programme the daily switch-off and switch-on times.
struct SchedulePayloads
{
    ByteString hours; // opening hours (normal programme) or on-call periods (special)
    ByteString switchOff;
    ByteString switchOn;
};

} // namespace tessaro
