#pragma once

#include <QtGlobal>

#include <atomic>

namespace tessaro {

// The link's only source of time and its only way to wait: the real clock sleeps, the test
// clock moves on at once.
class LinkClock
{
public:
    virtual ~LinkClock() = default;
    // Milliseconds on a monotonic scale (only differences matter).
    virtual qint64 nowMs() const = 0;
    virtual void sleepMs(int ms) = 0;
};

// The steady clock; sleeps are precise to about a millisecond (no coarse timers).
class SteadyLinkClock final : public LinkClock
{
public:
    qint64 nowMs() const override;
    void sleepMs(int ms) override;
};

// Time that only moves when someone waits: a 5000 ms time-out costs nothing.
class VirtualClock final : public LinkClock
{
public:
    explicit VirtualClock(qint64 startMs = 0) : m_now(startMs) { }
    qint64 nowMs() const override { return m_now.load(); }
    void sleepMs(int ms) override { advance(ms); }
    void advance(qint64 ms)
    {
        if (ms > 0)
            m_now += ms;
    }
    void advanceTo(qint64 ms)
    {
        if (ms > m_now.load())
            m_now = ms;
    }

private:
    std::atomic<qint64> m_now;
};

// The pause the protocol asks for (200 ms before a frame, 5 ms before 0xF0). The link runs on
// its own thread, so waiting here keeps no window from painting.
void PumpDelay(LinkClock &clock, int ms);

} // namespace tessaro
