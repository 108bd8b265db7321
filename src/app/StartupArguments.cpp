/*
 * Turns the command-line words after the program name into a StartupArguments. Help or version win
 * over everything else. A parse error or a stray word gives Refuse with a one-line reason.
 * Otherwise the result is Start, with the data folder, the splash choice and the restart flag
 * filled in. StartupUsageText() is the help text; it does not list the relaunch word.
 */
#include "app/StartupArguments.h"

#include "core/Relaunch.h"

#include <QCommandLineParser>

namespace tessaro {

StartupArguments ParseStartupArguments(const QStringList &arguments)
{
    QCommandLineParser parser;
    // Option descriptions stay empty because the help shown is StartupUsageText(), not the
    // parser's own text.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QString());
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")}, QString());
    const QCommandLineOption dataDir(QStringLiteral("data-dir"), QString(), QStringLiteral("DIR"));
    const QCommandLineOption noSplash(QStringLiteral("no-splash"), QString());
    parser.addOptions({help, version, dataDir, noSplash});

    StartupArguments result;
    // refuse sets the action and reason on result and returns a copy, so each failure path ends in
    // one return.
    auto refuse = [&result](const QString &error) {
        result.action = StartupArguments::Action::Refuse;
        result.error = error;
        return result;
    };
    // QCommandLineParser reads the first word as the program's name.
    if (!parser.parse(QStringList {QStringLiteral("tessaro")} + arguments))
        return refuse(parser.errorText());
    // With both -h and -v given, help is chosen.
    if (parser.isSet(help) || parser.isSet(version)) {
        result.action = parser.isSet(help) ? StartupArguments::Action::ShowHelp
                                           : StartupArguments::Action::ShowVersion;
        return result;
    }

    const QStringList words = parser.positionalArguments();
    // Only RestartArgument may appear as a positional word, any number of times; any other word
    // refuses the whole command line.
    for (const QString &word : words)
        if (word != RestartArgument)
            return refuse(QStringLiteral("unexpected argument \"%1\"").arg(word));
    // The parser accepts a repeated option and value() would keep only the last one, so a repeat
    // is refused instead.
    if (parser.values(dataDir).size() > 1)
        return refuse(QStringLiteral("--data-dir is given more than once"));
    // "--data-dir=" is set but empty; without this check it would look the same as no --data-dir
    // at all.
    if (parser.isSet(dataDir) && parser.value(dataDir).isEmpty())
        return refuse(QStringLiteral("--data-dir needs a folder"));
    result.dataDir = parser.value(dataDir);
    result.noSplash = parser.isSet(noSplash);
    // restart is true when at least one word was given, and by the loop above every such word is
    // RestartArgument.
    result.restart = !words.isEmpty();
    return result;
}

QString StartupUsageText()
{
    return QStringLiteral(
        "Usage: tessaro [--data-dir DIR] [--no-splash]\n"
        "\n"
        "Composes what the pharmacy's LED crosses show, previews it and sends it to them.\n"
        "\n"
        "Options:\n"
        "  --data-dir DIR   use DIR as the program folder (settings, paired crosses,\n"
        "                   programmes, history); another Tessaro may run beside\n"
        "  --no-splash      show the main window at once\n"
        "  -h, --help       show this help\n"
        "  -v, --version    show the version\n"
        "\n"
        "Without --data-dir the program folder is the executable's folder when it holds\n"
        "tiaoping.ini (a portable install), else the user's data folder. Starting Tessaro\n"
        "again without arguments brings the running one to the front.\n");
}

} // namespace tessaro
