// The upgrade against the simulated crosses on a pseudo-terminal, with the real clock and so the
// real 5000 ms and 7000 ms waits of every upgraded cross.

#include "PackageBuilder.h"
#include "SimulatorProcess.h"
#include "SimulatorState.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "crosses/Registry.h"
#include "link/DeviceOperationRunner.h"
#include "link/LinkClock.h"
#include "link/SerialTransport.h"
#include "link/StatusRelay.h"
#include "localisation/LanguageFile.h"
#include "send/UpgradePlanner.h"
#include "ui/link/ProgressWindow.h"
#include "ui/link/UpgradeWindow.h"
#include "ui/localisation/WindowTranslator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using tessaro::testing::AnimationData;
using tessaro::testing::FirmwareImage;
using tessaro::testing::PackageBuilder;
using tessaro::testing::SimulatorProcess;

namespace {

// Serials of the two simulated crosses. Each one is passed to the simulator with --cross, paired
// in the program folder, and looked up by this exact string in the window rows, the operation
// results and the simulator state file.
const QString Ld = QStringLiteral("LD010-0006");
const QString Gb = QStringLiteral("GB205-0001");

// TESSARO_CROSSSIM overrides the simulator path fixed at build time through CROSSSIM_PATH. A
// variable that is set but empty counts as unset, so the built-in path is used.
QString simulatorPath()
{
    const QString fromEnvironment = qEnvironmentVariable("TESSARO_CROSSSIM");
    return fromEnvironment.isEmpty() ? QStringLiteral(CROSSSIM_PATH) : fromEnvironment;
}

// Hex digest of the bytes, compared with the digests the simulator writes to its state file for
// firmware and for each animation.
QString sha256(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// What the test package holds: firmware for LD0 and GB2 (and a GB0 image the GB2 cross must not
// take), animation 7 for LD0 with its own settings and for GB0, animation 12 for LD0 only.
struct TestPackage
{
    // The version string of each image is what the simulator reports once it has taken that image.
    // The tests expect it back in firmwareVersion, and the window shows it as 5.0.53 followed by
    // the digits before the dot, for example 140801.2 shown as 5.0.53 140801.
    QByteArray ld = FirmwareImage(3000, QStringLiteral("140801.2"), 1);
    QByteArray gb2 = FirmwareImage(2100, QStringLiteral("140901.3"), 2);
    QByteArray gb0 = FirmwareImage(1500, QStringLiteral("150101.1"), 3);
    QByteArray ld7 = AnimationData(1500, 7);
    QByteArray gb7 = AnimationData(1100, 8);
    QByteArray ld12 = AnimationData(300, 12);

    // Packs every file below into one archive at path. Every call in this file keeps willUpdate
    // false, so Change.ini always says WillUpdate=0. On failure the builder's error is logged and
    // false is returned, which is why callers wrap the call in QVERIFY.
    bool write(const QString &path, bool willUpdate = false) const
    {
        PackageBuilder builder;
        builder.addFile(QStringLiteral("bin/cross_LD0.bin"), ld);
        builder.addFile(QStringLiteral("bin/cross_GB0.bin"), gb0);
        builder.addFile(QStringLiteral("bin/cross_GB2.bin"), gb2);
        builder.addFile(QStringLiteral("AnimData/7/LD0/7.txtbin"), ld7);
        // Only animation 7 for LD0 carries its own settings: StaticFrame 2 and MirrorID 100.
        // Animation 12 has no Config.ini, so the first test expects DefaultStaticFrame and
        // DefaultMirrorId for it.
        builder.addFile(QStringLiteral("AnimData/7/LD0/Config.ini"),
                        "[setting]\r\nStaticFrame=2\r\nMirrorID=100\r\n");
        builder.addFile(QStringLiteral("AnimData/7/GB0/7.txtbin"), gb7);
        builder.addFile(QStringLiteral("AnimData/12/LD0/12.txtbin"), ld12);
        builder.addFile(QStringLiteral("Change.ini"),
                        willUpdate ? "[System]\r\nWillUpdate=1\r\n"
                                   : "[System]\r\nWillUpdate=0\r\n");
        QString error;
        const bool ok = builder.write(path, &error);
        if (!ok)
            qWarning("%s", qPrintable(error));
        return ok;
    }
};

using tessaro::testing::SimulatedCrossState;

// Scans the cross's "animations" array in order and returns the first entry whose "number"
// matches. When no entry matches it returns an empty object, so a lookup on it gives an empty
// string or 0 and the comparison fails.
QJsonObject animation(const QJsonObject &cross, int number)
{
    for (const QJsonValue &value : cross.value(QStringLiteral("animations")).toArray())
        if (value.toObject().value(QStringLiteral("number")).toInt() == number)
            return value.toObject();
    return {};
}

// A program folder whose port is the simulator's, with paired crosses; seeded with the shipped
// language files when they are at hand.
struct Application
{
    // Members initialise in declaration order, and later ones use earlier ones: folder needs dir,
    // session needs folder, runner needs relay, and device needs runner and progress. Keep this
    // order when adding members.
    QTemporaryDir dir;
    ProgramFolder folder {dir.path()};
    Session session {folder};
    StatusRelay relay;
    // The steady clock is the real one, so every fixed wait after an upgrade really elapses. This
    // is why the waits in the tests below run to minutes.
    DeviceOperationRunner runner {std::make_unique<SerialTransport>(),
                                  std::make_unique<SteadyLinkClock>(), relay};
    ProgressWindow progress;
    DeviceAccess device {&runner, &progress};

    // Optionally copies the shipped files from TESSARO_SEED_DIR, creates the Regedit folder, and
    // writes settings that point the manual port at the simulator and select the language. It then
    // pairs each serial in paired.
    Application(const QString &portPath, const QStringList &paired, const QString &language)
    {
        const QString seed = qEnvironmentVariable("TESSARO_SEED_DIR");
        if (!seed.isEmpty())
            folder.seedFrom(seed);
        // Regedit must exist before any cross is paired.
        QDir(dir.path()).mkpath(QStringLiteral("Regedit"));
        IniFile settings = IniFile::load(folder.settingsFile());
        settings.writeInt("system", "check", 1);
        settings.writeBool("system", "manualport", true);
        settings.writeString("system", "portpath", portPath);
        settings.writeString("Language", "Language", language);
        QVERIFY(settings.save());
        RegistrationState state;
        for (const QString &cross : paired)
            QVERIFY(CrossRegistry(folder).PairCross(cross, state));
        session.registrationState = 1;
    }
};

// The port layer on the real clock, for the operations run without a window.
struct Line
{
    // port is built from the three members declared above it, so they must stay before it.
    SerialTransport transport;
    SteadyLinkClock clock;
    StatusRelay status;
    CrossPort port {transport, clock, status};
};

// Display text of one cell. Column 0 holds the serial, column 1 the version the cross reports, and
// column 2 the version the offered package would install.
QString cell(const UpgradeWindow &window, int row, int column)
{
    return window.model()->index(row, column).data().toString();
}

// Does nothing unless TESSARO_SCREENSHOTS is set. Events are processed first so pending paints
// reach the widget before it is grabbed.
void screenshot(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

class TestE2eUpgrade : public QObject
{
    Q_OBJECT

private slots:
    void twoCrossesTakeThePackageThroughTheWindow();
    void aRefusedBlockStopsTheLoadAndNamesTheCross_data();
    void aRefusedBlockStopsTheLoadAndNamesTheCross();
    void aCrossThatFallsSilentIsNotConfirmedAndTheOthersGoOn();
    void commandLineReadsVersionsAndUpgrades();
    void firstGenerationGetsTheAnimationsOfAPackageWithoutItsFirmware();
    void transmitterVanishingMidUpgradeNamesTheCrosses();
};

// Runs CHECK, offers the package, then runs LOAD through the window. It compares the shown
// versions, the transfer log and the bytes the simulator stored.
void TestE2eUpgrade::twoCrossesTakeThePackageThroughTheWindow()
{
    QTemporaryDir work;
    const QString statePath = work.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(simulatorPath(),
                               {"--cross", Ld, "--cross", Gb, "--firmware-version", "140711.5",
                                "--state", statePath, "--quiet"});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    // TESSARO_LANGUAGE picks the translated window. Only the ENGLISH run checks the final message
    // text.
    const QString language = qEnvironmentVariable("TESSARO_LANGUAGE", QStringLiteral("ENGLISH"));
    Application app(simulator.portPath(), {Ld, Gb}, language);
    const TestPackage package;
    const QString packageFile = work.filePath(QStringLiteral("Spring.cross"));
    QVERIFY(package.write(packageFile));

    UpgradeWindow window(app.session, app.device, &app.relay);
    // With message boxes suppressed, the outcome is read from lastMessage() and the run never
    // blocks on a dialog.
    window.setMessagesShown(false);
    QStringList log;
    window.setTransferLog([&log](const QString &line) { log.append(line); });
    ApplyLanguageToWindows({&window}, LanguageFile::load(app.folder, language), language,
                           app.session.messages());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // One row per paired cross. LOAD stays disabled until a package has been offered.
    QCOMPARE(window.model()->rowCount(), 2);
    QVERIFY(!window.loadButton()->isEnabled());
    screenshot(window, QStringLiteral("upgrade-before-%1").arg(language));

    // The spy counts finished steps: CHECK makes it 1, and offerPackage makes it 2 without a wait,
    // so offering completes synchronously.
    QSignalSpy finished(&window, &UpgradeWindow::stepFinished);
    window.checkButton()->click();
    QVERIFY(finished.wait(30000));
    // The row order is not assumed; the GB row is whichever row the LD cross is not in.
    const int ldRow = cell(window, 0, 0) == Ld ? 0 : 1;
    const int gbRow = 1 - ldRow;
    QCOMPARE(cell(window, ldRow, 1), QStringLiteral("5.0.53 140711"));
    QCOMPARE(cell(window, gbRow, 1), QStringLiteral("5.0.53 140711"));

    window.offerPackage(packageFile);
    QCOMPARE(finished.size(), 2);
    QCOMPARE(window.fileField()->text(), packageFile);
    QVERIFY(window.loadButton()->isEnabled());
    // The GB2 cross is offered its own image, not the GB0 one of its transfer address.
    QCOMPARE(cell(window, ldRow, 2), QStringLiteral("5.0.53 140801"));
    QCOMPARE(cell(window, gbRow, 2), QStringLiteral("5.0.53 140901"));

    // CHECK is disabled while LOAD runs. The 120 s limit covers two crosses, each with its 5000 ms
    // and 7000 ms waits, plus the transfers.
    window.loadButton()->click();
    QVERIFY(!window.checkButton()->isEnabled());
    QVERIFY(finished.wait(120000));
    QVERIFY(!window.lastMessage().isEmpty());
    if (language == QLatin1String("ENGLISH"))
        QCOMPARE(window.lastMessage(), QStringLiteral("THE UPGRADE IS COMPLETE!"));
    // The VERSION column shows what the crosses report after their upgrade.
    QCOMPARE(cell(window, ldRow, 1), QStringLiteral("5.0.53 140801"));
    QCOMPARE(cell(window, gbRow, 1), QStringLiteral("5.0.53 140901"));
    QCOMPARE(window.progressBar()->value(), 100);
    screenshot(window, QStringLiteral("upgrade-after-%1").arg(language));

    // One transfer log line per firmware block: three for each cross.
    QCOMPARE(log.size(), 6);
    // Only the start of the first log line is fixed; it carries block index 0.
    QVERIFY(log[0].startsWith(QString::fromUtf8("发送===>>0 7E")));

    // The simulator holds the images byte for byte, and the animations with their settings.
    const QJsonObject ld = SimulatedCrossState(statePath, Ld);
    QCOMPARE(ld.value("firmwareSha256").toString(), sha256(package.ld));
    QCOMPARE(ld.value("firmwareVersion").toString(), QStringLiteral("140801.2"));
    QCOMPARE(animation(ld, 7).value("sha256").toString(), sha256(package.ld7));
    QCOMPARE(animation(ld, 7).value("staticFrame").toInt(), 2);
    QCOMPARE(animation(ld, 7).value("mirrorId").toInt(), 100);
    QCOMPARE(animation(ld, 12).value("sha256").toString(), sha256(package.ld12));
    // No Config.ini came with animation 12, so the defaults apply.
    QCOMPARE(animation(ld, 12).value("staticFrame").toInt(), DefaultStaticFrame);
    QCOMPARE(animation(ld, 12).value("mirrorId").toInt(), DefaultMirrorId);
    const QJsonObject gb = SimulatedCrossState(statePath, Gb);
    QCOMPARE(gb.value("firmwareSha256").toString(), sha256(package.gb2));
    QCOMPARE(gb.value("firmwareVersion").toString(), QStringLiteral("140901.3"));
    QCOMPARE(animation(gb, 7).value("sha256").toString(), sha256(package.gb7));
    // The GB cross has only animation 7, taken from the GB0 folder, because animation 12 exists
    // for LD0 alone.
    QCOMPARE(gb.value("animations").toArray().size(), 1);
}

// Blocks are numbered from 1, so with three blocks, 2 is a middle block and 3 is the last.
void TestE2eUpgrade::aRefusedBlockStopsTheLoadAndNamesTheCross_data()
{
    QTest::addColumn<int>("refusedBlock");
    QTest::newRow("a block in the middle") << 2;
    QTest::newRow("the last block, before the end frame") << 3;
}

// Drives the operations without a window on a bare program folder. A refused block must end the
// whole LOAD on the first cross and leave both crosses as they were.
void TestE2eUpgrade::aRefusedBlockStopsTheLoadAndNamesTheCross()
{
    QFETCH(int, refusedBlock);
    QTemporaryDir work;
    const QString statePath = work.filePath(QStringLiteral("state.json"));
    // A firmware block of the first cross (3000 bytes: three blocks) is refused at every attempt.
    SimulatorProcess simulator(simulatorPath(),
                               {"--cross", Ld, "--cross", Gb, "--refuse-block",
                                QString::number(refusedBlock) + "@" + Ld, "--state", statePath,
                                "--quiet"});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    const TestPackage package;
    const QString packageFile = work.filePath(QStringLiteral("pack.cross"));
    QVERIFY(package.write(packageFile));
    const ProgramFolder folder(work.filePath(QStringLiteral("program")));

    Line line;
    // Port settings that open the simulator's pseudo-terminal directly, without an Application.
    const PortSettings port {1, true, {}, simulator.portPath()};
    // Each operation is built first and then called with the port, so the same port serves several
    // operations in turn.
    OperationResult check = VersionCheckOperation(UpgradeRowsOf({Ld, Gb}), port)(line.port);
    QVERIFY(check.ok);
    QList<UpgradeRow> rows = check.value.value<QList<UpgradeRow>>();
    QString error;
    // On success it returns the folder the package was unpacked into, which LOAD then reads. On
    // failure it returns nothing and fills error.
    const std::optional<QString> packageFolder = OfferPackage(folder, packageFile, rows, &error);
    QVERIFY2(packageFolder, qPrintable(error));

    const OperationResult load = UpgradeLoadOperation(rows, *packageFolder, port)(line.port);
    QVERIFY(!load.ok);
    const auto result = load.value.value<UpgradeLoadResult>();
    // Both enum values are compared as int so that a mismatch prints as numbers.
    QCOMPARE(int(result.ending), int(UpgradeEnding::FirmwareFailed));
    QCOMPARE(result.failedCross, Ld);
    QVERIFY(result.upgraded.isEmpty());
    // The cross the transfer failed on keeps its firmware whole: no part of the new image, and
    // not the new version.
    const QJsonObject ld = SimulatedCrossState(statePath, Ld);
    QCOMPARE(ld.value("firmwareVersion").toString(), QStringLiteral("140711.5"));
    // A size of 0 and no transfers mean the cross kept nothing of the refused image.
    QCOMPARE(ld.value("firmwareSize").toInt(), 0);
    QCOMPARE(ld.value("firmwareTransfers").toInt(), 0);
    // A second version query over the same port still reads the old version.
    QCOMPARE(VersionCheckOperation(UpgradeRowsOf({Ld}), port)(line.port)
                 .value.value<QList<UpgradeRow>>()
                 .at(0)
                 .version,
             QStringLiteral("5.0.53 140711"));
    // The LOAD stopped: the second cross was never sent to.
    QCOMPARE(SimulatedCrossState(statePath, Gb).value("firmwareTransfers").toInt(), 0);
    QCOMPARE(SimulatedCrossState(statePath, Gb).value("firmwareVersion").toString(),
             QStringLiteral("140711.5"));
}

// One cross goes silent after its animations. LOAD must report that cross as not confirmed, still
// upgrade the other one, and stay within the time bound.
void TestE2eUpgrade::aCrossThatFallsSilentIsNotConfirmedAndTheOthersGoOn()
{
    QTemporaryDir work;
    const QString statePath = work.filePath(QStringLiteral("state.json"));
    // Query, begin, three blocks, end, three animation blocks: then silence, so the version
    // asked after the waits gets no answer, however often it is asked.
    SimulatorProcess simulator(simulatorPath(),
                               {"--cross", Ld, "--cross", Gb, "--silence-after", "9@" + Ld,
                                "--state", statePath, "--quiet"});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    const TestPackage package;
    const QString packageFile = work.filePath(QStringLiteral("pack.cross"));
    QVERIFY(package.write(packageFile));
    const ProgramFolder folder(work.filePath(QStringLiteral("program")));

    Line line;
    const PortSettings port {1, true, {}, simulator.portPath()};
    QList<UpgradeRow> rows = VersionCheckOperation(UpgradeRowsOf({Ld, Gb}), port)(line.port)
                                 .value.value<QList<UpgradeRow>>();
    QVERIFY(OfferPackage(folder, packageFile, rows));
    QElapsedTimer timer;
    timer.start();
    const OperationResult load
        = UpgradeLoadOperation(rows, folder.path("UpGrade/pack"), port)(line.port);
    QVERIFY(!load.ok);
    const auto result = load.value.value<UpgradeLoadResult>();
    QCOMPARE(int(result.ending), int(UpgradeEnding::NotConfirmed));
    QCOMPARE(result.notConfirmed, QStringList {Ld});
    // Result rows keep the order given to UpgradeRowsOf: row 0 is LD and row 1 is GB. LD has no
    // version because the read-back got no answer.
    QVERIFY(result.rows[0].version.isEmpty());
    // The second cross still got the package and reports its new version.
    QCOMPARE(result.upgraded, QStringList {Gb});
    QCOMPARE(result.rows[1].version, QStringLiteral("5.0.53 140901"));
    QCOMPARE(SimulatedCrossState(statePath, Gb).value("firmwareSha256").toString(),
             sha256(package.gb2));
    // Two crosses' fixed waits, the transfers, and at most the bound of the read-back.
    QVERIFY2(timer.elapsed()
                 < 2 * (AfterFirmwareWaitMs + AfterAnimationsWaitMs) + ReadBackBoundMs + 20000,
             qPrintable(QString::number(timer.elapsed())));
}

// Runs the command-line tool against a single cross: a JSON version query, an upgrade, a plain
// version query, and a refused broken package.
void TestE2eUpgrade::commandLineReadsVersionsAndUpgrades()
{
    QTemporaryDir work;
    const QString statePath = work.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(simulatorPath(), {"--cross", Ld, "--state", statePath, "--quiet"});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    const TestPackage package;
    const QString packageFile = work.filePath(QStringLiteral("pack.cross"));
    QVERIFY(package.write(packageFile));
    Application app(simulator.portPath(), {Ld}, QStringLiteral("ENGLISH"));

    // Each run passes the data folder and the simulator port ahead of the given arguments, waits
    // up to 90 s, and returns the exit code, stdout and stderr.
    auto run = [&](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral(TESSAROCTL_PATH),
                      QStringList {"--data-dir", app.folder.root(), "--port", simulator.portPath()}
                          + arguments);
        process.waitForFinished(90000);
        return std::tuple {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                           QString::fromUtf8(process.readAllStandardError())};
    };
    // The binding names the first results, and std::tie reuses those names for the later runs.
    auto [status, out, err] = run({"version", "--json"});
    QVERIFY2(status == 0, qPrintable(err));
    const QJsonArray before = QJsonDocument::fromJson(out.toUtf8()).array();
    QCOMPARE(before.size(), 1);
    QCOMPARE(before[0].toObject().value("version").toString(), QStringLiteral("5.0.53 140711"));

    std::tie(status, out, err) = run({"upgrade", packageFile, "--cross", Ld});
    QVERIFY2(status == 0, qPrintable(out + err));
    // The outcome goes to stdout and the progress goes to stderr.
    QVERIFY2(out.contains(Ld + ": upgraded, now 5.0.53 140801"), qPrintable(out));
    QVERIFY2(err.contains("progress 100%"), qPrintable(err));
    QCOMPARE(SimulatedCrossState(statePath, Ld).value("firmwareSha256").toString(),
             sha256(package.ld));

    std::tie(status, out, err) = run({"version"});
    QCOMPARE(status, 0);
    // Without --json, each line is the serial, a tab and the version.
    QCOMPARE(out.trimmed(), Ld + "\t5.0.53 140801");

    // A package that is not a ZIP is refused before anything is sent.
    QFile text(work.filePath(QStringLiteral("broken.cross")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not an archive");
    text.close();
    std::tie(status, out, err) = run({"upgrade", text.fileName()});
    // Exit status 2 marks a refused package. The transfer count is still the 1 from the earlier
    // upgrade, so nothing new was sent.
    QCOMPARE(status, 2);
    QVERIFY2(err.contains("not a ZIP archive"), qPrintable(err));
    QCOMPARE(SimulatedCrossState(statePath, Ld).value("firmwareTransfers").toInt(), 1);
}

// The package holds no LD0 firmware and no Change.ini. The LD cross must get only the animations
// and keep its 140711.0 firmware.
void TestE2eUpgrade::firstGenerationGetsTheAnimationsOfAPackageWithoutItsFirmware()
{
    QTemporaryDir work;
    const QString statePath = work.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(
        simulatorPath(),
        {"--cross", Ld, "--firmware-version", "140711.0", "--state", statePath, "--quiet"});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    // Firmware for GB2 only; animations for LD0.
    const TestPackage content;
    PackageBuilder builder;
    // The only image in the package is for GB2, and no GB cross is simulated.
    builder.addFile(QStringLiteral("bin/cross_GB2.bin"), content.gb2);
    builder.addFile(QStringLiteral("AnimData/7/LD0/7.txtbin"), content.ld7);
    builder.addFile(QStringLiteral("AnimData/12/LD0/12.txtbin"), content.ld12);
    const QString packageFile = work.filePath(QStringLiteral("animations.cross"));
    QVERIFY(builder.write(packageFile));
    Application app(simulator.portPath(), {Ld}, QStringLiteral("ENGLISH"));

    QProcess process;
    process.start(
        QStringLiteral(TESSAROCTL_PATH),
        {"--data-dir", app.folder.root(), "--port", simulator.portPath(), "upgrade", packageFile});
    QVERIFY(process.waitForFinished(90000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(out + err));
    // Without matching firmware, the report names the missing LD0 image.
    QVERIFY2(err.contains(Ld + ": version 5.0.53, package no firmware for LD0"), qPrintable(err));
    QVERIFY2(out.contains(Ld
                          + ": animations sent (the package holds no firmware for it), "
                            "reports 5.0.53"),
             qPrintable(out));
    // Without firmware for the cross, nothing is reported as LATEST.
    QVERIFY2(!err.contains("LATEST") && !out.contains("LATEST"), qPrintable(out + err));
    // The animations arrived; the firmware is the one the cross had.
    const QJsonObject ld = SimulatedCrossState(statePath, Ld);
    QCOMPARE(animation(ld, 7).value("sha256").toString(), sha256(content.ld7));
    QCOMPARE(animation(ld, 12).value("sha256").toString(), sha256(content.ld12));
    QCOMPARE(ld.value("firmwareTransfers").toInt(), 0);
    QCOMPARE(ld.value("firmwareVersion").toString(), QStringLiteral("140711.0"));
}

// Four frames, counted from the comment below: 2 version queries, the begin and 1 block. No state
// file is written, so only the tool's output is checked.
void TestE2eUpgrade::transmitterVanishingMidUpgradeNamesTheCrosses()
{
    QTemporaryDir work;
    // Two version queries, the begin and one block of the first cross: then the line is gone.
    SimulatorProcess simulator(simulatorPath(),
                               {"--cross", Ld, "--cross", Gb, "--vanish-after", "4", "--quiet"});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    const TestPackage package;
    const QString packageFile = work.filePath(QStringLiteral("pack.cross"));
    QVERIFY(package.write(packageFile));
    Application app(simulator.portPath(), {Ld, Gb}, QStringLiteral("ENGLISH"));

    QProcess process;
    process.start(
        QStringLiteral(TESSAROCTL_PATH),
        {"--data-dir", app.folder.root(), "--port", simulator.portPath(), "upgrade", packageFile});
    QVERIFY(process.waitForFinished(90000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    const QString err = QString::fromUtf8(process.readAllStandardError());
    // A cross failure, as for a send: both crosses named, not a port that never opened.
    QCOMPARE(process.exitCode(), 1);
    QVERIFY2(out.contains(QRegularExpression("failed: (GB205-0001, LD010-0006|LD010-0006, "
                                             "GB205-0001)")),
             qPrintable(out));
    QVERIFY2(err.contains("the transmitter was lost during the upgrade"), qPrintable(err));
    // Once the port has opened, losing the line must not be reported as a port-open error.
    QVERIFY2(!err.contains("tessaroctl: the port could not be opened"), qPrintable(err));
}

// Q_OBJECT in this .cpp needs the generated moc file, which is included at the end.
QTEST_MAIN(TestE2eUpgrade)
#include "tst_e2e_upgrade.moc"
