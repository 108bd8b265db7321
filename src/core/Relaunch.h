#pragma once

#include "core/ProgramFolder.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaro {

// A program to start once the main window has closed and the event loop has ended.
struct ProcessLaunch
{
    QString program;
    QStringList arguments;
    bool operator==(const ProcessLaunch &) const = default;
};

// The two requests other windows make for "after we are gone": pairing asks to start the
// application again (with the single argument "Restar"), the upgrade asks to start the updater.
class RelaunchRequests
{
public:
    void requestRestart() { m_restart = true; }
    void requestUpgrade(const QString &parameters)
    {
        m_upgrade = true;
        m_upgradeParameters = parameters;
    }
    bool restartRequested() const { return m_restart; }
    bool upgradeRequested() const { return m_upgrade; }

    // What to start, in order: the application itself, then the updater. The restart keeps
    // `keptArguments` (the program folder chosen on the command line) before "Restar", so it
    // comes back on the same folder.
    QList<ProcessLaunch> launches(const QString &executable, const ProgramFolder &folder,
                                  const QStringList &keptArguments = {}) const;

private:
    bool m_restart = false;
    bool m_upgrade = false;
    QString m_upgradeParameters;
};

inline const QString RestartArgument = QStringLiteral("Restar");
inline const QString UpdaterProgram = QStringLiteral("UpGrade.exe");

} // namespace tessaro
