/*
 * Drives the preview's timers in one of two ways: real precise timers that call the handler on
 * each timeout, or a virtual clock that fires the same handler only when it is advanced. Both
 * clamp an interval to at least 1 ms and keep one slot per timer, indexed by the timer's enum
 * value.
 */
#include "preview/PreviewScheduler.h"

#include <algorithm>
#include <limits>

namespace tessaro {

namespace {

std::size_t IndexOf(PreviewTimer timer)
{
    return static_cast<std::size_t>(timer);
}

} // namespace

QtPreviewScheduler::QtPreviewScheduler()
{
    m_clock.start();
    for (std::size_t i = 0; i < m_timers.size(); ++i) {
        m_timers[i].setTimerType(Qt::PreciseTimer);
        // The handler is looked up on every timeout, so it may be set after the timers are wired.
        QObject::connect(&m_timers[i], &QTimer::timeout, [this, i] {
            if (m_handler)
                m_handler(static_cast<PreviewTimer>(i));
        });
    }
}

void QtPreviewScheduler::start(PreviewTimer timer, int intervalMs)
{
    m_timers[IndexOf(timer)].start(std::max(intervalMs, 1));
}

void QtPreviewScheduler::stop(PreviewTimer timer)
{
    m_timers[IndexOf(timer)].stop();
}

bool QtPreviewScheduler::isActive(PreviewTimer timer) const
{
    return m_timers[IndexOf(timer)].isActive();
}

int QtPreviewScheduler::interval(PreviewTimer timer) const
{
    return m_timers[IndexOf(timer)].interval();
}

void VirtualPreviewScheduler::start(PreviewTimer timer, int intervalMs)
{
    Slot &slot = m_slots[IndexOf(timer)];
    slot.active = true;
    slot.interval = std::max(intervalMs, 1);
    // Starting again resets the phase: the next tick is one full interval after the current
    // virtual time.
    slot.due = m_now + slot.interval;
}

void VirtualPreviewScheduler::stop(PreviewTimer timer)
{
    m_slots[IndexOf(timer)].active = false;
}

bool VirtualPreviewScheduler::isActive(PreviewTimer timer) const
{
    return m_slots[IndexOf(timer)].active;
}

int VirtualPreviewScheduler::interval(PreviewTimer timer) const
{
    return m_slots[IndexOf(timer)].interval;
}

int VirtualPreviewScheduler::nextDue(qint64 limit) const
{
    int found = -1;
    qint64 earliest = limit;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        // Only the first slot found may take an equal due time, so the lowest index wins ties;
        // nothing due at or before `limit` gives -1.
        if (m_slots[i].active && m_slots[i].due <= earliest
            && (found < 0 || m_slots[i].due < earliest)) {
            found = static_cast<int>(i);
            earliest = m_slots[i].due;
        }
    }
    return found;
}

void VirtualPreviewScheduler::advance(qint64 ms)
{
    const qint64 target = m_now + std::max<qint64>(ms, 0);
    // Due times are re-queried after each tick, because the handler may start or stop timers.
    // Interval 30 started at 0 with advance(100) fires at 30, 60 and 90, then leaves the time at
    // 100 and the next tick due at 120.
    for (int index = nextDue(target); index >= 0; index = nextDue(target)) {
        Slot &slot = m_slots[static_cast<std::size_t>(index)];
        m_now = slot.due;
        slot.due += slot.interval;
        if (m_handler)
            m_handler(static_cast<PreviewTimer>(index));
    }
    m_now = target;
}

bool VirtualPreviewScheduler::fireNext()
{
    // Jumps straight to the earliest due tick however far ahead it lies; false when no timer is
    // active.
    const int index = nextDue(std::numeric_limits<qint64>::max());
    if (index < 0)
        return false;
    Slot &slot = m_slots[static_cast<std::size_t>(index)];
    m_now = slot.due;
    slot.due += slot.interval;
    if (m_handler)
        m_handler(static_cast<PreviewTimer>(index));
    return true;
}

} // namespace tessaro
