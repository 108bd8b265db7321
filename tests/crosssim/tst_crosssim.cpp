/*
 * Tests the cross simulator end to end. Frames are written out byte by byte in the protocol's
 * three wire forms: command frames in a preamble/trailer envelope, item frames of an upload group,
 * and escaped, CRC-checked transfer frames. They are fed to a FrameDecoder, and the decoded frames
 * go to Simulator::handle. The assertions look at the decoded fields, at the answer bytes and
 * delays of each LineReaction, and at the per-cross JSON from CrossToJson or StateDocument. Faults
 * and timing are switched on through the same option strings that ParseOptions reads, and a frame
 * still waiting for bytes is only released by expire().
 */
#include "CrossState.h"
#include "FrameDecoder.h"
#include "Options.h"
#include "Protocol.h"
#include "Render.h"
#include "Simulator.h"
#include "StateJson.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro::crosssim;
using Kind = DecodedFrame::Kind;

namespace {

// Frames are written out byte by byte here, from the protocol's tables, not built by the code
// under test.
QByteArray hex(const char *text)
{
    // fromHex skips characters that are not hex digits, so a space may group bytes, as in one of
    // the escape rows.
    return QByteArray::fromHex(text);
}

// The preamble opens a command frame or a whole upload group once, and the trailer closes a
// command frame or a whole group, never a single item.
const QByteArray Preamble = hex("55FF55");
const QByteArray Trailer = hex("FF28");
// 2021-03-07 09:05:59, a Sunday.
const QByteArray Clock = hex("59") + "021" + "03" + "07" + "7" + "09" + "05";

// Builds the preamble, 0xFF 0x00, the address, one command byte, the payload and the trailer.
// Broadcasts are written inline instead, with no address between 0xFF 0x00 and the command.
// Example: a clock frame to a ten-character address is 3 + 2 + 10 + 1 + 13 + 2 = 31 bytes.
QByteArray commandFrame(const QByteArray &address, quint8 command, const QByteArray &payload)
{
    return Preamble + hex("FF00") + address + QByteArray(1, static_cast<char>(command)) + payload
        + Trailer;
}

// Sums every byte read as unsigned, modulo 256; this is the protocol's check for payloads and item
// data. Example: 0xFF 0x02 gives 257, which wraps to 0x01.
quint8 sumOf(const QByteArray &bytes)
{
    int sum = 0;
    for (char c : bytes)
        sum += static_cast<quint8>(c);
    return static_cast<quint8>(sum % 256);
}

// Appends the byte sum of the text itself, as the schedule, switch and sync payloads expect.
// Example: "2400" gains 0x32 + 0x34 + 0x30 + 0x30 = 0xC6.
QByteArray withSum(const QByteArray &text)
{
    return text + QByteArray(1, static_cast<char>(sumOf(text)));
}

// The defaults make a valid animation item: sequence 1, type 0x05 and one data byte. Tests set the
// first four fields by aggregate initialisation and the rest by name.
struct ItemFields
{
    quint8 sequence = 1;
    quint8 type = 0x05;
    quint8 marker = 0x01;
    QByteArray data = hex("05");
    quint8 colour = 0;
    quint8 unticked = 0;
    // Written twice by itemFrame, as both the in and the out effect.
    quint8 inEffect = 3;
    quint8 speed = 0x82;
};

// An item frame: header, 28 fields, data, byte sum of the data, 0xFF 0x27; no trailer.
QByteArray itemFrame(const QByteArray &address, const ItemFields &item)
{
    // No preamble here: callers add it once per group, so only the first item of a group carries
    // it.
    QByteArray f = hex("FF00") + address;
    f.append(static_cast<char>(item.sequence));
    f.append('\x01'); // flag
    f.append(hex("2103072112310900183000000000")); // date_time: a display window
    f.append('\x01'); // Ctimeflag
    f.append(QByteArray(3, '\0')); // zeros
    f.append(static_cast<char>(item.colour)); // colour
    f.append(static_cast<char>(item.unticked)); // unticked
    f.append(static_cast<char>(item.inEffect)); // in effect
    f.append(static_cast<char>(item.inEffect)); // out effect
    f.append(static_cast<char>(item.speed)); // speed
    f.append('\x05'); // stoptime
    f.append('\x00'); // showlab
    f.append(static_cast<char>(item.type));
    f.append(static_cast<char>(item.marker));
    f.append(item.data);
    // The checksum covers the data bytes only. Tests wanting a wrong sum overwrite this byte,
    // which sits three bytes before the end of the frame.
    f.append(static_cast<char>(sumOf(item.data)));
    f.append(hex("FF27"));
    return f;
}

// A picture frame of `size` bytes with the top-left pixel lit and the protocol's own markers
// inside, which must not confuse the decoder (nothing is escaped in a command envelope).
QByteArray pictureData(int size, quint8 fill)
{
    // Every byte starts as fill, and the replacements keep the size, so size must be at least 23.
    // At one bit a pixel, 96 bytes make one 48 x 16 frame and 216 bytes one 72 x 24 frame.
    QByteArray data(size, static_cast<char>(fill));
    data[0] = '\x80';
    data.replace(10, 5, hex("55FF55FF28"));
    data.replace(20, 3, hex("FF007E"));
    return data;
}

// A transfer frame escaped by hand from the table: 0x7D 0x7E 0x55 0xFF 0xF0 0xA5 0xA6.
QByteArray escape(const QByteArray &bytes)
{
    // A byte's position in this table picks its code, 0xE1 + index, sent after 0x7D. Example: 0x7E
    // is at index 1 and becomes 0x7D 0xE2; 0xFF is at index 3 and becomes 0x7D 0xE4.
    const QByteArray special = hex("7D7E55FFF0A5A6");
    QByteArray out;
    for (char c : bytes) {
        const qsizetype i = special.indexOf(c);
        if (i < 0) {
            out.append(c);
        } else {
            out.append('\x7D');
            out.append(static_cast<char>(0xE1 + i));
        }
    }
    return out;
}

QByteArray transferFrame(const QByteArray &address, quint8 command, const QByteArray &fields,
                         bool damage = false)
{
    // The CRC covers the leading 0x01, the address, the command and the fields, and is computed
    // before escaping; the opening and closing 0x7E are added unescaped.
    QByteArray body = hex("01") + address + QByteArray(1, static_cast<char>(command)) + fields;
    quint16 crc = Crc16Xmodem(body);
    if (damage)
        crc ^= 0x0100;
    // The CRC is appended high byte first.
    body.append(static_cast<char>(crc >> 8));
    body.append(static_cast<char>(crc & 0xFF));
    return hex("7E") + escape(body) + hex("7E");
}

QList<DecodedFrame> decodeAll(const QByteArray &bytes)
{
    // Everything is fed at once and then drained; expire() is not called, so a frame still waiting
    // for bytes at the end is not returned.
    FrameDecoder decoder;
    decoder.feed(bytes);
    QList<DecodedFrame> frames;
    while (auto frame = decoder.next())
        frames.append(*frame);
    return frames;
}

SimulatorConfig configFor(const QStringList &arguments)
{
    // A bad argument list aborts the whole test run through qFatal rather than failing a single
    // test.
    const auto parsed = ParseOptions(arguments);
    if (const auto *error = std::get_if<QString>(&parsed))
        qFatal("bad arguments in test: %s", qPrintable(*error));
    return std::get<Options>(parsed).simulator;
}

// One fixed time is passed to every handle() call, so results do not depend on the wall clock.
const QDateTime Now(QDate(2026, 1, 2), QTime(3, 4, 5));

// Feeds the bytes to a decoder and the simulator; the reactions to complete frames.
QList<LineReaction> run(Simulator &sim, const QByteArray &bytes)
{
    // Malformed frames are dropped here and never reach the simulator, so the reactions line up
    // with the well-formed frames only.
    QList<LineReaction> reactions;
    for (const DecodedFrame &frame : decodeAll(bytes))
        if (frame.kind != Kind::Malformed)
            reactions.append(sim.handle(frame, Now));
    return reactions;
}

QByteArray answersOf(const QList<LineReaction> &reactions)
{
    // Concatenates the bytes of all reactions in frame order; silent reactions add nothing.
    QByteArray all;
    for (const LineReaction &r : reactions)
        all += r.bytes;
    return all;
}

QJsonObject stateOf(const Simulator &sim, int index = 0)
{
    // Converts one cross of the simulator with CrossToJson; the state assertions read their keys
    // from this object.
    return CrossToJson(sim.crosses().at(index));
}

} // namespace

// Qt runs the private slots in declaration order, and each _data slot feeds the slot of the same
// name. Each test builds its own Simulator and FrameDecoder, so no state carries over between
// tests.
class TestCrossSim : public QObject
{
    Q_OBJECT

private slots:
    void decodesCommandFrames_data();
    void decodesCommandFrames();
    void clockPayload_data();
    void clockPayload();
    void checksumsAndEscapes_data();
    void checksumsAndEscapes();
    void transferFrames();
    void transferReplies();
    void upgradeFaults();

    void itemGroupIsAnsweredItemByItem();
    void pictureOfTenFramesSpansTwoSequenceNumbers();
    void specialProgrammeStartsAt100();
    void answerRules_data();
    void answerRules();
    void schedulesAndBrightnessReachTheState();
    void blockRetriesShareOneEnvelope();
    void rawWritesAreCounted();

    void faults();
    void faultsForOneCross();
    void delays();
    void vanishAfterFrames();

    void resynchronisesAfterGarbage();
    void partialFramesAreGivenUp();
    void splitDeliveryGivesTheSameFrames();
    void randomBytesNeverCrash();

    void options_data();
    void options();
    void drawsTheProgramme();
};

void TestCrossSim::decodesCommandFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("address");
    QTest::addColumn<int>("command");
    QTest::addColumn<QByteArray>("body");

    const QByteArray ld = "LD010-0006";
    // This row spells the clock frame out literally instead of using commandFrame, yet its body
    // must still equal Clock.
    QTest::newRow("clock to LD010-0006")
        << hex("55FF55FF00") + ld + hex("DA59") + "0210307709" + "05" + hex("FF28")
        << int(Kind::Command) << ld << 0xDA << Clock;
    // A broadcast has no address: the command byte follows 0xFF 0x00 directly, and the decoded
    // address is empty.
    QTest::newRow("clock broadcast") << hex("55FF55FF00DA") + Clock + hex("FF28")
                                     << int(Kind::Broadcast) << QByteArray() << 0xDA << Clock;
    // 0xDD is the byte sum of "00000-0000": nine 0x30 and one 0x2D give 477, which wraps to 0xDD.
    QTest::newRow("sync to no master ends 0xDD")
        << commandFrame(ld, 0xA0, QByteArray("00000-0000") + hex("DD")) << int(Kind::Command) << ld
        << 0xA0 << QByteArray("00000-0000") + hex("DD");
    // The body keeps 0xFF 0x27 as ordinary bytes: inside a command frame only the trailer ends the
    // frame.
    QTest::newRow("normal brightness") << commandFrame(ld, 0xDC, hex("30FF27"))
                                       << int(Kind::Command) << ld << 0xDC << hex("30FF27");
    QTest::newRow("special brightness")
        << commandFrame(ld, 0xDE, hex("32")) << int(Kind::Command) << ld << 0xDE << hex("32");
    QTest::newRow("driver type") << commandFrame(ld, 0xA3, hex("0202")) << int(Kind::Command) << ld
                                 << 0xA3 << hex("0202");
    QTest::newRow("temperature -3")
        << commandFrame(ld, 0xE1, hex("FDFD")) << int(Kind::Command) << ld << 0xE1 << hex("FDFD");
    QTest::newRow("wildcard") << commandFrame("FFFFFFFFFF", 0xA4, {}) << int(Kind::Command)
                              << QByteArray("FFFFFFFFFF") << 0xA4 << QByteArray();
    // An unknown command is still framed; everything up to the trailer becomes its body.
    QTest::newRow("unknown command up to its trailer")
        << commandFrame(ld, 0xB7, hex("010203")) << int(Kind::Command) << ld << 0xB7
        << hex("010203");
}

// Each row must decode to exactly one frame, and wireBytes must count every byte fed, preamble and
// trailer included.
void TestCrossSim::decodesCommandFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, kind);
    QFETCH(QByteArray, address);
    QFETCH(int, command);
    QFETCH(QByteArray, body);

    const QList<DecodedFrame> frames = decodeAll(bytes);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(int(frames[0].kind), kind);
    QCOMPARE(frames[0].address, address);
    QCOMPARE(int(frames[0].command), command);
    QCOMPARE(frames[0].body, body);
    QCOMPARE(frames[0].wireBytes, bytes.size());
}

void TestCrossSim::clockPayload_data()
{
    QTest::addColumn<QByteArray>("clock");
    QTest::addColumn<QDateTime>("expected");

    QTest::newRow("2021-03-07 09:05:59, Sunday 7")
        << Clock << QDateTime(QDate(2021, 3, 7), QTime(9, 5, 59));
    // The seconds byte is packed decimal, so 0x45 reads as 45 seconds. For the same reason 0x5A is
    // rejected below, and 0x60 is rejected as 60 seconds.
    QTest::newRow("45 s packed as 0x45")
        << hex("45") + "0261231" + "42359" << QDateTime(QDate(2026, 12, 31), QTime(23, 59, 45));
    QTest::newRow("Sunday sent as 0") << hex("59") + "0210307" + "00905" << QDateTime();
    QTest::newRow("seconds not packed decimal") << hex("5A") + "0210307" + "70905" << QDateTime();
    QTest::newRow("60 seconds") << hex("60") + "0210307" + "70905" << QDateTime();
    QTest::newRow("30 February") << hex("00") + "0210230" + "20905" << QDateTime();
    QTest::newRow("hour 24") << hex("00") + "0210307" + "72400" << QDateTime();
    // Twelve bytes is one short of the 13-byte clock payload.
    QTest::newRow("12 bytes") << Clock.left(12) << QDateTime();
}

void TestCrossSim::clockPayload()
{
    QFETCH(QByteArray, clock);
    QFETCH(QDateTime, expected);
    QString why;
    const auto decoded = DecodeClock(clock, &why);
    QCOMPARE(decoded.value_or(QDateTime()), expected);
    // A reason must be given exactly when decoding fails, so an empty reason with no time, or the
    // reverse, fails the row.
    QCOMPARE(why.isEmpty(), expected.isValid());
}

void TestCrossSim::checksumsAndEscapes_data()
{
    QTest::addColumn<QByteArray>("escaped");
    QTest::addColumn<QByteArray>("plain");
    QTest::addColumn<bool>("valid");

    // 0x7D 0xE2 unescapes to 0x7E, the second entry of the escape table.
    QTest::newRow("0x7E") << hex("017D E202") << hex("017E02") << true;
    // An escaped 0x7D followed by a plain 0xE2: the escape is undone once, not twice.
    QTest::newRow("0x7D 0xE2 in a body") << hex("7DE1E2") << hex("7DE2") << true;
    QTest::newRow("CRC high byte 0xFF") << hex("7DE412") << hex("FF12") << true;
    QTest::newRow("every code") << hex("7DE17DE27DE37DE47DE57DE67DE7") << hex("7D7E55FFF0A5A6")
                                << true;
    // The bytes 0xE1 to 0xE7 are codes only after 0x7D; on their own they pass unchanged.
    QTest::newRow("transfer commands pass") << hex("E1E2E3E4E7") << hex("E1E2E3E4E7") << true;
    QTest::newRow("unknown code") << hex("7D99") << QByteArray() << false;
    // A lone 0x7D at the end has no code to pair with, so the whole unescape fails.
    QTest::newRow("escape at the end") << hex("017D") << QByteArray() << false;
}

void TestCrossSim::checksumsAndEscapes()
{
    QFETCH(QByteArray, escaped);
    QFETCH(QByteArray, plain);
    QFETCH(bool, valid);

    // 0x31C3 is the standard CRC-16/XMODEM check value for "123456789", which pins the CRC variant
    // independently of the rows.
    QCOMPARE(Crc16Xmodem(QByteArray("123456789")), quint16(0x31C3));
    QCOMPARE(ByteSum(QByteArray("00000-0000")), quint8(0xDD));
    QCOMPARE(ByteSum(hex("FF02")), quint8(0x01));
    const auto unescaped = UnescapeTransfer(escaped);
    QCOMPARE(unescaped.has_value(), valid);
    if (valid)
        QCOMPARE(*unescaped, plain);
}

void TestCrossSim::transferFrames()
{
    const QByteArray address = "LD010-0006";
    const QByteArray query = transferFrame(address, 0xE4, hex("0000"));
    QList<DecodedFrame> frames = decodeAll(query);
    QCOMPARE(frames.size(), 1);
    QCOMPARE(int(frames[0].kind), int(Kind::Transfer));
    QCOMPARE(frames[0].address, address);
    QCOMPARE(int(frames[0].command), 0xE4);
    QCOMPARE(frames[0].body, hex("0000"));
    QVERIFY(frames[0].crcOk);

    // Fields chosen so that the CRC's high byte is 0xFF and must travel as 0x7D 0xE4.
    QByteArray fields;
    // Tries all 65536 values of the last two field bytes until the CRC's high byte is 0xFF, which
    // must then travel as 0x7D 0xE4. The QVERIFY below fails if no value matches.
    for (int i = 0; i < 0x10000; ++i) {
        const QByteArray candidate
            = hex("0004") + QByteArray(1, char(i >> 8)) + QByteArray(1, char(i & 0xFF));
        if ((Crc16Xmodem(hex("01") + address + hex("E2") + candidate) >> 8) == 0xFF) {
            fields = candidate;
            break;
        }
    }
    QVERIFY(!fields.isEmpty());
    const QByteArray block = transferFrame(address, 0xE2, fields);
    QVERIFY(block.contains(hex("7DE4")));
    frames = decodeAll(block);
    QCOMPARE(frames.size(), 1);
    QVERIFY(frames[0].crcOk);
    QCOMPARE(frames[0].body, fields);

    frames = decodeAll(transferFrame(address, 0xE4, hex("0000"), true));
    QCOMPARE(frames.size(), 1);
    QVERIFY(!frames[0].crcOk);

    // A transfer frame broken off by a command frame: the command frame still gets through.
    frames = decodeAll(query.left(9) + commandFrame(address, 0xDA, Clock));
    QCOMPARE(frames.size(), 2);
    QCOMPARE(int(frames[0].kind), int(Kind::Malformed));
    QCOMPARE(int(frames[1].kind), int(Kind::Command));
}

void TestCrossSim::upgradeFaults()
{
    const QByteArray ld = "LD010-0006";
    // The fields are the data length plus 4 as two big-endian bytes, two zero bytes, then the
    // block's byte offset as two big-endian bytes. With 4-byte blocks, index 1 starts at offset 4.
    auto block = [&](int index, const QByteArray &data) {
        QByteArray fields;
        fields.append(char((data.size() + 4) >> 8));
        fields.append(char((data.size() + 4) & 0xFF));
        fields.append(hex("0000"));
        fields.append(char((index * 4) >> 8));
        fields.append(char((index * 4) & 0xFF));
        return transferFrame(ld, 0xE2, fields + data);
    };
    // Twelve bytes in three blocks of four; bytes 4 to 7 hold the version the tests expect after a
    // complete transfer, 140801.2.
    const QByteArray image = hex("00112233140801026677AABB");
    const QByteArray begin = transferFrame(ld, 0xE1, hex("0000"));

    // The second block is refused at every attempt, the others are taken.
    Simulator refusing(configFor({"--cross", "LD010-0006", "--refuse-block", "2@LD010-0006"}));
    // Byte 15 of each reply is the status: 0 when the frame is taken; these runs see 2 for a
    // refused or out-of-order block and for an end after one.
    auto status = [](const QList<LineReaction> &reactions) {
        QList<int> list;
        for (const LineReaction &r : reactions)
            list.append(quint8(r.bytes.at(15)));
        return list;
    };
    // Expected: begin 0, block 0 taken, then block 1 refused at all three attempts, because it is
    // the second block.
    QCOMPARE(status(run(refusing,
                        begin + block(0, image.left(4)) + block(1, image.mid(4, 4))
                            + block(1, image.mid(4, 4)) + block(1, image.mid(4, 4)))),
             (QList<int> {0, 0, 2, 2, 2}));
    // Only the four bytes of block 0 were taken.
    QCOMPARE(stateOf(refusing).value("firmwareReceived").toInt(), 4);
    // The end frame after a refused block is refused too: nothing of the image is kept, and
    // the cross goes on reporting its old version.
    const QByteArray end = transferFrame(ld, 0xE3, hex("0000"));
    QCOMPARE(status(run(refusing, end)), QList<int> {2});
    QCOMPARE(stateOf(refusing).value("firmwareSize").toInt(), 0);
    // 140711.5 is what a cross reports when no --firmware-version is given, as the empty run below
    // also shows.
    QCOMPARE(stateOf(refusing).value("firmwareVersion").toString(), QStringLiteral("140711.5"));
    QCOMPARE(stateOf(refusing).value("firmwareTransfers").toInt(), 0);
    // A refused block taken again on a later attempt leaves the transfer whole.
    Simulator retried(configFor({"--cross", "LD010-0006"}));
    // Block 2 before block 1 skips ahead and is refused with 2. Once block 1 is taken, block 2 is
    // in order, and the end completes the image.
    QCOMPARE(status(run(retried,
                        begin + block(0, image.left(4)) + block(2, image.mid(8))
                            + block(1, image.mid(4, 4)) + block(2, image.mid(8)) + end)),
             (QList<int> {0, 0, 2, 0, 0, 0}));
    QCOMPARE(stateOf(retried).value("firmwareVersion").toString(), QStringLiteral("140801.2"));
    // An end without blocks keeps the firmware the cross has.
    Simulator empty(configFor({"--cross", "LD010-0006"}));
    // Both frames are answered 0 although no block was sent in between.
    QCOMPARE(status(run(empty, begin + end)), (QList<int> {0, 0}));
    QCOMPARE(stateOf(empty).value("firmwareVersion").toString(), QStringLiteral("140711.5"));
    QCOMPARE(stateOf(empty).value("firmwareTransfers").toInt(), 0);

    // After three transfer frames the cross falls silent.
    Simulator silent(configFor({"--cross", "LD010-0006", "--silence-after", "3"}));
    const QList<LineReaction> reactions
        = run(silent,
              begin + block(0, image.left(4)) + block(1, image.mid(4, 4)) + block(2, image.mid(8))
                  + transferFrame(ld, 0xE4, hex("0000")));
    // All five frames give a reaction, but only the first three carry a 19-byte answer: 3 x 19 =
    // 57 bytes.
    QCOMPARE(reactions.size(), 5);
    QCOMPARE(answersOf(reactions).size(), 3 * 19);

    // Blocks come in order: one that skips ahead or goes back further than one block is
    // refused; the last block again is taken.
    Simulator ordered(configFor({"--cross", "LD010-0006"}));
    // Statuses in order: begin; block 1 too early (2); block 0; block 1; block 1 again (taken);
    // block 0 two behind (2). firmwareReceived is 8, so the repeated block is not counted twice.
    QCOMPARE(status(run(ordered,
                        begin + block(1, image.mid(4, 4)) + block(0, image.left(4))
                            + block(1, image.mid(4, 4)) + block(1, image.mid(4, 4))
                            + block(0, image.left(4)))),
             (QList<int> {0, 2, 0, 0, 0, 2}));
    QCOMPARE(stateOf(ordered).value("firmwareReceived").toInt(), 8);

    // The state file holds what each cross received, as a SHA-256 to compare.
    Simulator taking(configFor({"--cross", "LD010-0006"}));
    run(taking,
        begin + block(0, image.left(4)) + block(1, image.mid(4, 4)) + block(2, image.mid(8))
            + transferFrame(ld, 0xE3, hex("0000")));
    // The hash covers the bytes of all blocks in offset order, so it equals the hash of the image.
    QCOMPARE(
        stateOf(taking).value("firmwareSha256").toString(),
        QString::fromLatin1(QCryptographicHash::hash(image, QCryptographicHash::Sha256).toHex()));
    QCOMPARE(stateOf(taking).value("firmwareVersion").toString(), QStringLiteral("140801.2"));
}

void TestCrossSim::transferReplies()
{
    // The version query reports 140711.5 as 0x14 0x07 0x11 0x05: two digits to a byte, and the
    // part after the dot as its own byte.
    Simulator sim(configFor({"--cross", "GB205-0001", "--firmware-version", "140711.5"}));
    // A GB2 cross is addressed as GB0 in transfer frames.
    const QByteArray address = "GB005-0001";
    QByteArray reply = answersOf(run(sim, transferFrame(address, 0xE4, hex("0000"))));
    // The version reply is 20 bytes, and its four version bytes start at 15, where other replies
    // carry their status byte.
    QCOMPARE(reply.size(), 20);
    QCOMPARE(quint8(reply[0]), quint8(0x7E));
    QCOMPARE(reply.mid(15, 4), hex("14071105"));
    // A transfer frame addressed with the GB2 number itself gets no reply.
    QVERIFY(answersOf(run(sim, transferFrame("GB205-0001", 0xE4, hex("0000")))).isEmpty());

    // Firmware of 10 bytes in two blocks; the image carries version 140801.2 in bytes 4..7.
    const QByteArray image = hex("00112233140801026677");
    // Unlike the block helper in upgradeFaults, the offset here is a single byte after three zero
    // bytes, enough for offsets up to 255.
    auto block = [&](int offset, const QByteArray &data) {
        QByteArray fields;
        fields.append(char((data.size() + 4) >> 8));
        fields.append(char((data.size() + 4) & 0xFF));
        fields.append(hex("000000"));
        fields.append(char(offset));
        return transferFrame(address, 0xE2, fields + data);
    };
    // Begin, then blocks of 6 and 4 bytes at offsets 0 and 6, then end.
    const QByteArray stream = transferFrame(address, 0xE1, hex("0000")) + block(0, image.left(6))
        + block(6, image.mid(6)) + transferFrame(address, 0xE3, hex("0000"));
    const QList<LineReaction> reactions = run(sim, stream);
    QCOMPARE(reactions.size(), 4);
    // Each of the four frames gets a 19-byte reply starting with 0x7E, with status 0 at byte 15.
    for (const LineReaction &r : reactions) {
        QCOMPARE(r.bytes.size(), 19);
        QCOMPARE(quint8(r.bytes[0]), quint8(0x7E));
        QCOMPARE(quint8(r.bytes[15]), quint8(0x00));
    }
    QCOMPARE(stateOf(sim).value("firmwareVersion").toString(), QStringLiteral("140801.2"));
    reply = answersOf(run(sim, transferFrame(address, 0xE4, hex("0000"))));
    QCOMPARE(reply.mid(15, 4), hex("14080102"));

    // Refused: a damaged CRC, a block outside a transfer.
    QCOMPARE(quint8(answersOf(run(sim, transferFrame(address, 0xE1, hex("0000"), true)))[15]),
             quint8(0x01));
    // After the end frame no transfer is open, so a block is refused with a nonzero status.
    QVERIFY(quint8(answersOf(run(sim, block(0, image)))[15]) != 0);

    // A raw: version is reported byte for byte, even when it is not packed decimal.
    Simulator raw(configFor({"--cross", "LD010-0006", "--firmware-version", "raw:1A071105"}));
    QCOMPARE(answersOf(run(raw, transferFrame("LD010-0006", 0xE4, hex("0000")))).mid(15, 4),
             hex("1A071105"));
}

void TestCrossSim::itemGroupIsAnsweredItemByItem()
{
    const QByteArray ld = "LD010-0006";
    ItemFields animation;
    ItemFields date {2, 0xF2, 0x01, hex("F2")};
    date.colour = 0x80;
    date.unticked = 1;
    ItemFields picture {3, 0xF5, 0x10, pictureData(96, 0x01)};
    // The first item carries the group's preamble; the following items start straight at 0xFF
    // 0x00.
    const QByteArray first = Preamble + itemFrame(ld, animation);

    // The first item is answered before the next one is written: no trailer after items.
    FrameDecoder decoder;
    // With only the first item fed, the decoder already returns it: no trailer comes after items.
    // The command field holds the item's sequence number.
    decoder.feed(first);
    const auto item = decoder.next();
    QVERIFY(item.has_value());
    QCOMPARE(int(item->kind), int(Kind::Item));
    QCOMPARE(int(item->command), 1);

    Simulator sim(configFor({"--cross", QString::fromLatin1(ld)}));
    // Each answer is the byte sum of that item's data: 0x05 for the animation, 0xF2 for the date,
    // and the picture's own sum.
    const QByteArray group = first + itemFrame(ld, date) + itemFrame(ld, picture) + Trailer;
    const QList<LineReaction> reactions = run(sim, group);
    QCOMPARE(reactions.size(), 3);
    QCOMPARE(reactions[0].bytes, hex("05"));
    QCOMPARE(reactions[1].bytes, hex("F2"));
    QCOMPARE(reactions[2].bytes, QByteArray(1, char(sumOf(picture.data))));

    // The displayWindow checked below comes from the fixed date_time field that itemFrame writes
    // into every item.
    const QJsonArray items = stateOf(sim).value("items").toObject().value("normal").toArray();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0].toObject().value("kind").toString(), QStringLiteral("animation"));
    QCOMPARE(items[0].toObject().value("animation").toInt(), 5);
    QVERIFY(items[0].toObject().value("static").toBool());
    QCOMPARE(items[0].toObject().value("inEffect").toInt(), 3);
    const QJsonObject window = items[0].toObject().value("displayWindow").toObject();
    QCOMPARE(window.value("start").toString(), QStringLiteral("2021-03-07 09:00"));
    QCOMPARE(window.value("end").toString(), QStringLiteral("2021-12-31 18:30"));
    QCOMPARE(items[1].toObject().value("kind").toString(), QStringLiteral("date"));
    // colour 0x80 is reported as white, and unticked 1 as unticked.
    QVERIFY(items[1].toObject().value("white").toBool());
    QVERIFY(items[1].toObject().value("unticked").toBool());
    const QJsonObject pic = items[2].toObject();
    QCOMPARE(pic.value("frameCount").toInt(), 1);
    // 96 data bytes give one frame of 16 rows by 48 pixels. Row 0 starts with the pixel set by
    // data[0] = 0x80; row 1 starts at byte 6, still the fill 0x01, which lights only the eighth
    // pixel.
    const QJsonArray rows = pic.value("frames").toArray().at(0).toArray();
    QCOMPARE(rows.size(), 16);
    QCOMPARE(rows[0].toString().size(), 48);
    QVERIFY(rows[0].toString().startsWith(QStringLiteral("#.......")));
    QCOMPARE(rows[1].toString().left(8), QStringLiteral(".......#"));

    // A new upload, starting again at sequence number 1, replaces the programme.
    date.sequence = 1;
    run(sim, Preamble + itemFrame(ld, date) + Trailer);
    QCOMPARE(stateOf(sim).value("items").toObject().value("normal").toArray().size(), 1);
}

void TestCrossSim::pictureOfTenFramesSpansTwoSequenceNumbers()
{
    const QByteArray hd = "HD110-0001";
    QByteArray group = Preamble;
    QByteArray expectedAnswers;
    // Eight frames under sequence 4 and two under sequence 5, each with marker 0xA0 + i and fill i
    // so the frames differ; each answer is the byte sum of that frame's data.
    for (int i = 0; i < 10; ++i) {
        const ItemFields frame {quint8(i < 8 ? 4 : 5), quint8(i < 8 ? 0xF6 : 0xF7),
                                quint8(0xA0 + i), pictureData(216, quint8(i))};
        group += itemFrame(hd, frame);
        expectedAnswers.append(char(sumOf(frame.data)));
    }
    group += Trailer;
    Simulator sim(configFor({"--cross", QString::fromLatin1(hd)}));
    QCOMPARE(answersOf(run(sim, group)), expectedAnswers);

    // The simulator joins the frames of both sequence numbers into one item; 216 bytes make 24
    // rows of 72 pixels each.
    const QJsonArray items = stateOf(sim).value("items").toObject().value("normal").toArray();
    QCOMPARE(items.size(), 1);
    const QJsonObject item = items[0].toObject();
    QCOMPARE(item.value("frameCount").toInt(), 10);
    QVERIFY(item.value("complete").toBool());
    QCOMPARE(item.value("sequences").toArray(), (QJsonArray {4, 5}));
    const QJsonArray frames = item.value("frames").toArray();
    QCOMPARE(frames.size(), 10);
    QCOMPARE(frames[9].toArray().size(), 24);
    QCOMPARE(frames[9].toArray().at(0).toString().size(), 72);
}

void TestCrossSim::specialProgrammeStartsAt100()
{
    const QByteArray ld = "LD010-0006";
    Simulator sim(configFor({"--cross", QString::fromLatin1(ld)}));
    // A normal programme of one item is loaded first, so the test can show that a special upload
    // does not replace it.
    run(sim, Preamble + itemFrame(ld, ItemFields {}) + Trailer);
    // Sequence 100 sends the item to the special list instead of the normal one.
    const ItemFields special {100, 0xF3, 0x01, hex("F3")};
    QCOMPARE(answersOf(run(sim, Preamble + itemFrame(ld, special) + Trailer)), hex("F3"));
    const QJsonObject items = stateOf(sim).value("items").toObject();
    QCOMPARE(items.value("normal").toArray().size(), 1);
    QCOMPARE(items.value("special").toArray().size(), 1);
    QCOMPARE(items.value("special").toArray().at(0).toObject().value("kind").toString(),
             QStringLiteral("time"));
}

void TestCrossSim::answerRules_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QByteArray>("answer");

    const QByteArray ld = "LD010-0006";
    // Seven days of 16 characters each: six alike and a last day of its own, 112 characters in
    // all, so the sum byte that withSum adds sits at index 112.
    const QByteArray hours = QByteArray("0900120014001830").repeated(6) + "0000235923590000";
    QByteArray badSum = withSum(hours);
    // Only the sum byte is altered. The expected answer is still the sum of the hours themselves,
    // so the cross answers with the sum it computes, not the byte it was sent.
    badSum[112] = char(badSum[112] + 1);
    QTest::newRow("clock: 0xAA") << commandFrame(ld, 0xDA, Clock) << hex("AA");
    // This simulator serves 0006 and 0008 only, so 0007 gets no answer.
    QTest::newRow("clock to a cross not served: silent")
        << commandFrame("LD010-0007", 0xDA, Clock) << QByteArray();
    QTest::newRow("bad clock: silent")
        << commandFrame(ld, 0xDA, hex("59") + "0210307" + "00905") << QByteArray();
    // A broadcast reaches both crosses but is answered with a single 0xAA.
    QTest::newRow("broadcast: one 0xAA") << hex("55FF55FF00DA") + Clock + Trailer << hex("AA");
    QTest::newRow("driver type 595 echoes 0x02")
        << commandFrame(ld, 0xA3, hex("0202")) << hex("02");
    QTest::newRow("driver type DM13 echoes 0x01")
        << commandFrame(ld, 0xA3, hex("0101")) << hex("01");
    // The two driver bytes must match; when they do, one of them is echoed.
    QTest::newRow("driver type halves differ: silent")
        << commandFrame(ld, 0xA3, hex("0201")) << QByteArray();
    // The sync payload is an address followed by its own byte sum.
    QTest::newRow("sync") << commandFrame(ld, 0xA0, withSum("LD010-0006")) << hex("AA");
    QTest::newRow("sync with a wrong sum: silent")
        << commandFrame(ld, 0xA0, QByteArray("00000-0000") + hex("DC")) << QByteArray();
    QTest::newRow("brightness 4: silent") << commandFrame(ld, 0xDC, hex("34FF27")) << QByteArray();
    QTest::newRow("hours: their byte sum")
        << commandFrame(ld, 0xDB, withSum(hours)) << QByteArray(1, char(sumOf(hours)));
    QTest::newRow("hours with a wrong sum: the sum received")
        << commandFrame(ld, 0xDB, badSum) << QByteArray(1, char(sumOf(hours)));
    // Replacing the first four characters makes the first day start at hour 25, while withSum
    // keeps the sum right, so only the range check can reject the frame.
    QTest::newRow("hours 25:00: silent")
        << commandFrame(ld, 0xDB, withSum("2500" + hours.mid(4))) << QByteArray();
    QTest::newRow("switch-off none")
        << commandFrame(ld, 0xA5, withSum("2400")) << QByteArray(1, char(sumOf("2400")));
    QTest::newRow("switch-on") << commandFrame(ld, 0xA6, withSum("0830"))
                               << QByteArray(1, char(sumOf("0830")));
    const QByteArray periods = QByteArray("202112241900202112260830").repeated(3);
    QTest::newRow("special periods")
        << commandFrame(ld, 0xDD, withSum(periods)) << QByteArray(1, char(sumOf(periods)));
    // The first 60 characters keep two whole periods and the third's start; the third's end is
    // replaced with a day 32, and the sum is recomputed.
    QTest::newRow("special periods with a 32 January: silent")
        << commandFrame(ld, 0xDD, withSum(periods.left(60) + "202201320000")) << QByteArray();
    QTest::newRow("wildcard") << commandFrame("FFFFFFFFFF", 0xA4, {}) << hex("AA");
    QTest::newRow("display option") << commandFrame(ld, 0xE0, hex("0101")) << hex("AA");
    QTest::newRow("temperature") << commandFrame(ld, 0xE1, hex("F6F6")) << hex("AA");
    QTest::newRow("unknown command: silent") << commandFrame(ld, 0xB0, hex("01")) << QByteArray();
    ItemFields wrongSum;
    // item.size() - 3 is the item's sum byte, just before 0xFF 0x27. The answer stays 0x05, the
    // sum of the data as received.
    QByteArray item = Preamble + itemFrame(ld, wrongSum);
    item[item.size() - 3] = '\x06';
    QTest::newRow("item with a wrong sum: the sum received") << item << hex("05");
}

void TestCrossSim::answerRules()
{
    QFETCH(QByteArray, frame);
    QFETCH(QByteArray, answer);
    // Two crosses, so rows can show that a frame for one cross does not wake the other and that a
    // broadcast is answered once.
    Simulator sim(configFor({"--cross", "LD010-0006", "--cross", "LD010-0008"}));
    QCOMPARE(answersOf(run(sim, frame)), answer);
}

void TestCrossSim::schedulesAndBrightnessReachTheState()
{
    const QByteArray ld = "LD010-0006";
    Simulator sim(configFor({"--cross", QString::fromLatin1(ld)}));
    const QByteArray hours = QByteArray("0900120014001830").repeated(6) + "0000235923590000";
    // The second period starts and ends at the same minute and is reported as empty.
    const QByteArray periods = QByteArray("202112241900202112260830") + "202201011000202201011000"
        + "202202021200202202031300";
    const QByteArray stream = commandFrame(ld, 0xDB, withSum(hours))
        + commandFrame(ld, 0xA5, withSum("2400")) + commandFrame(ld, 0xA6, withSum("0830"))
        + commandFrame(ld, 0xDD, withSum(periods)) + commandFrame(ld, 0xDC, hex("32FF27"))
        + commandFrame(ld, 0xDE, hex("30")) + commandFrame(ld, 0xA0, withSum("LD010-0007"))
        + commandFrame(ld, 0xE1, hex("FDFD"));
    // Every frame must change the state; on failure, the log of the frame that did not is printed.
    for (const LineReaction &r : run(sim, stream))
        QVERIFY2(r.changed, qPrintable(r.log));

    const QJsonObject s = stateOf(sim);
    const QJsonArray days = s.value("hours").toObject().value("days").toArray();
    QCOMPARE(days.size(), 7);
    QCOMPARE(days[0].toObject().value("period1").toString(), QStringLiteral("09:00-12:00"));
    QCOMPARE(days[0].toObject().value("period2").toString(), QStringLiteral("14:00-18:30"));
    QVERIFY(!days[0].toObject().value("nonStop").toBool());
    QVERIFY(days[6].toObject().value("nonStop").toBool());
    QCOMPARE(s.value("switchOff").toString(), QStringLiteral("none"));
    QCOMPARE(s.value("switchOn").toString(), QStringLiteral("08:30"));
    const QJsonArray p = s.value("specialPeriods").toObject().value("periods").toArray();
    QCOMPARE(p[0].toObject().value("start").toString(), QStringLiteral("2021-12-24 19:00"));
    QCOMPARE(p[0].toObject().value("end").toString(), QStringLiteral("2021-12-26 08:30"));
    QVERIFY(p[1].toObject().value("empty").toBool());
    // 0x32 in the normal brightness frame reads as level 2, and 0x30 in the special one as level
    // 0.
    QCOMPARE(s.value("brightness").toObject().value("normal").toInt(), 2);
    QCOMPARE(s.value("brightness").toObject().value("special").toInt(), 0);
    QCOMPARE(s.value("master").toString(), QStringLiteral("LD010-0007"));
    // 0xFD 0xFD gives -3, the byte read as signed.
    QCOMPARE(s.value("hardware").toObject().value("temperatureCorrection").toInt(), -3);

    // Following no master again.
    run(sim, commandFrame(ld, 0xA0, QByteArray("00000-0000") + hex("DD")));
    // An all-zero master address clears the master rather than being stored.
    QVERIFY(stateOf(sim).value("master").isNull());
}

void TestCrossSim::blockRetriesShareOneEnvelope()
{
    // The upload writes the preamble once, then each attempt as payload and trailer, then one
    // more trailer.
    const QByteArray ld = "LD010-0006";
    // The sum covers "1800" only, not the address or the command.
    const QByteArray payload = hex("FF00") + ld + hex("A5") + withSum("1800");
    const QByteArray stream = Preamble + payload + Trailer + payload + Trailer + Trailer;
    // --fail-first 1 spoils the first answer to this frame; the retry, with the same payload, is
    // answered correctly.
    Simulator sim(configFor({"--cross", QString::fromLatin1(ld), "--fail-first", "1"}));
    const QList<LineReaction> reactions = run(sim, stream);
    // The final extra trailer closes the envelope and yields no reaction of its own.
    QCOMPARE(reactions.size(), 2);
    const auto sum = char(sumOf("1800"));
    // A spoiled answer here is the bitwise complement of the correct sum.
    QCOMPARE(reactions[0].bytes, QByteArray(1, char(~sum)));
    QCOMPARE(reactions[1].bytes, QByteArray(1, sum));
}

void TestCrossSim::rawWritesAreCounted()
{
    const QByteArray ld = "LD010-0006";
    Simulator sim(configFor({"--cross", QString::fromLatin1(ld)}));
    // "Startdisplay" after a group closed by its trailer, and after one abandoned without it.
    const QByteArray group = Preamble + itemFrame(ld, ItemFields {});
    // Each item is answered 0x05. The two "Startdisplay" strings and twelve repeats of the 7-byte
    // transmitter sequence each add an empty reaction, 16 reactions in all, while framesReceived
    // stays at 2.
    const QList<LineReaction> r = run(sim,
                                      group + Trailer + "Startdisplay" + group + "Startdisplay"
                                          + hex("A55A1A33323154").repeated(12));
    QCOMPARE(answersOf(r), hex("0505"));
    QCOMPARE(r.size(), 2 + 2 + 12);
    QCOMPARE(sim.startDisplays(), 2);
    QCOMPARE(sim.transmitterSequences(), 12);
    QCOMPARE(sim.framesReceived(), 2);
    // Also pins the state document's formatting: quoted key, colon, one space, value.
    QVERIFY(StateDocument(sim).contains("\"startDisplays\": 2"));
}

void TestCrossSim::faults()
{
    const QByteArray frame = commandFrame("LD010-0006", 0xDA, Clock);
    {
        // --no-answer drops the frame before the cross sees it, so the clock stays unset.
        Simulator sim(configFor({"--cross", "LD010-0006", "--no-answer"}));
        const QList<LineReaction> r = run(sim, frame);
        QCOMPARE(answersOf(r), QByteArray());
        QVERIFY(stateOf(sim).value("clock").isNull()); // the frame never reached the cross
    }
    {
        Simulator sim(configFor({"--cross", "LD010-0006", "--wrong-answer"}));
        QCOMPARE(answersOf(run(sim, frame)), hex("55"));
        QVERIFY(!stateOf(sim).value("clock").isNull()); // the answer was lost, not the frame
    }
    {
        Simulator sim(configFor({"--cross", "LD010-0006", "--fail-first", "2"}));
        // --fail-first 2 spoils the first two answers with 0x55; the third is right.
        QCOMPARE(answersOf(run(sim, frame + frame + frame)), hex("5555AA"));
        // Each frame has its own count.
        QCOMPARE(answersOf(run(sim, commandFrame("LD010-0006", 0xDE, hex("31")))), hex("55"));
    }
    {
        // --noise 12 puts twelve bytes, none of them 0xAA, before the real answer.
        Simulator sim(configFor({"--cross", "LD010-0006", "--noise", "12"}));
        const QByteArray bytes = answersOf(run(sim, frame));
        QCOMPARE(bytes.size(), 13);
        QCOMPARE(bytes.back(), '\xAA');
        QVERIFY(!bytes.left(12).contains('\xAA'));
    }
    {
        // For a transfer frame, --wrong-answer keeps the 20-byte reply but sets its status byte to
        // 0xFF.
        Simulator sim(configFor({"--cross", "LD010-0006", "--wrong-answer"}));
        const QByteArray reply
            = answersOf(run(sim, transferFrame("LD010-0006", 0xE4, hex("0000"))));
        QCOMPARE(reply.size(), 20);
        QCOMPARE(quint8(reply[15]), quint8(0xFF));
    }
}

void TestCrossSim::faultsForOneCross()
{
    // --no-answer=X and --late N@X each apply to one cross only.
    Simulator sim(configFor({"--cross", "LD010-0006", "--cross", "LD010-0007",
                             "--no-answer=LD010-0007", "--late", "300@LD010-0006"}));
    const QList<LineReaction> r
        = run(sim,
              commandFrame("LD010-0006", 0xDA, Clock) + commandFrame("LD010-0007", 0xDA, Clock)
                  + hex("55FF55FF00DA") + Clock + Trailer);
    QCOMPARE(r.size(), 3);
    QCOMPARE(r[0].bytes, hex("AA"));
    QCOMPARE(r[0].delayMs, 300.0);
    QCOMPARE(r[1].bytes, QByteArray());
    // The broadcast only knows the faults of every cross.
    QCOMPARE(r[2].bytes, hex("AA"));
    QCOMPARE(r[2].delayMs, 0.0);
}

void TestCrossSim::delays()
{
    // 31 bytes of clock frame and 1 byte of answer at 9600 baud, 10 bits a byte, plus --late.
    Simulator sim(configFor({"--cross", "LD010-0006", "--baud-delay", "--late", "200"}));
    const QList<LineReaction> r = run(sim, commandFrame("LD010-0006", 0xDA, Clock));
    QCOMPARE(r.size(), 1);
    // 31 frame bytes plus 1 answer byte make 32 bytes of 10 bits at 9600 baud, about 33.3 ms, plus
    // the 200 ms from --late.
    QCOMPARE(r[0].delayMs, 200.0 + 32 * 10000.0 / 9600.0);

    // Inside an upload group the preamble counts with the first item only.
    Simulator group(configFor({"--cross", "LD010-0006", "--baud-delay"}));
    const QByteArray item = itemFrame("LD010-0006", ItemFields {});
    const QList<LineReaction> items = run(group, Preamble + item + item);
    QCOMPARE(items.size(), 2);
    // The first item is charged with the 3 preamble bytes, its own bytes and the one answer byte;
    // the second item only with itself and its answer.
    QCOMPARE(items[0].delayMs, Simulator::WireTimeMs(3 + item.size() + 1));
    QCOMPARE(items[1].delayMs, Simulator::WireTimeMs(item.size() + 1));
}

void TestCrossSim::vanishAfterFrames()
{
    // --vanish-after 2: the first two frames are handled normally; the third reaction is marked
    // vanish and carries no answer.
    Simulator sim(configFor({"--cross", "LD010-0006", "--vanish-after", "2"}));
    const QByteArray frame = commandFrame("LD010-0006", 0xDA, Clock);
    const QList<LineReaction> r = run(sim, frame + frame + frame);
    QCOMPARE(r.size(), 3);
    QVERIFY(!r[0].vanish);
    QVERIFY(!r[1].vanish);
    QVERIFY(r[2].vanish);
    QVERIFY(r[2].bytes.isEmpty());
}

void TestCrossSim::resynchronisesAfterGarbage()
{
    const QByteArray frame = commandFrame("LD010-0006", 0xDA, Clock);
    // 300 fixed seeds keep the test repeatable; the failure message names the seed and the garbage
    // in hex.
    for (quint32 seed = 1; seed <= 300; ++seed) {
        QRandomGenerator random(seed);
        // bounded's upper end is exclusive, so each round has 1 to 79 random bytes.
        QByteArray garbage(int(random.bounded(1, 80)), '\0');
        for (char &c : garbage)
            c = char(random.bounded(256));
        // Stray bytes that look like frame starts make it harder.
        if (seed % 3 == 0)
            garbage += hex("55FF55FF00");
        if (seed % 5 == 0)
            garbage += hex("7E01");
        FrameDecoder decoder;
        decoder.feed(garbage + frame);
        QList<DecodedFrame> frames;
        while (auto f = decoder.next())
            frames.append(*f);
        // A partial frame swallowing the real one is given up when the line goes quiet.
        while (decoder.hasPartialFrame())
            frames += decoder.expire();
        // The clock frame must come out somewhere, whatever the garbage turned into.
        const bool found = std::any_of(frames.cbegin(), frames.cend(), [](const DecodedFrame &f) {
            return f.kind == Kind::Command && f.address == "LD010-0006" && f.body == Clock;
        });
        QVERIFY2(found, qPrintable(QStringLiteral("seed %1: %2").arg(seed).arg(Hex(garbage))));
    }
}

void TestCrossSim::partialFramesAreGivenUp()
{
    const QByteArray ld = "LD010-0006";
    const QByteArray clock = commandFrame(ld, 0xDA, Clock);
    // A clock frame cut short, then a whole one: the cut one fails its trailer.
    QList<DecodedFrame> frames = decodeAll(clock.left(20) + clock);
    QCOMPARE(frames.size(), 2);
    QCOMPARE(int(frames[0].kind), int(Kind::Malformed));
    QCOMPARE(frames[1].body, Clock);

    // A picture item cut short waits for 96 data bytes; the silence after it gives it up.
    const QByteArray picture
        = Preamble + itemFrame(ld, ItemFields {1, 0xF5, 0x10, pictureData(96, 0)});
    FrameDecoder decoder;
    // The cut stops partway through the 96 picture data bytes, so the clock frame that follows is
    // taken as picture data and next() returns nothing.
    decoder.feed(picture.left(60) + clock);
    QVERIFY(!decoder.next().has_value());
    QVERIFY(decoder.hasPartialFrame());
    // expire() gives up the partial item and decodes the bytes it had swallowed, ending with the
    // clock frame.
    frames = decoder.expire();
    QVERIFY(!frames.isEmpty());
    QCOMPARE(int(frames.back().kind), int(Kind::Command));
    QCOMPARE(frames.back().body, Clock);
    QVERIFY(!decoder.hasPartialFrame());
}

void TestCrossSim::splitDeliveryGivesTheSameFrames()
{
    const QByteArray ld = "LD010-0006";
    // One of each frame kind, with a picture of 0x7E fill so transfer flags appear inside item
    // data. The group trailer makes no frame of its own, so five frames come out.
    const QByteArray stream = commandFrame(ld, 0xDA, Clock) + Preamble
        + itemFrame(ld, ItemFields {})
        + itemFrame(ld, ItemFields {2, 0xF5, 0x10, pictureData(96, 0x7E)}) + Trailer
        + transferFrame(ld, 0xE4, hex("0000")) + hex("55FF55FF00DA") + Clock + Trailer;
    const QList<DecodedFrame> whole = decodeAll(stream);
    QCOMPARE(whole.size(), 5);

    FrameDecoder decoder;
    QList<DecodedFrame> split;
    // Feeding one byte at a time must give the same frames as feeding everything at once.
    for (char c : stream) {
        decoder.feed(QByteArray(1, c));
        while (auto f = decoder.next())
            split.append(*f);
    }
    QCOMPARE(split.size(), whole.size());
    for (qsizetype i = 0; i < whole.size(); ++i) {
        QCOMPARE(int(split[i].kind), int(whole[i].kind));
        QCOMPARE(split[i].payload, whole[i].payload);
        QCOMPARE(split[i].body, whole[i].body);
    }
}

void TestCrossSim::randomBytesNeverCrash()
{
    Simulator sim(configFor({"--cross", "LD010-0006", "--cross", "HD110-0001"}));
    FrameDecoder decoder;
    QRandomGenerator random(42);
    // Random bytes with frame starts and addresses sprinkled in, fed in random chunks.
    const QByteArray pieces[]
        = {hex("55FF55"), hex("FF00"), "LD010-0006", "HD110-0001", hex("FF28"),
           hex("FF27"),   hex("7E"),   hex("7D"),    hex("01"),    hex("DA")};
    // 20000 rounds of 1 to 39 pieces, about a quarter of them protocol markers or addresses, so
    // partial frames form often.
    for (int round = 0; round < 20000; ++round) {
        QByteArray chunk;
        const int n = int(random.bounded(1, 40));
        for (int i = 0; i < n; ++i) {
            if (random.bounded(4) == 0)
                chunk += pieces[random.bounded(int(std::size(pieces)))];
            else
                chunk += char(random.bounded(256));
        }
        decoder.feed(chunk);
        while (auto f = decoder.next())
            sim.handle(*f, Now);
        // Every 50 rounds partial frames are given up, as after silence on the line, so frames
        // held back still reach the simulator.
        if (round % 50 == 0)
            for (const DecodedFrame &f : decoder.expire())
                sim.handle(f, Now);
    }
    // The only check is that the simulator still produces a state document after all this input.
    QVERIFY(!StateDocument(sim).isEmpty());
}

void TestCrossSim::options_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("error"); // empty: accepted

    QTest::newRow("one cross") << QStringList {"--cross", "LD010-0006"} << QString();
    QTest::newRow("no cross") << QStringList {"--baud-delay"} << QStringLiteral("--cross");
    QTest::newRow("bad cross number")
        << QStringList {"--cross", "ld010-0006"} << QStringLiteral("--cross");
    // F is accepted in the digit positions of a cross number.
    QTest::newRow("F in the digits") << QStringList {"--cross", "LD0F0-FFFF"} << QString();
    QTest::newRow("every fault") << QStringList {"--cross=LD010-0006",
                                                 "--no-answer",
                                                 "--wrong-answer=LD010-0006",
                                                 "--noise",
                                                 "3",
                                                 "--late=100@LD010-0006",
                                                 "--fail-first",
                                                 "2",
                                                 "--vanish-after",
                                                 "5",
                                                 "--device",
                                                 "/dev/ttyUSB0",
                                                 "--state",
                                                 "/tmp/s.json",
                                                 "--firmware-version",
                                                 "140801.2@LD010-0006"}
                                 << QString();
    // A fault aimed with @ at a cross not listed by --cross is an error.
    QTest::newRow("fault for a cross not served")
        << QStringList {"--cross", "LD010-0006", "--noise", "3@LD010-0007"}
        << QStringLiteral("not served");
    QTest::newRow("late without a number")
        << QStringList {"--cross", "LD010-0006", "--late", "soon"} << QStringLiteral("--late");
    QTest::newRow("value missing")
        << QStringList {"--cross", "LD010-0006", "--fail-first"} << QStringLiteral("--fail-first");
    QTest::newRow("negative") << QStringList {"--cross", "LD010-0006", "--vanish-after", "-1"}
                              << QStringLiteral("--vanish-after");
    QTest::newRow("version not a version")
        << QStringList {"--cross", "LD010-0006", "--firmware-version", "1407.5"}
        << QStringLiteral("--firmware-version");
    QTest::newRow("raw version") << QStringList {"--cross", "LD010-0006", "--firmware-version",
                                                 "raw:1A071105"}
                                 << QString();
    // --draw needs --state to read from.
    QTest::newRow("draw without state")
        << QStringList {"--draw", "LD010-0006"} << QStringLiteral("--state");
    QTest::newRow("draw") << QStringList {"--state",    "s.json", "--draw",
                                          "LD010-0006", "--png",  "a.png"}
                          << QString();
    QTest::newRow("unknown option")
        << QStringList {"--cross", "LD010-0006", "--bogus"} << QStringLiteral("--bogus");
}

void TestCrossSim::options()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, error);
    // An error row passes when the message contains the given text, mostly the name of the option
    // at fault.
    const auto parsed = ParseOptions(arguments);
    const QString *problem = std::get_if<QString>(&parsed);
    if (error.isEmpty()) {
        QVERIFY2(!problem, qPrintable(problem ? *problem : QString()));
    } else {
        QVERIFY(problem);
        QVERIFY2(problem->contains(error), qPrintable(*problem));
    }
}

void TestCrossSim::drawsTheProgramme()
{
    const QByteArray ld = "LD010-0006";
    Simulator sim(configFor({"--cross", QString::fromLatin1(ld)}));
    // Two picture items share sequence 2, with markers 0x20 and 0x21, and the drawing reports them
    // as one picture of 2 frames.
    run(sim,
        Preamble + itemFrame(ld, ItemFields {})
            + itemFrame(ld, ItemFields {2, 0xF5, 0x20, pictureData(96, 0)})
            + itemFrame(ld, ItemFields {2, 0xF5, 0x21, pictureData(96, 0)}) + Trailer);
    const QJsonObject cross = stateOf(sim);

    // The text form numbers items from 1.
    const QString text = DrawProgrammeText(cross, QStringLiteral("normal"));
    QVERIFY2(text.contains(QStringLiteral("1. animation 5")), qPrintable(text));
    // Animation 5 is drawn as our table draws it: the wave, its crest white.
    QVERIFY2(text.contains(QStringLiteral("wave (still of frame")), qPrintable(text));
    QVERIFY(text.contains(u'W'));
    QVERIFY2(text.contains(QStringLiteral("2. picture, 2 frame(s)")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("#.......")));

    const QImage image = DrawProgrammeImage(cross, QString());
    QVERIFY(!image.isNull());
    // Two frames of 48 x 16 pixels side by side, 4 x 4 each, the top-left pixel lit.
    QVERIFY(image.width() >= 2 * 48 * 4);
    // The test expects the drawing to start 8 pixels in: (9, 9) lies in the lit top-left pixel,
    // drawn red, and (13, 9) in its unlit neighbour, drawn black.
    QCOMPARE(image.pixelColor(8 + 1, 8 + 1), QColor(255, 0, 0));
    QCOMPARE(image.pixelColor(8 + 5, 8 + 1), QColor(Qt::black));
    // A cross with no programme draws no image at all.
    QVERIFY(DrawProgrammeImage(CrossToJson(CrossState {}), QString()).isNull());
}

QTEST_GUILESS_MAIN(TestCrossSim)
#include "tst_crosssim.moc"
