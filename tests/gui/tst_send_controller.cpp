#include "app/Session.h"
#include "core/CrossNumber.h"
#include "core/IniFile.h"
#include "history/HistoryStore.h"
#include "link/DeviceLock.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/StatusRelay.h"
#include "schedules/OpeningHours.h"
#include "send/SendPlanner.h"
#include "ui/crosses/BrightnessWindows.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"
#include "ui/schedules/NewTime.h"
#include "ui/schedules/TimeForm.h"
#include "ui/send/SendController.h"

#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

const QStringList Crosses {QStringLiteral("LD010-0006"), QStringLiteral("LD010-0007")};

// The application's send path on a scripted transmitter: real windows, real history, the
// device worker on virtual time.
struct Rig
{
    QTemporaryDir dir;
    std::unique_ptr<Session> session;
    std::unique_ptr<Schedules> schedules;
    std::unique_ptr<HistoryStore> history;
    VirtualClock *clock = nullptr;
    ScriptedTransport *transport = nullptr;
    RecordingStatusSink status;
    std::unique_ptr<DeviceOperationRunner> runner;
    std::unique_ptr<Ttpform> main;
    Tformerror *progress = nullptr;
    std::unique_ptr<SendController> controller;
    QStringList silent;

    Rig()
    {
        QDir(dir.path()).mkpath(QStringLiteral("Regedit"));
        for (const QString &cross : Crosses) {
            QFile file(dir.filePath(QStringLiteral("Regedit/%1.ini").arg(cross)));
            file.open(QIODevice::WriteOnly);
            file.write("[system]\ncheck=1\nusing=1\n");
        }
        QFile settings(dir.filePath(QStringLiteral("tiaoping.ini")));
        settings.open(QIODevice::WriteOnly);
        settings.write("[system]\ncheck=1\nportpath=/dev/ttyFAKE0\nmanual=1\n");
        settings.close();

        session = std::make_unique<Session>(ProgramFolder(dir.path()));
        session->create();
        schedules = std::make_unique<Schedules>(session->folder().settingsFile());
        history = std::make_unique<HistoryStore>(session->folder());
        auto ownClock = std::make_unique<VirtualClock>(1000);
        clock = ownClock.get();
        auto ownTransport = std::make_unique<ScriptedTransport>(*clock);
        transport = ownTransport.get();
        transport->setResponder(
            [this](const ByteString &written) -> std::optional<ScriptedTransport::Reply> {
                const int start = written.indexOf(QByteArray::fromHex("FF00"));
                if (start < 0 || silent.contains(QString::fromLatin1(written.mid(start + 2, 10))))
                    return std::nullopt;
                return ScriptedTransport::Reply {ByteString(1, char(AcknowledgeByte)), 20};
            });
        runner = std::make_unique<DeviceOperationRunner>(std::move(ownTransport),
                                                         std::move(ownClock), status);
        main = std::make_unique<Ttpform>(*session);
        progress = new Tformerror(main.get());
        auto *selection = new TFRegeditShow(*session, main.get());
        auto *brightness = new TfrmNewBright(*session, nullptr, main.get());
        auto *hours = new TtimeForm(schedules->openingHours(), session->sendDatabase(), main.get());
        auto *periods
            = new TnewTime(schedules->specialPeriods(), session->sendDatabase(), main.get());
        controller = std::make_unique<SendController>(
            *session, *schedules, *history, *runner,
            SendController::Windows {main.get(), progress, selection, brightness, hours, periods});

        // The crosses were chosen when editing started: the send asks no more.
        session->selection().made = true;
        session->selection().family = 2;
        for (const QString &cross : Crosses)
            session->sendDatabase().addCross(cross);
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
};

void TestSendController::setTimeSendsTheClockAndRecordsIt()
{
    Rig rig;
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    rig.controller->setTimeMenu();
    QVERIFY(rig.progress->isVisible());
    QVERIFY(!rig.progress->closingAllowed());
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(finished.first().at(0).toBool(), true);
    QCOMPARE(rig.controller->sendType(), SendType::Programme);
    QVERIFY(rig.progress->closingAllowed());

    // Both crosses heard the clock command, in selection order.
    const ByteString written = rig.transport->written();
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
    rig.silent = {Crosses[0]};
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().at(0).toBool(), false);
    QCOMPARE(finished.first().at(1).toStringList(), QStringList {Crosses[0]});
    const auto statuses = rig.status.statuses();
    QCOMPARE(statuses.last().colour, StatusColour::Red);
    QVERIFY(statuses.last().text.contains(Crosses[0]));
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
    QTest::newRow("damaged file") << QByteArray("this is no history, only words ").repeated(100);
    QTest::newRow("a folder in its place") << QByteArray();
}

void TestSendController::unusableHistoryStillSendsAndWarns()
{
    QFETCH(QByteArray, contents);
    Rig rig;
    const QString path = rig.history->filePath();
    if (contents.isEmpty()) {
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
    rig.runner->setDeviceLock(std::make_unique<DeviceLock>(rig.session->folder()));
    auto commandLine = std::make_unique<DeviceLock>(rig.session->folder());
    QVERIFY(commandLine->tryLock());
    const QMap<QString, QByteArray> before = folderContents(rig.dir.path());

    // The menu commands refuse before any of their windows can store a setting.
    QStringList warnings;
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
    SendPlan plan;
    plan.type = SendType::Clock;
    plan.record = rig.session->sendDatabase();
    const SendLaunch launch = LaunchSend(*rig.runner, plan);
    QVERIFY(!launch.started);
    QVERIFY2(launch.error.contains(QStringLiteral("in use")), qPrintable(launch.error));
    QVERIFY(!rig.runner->isBusy());

    QCOMPARE(finished.size(), 0);
    QVERIFY(rig.transport->written().isEmpty());
    const QMap<QString, QByteArray> after = folderContents(rig.dir.path());
    QCOMPARE(after.keys(), before.keys());
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    const auto list = rig.history->ShowAllList();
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
    QVERIFY(QFile::remove(rig.dir.filePath(QStringLiteral("Regedit/%1.ini").arg(Crosses[1]))));
    // An earlier selection of other crosses left another family behind.
    const int family = static_cast<int>(ModelFamilyOf(Crosses[0]));
    rig.session->selection().family = family == 0 ? 1 : 0;
    QSignalSpy finished(rig.controller.get(), &SendController::sendFinished);
    rig.controller->setTimeMenu();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(rig.session->selection().family, family);
    QCOMPARE(rig.session->sendDatabase().Number, QStringList {Crosses[0]});
}

QTEST_MAIN(TestSendController)
#include "tst_send_controller.moc"
