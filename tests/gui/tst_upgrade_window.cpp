// The upgrade window on a scripted line and virtual time: the menu entry, a refused package,
// and what the end of a LOAD does when the package replaces the program too.

#include "app/Session.h"
#include "core/IniFile.h"
#include "core/Relaunch.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/StatusRelay.h"
#include "localisation/LanguageFile.h"
#include "ui/ApplicationWindows.h"
#include "ui/link/ProgressWindow.h"
#include "ui/link/UpgradeWindow.h"
#include "ui/localisation/WindowTranslator.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"

#include "PackageBuilder.h"
#include "ScriptedTransport.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// The one cross this file works with: prepareFolder names its Regedit file after it, and tests
// expect it as the first row's text and at the end of the refused-block message.
const QString Ld = QStringLiteral("LD010-0006");

// QVERIFY returns from this helper only, so a failed open is recorded as a test failure while the
// caller goes on; an existing file is replaced whole.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Builds a program folder with one Regedit entry for Ld and a settings file whose port is
// /dev/ttyFAKE0; portSettingsThatCouldNotBeSavedAreUsed relies on that port differing from the one
// it records.
void prepareFolder(const QString &root)
{
    QDir(root).mkpath(QStringLiteral("Regedit"));
    writeFile(root + QStringLiteral("/Regedit/%1.ini").arg(Ld), "[system]\ncheck=1\n");
    writeFile(root + QStringLiteral("/tiaoping.ini"),
              "[system]\ncheck=1\nportpath=/dev/ttyFAKE0\nmanualport=1\n");
}

// One cross on the scripted line that takes what it is sent and reports the version of the
// firmware it received.
struct Rig
{
    // Members are destroyed in reverse order of declaration: window goes before the runner,
    // progress and relay it was given, runner before relay, and dir, which holds the program
    // folder, goes last. Reordering these lines changes that.
    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    // Non-owning: the clock moves into runner, so this pointer is valid only while runner lives;
    // the same holds for transport below.
    VirtualClock *clock = nullptr;
    StatusRelay relay;
    std::unique_ptr<DeviceOperationRunner> runner;
    ProgressWindow progress;
    std::unique_ptr<UpgradeWindow> window;
    // What the responder puts in bytes 15 to 18 of each 0xE4 reply; replaced by bytes 4 to 7 of
    // the received firmware once 0xE3 arrives.
    QByteArray version = QByteArray::fromHex("14071105");
    // Grows with the payload of each accepted 0xE2 block; an 0xE1 empties it.
    QByteArray firmware;
    // When set, each 0xE2 reply carries 0x01 at byte 15 and its payload is dropped.
    bool refuseBlocks = false;
    bool silentAfterUpgrade = false; // never answers again once upgraded
    // Set by the first 0xE3; together with silentAfterUpgrade it stops all later 0xE4 replies.
    bool upgraded = false;
    ScriptedTransport *transport = nullptr;

    Rig()
    {
        prepareFolder(dir.path());
        session = std::make_unique<Session>(ProgramFolder(dir.path()));
        // Both raw pointers are taken before the unique_ptrs are moved into the runner below;
        // after the move only runner owns the clock and transport.
        auto ownClock = std::make_unique<VirtualClock>(1000);
        clock = ownClock.get();
        auto ownTransport = std::make_unique<ScriptedTransport>(*clock);
        transport = ownTransport.get();
        // Decodes each written frame before answering: the first and last bytes are skipped, and a
        // 0x7D byte together with the byte after it becomes one entry of the table, indexed by
        // that second byte minus 0xE1, so 7D E2 becomes the table's second entry. The last two
        // decoded bytes are then dropped and byte 11 is the command.
        transport->setResponder([this](const ByteString &written) {
            static const QByteArray original = QByteArray::fromHex("7D7E55FFF0A5A6");
            QByteArray body;
            // The ++i inside the lookup consumes the byte after 0x7D so the loop does not copy it
            // again.
            for (qsizetype i = 1; i + 1 < written.size(); ++i) {
                const auto byte = static_cast<quint8>(written[i]);
                body.append(byte == 0x7D ? original[static_cast<quint8>(written[++i]) - 0xE1]
                                         : static_cast<char>(byte));
            }
            body.chop(2);
            const auto command = static_cast<quint8>(body[11]);
            // Returning no reply leaves the request unanswered, which is how a cross that goes
            // quiet after its upgrade is made.
            if (command == 0xE4 && upgraded && silentAfterUpgrade)
                return std::optional<ScriptedTransport::Reply>();
            // Replies are zero-filled, 20 bytes for 0xE4 so four version bytes fit at 15 to 18, 19
            // bytes for every other command; byte 0 is always TransferFlag.
            QByteArray reply(command == 0xE4 ? 20 : 19, '\0');
            reply[0] = char(TransferFlag);
            if (command == 0xE4)
                reply.replace(15, 4, version);
            else if (command == 0xE1)
                firmware.clear();
            else if (command == 0xE2 && refuseBlocks)
                reply[15] = 0x01;
            else if (command == 0xE2)
                firmware += body.mid(18);
            else if (command == 0xE3) {
                // Taking the version from the firmware just received means a completed load
                // changes what the next 0xE4 reports.
                version = firmware.mid(4, 4);
                upgraded = true;
            }
            return std::optional<ScriptedTransport::Reply>({reply, 20});
        });
        runner = std::make_unique<DeviceOperationRunner>(std::move(ownTransport),
                                                         std::move(ownClock), relay);
        // The window keeps references to session, runner, progress and relay; the member order
        // above makes all of them outlive it.
        window = std::make_unique<UpgradeWindow>(*session, DeviceAccess {runner.get(), &progress},
                                                 &relay);
        window->setMessagesShown(false);
    }

    // Each call rewrites Autumn.cross in dir; its base name is the argument the relaunch gets, and
    // the WillUpdate flag in Change.ini decides whether the package replaces the program too.
    QString package(bool willUpdate)
    {
        PackageBuilder builder;
        builder.addFile(QStringLiteral("bin/x_LD0.bin"), FirmwareImage(1500, "140801.2"));
        builder.addFile(QStringLiteral("Change.ini"),
                        willUpdate ? "[System]\nWillUpdate=1\n" : "[System]\nWillUpdate=0\n");
        const QString path = dir.filePath(QStringLiteral("Autumn.cross"));
        builder.write(path);
        return path;
    }
};

} // namespace

class TestUpgradeWindow : public QObject
{
    Q_OBJECT

private slots:
    void menuEntryOpensTheWindowModally();
    void refusedPackageIsSaid();
    void refusedBlockIsNamedInRed();
    void packageThatReplacesTheProgram_data();
    void packageThatReplacesTheProgram();
    void checkingAgainKeepsThePackage();
    void crossSilentAfterItsUpgradeIsNotConfirmed();
    void portSettingsThatCouldNotBeSavedAreUsed();
};

// Uses the full ApplicationWindows rather than Rig so the window is the one opened by the UPGRADE1
// menu action; before any check only the upgrade button is enabled, the single row is the one
// Regedit entry, and the window is among those that get translated.
void TestUpgradeWindow::menuEntryOpensTheWindowModally()
{
    QTemporaryDir dir;
    prepareFolder(dir.path());
    Session session {ProgramFolder(dir.path())};
    ApplicationWindows windows(session);
    windows.start(false);
    windows.mainWindow()->menuAction(QStringLiteral("UPGRADE1"))->trigger();
    UpgradeWindow *window = windows.upgradeWindow();
    QVERIFY(window->isVisible());
    QVERIFY(window->isModal());
    QCOMPARE(window->model()->rowCount(), 1);
    QCOMPARE(window->model()->index(0, 0).data().toString(), Ld);
    QVERIFY(window->upgradeButton()->isEnabled());
    QVERIFY(!window->loadButton()->isEnabled());
    QVERIFY(window->fileField()->text().isEmpty());
    QCOMPARE(window->progressBar()->value(), 0);
    QVERIFY(windows.translatableWindows().contains(window));
    QVERIFY(windows.mainWindow()->findChild<QWidget *>(QStringLiteral("redt2")));
    window->close();
}

// Content that is not a ZIP archive is refused as soon as it is offered: the message says so, the
// file field stays empty, load stays disabled and no UpGrade/broken folder is made.
void TestUpgradeWindow::refusedPackageIsSaid()
{
    Rig rig;
    const QString broken = rig.dir.filePath(QStringLiteral("broken.cross"));
    writeFile(broken, "not an archive at all");
    rig.window->show();
    rig.window->offerPackage(broken);
    QVERIFY2(rig.window->lastMessage().contains(QStringLiteral("not a ZIP archive")),
             qPrintable(rig.window->lastMessage()));
    QVERIFY(rig.window->fileField()->text().isEmpty());
    QVERIFY(!rig.window->loadButton()->isEnabled());
    QVERIFY(!QFileInfo::exists(rig.dir.filePath(QStringLiteral("UpGrade/broken"))));
}

// A check runs first so the cross is known; then a load with every block refused ends with the
// failure message naming Ld, the bar at 100 and the row in red.
void TestUpgradeWindow::refusedBlockIsNamedInRed()
{
    Rig rig;
    rig.refuseBlocks = true;
    QSignalSpy finished(rig.window.get(), &UpgradeWindow::stepFinished);
    rig.window->show();
    rig.window->checkButton()->click();
    QVERIFY(finished.wait(5000));
    rig.window->offerPackage(rig.package(false));
    rig.window->loadButton()->click();
    QVERIFY(finished.wait(5000));
    QCOMPARE(rig.window->lastMessage(), QStringLiteral("UPGRADE FAILED. PLEASE TRY AGAIN!\n") + Ld);
    QCOMPARE(rig.window->progressBar()->value(), 100);
    QCOMPARE(rig.window->model()->index(0, 0).data(Qt::ForegroundRole).value<QColor>(),
             StatusTextColour(StatusColour::Red));
    // The cross still reports its old version: nothing says otherwise.
    QCOMPARE(rig.window->model()->index(0, 1).data().toString(), QStringLiteral("5.0.53 140711"));
}

// Only the row where the package asks for the replacement and the updater file exists expects a
// close request and a relaunch; without the updater the load reports that it is missing instead.
void TestUpgradeWindow::packageThatReplacesTheProgram_data()
{
    QTest::addColumn<bool>("willUpdate");
    QTest::addColumn<bool>("updaterInstalled");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("ends");
    QTest::newRow("no replacement") << false << true << "THE UPGRADE IS COMPLETE!" << false;
    QTest::newRow("updater beside the program")
        << true << true << "TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE." << true;
    QTest::newRow("no updater installed") << true << false << "no updater program" << false;
}

void TestUpgradeWindow::packageThatReplacesTheProgram()
{
    QFETCH(bool, willUpdate);
    QFETCH(bool, updaterInstalled);
    QFETCH(QString, message);
    QFETCH(bool, ends);
    Rig rig;
    if (updaterInstalled)
        writeFile(rig.dir.filePath(UpdaterProgram), "updater");
    QSignalSpy finished(rig.window.get(), &UpgradeWindow::stepFinished);
    QSignalSpy closing(rig.window.get(), &UpgradeWindow::closeApplicationRequested);
    rig.window->show();
    rig.window->checkButton()->click();
    QVERIFY(finished.wait(5000));
    rig.window->offerPackage(rig.package(willUpdate));
    QVERIFY(rig.window->loadButton()->isEnabled());
    rig.window->loadButton()->click();
    QVERIFY(finished.wait(5000));
    QVERIFY2(rig.window->lastMessage().contains(message), qPrintable(rig.window->lastMessage()));
    // Both the close request and the recorded relaunch follow ends: one close signal when it is
    // true, none otherwise.
    QCOMPARE(closing.size(), ends ? 1 : 0);
    QCOMPARE(rig.session->relaunch().upgradeRequested(), ends);
    if (ends) {
        // One launch of tessaro from the program folder, with the package's base name, Autumn, as
        // its only argument.
        const QList<ProcessLaunch> launches
            = rig.session->relaunch().launches("tessaro", rig.session->folder());
        QCOMPARE(launches.size(), 1);
        QCOMPARE(launches[0].arguments, QStringList {QStringLiteral("Autumn")});
    }
    // In every row the firmware itself was loaded, so the version read back is the new one even
    // when replacing the program fails.
    QCOMPARE(rig.window->model()->index(0, 1).data().toString(), QStringLiteral("5.0.53 140801"));
}

// Check, offer, then check again: the second check refreshes column 1 but must leave the offered
// package's version in column 2 and load enabled.
void TestUpgradeWindow::checkingAgainKeepsThePackage()
{
    Rig rig;
    QSignalSpy finished(rig.window.get(), &UpgradeWindow::stepFinished);
    rig.window->show();
    rig.window->checkButton()->click();
    QVERIFY(finished.wait(5000));
    rig.window->offerPackage(rig.package(false));
    rig.window->checkButton()->click();
    QVERIFY(finished.wait(5000));
    // The chosen package still offers its version against the version read again.
    QCOMPARE(rig.window->model()->index(0, 1).data().toString(), QStringLiteral("5.0.53 140711"));
    QCOMPARE(rig.window->model()->index(0, 2).data().toString(), QStringLiteral("5.0.53 140801"));
    QVERIFY(rig.window->loadButton()->isEnabled());
    rig.window->loadButton()->click();
    QVERIFY(finished.wait(5000));
    QCOMPARE(rig.window->lastMessage(), QStringLiteral("THE UPGRADE IS COMPLETE!"));
    QCOMPARE(rig.window->model()->index(0, 1).data().toString(), QStringLiteral("5.0.53 140801"));
}

void TestUpgradeWindow::crossSilentAfterItsUpgradeIsNotConfirmed()
{
    Rig rig;
    // After the 0xE3 the responder stops answering 0xE4, so the window cannot read the new version
    // back.
    rig.silentAfterUpgrade = true;
    QSignalSpy finished(rig.window.get(), &UpgradeWindow::stepFinished);
    // Under a display, with TESSARO_SCREENSHOTS, TESSARO_SEED_DIR and TESSARO_LANGUAGE set, the
    // window is drawn in that language.
    const QString shots = qEnvironmentVariable("TESSARO_SCREENSHOTS");
    const QString language = qEnvironmentVariable("TESSARO_LANGUAGE");
    // In screenshot mode the folder is seeded, the language is stored in the settings and applied
    // to the window; after the load a picture is saved and the test returns, skipping the English
    // text checks below.
    if (!shots.isEmpty()) {
        const ProgramFolder folder(rig.dir.path());
        QVERIFY(folder.seedFrom(qEnvironmentVariable("TESSARO_SEED_DIR")));
        IniFile settings = IniFile::load(folder.settingsFile());
        settings.writeString("Language", "Language", language);
        QVERIFY(settings.save());
        ApplyLanguageToWindows({rig.window.get()}, LanguageFile::load(folder, language), language,
                               rig.session->messages());
    }
    rig.window->show();
    rig.window->checkButton()->click();
    QVERIFY(finished.wait(5000));
    rig.window->offerPackage(rig.package(false));
    rig.window->loadButton()->click();
    QVERIFY(finished.wait(5000));
    if (!shots.isEmpty()) {
        QDir().mkpath(shots);
        rig.window->grab().save(shots
                                + QStringLiteral("/upgrade-not-confirmed-%1.png").arg(language));
        return;
    }
    QVERIFY2(rig.window->lastMessage().startsWith(QStringLiteral("Not confirmed: ") + Ld),
             qPrintable(rig.window->lastMessage()));
    // No version is shown for it, only that it is not confirmed, in red.
    const QModelIndex version = rig.window->model()->index(0, 1);
    QCOMPARE(version.data().toString(), QStringLiteral("not confirmed"));
    QCOMPARE(version.data(Qt::ForegroundRole).value<QColor>(), StatusTextColour(StatusColour::Red));
    QCOMPARE(rig.session->relaunch().upgradeRequested(), false);
}

void TestUpgradeWindow::portSettingsThatCouldNotBeSavedAreUsed()
{
    Rig rig;
    // The port chosen in this run that the settings file did not take.
    IniFile chosen(rig.dir.filePath(QStringLiteral("unsaved.ini")));
    chosen.writeString(QStringLiteral("system"), QStringLiteral("portpath"),
                       QStringLiteral("/dev/ttyCHOSEN"));
    // The recorded settings point to /dev/ttyCHOSEN while tiaoping.ini still says /dev/ttyFAKE0;
    // both the check and the load must open the recorded port.
    rig.session->unsavedSettings().record(chosen, false);
    QSignalSpy finished(rig.window.get(), &UpgradeWindow::stepFinished);
    rig.window->show();
    rig.window->checkButton()->click();
    QVERIFY(finished.wait(5000));
    QCOMPARE(rig.transport->lastOpenedName(), QStringLiteral("/dev/ttyCHOSEN"));
    rig.window->offerPackage(rig.package(false));
    rig.window->loadButton()->click();
    QVERIFY(finished.wait(5000));
    QCOMPARE(rig.transport->lastOpenedName(), QStringLiteral("/dev/ttyCHOSEN"));
}

QTEST_MAIN(TestUpgradeWindow)
#include "tst_upgrade_window.moc"
