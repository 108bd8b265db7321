/*
 * Tests the serial link layer in three groups. The first checks frame building: the command
 * envelope, escaping, CRC-16/XMODEM, the clock payload and the expected acknowledge byte. The
 * second checks CrossPort sending and waiting, with a virtual clock and a scripted transmitter
 * held together in Rig: a test queues replies, calls SendCommand, SendRaw or SendTransfer, and
 * checks the bytes written, the virtual time from the last write to the verdict, and the status
 * events. The third checks port naming and settings, SerialTransport open errors and port holding
 * against a Unix pseudo-terminal, and DeviceOperationRunner's rule of one operation at a time, its
 * device lock and its status relay.
 */
#include "Bytes.h"
#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"

#include "core/IniFile.h"
#include "link/CrossPort.h"
#include "link/DeviceLock.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/PortName.h"
#include "link/SerialTransport.h"
#include "link/StatusRelay.h"

#include <QSemaphore>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace tessaro;
using tessaro::testing::bytes;
using tessaro::testing::RecordingStatusSink;
using tessaro::testing::ScriptedTransport;

namespace {

// QByteArray::fromHex turns each pair of hex digits into one byte, so the strings below spell the
// frames byte by byte.
ByteString hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Wraps the key in angle brackets so a status event shows which text key was asked for, as in
// "<SendingOk>".
QString lookupKey(const QString &key)
{
    return QStringLiteral("<%1>").arg(key);
}

// The scripted transmitter, a status sink and the port layer on virtual time.
struct Rig
{
    // The clock starts at 1000 ms, so the first write at 1200 shows the 200 ms frame delay.
    VirtualClock clock {1000};
    ScriptedTransport transport {clock};
    RecordingStatusSink status;
    // On the Unix platform the manual path is used as the device name, which gives the "open
    // /dev/ttyFAKE0" events.
    CrossPort port {transport, clock, status, lookupKey, PortPlatform::Unix};

    // The fields are the port number, the manual flag, the detected name and the manual path.
    Rig() { port.setPortSettings({1, true, {}, QStringLiteral("/dev/ttyFAKE0")}); }

    // Virtual time of the last byte written, relative to now.
    qint64 sinceLastWrite() const { return clock.nowMs() - transport.writeLog().last().atMs; }
};

// Ten characters, which the frame size below counts as 10 bytes.
const QString Cross = QStringLiteral("LD010-0006");

} // namespace

class TestLink : public QObject
{
    Q_OBJECT

private slots:
    void clockCommandToCrossByteForByte();
    void envelopePayloads_data();
    void envelopePayloads();
    void escaping_data();
    void escaping();
    void crc_data();
    void crc();
    void transferFrameWithCrcHighByteFF();
    void clockPayload_data();
    void clockPayload();
    void expectedAcknowledge_data();
    void expectedAcknowledge();
    void acknowledgement_data();
    void acknowledgement();
    void pollTakesAnswerAndEndsWait();
    void pollDropsFloodAndKeepsWaiting();
    void pausesBeforeF0Only();
    void transferReplies_data();
    void transferReplies();
    void versionValues_data();
    void versionValues();
    void portNames_data();
    void portNames();
    void portSettingsFromFile();
    void portErrors_data();
    void portErrors();
    void unpluggedTransmitterFailsFrameOnce();
    void serialTransportOpenFailures_data();
    void serialTransportOpenFailures();
    void serialTransportHeldPortIsBusy_data();
    void serialTransportHeldPortIsBusy();
    void runnerRefusesSecondOperation();
    void runnerGivesThePortBackAfterEachOperation();
    void runnerHoldsTheDeviceLock();
    void statusRelayReachesWindowThread();
};

void TestLink::clockCommandToCrossByteForByte()
{
    Rig rig;
    const ByteString clock = BuildClockPayload(QDateTime(QDate(2021, 3, 7), QTime(9, 5, 59)));
    // The echo rule expects 0xAA for a clock command.
    rig.transport.queueReply(bytes({0xAA}));

    QVERIFY(rig.port.SendCommand(BuildCommandPayload(Cross, Command::Clock, clock), AckRule::Echo));

    const ByteString expected
        = hex("55FF55FF00") + "LD010-0006" + bytes({0xDA}) + clock + hex("FF28");
    QCOMPARE(rig.transport.written(), expected);
    // 3 envelope bytes plus FF00 before the serial, then the serial, one command byte, the 13-byte
    // clock payload (one byte plus twelve digits) and the 2 closing bytes: 31 in all.
    QCOMPARE(expected.size(), 5 + 10 + 1 + 13 + 2);
    // 200 ms before the first byte, input discarded before writing, port closed after.
    QCOMPARE(rig.transport.writeLog().first().atMs, 1200);
    QCOMPARE(rig.transport.events(),
             QStringList({"open /dev/ttyFAKE0", "discard", "read 1", "close"}));
    QCOMPARE(rig.status.events(), QStringList({"status green <SendingOk>"}));
    QCOMPARE(rig.status.progress(), QList<int>({100}));
}

// BuildCommandPayload starts with FF00, and with an empty cross name it leaves out the address
// field, giving FF00 DA 59. BuildCommandFrame wraps any payload in 55FF55 and FF28 and copies its
// bytes unchanged, even where they repeat the envelope.
void TestLink::envelopePayloads_data()
{
    QTest::addColumn<ByteString>("payload");
    QTest::addColumn<ByteString>("expected");

    QTest::newRow("sync address none ends with its byte sum 0xDD")
        << BuildCommandPayload(Cross, Command::SyncAddress, BuildSyncAddressPayload(NoSyncAddress))
        << hex("FF00") + "LD010-0006" + bytes({0xA0}) + "00000-0000" + bytes({0xDD});
    QTest::newRow("clock broadcast has no address field")
        << BuildCommandPayload(QString(), Command::Clock, hex("59")) << hex("FF00DA59");
    QTest::newRow("envelope bytes inside a payload are not escaped")
        << BuildCommandFrame(hex("55FF55F07E")) << hex("55FF55") + hex("55FF55F07E") + hex("FF28");
}

void TestLink::envelopePayloads()
{
    QFETCH(ByteString, payload);
    QFETCH(ByteString, expected);
    // Comparing hex dumps makes a failure print readable bytes.
    QCOMPARE(HexDump(payload), HexDump(expected));
}

// As the rows show, each byte of the table 7D 7E 55 FF F0 A5 A6 goes out as 7D followed by E1 to
// E7, in that order. Every other byte, E1 to E7 included, passes unchanged, so an escaped 7D (7D
// E1) can never be read as an escaped 7E (7D E2).
void TestLink::escaping_data()
{
    QTest::addColumn<ByteString>("body");
    QTest::addColumn<ByteString>("expected");

    QTest::newRow("flag in a body") << hex("017E02") << hex("017DE202");
    QTest::newRow("escape pair in a body") << hex("7DE2") << hex("7DE1E2");
    QTest::newRow("whole table") << hex("7D7E55FFF0A5A6") << hex("7DE17DE27DE37DE47DE57DE67DE7");
    QTest::newRow("transfer commands pass") << hex("E1E2E3E4E7") << hex("E1E2E3E4E7");
    QTest::newRow("empty") << ByteString() << ByteString();
}

void TestLink::escaping()
{
    QFETCH(ByteString, body);
    QFETCH(ByteString, expected);
    QCOMPARE(HexDump(EscapeTransfer(body)), HexDump(expected));
}

// 0x31C3 is the published CRC-16/XMODEM check value for "123456789". The starting value is zero,
// so an empty body and a single zero byte both give 0.
void TestLink::crc_data()
{
    QTest::addColumn<ByteString>("body");
    QTest::addColumn<int>("expected");

    QTest::newRow("check value") << ByteString("123456789") << 0x31C3;
    QTest::newRow("empty") << ByteString() << 0x0000;
    QTest::newRow("one zero byte") << hex("00") << 0x0000;
    QTest::newRow("high bit set") << hex("80") << 0x9188;
    // The same body as a version query frame with no fields; its CRC 162B appears at the end of
    // the frame built below.
    QTest::newRow("version query body") << hex("01") + "LD010-0006" + hex("E40000") << 0x162B;
}

void TestLink::crc()
{
    QFETCH(ByteString, body);
    QFETCH(int, expected);
    QCOMPARE(Crc16Xmodem(body), static_cast<quint16>(expected));
}

void TestLink::transferFrameWithCrcHighByteFF()
{
    // This body's CRC is 0xFF04: its high byte goes out as 0x7D 0xE4.
    const ByteString frame = BuildTransferFrame(Cross, TransferCommand::VersionQuery, hex("00C3"));
    // The frame is 7E, 01, the serial, the command, the two field bytes, the escaped CRC and a
    // closing 7E. Only the high byte FF needs escaping; the low byte 04 goes out as it is.
    QCOMPARE(HexDump(frame), HexDump(hex("7E01") + "LD010-0006" + hex("E400C37DE4047E")));
    // Fields left empty are the two zero bytes of commands without fields.
    QCOMPARE(BuildTransferFrame(Cross, TransferCommand::VersionQuery, {}),
             hex("7E01") + "LD010-0006" + hex("E40000162B7E"));
}

// Each row's name gives the weekday and time the expected bytes were built from.
void TestLink::clockPayload_data()
{
    QTest::addColumn<QDateTime>("time");
    QTest::addColumn<ByteString>("expected");

    QTest::newRow("Sunday 2021-03-07 09:05:59")
        << QDateTime(QDate(2021, 3, 7), QTime(9, 5, 59)) << hex("59") + "021030770905";
    QTest::newRow("Monday midnight")
        << QDateTime(QDate(2024, 1, 1), QTime(0, 0, 0)) << hex("00") + "024010110000";
    QTest::newRow("Saturday last second of a year")
        << QDateTime(QDate(2022, 12, 31), QTime(23, 59, 45)) << hex("45") + "022123162359";
}

void TestLink::clockPayload()
{
    QFETCH(QDateTime, time);
    QFETCH(ByteString, expected);
    QCOMPARE(HexDump(BuildClockPayload(time)), HexDump(expected));
}

// Under the echo rule a driver type command expects its own value byte (0x02 from 0202). Every
// other command, and a payload too short to hold a command, expects 0xAA. The plain rule always
// expects 0xAA.
void TestLink::expectedAcknowledge_data()
{
    QTest::addColumn<ByteString>("payload");
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("expected");

    const ByteString driverType = BuildCommandPayload(Cross, Command::DriverType, hex("0202"));
    QTest::newRow("echo: driver type echoes its value") << driverType << true << 0x02;
    QTest::newRow("plain: always 0xAA") << driverType << false << 0xAA;
    QTest::newRow("echo: other commands 0xAA")
        << BuildCommandPayload(Cross, Command::Clock, hex("00")) << true << 0xAA;
    QTest::newRow("echo: short payload") << hex("A3") << true << 0xAA;
}

void TestLink::expectedAcknowledge()
{
    QFETCH(ByteString, payload);
    QFETCH(bool, echo);
    QFETCH(int, expected);
    QCOMPARE(ExpectedAcknowledge(payload, echo ? AckRule::Echo : AckRule::Plain),
             static_cast<quint8>(expected));
}

// Echo rows show that the first byte of an answer decides, that up to eleven bytes are accepted,
// and that twelve bytes fail as soon as they arrive. Silence fails at the 5000 ms time-out, and an
// answer at 5001 ms counts as silence. Plain rows show that a wrong first byte fails even when
// 0xAA follows it.
void TestLink::acknowledgement_data()
{
    QTest::addColumn<bool>("echo");
    QTest::addColumn<ByteString>("payload");
    QTest::addColumn<ByteString>("answer"); // empty: silence
    QTest::addColumn<int>("delay");
    QTest::addColumn<bool>("acknowledged");
    QTest::addColumn<int>("elapsed"); // virtual ms from the last byte written to the verdict

    const ByteString clock = BuildCommandPayload(Cross, Command::Clock, hex("00"));
    const ByteString driverType = BuildCommandPayload(Cross, Command::DriverType, hex("0202"));
    const ByteString brightness
        = BuildCommandPayload(Cross, Command::BrightnessNormal, "2" + hex("FF27"));

    QTest::newRow("echo: 0xAA") << true << clock << hex("AA") << 30 << true << 30;
    QTest::newRow("echo: driver type waits for 0x02, not 0xAA")
        << true << driverType << hex("AA") << 30 << false << 30;
    QTest::newRow("echo: driver type answered 0x02")
        << true << driverType << hex("02") << 30 << true << 30;
    QTest::newRow("echo: 0xAB then 0xAA fails")
        << true << clock << hex("ABAA") << 30 << false << 30;
    QTest::newRow("echo: eleven bytes judged by the first")
        << true << clock << hex("AA00000000000000000000") << 30 << true << 30;
    QTest::newRow("echo: twelve bytes fail at once")
        << true << clock << hex("AA0000000000000000000000") << 30 << false << 30;
    QTest::newRow("echo: silence fails after 5000 ms")
        << true << clock << ByteString() << 0 << false << 5000;
    QTest::newRow("echo: answer after the time-out is too late")
        << true << clock << hex("AA") << 5001 << false << 5000;
    QTest::newRow("plain: 0xAA read by the wait")
        << false << brightness << hex("AA") << 30 << true << 30;
    QTest::newRow("plain: 0xAB then 0xAA fails")
        << false << brightness << hex("ABAA") << 120 << false << 120;
    QTest::newRow("plain: twelve bytes fail at once")
        << false << brightness << hex("AA0000000000000000000000") << 70 << false << 70;
    QTest::newRow("plain: silence fails after 5000 ms")
        << false << brightness << ByteString() << 0 << false << 5000;
}

void TestLink::acknowledgement()
{
    QFETCH(bool, echo);
    QFETCH(ByteString, payload);
    QFETCH(ByteString, answer);
    QFETCH(int, delay);
    QFETCH(bool, acknowledged);
    QFETCH(int, elapsed);

    Rig rig;
    // An empty answer stands for a transmitter that never replies.
    if (answer.isEmpty())
        rig.transport.queueSilence();
    else
        rig.transport.queueReply(answer, delay);

    QCOMPARE(rig.port.SendCommand(payload, echo ? AckRule::Echo : AckRule::Plain), acknowledged);
    QCOMPARE(rig.sinceLastWrite(), elapsed);
    // Whatever the verdict, the port is closed and the poll has stopped afterwards; a failure also
    // asks for the help panel.
    QVERIFY(!rig.transport.isOpen());
    QVERIFY(!rig.port.pollRunning());
    if (acknowledged) {
        QCOMPARE(rig.status.events(), QStringList({"status green <SendingOk>"}));
    } else {
        QCOMPARE(rig.status.events(), QStringList({"status red <AnswerError>", "help"}));
    }
}

void TestLink::pollTakesAnswerAndEndsWait()
{
    // The answer lands exactly on a poll tick: the poll takes one byte and the wait ends then,
    // instead of running on to 5000 ms.
    Rig rig;
    // Two bytes arrive at 100 ms; the poll reads one of them ("read 1") and the verdict comes at
    // the same tick.
    rig.transport.queueReply(hex("AA55"), 100);
    QVERIFY(rig.port.SendCommand(
        BuildCommandPayload(Cross, Command::SyncAddress, BuildSyncAddressPayload(NoSyncAddress)),
        AckRule::Plain));
    QCOMPARE(rig.sinceLastWrite(), 100);
    QVERIFY(rig.transport.events().contains("read 1"));

    // A wrong byte taken by the poll is the answer too: the wait fails at once.
    rig.transport.clearRecords();
    rig.status.clear();
    // 0xAB at 50 ms is taken by the poll and fails the frame at 50, long before the time-out.
    rig.transport.queueReply(hex("AB"), 50);
    QVERIFY(!rig.port.SendCommand(BuildCommandPayload(Cross, Command::BrightnessSpecial, "1"),
                                  AckRule::Plain));
    QCOMPARE(rig.sinceLastWrite(), 50);
    QCOMPARE(rig.status.events(), QStringList({"status red <AnswerError>", "help"}));

    // The echo rule runs no poll: the wait itself reads the whole answer.
    rig.transport.clearRecords();
    rig.transport.queueReply(hex("AA55"), 100);
    QVERIFY(
        rig.port.SendCommand(BuildCommandPayload(Cross, Command::Clock, hex("00")), AckRule::Echo));
    // "read 2" shows the echo wait reading both bytes itself.
    QVERIFY(rig.transport.events().contains("read 2"));
}

void TestLink::pollDropsFloodAndKeepsWaiting()
{
    Rig rig;
    rig.transport.queueSilence();
    // 63 stray bytes at the first tick are dropped by the poll; the answer comes later.
    const qint64 written = rig.clock.nowMs() + CrossPort::FrameDelayMs;
    // The 63 stray bytes cause the second "discard" event; the wait keeps going until 0xAA at 175
    // ms.
    rig.transport.injectInput(ByteString(63, '\x11'), written + 50);
    rig.transport.injectInput(hex("AA"), written + 175);
    QVERIFY(rig.port.SendCommand(BuildCommandPayload(Cross, Command::BrightnessSpecial, "1"),
                                 AckRule::Plain));
    QCOMPARE(rig.sinceLastWrite(), 175);
    QCOMPARE(rig.transport.events(),
             QStringList({"open /dev/ttyFAKE0", "discard", "discard", "read 1", "close"}));
}

void TestLink::pausesBeforeF0Only()
{
    Rig rig;
    rig.transport.queueReply(hex("AA"));
    // A raw command byte of 1 with a payload that holds the paused byte several times; the reply
    // is read under the plain rule.
    const ByteString payload = BuildCommandPayload(Cross, 1, hex("F0F00155F0"));
    QVERIFY(rig.port.SendCommand(payload, AckRule::Plain));
    const qint64 rawStart = rig.clock.nowMs();
    QVERIFY(rig.port.SendRaw(hex("F0") + StartDisplayText + hex("F0")));

    const auto &log = rig.transport.writeLog();
    // Index of the raw write's first byte in the log: the command frame is the payload plus its 5
    // envelope bytes. The log size check shows the raw write is 14 bytes, so StartDisplayText adds
    // 12.
    const int rawFirst = int(payload.size()) + 5;
    QCOMPARE(log.size(), rawFirst + 14);
    int pauses = 0;
    for (int i = 1; i < log.size(); ++i) {
        if (i == rawFirst)
            continue; // the raw write starts a new frame
        const qint64 gap = log[i].atMs - log[i - 1].atMs;
        // Only the paused byte waits after the byte before it; every other byte follows with no
        // gap.
        if (log[i].value == PausedByte) {
            QCOMPARE(gap, CrossPort::PausedByteDelayMs);
            ++pauses;
        } else {
            QCOMPARE(gap, 0);
        }
    }
    QCOMPARE(pauses, 4);
    // The first raw byte waits for the frame delay and then for its own pause, which is why the
    // loop skips that gap.
    QCOMPARE(log[rawFirst].atMs - rawStart, CrossPort::FrameDelayMs + CrossPort::PausedByteDelayMs);
}

// Replies arrive 20 ms apart, counted from the moment of writing. A reply is 19 bytes starting 7E,
// with status 0 meaning done and any other value refused. A reply that does not start with 7E is
// skipped, so the second one decides at 40 ms. A version reply needs 20 bytes, so 19 bytes wait
// until the time-out.
void TestLink::transferReplies_data()
{
    QTest::addColumn<int>("command");
    QTest::addColumn<QList<ByteString>>("replies"); // arriving 20 ms apart
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("elapsed");

    auto reply = [](int status) {
        ByteString r = hex("7E") + ByteString(18, '\x00');
        r[TransferReplyStatusIndex] = static_cast<char>(status);
        return r;
    };
    ByteString version = hex("7E") + ByteString(14, '\x00') + hex("14071105") + hex("00");
    // A version reply whose first byte is not 7E.
    ByteString noise = version;
    noise[0] = '\x55';

    QTest::newRow("begin done") << int(TransferCommand::BeginFirmware)
                                << QList<ByteString> {reply(0x00)} << true << 20;
    QTest::newRow("block refused")
        << int(TransferCommand::FirmwareBlock) << QList<ByteString> {reply(0x01)} << false << 20;
    QTest::newRow("reply not starting 0x7E is skipped")
        << int(TransferCommand::AnimationBlock)
        << QList<ByteString> {ByteString(19, '\x00'), reply(0x00)} << true << 40;
    QTest::newRow("only stray replies time out")
        << int(TransferCommand::FirmwareBlock) << QList<ByteString> {ByteString(19, '\x7F')}
        << false << 5000;
    QTest::newRow("version reply skips a stray one")
        << int(TransferCommand::VersionQuery) << QList<ByteString> {noise, version} << true << 40;
    QTest::newRow("version needs 20 bytes")
        << int(TransferCommand::VersionQuery) << QList<ByteString> {version.left(19)} << false
        << 5000;
    QTest::newRow("silence") << int(TransferCommand::EndFirmware) << QList<ByteString> {} << false
                             << 5000;
}

void TestLink::transferReplies()
{
    QFETCH(int, command);
    QFETCH(QList<ByteString>, replies);
    QFETCH(bool, ok);
    QFETCH(int, elapsed);

    Rig rig;
    rig.transport.queueSilence();
    const qint64 written = rig.clock.nowMs() + CrossPort::FrameDelayMs;
    for (int i = 0; i < replies.size(); ++i)
        rig.transport.injectInput(replies[i], written + 20 * (i + 1));

    const ByteString frame = BuildTransferFrame(Cross, static_cast<quint8>(command), {});
    const TransferResult result = rig.port.SendTransfer(frame, static_cast<quint8>(command));
    QCOMPARE(result.ok, ok);
    QCOMPARE(rig.transport.written(), frame);
    QCOMPARE(rig.sinceLastWrite(), elapsed);
    QVERIFY(!rig.transport.isOpen());
    // Transfers report nothing to the status sink; the caller gets only the TransferResult.
    QVERIFY(rig.status.events().isEmpty());
}

// As the rows show, the first three value bytes must spell decimal digit pairs in hex (14 07 11
// gives 140711), while the last byte is the plain number after the point (05 gives .5, 0B gives
// .11, FF gives .255). A letter among the first three fails with version 0.
void TestLink::versionValues_data()
{
    QTest::addColumn<ByteString>("value"); // reply bytes 15..18
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("version");

    QTest::newRow("140711.5") << hex("14071105") << true << 140711.5;
    QTest::newRow("140801.2") << hex("14080102") << true << 140801.2;
    QTest::newRow("decimal part 255") << hex("000000FF") << true << 0.255;
    QTest::newRow("status 0xFF fails") << hex("FF071105") << false << 0.0;
    QTest::newRow("hexadecimal letter fails with 0") << hex("1A071105") << false << 0.0;
    QTest::newRow("letter in the last digit pair") << hex("1407110B") << true << 140711.11;
    QTest::newRow("letter in the middle") << hex("14C71105") << false << 0.0;
}

void TestLink::versionValues()
{
    QFETCH(ByteString, value);
    QFETCH(bool, ok);
    QFETCH(double, version);

    Rig rig;
    // The value is placed at bytes 15 to 18 of a 20-byte reply that starts with 7E.
    ByteString reply = hex("7E") + ByteString(14, '\x00') + value + hex("00");
    rig.transport.queueReply(reply);
    const TransferResult result
        = rig.port.SendTransfer(BuildTransferFrame(Cross, TransferCommand::VersionQuery, {}),
                                TransferCommand::VersionQuery);
    QCOMPARE(result.ok, ok);
    QCOMPARE(result.version, version);
}

// On Windows a detected COM12 opens the device path \\.\COM12, which Windows needs for port
// numbers above 9, while COM3 opens as com3. With nothing detected the name comes from the port
// number, and port 0 or the manual flag gives no name. On Unix the order is the manual path when
// the flag is set, then the detected name, then the manual path, then nothing.
void TestLink::portNames_data()
{
    QTest::addColumn<bool>("windows");
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<bool>("manual");
    QTest::addColumn<QString>("detected");
    QTest::addColumn<QString>("manualPath");
    QTest::addColumn<QString>("expected");

    QTest::newRow("COM12 detected opens the device path") << true << 12 << false << "COM12"
                                                          << ""
                                                          << "\\\\.\\COM12";
    QTest::newRow("COM12 with the manual flag has no name") << true << 12 << true << "COM12"
                                                            << ""
                                                            << "";
    QTest::newRow("COM3 detected opens com3") << true << 3 << false << "COM3"
                                              << ""
                                              << "com3";
    QTest::newRow("nothing detected keeps the port number") << true << 9 << false << ""
                                                            << ""
                                                            << "com9";
    QTest::newRow("port 0 has no name") << true << 0 << true << ""
                                        << ""
                                        << "";
    QTest::newRow("unix manual path") << false << 1 << true << "/dev/ttyUSB0"
                                      << "/dev/ttyUSB3"
                                      << "/dev/ttyUSB3";
    QTest::newRow("unix detected transmitter")
        << false << 1 << false << "/dev/serial/by-id/usb-FTDI_X"
        << "/dev/ttyUSB3"
        << "/dev/serial/by-id/usb-FTDI_X";
    QTest::newRow("unix nothing detected falls back to the manual path")
        << false << 1 << false << ""
        << "/dev/pts/4"
        << "/dev/pts/4";
    QTest::newRow("unix nothing at all") << false << 3 << false << ""
                                         << ""
                                         << "";
}

void TestLink::portNames()
{
    QFETCH(bool, windows);
    QFETCH(int, portNumber);
    QFETCH(bool, manual);
    QFETCH(QString, detected);
    QFETCH(QString, manualPath);
    QFETCH(QString, expected);

    const PortSettings settings {portNumber, manual, detected, manualPath};
    QCOMPARE(CrossPortName(settings, windows ? PortPlatform::Windows : PortPlatform::Unix),
             expected);
}

// With no file, the port is 1 and the path is empty. Keys written under SYSTEM and under system
// are both found, and the path is trimmed.
void TestLink::portSettingsFromFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    IniFile ini(path);
    QCOMPARE(ReadPortSettings(ini).portNumber, 1);
    QVERIFY(ReadPortSettings(ini).manualPath.isEmpty());
    ini.writeString(QStringLiteral("SYSTEM"), QStringLiteral("CommPort"), QStringLiteral("4"));
    ini.writeString(QStringLiteral("system"), QStringLiteral("portpath"),
                    QStringLiteral(" /dev/ttyUSB1 "));
    QCOMPARE(ReadPortSettings(ini).portNumber, 4);
    QCOMPARE(ReadPortSettings(ini).manualPath, QStringLiteral("/dev/ttyUSB1"));
}

void TestLink::portErrors_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("problem");

    QTest::newRow("permission") << int(TransportError::PermissionDenied)
                                << int(PortProblem::NoPermission);
    QTest::newRow("busy") << int(TransportError::Busy) << int(PortProblem::Busy);
    QTest::newRow("not found") << int(TransportError::NotFound) << int(PortProblem::NotFound);
    QTest::newRow("no name") << int(TransportError::NoName) << int(PortProblem::NoPort);
    QTest::newRow("line settings")
        << int(TransportError::ConfigurationFailed) << int(PortProblem::LineSettings);
    QTest::newRow("other") << int(TransportError::OpenFailed) << int(PortProblem::Other);
}

void TestLink::portErrors()
{
    QFETCH(int, error);
    QFETCH(int, problem);

    Rig rig;
    // The manual flag with an empty manual path gives no port name on Unix, so this case fails
    // before any open.
    if (error == int(TransportError::NoName))
        rig.port.setPortSettings({12, true, QStringLiteral("COM12"), {}});
    else
        rig.transport.setOpenFailure(static_cast<TransportError>(error),
                                     QStringLiteral("system says no"));
    // A reply is queued so that a failure can only come from the open.
    rig.transport.queueReply(hex("AA"));

    QVERIFY(!rig.port.SendCommand(BuildCommandPayload(Cross, Command::Clock, hex("00")),
                                  AckRule::Echo));
    QVERIFY(!rig.port.SendRaw(StartDisplayText));
    QVERIFY(!rig.port
                 .SendTransfer(BuildTransferFrame(Cross, TransferCommand::BeginFirmware, {}),
                               TransferCommand::BeginFirmware)
                 .ok);
    // Nothing written, no answer awaited; only the port error, once per frame.
    QVERIFY(rig.transport.written().isEmpty());
    // Three frames give three port errors, and no answer status is reported.
    QCOMPARE(rig.status.events(), QStringList({"port error", "port error", "port error"}));
    const PortTrouble trouble = rig.status.portErrors().first();
    QCOMPARE(int(trouble.problem), problem);
    if (error != int(TransportError::NoName)) {
        QCOMPARE(trouble.port, QStringLiteral("/dev/ttyFAKE0"));
        QCOMPARE(trouble.systemText, QStringLiteral("system says no"));
    }
    // Each frame still spends the frame delay before its failed open.
    QCOMPARE(rig.clock.nowMs(), 1000 + 3 * CrossPort::FrameDelayMs);
}

void TestLink::unpluggedTransmitterFailsFrameOnce()
{
    Rig rig;
    rig.transport.queueSilence();
    // The transmitter goes 300 ms after the frame is written, while the plain wait is running.
    rig.transport.unplugAt(rig.clock.nowMs() + CrossPort::FrameDelayMs + 300);

    QVERIFY(!rig.port.SendCommand(BuildCommandPayload(Cross, Command::BrightnessSpecial, "1"),
                                  AckRule::Plain));
    // The wait ends when the transmitter goes, not at the 5000 ms time-out.
    QCOMPARE(rig.sinceLastWrite(), 300);
    QVERIFY(!rig.transport.isOpen());
    QCOMPARE(rig.status.events(), QStringList({"status red <AnswerError>", "help"}));

    // The next frame finds no transmitter: a port error, nothing written, no wait.
    rig.status.clear();
    const qint64 before = rig.clock.nowMs();
    QVERIFY(!rig.port.SendCommand(BuildCommandPayload(Cross, Command::BrightnessSpecial, "1"),
                                  AckRule::Plain));
    // Only the frame delay passes; the open fails as NotFound and no wait follows.
    QCOMPARE(rig.clock.nowMs() - before, CrossPort::FrameDelayMs);
    QCOMPARE(rig.status.events(), QStringList({"port error"}));
    QCOMPARE(rig.status.portErrors().first().problem, PortProblem::NotFound);

    // Plugged in again, the link works as before.
    rig.transport.plugIn();
    rig.status.clear();
    rig.transport.queueReply(hex("AA"));
    // After plugIn the same frame is acknowledged again.
    QVERIFY(rig.port.SendCommand(BuildCommandPayload(Cross, Command::BrightnessSpecial, "1"),
                                 AckRule::Plain));
}

void TestLink::serialTransportOpenFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("error");

    QTest::newRow("no name") << QString() << int(TransportError::NoName);
    // Named per process: Qt takes a lock file named after the port before opening it.
    QTest::newRow("missing device")
        << QStringLiteral("/dev/tessaro-no-such-port-%1").arg(QCoreApplication::applicationPid())
        << int(TransportError::NotFound);
}

void TestLink::serialTransportOpenFailures()
{
    QFETCH(QString, name);
    QFETCH(int, error);

    // A default transport: the first row has an empty name, the second a device that does not
    // exist.
    SerialTransport transport;
    QVERIFY(!transport.open(name));
    QCOMPARE(int(transport.error()), error);
    QVERIFY(!transport.isOpen());
    // A closed port neither blocks nor reports data.
    QVERIFY(!transport.waitForData(5000));
    QCOMPARE(transport.bytesAvailable(), 0);
    QVERIFY(!transport.write("x"));
}

void TestLink::serialTransportHeldPortIsBusy_data()
{
    QTest::addColumn<bool>("throughLink"); // the second names the port by a link to it

    QTest::newRow("same name") << false;
    QTest::newRow("a link to it") << true;
}

void TestLink::serialTransportHeldPortIsBusy()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, throughLink);
    // A pseudo-terminal stands in for the transmitter; the first transport's operation holds it.
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("ttyUSB0"));
    QVERIFY(QFile::link(slave, link));
    const QString other = throughLink ? link : slave;
    SerialTransport first;
    QVERIFY2(first.open(slave), qPrintable(first.errorText()));
    SerialTransport second;
    // Busy is reported for the same device even when it is named through a link, so the hold
    // follows the device and not the path text.
    QVERIFY(!second.open(other));
    // We may read and write the device: someone else holds it, no permission is missing.
    QCOMPARE(int(second.error()), int(TransportError::Busy));
    QVERIFY2(second.errorText().contains(QStringLiteral("in use")), qPrintable(second.errorText()));
    // Closed between two frame groups of its operation, the port stays the first one's: the
    // second's frames never come in between.
    first.close();
    QVERIFY(!second.open(other));
    QCOMPARE(int(second.error()), int(TransportError::Busy));
    // The holder itself may open the port again within its operation.
    QVERIFY2(first.open(slave), qPrintable(first.errorText()));
    first.endOperation();
    // After endOperation the port passes to the second transport, and the first is now the one
    // refused.
    QVERIFY2(second.open(other), qPrintable(second.errorText()));
    QVERIFY(!first.open(slave));
    QCOMPARE(int(first.error()), int(TransportError::Busy));
    second.endOperation();
    ::close(master);
#else
    QSKIP("pseudo-terminals are a Unix thing");
#endif
}

// The operation runs on the runner with a real SerialTransport. The check that the port is refused
// is made inside the operation, after port.close and before the operation returns.
void TestLink::runnerGivesThePortBackAfterEachOperation()
{
#ifdef Q_OS_UNIX
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    QVERIFY(::grantpt(master) == 0 && ::unlockpt(master) == 0);
    const QString slave = QString::fromLocal8Bit(::ptsname(master));
    RecordingStatusSink status;
    DeviceOperationRunner runner(std::make_unique<SerialTransport>(),
                                 std::make_unique<VirtualClock>(), status, lookupKey);
    // finished carries the OperationResult as its first argument.
    QSignalSpy finished(&runner, &DeviceOperationRunner::finished);
    SerialTransport other;
    bool refusedMeanwhile = false;
    QVERIFY(runner.start([&](CrossPort &port) {
        PortSettings settings;
        settings.manual = true;
        settings.manualPath = slave;
        port.setPortSettings(settings);
        const bool opened = port.OpenCrossPort();
        port.close();
        // Between two frame groups another program cannot take the port.
        refusedMeanwhile = !other.open(slave) && other.error() == TransportError::Busy;
        return OperationResult {opened, {}, {}};
    }));
    // Waits up to 10 s of real time while the event loop delivers finished.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QVERIFY(finished.at(0).at(0).value<OperationResult>().ok);
    QVERIFY(refusedMeanwhile);
    // Once the operation has ended, it can.
    QVERIFY2(other.open(slave), qPrintable(other.errorText()));
    other.endOperation();
    ::close(master);
#else
    QSKIP("pseudo-terminals are a Unix thing");
#endif
}

// DeviceLock is keyed by the program folder, so two locks on the same folder exclude each other.
void TestLink::runnerHoldsTheDeviceLock()
{
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    auto clock = std::make_unique<VirtualClock>();
    auto transport = std::make_unique<ScriptedTransport>(*clock);
    RecordingStatusSink status;
    DeviceOperationRunner runner(std::move(transport), std::move(clock), status, lookupKey);
    runner.setDeviceLock(std::make_unique<DeviceLock>(folder));
    QSignalSpy finished(&runner, &DeviceOperationRunner::finished);
    auto operation = [](CrossPort &) {
        return OperationResult {true, {}, {}};
    };

    // Another program holds the transmitter of this folder: the operation is refused.
    auto other = std::make_unique<DeviceLock>(folder);
    QVERIFY(other->tryLock());
    QString why;
    // The refusal comes with a reason and leaves the runner idle.
    QVERIFY(!runner.start(operation, &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!runner.isBusy());

    QVERIFY(!runner.isAvailable(&why));
    QVERIFY(!runner.reserve(&why));
    QVERIFY(!runner.isBusy());

    // Once it lets go, the operation runs and leaves the lock free again. A reservation holds
    // the worker and the lock until it is started or given back.
    other.reset();
    QVERIFY(runner.isAvailable());
    QVERIFY(runner.reserve(&why));
    QVERIFY(runner.isBusy());
    QVERIFY(!runner.isAvailable());
    // While the reservation holds the lock, a fresh DeviceLock on the folder cannot take it.
    QVERIFY(!DeviceLock(folder).tryLock());
    runner.release();
    QVERIFY(!runner.isBusy());
    // The temporary lock is destroyed at the end of this statement; the next reserve succeeding
    // shows it let go.
    QVERIFY(DeviceLock(folder).tryLock());
    QVERIFY(runner.reserve(&why));
    QVERIFY(runner.start(operation, &why));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    DeviceLock after(folder);
    // After the operation finishes, the lock is free again.
    QVERIFY(after.tryLock());
}

void TestLink::runnerRefusesSecondOperation()
{
    auto clock = std::make_unique<VirtualClock>();
    auto transport = std::make_unique<ScriptedTransport>(*clock);
    // A plain pointer kept before the runner takes ownership; it stays valid as long as the runner
    // lives.
    ScriptedTransport *scripted = transport.get();
    scripted->queueReply(hex("AA"));
    RecordingStatusSink status;
    DeviceOperationRunner runner(std::move(transport), std::move(clock), status, lookupKey);
    QSignalSpy finished(&runner, &DeviceOperationRunner::finished);
    QSignalSpy refused(&runner, &DeviceOperationRunner::refused);

    // The worker gives entered once it is inside the operation and then blocks on release, so the
    // second start below is sure to meet a busy runner.
    QSemaphore entered;
    QSemaphore release;
    Qt::HANDLE workerThread = nullptr;
    const bool started = runner.start([&](CrossPort &port) {
        workerThread = QThread::currentThreadId();
        port.setPortSettings({1, true, {}, QStringLiteral("/dev/ttyFAKE1")});
        entered.release();
        release.acquire();
        OperationResult result;
        result.ok = port.SendCommand(BuildCommandPayload(Cross, Command::Clock, hex("00")),
                                     AckRule::Echo);
        result.value = 42;
        return result;
    });
    QVERIFY(started);
    QVERIFY(entered.tryAcquire(1, 10000));
    QVERIFY(runner.isBusy());

    QString why;
    QVERIFY(!runner.start([](CrossPort &) { return OperationResult {true, {}, {}}; }, &why));
    // The refusal reason is OperationBusyText, and the refused signal carries the same text.
    QCOMPARE(why, QString::fromLatin1(OperationBusyText));
    QCOMPARE(refused.size(), 1);
    QCOMPARE(refused.first().first().toString(), why);

    release.release();
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    // The operation ran on a thread other than the test's, and its value 42 came back through
    // finished.
    QVERIFY(workerThread != QThread::currentThreadId());
    const auto result = finished.first().first().value<OperationResult>();
    QVERIFY(result.ok);
    QCOMPARE(result.value.toInt(), 42);
    QCOMPARE(scripted->lastOpenedName(), QStringLiteral("/dev/ttyFAKE1"));
    QVERIFY(!runner.isBusy());

    // Once it ended the next one runs; a throwing operation still closes the port.
    QVERIFY(runner.start([](CrossPort &port) -> OperationResult {
        port.setPortSettings({1, true, {}, QStringLiteral("/dev/ttyFAKE1")});
        port.OpenCrossPort();
        throw std::runtime_error("broken operation");
    }));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 10000);
    const auto failed = finished.last().first().value<OperationResult>();
    QVERIFY(!failed.ok);
    QCOMPARE(failed.detail, QStringLiteral("broken operation"));
    QVERIFY(!scripted->isOpen());
}

// The window object lives in the test thread, so the relay's signals are delivered there and only
// while the event loop runs, which QTRY_COMPARE lets happen. The worker's silence fails the clock
// command, and progress 100 is still reported before the red status and the help request.
void TestLink::statusRelayReachesWindowThread()
{
    StatusRelay relay;
    auto clock = std::make_unique<VirtualClock>();
    auto transport = std::make_unique<ScriptedTransport>(*clock);
    transport->queueSilence();
    DeviceOperationRunner runner(std::move(transport), std::move(clock), relay, lookupKey);

    QStringList seen;
    QList<Qt::HANDLE> threads;
    QObject window;
    connect(&relay, &StatusRelay::statusChanged, &window,
            [&](const QString &text, StatusColour colour) {
                // The bool is printed as a number, so a red status ends in "1".
                seen << QStringLiteral("%1 %2").arg(text).arg(colour == StatusColour::Red);
                threads << QThread::currentThreadId();
            });
    connect(&relay, &StatusRelay::helpPanelRequested, &window, [&] {
        seen << QStringLiteral("help");
        threads << QThread::currentThreadId();
    });
    connect(&relay, &StatusRelay::progressChanged, &window,
            [&](int percent) { seen << QString::number(percent); });
    QSignalSpy finished(&runner, &DeviceOperationRunner::finished);

    QVERIFY(runner.start([](CrossPort &port) {
        port.setPortSettings({1, true, {}, QStringLiteral("/dev/ttyFAKE2")});
        return OperationResult {
            port.SendCommand(BuildCommandPayload(Cross, Command::Clock, {}), AckRule::Echo),
            {},
            {}};
    }));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QTRY_COMPARE(seen, QStringList({"100", "<AnswerError> 1", "help"}));
    for (Qt::HANDLE thread : threads)
        QCOMPARE(thread, QThread::currentThreadId());
}

QTEST_GUILESS_MAIN(TestLink)
#include "tst_link.moc"
