/*
 * Exercises the CrossPort frame layer over a real serial transport and clock against a cross
 * simulator process, which serves LD010-0006 unless told otherwise. Most tests drive the port
 * directly through a Line. They check the boolean or TransferResult it returns and the status
 * events recorded by a RecordingStatusSink. The last test runs operations on a
 * DeviceOperationRunner's worker, lets the simulator vanish mid-operation, then reuses the same
 * runner against a new simulator. Simulator options such as --wrong-answer, --firmware-version and
 * --vanish-after choose the fault or reply under test.
 */
#include "RecordingStatusSink.h"
#include "SimulatorProcess.h"

#include "link/CrossPort.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/SerialTransport.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace tessaro;
using tessaro::testing::RecordingStatusSink;
using tessaro::testing::SimulatorProcess;

namespace {

const QString Served = QStringLiteral("LD010-0006");

QString simulatorPath()
{
    const QString fromEnvironment = qEnvironmentVariable("TESSARO_CROSSSIM");
    return fromEnvironment.isEmpty() ? QStringLiteral(CROSSSIM_PATH) : fromEnvironment;
}

// Always serves LD010-0006 and appends any extra options after it.
QStringList serving(const QStringList &extra = {})
{
    return QStringList {QStringLiteral("--cross"), Served} + extra;
}

ByteString clockCommand(const QString &cross)
{
    return BuildCommandPayload(cross, Command::Clock,
                               BuildClockPayload(QDateTime::currentDateTime()));
}

// Identity text lookup: status keys come through unchanged, which is why the expected events name
// keys such as AnswerError.
QString keyText(const QString &key)
{
    return key;
}

// The real port layer on the real clock against one simulator.
struct Line
{
    SerialTransport transport;
    SteadyLinkClock clock;
    RecordingStatusSink status;
    CrossPort port {transport, clock, status, keyText};

    // Only the port path differs between tests; the other port settings are the same every time.
    explicit Line(const QString &path) { port.setPortSettings({1, true, {}, path}); }
};

} // namespace

class TestE2eLink : public QObject
{
    Q_OBJECT

private slots:
    void clockCommandAcknowledged();
    void versionQuery_data();
    void versionQuery();
    void unservedCrossTimesOut();
    void wrongAnswerFails();
    void vanishingSimulatorFailsOperationCleanly();
};

void TestE2eLink::clockCommandAcknowledged()
{
    SimulatorProcess simulator(simulatorPath(), serving());
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Line line(simulator.portPath());

    QVERIFY2(line.port.SendCommand(clockCommand(Served), AckRule::Echo),
             qPrintable(line.status.events().join(", ") + simulator.diagnostics()));
    // The clock broadcast reaches every cross and is acknowledged as well.
    QVERIFY(
        line.port.SendCommand(BuildCommandPayload(QString(), Command::Clock,
                                                  BuildClockPayload(QDateTime::currentDateTime())),
                              AckRule::Plain));
    // The driver type is echoed: the cross answers the value, not 0xAA.
    QVERIFY(line.port.SendCommand(
        BuildCommandPayload(Served, Command::DriverType, ByteString("\x02\x02", 2)),
        AckRule::Echo));
    QVERIFY(line.port.SendCommand(
        BuildCommandPayload(Served, Command::SyncAddress, BuildSyncAddressPayload(NoSyncAddress)),
        AckRule::Plain));
    // Each of the four commands reports one green SendingOk. Afterwards the transport is closed,
    // so the port is not left open between commands.
    QCOMPARE(line.status.events(), QStringList(4, QStringLiteral("status green SendingOk")));
    QVERIFY(!line.transport.isOpen());
}

void TestE2eLink::versionQuery_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("version");

    // A row with ok true expects the decoded version; a row with ok false expects version 0.0.
    QTest::newRow("default version") << QStringList() << true << 140711.5;
    QTest::newRow("another version")
        << QStringList({"--firmware-version", "140801.2"}) << true << 140801.2;
    QTest::newRow("hexadecimal letter refused")
        << QStringList({"--firmware-version", "raw:1A071105"}) << false << 0.0;
    QTest::newRow("garbled reply") << QStringList({"--wrong-answer"}) << false << 0.0;
}

void TestE2eLink::versionQuery()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(double, version);

    SimulatorProcess simulator(simulatorPath(), serving(arguments));
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Line line(simulator.portPath());

    // The transfer frame, its CRC and escaping checked by an independent decoder.
    const TransferResult result
        = line.port.SendTransfer(BuildTransferFrame(Served, TransferCommand::VersionQuery, {}),
                                 TransferCommand::VersionQuery);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.version, version);
}

void TestE2eLink::unservedCrossTimesOut()
{
    SimulatorProcess simulator(simulatorPath(), serving());
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Line line(simulator.portPath());

    QElapsedTimer timer;
    timer.start();
    // LD010-0007 is not served, so the simulator stays silent.
    QVERIFY(!line.port.SendCommand(clockCommand(QStringLiteral("LD010-0007")), AckRule::Echo));
    // Silence, not a port failure: the whole answer time-out was waited for.
    QVERIFY(timer.elapsed() >= CrossPort::AnswerTimeoutMs);
    // A time-out reports a red AnswerError followed by one "help" event.
    QCOMPARE(line.status.events(), QStringList({"status red AnswerError", "help"}));
}

void TestE2eLink::wrongAnswerFails()
{
    SimulatorProcess simulator(simulatorPath(), serving({QStringLiteral("--wrong-answer")}));
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Line line(simulator.portPath());

    QVERIFY(!line.port.SendCommand(clockCommand(Served), AckRule::Echo));
    QCOMPARE(line.status.events(), QStringList({"status red AnswerError", "help"}));
    // A garbled answer counts as an answer error, not as a port error: the sink records no port
    // errors.
    QVERIFY(line.status.portErrors().isEmpty());
}

void TestE2eLink::vanishingSimulatorFailsOperationCleanly()
{
    auto first = std::make_unique<SimulatorProcess>(
        simulatorPath(), serving({QStringLiteral("--vanish-after"), QStringLiteral("1")}));
    QVERIFY2(first->start(), qPrintable(first->error()));

    RecordingStatusSink status;
    DeviceOperationRunner runner(std::make_unique<SerialTransport>(),
                                 std::make_unique<SteadyLinkClock>(), status, keyText);
    QSignalSpy finished(&runner, &DeviceOperationRunner::finished);
    // Builds an operation for the runner's worker that points the port at the given path and sends
    // three clock commands. The result is ok only if all three were acknowledged, and each
    // command's outcome travels in value as a QList<bool>.
    auto sendThree = [](const QString &path) {
        return [path](CrossPort &port) {
            port.setPortSettings({1, true, {}, path});
            QList<bool> outcomes;
            for (int i = 0; i < 3; ++i)
                outcomes << port.SendCommand(clockCommand(Served), AckRule::Echo);
            OperationResult result;
            result.ok = !outcomes.contains(false);
            result.value = QVariant::fromValue(outcomes);
            return result;
        };
    };

    QVERIFY(runner.start(sendThree(first->portPath())));
    // takeFirst empties the spy, so the replug run below can again wait for a size of 1.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    auto result = finished.takeFirst().first().value<OperationResult>();
    QVERIFY(!result.ok);
    const auto outcomes = result.value.value<QList<bool>>();
    // The line goes when the second frame arrives: that frame fails at its answer, the third
    // at the port; each is reported once, with no flood of errors and no hang.
    QCOMPARE(outcomes, QList<bool>({true, false, false}));
    QCOMPARE(
        status.events(),
        QStringList({"status green SendingOk", "status red AnswerError", "help", "port error"}));

    // Replugged: a new simulator, the same worker, everything acknowledged.
    first.reset();
    // The first simulator is destroyed before the second starts. status is cleared so that a
    // failure message shows only the second run's events.
    SimulatorProcess second(simulatorPath(), serving());
    QVERIFY2(second.start(), qPrintable(second.error()));
    status.clear();
    QVERIFY(runner.start(sendThree(second.portPath())));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 60000);
    result = finished.takeFirst().first().value<OperationResult>();
    QVERIFY2(result.ok, qPrintable(status.events().join(", ") + second.diagnostics()));
}

QTEST_GUILESS_MAIN(TestE2eLink)
#include "tst_e2e_link.moc"
