/*
 * Unit tests for program-folder startup, registry pairing, shutdown clean-up, relaunch requests,
 * the animation catalogue, upload items, send planning, FAQ lookup and the single-instance rule.
 * Each test builds its input in a QTemporaryDir or in memory, calls one function of the code under
 * test, and checks the result with QCOMPARE or QVERIFY. The data-driven tests pair a `_data` slot,
 * which adds named rows, with a slot of the same name that reads them back with QFETCH, so column
 * names and types must match in both. Folders under test are always temporary, except the fixed
 * "/shop" paths, which are only used as strings.
 */
#include "app/Faq.h"
#include "app/Session.h"
#include "app/SingleInstance.h"
#include "app/StartupSettings.h"
#include "core/IniFile.h"
#include "core/Relaunch.h"
#include "core/Version.h"
#include "crosses/Selection.h"
#include "editor/AnimationCatalogue.h"
#include "programme/ProgrammeModel.h"
#include "send/SendPlanner.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

using namespace tessaro;

namespace {

// Creates any missing parent folders first, so nested paths such as Regedit/LD010-0000.ini can be
// written into an empty temporary folder. QVERIFY in a void helper only returns from the helper: a
// failed open is reported, but the caller carries on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

class TestEditor : public QObject
{
    Q_OBJECT

private slots:
    void creationWithoutSettingsFile();
    void creationKeepsOtherKeysAndMarksFont();
    void registryCheck_data();
    void registryCheck();
    void firstShowDefaults();
    void shutdownRemovesOnlyWhatThisRunWrote();
    void relaunchOrder();
    void animationNumbersByFamily_data();
    void animationNumbersByFamily();
    void programmeItemsTravelWithTheirWindows();
    void planCarriesSyncAndCatalogue_data();
    void planCarriesSyncAndCatalogue();
    void faqDocument_data();
    void faqDocument();
    void secondInstanceRaisesTheFirst();
    void staleLockIsTakenOver();
    void argumentsLiftTheRule_data();
    void argumentsLiftTheRule();
};

// An empty folder gives the defaults commPort 1, registrationState 3, style 0 and modelFamily -1.
// create() must also write a settings file.
void TestEditor::creationWithoutSettingsFile()
{
    QTemporaryDir dir;
    Session session {ProgramFolder(dir.path())};
    QString error;
    QVERIFY2(session.create(&error), qPrintable(error));
    QCOMPARE(session.commPort, 1);
    QCOMPARE(session.registrationState, 3);
    QCOMPARE(session.style, 0);
    QCOMPARE(session.modelFamily, -1);

    // Reloaded from disk so the check covers what create() saved, not what it holds in memory.
    const IniFile written = IniFile::load(session.folder().settingsFile());
    QCOMPARE(written.readInt(QStringLiteral("system"), QStringLiteral("font"), 0), 1);
    QCOMPARE(written.readInt(QStringLiteral("system"), QStringLiteral("Aministrator"), 0), 1);
}

// Values already in tiaoping.ini win over the defaults: commport=4 gives commPort 4, check=0 gives
// registrationState 0 and style=1 gives style 1.
void TestEditor::creationKeepsOtherKeysAndMarksFont()
{
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("tiaoping.ini")),
             "[system]\ncommport=4\nfont=1\ncheck=0\nstyle=1\n[time]\nstarth1.1=08\n");
    Session session {ProgramFolder(dir.path())};
    QVERIFY(session.create());
    QCOMPARE(session.commPort, 4);
    QCOMPARE(session.registrationState, 0);
    QCOMPARE(session.style, 1);

    IniFile settings = IniFile::load(session.folder().settingsFile());
    // The settings are read back from disk: the font mark must still be there, and the [time] key
    // of another section must survive the rewrite.
    QCOMPARE(ApplyCreationSettings(settings).fontAlreadyInstalled, true);
    QCOMPARE(settings.readString(QStringLiteral("time"), QStringLiteral("starth1.1")),
             QStringLiteral("08"));
}

// Each row gives the settings bytes (empty means no settings file at all), the number of registry
// files to create, and the expected check result and registration state. For example, check=1 with
// two files gives Paired and state 1, while check=1 with no files gives Corrupted and state 0.
void TestEditor::registryCheck_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("registryFiles");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("stateAfter");
    const int paired = int(RegistryCheck::Paired);
    const int corrupted = int(RegistryCheck::Corrupted);
    const int pairing = int(RegistryCheck::OpenPairing);
    QTest::newRow("no settings file, no crosses") << QByteArray() << 0 << corrupted << 0;
    QTest::newRow("never paired") << QByteArray("[system]\ncheck=0\n") << 0 << pairing << 0;
    // With check=0, a registry file present still gives OpenPairing.
    QTest::newRow("never paired but files")
        << QByteArray("[system]\ncheck=0\n") << 1 << pairing << 0;
    QTest::newRow("paired with files") << QByteArray("[system]\ncheck=1\n") << 2 << paired << 1;
    QTest::newRow("paired, files gone") << QByteArray("[system]\ncheck=1\n") << 0 << corrupted << 0;
}

void TestEditor::registryCheck()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, registryFiles);
    QFETCH(int, expected);
    QFETCH(int, stateAfter);
    QTemporaryDir dir;
    // An empty byte array means the settings file is not created at all, rather than created
    // empty.
    if (!settings.isEmpty())
        writeAll(dir.filePath(QStringLiteral("tiaoping.ini")), settings);
    // Files are named from the loop index: LD010-0000.ini, LD010-0001.ini and so on. Each one
    // carries check=1, like a paired cross.
    for (int i = 0; i < registryFiles; ++i)
        writeAll(dir.filePath(QStringLiteral("Regedit/LD010-000%1.ini").arg(i)),
                 "[system]\ncheck=1\n");
    // A folder named like a registry file is not a paired cross, nor a file whose name is not a
    // cross number.
    QDir(dir.path()).mkpath(QStringLiteral("Regedit/folder.ini"));
    // x.ini carries check=1 as well. The row "paired, files gone" only passes if neither this file
    // nor the folder counts as a cross.
    writeAll(dir.filePath(QStringLiteral("Regedit/x.ini")), "[system]\ncheck=1\n");

    Session session {ProgramFolder(dir.path())};
    QVERIFY(session.create());
    QCOMPARE(int(session.firstShow().registry), expected);
    QCOMPARE(session.registrationState, stateAfter);
}

// The settings hold nothing but AniTotal=20, so every other field must fall back to a default.
// This includes a caption built from the short version, Chinese as the language and speAniTotal 2.
// firstShow() must also write 1.bmp into the folder.
void TestEditor::firstShowDefaults()
{
    QTemporaryDir dir;
    writeAll(dir.filePath(QStringLiteral("tiaoping.ini")), "[SYSTEM]\nAniTotal=20\n");
    Session session {ProgramFolder(dir.path())};
    const ShowSettings show = session.firstShow().settings;
    QCOMPARE(show.caption, QStringLiteral("Tessaro ") + QLatin1String(ProjectShortVersion));
    QCOMPARE(show.language, QStringLiteral("Chinese"));
    QCOMPARE(show.aniTotal, 20);
    QCOMPARE(show.speAniTotal, 2);
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("1.bmp"))));
}

// logo.bmp exists before the session starts and must survive. The file recorded with record() and
// the 1.bmp written by firstShow() must both be gone after shutdown(), which returns an empty
// result.
void TestEditor::shutdownRemovesOnlyWhatThisRunWrote()
{
    QTemporaryDir dir;
    const QString before = dir.filePath(QStringLiteral("logo.bmp"));
    writeAll(before, "BM user's own picture");
    Session session {ProgramFolder(dir.path())};
    session.firstShow();
    const QString rendered = dir.filePath(QStringLiteral("Texte.0_1.bmp"));
    writeAll(rendered, "BM rendered");
    session.writtenFiles().record(rendered);

    QVERIFY(session.shutdown().isEmpty());
    QVERIFY(QFile::exists(before));
    QVERIFY(!QFile::exists(rendered));
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("1.bmp"))));
}

// With no request there is nothing to launch. An upgrade is requested before a restart, yet the
// expected list puts the restart of the given executable first and the upgrade program second.
void TestEditor::relaunchOrder()
{
    const ProgramFolder folder(QStringLiteral("/shop"));
    RelaunchRequests requests;
    QVERIFY(requests.launches(QStringLiteral("/opt/tessaro"), folder).isEmpty());
    requests.requestUpgrade(QStringLiteral("\"UpGrade\\pack one\" 3"));
    requests.requestRestart();
    // The quoted upgrade string is split as on a command line. "\"UpGrade\\pack one\" 3" becomes
    // the two arguments UpGrade\pack one and 3: the quotes are dropped and the space inside them
    // is kept.
    const QList<ProcessLaunch> expected {
        {QStringLiteral("/opt/tessaro"), {QStringLiteral("Restar")}},
        {QStringLiteral("/shop/UpGrade.exe"),
         {QStringLiteral("UpGrade\\pack one"), QStringLiteral("3")}}};
    QCOMPARE(requests.launches(QStringLiteral("/opt/tessaro"), folder), expected);

    // A run on a folder of its own comes back on that folder.
    const QStringList kept {QStringLiteral("--data-dir"), QStringLiteral("/shop")};
    // Arguments passed in to be kept come first, and Restar is appended after them.
    QCOMPARE(requests.launches(QStringLiteral("/opt/tessaro"), folder, kept).first().arguments,
             kept + QStringList {QStringLiteral("Restar")});
}

// Each row gives the model family as an int, the fp flag and the expected animation numbers.
// Family 2 (HD) puts SpecilList 90,91 before LDList 1,2,3. Family 1 (GB) puts the specials before
// GBList. fp=true gives GBList alone.
void TestEditor::animationNumbersByFamily_data()
{
    QTest::addColumn<int>("family");
    QTest::addColumn<bool>("fp");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("HD: special first, then LD") << 2 << false << QList<int> {90, 91, 1, 2, 3};
    QTest::newRow("BC like HD") << 3 << false << QList<int> {90, 91, 1, 2, 3};
    QTest::newRow("GB: special first, then GB") << 1 << false << QList<int> {90, 91, 4, 6};
    QTest::newRow("FP: GB alone") << 0 << true << QList<int> {4, 6};
}

void TestEditor::animationNumbersByFamily()
{
    QFETCH(int, family);
    QFETCH(bool, fp);
    QFETCH(QList<int>, numbers);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    // GBList "4, 6,x,300" must yield only 4 and 6. The space after the comma is accepted, while x
    // and 300 are not kept.
    writeAll(path,
             "[AnimationList]\nLDList=1,2,3\nGBList=4, 6,x,300\nSpecilList=90,91\n"
             "ColorList=0,0,5\n");
    const AnimationNumbers catalogue
        = ReadAnimationNumbers(IniFile::load(path), ModelFamilyFromInt(family), fp);
    QCOMPARE(catalogue.numbers, numbers);
    // The colours come from ColorList as written, zeros included, for every family.
    QCOMPARE(catalogue.colours, (QList<int> {0, 0, 5}));
}

// UploadItemsOf must carry each item of the Normal programme into an upload item. name becomes
// kindCode, inspeed 0x83 arrives as 3 while isStatic is set apart, colourBits 1 with flag5x7 0
// gives font5x7 0x10, and enabled false gives ticked false.
void TestEditor::programmeItemsTravelWithTheirWindows()
{
    ProgrammeModel model;
    model.normal.count = 2;
    ProgrammeItem &text = model.normal.item(0);
    text.name = 141;
    text.dirtext = QStringLiteral("/shop/Texte.0_1.bmp");
    text.inspeed = 0x83; // static travels as its own flag
    text.isStatic = true;
    text.colourBits = 1;
    text.flag5x7 = 0;
    text.enabled = false;
    model.normal.item(1).name = 139;
    // Window 0 belongs to item 0: its flag and all 14 bytes of date_time must reach items[0],
    // first and last byte checked.
    model.normal.windows[0].flag = 1;
    model.normal.windows[0].date_time[0] = 0x21;
    model.normal.windows[0].date_time[13] = 0x09;

    const QList<UploadItem> items = UploadItemsOf(model, ProgrammeKind::Normal);
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0].kindCode, 141);
    QCOMPARE(items[0].inspeed, 3);
    QVERIFY(items[0].isStatic);
    QCOMPARE(items[0].font5x7, 0x10);
    QVERIFY(!items[0].ticked);
    QCOMPARE(items[0].flag, quint8(1));
    QCOMPARE(items[0].dateTime.size(), 14);
    QCOMPARE(quint8(items[0].dateTime.at(0)), quint8(0x21));
    QCOMPARE(quint8(items[0].dateTime.at(13)), quint8(0x09));
    QCOMPARE(items[1].kindCode, 139);
    // The Special programme was never filled, so it yields no items.
    QVERIFY(UploadItemsOf(model, ProgrammeKind::Special).isEmpty());
}

// Each row gives syncAllowed and syncChosen with the address the plan must carry. Only when both
// are true does the selection's LD010-0006 pass through; otherwise the plan carries 00000-0000.
void TestEditor::planCarriesSyncAndCatalogue_data()
{
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("address");
    QTest::newRow("allowed and chosen") << true << true << "LD010-0006";
    QTest::newRow("allowed, not chosen") << true << false << "00000-0000";
    QTest::newRow("chosen, not allowed") << false << true << "00000-0000";
}

void TestEditor::planCarriesSyncAndCatalogue()
{
    QFETCH(bool, allowed);
    QFETCH(bool, chosen);
    QFETCH(QString, address);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    // The language comes from [Language] and the animation numbers from LDList, because
    // selection.family is 2.
    writeAll(path, "[Language]\nLanguage=ENGLISH\n[AnimationList]\nLDList=6,11\n");
    SelectionState selection;
    selection.syncAllowed = allowed;
    selection.syncChosen = chosen;
    selection.syncAddress = QStringLiteral("LD010-0006");
    selection.family = 2;
    selection.crosses = {QStringLiteral("LD010-0006"), QStringLiteral("LD010-0007")};
    ProgrammeModel model;
    model.Ctimeflag = 0;
    SendChoices choices;
    choices.selection = selection;
    const SendPlan plan = PlanSend(choices, model, IniFile::load(path));
    QCOMPARE(plan.syncAddress, address);
    QCOMPARE(plan.crosses, selection.crosses);
    QCOMPARE(plan.upload.language, QStringLiteral("ENGLISH"));
    QCOMPARE(plan.upload.catalogue.animationNumbers, (QList<int> {6, 11}));
    QCOMPARE(plan.upload.ctimeflag, quint8(0));
}

// Each row pairs a language string with the expected PDF under /shop/FAQ. Chinese yields an empty
// string, and so does lower-case "francais": the match is case-sensitive.
void TestEditor::faqDocument_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("document");
    QTest::newRow("French") << "FRANCAIS"
                            << "/shop/FAQ/FAQ_fr.pdf";
    QTest::newRow("English") << "ENGLISH"
                             << "/shop/FAQ/FAQ_en.pdf";
    QTest::newRow("Dutch") << "NEDERLANDS"
                           << "/shop/FAQ/FAQ_hol.pdf";
    QTest::newRow("Italian") << "ITALIANO"
                             << "/shop/FAQ/FAQ_it.pdf";
    QTest::newRow("default Chinese opens nothing") << "Chinese"
                                                   << "";
    QTest::newRow("case matters") << "francais"
                                  << "";
}

void TestEditor::faqDocument()
{
    QFETCH(QString, language);
    QFETCH(QString, document);
    QCOMPARE(FaqDocument(ProgramFolder(QStringLiteral("/shop")), language), document);
}

// The key is unique per run, so a lock left by another test run cannot interfere.
void TestEditor::secondInstanceRaisesTheFirst()
{
    const QString key
        = QStringLiteral("tessaro-test-") + QUuid::createUuid().toString(QUuid::Id128);
    SingleInstance first(key);
    QVERIFY(first.claim());
    // The spy is attached before the second instance notifies, so the signal cannot be missed.
    // wait() runs the event loop for up to 2000 ms, which lets the notification be delivered to
    // the first instance.
    QSignalSpy raised(&first, &SingleInstance::raiseRequested);

    SingleInstance second(key);
    QVERIFY(!second.claim());
    QVERIFY(second.notifyFirstInstance());
    QVERIFY(raised.wait(2000));
}

void TestEditor::staleLockIsTakenOver()
{
    // The lock file holds a process id, a name and this machine's host name, one per line, in the
    // place lockFilePath() gives for this key.
    const QString key
        = QStringLiteral("tessaro-test-") + QUuid::createUuid().toString(QUuid::Id128);
    // A lock left by a run that crashed: its process no longer exists.
    writeAll(SingleInstance::lockFilePath(key),
             "999999999\ntessaro\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    SingleInstance next(key);
    // claim() must succeed even though a lock file for the key already exists.
    QVERIFY(next.claim());
    // The lock file sits outside the temporary folder, so it is removed by hand.
    QFile::remove(SingleInstance::lockFilePath(key));
}

// mayStartBeside lets a start go ahead when no other instance runs, or when there is any argument
// at all, whether Restar or x. Only a second instance started with no argument is refused.
void TestEditor::argumentsLiftTheRule_data()
{
    QTest::addColumn<bool>("anotherRuns");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("starts");
    QTest::newRow("alone") << false << QStringList() << true;
    QTest::newRow("second, no argument") << true << QStringList() << false;
    QTest::newRow("second, restart") << true << QStringList {QStringLiteral("Restar")} << true;
    QTest::newRow("second, any argument") << true << QStringList {QStringLiteral("x")} << true;
}

void TestEditor::argumentsLiftTheRule()
{
    QFETCH(bool, anotherRuns);
    QFETCH(QStringList, arguments);
    QFETCH(bool, starts);
    QCOMPARE(SingleInstance::mayStartBeside(anotherRuns, arguments), starts);
}

// The test class is declared in this .cpp with Q_OBJECT, so the generated .moc file must be
// included here.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
