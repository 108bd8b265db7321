#pragma once

#include "core/StatusSink.h"

#include <QString>
#include <QStringList>

#include <mutex>

namespace tessaro {
struct SendPlan;
}

namespace tessaro::crossctl {

class Console;

// Texts the port reports at the end of each frame group; the progress lines tell them apart.
inline constexpr char FrameOkText[] = "ok";
inline constexpr char FrameFailedText[] = "no answer";

// The frame groups a send plan writes, in order, each named with its cross ("LD010-0006:
// clock"). The port ends each with one status report.
QStringList PlanSteps(const SendPlan &plan);

// Prints one line on standard error for every frame group the port reports, named from the
// steps given; any other status text is printed as it comes. Called from the device worker.
class ProgressSink final : public StatusSink
{
public:
    ProgressSink(Console &console, QStringList steps);

    void setStatus(const QString &text, StatusColour colour) override;
    void showHelpPanel() override { }
    void setProgress(int percent) override;
    // Print the progress bar's moves as "progress N%" lines (the upgrade, whose blocks are many).
    void showPercent(bool show) { m_showPercent = show; }
    void portUnavailable(const PortTrouble &trouble) override;

    // Whether the port could not be opened at some point, and why.
    bool portFailed() const;
    QString portProblem() const;
    // Frame groups that were acknowledged.
    int acknowledged() const;

private:
    QString nextStep();

    Console &m_console;
    QStringList m_steps;
    mutable std::mutex m_mutex;
    int m_next = 0;
    int m_acknowledged = 0;
    QString m_portProblem;
    bool m_portFailed = false;
    bool m_showPercent = false;
    int m_percent = -1;
};

} // namespace tessaro::crossctl
