/*
 * Tests the cross upgrade path piece by piece: cutting images into records and building block
 * fields, mapping cross names to transfer addresses and version texts, deciding whether to
 * upgrade, loading images, checking package entry paths, extracting packages, and running the
 * firmware, animation and version-query transfers over a scripted port. The Rig's responder
 * decodes each written transfer frame into a SentFrame and answers with a status reply, refusing
 * whichever frames a test picks by count and content. Transfer tests compare the decoded commands
 * and fields. Package tests build archives with PackageBuilder in a temporary folder and then
 * check what is left on disk.
 */
#include "link/CrossPort.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/Upgrade.h"
#include "link/UpgradePackage.h"

#include "PackageBuilder.h"
#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

ByteString hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The body of a transfer frame as the cross reads it: flags dropped, escape pairs undone.
ByteString unescapedBody(const ByteString &frame)
{
    // The first and last bytes are skipped. A 0x7D followed by at least two more bytes is one
    // escaped byte, taken from the table at the next byte minus 0xE1. A 0x7D just before the
    // closing byte is kept as it is.
    ByteString body;
    for (qsizetype i = 1; i + 1 < frame.size(); ++i) {
        const auto byte = static_cast<quint8>(frame.at(i));
        if (byte == 0x7D && i + 2 < frame.size()) {
            static const QByteArray original = hex("7D7E55FFF0A5A6");
            body.append(original.at(static_cast<quint8>(frame.at(++i)) - 0xE1));
        } else {
            body.append(static_cast<char>(byte));
        }
    }
    body.chop(2); // the CRC
    return body;
}

struct SentFrame
{
    QString address;
    quint8 command = 0;
    ByteString fields;
};

SentFrame decode(const ByteString &frame)
{
    const ByteString body = unescapedBody(frame);
    // Body byte 0 is skipped, the next ten bytes are the address, byte 11 is the command and the
    // rest are the fields.
    return {QString::fromLatin1(body.mid(1, 10)), static_cast<quint8>(body.at(11)), body.mid(12)};
}

// The reply is TransferReplyLength bytes with the flag at both ends and the status at its index;
// the Rig below answers 0x00 to take a frame and 0x01 to refuse it.
ByteString statusReply(quint8 status)
{
    ByteString reply(TransferReplyLength, '\0');
    reply[0] = char(TransferFlag);
    reply[TransferReplyStatusIndex] = static_cast<char>(status);
    reply[TransferReplyLength - 1] = char(TransferFlag);
    return reply;
}

struct Rig
{
    VirtualClock clock {1000};
    ScriptedTransport transport {clock};
    RecordingStatusSink status;
    CrossPort port {transport, clock, status, [](const QString &key) { return key; },
                    PortPlatform::Unix};
    QList<SentFrame> frames;
    Rig() { port.setPortSettings({1, true, {}, QStringLiteral("/dev/ttyFAKE0")}); }

    // The cross takes every frame, except that `refuse` says which (counted from 1) it refuses.
    void answer(std::function<bool(int frame, const SentFrame &)> refuse = {})
    {
        transport.setResponder(
            [this, refuse](const ByteString &written) -> std::optional<ScriptedTransport::Reply> {
                // The frame is recorded before refuse is asked, so frames keeps every retry and
                // refuse gets the running count starting from 1.
                frames.append(decode(written));
                const bool refused = refuse && refuse(int(frames.size()), frames.last());
                return ScriptedTransport::Reply {statusReply(refused ? 0x01 : 0x00), 20};
            });
    }
    QList<quint8> commands() const
    {
        QList<quint8> list;
        for (const SentFrame &frame : frames)
            list.append(frame.command);
        return list;
    }
};

// Missing parent folders are made first, and the result is true only if every byte was written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void firmwareBlocks_data();
    void firmwareBlocks();
    void animationBlockFields();
    void transferAddress_data();
    void transferAddress();
    void versionTexts_data();
    void versionTexts();
    void upgradeWanted_data();
    void upgradeWanted();
    void loadImageByExtension_data();
    void loadImageByExtension();
    void imageVersionPicksTheModelsImage();
    void packageEntryPath_data();
    void packageEntryPath();
    void refusedPackagesLeaveNothing_data();
    void refusedPackagesLeaveNothing();
    void refusedPackageLeavesNoUpgradeFolder();
    void packageExtractedAgainReplacesTheFolder();
    void firmwareTransfer();
    void firmwareBlockFailingThreeTimesEndsTheTransfer();
    void animationTransferStopsAtAFailedBlock();
    void versionQueryUsesTheTransferAddress();
};

void TestUpgrade::firmwareBlocks_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("lengths");
    QTest::addColumn<QList<int>>("offsets");
    // The records are 1020 bytes: 2041 bytes split into 1020, 1020 and 1 at offsets 0, 1020 and
    // 2040. An exact multiple leaves no empty tail, and an empty image has no records.
    QTest::newRow("2041 bytes") << 2041 << QList<int> {1020, 1020, 1} << QList<int> {0, 1020, 2040};
    QTest::newRow("2040 bytes") << 2040 << QList<int> {1020, 1020} << QList<int> {0, 1020};
    QTest::newRow("one byte") << 1 << QList<int> {1} << QList<int> {0};
    QTest::newRow("empty") << 0 << QList<int> {} << QList<int> {};
}

void TestUpgrade::firmwareBlocks()
{
    QFETCH(int, size);
    QFETCH(QList<int>, lengths);
    QFETCH(QList<int>, offsets);
    const ByteString bytes = AnimationData(size, 7);
    const UpgradeImage image = SplitImage(bytes, FirmwareRecordSize);
    QCOMPARE(image.totalSize, size);
    QCOMPARE(image.records.size(), lengths.size());
    ByteString joined;
    for (int i = 0; i < lengths.size(); ++i) {
        const ByteString fields = FirmwareBlockFields(image, i);
        // The big-endian length counts the data plus the four offset bytes, so a full record gives
        // 1020 + 4 = 1024, which is 0400.
        const int lengthField = (quint8(fields[0]) << 8) | quint8(fields[1]);
        QCOMPARE(lengthField, lengths[i] + 4);
        if (lengths[i] == FirmwareRecordSize)
            QCOMPARE(fields.left(2), hex("0400"));
        // A big-endian offset follows, so each block is a 6-byte head and its data; joining the
        // data must give back the input.
        const quint32 offset = (quint32(quint8(fields[2])) << 24) | (quint8(fields[3]) << 16)
            | (quint8(fields[4]) << 8) | quint8(fields[5]);
        QCOMPARE(int(offset), offsets[i]);
        QCOMPARE(fields.size(), 6 + lengths[i]);
        joined += fields.mid(6);
    }
    QCOMPARE(joined, bytes);
}

void TestUpgrade::animationBlockFields()
{
    // 1016 bytes at 1006 a record give two records, of 1006 and 10 bytes.
    const UpgradeImage image = SplitImage(AnimationData(1006 + 10, 3), AnimationRecordSize);
    // The length 0400 is 1006 + 18 for the 18 head bytes after it; the total 03F8 is 1016.
    const ByteString full = AnimationBlockFields(300, {4, 125}, image, 0);
    // Length, number 300, the marker, StaticFrame 4, MirrorID 125, total 1016, offset 0.
    QCOMPARE(full.left(20),
             hex("0400"
                 "012C"
                 "1312068D"
                 "0004"
                 "007D"
                 "000003F8"
                 "00000000"));
    QCOMPARE(full.mid(20), image.records[0]);
    // The last block has length 10 + 18 = 28 (001C) and offset 1006 (03EE); an empty pair fills in
    // 0003 and 007E.
    const ByteString last = AnimationBlockFields(300, {}, image, 1);
    QCOMPARE(last.left(20),
             hex("001C"
                 "012C"
                 "1312068D"
                 "0003"
                 "007E"
                 "000003F8"
                 "000003EE"));
    QCOMPARE(last.size(), 20 + 10);
}

void TestUpgrade::transferAddress_data()
{
    QTest::addColumn<QString>("cross");
    QTest::addColumn<QString>("address");
    // Only the model code in the first three characters is remapped, GB2 to GB0 and GB3 to GB1; a
    // GB2 later in the name stays as it is.
    QTest::newRow("GB2 as GB0") << "GB205-0001"
                                << "GB005-0001";
    QTest::newRow("GB3 as GB1") << "GB310-0042"
                                << "GB110-0042";
    QTest::newRow("GB0 unchanged") << "GB005-0001"
                                   << "GB005-0001";
    QTest::newRow("other models unchanged") << "LD010-0006"
                                            << "LD010-0006";
    QTest::newRow("only the model code") << "LD210-0GB2"
                                         << "LD210-0GB2";
}

void TestUpgrade::transferAddress()
{
    QFETCH(QString, cross);
    QFETCH(QString, address);
    QCOMPARE(TransferAddress(cross), address);
}

void TestUpgrade::versionTexts_data()
{
    QTest::addColumn<QString>("cross");
    QTest::addColumn<double>("version");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("number");
    // A version above 140711 adds its integer part to the text. VersionTextNumber reads the dotted
    // digits as the whole part and that added number as the fraction, so "5.0.53 140801" becomes
    // 5053.140801. BC crosses give 1.0 or 1.1 instead (10 and 11).
    QTest::newRow("first generation") << "LD010-0006" << 140711.0 << "5.0.53" << 5053.0;
    QTest::newRow("later generation") << "LD010-0006" << 140801.2 << "5.0.53 140801" << 5053.140801;
    QTest::newRow("at the limit") << "LD010-0006" << 140711.01 << "5.0.53 140711" << 5053.140711;
    QTest::newRow("no version") << "GB205-0001" << 0.0 << "5.0.53" << 5053.0;
    QTest::newRow("BC first") << "BC010-0001" << 140711.0 << "1.0" << 10.0;
    QTest::newRow("BC later") << "BC010-0001" << 140801.2 << "1.1" << 11.0;
}

void TestUpgrade::versionTexts()
{
    QFETCH(QString, cross);
    QFETCH(double, version);
    QFETCH(QString, text);
    QFETCH(double, number);
    QCOMPARE(VersionText(cross, version), text);
    QCOMPARE(VersionTextNumber(text).value_or(-1), number);
}

void TestUpgrade::upgradeWanted_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<int>("wanted"); // 1 yes, 0 no, -1 unreadable
    // These pairs compare by number: an equal version is wanted again, the plain 5.0.53 (5053) is
    // below the dated 5053.140801 and is skipped, and an empty text has no number and so no
    // answer.
    QTest::newRow("equal versions again") << "5.0.53"
                                          << "5.0.53" << 1;
    QTest::newRow("BC 1.0 over 1.1 skipped") << "1.1"
                                             << "1.0" << 0;
    QTest::newRow("BC 1.1 over 1.0") << "1.0"
                                     << "1.1" << 1;
    QTest::newRow("newer date") << "5.0.53 140711"
                                << "5.0.53 140801" << 1;
    QTest::newRow("older date") << "5.0.53 140801"
                                << "5.0.53 140711" << 0;
    QTest::newRow("no image over a dated version") << "5.0.53 140801"
                                                   << "5.0.53" << 0;
    QTest::newRow("unreadable") << "5.0.53"
                                << "" << -1;
}

void TestUpgrade::upgradeWanted()
{
    QFETCH(QString, current);
    QFETCH(QString, offered);
    QFETCH(int, wanted);
    const std::optional<bool> result = UpgradeWanted(current, offered);
    // Mapping nullopt to -1 lets one int column hold all three outcomes.
    QCOMPARE(result ? int(*result) : -1, wanted);
}

void TestUpgrade::loadImageByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loaded");
    // Only .bin and .txtbin load, in any case; a name that merely contains those letters after the
    // point is refused with an error.
    QTest::newRow(".bin") << "LD0.bin" << true;
    QTest::newRow(".BIN") << "LD0.BIN" << true;
    QTest::newRow(".TxtBin") << "7.TxtBin" << true;
    QTest::newRow(".txt") << "7.txt" << false;
    QTest::newRow("bin without point") << "7.txtbinx" << false;
}

void TestUpgrade::loadImageByExtension()
{
    QFETCH(QString, name);
    QFETCH(bool, loaded);
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    QVERIFY(writeFile(path, AnimationData(2100, 1)));
    QString error;
    const std::optional<UpgradeImage> image = LoadImage(path, AnimationRecordSize, &error);
    QCOMPARE(image.has_value(), loaded);
    if (loaded) {
        // At 1006 a record, 2100 bytes give 1006, 1006 and a last record of 88.
        QCOMPARE(image->totalSize, 2100);
        QCOMPARE(image->records.size(), 3);
        QCOMPARE(image->records.last().size(), 2100 - 2 * 1006);
    } else {
        QVERIFY(!error.isEmpty());
    }
}

void TestUpgrade::imageVersionPicksTheModelsImage()
{
    QTemporaryDir dir;
    const QString package = dir.path();
    // Images are picked by the model in the file name and by extension, so the .txt image with the
    // higher version is never read.
    QVERIFY(writeFile(package + "/Bin/cross_GB0.bin", FirmwareImage(3000, "140801.2", 1)));
    QVERIFY(writeFile(package + "/Bin/cross_GB2.bin", FirmwareImage(2041, "140901.3", 2)));
    QVERIFY(writeFile(package + "/Bin/cross_GB2.txt", FirmwareImage(10, "150101.1", 3)));
    QVERIFY(writeFile(package + "/Bin/cross_LD0.bin", FirmwareImage(100, "1A0101.1", 4)));

    // A GB2 cross takes the image named for GB2, not the GB0 one of its address.
    const PackageFirmware gb2 = ImageVersion(QStringLiteral("GB2"), package);
    QVERIFY(gb2.found());
    // 2041 bytes in three records shows the image was cut at FirmwareRecordSize.
    QCOMPARE(gb2.version, 140901.3);
    QCOMPARE(gb2.image.totalSize, 2041);
    QCOMPARE(gb2.image.records.size(), 3);

    const PackageFirmware none = ImageVersion(QStringLiteral("HD3"), package);
    QVERIFY(!none.found());
    // A model with no image is not an error: it has version 0 and an empty error text.
    QCOMPARE(none.version, 0.0);
    QVERIFY(none.error.isEmpty());

    // An image whose version has a hexadecimal letter is not a version.
    const PackageFirmware unreadable = ImageVersion(QStringLiteral("LD0"), package);
    // The LD0 image is found, but its version cannot be read, so the error is set.
    QVERIFY(unreadable.found());
    QVERIFY(!unreadable.error.isEmpty());
}

void TestUpgrade::packageEntryPath_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("parts"); // empty with refused: refused
    QTest::addColumn<bool>("refused");
    QTest::newRow("plain") << "bin/LD0.bin" << QStringList {"bin", "LD0.bin"} << false;
    QTest::newRow("backslashes") << "AnimData\\7\\LD0\\7.txtbin"
                                 << QStringList {"AnimData", "7", "LD0", "7.txtbin"} << false;
    QTest::newRow("dot parts") << "./bin/./a.bin" << QStringList {"bin", "a.bin"} << false;
    QTest::newRow("zip slip") << "bin/../../evil" << QStringList {} << true;
    QTest::newRow("zip slip backslash") << "..\\evil" << QStringList {} << true;
    QTest::newRow("absolute") << "/etc/passwd" << QStringList {} << true;
    QTest::newRow("absolute backslash") << "\\Windows\\x" << QStringList {} << true;
    QTest::newRow("drive") << "C:evil" << QStringList {} << true;
    // Windows drops trailing dots and spaces: these are ".." or another name there.
    QTest::newRow("dot-dot and a space") << ".. /evil" << QStringList {} << true;
    QTest::newRow("three dots") << ".../evil" << QStringList {} << true;
    QTest::newRow("dot-dot and spaces, backslash") << "bin\\..  \\evil" << QStringList {} << true;
    QTest::newRow("folder with a trailing dot") << "bin./LD0.bin" << QStringList {} << true;
    QTest::newRow("file with a trailing space") << "bin/LD0.bin " << QStringList {} << true;
    QTest::newRow("file with a trailing dot") << "bin/LD0.bin." << QStringList {} << true;
    QTest::newRow("stream of another file") << "bin/LD0.bin:x" << QStringList {} << true;
    // Device names are refused in any case and even with an extension, while a longer name that
    // only starts like one is kept.
    QTest::newRow("device name") << "bin/NUL.bin" << QStringList {} << true;
    QTest::newRow("device name any case") << "AnimData/com1/x" << QStringList {} << true;
    QTest::newRow("name that starts like a device")
        << "bin/console.bin" << QStringList {"bin", "console.bin"} << false;
    QTest::newRow("leading space and dots inside")
        << "bin/ a..b.bin" << QStringList {"bin", " a..b.bin"} << false;
}

void TestUpgrade::packageEntryPath()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, parts);
    QFETCH(bool, refused);
    QString why;
    const std::optional<QStringList> path = PackageEntryPath(entry, &why);
    QCOMPARE(!path.has_value(), refused);
    if (path)
        QCOMPARE(*path, parts);
    else
        QVERIFY(why.contains(entry));
}

void TestUpgrade::refusedPackagesLeaveNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("zip slip") << "slip";
    QTest::newRow("absolute entry") << "absolute";
    QTest::newRow("symbolic link") << "symlink";
    QTest::newRow("not a zip") << "text";
    QTest::newRow("unpacks beyond the bound") << "oversized";
    QTest::newRow("windows dot-dot") << "windows slip";
    QTest::newRow("refused once unpacked") << "refused by the check";
}

void TestUpgrade::refusedPackagesLeaveNothing()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    const QString root = dir.filePath("UpGrade");
    const QString file = dir.filePath("pack.cross");
    // An earlier extraction of the same package stays as it was.
    QVERIFY(writeFile(root + "/pack/bin/old.bin", "old"));

    PackageBuilder builder;
    // Each package holds a good image beside the bad entry, so a refusal has to drop the good file
    // as well.
    builder.addFile("bin/LD0.bin", FirmwareImage(64, "140801.2"));
    if (kind == "slip")
        builder.addFile("bin/../../escaped.txt", "x");
    else if (kind == "absolute")
        builder.addFile(dir.filePath("absolute.txt"), "x");
    else if (kind == "symlink")
        builder.addSymlink("bin/link", "/etc/passwd");
    else if (kind == "oversized")
        builder.addFile("AnimData/7/LD0/7.txtbin", QByteArray(8192, '\0'));
    else if (kind == "windows slip")
        builder.addFile(".. /.. /escaped.txt", QByteArray(4096, 'x'));
    if (kind == "text")
        QVERIFY(writeFile(file, "this is not an archive, only text"));
    else
        QVERIFY(builder.write(file));

    QString error;
    // The bound is lowered for the test: what counts is that it stops the extraction whole.
    const qint64 bound = kind == "oversized" ? 4096 : MaxUnpackedPackageBytes;
    QString checked;
    // The check records the folder it is handed and refuses with a reason that must reach the
    // error text.
    const PackageCheck check = [&checked](const QString &folder, QString *why) {
        checked = folder;
        *why = QStringLiteral("no image is readable");
        return false;
    };
    QVERIFY(!ExtractPackage(file, root, &error, bound,
                            kind == "refused by the check" ? check : PackageCheck {}));
    if (kind == "refused by the check") {
        // The check saw the whole package before it was refused.
        QVERIFY(checked.startsWith(root + "/."));
        QVERIFY2(error.contains("no image is readable"), qPrintable(error));
    }
    // Every refusal names the package file, and neither escape target exists outside the root.
    QVERIFY2(error.contains("pack.cross"), qPrintable(error));
    QVERIFY(!QFileInfo::exists(dir.filePath("escaped.txt")));
    QVERIFY(!QFileInfo::exists(dir.filePath("absolute.txt")));
    // The root still holds only the earlier pack folder with no staging folder beside it, and that
    // folder holds only old.bin.
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {"pack"});
    QCOMPARE(QDir(root + "/pack/bin").entryList(QDir::Files), QStringList {"old.bin"});
}

void TestUpgrade::refusedPackageLeavesNoUpgradeFolder()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("UpGrade");
    const QString file = dir.filePath("pack.cross");
    PackageBuilder builder;
    builder.addFile("bin/LD0.bin", FirmwareImage(64, "140801.2"));
    QVERIFY(builder.write(file));
    // Extraction is refused here by the check, and the root, which did not exist before, must not
    // be left behind.
    QVERIFY(!ExtractPackage(file, root, nullptr, MaxUnpackedPackageBytes,
                            [](const QString &, QString *) { return false; }));
    QVERIFY(!QFileInfo::exists(root));
}

void TestUpgrade::packageExtractedAgainReplacesTheFolder()
{
    QTemporaryDir dir;
    const QString root = dir.filePath("UpGrade");
    const QString file = dir.filePath("Spring 2026.cross");
    PackageBuilder first;
    first.addFile("bin/LD0_a.bin", FirmwareImage(2041, "140801.2"));
    first.addFile("Change.ini", "[System]\r\nWillUpdate=0\r\n");
    QVERIFY(first.write(file));
    // With the default bound and no check, the folder is the root plus the package file name
    // without its extension.
    const std::optional<QString> folder = ExtractPackage(file, root);
    QVERIFY(folder);
    QCOMPARE(*folder, root + "/Spring 2026");
    QFile image(*folder + "/bin/LD0_a.bin");
    QVERIFY(image.open(QIODevice::ReadOnly));
    QCOMPARE(image.readAll(), FirmwareImage(2041, "140801.2"));
    image.close();

    PackageBuilder second;
    // The second package has a folder entry and backslash separators, which must become real
    // nested folders.
    second.addFolder("AnimData/");
    second.addFile("AnimData\\7\\LD0\\7.txtbin", AnimationData(50, 7));
    QVERIFY(second.write(file));
    QVERIFY(ExtractPackage(file, root));
    // Nothing of the first package is left, nor any staging folder.
    QVERIFY(!QFileInfo::exists(*folder + "/bin"));
    QVERIFY(QFileInfo(*folder + "/AnimData/7/LD0/7.txtbin").isFile());
    QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {"Spring 2026"});
}

void TestUpgrade::firmwareTransfer()
{
    Rig rig;
    rig.answer();
    // 2041 bytes give three records, so the commands are begin, three blocks and end.
    const UpgradeImage image = SplitImage(FirmwareImage(2041, "140801.2"), FirmwareRecordSize);
    QStringList log;
    QList<int> sent;
    UpgradeReporting reporting;
    // Progress is packed as done*100 + total, so 103 means block one of three.
    reporting.blockSent = [&](int done, int total) {
        sent.append(done * 100 + total);
    };
    reporting.log = [&](const QString &line) {
        log.append(line);
    };
    QVERIFY(SendFirmware(rig.port, TransferAddress("GB205-0001"), image, reporting));
    QCOMPARE(rig.commands(), (QList<quint8> {0xE1, 0xE2, 0xE2, 0xE2, 0xE3}));
    for (const SentFrame &frame : std::as_const(rig.frames))
        QCOMPARE(frame.address, QStringLiteral("GB005-0001"));
    // Begin and end carry 0000 as their fields. The last block carries length 1 + 4 = 5 and offset
    // 2040 (07F8), followed by its one byte.
    QCOMPARE(rig.frames[0].fields, hex("0000"));
    QCOMPARE(rig.frames[4].fields, hex("0000"));
    QCOMPARE(rig.frames[3].fields,
             hex("0005"
                 "000007F8")
                 + image.records[2]);
    QCOMPARE(sent, (QList<int> {103, 203, 303}));
    QCOMPARE(log.size(), 3);
    // The log lines hold a fixed prefix and then the frame's bytes in hex; the second line must
    // begin and end with 7E.
    QVERIFY(log[1].startsWith(QString::fromUtf8("发送===>>1 7E")));
    QVERIFY(log[1].endsWith(" 7E"));
}

void TestUpgrade::firmwareBlockFailingThreeTimesEndsTheTransfer()
{
    Rig rig;
    // The second block is refused three times; the first block twice, then taken.
    rig.answer([](int frame, const SentFrame &sent) {
        if (sent.command != 0xE2)
            return false;
        const bool second = sent.fields.mid(2, 4) == hex("000003FC");
        return second || frame <= 3;
    });
    // 3000 bytes give blocks at offsets 0, 1020 and 2040, so the third block is the one never
    // sent.
    const UpgradeImage image = SplitImage(FirmwareImage(3000, "140801.2"), FirmwareRecordSize);
    QVERIFY(!SendFirmware(rig.port, "LD010-0006", image));
    // Begin, block 0 x 3, block 1 x 3, then the end frame in every case; block 2 never.
    QCOMPARE(rig.commands(), (QList<quint8> {0xE1, 0xE2, 0xE2, 0xE2, 0xE2, 0xE2, 0xE2, 0xE3}));

    // A refused begin sends no block, but still the end.
    Rig refusedBegin;
    refusedBegin.answer([](int, const SentFrame &sent) { return sent.command == 0xE1; });
    QVERIFY(!SendFirmware(refusedBegin.port, "LD010-0006", image));
    QCOMPARE(refusedBegin.commands(), (QList<quint8> {0xE1, 0xE3}));
}

void TestUpgrade::animationTransferStopsAtAFailedBlock()
{
    Rig rig;
    // Fields 2..3 hold the animation number and 16..19 the offset; 03EE (1006) is the second
    // block's offset.
    rig.answer([](int, const SentFrame &sent) {
        // Animation 9's second block is never taken.
        return sent.fields.mid(2, 2) == hex("0009") && sent.fields.mid(16, 4) == hex("000003EE");
    });
    // 1500, 3000 and 10 bytes give 2, 3 and 1 blocks at 1006 a record.
    QList<PackageAnimation> animations {
        {7, {2, 100}, SplitImage(AnimationData(1500, 7), AnimationRecordSize)},
        {9, {}, SplitImage(AnimationData(3000, 9), AnimationRecordSize)},
        {11, {}, SplitImage(AnimationData(10, 11), AnimationRecordSize)},
    };
    QVERIFY(!SendAnimations(rig.port, "LD010-0006", animations));
    // 7: two blocks; 9: the first, then the second three times; 11 never.
    QCOMPARE(rig.frames.size(), 2 + 1 + 3);
    // The first frame carries animation 7's header with its pair, 2 (0002) and 100 (0064).
    QCOMPARE(rig.frames[0].fields.left(12),
             hex("0400"
                 "0007"
                 "1312068D"
                 "0002"
                 "0064"));
    // Every animation frame, retries included, uses command E7.
    for (const SentFrame &frame : std::as_const(rig.frames))
        QCOMPARE(frame.command, quint8(0xE7));

    Rig fine;
    fine.answer();
    QVERIFY(SendAnimations(fine.port, "LD010-0006", animations));
    QCOMPARE(fine.frames.size(), 2 + 3 + 1);
}

void TestUpgrade::versionQueryUsesTheTransferAddress()
{
    Rig rig;
    // The reply has the flag first and the version bytes at index 15; every frame is decoded so
    // its address can be checked.
    rig.transport.setResponder([&](const ByteString &written) {
        rig.frames.append(decode(written));
        ByteString reply(VersionReplyLength, '\0');
        reply[0] = char(TransferFlag);
        reply.replace(15, 4, hex("14080102"));
        return std::optional<ScriptedTransport::Reply>({reply, 20});
    });
    // GB310-0042 is queried at its transfer address GB110-0042 with command E4, and the four reply
    // bytes read back as 140801.2.
    const TransferResult result = QueryVersion(rig.port, "GB310-0042");
    QVERIFY(result.ok);
    QCOMPARE(result.version, 140801.2);
    QCOMPARE(rig.frames.size(), 1);
    QCOMPARE(rig.frames[0].address, QStringLiteral("GB110-0042"));
    QCOMPARE(rig.frames[0].command, quint8(0xE4));
}

QTEST_GUILESS_MAIN(TestUpgrade)
#include "tst_upgrade.moc"
