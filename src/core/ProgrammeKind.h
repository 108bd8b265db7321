#pragma once

namespace tessaro {

// The two programmes: the normal one (folder Data1\) and the on-call one (Data2\). Each has its
// own items, brightness keys and schedule.
enum class ProgrammeKind { Normal = 0, Special = 1 };

} // namespace tessaro
