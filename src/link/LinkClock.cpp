/*
 * Implements the steady clock on std::chrono, and a protocol pause that simply sleeps on the given
 * clock.
 */
#include "link/LinkClock.h"

#include <chrono>
#include <thread>

namespace tessaro {

qint64 SteadyLinkClock::nowMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyLinkClock::sleepMs(int ms)
{
    // Zero or negative waits return at once.
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void PumpDelay(LinkClock &clock, int ms)
{
    clock.sleepMs(ms);
}

} // namespace tessaro
