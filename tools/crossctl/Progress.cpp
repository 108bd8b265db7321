/*
 * Turns the status reports of a send or an upgrade into one progress line each on the console.
 * PlanSteps lists one named step per frame group, in the order the frames go out. ProgressSink
 * takes one entry from that list for every "ok" or "no answer" report and for every port failure,
 * so the list and the reports must stay in step; reports past the end of the list are named
 * "frame". The counters and port state sit behind one mutex, because the device worker writes them
 * while the command reads them, and the console is written outside that lock.
 */
#include "Progress.h"

#include "Console.h"

#include "link/SendSequence.h"
#include "localisation/MessageTable.h"
#include "localisation/PortTroubleText.h"

namespace tessaro::crossctl {

// Steps are listed in the order the frames go out. For a programme, the synchronization addresses
// of every cross come first, then each cross in turn gets clock, brightness, schedule and items.
// Example: two crosses with a normal programme of 3 items give 2 + 2 × 6 = 14 steps.
QStringList PlanSteps(const SendPlan &plan)
{
    const QStringList &crosses = plan.crosses;
    QStringList steps;
    auto scheduleSteps = [&](const QString &cross) {
        // Kind 0 sends three schedule blocks (hours, switch-off, switch-on); any other kind sends
        // one block of special periods.
        if (plan.programmeKind == 0)
            steps << cross + QStringLiteral(": opening hours")
                  << cross + QStringLiteral(": switch-off time")
                  << cross + QStringLiteral(": switch-on time");
        else
            steps << cross + QStringLiteral(": special periods");
    };
    switch (plan.type) {
    case SendType::Programme:
        for (const QString &cross : crosses)
            steps << cross + QStringLiteral(": synchronization address");
        for (const QString &cross : crosses) {
            steps << cross + QStringLiteral(": clock") << cross + QStringLiteral(": brightness");
            scheduleSteps(cross);
            // All the items of a cross form one frame group, so they take a single step whatever
            // their number.
            steps << cross + QStringLiteral(": %1 item(s)").arg(plan.items.size());
        }
        break;
    case SendType::Clock:
        for (const QString &cross : crosses)
            steps << cross + QStringLiteral(": clock");
        break;
    case SendType::Brightness:
        for (const QString &cross : crosses)
            steps << cross + QStringLiteral(": brightness");
        break;
    case SendType::Hours:
        for (const QString &cross : crosses)
            scheduleSteps(cross);
        break;
    }
    return steps;
}

ProgressSink::ProgressSink(Console &console, QStringList steps)
    : m_console(console), m_steps(std::move(steps))
{
}

QString ProgressSink::nextStep()
{
    // The counter moves on for every report, even past the list, so later reports never take back
    // an earlier name.
    const int step = m_next++;
    if (step < m_steps.size())
        return m_steps[step];
    return QStringLiteral("frame");
}

void ProgressSink::setStatus(const QString &text, StatusColour colour)
{
    QString line;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // Only the exact text in its own colour uses up a step; the same text in another colour is
        // printed as it stands.
        if (colour == StatusColour::Green && text == QLatin1String(FrameOkText)) {
            ++m_acknowledged;
            line = nextStep() + QStringLiteral(": ok");
        } else if (colour == StatusColour::Red && text == QLatin1String(FrameFailedText)) {
            line = nextStep() + QStringLiteral(": no answer");
        } else {
            line = text;
        }
    }
    // Printed after the lock is released, so a slow console never holds up the worker's other
    // calls.
    m_console.progress(line);
}

void ProgressSink::setProgress(int percent)
{
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // m_percent starts at -1, so the first report (even 0%) prints; later reports repeating
        // the same value are dropped.
        if (!m_showPercent || percent == m_percent)
            return;
        m_percent = percent;
    }
    m_console.progress(QStringLiteral("progress %1%").arg(percent));
}

void ProgressSink::portUnavailable(const PortTrouble &trouble)
{
    // The command line speaks English: an empty message table gives the English texts.
    const PortTroubleText text = DescribePortTrouble(trouble, MessageTable());
    // The headline and the detail are joined by one space; an empty headline leaves only the
    // detail.
    const QString detail
        = text.headline.isEmpty() ? text.detail : text.headline + QLatin1Char(' ') + text.detail;
    QString line;
    {
        const std::lock_guard<std::mutex> guard(m_mutex);
        // Only the latest failure's description is kept. The failure also takes a step, so the
        // frame group it stopped is named.
        m_portProblem = detail;
        m_portFailed = true;
        line = nextStep() + QStringLiteral(": the port could not be opened: ") + detail;
    }
    m_console.progress(line);
}

bool ProgressSink::portFailed() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_portFailed;
}

QString ProgressSink::portProblem() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_portProblem;
}

int ProgressSink::acknowledged() const
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    return m_acknowledged;
}

} // namespace tessaro::crossctl
