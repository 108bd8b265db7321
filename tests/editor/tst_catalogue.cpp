/*
 * Checks the animation catalogue, the animation chooser and the per-animation Config.ini record by
 * feeding each of them small INI texts written into temporary directories. The helpers in the
 * anonymous namespace turn byte strings into IniFile and LanguageFile objects. They also build
 * catalogues numbered 1..n and named "A1".."An", and programme items whose caption carries a
 * 1-based index and a kind. Catalogue tests cover GB list shifting, startup building, names per
 * language, language variants, colour values and preview movie paths. Chooser tests open a chooser
 * on a catalogue and a programme, tick, select and edit entries, then accept into a
 * ProgrammeModel.
 */
#include "core/AnimationLanguage.h"
#include "core/IniFile.h"
#include "editor/AnimationCatalogue.h"
#include "editor/AnimationChooser.h"
#include "editor/AnmiConfigIniOptions.h"
#include "localisation/LanguageFile.h"
#include "programme/ProgrammeModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

// Registering ProgrammeKind lets chooserOkReplacesTheAnimations_data declare it as a column type
// and lets QFETCH read it back.
Q_DECLARE_METATYPE(tessaro::ProgrammeKind)

namespace {

// Creates the parent directories, then writes the bytes. A failed open marks the running test as
// failed and returns from this helper only, so the caller goes on with an unwritten file.
void writeAll(const QString &path, const QByteArray &bytes)
{
    // Paths such as "130/Config.ini" name a subdirectory that QTemporaryDir did not create, so it
    // must be made before QFile can open the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, so a missing file compares equal to
    // empty content.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The temporary directory and its file are removed when this function returns, yet callers go on
// using the returned IniFile, so it has to hold the parsed text rather than refer back to the
// file.
IniFile iniOf(const QByteArray &text)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.ini"));
    writeAll(path, text);
    return IniFile::load(path);
}

// A language file naming animations 1..n by number ("fr 1", ...) and positions 1..n ("pos 1").
LanguageFile namesFile(const QString &prefix, int n)
{
    // Keys count from 0 and values count from 1: namesFile("n", 6) writes ComboBox2Items.0=n 1
    // through ComboBox2Items.5=n 6.
    QByteArray text("[Translations]\n");
    for (int i = 0; i < n; ++i)
        text += "filetypeForm.ComboBox2Items." + QByteArray::number(i) + '=' + prefix.toUtf8() + ' '
            + QByteArray::number(i + 1) + '\n';
    return LanguageFile::fromIni(iniOf(text));
}

// A catalogue of `count` animations numbered 1..count, named "A1", "A2", ...
AnimationCatalogue catalogueOf(int count, const QByteArray &extra = {})
{
    QByteArray numbers;
    QByteArray names("[Translations]\n");
    // For count 3 this builds LDList "1,2,3", because a comma goes only before entries after the
    // first, and it writes names A1..A3 at keys 0..2.
    for (int n = 1; n <= count; ++n) {
        numbers += (n > 1 ? "," : "") + QByteArray::number(n);
        names += "filetypeForm.ComboBox2Items." + QByteArray::number(n - 1) + "=A"
            + QByteArray::number(n) + '\n';
    }
    AnimationCatalogue catalogue;
    // extra is appended inside the [AnimationList] section right after LDList, so callers can add
    // keys such as ColorList to the same section. English takes names by position, so entry n is
    // named "An".
    catalogue.GetAnimationList(iniOf("[AnimationList]\nLDList=" + numbers + '\n' + extra),
                               LanguageFile::fromIni(iniOf(names)), QStringLiteral("ENGLISH"),
                               ModelFamily::HD, false);
    return catalogue;
}

// name holds the kind byte, which for animation items is the animation number the chooser ticks.
// The caption "index+1:kind K" carries the numbering that accept rewrites, and the text "item i"
// lets a test recover the original index after items move.
ProgrammeItem itemOfKind(int kind, int index)
{
    ProgrammeItem item;
    item.name = std::uint8_t(kind);
    item.caption = QString::number(index + 1) + QStringLiteral(":kind ") + QString::number(kind);
    item.text = QStringLiteral("item ") + QString::number(index);
    item.inspeed = 3;
    item.stoptime = 5;
    return item;
}

} // namespace

// QTest runs each private slot as a test function, and a slot ending in _data supplies the rows
// for the slot of the same name.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void gbOffset_data();
    void gbOffset();
    void startupCatalogue_data();
    void startupCatalogue();
    void namesByLanguage_data();
    void namesByLanguage();
    void colourEntryOfTheLanguageVariant_data();
    void colourEntryOfTheLanguageVariant();
    void previewMovie_data();
    void previewMovie();
    void chooserOpensWithTheProgrammesAnimations();
    void chooserTickLimit();
    void chooserControlsWriteTheRecord();
    void chooserOkReplacesTheAnimations_data();
    void chooserOkReplacesTheAnimations();
    void chooserCatalogueLargerThanTheRecord();
    void chooserCaptionsNameTheLimit();
    void chooserMovieStepping_data();
    void chooserMovieStepping();
    void animationConfigReads_data();
    void animationConfigReads();
    void animationConfigRoundTripKeepsOtherKeys();
    void animationConfigRefusesDamagedFile();
};

void TestCatalogue::gbOffset_data()
{
    QTest::addColumn<QString>("gb");
    QTest::addColumn<QString>("languageAni");
    QTest::addColumn<int>("add");
    QTest::addColumn<QString>("expectedGb");
    QTest::addColumn<QString>("expectedLanguageAni");
    // Each GB entry is raised by add and the numbers 1..add are put in front: 01,02,04 with add 2
    // gives 03,04,06 plus 01,02, which is "01,02,03,04,06". LanguageAni 14,15 becomes 16,17.
    QTest::newRow("offset 2") << "01,02,04"
                              << "14,15" << 2 << "01,02,03,04,06"
                              << "16,17";
    // With an offset of zero both texts come back untouched, including the space and the unsorted
    // order.
    QTest::newRow("no offset keeps the text") << "4, 2"
                                              << "15,14" << 0 << "4, 2"
                                              << "15,14";
    // 97 and 98 plus 3 give 100 and 101, which keep three digits after 01,02,03. The LanguageAni
    // entry 98 becomes 101.
    QTest::newRow("sorted as text past 99") << "97,98"
                                            << "98" << 3 << "01,02,03,100,101"
                                            << "101";
    // 05 plus 11 gives 16. The inserted 1..11 are padded to two digits only below 10.
    QTest::newRow("ten and more gain no zero") << "05"
                                               << "" << 11
                                               << "01,02,03,04,05,06,07,08,"
                                                  "09,10,11,16"
                                               << "";
    // The word "xx" is dropped from both lists, so "01,xx,03" with add 1 keeps 02,04 and gains 01,
    // and a LanguageAni holding only "xx" becomes empty.
    QTest::newRow("a word in the list is left out") << "01,xx,03"
                                                    << "xx" << 1 << "01,02,04"
                                                    << "";
}

void TestCatalogue::gbOffset()
{
    QFETCH(QString, gb);
    QFETCH(QString, languageAni);
    QFETCH(int, add);
    // A single call returns both shifted lists in one struct.
    const GbAnimationLists lists = ShiftGbAnimationLists(gb, languageAni, add);
    QTEST(lists.gb, "expectedGb");
    QTEST(lists.languageAni, "expectedLanguageAni");
}

void TestCatalogue::startupCatalogue_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QList<int>>("numbers");
    // In these rows an AnimationN key is offered when its value ends in 1. The first line of the
    // section is skipped whatever it holds.
    QTest::newRow("value 0 left out, first line never used")
        << QByteArray("total=50\nAnimation1=1\nAnimation2=0\nAnimation17=1\n")
        << QList<int> {1, 17};
    QTest::newRow("the first line is not used even when it offers")
        << QByteArray("Animation3=1\nAnimation4=1\n") << QList<int> {4};
    QTest::newRow("a value ending in 1 offers")
        << QByteArray("total=50\nAnimation5=11\nAnimation6=10\n") << QList<int> {5};
    // Keys without a number after "Animation", and Animation999, give no entry.
    QTest::newRow("keys that give no number are left out")
        << QByteArray("total=50\nAnim=1\nAnimationX=1\nAnimation999=1\nAnimation7=1\n")
        << QList<int> {7};
    QTest::newRow("empty section") << QByteArray() << QList<int> {};
}

void TestCatalogue::startupCatalogue()
{
    QFETCH(QByteArray, section);
    QFETCH(QList<int>, numbers);
    AnimationCatalogue catalogue;
    // GB=01,02,04 with GBADD=2 is the same input as the gbOffset row "offset 2", so gbList matches
    // that row's result.
    catalogue.buildStartup(
        iniOf("[GBAnimination]\nGB=01,02,04\nGBADD=2\n[Animination]\n" + section));
    QCOMPARE(catalogue.numbers(), numbers);
    QCOMPARE(catalogue.names().size(), numbers.size());
    // Names are "Animination k" counted by position, not by animation number, so the last name
    // uses numbers.size().
    if (!numbers.isEmpty())
        QCOMPARE(catalogue.names().last(),
                 QStringLiteral("Animination ") + QString::number(numbers.size()));
    QCOMPARE(catalogue.gbList(), QStringLiteral("01,02,03,04,06"));
    // LanguageAni was not written: its default, raised by the offset.
    QCOMPARE(catalogue.languageAni(), QStringLiteral("16,17,18,19,21,22,23,25,26,27"));
}

void TestCatalogue::namesByLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("names");
    // Positions 1, 2, 3 hold the animations 5, 2, 9; the file names indices 0..5.
    QTest::newRow("French by number") << "FRANCAIS" << QStringList {"n 5", "n 2", ""};
    QTest::newRow("English by position") << "ENGLISH" << QStringList {"n 1", "n 2", "n 3"};
    QTest::newRow("Dutch by position") << "NEDERLANDS" << QStringList {"n 1", "n 2", "n 3"};
}

void TestCatalogue::namesByLanguage()
{
    QFETCH(QString, language);
    AnimationCatalogue catalogue;
    catalogue.GetAnimationList(iniOf("[AnimationList]\nLDList=5,2,9\n"), namesFile("n", 6),
                               language, ModelFamily::HD, false);
    QCOMPARE(catalogue.numbers(), (QList<int> {5, 2, 9}));
    QTEST(catalogue.names(), "names");
}

void TestCatalogue::colourEntryOfTheLanguageVariant_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("variant");
    QTest::newRow("Dutch 17") << "NEDERLANDS" << 17 << 89;
    // French returns the number unchanged, and Dutch 30 has no variant, so it also stays 30.
    QTest::newRow("French 17 keeps its number") << "FRANCAIS" << 17 << 17;
    QTest::newRow("English 6") << "ENGLISH" << 6 << 82;
    QTest::newRow("Italian 11") << "ITALIANO" << 11 << 84;
    // A language outside the known list gives the same variant as Italian would.
    QTest::newRow("another language counts as Italian") << "Chinese" << 29 << 123;
    QTest::newRow("Dutch 29") << "NEDERLANDS" << 29 << 125;
    QTest::newRow("Dutch 30 has no variant") << "NEDERLANDS" << 30 << 30;
}

// The catalogue and the upload find the same variant, and the colour list is read at it.
void TestCatalogue::colourEntryOfTheLanguageVariant()
{
    QFETCH(QString, language);
    QFETCH(int, number);
    QFETCH(int, variant);
    // One function takes the index from LanguageIndex and the other takes the language name, and
    // both must give the same variant.
    QCOMPARE(LanguageVariantNumber(number, LanguageIndex(language)), variant);
    QCOMPARE(LanguageAnimationNumber(number, language), variant);

    // Every colour entry holds its own index + 1, so the value read tells which entry it was.
    QByteArray colours;
    // Entry v of the 130-entry list holds v+100, so Dutch 17 reads entry 89 and expects 189.
    for (int v = 1; v <= 130; ++v)
        colours += (v > 1 ? "," : "") + QByteArray::number(v + 100 > 255 ? 1 : v + 100);
    AnimationCatalogue catalogue;
    catalogue.GetAnimationList(iniOf("[AnimationList]\nLDList=" + QByteArray::number(number)
                                     + "\nColorList=" + colours + '\n'),
                               LanguageFile(), language, ModelFamily::HD, false);
    const int expected = variant + 100 > 255 ? 1 : variant + 100;
    // Position 1 holds the single LDList animation, so its colour value is read at that
    // animation's variant, not at its own number.
    QCOMPARE(catalogue.colourValueAt(1), expected);

    // A colour list too short for the variant: no colourless form.
    catalogue.GetAnimationList(
        iniOf("[AnimationList]\nLDList=" + QByteArray::number(number) + "\nColorList=7\n"),
        LanguageFile(), language, ModelFamily::HD, false);
    // With a one-entry ColorList only variant 1 could find an entry. No row here has variant 1, so
    // every row expects 0.
    QCOMPARE(catalogue.colourValueAt(1), variant == 1 ? 7 : 0);
}

void TestCatalogue::previewMovie_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<QString>("dirtext");
    QTest::addColumn<QString>("movie");
    // LanguageAni is "05,14": animation 5 and 14 have one movie per language.
    QTest::newRow("plain, colour") << "ENGLISH" << 7 << false << "0"
                                   << "video\\7.swf";
    QTest::newRow("plain, colourless") << "ENGLISH" << 7 << false << "12"
                                       << "video2G\\7.swf";
    // For plain animations static adds an Ani_Static folder, whatever the language.
    QTest::newRow("plain static") << "NEDERLANDS" << 7 << true << "0"
                                  << "video\\Ani_Static\\7.swf";
    // Animation 5 is in LanguageAni, yet French still plays the plain movie.
    QTest::newRow("French plays the plain form") << "FRANCAIS" << 5 << false << "0"
                                                 << "video\\5.swf";
    // The movie file uses the number without the list's leading zero: "5.swf", not "05.swf".
    QTest::newRow("English form, no leading zero") << "ENGLISH" << 5 << false << "0"
                                                   << "video\\SAnimination\\English\\5.swf";
    // A static language form adds an S folder under the language folder.
    QTest::newRow("English static") << "ENGLISH" << 14 << true << "3"
                                    << "video2G\\SAnimination\\English\\S\\14.swf";
    QTest::newRow("Dutch is Belgium") << "NEDERLANDS" << 14 << false << "0"
                                      << "video\\SAnimination\\Belgium\\14.swf";
    QTest::newRow("Italian") << "ITALIANO" << 14 << false << "0"
                             << "video\\SAnimination\\Italian\\14.swf";
    // A language without a folder has no movie for a language-specific animation but still plays
    // plain ones.
    QTest::newRow("another language has no movie") << "Chinese" << 14 << false << "0"
                                                   << "";
    QTest::newRow("another language, plain animation") << "Chinese" << 7 << false << "0"
                                                       << "video\\7.swf";
    // "1" occurs in "14" as text but is no entry of the list.
    QTest::newRow("a number inside another is no entry") << "ENGLISH" << 1 << false << "0"
                                                         << "video\\1.swf";
}

void TestCatalogue::previewMovie()
{
    QFETCH(QString, language);
    QFETCH(int, number);
    QFETCH(bool, isStatic);
    QFETCH(QString, dirtext);
    AnimationCatalogue catalogue;
    // Both sections share one text. buildStartup takes LanguageAni from [GBAnimination] and
    // GetAnimationList takes LDList from [AnimationList].
    const IniFile settings = iniOf("[GBAnimination]\nLanguageAni=05,14\n[AnimationList]\nLDList="
                                   + QByteArray::number(number) + '\n');
    catalogue.buildStartup(settings);
    catalogue.GetAnimationList(settings, LanguageFile(), language, ModelFamily::HD, false);
    // The list has one entry, so position 1 is valid, while 2 and 0 lie outside it and give an
    // empty path.
    QTEST(catalogue.previewMovie(isStatic, 1, dirtext), "movie");
    QCOMPARE(catalogue.previewMovie(isStatic, 2, dirtext), QString());
    QCOMPARE(catalogue.previewMovie(isStatic, 0, dirtext), QString());
}

void TestCatalogue::chooserOpensWithTheProgrammesAnimations()
{
    // ColorList "0,0,0,9" gives only animation 4 a non-zero entry, which makes its colour control
    // usable.
    const AnimationCatalogue catalogue = catalogueOf(6, "ColorList=0,0,0,9\n");
    Programme programme;
    programme.item(0) = itemOfKind(ItemKind::Texte, 0);
    programme.item(1) = itemOfKind(4, 1);
    programme.item(1).inspeed = 7;
    programme.item(1).stoptime = 9;
    programme.item(1).isStatic = true;
    programme.item(1).dirtext = QStringLiteral("9");
    programme.item(1).colourBits = 1;
    programme.item(2) = itemOfKind(2, 2);
    programme.count = 3;

    AnimationChooser chooser;
    // Items of kind 4 and 2 tick entries 4 and 2. The Texte item ticks nothing here, and the limit
    // passed is 15.
    chooser.open(catalogue, programme, 15);
    QCOMPARE(chooser.names(), (QStringList {"A1", "A2", "A3", "A4", "A5", "A6"}));
    QCOMPARE(chooser.tickedCount(), 2);
    QVERIFY(chooser.isTicked(2) && chooser.isTicked(4) && !chooser.isTicked(1));
    // Selection starts at entry 1 even though entry 1 is not ticked.
    QCOMPARE(chooser.selected(), 1);

    // An entry the programme does not hold starts from the defaults.
    ChooserEntryView view = chooser.view();
    // An untouched entry starts at speed position 3 and stop position 3, non-static, in colour,
    // and plays the plain movie.
    QCOMPARE(view.speedPosition, 3);
    QCOMPARE(view.stopPosition, 3);
    QVERIFY(!view.isStatic && view.speedEnabled);
    QVERIFY(!view.colourEnabled && view.colourYes);
    QCOMPARE(view.movie, QStringLiteral("video\\1.swf"));
    QCOMPARE(chooser.record().positions.at(0).nameint, 1);
    QCOMPARE(chooser.record().positions.at(0).datastring, QStringLiteral("A1"));

    // A held one shows the item's settings.
    view = chooser.select(4);
    QCOMPARE(view.position, 4);
    // inspeed 7 shows as speed position 1 and stoptime 9 as stop position 5, the inverse of the
    // mapping in chooserControlsWriteTheRecord. Static disables the speed control.
    QCOMPARE(view.speedPosition, 1);
    QCOMPARE(view.stopPosition, 5);
    QVERIFY(view.isStatic && !view.speedEnabled);
    // colourBits 1 shows as colourless and is stored as InfoColor 1. dirtext "9" together with
    // static gives the video2G Ani_Static path.
    QVERIFY(view.colourEnabled && !view.colourYes);
    QCOMPARE(view.movie, QStringLiteral("video2G\\Ani_Static\\4.swf"));
    QCOMPARE(chooser.record().positions.at(3).InfoColor, 1);

    // Out of range selects nothing new.
    QCOMPARE(chooser.select(7).position, 4);
    QCOMPARE(chooser.select(0).position, 4);
}

void TestCatalogue::chooserTickLimit()
{
    AnimationChooser chooser;
    // A limit of 2 over five entries.
    chooser.open(catalogueOf(5), Programme(), 2);
    QVERIFY(chooser.setTicked(1, true));
    QVERIFY(!chooser.atLimit());
    QVERIFY(!chooser.isGreyed(3));
    QVERIFY(chooser.setTicked(3, true));
    QVERIFY(chooser.atLimit());
    // At the limit every unticked entry is greyed and ticked ones are not.
    QVERIFY(chooser.isGreyed(2) && !chooser.isGreyed(1));

    // Past the limit: undone.
    QVERIFY(!chooser.setTicked(2, true));
    QVERIFY(!chooser.isTicked(2));
    QCOMPARE(chooser.tickedCount(), 2);

    // Unticking is always allowed and lifts the grey.
    QVERIFY(chooser.setTicked(1, false));
    QVERIFY(!chooser.isGreyed(2));
    QVERIFY(chooser.setTicked(2, true));
    // Entry 9 does not exist among five, so the tick is refused and the count stays 2.
    QVERIFY(!chooser.setTicked(9, true));
    QCOMPARE(chooser.tickedCount(), 2);
}

void TestCatalogue::chooserControlsWriteTheRecord()
{
    AnimationChooser chooser;
    // ColorList "0,0,44" gives only animation 3 a colourless form, whose value is 44.
    chooser.open(catalogueOf(3, "ColorList=0,0,44\n"), Programme(), 15);
    ChooserEntryView view = chooser.select(3);
    QVERIFY(view.colourEnabled && view.colourYes);

    view = chooser.setSpeedPosition(1);
    // Speed position 1 writes inspeed 7 and position 5 writes 1. Stop position 1 writes stoptime 1
    // and position 5 writes 9.
    QCOMPARE(chooser.record().positions.at(2).inspeed, 7);
    QCOMPARE(view.speedPosition, 1);
    chooser.setSpeedPosition(5);
    QCOMPARE(chooser.record().positions.at(2).inspeed, 1);
    chooser.setStopPosition(1);
    QCOMPARE(chooser.record().positions.at(2).stoptime, 1);
    view = chooser.setStopPosition(5);
    QCOMPARE(chooser.record().positions.at(2).stoptime, 9);
    QCOMPARE(view.stopPosition, 5);

    view = chooser.setColour(false);
    // Turning colour off stores the animation's colourless entry in dirstr and switches the movie
    // to video2G.
    QCOMPARE(chooser.record().positions.at(2).dirstr, QStringLiteral("44"));
    QVERIFY(!view.colourYes);
    QCOMPARE(view.movie, QStringLiteral("video2G\\3.swf"));
    view = chooser.setStatic(true);
    QVERIFY(view.isStatic && !view.speedEnabled);
    QCOMPARE(view.movie, QStringLiteral("video2G\\Ani_Static\\3.swf"));
    view = chooser.setColour(true);
    // Turning colour back on stores "0" again.
    QCOMPARE(chooser.record().positions.at(2).dirstr, QStringLiteral("0"));

    // An animation without a colourless form stays in colour.
    chooser.select(1);
    // Animation 1 has a zero colour entry, so asking for colourless leaves dirstr "0" and the
    // control disabled.
    view = chooser.setColour(false);
    QCOMPARE(chooser.record().positions.at(0).dirstr, QStringLiteral("0"));
    QVERIFY(view.colourYes && !view.colourEnabled);
    // Only the selected entry changed.
    QCOMPARE(chooser.record().positions.at(1), [] {
        // An entry that was never selected holds only its number and catalogue name, equal to a
        // default AnimationSettings in every other field.
        AnimationSettings fresh;
        fresh.nameint = 2;
        fresh.datastring = QStringLiteral("A2");
        return fresh;
    }());
}

void TestCatalogue::chooserOkReplacesTheAnimations_data()
{
    QTest::addColumn<ProgrammeKind>("kind");
    QTest::addColumn<int>("items");
    QTest::addColumn<QList<int>>("animationsAt"); // indexes of the animation items
    QTest::addColumn<int>("ticked"); // entries 1..ticked are ticked
    QTest::addColumn<bool>("pending");
    QTest::addColumn<int>("added");
    // 5 animation items are removed and 35 remain, so only 9 of the 12 ticked fit. In this row and
    // the pending row the result reaches 44 items (35+9 and 42+2).
    QTest::newRow("40 items, 5 animations, 12 ticked: 9 added")
        << ProgrammeKind::Normal << 40 << QList<int> {0, 7, 8, 20, 39} << 12 << false << 9;
    QTest::newRow("room for all") << ProgrammeKind::Normal << 3 << QList<int> {1} << 4 << false
                                  << 4;
    QTest::newRow("a pending item is dropped first")
        << ProgrammeKind::Normal << 44 << QList<int> {2} << 3 << true << 2;
    // 2 of the 5 items are animations, so 3 remain and 3 of the 5 ticked are added, making 6
    // items.
    QTest::newRow("special: 6 less the items")
        << ProgrammeKind::Special << 5 << QList<int> {0, 4} << 5 << false << 3;
    QTest::newRow("nothing ticked only removes")
        << ProgrammeKind::Special << 4 << QList<int> {0, 1, 2, 3} << 0 << false << 0;
}

void TestCatalogue::chooserOkReplacesTheAnimations()
{
    QFETCH(ProgrammeKind, kind);
    QFETCH(int, items);
    QFETCH(QList<int>, animationsAt);
    QFETCH(int, ticked);
    QFETCH(bool, pending);
    QFETCH(int, added);

    ProgrammeModel model;
    Programme &programme = model.programme(kind);
    QStringList keptTexts;
    for (int i = 0; i < items; ++i) {
        const bool animation = animationsAt.contains(i);
        // Animation items get kind 20, so on open they tick entry 20. All other items are Heure
        // items.
        programme.item(i) = itemOfKind(animation ? 20 : ItemKind::Heure, i);
        // Each window is tagged with its item's index so the test can check that windows move with
        // their items.
        programme.windows.at(size_t(i)).dates = QStringLiteral("window ") + QString::number(i);
        // When pending is set, the last item is the pending one. It is dropped whatever its kind
        // and is not among the kept texts.
        const bool isPending = pending && i == items - 1;
        if (!animation && !isPending)
            keptTexts.append(programme.item(i).text);
    }
    programme.count = items;

    AnimationChooser chooser;
    chooser.open(catalogueOf(20), programme, 15);
    QVERIFY(chooser.isTicked(20));
    // Entries 1..ticked are ticked and all others, including entry 20 from the programme, are
    // unticked.
    for (int position = 1; position <= 20; ++position)
        chooser.setTicked(position, position <= ticked);
    // Entry 2 gets speed position 1 (inspeed 7) and static, which the check later expects only for
    // the second added item.
    chooser.select(2);
    chooser.setSpeedPosition(1);
    chooser.setStatic(true);

    const ChooserOutcome outcome = chooser.accept(model, kind, ModelFamily::GB, pending);
    QCOMPARE(outcome.pendingDropped, pending);
    // A pending item that was also an animation is reported as dropped, not as removed, so it is
    // not counted twice.
    QCOMPARE(outcome.removed,
             int(animationsAt.size()) - (pending && animationsAt.contains(items - 1)));
    QCOMPARE(outcome.added, added);
    QCOMPARE(programme.count, int(keptTexts.size()) + added);
    QCOMPARE(outcome.lastIndex, programme.count - 1);

    // The other items kept their order, moved up with their windows, renumbered.
    for (int i = 0; i < keptTexts.size(); ++i) {
        const ProgrammeItem &item = programme.item(i);
        QCOMPARE(item.text, keptTexts.at(i));
        // Kept items are renumbered from 1 in their new places. Only the number before the colon
        // changes.
        QVERIFY2(item.caption.startsWith(QString::number(i + 1) + u':'), qPrintable(item.caption));
        QVERIFY(item.caption.endsWith(QStringLiteral(":kind 139")));
        // The text "item i" has the original index after its first five characters, which names
        // the window that should have moved with the item.
        const int from = item.text.mid(5).toInt();
        QCOMPARE(programme.windows.at(size_t(i)).dates,
                 QStringLiteral("window ") + QString::number(from));
    }
    // Then the ticked animations in catalogue order, with the record's settings.
    for (int n = 0; n < added; ++n) {
        const int index = int(keptTexts.size()) + n;
        const ProgrammeItem &item = programme.item(index);
        // Ticked entries are added in catalogue order, so added item n carries animation n+1 and
        // the caption "index+1:A(n+1)".
        QCOMPARE(int(item.name), n + 1);
        QCOMPARE(item.caption,
                 QString::number(index + 1) + QStringLiteral(":A") + QString::number(n + 1));
        QCOMPARE(item.text, QStringLiteral("A") + QString::number(n + 1));
        QVERIFY(item.enabled);
        // Each added item records the model family passed to accept and colour dirtext "0".
        QCOMPARE(item.GB_HDID, int(ModelFamily::GB));
        QCOMPARE(item.dirtext, QStringLiteral("0"));
        QCOMPARE(int(item.inspeed), n == 1 ? 7 : 3);
        QCOMPARE(item.isStatic, n == 1);
        QCOMPARE(int(item.stoptime), 5);
    }
}

// The record covers every position an item can name; a longer catalogue lists no more and
// nothing is written past the record.
void TestCatalogue::chooserCatalogueLargerThanTheRecord()
{
    const AnimationCatalogue catalogue = catalogueOf(200);
    QCOMPARE(catalogue.count(), 200);
    Programme programme;
    // An item naming the last position ticks the last entry of the record.
    programme.item(0) = itemOfKind(ChooserPositions, 0);
    programme.count = 1;

    AnimationChooser chooser;
    chooser.open(catalogue, programme, 15);
    QCOMPARE(chooser.count(), ChooserPositions);
    QCOMPARE(chooser.record().total, ChooserPositions);
    QCOMPARE(chooser.record().positions.size(), qsizetype(ChooserPositions));
    QVERIFY(chooser.isTicked(ChooserPositions));
    QVERIFY(!chooser.setTicked(ChooserPositions + 1, true));
    // Selecting one past the record keeps the current selection at 1.
    QCOMPARE(chooser.select(ChooserPositions + 1).position, 1);
    // Entries 101 and 102 come before the last position in catalogue order, so they are added
    // first and the item from the programme comes third.
    QVERIFY(chooser.setTicked(101, true));
    QVERIFY(chooser.setTicked(102, true));

    ProgrammeModel model;
    model.normal = programme;
    const ChooserOutcome outcome
        = chooser.accept(model, ProgrammeKind::Normal, ModelFamily::HD, false);
    QCOMPARE(outcome.added, 3);
    QCOMPARE(int(model.normal.item(0).name), 101);
    QCOMPARE(int(model.normal.item(1).name), 102);
    QCOMPARE(int(model.normal.item(2).name), ChooserPositions);
    // The caption joins the new index 3 with the catalogue's name for the last position.
    QCOMPARE(model.normal.item(2).caption, QStringLiteral("3:A136"));
}

void TestCatalogue::chooserCaptionsNameTheLimit()
{
    const LanguageFile file = LanguageFile::fromIni(
        iniOf("[Translations]\ntpform.lbl8.Caption=Choose up to 15 animations\n"
              "tpform.lbl9.Caption=15 at most (15!)\ntpform.lbl5.Caption=Fine\n"
              "[Message]\nYES_NO=JA  NEE\n"));
    const ChooserTexts texts = ReadChooserTexts(file, QStringLiteral("NEDERLANDS"));
    QCOMPARE(texts.ok, QStringLiteral("Fine"));
    QCOMPARE(texts.speedCaption, QStringLiteral("Vitesse")); // missing key: the French text
    // "JA  NEE" gives "JA " for yes and "NEE" for no, and a language outside the list gives "YES".
    QCOMPARE(texts.staticYes, QStringLiteral("JA "));
    QCOMPARE(texts.staticNo, QStringLiteral("NEE"));
    QCOMPARE(ReadChooserTexts(file, QStringLiteral("Chinese")).staticYes, QStringLiteral("YES"));

    const ChooserTexts special = ChooserTextsForLimit(texts, 2);
    // Every "15" in the header and the limit message is replaced by the limit: "15 at most (15!)"
    // becomes "2 at most (2!)".
    QCOMPARE(special.header, QStringLiteral("Choose up to 2 animations"));
    QCOMPARE(special.limitMessage, QStringLiteral("2 at most (2!)"));
    // For the limit 15 the texts come back unchanged.
    QCOMPARE(ChooserTextsForLimit(texts, 15), texts);

    // With no [system] keys, Normal allows 15 and Special allows 2. For Special, SpeAniTotal sets
    // the limit and AniTotal does not.
    QCOMPARE(AnimationLimit(iniOf(""), ProgrammeKind::Normal), 15);
    QCOMPARE(AnimationLimit(iniOf(""), ProgrammeKind::Special), 2);
    QCOMPARE(
        AnimationLimit(iniOf("[system]\nSpeAniTotal=4\nAniTotal=20\n"), ProgrammeKind::Special), 4);
}

void TestCatalogue::chooserMovieStepping_data()
{
    QTest::addColumn<int>("inspeed");
    QTest::addColumn<int>("stoptime");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("passes");
    // 5 x 300000 / (15 x 20 x 4) + 1 = 1250 + 1
    QTest::newRow("speed 3, stop 5, 20 frames") << 3 << 5 << 20 << 60 << 1251;
    // 1 x 300000 / (15 x 400 x 8) + 1 = 6 + 1 (integer division)
    QTest::newRow("slowest, shortest, long movie") << 7 << 1 << 400 << 120 << 7;
    // With zero frames there is no pass to make, whatever the stop time.
    QTest::newRow("no frames: no pass") << 1 << 9 << 0 << 30 << 0;
}

void TestCatalogue::chooserMovieStepping()
{
    QFETCH(int, inspeed);
    QFETCH(int, stoptime);
    QFETCH(int, frames);
    QFETCH(int, passes);
    QTEST(ChooserFrameIntervalMs(inspeed), "interval");
    QCOMPARE(ChooserPassLimit(stoptime, frames, inspeed), passes);

    // Walk the movie tick by tick: every frame of every pass is shown, then it stands.
    int frame = 0;
    int done = 0;
    // shown starts at 1 for the first frame, which is on screen before any tick.
    int shown = 1;
    // The ten-million cap ends the walk if the stepper never returns a stopping tick.
    for (int tick = 0; tick < 10'000'000; ++tick) {
        const ChooserTick step = StepChooserMovie(frame, frames, done, passes);
        if (step == ChooserTick::Stop)
            break;
        if (step == ChooserTick::Forward) {
            ++frame;
        } else {
            // Any tick other than Forward rewinds to frame 0 and counts one finished pass.
            frame = 0;
            ++done;
        }
        ++shown;
        if (step == ChooserTick::RewindAndStop)
            break;
    }
    QCOMPARE(done, passes);
    // Each pass takes frames ticks (frames-1 forwards and one rewind), so shown is passes × frames
    // + 1. With zero frames the first tick stops at once.
    QCOMPARE(shown, frames == 0 ? 1 : passes * frames + 1);
}

void TestCatalogue::animationConfigReads_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("staticFrame");
    QTest::addColumn<int>("mirror");
    QTest::addColumn<QString>("dutch");

    QTest::newRow("missing keys give the defaults")
        << QByteArray("[other]\nx=1\n") << 3 << 126 << QStringLiteral("Animation 126");
    QTest::newRow("keys compare without case")
        << QByteArray("[SETTING]\nstaticframe=7\nMIRRORID=45\n[country]\nnederlands=Hart\n") << 7
        << 45 << QStringLiteral("Hart");
    QTest::newRow("a value that is no number keeps the default")
        << QByteArray("[setting]\nStaticFrame=abc\nMirrorID=\n") << 3 << 126
        << QStringLiteral("Animation 126");
    QTest::newRow("Windows-1252 names")
        << QByteArray("[setting]\r\nStaticFrame=0\r\nMirrorID=130\r\n[Country]\r\nNEDERLANDS="
                      "Caf\xe9\r\n")
        << 0 << 130 << QStringLiteral("Caf\u00e9");
}

void TestCatalogue::animationConfigReads()
{
    QFETCH(QByteArray, text);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("130/Config.ini"));
    writeAll(path, text);
    TAnmiConfigIniOptions options;
    // The value 1 is set before loading so that each row shows the load replaced it, even when the
    // key is missing and the default comes back.
    options.settingMirrorID = 1; // a load replaces what the record held
    QVERIFY(options.LoadFromFile(path));
    QTEST(options.settingStaticFrame, "staticFrame");
    QTEST(options.settingMirrorID, "mirror");
    QTEST(options.CountryNEDERLANDS, "dutch");
}

void TestCatalogue::animationConfigRoundTripKeepsOtherKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    // A comment line and the unknown key Frames must both survive the save.
    writeAll(path, "; made by the packager\n[setting]\nStaticFrame=9\nFrames=40\n");
    TAnmiConfigIniOptions options;
    QVERIFY(options.LoadFromFile(path));
    QCOMPARE(options.settingStaticFrame, 9);
    options.settingMirrorID = 131;
    options.CountryITALIANO = QStringLiteral("Croce verde");
    QVERIFY(options.SaveToFile(path));

    const QByteArray written = readAll(path);
    QVERIFY(written.contains("; made by the packager"));
    QVERIFY(written.contains("Frames=40"));
    TAnmiConfigIniOptions again;
    QVERIFY(again.LoadFromFile(path));
    // A fresh record loaded from the saved file must equal the edited one in every field.
    QCOMPARE(again, options);

    // Without a file, the record neither reads nor writes anything.
    TAnmiConfigIniOptions untouched;
    // Passing nullptr as the file to LoadSettings and SaveSettings leaves the record equal to a
    // default one.
    untouched.LoadSettings(nullptr);
    untouched.SaveSettings(nullptr);
    QCOMPARE(untouched, TAnmiConfigIniOptions());

    // A missing file is written new.
    const QString fresh = dir.filePath(QStringLiteral("new/Config.ini"));
    // The directory is made here, so only the file itself is new to SaveToFile.
    QDir().mkpath(QFileInfo(fresh).absolutePath());
    QVERIFY(options.SaveToFile(fresh));
    QVERIFY(again.LoadFromFile(fresh));
    QCOMPARE(again, options);
}

void TestCatalogue::animationConfigRefusesDamagedFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Config.ini"));
    // Sixty-four NUL bytes follow valid INI text, so the file is refused even though MirrorID=140
    // could be read.
    QByteArray binary("[setting]\nMirrorID=140\n");
    binary.append(QByteArray(64, '\0'));
    writeAll(path, binary);

    TAnmiConfigIniOptions options;
    options.settingMirrorID = 7;
    QString error;
    QVERIFY(!options.LoadFromFile(path, &error));
    QVERIFY(!error.isEmpty());
    // A refused load still resets the record: the preset MirrorID 7 is gone.
    QCOMPARE(options, TAnmiConfigIniOptions());

    error.clear();
    QVERIFY(!options.SaveToFile(path, &error));
    QVERIFY(!error.isEmpty());
    // A refused save leaves the file's bytes exactly as they were written.
    QCOMPARE(readAll(path), binary);
}

// Runs the tests without a QApplication. The class is declared in this .cpp with Q_OBJECT, so the
// moc output is included after it.
QTEST_APPLESS_MAIN(TestCatalogue)

#include "tst_catalogue.moc"
