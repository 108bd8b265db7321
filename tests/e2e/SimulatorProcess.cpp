/*
 * Wraps a crosssim child process for the end-to-end tests. The constructor only stores the program
 * and its arguments. start launches the process and takes its first stdout line as the port path.
 * stop ends the process and is also run by the destructor. error holds why start failed.
 */
#include "SimulatorProcess.h"

#include <QDeadlineTimer>

namespace tessaro::testing {

SimulatorProcess::SimulatorProcess(const QString &program, const QStringList &arguments)
    : m_program(program), m_arguments(arguments)
{
}

SimulatorProcess::~SimulatorProcess()
{
    stop();
}

bool SimulatorProcess::start(int timeoutMs)
{
    m_process.setProgram(m_program);
    m_process.setArguments(m_arguments);
    m_process.start();
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("%1 did not start: %2").arg(m_program, m_process.errorString());
        return false;
    }
    QDeadlineTimer deadline(timeoutMs);
    // A partial first line is not taken: the loop waits until a whole line is there or the
    // deadline passes.
    while (!m_process.canReadLine()) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("%1 printed no port path: %2").arg(m_program, diagnostics());
            return false;
        }
        // The wait is clamped to at least 1 ms, because remainingTime gives 0 once the deadline
        // has expired.
        m_process.waitForReadyRead(static_cast<int>(qMax<qint64>(1, deadline.remainingTime())));
    }
    m_portPath = QString::fromLocal8Bit(m_process.readLine()).trimmed();
    return !m_portPath.isEmpty();
}

QString SimulatorProcess::diagnostics()
{
    // Reading drains the buffer, so a second call returns only output written since the first.
    return QString::fromLocal8Bit(m_process.readAllStandardError());
}

void SimulatorProcess::stop()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        // Kill is the fallback when the process ignores terminate for 5 s.
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}

} // namespace tessaro::testing
