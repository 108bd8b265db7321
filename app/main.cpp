// Tessaro: composes what a pharmacy's LED crosses show and sends it to them.

#include "app/Session.h"
#include "app/SingleInstance.h"
#include "app/StartupArguments.h"
#include "core/ProgramFolder.h"
#include "core/Version.h"
#include "ui/ApplicationWindows.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QIcon>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProcess>
#include <QStandardPaths>

#include <cstdio>

using namespace tessaro;

namespace {

// QT_LOGGING_RULES="tessaro.startup.info=true" tells when the main window first painted
// (bench/startup reads it).
Q_LOGGING_CATEGORY(lcStartup, "tessaro.startup", QtWarningMsg)

class FirstPaintReport : public QObject
{
public:
    explicit FirstPaintReport(const QElapsedTimer &sinceMain) : m_sinceMain(sinceMain) { }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            qCInfo(lcStartup, "main window shown after %lld ms", m_sinceMain.elapsed());
            watched->removeEventFilter(this);
        }
        return false;
    }

private:
    const QElapsedTimer &m_sinceMain;
};

// Help and version go to standard output; a failed write is an error like any other.
int Print(std::FILE *stream, const QString &text, int status)
{
    const QByteArray bytes = text.toLocal8Bit();
    const bool written
        = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size())
        && std::fflush(stream) == 0;
    if (!written && stream == stdout) {
        std::fputs("tessaro: cannot write to standard output\n", stderr);
        return 2;
    }
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceMain;
    sinceMain.start();
    // The arguments first: help, version and a wrong argument need no display, no program
    // folder and no single-instance lock.
    QStringList words;
    for (int i = 1; i < argc; ++i)
        words.append(QString::fromLocal8Bit(argv[i]));
    const StartupArguments arguments = ParseStartupArguments(words);
    switch (arguments.action) {
    case StartupArguments::Action::ShowHelp:
        return Print(stdout, StartupUsageText(), 0);
    case StartupArguments::Action::ShowVersion:
        return Print(stdout, QStringLiteral("tessaro %1\n").arg(QLatin1String(ProjectVersion)), 0);
    case StartupArguments::Action::Refuse:
        return Print(stderr,
                     QStringLiteral("tessaro: %1\nTry \"tessaro --help\".\n").arg(arguments.error),
                     2);
    case StartupArguments::Action::Start:
        break;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tessaro"));
    QApplication::setOrganizationName(QStringLiteral("Tessaro"));
    QApplication::setApplicationVersion(QLatin1String(ProjectVersion));
    QApplication::setDesktopFileName(QStringLiteral("tessaro"));
    // The desktop's copy of our icon when the package installed it, else the built-in one.
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("tessaro"),
                                                 QIcon(QStringLiteral(":/tessaro/tessaro.svg"))));

    // The one-instance rule comes next: a second start without arguments only brings the
    // first one forward.
    SingleInstance instance;
    const bool first = instance.claim();
    if (!first)
        instance.notifyFirstInstance();
    if (!SingleInstance::mayStartBeside(!first, words))
        return 0;

    QString error;
    const ProgramFolder folder = ProgramFolder::open(
        arguments.dataDir, QCoreApplication::applicationDirPath(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), &error);
    if (folder.isNull()) {
        QMessageBox::critical(nullptr, QStringLiteral("Tessaro"), error);
        return 1;
    }
    QDir::setCurrent(folder.root());

    Session session(folder);
    ApplicationWindows windows(session);
    QObject::connect(&instance, &SingleInstance::raiseRequested, &windows,
                     &ApplicationWindows::raiseFromOtherStart);
    windows.start(!arguments.noSplash);
    FirstPaintReport firstPaint(sinceMain);
    if (lcStartup().isInfoEnabled())
        windows.mainWindow()->installEventFilter(&firstPaint);
    const int status = QApplication::exec();

    // A restart comes back on the folder this run was given.
    const QStringList keptArguments = arguments.dataDir.isEmpty()
        ? QStringList()
        : QStringList {QStringLiteral("--data-dir"), folder.root()};
    for (const ProcessLaunch &launch : session.relaunch().launches(
             QCoreApplication::applicationFilePath(), folder, keptArguments))
        QProcess::startDetached(launch.program, launch.arguments, folder.root());
    return status;
}
