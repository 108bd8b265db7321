/*
 * Checks how upload items become frames for a cross and how those frames go out over a port. Frame
 * builders are called directly and their bytes compared at fixed offsets. The upload and
 * schedule-block tests run through a Rig whose scripted transport answers each write with a
 * checksum byte, so runs of right and wrong answers can be forced. The sequence counter, passed by
 * reference, carries numbering from one BuildItemFrames call to the next, so the order of calls
 * within a test decides the numbers checked.
 */
#include "link/CrossPort.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/ProgrammeUpload.h"

#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// Cross identifiers: the builders copy the 10 characters into each frame right after the two
// leading bytes. FrameBytesForModel gives 96 picture bytes per frame for Ld and 216 for Hd.
const QString Ld = QStringLiteral("LD010-0006");
const QString Hd = QStringLiteral("HD310-0002");

// Wires a CrossPort to a scripted transport driven by a virtual clock starting at 1000, with a
// sink that records each status line and a key function that hands every key back unchanged.
struct Rig
{
    VirtualClock clock {1000};
    ScriptedTransport transport {clock};
    RecordingStatusSink status;
    CrossPort port {transport, clock, status, [](const QString &key) { return key; },
                    PortPlatform::Unix};
    // The port gets its settings on construction, naming a fake device, so every test starts from
    // a configured port.
    Rig() { port.setPortSettings({1, true, {}, QStringLiteral("/dev/ttyFAKE0")}); }

    // The cross answers every frame with the byte sum it carries (the third byte from the end),
    // except for the answers listed in `wrongAnswers` (counted from 1).
    void answerSums(QList<int> wrongAnswers = {})
    {
        transport.setResponder(
            [this,
             wrongAnswers](const ByteString &written) -> std::optional<ScriptedTransport::Reply> {
                // Every call counts, including writes that get no reply below, so `answered` is
                // the number of writes the responder saw.
                ++answered;
                ByteString frame = written;
                // The command trailer is removed first so that the sum byte sits where the checks
                // below expect it.
                if (frame.endsWith(ToBytes(CommandTrailer)))
                    frame.chop(2);
                if (frame.size() < 3)
                    return std::nullopt;
                // An item frame ends with its sum and then the two PayloadEnd bytes. In the
                // 45-byte animation frame the sum 0x09 is at offset 42.
                quint8 sum = static_cast<quint8>(frame.at(frame.size() - 3));
                if (!frame.endsWith(ToBytes(PayloadEnd)))
                    sum = static_cast<quint8>(frame.at(frame.size() - 1)); // schedule block
                // Adding one to a listed answer makes the port see a wrong sum for that reply
                // only.
                if (wrongAnswers.contains(answered))
                    sum = static_cast<quint8>(sum + 1);
                return ScriptedTransport::Reply {ByteString(1, static_cast<char>(sum)), 20};
            });
    }
    // Responder calls so far; tests read it to see how far an upload got before it stopped.
    int answered = 0;
};

// Item of the given kind with fixed outmode, speed and stoptime, so those frame bytes hold known
// values; dateTime is 14 zero bytes.
UploadItem animation(int kind, int inmode = 0)
{
    UploadItem item;
    item.kindCode = kind;
    item.inmode = inmode;
    item.outmode = 2;
    item.inspeed = 3;
    item.stoptime = 4;
    item.dateTime = ByteString(14, '\0');
    return item;
}

// Picture item: kind 141, which the builders send as type 0xF5 when the picture fits one frame,
// with its file named in dirtext.
UploadItem picture(const QString &dirtext, int inmode = 0)
{
    UploadItem item = animation(141, inmode);
    item.dirtext = dirtext;
    return item;
}

QImage blackPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// Reads a byte as unsigned so comparisons with values such as 0xF5 hold; as char, those bytes
// would be negative.
quint8 at(const ByteString &frame, int offset)
{
    return static_cast<quint8>(frame.at(offset));
}

// Byte offsets in an item frame: two start bytes and the 10-character cross name put the sequence
// number at 12, and the type and marker come just before the data, which starts at 41.
constexpr int Sequence = 12;
constexpr int Type = 39;
constexpr int Marker = 40;

} // namespace

class TestUpload : public QObject
{
    Q_OBJECT

private slots:
    void itemFrameByteForByte();
    void sequenceNumbersAndTypes();
    void specialProgrammeStartsAt100();
    void widePictureSplitsItsFrames();
    void smallPictureIsOneFrame();
    void pictureEffectsAreMapped();
    void languageVariants_data();
    void languageVariants();
    void litThreshold();
    void perModelPictureFile_data();
    void perModelPictureFile();
    void uploadWritesOneGroup();
    void fiveWrongSumsEndTheCross();
    void unreadablePicturesAreSkippedAndNamed();
    void kindWithoutLayoutIsSkippedAndNamed_data();
    void kindWithoutLayoutIsSkippedAndNamed();
    void scheduleBlockRetriesAndTrailers();
};

void TestUpload::itemFrameByteForByte()
{
    UploadItem item = animation(5);
    item.flag = 0x01;
    item.isStatic = true;
    item.showlab = 2;
    item.font5x7 = 0x10;
    item.ticked = false;
    // Kind 5 picks the fifth number of the first catalogue list, 9, which is what the type byte
    // below holds.
    UploadContext context {Ld, 0, 1, false, QStringLiteral("FRANCAIS"), {{1, 2, 3, 4, 9}, {}}};
    context.catalogue.colourCodes = QList<int>(9, 0);
    context.catalogue.colourCodes[8] = 0x05; // animation 9 is drawn in colour 5
    int sequence = 0;
    const QList<ByteString> frames = BuildItemFrames(item, context, sequence);
    QCOMPARE(frames.size(), 1);
    // The whole frame is 45 bytes: 41 header bytes, one data byte, its sum and the two end bytes.
    ByteString expected = QByteArray::fromHex("FF00") + Ld.toLatin1();
    expected += QByteArray::fromHex("01" // sequence
                                    "01"
                                    "0000000000000000000000000000" // flag, window
                                    "01"
                                    "000000" // Ctimeflag, zeros
                                    "85" // colour 5, white bit
                                    "01" // unticked
                                    "00"
                                    "02" // effects
                                    "83" // speed 3, static
                                    "04"
                                    "02" // stoptime, showlab
                                    "09"
                                    "01" // type, marker
                                    "09"
                                    "09" // data, its sum
                                    "FF27");
    QCOMPARE(HexDump(frames.first()), HexDump(expected));
    // A single-frame item advances the counter by exactly one.
    QCOMPARE(sequence, 1);
}

void TestUpload::sequenceNumbersAndTypes()
{
    // Each call takes the next sequence number from the shared counter. Kind 5 maps through the
    // catalogue to 12, while the date kind 138 and the picture kind 141 get the types 0xF2 and
    // 0xF5.
    UploadContext context {Ld, 0, 1, false, QStringLiteral("FRANCAIS"), {{7, 7, 7, 7, 12}, {}}};
    UploadItem date = animation(138);
    int sequence = 0;
    const ByteString first = BuildItemFrames(animation(5), context, sequence).first();
    const ByteString second = BuildItemFrames(date, context, sequence).first();
    const ByteString third = BuildItemFrames(picture(QStringLiteral("x.bmp")), context, sequence,
                                             PictureToBytes(blackPicture(48, 16)))
                                 .first();
    QCOMPARE(at(first, Sequence), 1);
    QCOMPARE(at(second, Sequence), 2);
    QCOMPARE(at(third, Sequence), 3);
    QCOMPARE(at(first, Type), 12);
    QCOMPARE(at(second, Type), 0xF2);
    QCOMPARE(at(third, Type), 0xF5);

    // An FP selection plays the kind code itself.
    context.fpSelection = true;
    QCOMPARE(at(BuildItemFrames(animation(5), context, sequence).first(), Type), 5);
}

void TestUpload::specialProgrammeStartsAt100()
{
    // The second context field is 1 here; starting from 99, the first item gets sequence 100.
    UploadContext context {Ld, 1, 1, false, QStringLiteral("FRANCAIS"), {}};
    int sequence = 99;
    QCOMPARE(at(BuildItemFrames(animation(139), context, sequence).first(), Sequence), 100);
}

void TestUpload::widePictureSplitsItsFrames()
{
    UploadContext context {Hd, 0, 1, false, QStringLiteral("FRANCAIS"), {}};
    // 720 x 24 pixels pack into 90 groups of 8 columns by 24 rows, one byte per row, which is 2160
    // bytes or ten Hd frames of 216. The leading byte holds that count.
    const ByteString bytes = PictureToBytes(blackPicture(720, 24));
    QCOMPARE(at(bytes, 0), 10);
    QCOMPARE(bytes.size(), 1 + 10 * 216);
    int sequence = 4;
    const QList<ByteString> frames
        = BuildItemFrames(picture(QStringLiteral("t.bmp")), context, sequence, bytes);
    // Each 216-byte chunk becomes its own frame. The first eight carry type 0xF6 and sequence 5,
    // the last two carry 0xF7 and sequence 6, and the marker counts from 0xA0 to 0xA9 across all
    // ten.
    QCOMPARE(frames.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(at(frames[i], Type), i < 8 ? 0xF6 : 0xF7);
        QCOMPARE(at(frames[i], Sequence), i < 8 ? 5 : 6);
        QCOMPARE(at(frames[i], Marker), 0xA0 + i);
        // 41 header bytes, 216 data bytes, then the sum and the two end bytes.
        QCOMPARE(frames[i].size(), 41 + 216 + 3);
    }
    // The ten frames used two sequence numbers, so the counter goes from 4 to 6.
    QCOMPARE(sequence, 6);
}

void TestUpload::smallPictureIsOneFrame()
{
    // 48 x 16 pixels are six groups of 8 columns by 16 rows, or 96 bytes. That is exactly one Ld
    // frame, hence the count of 1.
    const ByteString bytes = PictureToBytes(blackPicture(48, 16));
    QCOMPARE(at(bytes, 0), 1);
    QCOMPARE(bytes.size(), 1 + 96);
    QCOMPARE(FrameBytesForModel(Ld), 96);
    QCOMPARE(FrameBytesForModel(Hd), 216);
}

void TestUpload::pictureEffectsAreMapped()
{
    // For pictures the entry mode is translated and written into both effect bytes, 34 and 35: 3
    // becomes 0xFF, 4 becomes 0xFE and 1 stays 1. An animation keeps inmode at 34 and outmode at
    // 35 unchanged.
    UploadContext context {Ld, 0, 1, true, QStringLiteral("FRANCAIS"), {}};
    const ByteString bytes = PictureToBytes(blackPicture(48, 16));
    int sequence = 0;
    for (auto [inmode, sent] : {std::pair {3, 0xFF}, {4, 0xFE}, {1, 0x01}}) {
        const ByteString frame
            = BuildItemFrames(picture(QStringLiteral("p.bmp"), inmode), context, sequence, bytes)
                  .first();
        QCOMPARE(at(frame, 34), sent);
        QCOMPARE(at(frame, 35), sent);
    }
    const ByteString anim = BuildItemFrames(animation(5, 3), context, sequence).first();
    QCOMPARE(at(anim, 34), 3);
    QCOMPARE(at(anim, 35), 2);
}

// Each row gives what animation numbers 6, 11, 17, 29 and 30 become in that language. French keeps
// them, 30 is the same everywhere, and an unknown language gets the Italian numbers.
void TestUpload::languageVariants_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QList<int>>("sent"); // for 6, 11, 17, 29, 30
    QTest::newRow("French") << "FRANCAIS" << QList<int> {6, 11, 17, 29, 30};
    QTest::newRow("English") << "ENGLISH" << QList<int> {82, 85, 88, 124, 30};
    QTest::newRow("Italian") << "ITALIANO" << QList<int> {81, 84, 87, 123, 30};
    QTest::newRow("Dutch") << "NEDERLANDS" << QList<int> {83, 86, 89, 125, 30};
    QTest::newRow("unknown is Italian") << "Chinese" << QList<int> {81, 84, 87, 123, 30};
}

void TestUpload::languageVariants()
{
    QFETCH(QString, language);
    QFETCH(QList<int>, sent);
    const QList<int> numbers {6, 11, 17, 29, 30};
    for (int i = 0; i < numbers.size(); ++i)
        QCOMPARE(LanguageAnimationNumber(numbers[i], language), sent[i]);
}

void TestUpload::litThreshold()
{
    // A pixel lights by its red channel: 159 stays dark even with full green and blue, while 160
    // lights. Bits run from the left, so pixel 1 is bit 0x40 of group 0's row-0 byte. Pixel 15,
    // the last of group 1, is bit 0x01 of that group's row-2 byte at 1 + 16 + 2.
    QImage image = blackPicture(48, 16);
    image.setPixel(0, 0, qRgb(159, 255, 255));
    image.setPixel(1, 0, qRgb(160, 0, 0));
    image.setPixel(15, 2, qRgb(255, 0, 0));
    const ByteString bytes = PictureToBytes(image);
    QCOMPARE(at(bytes, 1), 0x40); // group 0, row 0: second pixel only
    QCOMPARE(at(bytes, 1 + 16 + 2), 0x01); // group 1, row 2: last pixel of the group
}

void TestUpload::perModelPictureFile_data()
{
    // The suffix follows the model and goes before the extension: LD0, BC0 and GB2 share _LD0, GB3
    // uses _LD1 and HD3 gets _HD3.
    QTest::addColumn<QString>("cross");
    QTest::addColumn<QString>("file");
    QTest::newRow("LD0") << "LD010-0006"
                         << "Texte.0_LD0.bmp";
    QTest::newRow("BC0 uses LD0") << "BC000-0001"
                                  << "Texte.0_LD0.bmp";
    QTest::newRow("GB2 uses LD0") << "GB205-0001"
                                  << "Texte.0_LD0.bmp";
    QTest::newRow("GB3 uses LD1") << "GB305-0001"
                                  << "Texte.0_LD1.bmp";
    QTest::newRow("HD3") << "HD310-0002"
                         << "Texte.0_HD3.bmp";
}

void TestUpload::perModelPictureFile()
{
    QFETCH(QString, cross);
    QFETCH(QString, file);
    QCOMPARE(PerModelPictureFile(QStringLiteral("Texte.0.bmp"), cross), file);
}

void TestUpload::uploadWritesOneGroup()
{
    // Two items go out as one group: a single 55FF55 preamble before the first frame, frames
    // ending in FF27 sent back to back, and one FF28 after the last. Afterwards the port is closed
    // and the last status is green.
    Rig rig;
    rig.answerSums();
    UploadContext context {Ld, 0, 1, true, QStringLiteral("FRANCAIS"), {}};
    const UploadOutcome outcome = UploadItems(rig.port, {animation(5), animation(139)}, context);
    QVERIFY(outcome.ok);
    const ByteString written = rig.transport.written();
    QVERIFY(written.startsWith(QByteArray::fromHex("55FF55FF00")));
    QVERIFY(written.endsWith(QByteArray::fromHex("FF27FF28")));
    QCOMPARE(written.count(QByteArray::fromHex("55FF55")), 1);
    QCOMPARE(written.count(QByteArray::fromHex("FF28")), 1);
    QVERIFY(!rig.transport.isOpen());
    QCOMPARE(rig.status.statuses().last().colour, StatusColour::Green);
}

void TestUpload::fiveWrongSumsEndTheCross()
{
    Rig rig;
    // The first five answers carry a wrong sum. Across three items the upload stops after the
    // fifth answer, fails, closes the port, turns the status red and shows help.
    rig.answerSums({1, 2, 3, 4, 5});
    UploadContext context {Ld, 0, 1, true, QStringLiteral("FRANCAIS"), {}};
    const UploadOutcome outcome
        = UploadItems(rig.port, {animation(5), animation(6), animation(7)}, context);
    QVERIFY(!outcome.ok);
    QCOMPARE(rig.answered, 5);
    QVERIFY(!rig.transport.isOpen());
    QCOMPARE(rig.status.statuses().last().colour, StatusColour::Red);
    QVERIFY(rig.status.helpPanels() > 0);

    // The next block starts its own group with a fresh preamble.
    rig.transport.clearRecords();
    rig.answerSums();
    QVERIFY(UploadBlock(rig.port, ScheduleBlock::SwitchOff, "2300", Ld, 0));
    QVERIFY(rig.transport.written().startsWith(QByteArray::fromHex("55FF55FF00")));
}

void TestUpload::unreadablePicturesAreSkippedAndNamed()
{
    QTemporaryDir dir;
    const QString present = dir.filePath(QStringLiteral("Texte.1.bmp"));
    // Texte.0 has no file, Texte.1's per-model _LD0 copy is written here, and Texte.2's copy is a
    // valid BMP whose width and height fields, at offsets 18 and 22, are then overwritten.
    QVERIFY(blackPicture(48, 16).save(dir.filePath(QStringLiteral("Texte.1_LD0.bmp")), "BMP"));
    // A damaged header that asks for 8192 x 8192 pixels: refused by its size before 64 MB of
    // pixels are made for it.
    QByteArray huge;
    {
        QBuffer buffer(&huge);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(blackPicture(48, 16).save(&buffer, "BMP"));
    }
    qToLittleEndian<qint32>(8192, huge.data() + 18);
    qToLittleEndian<qint32>(8192, huge.data() + 22);
    QFile hugeFile(dir.filePath(QStringLiteral("Texte.2_LD0.bmp")));
    QVERIFY(hugeFile.open(QIODevice::WriteOnly) && hugeFile.write(huge) == huge.size());
    hugeFile.close();
    Rig rig;
    rig.answerSums();
    UploadContext context {Ld, 0, 1, true, QStringLiteral("FRANCAIS"), {}};
    const UploadOutcome outcome
        = UploadItems(rig.port,
                      {picture(dir.filePath(QStringLiteral("Texte.0.bmp"))), picture(present),
                       picture(dir.filePath(QStringLiteral("Texte.2.bmp")))},
                      context);
    // Each unreadable picture is reported, one by its file name and the other by its size. The
    // readable picture is still sent, and the upload as a whole counts as failed.
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.problems.size(), 2);
    QVERIFY(outcome.problems.first().contains(QStringLiteral("Texte.0_LD0.bmp")));
    QVERIFY2(outcome.problems.last().contains(QStringLiteral("8192 x 8192")),
             qPrintable(outcome.problems.last()));
    QCOMPARE(rig.answered, 1); // the picture that could be read still went out
    QVERIFY(!rig.transport.isOpen());
}

void TestUpload::kindWithoutLayoutIsSkippedAndNamed_data()
{
    QTest::addColumn<int>("kind");
    // Kinds for which the builders have no frame layout, including 0.
    for (int kind : {137, 142, 143, 144, 145, 0, 147})
        QTest::newRow(qPrintable(QString::number(kind))) << kind;
}

void TestUpload::kindWithoutLayoutIsSkippedAndNamed()
{
    QFETCH(int, kind);
    UploadItem odd = animation(kind);
    odd.caption = QStringLiteral("2:Odd");
    int sequence = 0;
    UploadContext context {Ld, 0, 1, true, QStringLiteral("FRANCAIS"), {}};
    // For such a kind the builder returns an empty list rather than stopping.
    QVERIFY(BuildItemFrames(odd, context, sequence).isEmpty());

    Rig rig;
    rig.answerSums();
    const UploadOutcome outcome = UploadItems(rig.port, {animation(5), odd, animation(6)}, context);
    // The odd item is reported by its place, 2, and its caption, and a red status line names it,
    // while the items around it still go out.
    QVERIFY(!outcome.ok);
    QCOMPARE(outcome.problems.size(), 1);
    QVERIFY2(outcome.problems.first().contains(QStringLiteral("item 2 \"2:Odd\"")),
             qPrintable(outcome.problems.first()));
    QCOMPARE(rig.answered, 2); // only the two animations went out
    bool warned = false;
    for (const auto &line : rig.status.statuses())
        warned = warned || (line.colour == StatusColour::Red && line.text.contains("2:Odd"));
    QVERIFY(warned);
}

void TestUpload::scheduleBlockRetriesAndTrailers()
{
    Rig rig;
    // The first two answers are wrong, so the block is written three times. Each attempt is the
    // command payload (0xDD, the four characters and their sum) plus FF28, and after the third,
    // right answer one more FF28 closes the group.
    rig.answerSums({1, 2});
    QVERIFY(UploadBlock(rig.port, ScheduleBlock::Hours, "0800", Ld, 1));
    QCOMPARE(rig.answered, 3);
    const ByteString payload
        = BuildCommandPayload(Ld, 0xDD, ByteString("0800") + char(ByteSum("0800")));
    const ByteString attempt = payload + QByteArray::fromHex("FF28");
    QCOMPARE(HexDump(rig.transport.written()),
             HexDump(QByteArray::fromHex("55FF55") + attempt + attempt + attempt
                     + QByteArray::fromHex("FF28")));
}

QTEST_MAIN(TestUpload)
#include "tst_upload.moc"
