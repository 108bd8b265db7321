/*
 * Runs the send path end to end against a scripted transmitter. Rig builds a session in a
 * temporary program folder with two cross files and a settings file, plus a schedules model, a
 * history store, and a device runner that owns a virtual clock and a ScriptedTransport. It also
 * builds the main window with its child windows and a SendController wired to all of them. Tests
 * trigger menu commands, wait for sendFinished or sendEnded, then check the bytes the transport
 * saw, the progress window's text, colour and bar, and the history records. The responder
 * acknowledges each frame unless its cross is silenced, and can hold the first cross until
 * released so a cancel lands mid-send.
 */
#include "app/Session.h"
#include "app/StatusLine.h"
#include "core/CrossNumber.h"
#include "core/IniFile.h"
#include "history/HistoryStore.h"
#include "link/DeviceLock.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/StatusRelay.h"
#include "localisation/LanguageFile.h"
#include "schedules/OpeningHours.h"
#include "send/SendFlow.h"
#include "send/SendPlanner.h"
#include "ui/crosses/BrightnessWindows.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/localisation/WindowTranslator.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"
#include "ui/main/StatusLineView.h"
#include "ui/schedules/OpeningHoursWindow.h"
#include "ui/schedules/SpecialPeriodsWindow.h"
#include "ui/send/SendController.h"

#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <atomic>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// Their Regedit files are created by Rig, and this order is the selection order the tests expect
// on the line.
const QStringList Crosses {QStringLiteral("LD010-0006"), QStringLiteral("LD010-0007")};

// The application's send path on a scripted transmitter: real windows, real history, the
// device worker on virtual time.
struct Rig
{
    // Deleted with the Rig, together with every file the session, history and schedules wrote
    // under it.
    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    std::unique_ptr<Schedules> schedules;
    std::unique_ptr<HistoryStore> history;
    // Raw pointers kept before ownership moves to the runner; they are used to read the written
    // bytes and to inject failures.
    VirtualClock *clock = nullptr;
    ScriptedTransport *transport = nullptr;
    RecordingStatusSink status;
    std::unique_ptr<DeviceOperationRunner> runner;
    std::unique_ptr<MainWindow> main;
    // Owned by main through the Qt parent, so it is destroyed with the main window.
    ProgressWindow *progress = nullptr;
    std::unique_ptr<SendController> controller;
    // Crosses listed here get no reply. The responder reads this list, so a test sets it before
    // starting a send.
    QStringList silent;
    // The first cross answers only once the test lets it (a send caught in the middle).
    std::atomic<bool> holdFirst {false};
    std::atomic<bool> released {false};

    Rig()
    {
        // Each cross gets its own ini under Regedit with check and using set.
        QDir(dir.path()).mkpath(QStringLiteral("Regedit"));
        for (const QString &cross : Crosses) {
            QFile file(dir.filePath(QStringLiteral("Regedit/%1.ini").arg(cross)));
            file.open(QIODevice::WriteOnly);
            file.write("[system]\ncheck=1\nusing=1\n");
        }
        QFile settings(dir.filePath(QStringLiteral("tiaoping.ini")));
        settings.open(QIODevice::WriteOnly);
        // The port path names a device the scripted transport stands behind; no real port is
        // opened.
        settings.write("[system]\ncheck=1\nportpath=/dev/ttyFAKE0\nmanual=1\n");
        // Closed so the contents are on disk before the Session reads the folder.
        settings.close();

        session = std::make_unique<Session>(ProgramFolder(dir.path()));
        session->create();
        schedules = std::make_unique<Schedules>(session->folder().settingsFile());
        history = std::make_unique<HistoryStore>(session->folder());
        // Clock and transport are created as unique_ptrs so the runner can take both.
        auto ownClock = std::make_unique<VirtualClock>(1000);
        clock = ownClock.get();
        auto ownTransport = std::make_unique<ScriptedTransport>(*clock);
        transport = ownTransport.get();
        transport->setResponder(
            [this](const ByteString &written) -> std::optional<ScriptedTransport::Reply> {
                // The frame is found by its FF00 bytes, and the ten bytes after them are read as
                // the cross number.
                const int start = written.indexOf(QByteArray::fromHex("FF00"));
                const QString cross = QString::fromLatin1(written.mid(start + 2, 10));
                // Bytes with no FF00 marker, or a silenced cross, get no reply at all.
                if (start < 0 || silent.contains(cross))
                    return std::nullopt;
                // For the first cross only, and only while held, the responder sleeps in 1 ms
                // steps until released is set, giving up after 5000 steps.
                for (int waited = 0; holdFirst && !released && cross == Crosses[0] && waited < 5000;
                     ++waited)
                    QThread::msleep(1);
                // Every other frame is answered with a single AcknowledgeByte.
                return ScriptedTransport::Reply {ByteString(1, char(AcknowledgeByte)), 20};
            });
        // The runner takes the transport and clock, and reports to the recording status sink.
        runner = std::make_unique<DeviceOperationRunner>(std::move(ownTransport),
                                                         std::move(ownClock), status);
        main = std::make_unique<MainWindow>(*session);
        // Every child window is parented to main, so main's destruction removes them.
        progress = new ProgressWindow(main.get());
        auto *selection = new SelectionWindow(*session, main.get());
        auto *brightness = new BrightnessLevelWindow(*session, nullptr, main.get());
        auto *hours = new OpeningHoursWindow(schedules->openingHours(), main.get());
        auto *periods = new SpecialPeriodsWindow(schedules->specialPeriods(), main.get());
        controller = std::make_unique<SendController>(
            *session, *schedules, *history, *runner,
            SendController::Windows {main.get(), progress, selection, brightness, hours, periods});

        // The crosses were chosen when editing started: the send asks no more.
        session->selection().made = true;
        // Family 2 and both crosses are set as if already chosen, so setTimeMenu sends without
        // opening the selection window.
        session->selection().family = 2;
        session->selection().crosses = Crosses;
    }

    // The next send holds the first cross's frame on the line until Cancel is pressed, as a user
    // would press it while the first cross is being written.
    void cancelWhileTheFirstCrossIsWritten()
    {
        // The handler clicks Cancel on the first progress step that names the first cross while
        // Cancel is shown, then releases the held reply. The connection is never removed, so every
        // later send on this Rig is cancelled the same way.
        holdFirst = true;
        released = false;
        QObject::connect(
            &controller->flow(), &SendFlow::progressed, progress, [this](const SendProgress &sent) {
                if (!sent.text.contains(Crosses[0]) || !progress->cancelShown())
                    return;
                progress->findChild<QPushButton *>(QStringLiteral("BtnCancel"))->click();
                released = true;
            });
    }
};

} // namespace

class TestSendController : public QObject
{
    Q_OBJECT

private slots:
    void setTimeSendsTheClockAndRecordsIt();
    void silentCrossIsNamed();
    void unusableHistoryStillSendsAndWarns_data();
    void unusableHistoryStillSendsAndWarns();
    void portNeverOpenedLeavesNoRecord();
    void nothingPairedAsksToRegisterFirst();
    void transmitterHeldElsewhereChangesNothing();
    void refusedStartForgetsTheHistoryResend();
    void oneCrossSendsInItsOwnFamily();
    void progressSaysWhatIsBeingDone();
    void cancelStopsAndNamesTheCrossesLeft();
    void screenshots();
};

void TestSendController::setTimeSendsTheClockAndRecordsIt()
{
    Rig rig;
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    // setTimeMenu starts a clock send on the preset crosses, and the progress window refuses to
    // close until it ends.
    rig.controller->setTimeMenu();
    QVERIFY(rig.progress->isVisible());
    QVERIFY(!rig.progress->closingAllowed());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.first().at(0).toBool(), true);
    // Once the clock send has finished, sendType reads Programme.
    QCOMPARE(rig.controller->sendType(), SendType::Programme);
    QVERIFY(rig.progress->closingAllowed());

    // Both crosses heard the clock command, in selection order.
    const ByteString written = rig.transport->written();
    // Each cross number directly followed by the Clock command byte; first > 0 also requires bytes
    // before the first frame.
    const int first = written.indexOf(Crosses[0].toLatin1() + char(Command::Clock));
    const int second = written.indexOf(Crosses[1].toLatin1() + char(Command::Clock));
    QVERIFY(first > 0 && second > first);

    // The send left its record with both crosses and how it ended for each.
    const auto list = rig.history->ShowAllList();
    QVERIFY(list.has_value());
    QCOMPARE(list->size(), 1);
    QCOMPARE(list->first().crosses,
             QList<CrossResult>({{Crosses[0], CrossOutcome::Acknowledged},
                                 {Crosses[1], CrossOutcome::Acknowledged}}));
}

void TestSendController::silentCrossIsNamed()
{
    Rig rig;
    // The first cross is silent, so the send fails for it but still reaches the second. The
    // finished signal carries false and the list of failed crosses.
    rig.silent = {Crosses[0]};
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    rig.controller->setTimeMenu();
    // A longer timeout, since a silent cross is only given up after waiting.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().at(0).toBool(), false);
    QCOMPARE(finished.first().at(1).toStringList(), QStringList {Crosses[0]});
    QCOMPARE(rig.progress->statusColour(), StatusTextColour(StatusColour::Red));
    QVERIFY(rig.progress->statusText().contains(Crosses[0]));
    QVERIFY(rig.progress->helpPanelVisible());
    const auto list = rig.history->ShowAllList();
    QVERIFY(list.has_value());
    QCOMPARE(list->size(), 1);
    QCOMPARE(list->first().crosses,
             QList<CrossResult>(
                 {{Crosses[0], CrossOutcome::Failed}, {Crosses[1], CrossOutcome::Acknowledged}}));
}

void TestSendController::unusableHistoryStillSendsAndWarns_data()
{
    QTest::addColumn<QByteArray>("contents"); // empty: a folder in the file's place
    // A repeated sentence makes a file history cannot read; empty contents make the test put a
    // folder in the file's place.
    QTest::newRow("damaged file") << QByteArray("this is no history, only words ").repeated(100);
    QTest::newRow("a folder in its place") << QByteArray();
}

void TestSendController::unusableHistoryStillSendsAndWarns()
{
    QFETCH(QByteArray, contents);
    Rig rig;
    const QString path = rig.history->filePath();
    if (contents.isEmpty()) {
        // Creates a directory named like the history file, with a child inside it, under the
        // program folder.
        QVERIFY(QDir(rig.dir.path()).mkpath(HistoryStore::fileName() + QStringLiteral("/x")));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    // The crosses got the clock all the same; the window says in red what was not kept.
    QCOMPARE(finished.first().at(0).toBool(), true);
    QVERIFY(rig.transport->written().contains(Crosses[1].toLatin1() + char(Command::Clock)));
    // The red warning names the history file.
    QVERIFY2(rig.progress->statusText().contains(HistoryStore::fileName()),
             qPrintable(rig.progress->statusText()));
    QCOMPARE(rig.progress->statusColour(), StatusTextColour(StatusColour::Red));
    QVERIFY(rig.progress->closingAllowed());
    if (!contents.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contents); // the damaged file is left as it was
    }
}

void TestSendController::portNeverOpenedLeavesNoRecord()
{
    Rig rig;
    // Opening the port fails with NotFound. The send ends false and history stays empty.
    rig.transport->setOpenFailure(TransportError::NotFound, QStringLiteral("No such file"));
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().at(0).toBool(), false);
    const auto list = rig.history->ShowAllList();
    QVERIFY(list.has_value());
    QVERIFY(list->isEmpty());
}

void TestSendController::nothingPairedAsksToRegisterFirst()
{
    Rig rig;
    // With registrationState at 0, setTimeMenu stops before the progress window shows or any byte
    // is written.
    rig.session->registrationState = 0;
    rig.controller->setTimeMenu();
    QVERIFY(!rig.progress->isVisible());
    QVERIFY(rig.transport->written().isEmpty());
    QCOMPARE(rig.controller->sendType(), SendType::Programme);
}

namespace {

// Every file under a folder with its contents, by path inside it.
QMap<QString, QByteArray> folderContents(const QString &root)
{
    QMap<QString, QByteArray> contents;
    // Hidden files and subfolders are included, and keys are paths relative to root. Files that
    // cannot be opened are left out.
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            contents.insert(QDir(root).relativeFilePath(file.fileName()), file.readAll());
    }
    return contents;
}

} // namespace

void TestSendController::transmitterHeldElsewhereChangesNothing()
{
    Rig rig;
    // The runner and the command line each get a DeviceLock on the same folder. The command line
    // takes it first, so the runner finds it held.
    rig.runner->setDeviceLock(std::make_unique<DeviceLock>(rig.session->folder()));
    auto commandLine = std::make_unique<DeviceLock>(rig.session->folder());
    QVERIFY(commandLine->tryLock());
    const QMap<QString, QByteArray> before = folderContents(rig.dir.path());

    // The menu commands refuse before any of their windows can store a setting.
    QStringList warnings;
    // Each menu command shows a modal warning. A zero-delay timer queued before the call runs
    // inside that box's event loop, records its text and closes it, so the call can return.
    const auto closeWarnings = [&warnings] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            warnings.append(box->text());
            box->close();
        }
    };
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    QTimer::singleShot(0, closeWarnings);
    rig.controller->setTimeMenu();
    QTimer::singleShot(0, closeWarnings);
    rig.controller->brightnessMenu();
    QTimer::singleShot(0, closeWarnings);
    rig.controller->hoursMenu();
    QCOMPARE(warnings.size(), 3);
    QCOMPARE(rig.controller->sendType(), SendType::Programme);
    for (const QString &warning : std::as_const(warnings))
        QVERIFY2(warning.contains(QStringLiteral("in use")), qPrintable(warning));

    // The launch itself is refused while the other program holds the transmitter.
    SendHistoryInput input;
    input.sendType = static_cast<int>(SendType::Clock);
    SendPlan plan;
    plan.type = SendType::Clock;
    plan.crosses = rig.session->selection().crosses;
    const SendLaunch launch = rig.controller->flow().launch(plan, input);
    QVERIFY(!launch.started);
    QVERIFY2(launch.error.contains(QStringLiteral("in use")), qPrintable(launch.error));
    QVERIFY(!rig.runner->isBusy());

    QCOMPARE(finished.size(), 0);
    QVERIFY(rig.transport->written().isEmpty());
    const QMap<QString, QByteArray> after = folderContents(rig.dir.path());
    // Same file names and same bytes: no settings, history or cross file was created, changed or
    // removed.
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    const auto list = rig.history->ShowAllList();
    // History may be absent or empty; either means nothing was recorded.
    QVERIFY(!list.has_value() || list->isEmpty());

    // Once the other program lets go, the same send runs and is recorded.
    commandLine.reset();
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(rig.history->ShowAllList()->size(), 1);
}

void TestSendController::refusedStartForgetsTheHistoryResend()
{
    Rig rig;
    // A history record asks to be sent again, but the send is refused before its selection.
    rig.controller->markHistoryResend({Crosses[0]});
    rig.session->registrationState = 0;
    QTimer::singleShot(0, [] {
        if (QWidget *box = QApplication::activeModalWidget())
            box->close();
    });
    rig.controller->setTimeMenu();
    QVERIFY(rig.transport->written().isEmpty());

    // The next send is an ordinary one: no selection limited to the record's crosses.
    rig.session->registrationState = 1;
    // asked records whether any modal window opened. None may, which shows the resend mark was
    // dropped and the preset crosses were sent, the second one included.
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
        if (QWidget *window = QApplication::activeModalWidget()) {
            asked = true;
            window->close();
        }
    });
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY(!asked);
    const ByteString written = rig.transport->written();
    QVERIFY(written.indexOf(Crosses[1].toLatin1() + char(Command::Clock)) > 0);
}

void TestSendController::oneCrossSendsInItsOwnFamily()
{
    Rig rig;
    // Removing the second cross's file leaves the first as the only usable cross.
    QVERIFY(QFile::remove(rig.dir.filePath(QStringLiteral("Regedit/%1.ini").arg(Crosses[1]))));
    // An earlier selection of other crosses left another family behind.
    const int family = static_cast<int>(ModelFamilyOf(Crosses[0]));
    // Picks a family other than the first cross's own: 1 if its family is 0, otherwise 0.
    rig.session->selection().family = family == 0 ? 1 : 0;
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(rig.session->selection().family, family);
    QCOMPARE(rig.session->selection().crosses, QStringList {Crosses[0]});
}

void TestSendController::progressSaysWhatIsBeingDone()
{
    Rig rig;
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(rig.progress->statusText(), QStringLiteral("Transmission successful"));
    QCOMPARE(rig.progress->progress(), 100);

    // The next send starts afresh: the previous result, its bar and its help panel go, and the
    // window follows the send with one bar, never back, success only at the end.
    rig.progress->showHelpPanel();
    struct Seen
    {
        QString text;
        int bar;
        bool cancel;
    };
    QList<Seen> seen;
    // Each progressed signal samples the window's text, bar value and Cancel visibility at that
    // moment.
    connect(&rig.controller->flow(), &SendFlow::progressed, rig.progress, [&] {
        seen.append(
            {rig.progress->statusText(), rig.progress->progress(), rig.progress->cancelShown()});
    });
    // As soon as setTimeMenu returns, the window is reset: new text, bar at 0, help hidden and
    // Cancel shown.
    rig.controller->setTimeMenu();
    QVERIFY(rig.progress->statusText() != u"Transmission successful");
    QCOMPARE(rig.progress->progress(), 0);
    QVERIFY(!rig.progress->helpPanelVisible());
    QVERIFY(rig.progress->cancelShown());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
    QVERIFY(seen.size() >= 3);
    int bar = 0;
    // Every sample but the last is checked: none claims success, and the bar never goes down.
    for (qsizetype i = 0; i + 1 < seen.size(); ++i) {
        QVERIFY2(seen[i].text != u"Transmission successful", qPrintable(seen[i].text));
        QVERIFY(seen[i].bar >= bar);
        bar = seen[i].bar;
    }
    // At least one sample names the second cross, so the window follows the send cross by cross.
    QVERIFY(std::any_of(seen.begin(), seen.end(), [](const Seen &one) {
        return one.text.startsWith(QStringLiteral("Sending to ") + Crosses[1]);
    }));
    QCOMPARE(seen.last().text, QStringLiteral("Transmission successful"));
    QCOMPARE(seen.last().bar, 100);
    QVERIFY(!rig.progress->cancelShown());
    QVERIFY(rig.progress->closingAllowed());
}

void TestSendController::cancelStopsAndNamesTheCrossesLeft()
{
    Rig rig;
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    QSignalSpy ended(rig.controller.get(), &SendController::sendEnded);
    // Cancel while the first cross's frame is on the line; it is answered, then the send stops.
    rig.cancelWhileTheFirstCrossIsWritten();
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.first().at(0).toBool(), false);
    // sendEnded carries the full outcome, including whether the send was stopped.
    const SendOutcome outcome = ended.first().at(0).value<SendOutcome>();
    QVERIFY(outcome.stopped);
    // Only the second cross is NotReached; the first was answered after Cancel released it.
    QCOMPARE(outcome.crossesWith(CrossOutcome::NotReached), QStringList {Crosses[1]});
    QCOMPARE(rig.progress->statusColour(), StatusTextColour(StatusColour::Red));
    QVERIFY2(rig.progress->statusText().contains(QStringLiteral("Not reached: ") + Crosses[1]),
             qPrintable(rig.progress->statusText()));
    QVERIFY(!rig.progress->cancelShown());
    QVERIFY(rig.progress->closingAllowed());
    // The port is free: the next send runs.
    QVERIFY(!rig.runner->isBusy());
    const ByteString written = rig.transport->written();
    // No clock frame for the second cross was ever written, so the stop came before it.
    QVERIFY(written.indexOf(Crosses[1].toLatin1() + char(Command::Clock)) < 0);
}

// With TESSARO_SCREENSHOT_DIR set: the progress window during a send, after a failed one and
// after a cancel, and the status line, in the language TESSARO_SCREENSHOT_LANGUAGE names.
void TestSendController::screenshots()
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    // Skipped unless a target folder is given, so ordinary runs write no images.
    if (folder.isEmpty())
        QSKIP("no TESSARO_SCREENSHOT_DIR");
    const QString language
        = qEnvironmentVariable("TESSARO_SCREENSHOT_LANGUAGE", QStringLiteral("FRANCAIS"));
    Rig rig;
    // Loads the named language from the folder TESSARO_SEED_DIR names, and applies it to the
    // progress window and the session's messages.
    const LanguageFile file
        = LanguageFile::load(ProgramFolder(qEnvironmentVariable("TESSARO_SEED_DIR")), language);
    ApplyLanguage(rig.progress, file, rig.session->messages(), nullptr);
    rig.session->messages().readFrom(file);
    rig.progress->setLanguage(language, QStringLiteral("support@example.org"));
    // Each picture is saved as name_language.png in the target folder.
    const auto save = [&](QWidget *window, const QString &name) {
        window->grab().save(folder + u'/' + name + u'_' + language + QStringLiteral(".png"));
    };

    // During a send: the first cross holds its answer while the window is taken.
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    // The first cross's reply is held; on its first progress step the handler grabs the window
    // once, then releases the reply.
    rig.holdFirst = true;
    bool taken = false;
    const auto during = connect(&rig.controller->flow(), &SendFlow::progressed, rig.progress,
                                [&](const SendProgress &progress) {
                                    if (taken || !progress.text.contains(Crosses[0]))
                                        return;
                                    taken = true;
                                    rig.progress->adjustSize();
                                    save(rig.progress, QStringLiteral("progress_sending"));
                                    rig.released = true;
                                });
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    // Disconnected so the later sends are not captured as the sending picture.
    disconnect(during);
    rig.holdFirst = false;

    // After a failed one: a silent cross.
    rig.silent = {Crosses[1]};
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 20000);
    rig.progress->adjustSize();
    save(rig.progress, QStringLiteral("progress_failed"));
    rig.silent.clear();

    // After a cancel.
    rig.cancelWhileTheFirstCrossIsWritten();
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 3, 10000);
    rig.progress->adjustSize();
    save(rig.progress, QStringLiteral("progress_cancelled"));

    // The status line of the main window after the failed send.
    StatusLine line(*rig.session);
    line.refresh();
    SendOutcome failed;
    failed.crosses = Crosses;
    failed.outcomes = {CrossOutcome::Acknowledged, CrossOutcome::Failed};
    failed.failedCrosses = {Crosses[1]};
    // A fixed date and time, so the status line picture does not depend on the clock.
    line.sendEnded(failed, QDateTime(QDate(2026, 12, 13), QTime(12, 30)));
    ShowStatusLine(rig.main->statusBar(), line.texts());
    rig.main->resize(900, 600);
    rig.main->show();
    // Gives the shown main window time to paint before it is grabbed.
    QTest::qWait(100);
    save(rig.main.get(), QStringLiteral("status_line"));
}

QTEST_MAIN(TestSendController)
#include "tst_send_controller.moc"
