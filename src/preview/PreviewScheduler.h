#pragma once

#include <QElapsedTimer>
#include <QTimer>

#include <array>
#include <functional>

namespace tessaro {

// The four timers of the preview. The engine never owns a clock: it asks its scheduler to tick a
// timer every N ms and is told when one fires.
enum class PreviewTimer {
    Step, // standing, blinking and stepped movements
    Slide, // endless sliding text
    MovieFrame, // the next frame of the movie
    MoviePause, // the pause on the movie's pause frame
};
inline constexpr int PreviewTimerCount = 4;

class PreviewScheduler
{
public:
    using TickHandler = std::function<void(PreviewTimer)>;

    virtual ~PreviewScheduler() = default;

    // Called on every tick; one handler, set by the engine that owns the scheduler.
    virtual void setTickHandler(TickHandler handler) = 0;
    // (Re)starts the timer: its first tick comes one interval from now. Intervals below 1 ms are
    // taken as 1 ms, so a speed step of 0 cannot spin the window thread.
    virtual void start(PreviewTimer timer, int intervalMs) = 0;
    virtual void stop(PreviewTimer timer) = 0;
    virtual bool isActive(PreviewTimer timer) const = 0;
    virtual int interval(PreviewTimer timer) const = 0;
    // Milliseconds on a clock that only moves forward.
    virtual qint64 nowMs() const = 0;
};

// The real timers: QTimer with Qt::PreciseTimer on the thread that created it.
class QtPreviewScheduler final : public PreviewScheduler
{
public:
    QtPreviewScheduler();

    void setTickHandler(TickHandler handler) override { m_handler = std::move(handler); }
    void start(PreviewTimer timer, int intervalMs) override;
    void stop(PreviewTimer timer) override;
    bool isActive(PreviewTimer timer) const override;
    int interval(PreviewTimer timer) const override;
    qint64 nowMs() const override { return m_clock.elapsed(); }

private:
    std::array<QTimer, PreviewTimerCount> m_timers;
    QElapsedTimer m_clock;
    TickHandler m_handler;
};

// Virtual time for tests and for drawing movies offline: nothing happens until advanced.
class VirtualPreviewScheduler final : public PreviewScheduler
{
public:
    void setTickHandler(TickHandler handler) override { m_handler = std::move(handler); }
    void start(PreviewTimer timer, int intervalMs) override;
    void stop(PreviewTimer timer) override;
    bool isActive(PreviewTimer timer) const override;
    int interval(PreviewTimer timer) const override;
    qint64 nowMs() const override { return m_now; }

    // Fires every tick due up to now + ms, in time order (equal times in timer order), and leaves
    // the clock at now + ms.
    void advance(qint64 ms);
    // Moves the clock to the next due tick and fires it; false (and nothing moves) when no timer
    // runs.
    bool fireNext();

private:
    struct Slot
    {
        bool active = false;
        int interval = 0;
        qint64 due = 0;
    };
    int nextDue(qint64 limit) const;

    std::array<Slot, PreviewTimerCount> m_slots {};
    qint64 m_now = 0;
    TickHandler m_handler;
};

} // namespace tessaro
