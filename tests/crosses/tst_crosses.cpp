/*
 * Checks the cross layer with Qt Test: registry files and the shared settings file, the tick and
 * family rules of the selection window, master/slave planning, brightness and hardware payload
 * bytes, transmitter port detection, and whole operations run against a scripted transport. Folder
 * gives each test a fresh program folder with an empty registry folder. Rig connects a CrossPort
 * to a virtual clock, a scripted transport and a recording status sink. Each data-driven slot
 * pairs a _data function, which declares columns and rows, with a test function that fetches them
 * by name, so names and types must match on both sides. Operation tests queue replies before
 * running an operation, then read back the bytes the transport recorded.
 */
#include "Bytes.h"
#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"

#include "core/IniFile.h"
#include "core/UnsavedSettings.h"
#include "crosses/Brightness.h"
#include "crosses/DeviceOperations.h"
#include "crosses/HardwareOptions.h"
#include "crosses/MasterSlave.h"
#include "crosses/Pairing.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "crosses/Selection.h"
#include "link/CrossPort.h"
#include "link/Frames.h"
#include "link/LinkClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tessaro;
using tessaro::testing::bytes;
using tessaro::testing::RecordingStatusSink;
using tessaro::testing::ScriptedTransport;

namespace {

// A program folder in a temporary directory, with its registry folder.
struct Folder
{
    // Members are built in declaration order, so the temporary directory must come before folder,
    // which takes its path, and folder before registry, which is built on it; reordering them
    // would pass an unbuilt path along.
    QTemporaryDir dir;
    ProgramFolder folder {dir.path()};
    CrossRegistry registry {folder};

    // Only the registry subfolder is made; the settings file stays absent, so pairing tests can
    // tell whether pairing wrote it.
    Folder() { QDir(dir.path()).mkpath(QStringLiteral("Regedit")); }

    // Loads the settings file again on every call, so checks see what is on disk after each step.
    IniFile settings() const { return IniFile::load(folder.settingsFile()); }
    // QVERIFY returns from the enclosing function on failure, which is why these helpers return
    // void; the QFile closes and flushes when it leaves scope.
    void writeSettings(const QByteArray &text) const
    {
        QFile file(folder.settingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // The default text is a minimal registry file with check=1, enough for a cross to be listed as
    // paired.
    void addRegistryFile(const QString &name, const QByteArray &text = "[system]\ncheck=1\n") const
    {
        // The name is joined in unchecked, so tests can create files whose stems hold separators,
        // line breaks or tabs.
        QFile file(folder.path(QStringLiteral("Regedit/") + name + QStringLiteral(".ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Only plain files, sorted by name, so folders made by tests do not show and comparisons do
    // not depend on directory order.
    QStringList files() const
    {
        return QDir(folder.path(QStringLiteral("Regedit"))).entryList(QDir::Files, QDir::Name);
    }
};

// The port layer on virtual time behind a scripted transmitter.
struct Rig
{
    // Declared first because the transport and the port both take the clock, and members are
    // constructed in declaration order.
    VirtualClock clock {1000};
    ScriptedTransport transport {clock};
    RecordingStatusSink status;
    // The port is told it runs on Unix, so the manual path from manualPort is opened as given,
    // which pairingHandshakeUsesTheEchoRule checks through lastOpenedName.
    CrossPort port {transport, clock, status, {}, PortPlatform::Unix};
};

// Manual settings make operations open one fixed path instead of detecting a transmitter;
// ScriptedTransport answers whatever name is opened.
PortSettings manualPort()
{
    PortSettings port;
    port.manual = true;
    port.manualPath = QStringLiteral("/dev/ttyFAKE0");
    return port;
}

// A fixed instant handed to the pairing operation, so the time-dependent part of its frame is the
// same on every run.
const QDateTime SundayMorning(QDate(2021, 3, 7), QTime(9, 5, 59));

} // namespace

// QTest::addColumn needs a registered metatype for each column type, and tickRuleOnShow_data has a
// QList<bool> column.
Q_DECLARE_METATYPE(QList<bool>)

class TestCrosses : public QObject
{
    Q_OBJECT

private slots:
    void familyOfSelection_data();
    void familyOfSelection();

    void pairingWritesRegistryFileAndSettings();
    void pairingStyle_data();
    void pairingStyle();
    void pairingRefusesNumbersThatAreNotCrossNumbers_data();
    void pairingRefusesNumbersThatAreNotCrossNumbers();
    void pairingKeepsAnUnreadableSettingsFile();
    void listingAndDeletion();
    void namesThatAreNotCrossesAreIgnored_data();
    void namesThatAreNotCrossesAreIgnored();
    void onlyRegularFilesAreRegistryFiles_data();
    void onlyRegularFilesAreRegistryFiles();
    void pairingFields_data();
    void pairingFields();
    void pairingOkRule_data();
    void pairingOkRule();
    void pairingWaitFollowsTheHandshake_data();
    void pairingWaitFollowsTheHandshake();
    void deletionWindowStyleAndClosing();
    void usingFlagOfUnreadableFileIsFalse();

    void tickRule_data();
    void tickRule();
    void tickRuleOnShow_data();
    void tickRuleOnShow();
    void confirmedSelectionFillsTheSendRecord();

    void masterSlaveAddressing();
    void masterSlaveInitialChoice();

    void brightnessPayloads_data();
    void brightnessPayloads();
    void brightnessAutomaticKeepsStoredLevel();

    void serialCommDetection_data();
    void serialCommDetection();
    void adapterDetection_data();
    void adapterDetection();

    void hardwarePayloads_data();
    void hardwarePayloads();
    void hardwareSettingsStoredThroughReadOnlyFile();
    void unsavedHardwareSettingsApplyForTheRun();
    void hardwareSettingsKeys();

    void pairingHandshakeUsesTheEchoRule();
    void syncOperationGoesOnPastASilentCross();
    void driverTypeNeedsTheEchoedValue();
    void wildcardCommand();
};

void TestCrosses::familyOfSelection_data()
{
    QTest::addColumn<QStringList>("crosses");
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("nonHd");
    QTest::addColumn<bool>("fp");
    // GB105 and GB205 differ only in the digit after the letters yet land in different families,
    // so the family depends on more than the two letters.
    QTest::newRow("LD010-0006") << QStringList {"LD010-0006"} << 2 << false << false;
    QTest::newRow("GB105-0001") << QStringList {"GB105-0001"} << 1 << true << false;
    QTest::newRow("GB205-0001") << QStringList {"GB205-0001"} << 2 << false << false;
    QTest::newRow("FP010-0001") << QStringList {"FP010-0001"} << 0 << true << true;
    QTest::newRow("BC000-0001") << QStringList {"BC000-0001"} << 3 << true << false;
    // The family of the send is the last cross's; the flags gather over all of them.
    QTest::newRow("FP then LD") << QStringList {"FP010-0001", "LD010-0006"} << 2 << true << true;
    // An empty selection has no family: -1, with both flags false.
    QTest::newRow("none") << QStringList {} << -1 << false << false;
}

void TestCrosses::familyOfSelection()
{
    QFETCH(QStringList, crosses);
    // The three values come back in one struct; each QTEST compares one field to the column of the
    // same name.
    const SelectionFamily family = FamilyOfSelection(crosses);
    QTEST(family.family, "family");
    QTEST(family.nonHd, "nonHd");
    QTEST(family.fp, "fp");
}

void TestCrosses::pairingWritesRegistryFileAndSettings()
{
    Folder f;
    // A key that pairing has no reason to touch, checked afterwards to show the settings file is
    // rewritten without losing it.
    f.writeSettings("[system]\ncommport=3\n");
    // The two fields are check and style, both starting at 0, so the changes made by pairing are
    // visible.
    RegistrationState state {0, 0};
    QString error;
    // QVERIFY2 prints the error text if pairing fails.
    QVERIFY2(f.registry.PairCross(QStringLiteral("LD010-0006"), state, &error), qPrintable(error));

    // Exactly one registry file, named after the cross number plus .ini.
    QCOMPARE(f.files(), QStringList {"LD010-0006.ini"});
    const IniFile registry = IniFile::load(f.registry.registryFile(QStringLiteral("LD010-0006")));
    QCOMPARE(registry.readString("system", "check"), QStringLiteral("1"));
    // A freshly paired cross is written as not in use.
    QCOMPARE(registry.readString("system", "using"), QStringLiteral("0"));
    QCOMPARE(state.check, 1);
    QCOMPARE(state.style, 0);
    const IniFile settings = f.settings();
    QCOMPARE(settings.readInt("system", "check", -1), 1);
    QCOMPARE(settings.readInt("system", "style", -1), 0);
    // The commport key written before pairing survives.
    QCOMPARE(settings.readInt("system", "commport", -1), 3);
    QCOMPARE(f.registry.ListPairedCrosses(), QStringList {"LD010-0006"});
}

void TestCrosses::pairingStyle_data()
{
    QTest::addColumn<QStringList>("paired");
    QTest::addColumn<int>("style");
    // Pairing any FP cross sets style 1; once set, a later GB pairing does not bring it back to 0.
    QTest::newRow("LD") << QStringList {"LD010-0006"} << 0;
    QTest::newRow("FP") << QStringList {"FP010-0001"} << 1;
    QTest::newRow("GB after FP keeps 1") << QStringList {"FP010-0001", "GB105-0001"} << 1;
    QTest::newRow("FP after GB") << QStringList {"GB105-0001", "FP010-0001"} << 1;
}

void TestCrosses::pairingStyle()
{
    QFETCH(QStringList, paired);
    Folder f;
    RegistrationState state;
    // All pairings share one state, so each sees the style left by the previous one.
    for (const QString &cross : paired)
        QVERIFY(f.registry.PairCross(cross, state));
    QTEST(state.style, "style");
    // The in-memory state and the settings file must agree.
    QTEST(f.settings().readInt("system", "style", -1), "style");
}

void TestCrosses::pairingRefusesNumbersThatAreNotCrossNumbers_data()
{
    QTest::addColumn<QString>("number");
    QTest::newRow("lower case") << QStringLiteral("ld010-0006");
    // A number carrying a path must be refused before anything is written, or it could name a file
    // outside the registry folder.
    QTest::newRow("path") << QStringLiteral("../../etc/x");
    QTest::newRow("separator") << QStringLiteral("LD/10-0006");
    QTest::newRow("short") << QStringLiteral("LD010-006");
    // An empty number is refused too.
    QTest::newRow("empty") << QString();
}

void TestCrosses::pairingRefusesNumbersThatAreNotCrossNumbers()
{
    QFETCH(QString, number);
    Folder f;
    RegistrationState state {0, 0};
    QString error;
    // Refusal must come with an error message.
    QVERIFY(!f.registry.PairCross(number, state, &error));
    QVERIFY(!error.isEmpty());
    // A refused number leaves no trace: no registry file, no settings file, and check still 0.
    QVERIFY(f.files().isEmpty());
    QVERIFY(!QFile::exists(f.folder.settingsFile()));
    QCOMPARE(state.check, 0);
}

void TestCrosses::pairingKeepsAnUnreadableSettingsFile()
{
    Folder f;
    // A folder where the settings file should be: it cannot be read, so it must not be replaced.
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("tiaoping.ini")));
    RegistrationState state {0, 0};
    QString error;
    // Pairing fails and reports why, rather than replacing what it could not read.
    QVERIFY(!f.registry.PairCross(QStringLiteral("LD010-0006"), state, &error));
    QVERIFY(!error.isEmpty());
    // The folder standing in the settings file's place is still there.
    QVERIFY(QFileInfo(f.folder.settingsFile()).isDir());
}

void TestCrosses::listingAndDeletion()
{
    Folder f;
    f.addRegistryFile(QStringLiteral("LD010-0006"));
    f.addRegistryFile(QStringLiteral("GB105-0001"));
    // A file whose stem is a cross number followed by " copy".
    f.addRegistryFile(QStringLiteral("FP010-0001 copy"));
    // A folder named like a registry file and a non-.ini file; neither counts.
    QDir(f.folder.path("Regedit")).mkdir(QStringLiteral("folder.ini"));
    QFile other(f.folder.path("Regedit/notes.txt"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    // registryNames gives each file stem as it stands, copy included, sorted by name.
    QCOMPARE(f.registry.registryNames(),
             (QStringList {"FP010-0001 copy", "GB105-0001", "LD010-0006"}));
    // ListPairedCrosses reduces each stem to its cross number, so the copy lists as FP010-0001.
    QCOMPARE(f.registry.ListPairedCrosses(),
             (QStringList {"FP010-0001", "GB105-0001", "LD010-0006"}));
    // A copy beside the file of a cross is the same cross: it is listed once.
    f.addRegistryFile(QStringLiteral("LD010-0006 copy"));
    QCOMPARE(f.registry.ListPairedCrosses(),
             (QStringList {"FP010-0001", "GB105-0001", "LD010-0006"}));
    // Removed so the deletion below starts from three registry files.
    QVERIFY(QFile::remove(f.folder.path("Regedit/LD010-0006 copy.ini")));

    // Names that would reach outside the registry folder are never touched.
    QFile outside(f.folder.path("victim.ini"));
    QVERIFY(outside.open(QIODevice::WriteOnly));
    outside.close();
    // DeleteCrosses returns only the names it could not delete; the copy is deleted under its full
    // stem.
    const QStringList failed
        = f.registry.DeleteCrosses({QStringLiteral("GB105-0001"), QStringLiteral("../victim"),
                                    QStringLiteral("FP010-0001 copy")});
    // Only the path-carrying name fails, and the file it points at still exists.
    QCOMPARE(failed, QStringList {"../victim"});
    QVERIFY(QFile::exists(f.folder.path("victim.ini")));
    QCOMPARE(f.registry.registryNames(), QStringList {"LD010-0006"});
}

void TestCrosses::namesThatAreNotCrossesAreIgnored_data()
{
    QTest::addColumn<QString>("name"); // of a registry file beside LD010-0006.ini, without .ini

    // Every row is a stem that does not exactly match the form of two capitals, three characters,
    // a dash and four digits; line breaks or a tab at either end must not let a number through, so
    // the whole name has to match.
    QTest::newRow("a letter") << "x";
    QTest::newRow("dots") << "..";
    QTest::newRow("lower case") << "ld010-0006";
    QTest::newRow("a line break inside") << "LD010-0007\nx";
    QTest::newRow("a line break first") << "\nLD010-0007";
    QTest::newRow("a tab after the number") << "LD010-0007\t";
    QTest::newRow("digits out of place") << "LD01-00007";
    QTest::newRow("too short") << "LD010-000";
}

void TestCrosses::namesThatAreNotCrossesAreIgnored()
{
    QFETCH(QString, name);
    Folder f;
    f.addRegistryFile(QStringLiteral("LD010-0006"));
    // The helper writes the odd stem as given; the check below confirms the file really exists, so
    // the test proves it is ignored and not simply missing.
    f.addRegistryFile(name);
    QVERIFY(
        QFile::exists(f.folder.path(QStringLiteral("Regedit/") + name + QStringLiteral(".ini"))));

    QCOMPARE(f.registry.ListPairedCrosses(), QStringList {"LD010-0006"});
    QCOMPARE(f.registry.registryNames(), QStringList {"LD010-0006"});
    // Stems that are not crosses are reported apart from registry names and paired crosses.
    QCOMPARE(f.registry.ignoredRegistryNames(), QStringList {name});

    // Forgetting the one cross leaves no cross, whatever else the folder holds.
    QVERIFY(f.registry.DeleteCrosses(f.registry.registryNames()).isEmpty());
    QVERIFY(f.registry.ListPairedCrosses().isEmpty());
    // Deleting every registry name leaves the ignored file in place.
    QCOMPARE(f.registry.ignoredRegistryNames(), QStringList {name});
}

void TestCrosses::onlyRegularFilesAreRegistryFiles_data()
{
    // How LD010-0014.ini is made beside the paired LD010-0006.ini.
    QTest::addColumn<QString>("kind");
    QTest::newRow("a link to /dev/zero") << "device link";
    QTest::newRow("a link to a registry file elsewhere") << "file link";
    QTest::newRow("a link to nothing") << "dangling link";
    QTest::newRow("a pipe") << "fifo";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a link to a folder") << "folder link";
}

void TestCrosses::onlyRegularFilesAreRegistryFiles()
{
    // Each branch makes LD010-0014.ini as something other than a regular file, beside the paired
    // LD010-0006.ini.
    QFETCH(QString, kind);
    Folder f;
    f.addRegistryFile(QStringLiteral("LD010-0006"));
    const QString path = f.folder.path(QStringLiteral("Regedit/LD010-0014.ini"));
    const QString elsewhere = f.dir.filePath(QStringLiteral("elsewhere.ini"));
    if (kind == u"device link") {
        // A link to a device node.
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
    } else if (kind == u"file link") {
        QFile file(elsewhere);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[system]\ncheck=1\n");
        file.close();
        // A link to a valid registry file outside the registry folder still does not count.
        QVERIFY(QFile::link(elsewhere, path));
    } else if (kind == u"dangling link") {
        // A link whose target is never created.
        QVERIFY(QFile::link(elsewhere, path));
    } else if (kind == u"fifo") {
        // mkfifo returns 0 on success; 0600 gives the owner read and write access.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == u"folder") {
        // mkpath makes a folder carrying the registry file's name.
        QVERIFY(QDir().mkpath(path));
    } else if (kind == u"folder link") {
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, path));
    }

    // None of these is paired, listed or ignored, and none reads as in use.
    QCOMPARE(f.registry.ListPairedCrosses(), QStringList {"LD010-0006"});
    QCOMPARE(f.registry.registryNames(), QStringList {"LD010-0006"});
    QVERIFY(f.registry.ignoredRegistryNames().isEmpty());
    QVERIFY(!f.registry.isUsing(QStringLiteral("LD010-0014")));
}

void TestCrosses::pairingFields_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Rows for field 0 keep letters only, upper-cased and cut to two; field 1 keeps digits and F
    // only; field 2 also turns a lower f into F.
    QTest::newRow("letters become capitals") << 0 << "ld"
                                             << "LD";
    QTest::newRow("no digits or signs in the letters") << 0 << "l1/.d"
                                                       << "LD";
    QTest::newRow("letters cut to two") << 0 << "LDX"
                                        << "LD";
    QTest::newRow("digits and F") << 1 << "0F9"
                                  << "0F9";
    QTest::newRow("other letters dropped") << 1 << "0a1b"
                                           << "01";
    QTest::newRow("lower f is F") << 2 << "f006"
                                  << "F006";
    QTest::newRow("separators dropped") << 2 << "00/../6"
                                        << "006";
}

void TestCrosses::pairingFields()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    // The column index is cast straight to PairingField, so rows depend on the enum's order.
    QTEST(FilterPairingField(static_cast<PairingField>(field), typed), "kept");
}

void TestCrosses::pairingOkRule_data()
{
    QTest::addColumn<int>("changed");
    QTest::addColumn<bool>("wasEnabled");
    QTest::addColumn<QString>("letters");
    QTest::addColumn<QString>("middle");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("enabled");
    // changed is the field just edited and wasEnabled the OK state before that edit.
    QTest::newRow("complete") << 0 << false << "LD"
                              << "010"
                              << "0006" << true;
    // Editing the first field down to one letter leaves OK as it was, which was enabled.
    QTest::newRow("first field shortened keeps OK") << 0 << true << "L"
                                                    << "010"
                                                    << "0006" << true;
    QTest::newRow("middle incomplete") << 1 << false << "LD"
                                       << "01"
                                       << "0006" << false;
    // Editing the last field down to three digits disables OK.
    QTest::newRow("last field shortened disables") << 2 << true << "LD"
                                                   << "010"
                                                   << "000" << false;
    QTest::newRow("last field completes") << 2 << false << "LD"
                                          << "010"
                                          << "0006" << true;
}

void TestCrosses::pairingWaitFollowsTheHandshake_data()
{
    // The handshake waits 200 ms before its frame, then up to 5000 ms for the answer.
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<int>("percent");
    // The rows agree with elapsed time over the whole 5200 ms (200 before the frame plus 5000 for
    // the answer), rounded down: 2600 gives 50, 500 gives 9.6 so 9, and 5190 gives 99.8 so 99;
    // late or large values stay at 99, and negative ones give 0.
    QTest::newRow("start") << qint64(0) << 0;
    QTest::newRow("half a second is not the end") << qint64(500) << 9;
    QTest::newRow("half way") << qint64(2600) << 50;
    QTest::newRow("just before the time-out") << qint64(5190) << 99;
    QTest::newRow("never done before the answer") << qint64(60000) << 99;
    QTest::newRow("a clock set back") << qint64(-40) << 0;
}

void TestCrosses::pairingWaitFollowsTheHandshake()
{
    QFETCH(qint64, elapsedMs);
    // The percentage depends on elapsed milliseconds alone, so the tests need no clock.
    QTEST(PairingWaitPercent(elapsedMs), "percent");
}

void TestCrosses::pairingOkRule()
{
    QFETCH(int, changed);
    QFETCH(bool, wasEnabled);
    QFETCH(QString, letters);
    QFETCH(QString, middle);
    QFETCH(QString, last);
    // The same rule is checked for whichever field changed, using the OK state before the change.
    QTEST(PairingOkEnabled(static_cast<PairingField>(changed), wasEnabled, letters, middle, last),
          "enabled");
    // PairingNumber joins the three fields into one number; an F in the middle field is accepted,
    // a letter A there is refused.
    QVERIFY(IsPairableNumber(
        PairingNumber(QStringLiteral("LD"), QStringLiteral("0F0"), QStringLiteral("0006"))));
    QVERIFY(!IsPairableNumber(QStringLiteral("LD0A0-0006")));
}

void TestCrosses::deletionWindowStyleAndClosing()
{
    Folder f;
    f.writeSettings("[system]\ncheck=1\nstyle=0\n");
    // check is 1 and style 0, matching the settings file written just above.
    RegistrationState state {1, 0};
    // A listed FP cross makes the style 1, in the state and in the file.
    QVERIFY(f.registry.WriteListedStyle({"LD010-0006", "FP010-0001"}, state));
    QCOMPARE(state.style, 1);
    QCOMPARE(f.settings().readInt("system", "style", -1), 1);
    // With only an LD cross left in the list the file's style goes back to 0.
    QVERIFY(f.registry.WriteListedStyle({"LD010-0006"}, state));
    QCOMPARE(f.settings().readInt("system", "style", -1), 0);

    // One cross left: check stays as it is.
    QVERIFY(f.registry.CloseDeletion({"LD010-0006"}, state));
    QCOMPARE(state.check, 1);
    QCOMPARE(f.settings().readInt("system", "check", -1), 1);

    // None left: nothing is paired any more.
    state.style = 1;
    // An empty list leaves the style as it is; only closing the deletion window resets it.
    QVERIFY(f.registry.WriteListedStyle({}, state));
    QCOMPARE(state.style, 1);
    // Closing with no cross left clears both check and style, in the state and in the file.
    QVERIFY(f.registry.CloseDeletion({}, state));
    QCOMPARE(state.check, 0);
    QCOMPARE(state.style, 0);
    QCOMPARE(f.settings().readInt("system", "check", -1), 0);
    QCOMPARE(f.settings().readInt("system", "style", -1), 0);
}

void TestCrosses::usingFlagOfUnreadableFileIsFalse()
{
    Folder f;
    // A registry file marked in use.
    f.addRegistryFile(QStringLiteral("LD010-0006"), "[system]\ncheck=1\nusing=1\n");
    QVERIFY(f.registry.isUsing(QStringLiteral("LD010-0006")));
    // setUsing rewrites the flag, and isUsing reads the new value back.
    QVERIFY(f.registry.setUsing(QStringLiteral("LD010-0006"), false));
    QVERIFY(!f.registry.isUsing(QStringLiteral("LD010-0006")));
    // A cross with no registry file is not in use.
    QVERIFY(!f.registry.isUsing(QStringLiteral("LD010-0007")));
    // A folder with a registry file's name reads as not in use.
    QVERIFY(QDir(f.folder.path("Regedit")).mkdir(QStringLiteral("GB105-0001.ini")));
    QVERIFY(!f.registry.isUsing(QStringLiteral("GB105-0001")));
    // A name carrying a path is refused.
    QVERIFY(!f.registry.setUsing(QStringLiteral("../x"), true));
    // A cross unpaired while the selection was open is not paired again by its tick.
    QString error;
    // Marking an unpaired cross as in use fails with an error that names it.
    QVERIFY(!f.registry.setUsing(QStringLiteral("LD010-0007"), true, &error));
    QVERIFY(error.contains(QStringLiteral("LD010-0007")));
    // The failed call must not create the registry file, so the cross stays unpaired.
    QVERIFY(!QFileInfo::exists(f.folder.path(QStringLiteral("Regedit/LD010-0007.ini"))));
    QCOMPARE(f.registry.ListPairedCrosses(), QStringList {QStringLiteral("LD010-0006")});
}

void TestCrosses::tickRule_data()
{
    // Each step "+i" ticks entry i, "-i" unticks it; the ticks and the sync flag afterwards.
    QTest::addColumn<QStringList>("crosses");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<bool>("syncAllowed");
    QTest::addColumn<QString>("address");

    // Indexes 0 and 3 are LD010 crosses, 1 is LD110, and 2 and 4 are FP crosses.
    const QStringList mixed {"LD010-0006", "LD110-0001", "FP010-0001", "LD010-0007", "FP010-0002"};
    // Starting from index 0 alone, +1 gives 11000; +2 moves to the FP family, which ticks both FP
    // entries and unticks every LD, giving 00101; both are FP010, so syncing is allowed at the
    // first ticked cross.
    QTest::newRow("an FP tick unticks the LD crosses")
        << mixed << QStringList {"+1", "+2"} << "00101" << true << "FP010-0001";
    // Coming back to the LD family by ticking index 0 ticks all three LD entries: 11010.
    QTest::newRow("back to LD ticks every LD")
        << mixed << QStringList {"+2", "+0"} << "11010" << false << "LD010-0006";
    // LD010 and LD110 differ in the digit after the letters, so ticking both forbids syncing.
    QTest::newRow("LD0 with LD1 does not synchronize")
        << mixed << QStringList {"+1"} << "11000" << false << "LD010-0006";
    QTest::newRow("two LD0 do") << mixed << QStringList {"+3"} << "10010" << true << "LD010-0006";
    QTest::newRow("one alone does not")
        << mixed << QStringList {"+3", "-3"} << "10000" << false << "LD010-0006";
    // Unticking the only ticked entry leaves the first entry ticked, so the selection is never
    // empty.
    QTest::newRow("unticking the last ticks the first")
        << mixed << QStringList {"+3", "-3", "-0"} << "10000" << false << "LD010-0006";
    // After both FP entries are unticked, the first entry is ticked again.
    QTest::newRow("unticking the last FP ticks the first")
        << mixed << QStringList {"+2", "-2", "-4"} << "10000" << false << "LD010-0006";
    // Ticking the second GB entry keeps the first ticked, as for one family, yet the two cannot
    // sync.
    QTest::newRow("GB0 and GB1 share a family, not a code")
        << QStringList {"GB005-0001", "GB105-0001"} << QStringList {"+1"} << "11" << false
        << "GB005-0001";
}

void TestCrosses::tickRule()
{
    QFETCH(QStringList, crosses);
    QFETCH(QStringList, steps);
    QFETCH(QString, ticked);
    QFETCH(bool, syncAllowed);

    TickRule ticks(crosses);
    // With no using flags the first entry starts ticked alone, as tickRuleOnShow shows.
    ticks.initialise({});
    for (const QString &step : steps)
        ticks.setTicked(step.mid(1).toInt(), step.startsWith(u'+'));
    QString actual;
    for (int i = 0; i < ticks.size(); ++i)
        actual += ticks.isTicked(i) ? u'1' : u'0';
    QCOMPARE(actual, ticked);
    QCOMPARE(ticks.syncAllowed(), syncAllowed);
    QTEST(ticks.syncAddress(), "address");
    // The master choice is enabled exactly when at least two entries are ticked.
    QCOMPARE(ticks.choiceEnabled(), ticks.tickedCount() >= 2);
}

void TestCrosses::tickRuleOnShow_data()
{
    QTest::addColumn<QStringList>("crosses");
    QTest::addColumn<QList<bool>>("usingFlags");
    QTest::addColumn<QString>("ticked");
    QTest::addColumn<int>("current");

    const QStringList three {"LD010-0006", "LD010-0007", "GB105-0001"};
    QTest::newRow("no using: the first alone")
        << three << QList<bool> {false, false, false} << "100" << 0;
    // An in-use cross of the first entry's family is ticked beside it.
    QTest::newRow("using of the same family joins the first")
        << three << QList<bool> {false, true, false} << "110" << 0;
    // An in-use cross of another family replaces the first entry and becomes current.
    QTest::newRow("using of another family takes over")
        << three << QList<bool> {false, false, true} << "001" << 2;
    // An empty list gives no ticks and no current entry.
    QTest::newRow("empty list") << QStringList {} << QList<bool> {} << "" << -1;
}

void TestCrosses::tickRuleOnShow()
{
    QFETCH(QStringList, crosses);
    QFETCH(QList<bool>, usingFlags);
    QFETCH(QString, ticked);
    TickRule ticks(crosses);
    ticks.initialise(usingFlags);
    QString actual;
    for (int i = 0; i < ticks.size(); ++i)
        actual += ticks.isTicked(i) ? u'1' : u'0';
    QCOMPARE(actual, ticked);
    QTEST(ticks.currentIndex(), "current");
}

void TestCrosses::confirmedSelectionFillsTheSendRecord()
{
    TickRule ticks({"LD010-0006", "GB105-0001", "LD010-0007"});
    // The flags tick both LD010 entries and leave the GB entry unticked.
    ticks.initialise({true, false, true});
    QVERIFY(ticks.syncAllowed());
    // The sync address and the given text are joined with one space.
    QCOMPARE(SyncFieldText(ticks, QStringLiteral("is the master")),
             QStringLiteral("LD010-0006 is the master"));

    SelectionState state;
    // Leftovers of an earlier confirmation, which must be replaced.
    state.crosses = {QStringLiteral("BC000-0001")};
    state.cancelled = true;
    // The return value is the number of crosses placed in the record.
    QCOMPARE(ConfirmSelection(ticks, true, state), 2);
    // Confirmed twice, the crosses are still there once.
    QCOMPARE(ConfirmSelection(ticks, true, state), 2);
    // The earlier BC000 entry is gone and only the ticked crosses remain.
    QCOMPARE(state.crosses, (QStringList {"LD010-0006", "LD010-0007"}));
    QVERIFY(state.syncAllowed);
    QVERIFY(state.syncChosen);
    QCOMPARE(state.syncAddress, QStringLiteral("LD010-0006"));
    QCOMPARE(state.family, 2);
    QVERIFY(!state.nonHd);
    QVERIFY(!state.cancelled);

    // Ticking the GB entry moves to its family and unticks the LD entries.
    ticks.setTicked(1, true);
    QVERIFY(!ticks.syncAllowed());
    // Without syncing the sync field is empty.
    QCOMPARE(SyncFieldText(ticks, QStringLiteral("x")), QString());
    ConfirmSelection(ticks, false, state);
    // The record now carries the GB cross alone, its family and its non-HD flag.
    QCOMPARE(state.crosses, QStringList {"GB105-0001"});
    QCOMPARE(state.family, 1);
    QVERIFY(state.nonHd);
    QVERIFY(!state.fp);
}

void TestCrosses::masterSlaveAddressing()
{
    const QStringList crosses {"LD010-0006", "LD110-0001", "GB105-0001"};
    // Crosses of the master's family get the master's address; the GB cross gets 00000-0000.
    const QList<SyncAssignment> plan = MasterSlavePlan(crosses, QStringLiteral("LD010-0006"));
    const QList<SyncAssignment> expected {
        {"LD010-0006", "LD010-0006"}, {"LD110-0001", "LD010-0006"}, {"GB105-0001", "00000-0000"}};
    QCOMPARE(plan, expected);

    const ByteString toGb = SyncCommandPayload(plan[2]);
    // The GB command is the two header bytes, the cross number, 0xA0, the address and one closing
    // byte.
    QCOMPARE(toGb,
             bytes({0xFF, 0x00}) + "GB105-0001" + bytes({0xA0}) + "00000-0000" + bytes({0xDD}));
    const ByteString toSlave = SyncCommandPayload(plan[1]);
    // Offset 13 is 2 header bytes, 10 characters of cross number and 1 separator byte, so the next
    // 10 bytes are the master address.
    QCOMPARE(toSlave.mid(13, 10), QByteArray("LD010-0006"));
    // The last byte of a sync command equals ByteSum of the address it carries.
    QCOMPARE(quint8(toSlave.back()), ByteSum("LD010-0006"));

    // Clearing sends 00000-0000 to every cross.
    for (const SyncAssignment &clear : ClearMasterPlan(crosses))
        QCOMPARE(clear.address, QStringLiteral("00000-0000"));

    // An IniFile kept in memory; its file name is never read or written here.
    IniFile settings(QStringLiteral("unused.ini"));
    // With no stored master the master reads as 0.
    QCOMPARE(ReadMasterSettings(settings).master, QStringLiteral("0"));
    WriteMasterSettings(settings, {1, QStringLiteral("LD010-0006")});
    QCOMPARE(settings.readString("mainled", "isenable"), QStringLiteral("1"));
    QCOMPARE(ReadMasterSettings(settings).master, QStringLiteral("LD010-0006"));
}

void TestCrosses::masterSlaveInitialChoice()
{
    const QStringList crosses {"LD010-0006", "LD110-0001"};
    QCOMPARE(InitialMasterChoice(crosses, QStringLiteral("0")), 0);
    QCOMPARE(InitialMasterChoice(crosses, QStringLiteral("LD110-0001")), 1);
    // After "UnSet" the first button is chosen again.
    QCOMPARE(InitialMasterChoice(crosses, QStringLiteral("00000-0000")), 0);
    // No crosses means no choice: -1.
    QCOMPARE(InitialMasterChoice({}, QStringLiteral("0")), -1);
}

void TestCrosses::brightnessPayloads_data()
{
    // Kind 0 reads the plain keys and kind 1 the keys with the S prefix, as the rows show.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("level");
    QTest::addColumn<QByteArray>("payload");
    // brightauto=1 means automatic, so the level is 0 even though bright is 3.
    QTest::newRow("auto 1, bright 3: automatic") << QByteArray("[bright]\nbrightauto=1\nbright=3\n")
                                                 << 0 << 0 << bytes({0xDC, 0x30, 0xFF, 0x27});
    // For these rows the last payload byte is 0x30 plus the level: 0x32 for level 2, 0x33 for
    // level 3, 0x30 for automatic.
    QTest::newRow("special manual normal")
        << QByteArray("[bright]\nSbrightauto=2\nSbright=2\n") << 1 << 2 << bytes({0xDE, 0x32});
    QTest::newRow("manual strong") << QByteArray("[bright]\nbrightauto=2\nbright=3\n") << 0 << 3
                                   << bytes({0xDC, 0x33, 0xFF, 0x27});
    QTest::newRow("missing keys: automatic") << QByteArray() << 1 << 0 << bytes({0xDE, 0x30});
    QTest::newRow("normal keys do not reach the special programme")
        << QByteArray("[bright]\nbrightauto=2\nbright=3\n") << 1 << 0 << bytes({0xDE, 0x30});
    // Values outside the accepted range fall back to automatic.
    QTest::newRow("out of range reads as automatic")
        << QByteArray("[bright]\nbrightauto=7\nbright=9\n") << 0 << 0
        << bytes({0xDC, 0x30, 0xFF, 0x27});
}

void TestCrosses::brightnessPayloads()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, kind);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(stored);
    file.close();
    const auto programme = static_cast<ProgrammeKind>(kind);
    // LoadBrightness reads the stored pair, and BrightnessLevelOf folds it to 0 when automatic.
    const int level = BrightnessLevelOf(LoadBrightness(IniFile::load(path), programme));
    QTEST(level, "level");
    QTEST(BrightnessPayload(programme, level), "payload");
}

void TestCrosses::brightnessAutomaticKeepsStoredLevel()
{
    IniFile settings(QStringLiteral("unused.ini"));
    SaveBrightness(settings, ProgrammeKind::Normal, 3);
    QCOMPARE(BrightnessLevelOf(LoadBrightness(settings, ProgrammeKind::Normal)), 3);
    // Saving level 0 marks automatic but keeps bright at 3, so the stored manual level is not
    // lost.
    SaveBrightness(settings, ProgrammeKind::Normal, 0);
    const BrightnessPair pair = LoadBrightness(settings, ProgrammeKind::Normal);
    QCOMPARE(pair.autoValue, 1);
    QCOMPARE(pair.bright, 3);
    QCOMPARE(BrightnessLevelOf(pair), 0);
    // The special programme writes only its S keys; the plain brightauto stays 1.
    SaveBrightness(settings, ProgrammeKind::Special, 1);
    QCOMPARE(settings.readString("bright", "Sbrightauto"), QStringLiteral("2"));
    QCOMPARE(settings.readString("bright", "Sbright"), QStringLiteral("1"));
    QCOMPARE(settings.readString("bright", "brightauto"), QStringLiteral("1"));
}

void TestCrosses::serialCommDetection_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("data");
    QTest::addColumn<QString>("detected");
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<QString>("opened");
    // Only the entry under \Device\VCP is taken; port 12 opens through the \\.\COM12 form, while
    // ports 3 and 5 open as lower-case com3 and com5.
    QTest::newRow("COM12 through the device path")
        << QStringList {"\\Device\\Serial0", "\\Device\\VCP0"} << QStringList {"COM1", "COM12"}
        << "COM12" << 12 << "\\\\.\\COM12";
    QTest::newRow("two VCP entries take the first")
        << QStringList {"\\Device\\VCP0", "\\Device\\VCP1"} << QStringList {"COM5", "COM7"}
        << "COM5" << 5 << "com5";
    QTest::newRow("COM3 opens com3")
        << QStringList {"\\Device\\VCP3"} << QStringList {"COM3"} << "COM3" << 3 << "com3";
    // With no transmitter found, the preset port number 9 stays and com9 is opened.
    QTest::newRow("no transmitter")
        << QStringList {"\\Device\\Serial0"} << QStringList {"COM1"} << "" << 9 << "com9";
    // VCP has to begin the device name; XVCP0 does not count.
    QTest::newRow("VCP elsewhere in the name")
        << QStringList {"\\Device\\XVCP0"} << QStringList {"COM4"} << "" << 9 << "com9";
}

void TestCrosses::serialCommDetection()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, data);
    QFETCH(QString, detected);
    QList<SerialCommValue> values;
    // Names and data are paired by index, so both columns must have the same length.
    for (int i = 0; i < names.size(); ++i)
        values.append({names[i], data[i]});
    const std::optional<DetectedPort> port
        = ChooseDetectedPort(TransmitterPortsFromSerialComm(values));
    PortSettings settings;
    // Preset to 9, so the rows show what is opened when nothing is detected.
    settings.portNumber = 9;
    if (port) {
        settings.detectedName = port->name;
        settings.portNumber = port->portNumber.value_or(-1);
    }
    QCOMPARE(port ? port->name : QString(), detected);
    QTEST(settings.portNumber, "portNumber");
    QTEST(CrossPortName(settings, PortPlatform::Windows), "opened");
}

void TestCrosses::adapterDetection_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("vendor");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QStringList>("byId");
    QTest::addColumn<bool>("transmitter");
    // The vendor id alone marks a transmitter.
    QTest::newRow("FTDI vendor") << "ttyUSB0"
                                 << "/dev/ttyUSB0" << 0x0403 << "" << QStringList {} << true;
    // A by-id link name alone, with no vendor id, also marks one.
    QTest::newRow("by-id link without udev data")
        << "ttyUSB1"
        << "/dev/ttyUSB1" << -1 << "" << QStringList {"usb-FTDI_FT232R_A1B2-if00-port0"} << true;
    // A different vendor id and by-id name do not.
    QTest::newRow("another adapter") << "ttyUSB2"
                                     << "/dev/ttyUSB2" << 0x067B << "Prolific"
                                     << QStringList {"usb-Prolific_2303-if00"} << false;
    QTest::newRow("built-in port") << "ttyS0"
                                   << "/dev/ttyS0" << -1 << "" << QStringList {} << false;
    // The macOS usbserial device name is accepted with nothing else known.
    QTest::newRow("macOS") << "cu.usbserial-A1B2"
                           << "/dev/cu.usbserial-A1B2" << -1 << "" << QStringList {} << true;
}

void TestCrosses::adapterDetection()
{
    QFETCH(int, vendor);
    SerialPortEntry entry;
    QFETCH(QString, portName);
    QFETCH(QString, location);
    entry.portName = portName;
    entry.systemLocation = location;
    QFETCH(QString, manufacturer);
    entry.manufacturer = manufacturer;
    QFETCH(QStringList, byId);
    entry.byIdNames = byId;
    // -1 in the data leaves vendorId unset.
    if (vendor >= 0)
        entry.vendorId = static_cast<quint16>(vendor);
    QTEST(IsTransmitterAdapter(entry), "transmitter");

    // Behind a built-in port, the adapter is still the one chosen; a device path has no number.
    SerialPortEntry builtIn;
    builtIn.portName = QStringLiteral("ttyS0");
    builtIn.systemLocation = QStringLiteral("/dev/ttyS0");
    const std::optional<DetectedPort> detected
        = ChooseDetectedPort(TransmitterPortsFromAdapters({builtIn, entry}));
    QCOMPARE(detected.has_value(), IsTransmitterAdapter(entry));
    if (detected) {
        // A detected adapter is named by its system location.
        QCOMPARE(detected->name, location);
        QVERIFY(!detected->portNumber);
    }
}

void TestCrosses::hardwarePayloads_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("tail");
    QTest::addColumn<int>("ack");
    const QString cross = QStringLiteral("LD010-0006");
    // -10 is sent as its two's-complement byte 0xF6, written twice after the command byte.
    QTest::newRow("temperature -10")
        << TemperatureCorrectionPayload(cross, -10) << bytes({0xE1, 0xF6, 0xF6}) << 0xAA;
    QTest::newRow("temperature +10")
        << TemperatureCorrectionPayload(cross, 10) << bytes({0xE1, 0x0A, 0x0A}) << 0xAA;
    QTest::newRow("temperature -3")
        << TemperatureCorrectionPayload(cross, -3) << bytes({0xE1, 0xFD, 0xFD}) << 0xAA;
    // 40 is held to 10, giving 0x0A.
    QTest::newRow("temperature out of range is held to 10")
        << TemperatureCorrectionPayload(cross, 40) << bytes({0xE1, 0x0A, 0x0A}) << 0xAA;
    QTest::newRow("display option BB2")
        << DisplayOptionPayload(cross, 1) << bytes({0xE0, 0x01, 0x01}) << 0xAA;
    // Driver choice 0 sends 0x01 and choice 1 sends 0x02; under the echo rule the expected reply
    // is that value, while the other commands expect 0xAA.
    QTest::newRow("driver DM13") << DriverTypePayload(cross, 0) << bytes({0xA3, 0x01, 0x01})
                                 << 0x01;
    QTest::newRow("driver 595") << DriverTypePayload(cross, 1) << bytes({0xA3, 0x02, 0x02}) << 0x02;
}

void TestCrosses::hardwarePayloads()
{
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, tail);
    // The first 12 bytes are 2 header bytes and the 10-character cross number.
    QCOMPARE(payload.left(12), bytes({0xFF, 0x00}) + "LD010-0006");
    QCOMPARE(payload.mid(12), tail);
    // Only the driver-type command, with 0xA3 as its first tail byte, is checked under the echo
    // rule.
    const bool echoed = quint8(tail[0]) == 0xA3;
    QTEST(int(ExpectedAcknowledge(payload, echoed ? AckRule::Echo : AckRule::Plain)), "ack");
}

void TestCrosses::hardwareSettingsStoredThroughReadOnlyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[system]\ncommport=1\n");
    file.close();
    // The file is made read-only for its owner, yet storing below must succeed.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

    HardwareSettings values;
    values.commPort = 4;
    values.outline = 1;
    values.regulateTem = -3;
    values.hardStyle = 1;
    values.hardSn = QStringLiteral("GB105-0001");
    values.manualPort = true;
    values.portPath = QStringLiteral("/dev/pts/7");
    QString error;
    UnsavedSettings unsaved;
    // Only the port subset of keys is stored.
    QVERIFY2(StoreHardwareSettings(path, values, HardwareKeys::Port, unsaved, &error),
             qPrintable(error));
    // A successful store leaves nothing kept aside.
    QVERIFY(unsaved.isEmpty());
    const IniFile stored = IniFile::load(path);
    QCOMPARE(stored.readInt("system", "commport", 0), 4);
    QCOMPARE(stored.readInt("system", "Outline", 0), 1);
    QCOMPARE(stored.readInt("system", "regulateTem", 0), -3);
    QCOMPARE(stored.readString("system", "HardSN"), QStringLiteral("GB105-0001"));
    // HardStyle is set in values but is not among the port keys.
    QVERIFY(!stored.hasKey("system", "HardStyle"));

    const HardwareSettings read = ReadHardwareSettings(stored);
    QVERIFY(read.manualPort);
    QCOMPARE(read.portPath, QStringLiteral("/dev/pts/7"));
    QCOMPARE(read.regulateTem, 0); // never read back
}

void TestCrosses::unsavedHardwareSettingsApplyForTheRun()
{
    // A settings file that did not read cleanly is never rewritten: the choices of the port
    // window cannot be saved, yet the next operations of this run must use them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[system]\ncommport=2\nmanualport=0\n");
    // Padding to MaxFileSize semicolons pushes the file past the size limit, so it cannot load
    // cleanly.
    file.write(QByteArray(IniFile::MaxFileSize, ';'));
    file.close();

    HardwareSettings values;
    values.commPort = 3;
    values.hardSn = QStringLiteral("GB105-0001");
    values.manualPort = true;
    values.portPath = QStringLiteral("/dev/pts/9");
    UnsavedSettings unsaved;
    QString error;
    // Storing refuses to rewrite that file, reports why, and keeps the values in unsaved.
    QVERIFY(!StoreHardwareSettings(path, values, HardwareKeys::Port, unsaved, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!unsaved.isEmpty());

    // PrepareOperationPort lays the unsaved values over what the file holds.
    const PortSettings port = PrepareOperationPort(path, unsaved);
    QVERIFY(port.manual);
    QCOMPARE(port.manualPath, QStringLiteral("/dev/pts/9"));
    QCOMPARE(port.portNumber, 3);
    // unsaved.read gives the file's settings with the kept values applied.
    const HardwareSettings read = ReadHardwareSettings(unsaved.read(path));
    QCOMPARE(read.hardSn, QStringLiteral("GB105-0001"));
    QVERIFY(read.manualPort);

    // Once the file takes the keys again, they are the file's and no longer kept aside.
    QVERIFY(QFile::remove(path));
    QVERIFY2(StoreHardwareSettings(path, values, HardwareKeys::Port, unsaved, &error),
             qPrintable(error));
    QVERIFY(unsaved.isEmpty());
}

void TestCrosses::hardwareSettingsKeys()
{
    IniFile settings(QStringLiteral("unused.ini"));
    // An empty IniFile gives the defaults.
    const HardwareSettings defaults = ReadHardwareSettings(settings);
    QCOMPARE(defaults.hardSn, QStringLiteral("FFFF-FFFF"));
    QCOMPARE(defaults.commPort, 1);
    QVERIFY(!defaults.manualPort);

    HardwareSettings values;
    values.hardStyle = 1;
    values.hardSn = QStringLiteral("LD010-0006");
    // The driver-type subset writes exactly HardStyle and HardSN, in that order.
    WriteHardwareSettings(settings, values, HardwareKeys::DriverType);
    QCOMPARE(settings.keys("system"), (QStringList {"HardStyle", "HardSN"}));
    // The All subset writes the remaining keys as well.
    WriteHardwareSettings(settings, values, HardwareKeys::All);
    QVERIFY(settings.hasKey("system", "regulateTem"));
    QVERIFY(settings.hasKey("system", "commport"));
}

void TestCrosses::pairingHandshakeUsesTheEchoRule()
{
    Rig rig;
    // One accepted reply, read by the handshake.
    rig.transport.queueReply(bytes({0xAA}));
    // The operation is built first and then run on the port; the lambda supplies the fixed time
    // used in the frame.
    const OperationResult ok = PairingOperation(QStringLiteral("LD010-0006"), manualPort(),
                                                [] { return SundayMorning; })(rig.port);
    QVERIFY(ok.ok);
    QCOMPARE(rig.transport.lastOpenedName(), QStringLiteral("/dev/ttyFAKE0"));
    // The written bytes are a five-byte lead-in, the cross number, two command bytes, the digits
    // made from the fixed time, and two closing bytes.
    const ByteString expected = bytes({0x55, 0xFF, 0x55, 0xFF, 0x00}) + "LD010-0006"
        + bytes({0xDA, 0x59}) + "021030770905" + bytes({0xFF, 0x28});
    QCOMPARE(rig.transport.written(), expected);

    // Not the cross's answer: the pairing fails.
    Rig silent;
    // No reply at all: pairing fails.
    silent.transport.queueSilence();
    QVERIFY(!PairingOperation(QStringLiteral("LD010-0007"), manualPort())(silent.port).ok);
    Rig wrong;
    // A reply that is not the expected byte also fails.
    wrong.transport.queueReply(bytes({0xAB}));
    QVERIFY(!PairingOperation(QStringLiteral("LD010-0007"), manualPort())(wrong.port).ok);
}

void TestCrosses::syncOperationGoesOnPastASilentCross()
{
    Rig rig;
    // Replies are consumed in order, one per cross: the second cross stays silent.
    rig.transport.queueReply(bytes({0xAA}));
    rig.transport.queueSilence();
    rig.transport.queueReply(bytes({0xAA}));
    const QList<SyncAssignment> plan
        = MasterSlavePlan({"LD010-0006", "LD110-0001", "GB105-0001"}, QStringLiteral("LD010-0006"));
    const OperationResult result = SyncOperation(plan, manualPort())(rig.port);
    // The whole operation fails, yet the per-cross list shows it carried on to the third cross.
    QVERIFY(!result.ok);
    QCOMPARE(result.value.toList(), (QVariantList {true, false, true}));
    const ByteString written = rig.transport.written();
    // The slave's command carries the master's address.
    QVERIFY(written.contains(bytes({0xFF, 0x00}) + "LD110-0001" + bytes({0xA0}) + "LD010-0006"));
    QVERIFY(written.contains(bytes({0xFF, 0x00}) + "GB105-0001" + bytes({0xA0}) + "00000-0000"
                             + bytes({0xDD, 0xFF, 0x28})));
}

void TestCrosses::driverTypeNeedsTheEchoedValue()
{
    // Choice 1 is sent as value 0x02, which the echo rule expects back.
    const ByteString payload = DriverTypePayload(QStringLiteral("LD010-0006"), 1);
    Rig echoed;
    echoed.transport.queueReply(bytes({0x02}));
    QVERIFY(CommandOperation(payload, AckRule::Echo, manualPort())(echoed.port).ok);
    Rig plain;
    plain.transport.queueReply(bytes({0xAA}));
    // 0xAA is refused for this command because it is not the echoed value.
    QVERIFY(!CommandOperation(payload, AckRule::Echo, manualPort())(plain.port).ok);
}

void TestCrosses::wildcardCommand()
{
    // The wildcard command addresses ten F characters and carries a single command byte.
    QCOMPARE(WildcardPayload(), bytes({0xFF, 0x00}) + "FFFFFFFFFF" + bytes({0xA4}));
    Rig rig;
    rig.transport.queueReply(bytes({0xAA}));
    QVERIFY(CommandOperation(WildcardPayload(), AckRule::Echo, manualPort())(rig.port).ok);
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TestCrosses)
#include "tst_crosses.moc"
