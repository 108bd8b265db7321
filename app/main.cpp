// Tessaro: composes what a pharmacy's LED crosses show and sends it to them.

#include "core/ProgramFolder.h"
#include "core/Version.h"
#include "app/Session.h"
#include "app/SingleInstance.h"
#include "ui/ApplicationWindows.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

using namespace tessaro;

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    QApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QApplication::setApplicationVersion(QLatin1String(ProjectVersion));
    QApplication::setDesktopFileName(QStringLiteral("tessaro"));
    // The desktop's copy of our icon when the package installed it, else the built-in one.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tessaro"),
                                                 QIcon(QStringLiteral(":/tessaro/tessaro.svg"))));

    // The one-instance rule comes first: a second start without arguments only brings the
    // first one forward.
    SingleInstance instance;
    const bool first = instance.claim();
    const QStringList arguments = QApplication::arguments().mid(1);
    if (!first)
        instance.notifyFirstInstance();
    if (!SingleInstance::mayStartBeside(!first, arguments))
        return 0;

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Composes and sends what LED crosses show."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Use DIR as the program folder."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption noSplash(QStringLiteral("no-splash"),
                                      QStringLiteral("Show the main window at once."));
    parser.addOptions({dataDir, noSplash});
    parser.addPositionalArgument(QStringLiteral("Restar"),
                                 QStringLiteral("Given by the application when it restarts."),
                                 QStringLiteral("[Restar]"));
    parser.process(app);

    const ProgramFolder folder(ProgramFolder::chooseRoot(
        parser.value(dataDir), QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    QString error;
    if (!folder.seedFrom(ProgramFolder::seedDirectory(QCoreApplication::applicationDirPath()),
                         &error)) {
        QMessageBox::critical(nullptr, QStringLiteral("Tessaro"), error);
        return 1;
    }
    QDir::setCurrent(folder.root());

    Session session(folder);
    ApplicationWindows windows(session);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &windows,
                     &ApplicationWindows::raiseFromOtherStart);
    windows.start(!parser.isSet(noSplash));
    const int status = QApplication::exec();

    // A restart comes back on the folder this run was given.
    const QStringList keptArguments = parser.isSet(dataDir)
        ? QStringList {QStringLiteral("--data-dir"), folder.root()}
        : QStringList();
    for (const ProcessLaunch &launch : session.relaunch().launches(
             QCoreApplication::applicationFilePath(), folder, keptArguments))
        QProcess::startDetached(launch.program, launch.arguments, folder.root());
    return status;
}
