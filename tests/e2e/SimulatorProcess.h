#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

namespace tessaro::testing {

// A crosssim process on a pseudo-terminal: started with its arguments, it prints the path of
// the port to open as its first line.
class SimulatorProcess
{
public:
    SimulatorProcess(const QString &program, const QStringList &arguments);
    ~SimulatorProcess();
    SimulatorProcess(const SimulatorProcess &) = delete;
    SimulatorProcess &operator=(const SimulatorProcess &) = delete;

    // False with the reason in error() when it did not start or printed no path.
    bool start(int timeoutMs = 15000);
    QString portPath() const { return m_portPath; }
    QString error() const { return m_error; }
    // Everything it wrote to its error output so far (for failure messages).
    QString diagnostics();
    void stop();

private:
    QString m_program;
    QStringList m_arguments;
    QProcess m_process;
    QString m_portPath;
    QString m_error;
};

} // namespace tessaro::testing
