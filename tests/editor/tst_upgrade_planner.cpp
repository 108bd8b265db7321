/*
 * Tests the upgrade of crosses' firmware and animations over a scripted serial line. Each load
 * test builds a Crosses fixture whose responder decodes every frame the port writes, records its
 * command and answers like a cross. The test then runs an UpgradeLoadOperation on that port and
 * checks the UpgradeLoadResult, the commands seen and the progress reported. Before every test,
 * init rebuilds one package folder, and some tests add files to it before loading. The remaining
 * tests call the package readers directly: the offered versions, the refusal of a bad package,
 * animation settings and order, and the WillUpdate flag.
 */
#include "link/CrossPort.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/UpgradePackage.h"
#include "send/UpgradePlanner.h"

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

// Ld's model has both a firmware image and animation 3 in the package that init writes; Bc's model
// has only a small image. HD310-0002, used below, has no image at all.
const QString Ld = QStringLiteral("LD010-0006");
const QString Bc = QStringLiteral("BC010-0001");

// Crosses on the scripted line: each answers the version query with its version and takes every
// transfer block; a cross that `keepsVersion` takes the firmware but goes on reporting the old one.
struct Crosses
{
    // The port, transport and status sink all share this clock, so the waits the load makes show
    // up in clock.nowMs() as read by the tests and the responder.
    VirtualClock clock {1000};
    ScriptedTransport transport {clock};
    RecordingStatusSink status;
    CrossPort port {transport, clock, status, {}, PortPlatform::Unix};
    QMap<QString, QByteArray> versions; // transfer address -> the four version bytes
    QSet<QString> keepsVersion;
    // Version queries a cross leaves unanswered after a firmware end while it restarts;
    // negative: it never answers again.
    QMap<QString, int> silentAfterEnd;
    QMap<QString, QByteArray> firmware; // what each cross received
    QMap<QString, int> animationBlocks; // animation blocks each cross received
    QList<quint8> commands;
    QMap<QString, QList<qint64>> queriesAt; // when each cross was asked for its version
    // Queries still to leave unanswered, loaded from silentAfterEnd at each firmware end.
    // operator[] gives a cross that has never ended a value of 0, so that cross answers at once.
    QMap<QString, int> restarting;

    Crosses()
    {
        // These are the same settings each test passes to UpgradeLoadOperation.
        port.setPortSettings({1, true, {}, QStringLiteral("/dev/ttyFAKE0")});
        transport.setResponder([this](const ByteString &written) {
            // The frame unescaped: flags off, escape pairs undone, CRC dropped.
            static const QByteArray original = QByteArray::fromHex("7D7E55FFF0A5A6");
            QByteArray body;
            // The loop skips the first and last bytes of the written frame, which are the flags.
            for (qsizetype i = 1; i + 1 < written.size(); ++i) {
                const auto byte = static_cast<quint8>(written[i]);
                // A 0x7D byte opens an escape pair: the byte after it, less 0xE1, indexes the
                // table of original bytes, and ++i consumes that byte so the loop resumes after
                // the pair.
                body.append(byte == 0x7D ? original[static_cast<quint8>(written[++i]) - 0xE1]
                                         : static_cast<char>(byte));
            }
            body.chop(2);
            // The body carries the ten-character cross address at offsets 1 to 10 and the command
            // at offset 11; "LD010-0006" fills those ten characters exactly.
            const QString address = QString::fromLatin1(body.mid(1, 10));
            const auto command = static_cast<quint8>(body[11]);
            commands.append(command);
            // Every reply starts with TransferFlag; a version reply is one byte longer to hold the
            // four version bytes at offsets 15 to 18.
            QByteArray reply(command == 0xE4 ? 20 : 19, '\0');
            reply[0] = char(TransferFlag);
            if (command == 0xE4) {
                queriesAt[address].append(clock.nowMs());
                int &silent = restarting[address];
                if (silent != 0) {
                    // Counts down to 0, after which the cross answers again; -1 stays at -1, since
                    // max(-1, -2) is -1. With silentAfterEnd 3, the reply is withheld for three
                    // queries and the fourth gets an answer.
                    silent = std::max(-1, silent - 1);
                    return std::optional<ScriptedTransport::Reply>();
                }
                // A cross with no entry in versions answers with four 0xFF bytes.
                reply.replace(15, 4, versions.value(address, QByteArray(4, '\xFF')));
            } else if (command == 0xE1) {
                // A begin clears what the cross received before, so the image a test compares
                // holds only the last transfer.
                firmware[address].clear();
            } else if (command == 0xE2) {
                // Block data starts at offset 18 of the body and is appended in the order the
                // blocks arrive.
                firmware[address] += body.mid(18);
            } else if (command == 0xE3) {
                // An empty transfer leaves the firmware as it was.
                if (!keepsVersion.contains(address) && !firmware[address].isEmpty())
                    versions[address] = firmware[address].mid(4, 4);
                // The value copied here is 0 when the test did not set one, so the next query is
                // answered.
                restarting[address] = silentAfterEnd.value(address);
            } else if (command == 0xE7) {
                ++animationBlocks[address];
            }
            return std::optional<ScriptedTransport::Reply>({reply, 30});
        });
    }
};

// Creates the parent folders first. Returns true only when the file opens and every byte is
// written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

UpgradeLoadResult resultOf(const OperationResult &operation)
{
    return operation.value.value<UpgradeLoadResult>();
}

} // namespace

// init runs before each test slot. m_dir lives as long as the test object, so all tests share the
// one temporary folder.
class TestUpgradePlanner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loadSendsAndChecksTheNewVersion();
    void crossKeepingItsOldVersionIsNamed();
    void skipRule_data();
    void skipRule();
    void packageWithoutFirmware_data();
    void packageWithoutFirmware();
    void slowRestart_data();
    void slowRestart();
    void refusedOfferLeavesNothing_data();
    void refusedOfferLeavesNothing();
    void animationSettings_data();
    void animationSettings();
    void packageAnimationsInNumberOrder();
    void damagedAnimationSettingsStopBeforeAnyFrame();
    void willUpdate_data();
    void willUpdate();

private:
    QTemporaryDir m_dir;
    QString m_package;
    QByteArray m_image;
};

void TestUpgradePlanner::init()
{
    // removeRecursively drops whatever an earlier test added to the package, such as Config.ini,
    // HD3 animations or Change.ini, so each test starts from the same three files.
    m_package = m_dir.filePath(QStringLiteral("UpGrade/pack"));
    QDir(m_package).removeRecursively();
    // The LD0 image is kept so tests can compare it byte for byte with what the cross received.
    // packageAnimationsInNumberOrder relies on animation 3 being 2000 bytes.
    m_image = FirmwareImage(2500, QStringLiteral("140801.2"));
    QVERIFY(writeFile(m_package + "/bin/x_LD0.bin", m_image));
    QVERIFY(writeFile(m_package + "/bin/x_BC0.bin", FirmwareImage(100, "140711.0")));
    QVERIFY(writeFile(m_package + "/AnimData/3/LD0/3.txtbin", AnimationData(2000, 3)));
}

void TestUpgradePlanner::loadSendsAndChecksTheNewVersion()
{
    Crosses crosses;
    crosses.versions[Ld] = QByteArray::fromHex("14071105");
    QList<UpgradeRow> rows {{Ld, "5.0.53 140711", "5.0.53 140801"}};
    const qint64 start = crosses.clock.nowMs();
    const OperationResult operation
        = UpgradeLoadOperation(rows, m_package, {1, true, {}, "/dev/ttyFAKE0"})(crosses.port);
    QVERIFY(operation.ok);
    const UpgradeLoadResult result = resultOf(operation);
    QCOMPARE(int(result.ending), int(UpgradeEnding::Complete));
    QCOMPARE(result.upgraded, QStringList {Ld});
    QCOMPARE(result.rows[0].version, QStringLiteral("5.0.53 140801"));
    QCOMPARE(crosses.firmware[Ld], m_image);
    // Begin, three blocks, end, two animation blocks, then the version asked again.
    QCOMPARE(crosses.commands, (QList<quint8> {0xE1, 0xE2, 0xE2, 0xE2, 0xE3, 0xE7, 0xE7, 0xE4}));
    // The load must have waited after the firmware and again after the animations before asking
    // for the version.
    QVERIFY(crosses.clock.nowMs() - start >= AfterFirmwareWaitMs + AfterAnimationsWaitMs);
    // One cross: a share of 50; the firmware moves the bar through it, the animations on.
    const QList<int> progress = crosses.status.progress();
    // Each of the three firmware blocks adds a third of the single cross's share of 50: about
    // 16.7, 33.3 and 50, which show as 16, 33 and 50.
    QCOMPARE(progress.mid(0, 3), (QList<int> {16, 33, 50}));
    QCOMPARE(progress.mid(3, 2), (QList<int> {75, 100}));
    QCOMPARE(progress.last(), 100);
}

void TestUpgradePlanner::crossKeepingItsOldVersionIsNamed()
{
    Crosses crosses;
    crosses.versions[Ld] = QByteArray::fromHex("14071105");
    // The transfer goes through, but the read-back still reports 5.0.53 140711. That is why the
    // ending is NotTaken and the detail carries that old version.
    crosses.keepsVersion.insert(Ld);
    QList<UpgradeRow> rows {{Ld, "5.0.53 140711", "5.0.53 140801"}};
    const OperationResult operation
        = UpgradeLoadOperation(rows, m_package, {1, true, {}, "/dev/ttyFAKE0"})(crosses.port);
    QVERIFY(!operation.ok);
    const UpgradeLoadResult result = resultOf(operation);
    QCOMPARE(int(result.ending), int(UpgradeEnding::NotTaken));
    QCOMPARE(result.failedCross, Ld);
    QCOMPARE(result.failedDetail, QStringLiteral("5.0.53 140711"));
    QVERIFY(result.upgraded.isEmpty());
}

void TestUpgradePlanner::skipRule_data()
{
    QTest::addColumn<QString>("cross");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("upgrade");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("ending");
    const int complete = int(UpgradeEnding::Complete);
    // NothingUpgraded is named "latest": the upgrade was compared and found not newer.
    const int latest = int(UpgradeEnding::NothingUpgraded);
    const int nothingCompared = int(UpgradeEnding::NothingCompared);
    QTest::newRow("equal versions are sent again") << Bc << "1.0"
                                                   << "1.0" << true << complete;
    QTest::newRow("1.0 over 1.1 is skipped") << Bc << "1.1"
                                             << "1.0" << false << latest;
    // Nothing compared: no claim that the version is the latest.
    QTest::newRow("no VERSION") << Ld << ""
                                << "5.0.53 140801" << false << nothingCompared;
    QTest::newRow("no UPGRADE") << Ld << "5.0.53 140711"
                                << "" << false << nothingCompared;
    QTest::newRow("nothing in the package for the model") << "HD310-0002"
                                                          << "5.0.53"
                                                          << "5.0.53" << false << latest;
}

void TestUpgradePlanner::skipRule()
{
    QFETCH(QString, cross);
    QFETCH(QString, version);
    QFETCH(QString, upgrade);
    QFETCH(bool, sent);
    QFETCH(int, ending);
    Crosses crosses;
    // Every cross named in a row gets a version answer, so whether a transfer happens depends only
    // on the row's strings.
    crosses.versions[cross] = QByteArray::fromHex("14071100");
    const OperationResult operation = UpgradeLoadOperation(
        {{cross, version, upgrade}}, m_package, {1, true, {}, "/dev/ttyFAKE0"})(crosses.port);
    const UpgradeLoadResult result = resultOf(operation);
    QVERIFY(operation.ok);
    QCOMPARE(crosses.commands.contains(0xE1), sent);
    QCOMPARE(int(result.ending), ending);
    if (!sent) // a skipped cross moves the bar to (index + 2) shares
        QCOMPARE(crosses.status.progress(), QList<int> {100});
}

void TestUpgradePlanner::packageWithoutFirmware_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QByteArray>("reported"); // what the cross answers after the upgrade
    QTest::addColumn<bool>("animations"); // the package has animations for its model
    QTest::addColumn<QList<quint8>>("commands");
    QTest::addColumn<int>("ending");
    QTest::addColumn<QString>("versionAfter");
    QTest::newRow("first generation: empty firmware transfer, then the animations")
        << "5.0.53" << QByteArray::fromHex("14071005") << true
        << QList<quint8> {0xE1, 0xE3, 0xE7, 0xE7, 0xE4} << int(UpgradeEnding::Complete) << "5.0.53";
    QTest::newRow("first generation, nothing for its model")
        << "5.0.53" << QByteArray::fromHex("14071005") << false << QList<quint8> {}
        << int(UpgradeEnding::NothingUpgraded) << "5.0.53";
    QTest::newRow("second generation is newer than no firmware")
        << "5.0.53 140801" << QByteArray::fromHex("14080102") << true << QList<quint8> {}
        << int(UpgradeEnding::NothingUpgraded) << "5.0.53 140801";
}

void TestUpgradePlanner::packageWithoutFirmware()
{
    QFETCH(QString, version);
    QFETCH(QByteArray, reported);
    QFETCH(bool, animations);
    QFETCH(QList<quint8>, commands);
    QFETCH(int, ending);
    QFETCH(QString, versionAfter);
    const QString hd = QStringLiteral("HD310-0002");
    if (animations)
        QVERIFY(writeFile(m_package + "/AnimData/5/HD3/5.txtbin", AnimationData(1500, 5)));
    QList<UpgradeRow> rows {{hd, version, {}}};
    // OfferedVersions fills in the upgrade column of the rows from the package.
    QVERIFY(OfferedVersions(m_package, rows));
    // No image for HD3: its version reads as 0, shown as the first generation's.
    QCOMPARE(rows[0].upgrade, QStringLiteral("5.0.53"));

    Crosses crosses;
    crosses.versions[hd] = reported;
    const OperationResult operation
        = UpgradeLoadOperation(rows, m_package, {1, true, {}, "/dev/ttyFAKE0"})(crosses.port);
    QVERIFY(operation.ok);
    const UpgradeLoadResult result = resultOf(operation);
    QCOMPARE(crosses.commands, commands);
    QCOMPARE(int(result.ending), ending);
    QCOMPARE(result.rows[0].version, versionAfter);
    const bool sent = !commands.isEmpty();
    // animationsOnly lists the cross only when something was sent. In that case the cross also
    // counts as upgraded, and never otherwise.
    QCOMPARE(result.animationsOnly, sent ? QStringList {hd} : QStringList {});
    QCOMPARE(result.upgraded, result.animationsOnly);
    QVERIFY(crosses.firmware.value(hd).isEmpty());
    // The first-generation row sends both blocks of the 1500-byte animation; the other rows send
    // none.
    QCOMPARE(crosses.animationBlocks.value(hd), sent ? 2 : 0);
}

void TestUpgradePlanner::slowRestart_data()
{
    QTest::addColumn<int>("silentAsks"); // negative: never answers again
    QTest::addColumn<bool>("confirmed");
    QTest::newRow("answers at once") << 0 << true;
    QTest::newRow("slow to restart") << 3 << true;
    QTest::newRow("never answers again") << -1 << false;
}

void TestUpgradePlanner::slowRestart()
{
    QFETCH(int, silentAsks);
    QFETCH(bool, confirmed);
    const QString other = QStringLiteral("LD010-0007");
    Crosses crosses;
    crosses.versions[Ld] = QByteArray::fromHex("14071105");
    crosses.versions[other] = QByteArray::fromHex("14071105");
    // Only Ld is slow to restart; the second cross always answers at once, which shows that a slow
    // cross does not stop the load.
    crosses.silentAfterEnd[Ld] = silentAsks;
    const QList<UpgradeRow> rows {{Ld, "5.0.53 140711", "5.0.53 140801"},
                                  {other, "5.0.53 140711", "5.0.53 140801"}};
    const OperationResult operation
        = UpgradeLoadOperation(rows, m_package, {1, true, {}, "/dev/ttyFAKE0"})(crosses.port);
    const UpgradeLoadResult result = resultOf(operation);
    QCOMPARE(operation.ok, confirmed);

    // The cross that restarts slowly does not stop the LOAD: the next one is upgraded too.
    QCOMPARE(crosses.firmware[other], m_image);
    QCOMPARE(result.rows[1].version, QStringLiteral("5.0.53 140801"));
    const QList<qint64> asked = crosses.queriesAt[Ld];
    // However many times Ld is asked, the queries stay within ReadBackBoundMs of the first one.
    QVERIFY(asked.last() - asked.first() <= ReadBackBoundMs);
    if (confirmed) {
        QCOMPARE(int(result.ending), int(UpgradeEnding::Complete));
        QCOMPARE(result.upgraded, (QStringList {Ld, other}));
        QCOMPARE(asked.size(), silentAsks + 1);
        QCOMPARE(result.rows[0].version, QStringLiteral("5.0.53 140801"));
    } else {
        QCOMPARE(int(result.ending), int(UpgradeEnding::NotConfirmed));
        QCOMPARE(result.notConfirmed, QStringList {Ld});
        QCOMPARE(result.upgraded, QStringList {other});
        // Asked a few times, and no version is made up for it.
        QVERIFY2(asked.size() >= 3, qPrintable(QString::number(asked.size())));
        QVERIFY(result.rows[0].version.isEmpty());
        QVERIFY(result.failedCross.isEmpty());
    }
}

void TestUpgradePlanner::refusedOfferLeavesNothing_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("bytes");
    QByteArray unreadable = FirmwareImage(4000, QStringLiteral("140801.2"));
    unreadable[5] = '\x1A'; // not two decimal digits
    QTest::newRow("image without a readable version") << "bin/x_LD0.bin" << unreadable;
    // The first folder name in this entry is two dots followed by a space.
    QTest::newRow("entry that is .. on Windows")
        << ".. /x_LD0.bin" << FirmwareImage(4000, QStringLiteral("140801.2"));
}

void TestUpgradePlanner::refusedOfferLeavesNothing()
{
    QFETCH(QString, entry);
    QFETCH(QByteArray, bytes);
    const ProgramFolder folder(m_dir.filePath(QStringLiteral("program")));
    PackageBuilder builder;
    // The package also carries a 20000-byte animation, so a refusal must also undo files written
    // before the bad entry.
    builder.addFile(QStringLiteral("AnimData/3/LD0/3.txtbin"), AnimationData(20000, 3));
    builder.addFile(entry, bytes);
    const QString file = m_dir.filePath(QStringLiteral("Winter.cross"));
    QVERIFY(builder.write(file));

    QList<UpgradeRow> rows {{Ld, "5.0.53 140711", {}}};
    QString error;
    QVERIFY(!OfferPackage(folder, file, rows, &error));
    QVERIFY(!error.isEmpty());
    // A refused offer leaves the row's upgrade column untouched.
    QCOMPARE(rows[0].upgrade, QString());
    const QDir upgrade(folder.path(UpgradeFolderName));
    // Hidden entries are listed too, so no temporary file of a partial unpack may remain in the
    // upgrade folder.
    QCOMPARE(upgrade.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList {});
}

void TestUpgradePlanner::animationSettings_data()
{
    QTest::addColumn<QByteArray>("config");
    QTest::addColumn<int>("staticFrame");
    QTest::addColumn<int>("mirrorId");
    QTest::newRow("both") << QByteArray("[setting]\nStaticFrame=5\nMirrorID=7\n") << 5 << 7;
    // Without a setting section, both values fall back to 3 and 126.
    QTest::newRow("defaults") << QByteArray("[other]\nStaticFrame=5\n") << 3 << 126;
    // Section and key names are matched without regard to case.
    QTest::newRow("any case") << QByteArray("[SETTING]\nstaticframe=9\n") << 9 << 126;
    QTest::newRow("too large for two bytes")
        << QByteArray("[setting]\nStaticFrame=70000\nMirrorID=-1\n") << 3 << 126;
}

void TestUpgradePlanner::animationSettings()
{
    QFETCH(QByteArray, config);
    QFETCH(int, staticFrame);
    QFETCH(int, mirrorId);
    const QString path = m_dir.filePath(QStringLiteral("Config.ini"));
    QVERIFY(writeFile(path, config));
    QCOMPARE(ReadAnimationConfig(path), (AnimationTransferSettings {staticFrame, mirrorId}));
}

void TestUpgradePlanner::packageAnimationsInNumberOrder()
{
    // Animation 12 of LD0 gets a Config.ini that sets only MirrorID.
    QVERIFY(writeFile(m_package + "/AnimData/12/LD0/12.txtbin", AnimationData(10, 12)));
    QVERIFY(writeFile(m_package + "/AnimData/12/LD0/Config.ini", "[setting]\nMirrorID=1\n"));
    // Folder 7 holds only a GB0 animation, and "notes" is not a number. Both count among the 4
    // folders, but neither yields an LD0 animation.
    QVERIFY(writeFile(m_package + "/AnimData/7/GB0/7.txtbin", AnimationData(10, 7)));
    QVERIFY(writeFile(m_package + "/AnimData/notes/LD0/notes.txtbin", AnimationData(10, 1)));
    const PackageAnimationSet set = LoadPackageAnimations(m_package, QStringLiteral("LD0"));
    QCOMPARE(set.folders, 4);
    QCOMPARE(set.animations.size(), 2);
    QCOMPARE(set.animations[0].number, 3);
    // Ordered by number, 3 comes before 12, although "12" sorts before "3" as a name.
    QCOMPARE(set.animations[1].number, 12);
    // StaticFrame takes its default of 3, and MirrorID comes from the file.
    QCOMPARE(set.animations[1].settings, (AnimationTransferSettings {3, 1}));
    QCOMPARE(set.animations[0].image.totalSize, 2000);
}

void TestUpgradePlanner::damagedAnimationSettingsStopBeforeAnyFrame()
{
    // Binary bytes where the settings should be: the file cannot be read as settings.
    QVERIFY(writeFile(m_package + "/AnimData/3/LD0/Config.ini", QByteArray("\0\1\2\xFF\0", 5)));
    Crosses crosses;
    crosses.versions[Ld] = QByteArray::fromHex("14071105");
    const OperationResult operation
        = UpgradeLoadOperation({{Ld, "5.0.53 140711", "5.0.53 140801"}}, m_package,
                               {1, true, {}, "/dev/ttyFAKE0"})(crosses.port);
    QVERIFY(!operation.ok);
    const UpgradeLoadResult result = resultOf(operation);
    QCOMPARE(int(result.ending), int(UpgradeEnding::AnimationFailed));
    QCOMPARE(result.failedCross, Ld);
    QVERIFY2(result.failedDetail.contains("Config.ini"), qPrintable(result.failedDetail));
    // The settings are read before the first frame, so not even the firmware transfer begins.
    QVERIFY(crosses.commands.isEmpty());
}

void TestUpgradePlanner::willUpdate_data()
{
    QTest::addColumn<QByteArray>("change");
    QTest::addColumn<bool>("willUpdate");
    QTest::newRow("true") << QByteArray("[System]\nWillUpdate=1\n") << true;
    // The section name is matched without case, and the word "true" counts as set.
    QTest::newRow("word") << QByteArray("[system]\nWillUpdate=true\n") << true;
    QTest::newRow("false") << QByteArray("[System]\nWillUpdate=0\n") << false;
    // With no Change.ini in the package, the answer is false.
    QTest::newRow("missing") << QByteArray() << false;
}

void TestUpgradePlanner::willUpdate()
{
    QFETCH(QByteArray, change);
    QFETCH(bool, willUpdate);
    if (!change.isEmpty())
        QVERIFY(writeFile(m_package + "/Change.ini", change));
    QCOMPARE(PackageWillUpdate(m_package), willUpdate);
}

QTEST_GUILESS_MAIN(TestUpgradePlanner)
#include "tst_upgrade_planner.moc"
