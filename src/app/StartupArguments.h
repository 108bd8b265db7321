#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

// What the command line of `tessaro` asks for. Read before anything else is made: --help,
// --version and a wrong argument are answered without a display, a program folder or the
// single-instance lock.
struct StartupArguments
{
    enum class Action { Start, ShowHelp, ShowVersion, Refuse };
    Action action = Action::Start;
    QString error; // Refuse: what is wrong, one line
    QString dataDir; // --data-dir
    bool noSplash = false; // --no-splash
    bool restart = false; // the internal argument a relaunch passes
};

// `arguments` are the words after the program name. The argument a relaunch passes is
// accepted but never shown in the help.
StartupArguments ParseStartupArguments(const QStringList &arguments);

QString StartupUsageText();

} // namespace tessaro
