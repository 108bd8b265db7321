/*
 * Turns the recorded restart and upgrade requests into the programs to start, the application
 * before the updater.
 */
#include "core/Relaunch.h"

#include <QProcess>

namespace tessaro {

QList<ProcessLaunch> RelaunchRequests::launches(const QString &executable,
                                                const ProgramFolder &folder,
                                                const QStringList &keptArguments) const
{
    QList<ProcessLaunch> list;
    if (m_restart)
        list.append({executable, keptArguments + QStringList {RestartArgument}});
    // The updater's parameters are one string, split into separate arguments the way a command
    // line is split.
    if (m_upgrade)
        list.append({folder.path(UpdaterProgram), QProcess::splitCommand(m_upgradeParameters)});
    return list;
}

} // namespace tessaro
