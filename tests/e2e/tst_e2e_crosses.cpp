/*
 * Drives the pairing, master-slave, hardware-option and contact-page windows end to end against a
 * cross simulator that runs as a separate process. The simulator's pseudo-terminal is written into
 * a fresh program folder as the manual port. Each test starts its own simulator, builds an
 * Application around its port path and clicks the window's buttons. It then checks the files the
 * application wrote (settings and the Regedit registry) and, where the simulator gets --state, the
 * JSON file in which it records what each cross received. Every wait is bounded, and most failures
 * print the simulator's diagnostics.
 */
#include "SimulatorProcess.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "link/DeviceOperationRunner.h"
#include "link/LinkClock.h"
#include "link/SerialTransport.h"
#include "link/StatusRelay.h"
#include "ui/crosses/MasterSlaveWindow.h"
#include "ui/crosses/PairingWindow.h"
#include "ui/crosses/PortSettingsWindow.h"
#include "ui/crosses/RegisterFailWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/localisation/RadioGroup.h"
#include "ui/main/ContactPage.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PeripheralWindows.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tessaro;
using tessaro::testing::SimulatorProcess;

namespace {

// A non-empty TESSARO_CROSSSIM environment variable overrides the built-in CROSSSIM_PATH; an unset
// or empty one falls back to it.
QString simulatorPath()
{
    const QString fromEnvironment = qEnvironmentVariable("TESSARO_CROSSSIM");
    return fromEnvironment.isEmpty() ? QStringLiteral(CROSSSIM_PATH) : fromEnvironment;
}

// The application's side: a program folder whose port is the simulator's pseudo-terminal, and
// the real serial path on the device worker.
struct Application
{
    // Members are built in declaration order, and each uses the ones above it. The folder needs
    // the temporary path, the session needs the folder, the runner needs the relay, and the
    // DeviceAccess holds pointers to the runner and the progress window. Reordering them would
    // hand on unbuilt objects.
    QTemporaryDir dir;
    ProgramFolder folder {dir.path()};
    Session session {folder};
    StatusRelay relay;
    DeviceOperationRunner runner {std::make_unique<SerialTransport>(),
                                  std::make_unique<SteadyLinkClock>(), relay};
    ProgressWindow progress;
    DeviceAccess device {&runner, &progress};

    explicit Application(const QString &portPath, const QStringList &paired = {})
    {
        // Regedit holds one .ini file per paired cross, named after the cross number, as the loop
        // below writes them.
        QDir(dir.path()).mkpath(QStringLiteral("Regedit"));
        IniFile settings(folder.settingsFile());
        // The settings' "check" and the session's registrationState below are both 0 when nothing
        // is paired and 1 otherwise, so the file and the session agree from the start.
        settings.writeInt("system", "check", paired.isEmpty() ? 0 : 1);
        settings.writeBool("system", "manualport", true);
        settings.writeString("system", "portpath", portPath);
        settings.writeString("Language", "Language", "ENGLISH");
        QVERIFY(settings.save());
        for (const QString &cross : paired) {
            IniFile registry(folder.path(QStringLiteral("Regedit/%1.ini").arg(cross)));
            registry.writeInt("system", "check", 1);
            QVERIFY(registry.save());
        }
        session.registrationState = paired.isEmpty() ? 0 : 1;
    }
    // Each call reloads the file from disk, so a test sees what the windows saved since the last
    // call.
    IniFile settings() const { return IniFile::load(folder.settingsFile()); }
    QStringList registry() const
    {
        // Only files are listed, sorted by name, so the result can be compared with a literal
        // list.
        return QDir(folder.path(QStringLiteral("Regedit"))).entryList(QDir::Files, QDir::Name);
    }
};

// Splits a number across the window's three fields. For "LD010-0006", left(2) gives "LD", mid(2,
// 3) gives "010" and mid(6, 4) gives "0006". The dash at index 5 is never typed.
void typeNumber(PairingWindow &window, const QString &number)
{
    window.field(0)->setText(number.left(2));
    window.field(1)->setText(number.mid(2, 3));
    window.field(2)->setText(number.mid(6, 4));
}

// Every 10 ms the timer looks for a visible message box that has this button, clicks it, then
// deletes itself; boxes without the button are passed over. It is armed before the action that
// opens the box, because a modal box blocks the code that opened it.
void answerNextMessageBox(QMessageBox::StandardButton button)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button] {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            if (box && box->isVisible() && box->button(button)) {
                box->button(button)->click();
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start();
}

// An unreadable file, invalid JSON or a missing "crosses" key all give an empty array, so callers
// can keep polling until the simulator has written something.
QJsonArray simulatedCrosses(const QString &stateFile)
{
    QFile file(stateFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll())
        .object()
        .value(QStringLiteral("crosses"))
        .toArray();
}

} // namespace

class TestE2eCrosses : public QObject
{
    Q_OBJECT

private slots:
    void pairingRecordsTheCrossAndRestarts();
    void pairingAnUnservedNumberWritesNothing();
    void masterSlaveReachesEverySimulatedCross();
    void hardwareOptionsReachTheChosenCross();
    void contactPageSequenceReachesTheTransmitter();
};

void TestE2eCrosses::pairingRecordsTheCrossAndRestarts()
{
    SimulatorProcess simulator(simulatorPath(),
                               {QStringLiteral("--cross"), QStringLiteral("LD010-0006")});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Application app(simulator.portPath());
    PairingWindow window(app.session, app.device, nullptr);
    window.show();
    typeNumber(window, QStringLiteral("LD010-0006"));
    QSignalSpy paired(&window, &PairingWindow::paired);
    QSignalSpy restart(&window, &PairingWindow::restartRequested);
    // The first box that follows the OK click is answered No; the timer has to be armed before the
    // click that leads to it.
    answerNextMessageBox(QMessageBox::No);
    window.okButton()->click();
    // Allows 10 s for the pairing's exchange with the simulator, and prints the simulator's
    // diagnostics on time-out.
    QVERIFY2(paired.wait(10000), qPrintable(simulator.diagnostics()));
    QCOMPARE(app.registry(), QStringList {"LD010-0006.ini"});
    const IniFile registry = IniFile::load(app.folder.path("Regedit/LD010-0006.ini"));
    QCOMPARE(registry.readInt("system", "check", 0), 1);
    // With a default of true, this passes only if the file holds "using" as false.
    QVERIFY(!registry.readBool("system", "using", true));
    // A default of -1 makes a missing key fail the comparison instead of passing as 0.
    QCOMPARE(app.settings().readInt("system", "check", -1), 1);
    QCOMPARE(app.settings().readInt("system", "style", -1), 0);

    // No more crosses: "RegisterEndRstar", then the application is to start again.
    answerNextMessageBox(QMessageBox::Ok);
    QVERIFY(restart.wait(5000));
    // The restart is also recorded on the session's relaunch state, not only signalled by the
    // window.
    QVERIFY(app.session.relaunch().restartRequested());
}

void TestE2eCrosses::pairingAnUnservedNumberWritesNothing()
{
    SimulatorProcess simulator(simulatorPath(),
                               {QStringLiteral("--cross"), QStringLiteral("LD010-0006")});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Application app(simulator.portPath());
    RegisterFailWindow fail;
    PairingWindow window(app.session, app.device, &fail);
    window.show();
    // The simulator serves only LD010-0006, so LD010-0099 gets no answer and the pairing has to
    // fail within 15 s.
    typeNumber(window, QStringLiteral("LD010-0099"));
    QSignalSpy failed(&window, &PairingWindow::pairingFailed);
    window.okButton()->click();
    QVERIFY(failed.wait(15000));
    QVERIFY(fail.isVisible());
    // The failure window takes its language from the settings that Application wrote, which name
    // ENGLISH.
    QCOMPARE(fail.shownLanguage(), QStringLiteral("ENGLISH"));
    QVERIFY(app.registry().isEmpty());
    // Nothing was paired: there is no registry file, "check" is still 0, and OK is enabled again
    // for another try.
    QCOMPARE(app.settings().readInt("system", "check", -1), 0);
    QVERIFY(window.okButton()->isEnabled());
}

void TestE2eCrosses::masterSlaveReachesEverySimulatedCross()
{
    QTemporaryDir stateDir;
    const QString state = stateDir.filePath(QStringLiteral("state.json"));
    // All three crosses are both paired in Application and served by the simulator, which lists
    // each in its state file.
    const QStringList crosses {"GB105-0001", "LD010-0006", "LD110-0001"};
    QStringList arguments {QStringLiteral("--state"), state};
    for (const QString &cross : crosses)
        arguments << QStringLiteral("--cross") << cross;
    SimulatorProcess simulator(simulatorPath(), arguments);
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Application app(simulator.portPath(), crosses);
    MasterSlaveWindow window(app.session, app.device);
    window.show();
    window.resetButton()->click();
    window.choices()[1]->setChecked(true); // LD010-0006
    QSignalSpy sent(&window, &MasterSlaveWindow::sent);
    window.setButton()->click();
    QVERIFY2(sent.wait(20000), qPrintable(simulator.diagnostics()));
    // The sent signal's first argument is the operation's success, checked apart from the signal's
    // arrival.
    QVERIFY2(sent.first().first().toBool(), qPrintable(simulator.diagnostics()));

    QHash<QString, QString> addresses;
    // The state file is polled rather than read once: first until all three crosses are listed,
    // then until LD110-0001 follows the master. The lambda runs afresh on each retry and refills
    // addresses.
    QTRY_COMPARE_WITH_TIMEOUT(simulatedCrosses(state).size(), 3, 5000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            addresses.clear();
            for (const QJsonValue &cross : simulatedCrosses(state))
                addresses.insert(cross[QStringLiteral("number")].toString(),
                                 cross[QStringLiteral("syncAddress")].toString());
            return addresses.value(QStringLiteral("LD110-0001")) == u"LD010-0006";
        }(),
        5000);
    // The chosen master holds its own number as its address and LD110-0001 follows it, while
    // GB105-0001 stays at 00000-0000. The master's number is also saved under mainled in the
    // settings.
    QCOMPARE(addresses.value(QStringLiteral("LD010-0006")), QStringLiteral("LD010-0006"));
    QCOMPARE(addresses.value(QStringLiteral("LD110-0001")), QStringLiteral("LD010-0006"));
    QCOMPARE(addresses.value(QStringLiteral("GB105-0001")), QStringLiteral("00000-0000"));
    QCOMPARE(app.settings().readString("mainled", "master"), QStringLiteral("LD010-0006"));
}

void TestE2eCrosses::hardwareOptionsReachTheChosenCross()
{
    QTemporaryDir stateDir;
    const QString state = stateDir.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(simulatorPath(),
                               {QStringLiteral("--state"), state, QStringLiteral("--cross"),
                                QStringLiteral("LD010-0006")});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Application app(simulator.portPath(), {"LD010-0006"});
    PortSettingsWindow window(app.session, app.device);
    window.show();
    QSignalSpy sent(&window, &PortSettingsWindow::optionSent);

    // Three options are sent one after another, and each send emits optionSent once. takeFirst
    // removes that signal, so the next first() is the next send's result.
    window.temperature()->setValue(-10);
    window.temperatureButton()->click();
    QVERIFY2(sent.wait(10000), qPrintable(simulator.diagnostics()));
    QVERIFY2(sent.takeFirst().first().toBool(), qPrintable(simulator.diagnostics()));

    window.driverPicture()->click();
    // Index 1 of the driver list must reach the cross as driver type 2, while display option index
    // 1 arrives as 1; both are checked below.
    window.driverType()->setItemIndex(1);
    window.driverOk()->click();
    QVERIFY2(sent.wait(10000), qPrintable(simulator.diagnostics()));
    QVERIFY2(sent.takeFirst().first().toBool(), qPrintable(simulator.diagnostics()));

    window.displayOption()->setItemIndex(1);
    window.okButton()->click();
    QVERIFY2(sent.wait(10000), qPrintable(simulator.diagnostics()));
    QVERIFY2(sent.takeFirst().first().toBool(), qPrintable(simulator.diagnostics()));

    QJsonObject hardware;
    // Polls until the display option, the last one sent, shows in the first cross's hardware
    // object. The two earlier options are then read from the same object.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QJsonArray crosses = simulatedCrosses(state);
            hardware = crosses.isEmpty() ? QJsonObject()
                                         : crosses.first()[QStringLiteral("hardware")].toObject();
            return hardware.value(QStringLiteral("displayOption")).toInt(-1) == 1;
        }(),
        5000);
    QCOMPARE(hardware.value(QStringLiteral("temperatureCorrection")).toInt(), -10);
    QCOMPARE(hardware.value(QStringLiteral("driverType")).toInt(), 2);
    // The hardware style is also saved in the settings as 1; the default of 0 makes a missing key
    // fail.
    QCOMPARE(app.settings().readInt("system", "HardStyle", 0), 1);
}

void TestE2eCrosses::contactPageSequenceReachesTheTransmitter()
{
    QTemporaryDir stateDir;
    const QString state = stateDir.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(simulatorPath(),
                               {QStringLiteral("--state"), state, QStringLiteral("--cross"),
                                QStringLiteral("LD010-0006")});
    QVERIFY2(simulator.start(), qPrintable(simulator.diagnostics()));
    Application app(simulator.portPath(), {QStringLiteral("LD010-0006")});
    MainWindow main(app.session);
    PeripheralWindows windows(app.session, main, app.device);
    windows.contactPage()->show();
    QFrame *panel = windows.contactPage()->versionPanel();
    // A double click on the version panel starts the transmitter sequence. The panel is disabled
    // at once and must be enabled again within 20 s, when the operation ends.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(4, 4));
    QVERIFY(!panel->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(panel->isEnabled(), 20000);

    // Gives -1 when the state file cannot be read or holds no transmitterSequences count.
    const auto sequences = [&state] {
        QFile file(state);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        return QJsonDocument::fromJson(file.readAll())
            .object()
            .value(QStringLiteral("transmitterSequences"))
            .toInt(-1);
    };
    // Twelve sequences must reach the simulator's transmitter side; the count is polled because
    // the state file may still be updating.
    QTRY_COMPARE_WITH_TIMEOUT(sequences(), 12, 5000);
    // Nothing in it is a frame for a cross.
    QFile file(state);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QJsonDocument::fromJson(file.readAll()).object().value("framesReceived").toInt(), 0);
}

QTEST_MAIN(TestE2eCrosses)
#include "tst_e2e_crosses.moc"
