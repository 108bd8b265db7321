// tessaroctl: the command line over the application's libraries.

#include "CommandLine.h"
#include "Commands.h"
#include "Console.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>

using namespace tessaro::crossctl;

int main(int argc, char *argv[])
{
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
    if (run.help) {
        console.result(UsageText());
        return ExitOk;
    }

    Environment environment;
    environment.executableDir = QCoreApplication::applicationDirPath();
    environment.userDataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString installed = environment.executableDir + QStringLiteral("/../share/tessaro/data");
    environment.seedDir
        = QFileInfo(installed).isDir() ? installed : QStringLiteral(TESSARO_SEED_DIR);
    return RunCommand(run, environment, console);
}
