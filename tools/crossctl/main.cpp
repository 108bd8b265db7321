// tessaroctl: the command line over the application's libraries.

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"

#include "core/ProgramFolder.h"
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

} // namespace

int main(int argc, char *argv[])
{
    qInstallMessageHandler(&FilterQtMessages);
    // The renderers need a GUI application, never a screen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Tessaro"));
    QGuiApplication::setOrganizationName(QStringLiteral("Tessaro"));

    Console console;
    const auto parsed = ParseCommandLine(QGuiApplication::arguments().mid(1));
    if (const QString *error = std::get_if<QString>(&parsed)) {
        console.error(*error);
        return ExitUsage;
    }
    const Invocation &run = std::get<Invocation>(parsed);
    if (run.version) {
        console.result(QStringLiteral("tessaroctl %1").arg(QLatin1String(tessaro::ProjectVersion)));
        return ExitOk;
    }
    if (run.help) {
        console.result(UsageText());
        return ExitOk;
    }

    Environment environment;
    environment.executableDir = QCoreApplication::applicationDirPath();
    environment.userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    environment.seedDir = tessaro::ProgramFolder::seedDirectory(environment.executableDir);
    return RunCommand(run, environment, console);
}
