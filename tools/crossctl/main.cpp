// tessaroctl: the command line over the application's libraries.

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"

#include "core/Version.h"

#include <QGuiApplication>
#include <QStandardPaths>

#include <cstdio>

using namespace tessaro::crossctl;

namespace {

// Without a session the offscreen platform complains about the runtime folder, which a command
// line never needs; everything else Qt says still reaches standard error.
void FilterQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QStringLiteral("QStandardPaths: XDG_RUNTIME_DIR")))
        return;
    std::fputs(qPrintable(qFormatLogMessage(type, context, message) + u'\n'), stderr);
}

// What the run ends with: a failed write to standard output turns success into an error.
int Finish(Console &console, int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout) || console.outputFailed()) {
        console.error(QStringLiteral("cannot write to standard output"));
        return ExitUsage;
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(&FilterQtMessages);
    // The renderers need a GUI application, never a screen: whatever platform the session
    // names (a timer or an SSH session may carry xcb or wayland without a display), a command
    // line draws off screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");

    Console console;
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    const auto parsed = ParseCommandLine(words);
    if (const QString *error = std::get_if<QString>(&parsed)) {
        console.error(*error);
        return ExitUsage;
    }
    const Invocation &run = std::get<Invocation>(parsed);
    if (run.version) {
        console.result(QStringLiteral("tessaroctl %1").arg(QLatin1String(tessaro::ProjectVersion)));
        return Finish(console, ExitOk);
    }
    if (run.help) {
        console.resultData(UsageText(run.command).toUtf8());
        return Finish(console, ExitOk);
    }

    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tessaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaro"));

    Environment environment;
    environment.executableDir = QCoreApplication::applicationDirPath();
    environment.userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return Finish(console, RunCommand(run, environment, console));
}
