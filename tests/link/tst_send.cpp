/*
 * Drives SendFrames and BroadcastClock against a CrossPort whose transport is scripted and whose
 * clock is virtual, so neither a device nor real time is needed. FakeCrosses parses each written
 * frame back into a "<cross> <command>" line and answers as a cross would, unless that cross is
 * listed as silent. Each test builds a fresh Rig and sends a SendPlan made by plan(). It then
 * checks the heard sequence, the raw written bytes, the outcome's failed crosses and the last
 * status the sink recorded.
 */
#include "link/CrossPort.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/SendSequence.h"

#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"

#include <QTest>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

const QStringList Three {QStringLiteral("LD010-0006"), QStringLiteral("LD010-0007"),
                         QStringLiteral("LD010-0008")};

// A cross that answers what it is sent as a real one would, and a list of what it heard:
// "<cross> <command>" per frame ("- DA" for a broadcast).
struct FakeCrosses
{
    QStringList silent;
    QStringList heard;

    ScriptedTransport::Responder responder()
    {
        return [this](const ByteString &written) -> std::optional<ScriptedTransport::Reply> {
            // Bytes written before the FF00 marker are skipped, and a write without the marker
            // gets no reply at all.
            const int start = written.indexOf(QByteArray::fromHex("FF00"));
            if (start < 0)
                return std::nullopt;
            ByteString frame = written.mid(start);
            // The trailer is cut off so that the end checks below see the payload's own last
            // bytes; chop(2) takes exactly two bytes.
            if (frame.endsWith(ToBytes(CommandTrailer)))
                frame.chop(2);
            // A clock broadcast has no address, so byte 2 picks the layout: either the address at
            // 2..11 with the command at 12, or the command at 2 with "-" as the cross.
            const bool broadcast = static_cast<quint8>(frame.at(2)) == Command::Clock;
            const QString cross
                = broadcast ? QStringLiteral("-") : QString::fromLatin1(frame.mid(2, 10));
            const quint8 command = static_cast<quint8>(frame.at(broadcast ? 2 : 12));
            // The frame is recorded before the silence check, so a silent cross still shows every
            // attempt sent to it.
            heard.append(
                QStringLiteral("%1 %2").arg(cross).arg(command, 2, 16, QLatin1Char('0')).toUpper());
            if (silent.contains(cross))
                return std::nullopt;
            // The answer defaults to the acknowledge byte. An item payload longer than 41 bytes
            // that is not a brightness command answers with its third byte from the end, and the
            // four listed block commands answer with their last byte.
            quint8 answer = AcknowledgeByte;
            if (frame.endsWith(ToBytes(PayloadEnd)) && command != Command::BrightnessNormal
                && command != Command::BrightnessSpecial && frame.size() > 41)
                answer = static_cast<quint8>(frame.at(frame.size() - 3)); // an item
            else if (QList<quint8> {0xDB, 0xDD, 0xA5, 0xA6}.contains(command))
                answer = static_cast<quint8>(frame.at(frame.size() - 1)); // a block
            return ScriptedTransport::Reply {ByteString(1, static_cast<char>(answer)), 30};
        };
    }
};

// Members are built in declaration order, so the clock and transport exist before the port takes
// them.
struct Rig
{
    VirtualClock clock {1000};
    ScriptedTransport transport {clock};
    RecordingStatusSink status;
    CrossPort port {transport, clock, status, {}, PortPlatform::Unix};
    FakeCrosses crosses;
    Rig()
    {
        port.setPortSettings({1, true, {}, QStringLiteral("/dev/ttyFAKE0")});
        // The responder keeps a pointer to crosses, which holds only while this Rig stays where it
        // was built.
        transport.setResponder(crosses.responder());
    }
};

// Brightness, schedule, the single item and now are fixed, so each run writes the same bytes; only
// type, crosses and programme kind vary between tests.
SendPlan plan(SendType type, const QStringList &crosses, int kind = 0)
{
    SendPlan plan;
    plan.type = type;
    plan.programmeKind = kind;
    plan.crosses = crosses;
    plan.brightness = QByteArray::fromHex("DC30FF27");
    plan.schedule = {"0800", "2300", "0700"};
    UploadItem date;
    date.kindCode = 138;
    plan.items = {date};
    plan.upload.fpSelection = true;
    plan.now = [] {
        return QDateTime(QDate(2021, 3, 7), QTime(9, 5, 59));
    };
    return plan;
}

} // namespace

class TestSend : public QObject
{
    Q_OBJECT

private slots:
    void framesOfEachType_data();
    void framesOfEachType();
    void syncGoesToEveryCrossFirst();
    void silentCrossIsNamedEvenWhenTheLastSucceeds();
    void broadcastHasNoAddress();
};

// A row gives the SendType as an int (by the row names: 0 programme, 1 clock, 2 brightness, 3
// hours), the programme kind, and the exact commands the one cross must hear.
void TestSend::framesOfEachType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("heard");
    const QString c = QStringLiteral("LD010-0006");
    auto frames = [&c](std::initializer_list<const char *> commands) {
        QStringList list;
        for (const char *command : commands)
            list.append(c + u' ' + QLatin1String(command));
        return list;
    };
    // A programme send is the sync A0, then the frames that the clock, brightness and hours sends
    // make alone, then one closing frame that differs with the kind.
    QTest::newRow("programme, normal")
        << 0 << 0 << frames({"A0", "DA", "DC", "DB", "A5", "A6", "01"});
    QTest::newRow("programme, special") << 0 << 1 << frames({"A0", "DA", "DC", "DD", "64"});
    QTest::newRow("clock") << 1 << 0 << frames({"DA"});
    QTest::newRow("brightness") << 2 << 0 << frames({"DC"});
    QTest::newRow("hours, normal") << 3 << 0 << frames({"DB", "A5", "A6"});
    QTest::newRow("hours, special") << 3 << 1 << frames({"DD"});
}

void TestSend::framesOfEachType()
{
    QFETCH(int, type);
    QFETCH(int, kind);
    QFETCH(QStringList, heard);
    Rig rig;
    const SendOutcome outcome = SendFrames(
        rig.port, plan(static_cast<SendType>(type), {QStringLiteral("LD010-0006")}, kind));
    // The failed crosses go into the failure message, so a broken row names them.
    QVERIFY2(outcome.ok(), qPrintable(outcome.failedCrosses.join(u',')));
    QCOMPARE(rig.crosses.heard, heard);
    QCOMPARE(rig.status.statuses().last().colour, StatusColour::Green);
    // "Startdisplay" goes out raw, once, after the last cross of a programme send only.
    QCOMPARE(rig.transport.written().endsWith("Startdisplay"), type == 0);
    QCOMPARE(rig.transport.written().count("Startdisplay"), type == 0 ? 1 : 0);
}

void TestSend::syncGoesToEveryCrossFirst()
{
    Rig rig;
    QVERIFY(SendFrames(rig.port, plan(SendType::Programme, Three)).ok());
    const QStringList &heard = rig.crosses.heard;
    // All three A0 frames come before the first DA, so every cross is told to follow before any
    // cross gets data.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(heard[i], Three[i] + QStringLiteral(" A0"));
    QCOMPARE(heard[3], Three[0] + QStringLiteral(" DA"));
    QCOMPARE(rig.transport.written().count("Startdisplay"), 1);

    // The address the crosses are told to follow: none unless given.
    const ByteString sync = BuildCommandPayload(
        Three[0], 0xA0, BuildSyncAddressPayload(QStringLiteral("00000-0000")));
    QVERIFY(rig.transport.written().contains(sync));
    QCOMPARE(static_cast<quint8>(sync.at(sync.size() - 1)), 0xDD);
}

void TestSend::silentCrossIsNamedEvenWhenTheLastSucceeds()
{
    Rig rig;
    rig.crosses.silent = {Three[1]};
    const SendOutcome outcome = SendFrames(rig.port, plan(SendType::Programme, Three));
    // Only the middle cross fails although the third cross succeeded last, so the outcome collects
    // each failure instead of reflecting only the final send.
    QCOMPARE(outcome.failedCrosses, QStringList {Three[1]});
    // The silent cross still got every frame, five times each, and the third cross came after.
    QCOMPARE(rig.crosses.heard.count(Three[1] + QStringLiteral(" 01")), 5);
    QVERIFY(rig.crosses.heard.contains(Three[2] + QStringLiteral(" 01")));
    // The final status is red and names only the silent cross, not the one sent after it.
    const auto last = rig.status.statuses().last();
    QCOMPARE(last.colour, StatusColour::Red);
    QVERIFY(last.text.contains(Three[1]));
    QVERIFY(!last.text.contains(Three[2]));
}

void TestSend::broadcastHasNoAddress()
{
    Rig rig;
    QVERIFY(BroadcastClock(rig.port, QDateTime(QDate(2021, 3, 7), QTime(9, 5, 59))));
    // The whole expected stream is spelled out, and comparing hex dumps makes a mismatch print
    // readable bytes.
    const ByteString expected = QByteArray::fromHex("55FF55FF00DA59")
        + QByteArray("0210307709 05").replace(' ', "") + QByteArray::fromHex("FF28");
    QCOMPARE(HexDump(rig.transport.written()), HexDump(expected));
}

QTEST_MAIN(TestSend)
#include "tst_send.moc"
