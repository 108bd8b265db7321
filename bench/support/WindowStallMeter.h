#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tessaro::bench {

// A precise 1 ms timer on the thread that runs the windows: the largest gap between two of its
// ticks is the longest the window thread could not react.
class WindowStallMeter
{
public:
    WindowStallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_largestGapNs = qMax(m_largestGapNs, now - m_lastTickNs);
            m_lastTickNs = now;
        });
    }

    void start()
    {
        m_clock.start();
        m_lastTickNs = 0;
        m_largestGapNs = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    // Starts a new measurement without stopping the timer.
    void reset()
    {
        m_largestGapNs = 0;
        m_lastTickNs = m_clock.nsecsElapsed();
    }
    double largestGapMs() const { return static_cast<double>(m_largestGapNs) / 1e6; }

private:
    QElapsedTimer m_clock;
    QTimer m_timer;
    qint64 m_lastTickNs = 0;
    qint64 m_largestGapNs = 0;
};

} // namespace tessaro::bench
