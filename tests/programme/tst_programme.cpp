/*
 * Tests the programme layer from item creation through saving, loading and the menu's open
 * operations. Each test builds a fresh Installation, which seeds a temporary program folder with
 * its placeholder 1.bmp and points a ProgrammeFileContext at a FakeSchedules recorder and a
 * PictureStore. Most tests add items through AddItem, then either save with SaveProgrammeFile or
 * write records directly with BuildProgrammeRecords and paradox::WriteTable. They then read the
 * raw records back through savedRecords, or reload into a second ProgrammeModel and compare field
 * by field. Side effects of loading are checked too: the brightness keys in the settings file and
 * the schedule restores that FakeSchedules records.
 */
#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "core/ProgramFolder.h"
#include "programme/Bitmaps.h"
#include "programme/ItemBuilder.h"
#include "programme/ProgrammeFile.h"
#include "programme/ProgrammeModel.h"
#include "programme/ScheduleSnapshotSource.h"
#include "programme/paradox/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

// Lets QTest data columns carry these enums; the _data functions use addColumn<ProgrammeKind> and
// addColumn<ChooserEntry>, which need the types registered.
Q_DECLARE_METATYPE(tessaro::ProgrammeKind)
Q_DECLARE_METATYPE(tessaro::ChooserEntry)

namespace {

// Returns an empty array when the file cannot be opened, so a comparison against expected bytes
// fails rather than aborting; an absent file and an empty file therefore read the same.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE inside this void helper return from the helper alone: the failure is
// recorded, but the calling test continues with its next statement.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Schedule source for the tests. snapshot hands back a fixed text per kind and restore records
// every call, so a test can see whether a load restored a schedule, how often, and with which kind
// and text.
class FakeSchedules : public ScheduleSnapshotSource
{
public:
    // Any kind other than Normal gets the special text.
    QString snapshot(ProgrammeKind kind) override
    {
        return kind == ProgrammeKind::Normal ? normal : special;
    }
    // Always reports success and never writes the error pointer; each call appends one entry, so
    // the list keeps call order.
    bool restore(ProgrammeKind kind, const QString &text, QString *) override
    {
        restored.append({kind, text});
        return true;
    }

    // The two texts differ in both letter and length, so a test comparing TimeSect or a restored
    // text can tell which kind's snapshot it got.
    QString normal = QString(128, u'N');
    QString special = QString(87, u'S');
    QList<QPair<ProgrammeKind, QString>> restored;
};

// A program folder with its standard folders and 1.bmp.
struct Installation
{
    // Seeds the folder and writes the placeholder bitmap before the context is filled in; if
    // either fails, qFatal stops the whole test run, not just the current test.
    Installation()
    {
        QString error;
        if (!folder.seedFrom(QString(), &error) || !WritePlaceholderBitmap(folder, &error))
            qFatal("cannot prepare the program folder: %s", qPrintable(error));
        // The context holds pointers to this object's own schedules and pictures, so it is only
        // usable while this Installation lives; the family starts as HD and a test may switch it
        // afterwards.
        context.folder = folder;
        context.schedules = &schedules;
        context.family = ModelFamily::HD;
        context.pictures = &pictures;
    }

    // Resolves a name inside the temporary folder through ProgramFolder::path; tests pass names
    // with both '/' and '\\' separators.
    QString path(const QString &relative) const { return folder.path(relative); }

    // Builds a request with family HD, animation index 4 named Snake, and a caption chosen from
    // the entry: Date and Heure get their own names, and every other entry, Texte included, gets
    // "Temperature". AddItem's result is passed back unchanged.
    AddItemResult add(ProgrammeModel &model, ChooserEntry entry,
                      ProgrammeKind kind = ProgrammeKind::Normal)
    {
        AddItemRequest request;
        request.kind = kind;
        request.entry = entry;
        request.family = ModelFamily::HD;
        request.entryCaption = entry == ChooserEntry::Date ? QStringLiteral("Date")
            : entry == ChooserEntry::Heure                 ? QStringLiteral("Heure")
                                                           : QStringLiteral("Temperature");
        request.animationIndex = 4;
        request.animationName = QStringLiteral("Snake");
        return AddItem(model, pictures, request);
    }

    // Writes the pair of keys in group "bright" for the kind: brightauto and bright for Normal,
    // Sbrightauto and Sbright otherwise. The file is reloaded first, so other keys survive the
    // save.
    void setBright(ProgrammeKind kind, int automatic, int level)
    {
        IniFile settings = IniFile::load(folder.settingsFile());
        const bool normal = kind == ProgrammeKind::Normal;
        settings.writeInt(QStringLiteral("bright"),
                          normal ? QStringLiteral("brightauto") : QStringLiteral("Sbrightauto"),
                          automatic);
        settings.writeInt(QStringLiteral("bright"),
                          normal ? QStringLiteral("bright") : QStringLiteral("Sbright"), level);
        QVERIFY(settings.save());
    }

    // Reads the same two keys back as (automatic, level); a missing key reads as -1, so an absent
    // key cannot be mistaken for a written zero.
    QPair<int, int> bright(ProgrammeKind kind) const
    {
        const IniFile settings = IniFile::load(folder.settingsFile());
        const bool normal = kind == ProgrammeKind::Normal;
        return {
            settings.readInt(QStringLiteral("bright"),
                             normal ? QStringLiteral("brightauto") : QStringLiteral("Sbrightauto"),
                             -1),
            settings.readInt(QStringLiteral("bright"),
                             normal ? QStringLiteral("bright") : QStringLiteral("Sbright"), -1)};
    }

    // Declaration order is construction order: dir must exist before folder takes its path, and
    // folder and written before pictures, which is built from both.
    QTemporaryDir dir;
    ProgramFolder folder {dir.path()};
    WrittenFiles written;
    PictureStore pictures {folder, written};
    FakeSchedules schedules;
    // Filled in the constructor body, once every member above exists.
    ProgrammeFileContext context;
};

// The records of a saved file, in file order.
QList<paradox::Record> savedRecords(const QString &path, paradox::Table *table = nullptr)
{
    // A read failure only warns and leaves the list empty, so callers fail at their own size or
    // at() checks. When table is given it receives the whole read table, which callers need to
    // look fields up by name.
    paradox::Table read;
    QString error;
    if (!paradox::ReadTable(path, &read, &error))
        qWarning("cannot read %s: %s", qPrintable(path), qPrintable(error));
    if (table)
        *table = read;
    return read.records;
}

QString textField(const paradox::Table &table, const paradox::Record &record, const char *name)
{
    // Any value that is not a QString comes back as an empty string instead of throwing.
    const paradox::Value &value = record.at(table.fieldIndex(QString::fromLatin1(name)));
    return std::holds_alternative<QString>(value) ? std::get<QString>(value) : QString();
}

int numberField(const paradox::Table &table, const paradox::Record &record, const char *name)
{
    // std::get throws std::bad_variant_access when the field holds anything but a 32-bit integer;
    // there is no fallback value.
    return std::get<std::int32_t>(record.at(table.fieldIndex(QString::fromLatin1(name))));
}

bool sameProgrammes(const ProgrammeModel &a, const ProgrammeModel &b)
{
    // Compares what a failed load must leave alone: per programme the count, itemTable, TimeSect
    // and Bright; then both window lists and the model-wide Ctimeflag, isyesorno and
    // bitmapCounter. No other member is compared.
    auto sameProgramme = [](const Programme &x, const Programme &y) {
        return x.count == y.count && x.itemTable == y.itemTable && x.TimeSect == y.TimeSect
            && x.Bright == y.Bright;
    };
    return sameProgramme(a.normal, b.normal) && sameProgramme(a.special, b.special)
        && a.normal.windows == b.normal.windows && a.special.windows == b.special.windows
        && a.Ctimeflag == b.Ctimeflag && a.isyesorno == b.isyesorno
        && a.bitmapCounter == b.bitmapCounter;
}

} // namespace

// One slot per behaviour; QTest runs each slot that has a _data twin once per data row.
class TestProgramme : public QObject
{
    Q_OBJECT

private slots:
    void sizeCodes_data();
    void sizeCodes();
    void windowStringAndHex();

    void itemsAreStoredLastFirstAndRestoredInOrder();
    void valuesEncodedAsTheFileHoldsThem_data();
    void valuesEncodedAsTheFileHoldsThem();
    void brightnessRestoredForEachKind_data();
    void brightnessRestoredForEachKind();
    void copiedFileFindsItsPictures();
    void missingPicturesFallBackToPlaceholder();
    void fieldNamesMatchWithoutRegardToCase();
    void failedLoadLeavesProgrammeUnchanged_data();
    void failedLoadLeavesProgrammeUnchanged();
    void unsafePictureNameLoadsWithoutPictures_data();
    void unsafePictureNameLoadsWithoutPictures();
    void failedSaveKeepsPreviousFile();
    void bitmapCounterTravelsInOutmode();
    void specialProgrammeSavesFamilyInForce();
    void historyCopyAndSnapshots();
    void openNewDataRestoresTheKindsSchedule_data();
    void openNewDataRestoresTheKindsSchedule();

    void itemDefaults_data();
    void itemDefaults();
    void textItemNamesAndBaseBitmaps();
    void itemLimits_data();
    void itemLimits();
};

// Each row gives a font size and the expected TextSizeCode and OtherSizeCode results, with -1 in
// the text column meaning no value. For example, 9 gives 0x60 and 0x20; 14 and 16 share text code
// 0x90 but only 16 has another code; 11 has neither.
void TestProgramme::sizeCodes_data()
{
    QTest::addColumn<int>("fontsize");
    QTest::addColumn<int>("text");
    QTest::addColumn<int>("other"); // -1: the position keeps its code
    QTest::newRow("0") << 0 << 0 << 0;
    QTest::newRow("8") << 8 << 0x50 << -1;
    QTest::newRow("9") << 9 << 0x60 << 0x20;
    QTest::newRow("10") << 10 << 0x70 << -1;
    QTest::newRow("12") << 12 << 0x80 << 0x30;
    QTest::newRow("14") << 14 << 0x90 << -1;
    QTest::newRow("16") << 16 << 0x90 << 0x40;
    QTest::newRow("17") << 17 << 0xA0 << -1;
    QTest::newRow("11") << 11 << -1 << -1;
}

void TestProgramme::sizeCodes()
{
    QFETCH(int, fontsize);
    QFETCH(int, text);
    QFETCH(int, other);
    // Empty optionals become -1 so they compare against the int columns. For row 8,
    // TextSizeCode(8) holds 0x50 and OtherSizeCode(8) is empty, giving 0x50 and -1.
    QCOMPARE(TextSizeCode(fontsize).has_value() ? int(*TextSizeCode(fontsize)) : -1, text);
    QCOMPARE(OtherSizeCode(fontsize).has_value() ? int(*OtherSizeCode(fontsize)) : -1, other);
}

// A default window encodes as 28 zeros. Setting 28 hex digits fills date_time pair by pair, so
// digits 5–6, "15", land in date_time[2] as 0x15. windowString puts the flag first and the first
// date_time byte, 0x26, second, and the hex round-trips unchanged.
void TestProgramme::windowStringAndHex()
{
    DisplayWindow window;
    QCOMPARE(window.dateTimeHex(), QString(28, u'0'));
    QVERIFY(window.setDateTimeHex(QStringLiteral("2601150226031508301800000000")));
    QCOMPARE(window.date_time[2], std::uint8_t(0x15));
    window.flag = 1;
    const QString sent = window.windowString();
    QCOMPARE(sent.size(), 15);
    QCOMPARE(sent[0].unicode(), 1);
    QCOMPARE(sent[1].unicode(), 0x26);
    QCOMPARE(window.dateTimeHex(), QStringLiteral("2601150226031508301800000000"));
    // The rejected inputs are 26 digits, a non-hex 'G', a leading space and a leading '+'. The
    // check after the loop shows that each rejection leaves date_time as it was.
    for (const char *bad : {"26011502260315083018000000", "2601150226031508301800000G00",
                            " 601150226031508301800000000", "+601150226031508301800000000"})
        QVERIFY2(!window.setDateTimeHex(QLatin1String(bad)), bad);
    QCOMPARE(window.date_time[2], std::uint8_t(0x15));
}

// Items are added as Texte, Date, Animation, and the middle one is disabled. The file holds them
// last first, so index reads 2, 1, 0 and name reads 5, 138, 141, the values itemDefaults expects
// for Animation, Date and Texte. The disabled Date item is the only record whose time is "1".
void TestProgramme::itemsAreStoredLastFirstAndRestoredInOrder()
{
    Installation installation;
    ProgrammeModel model;
    QVERIFY(installation.add(model, ChooserEntry::Texte).added);
    QVERIFY(installation.add(model, ChooserEntry::Date).added);
    QVERIFY(installation.add(model, ChooserEntry::Animation).added);
    model.normal.item(1).enabled = false;
    const QString path = installation.path(QStringLiteral("Data1/HD/three.db"));
    QString error;
    // Saved under a name with no extension; reading three.db below shows the saved table gets the
    // .db name.
    QVERIFY2(SaveProgrammeFile(model, ProgrammeKind::Normal, installation.context,
                               installation.path(QStringLiteral("Data1/HD/three")), &error),
             qPrintable(error));

    paradox::Table table;
    const QList<paradox::Record> records = savedRecords(path, &table);
    QCOMPARE(table.fields, ProgrammeFields());
    QCOMPARE(records.size(), 3);
    QStringList indexes, kinds, times;
    for (const paradox::Record &record : records) {
        indexes << textField(table, record, "index");
        kinds << textField(table, record, "name");
        times << textField(table, record, "time");
    }
    QCOMPARE(indexes, QStringList({"2", "1", "0"}));
    QCOMPARE(kinds, QStringList({"5", "138", "141"}));
    QCOMPARE(times, QStringList({"0", "1", "0"}));

    // Loading puts the items back in their original order with the same fields. The Texte item's
    // empty text comes back as "Texte", the animation's dirtext as "0", and TimeSect takes the
    // Normal snapshot from FakeSchedules.
    ProgrammeModel loaded;
    const LoadResult result
        = LoadProgramme(loaded, ProgrammeKind::Normal, installation.context, path);
    QVERIFY2(result.loaded, qPrintable(result.error));
    QCOMPARE(result.itemCount, 3);
    QCOMPARE(loaded.normal.count, 3);
    for (int i = 0; i < 3; ++i) {
        const ProgrammeItem &was = model.normal.item(i);
        const ProgrammeItem &is = loaded.normal.item(i);
        QCOMPARE(is.caption, was.caption);
        QCOMPARE(is.name, was.name);
        QCOMPARE(is.enabled, was.enabled);
        QCOMPARE(is.text, was.text.isEmpty() ? QStringLiteral("Texte") : was.text);
        QCOMPARE(is.inmode, was.inmode);
        QCOMPARE(is.outspeed, was.outspeed);
        QCOMPARE(is.showlab, was.showlab);
        QCOMPARE(is.GB_HDID, was.GB_HDID);
    }
    QCOMPARE(loaded.normal.item(0).dirtext, model.normal.item(0).dirtext);
    QCOMPARE(loaded.normal.item(2).dirtext, QStringLiteral("0"));
    QCOMPARE(loaded.normal.TimeSect, installation.schedules.normal);
}

// Each row sets item fields and a window, then states what the record must hold and what loading
// gives back. A static item with inspeed 3 is stored as 131, which is 3 plus 128, and loads as
// static with speed 3. Colour 3 with flag5x7 1 is stored as Font5x7 49, which is 3 × 16 + 1. Blank
// or control-only Text2 text is stored as "NULL" and loads as one space. Empty dates are stored as
// "NO".
void TestProgramme::valuesEncodedAsTheFileHoldsThem_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<int>("inspeed");
    QTest::addColumn<int>("colourBits");
    QTest::addColumn<int>("flag5x7");
    QTest::addColumn<QString>("windowHex");
    QTest::addColumn<QString>("dates");
    // What the file holds, and what loading gives back.
    QTest::addColumn<QString>("storedText");
    QTest::addColumn<int>("storedInspeed");
    QTest::addColumn<int>("storedFont5x7");
    QTest::addColumn<QString>("storedDates");
    QTest::addColumn<QString>("loadedText");

    const QString noWindow(28, u'0');
    QTest::newRow("empty Texte") << 141 << "" << false << 3 << 0 << 0 << noWindow << ""
                                 << "Texte" << 3 << 0 << "NO"
                                 << "Texte";
    QTest::newRow("blank Text2") << 146 << " " << false << 3 << 0 << 1 << noWindow << ""
                                 << "NULL" << 3 << 1 << "NO"
                                 << " ";
    QTest::newRow("blanks and control characters")
        << 146 << QString::fromLatin1(" \t ") << false << 1 << 0 << 1 << noWindow << ""
        << "NULL" << 1 << 1 << "NO"
        << " ";
    QTest::newRow("static speed 3") << 141 << "Bonjour" << true << 3 << 0 << 0 << noWindow << ""
                                    << "Bonjour" << 131 << 0 << "NO"
                                    << "Bonjour";
    QTest::newRow("colour 3 with 5x7") << 146 << "AB" << false << 5 << 3 << 1 << noWindow << ""
                                       << "AB" << 5 << 49 << "NO"
                                       << "AB";
    QTest::newRow("own display window")
        << 138 << "Date" << false << 3 << 0 << 0 << "2601150226031508301800000000"
        << "15-01-2026"
        << "Date" << 3 << 0 << "15-01-2026"
        << "Date";
}

void TestProgramme::valuesEncodedAsTheFileHoldsThem()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(bool, isStatic);
    QFETCH(int, inspeed);
    QFETCH(int, colourBits);
    QFETCH(int, flag5x7);
    QFETCH(QString, windowHex);
    QFETCH(QString, dates);
    QFETCH(QString, storedText);
    QFETCH(int, storedInspeed);
    QFETCH(int, storedFont5x7);
    QFETCH(QString, storedDates);
    QFETCH(QString, loadedText);

    Installation installation;
    ProgrammeModel model;
    // Chooses the entry from the row's kind: 138 is Date, 141 is Texte, and anything else is
    // Text2.
    QVERIFY(installation
                .add(model,
                     kind == 138       ? ChooserEntry::Date
                         : kind == 141 ? ChooserEntry::Texte
                                       : ChooserEntry::Text2)
                .added);
    ProgrammeItem &item = model.normal.item(0);
    item.text = text;
    item.isStatic = isStatic;
    item.inspeed = std::uint8_t(inspeed);
    item.colourBits = std::uint8_t(colourBits);
    item.flag5x7 = flag5x7;
    DisplayWindow &window = model.normal.windows[0];
    QVERIFY(window.setDateTimeHex(windowHex));
    // The flag is 1 only when the window differs from 28 zeros, and the stored flag field must
    // match it.
    window.flag = windowHex == QString(28, u'0') ? 0 : 1;
    window.dates = dates;
    window.datee = dates;

    const QString path = installation.path(QStringLiteral("Data1/HD/one.db"));
    QString error;
    QVERIFY2(SaveProgrammeFile(model, ProgrammeKind::Normal, installation.context, path, &error),
             qPrintable(error));
    paradox::Table table;
    const QList<paradox::Record> records = savedRecords(path, &table);
    QCOMPARE(records.size(), 1);
    const paradox::Record &record = records[0];
    QCOMPARE(textField(table, record, "text"), storedText);
    QCOMPARE(numberField(table, record, "inspeed"), storedInspeed);
    QCOMPARE(numberField(table, record, "Font5x7"), storedFont5x7);
    // date_time is stored as the same 28 hex digits that were set.
    QCOMPARE(textField(table, record, "date_time"), windowHex);
    QCOMPARE(textField(table, record, "dates"), storedDates);
    QCOMPARE(textField(table, record, "datee"), storedDates);
    QCOMPARE(numberField(table, record, "flag"), int(window.flag));

    ProgrammeModel loaded;
    const LoadResult result
        = LoadProgramme(loaded, ProgrammeKind::Normal, installation.context, path);
    QVERIFY2(result.loaded, qPrintable(result.error));
    const ProgrammeItem &back = loaded.normal.item(0);
    QCOMPARE(back.text, loadedText);
    QCOMPARE(back.isStatic, isStatic);
    QCOMPARE(int(back.inspeed), inspeed);
    QCOMPARE(int(back.colourBits), colourBits);
    QCOMPARE(back.flag5x7, flag5x7);
    QCOMPARE(loaded.normal.windows[0].dateTimeHex(), windowHex);
    QCOMPARE(loaded.normal.windows[0].dates, storedDates); // a stored "NO" stays as text
    // The window string after reloading must equal the one before saving, so the flag and every
    // date_time byte survive the trip.
    QCOMPARE(loaded.normal.windows[0].windowString(), window.windowString());
}

void TestProgramme::brightnessRestoredForEachKind_data()
{
    QTest::addColumn<ProgrammeKind>("kind");
    QTest::newRow("normal: bright and brightauto") << ProgrammeKind::Normal;
    QTest::newRow("special: Sbright and Sbrightauto") << ProgrammeKind::Special;
}

// The saved kind's settings are (0, 7) and the other kind's are (1, 2); the saved record's Bright
// takes 7 from the saved kind. Before loading, the kind's pair is changed to (1, 3). Loading sets
// Bright to 7 and brings the pair back to (0, 7), while the other kind keeps (1, 2).
void TestProgramme::brightnessRestoredForEachKind()
{
    QFETCH(ProgrammeKind, kind);
    const ProgrammeKind other
        = kind == ProgrammeKind::Normal ? ProgrammeKind::Special : ProgrammeKind::Normal;
    Installation installation;
    ProgrammeModel model;
    QVERIFY(installation.add(model, ChooserEntry::Heure, kind).added);
    installation.setBright(kind, 0, 7);
    installation.setBright(other, 1, 2);
    const QString path = installation.path(QStringLiteral("Data2/HD/b.db"));
    QString error;
    QVERIFY2(SaveProgrammeFile(model, kind, installation.context, path, &error), qPrintable(error));
    paradox::Table table;
    QCOMPARE(numberField(table, savedRecords(path, &table).at(0), "Bright"), 7);

    installation.setBright(kind, 1, 3);
    ProgrammeModel loaded;
    QVERIFY(LoadProgramme(loaded, kind, installation.context, path).loaded);
    QCOMPARE(loaded.programme(kind).Bright, 7);
    QCOMPARE(installation.bright(kind), qMakePair(0, 7));
    QCOMPARE(installation.bright(other), qMakePair(1, 2));
}

// Each model picture of the item gets a distinct black bitmap, sized k+2 by 8, so each can be told
// apart. Only p.db and p.mb are copied into a second installation, with no .bmp files.
// OpenNewDATA, given a backslash folder, must rebuild every picture there from the file alone,
// with no warnings.
void TestProgramme::copiedFileFindsItsPictures()
{
    Installation first;
    ProgrammeModel model;
    QVERIFY(first.add(model, ChooserEntry::Texte).added);
    const ProgrammeItem &item = model.normal.item(0);
    QCOMPARE(item.dirtext, first.path(QStringLiteral("Texte.0_1.bmp")));
    const QStringList &codes = PictureModelCodes();
    for (int k = 0; k < codes.size(); ++k)
        writeAll(item.modelBitmapPath(codes[k]), BlackBitmapFile(k + 2, 8));
    QString error;
    QVERIFY2(SaveProgrammeFile(model, ProgrammeKind::Normal, first.context,
                               first.path(QStringLiteral("Data1/HD/p.db")), &error),
             qPrintable(error));

    Installation second;
    for (const char *name : {"p.db", "p.mb"})
        QVERIFY(QFile::copy(first.path(QStringLiteral("Data1/HD/") + QLatin1String(name)),
                            second.path(QStringLiteral("Data1/HD/") + QLatin1String(name))));
    ProgrammeModel loaded;
    const LoadResult result = OpenNewDATA(loaded, ProgrammeKind::Normal, second.context,
                                          QStringLiteral("Data1\\HD"), QStringLiteral("p.db"));
    QVERIFY2(result.loaded, qPrintable(result.error));
    QVERIFY(result.warnings.isEmpty());
    const ProgrammeItem &back = loaded.normal.item(0);
    QCOMPARE(back.dirtext, second.path(QStringLiteral("Texte.0_1.bmp")));
    for (int k = 0; k < codes.size(); ++k)
        QCOMPARE(readAll(back.modelBitmapPath(codes[k])), BlackBitmapFile(k + 2, 8));
    // The base picture named by dirtext is recreated in the second folder as a 1×1 black bitmap.
    QCOMPARE(readAll(back.dirtext), BlackBitmapFile(1, 1));
}

void TestProgramme::missingPicturesFallBackToPlaceholder()
{
    Installation installation;
    ProgrammeModel model;
    QVERIFY(installation.add(model, ChooserEntry::Text2).added);
    QVERIFY(installation.add(model, ChooserEntry::Temperature).added);
    const QString path = installation.path(QStringLiteral("Data1/HD/f.db"));
    QString error;
    QVERIFY2(SaveProgrammeFile(model, ProgrammeKind::Normal, installation.context, path, &error),
             qPrintable(error));
    paradox::Table table;
    const QList<paradox::Record> records = savedRecords(path, &table);
    const QByteArray placeholder = readAll(PlaceholderBitmapPath(installation.folder));
    for (const paradox::Record &record : records)
        for (int k = 1; k <= PictureCount; ++k)
            QCOMPARE(std::get<QByteArray>(
                         record.at(table.fieldIndex(QStringLiteral("Picture%1").arg(k)))),
                     placeholder);
}

// Records are built normally, then written under field names in upper case, with fontitalic as
// fontItalic. The file name is also in upper case, and WriteTable puts CASE.MB beside it. Load
// must still find each field, as the surviving fontitalic 1 and caption show.
void TestProgramme::fieldNamesMatchWithoutRegardToCase()
{
    Installation installation;
    ProgrammeModel saved;
    QVERIFY(installation.add(saved, ChooserEntry::Texte).added);
    saved.normal.item(0).fontitalic = 1;
    QList<paradox::Record> records;
    QString error;
    QVERIFY(BuildProgrammeRecords(saved, ProgrammeKind::Normal, installation.context, &records,
                                  nullptr, &error));
    QList<paradox::Field> fields = ProgrammeFields();
    for (paradox::Field &field : fields)
        field.name
            = field.name == u"fontitalic" ? QStringLiteral("fontItalic") : field.name.toUpper();
    const QString path = installation.path(QStringLiteral("Data1/HD/CASE.DB"));
    QVERIFY(paradox::WriteTable(path, fields, records, &error));
    QVERIFY(QFile::exists(installation.path(QStringLiteral("Data1/HD/CASE.MB"))));
    ProgrammeModel model;
    const LoadResult result
        = LoadProgramme(model, ProgrammeKind::Normal, installation.context, path);
    QVERIFY2(result.loaded, qPrintable(result.error));
    QCOMPARE(model.normal.item(0).fontitalic, 1);
    QCOMPARE(model.normal.item(0).caption, QStringLiteral("1:Texte.0"));
}

// Each row names one way bad.db is damaged before the open; "missing" writes nothing, so the file
// never exists.
void TestProgramme::failedLoadLeavesProgrammeUnchanged_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("not a table") << "garbage";
    QTest::newRow("a table of other fields") << "other table";
    QTest::newRow("a missing field") << "missing field";
    QTest::newRow("truncated") << "truncated";
    QTest::newRow("window not 28 hexadecimal digits") << "bad window";
    QTest::newRow("kind not a number") << "bad kind";
    QTest::newRow("index beyond the records") << "bad index";
    QTest::newRow("no such file") << "missing";
}

void TestProgramme::failedLoadLeavesProgrammeUnchanged()
{
    QFETCH(QString, damage);
    Installation installation;
    ProgrammeModel saved;
    QVERIFY(installation.add(saved, ChooserEntry::Texte).added);
    QVERIFY(installation.add(saved, ChooserEntry::Heure).added);
    QList<paradox::Record> records;
    QString error;
    QVERIFY(BuildProgrammeRecords(saved, ProgrammeKind::Normal, installation.context, &records,
                                  nullptr, &error));
    QList<paradox::Field> fields = ProgrammeFields();
    const QString path = installation.path(QStringLiteral("Data1/HD/bad.db"));
    // The positions in ProgrammeFields that the damage rows treat as the window, kind and index
    // columns.
    const int window = 30, name = 10, index = 0;
    if (damage == u"garbage") {
        // 5000 'x' bytes is not a table at all; "truncated" below keeps only the first 5000 bytes
        // of a real one.
        writeAll(path, QByteArray(5000, 'x'));
    } else if (damage == u"other table") {
        QVERIFY(paradox::WriteTable(path, {{QStringLiteral("index"), paradox::FieldType::Alpha, 2}},
                                    {{QStringLiteral("0")}}, &error));
    } else if (damage == u"missing field") {
        fields.removeAt(window);
        for (paradox::Record &record : records)
            record.removeAt(window);
        QVERIFY(paradox::WriteTable(path, fields, records, &error));
    } else if (damage == u"truncated") {
        QVERIFY(paradox::WriteTable(path, fields, records, &error));
        writeAll(path, readAll(path).left(5000));
    } else if (damage == u"bad window") {
        // 26 zeros instead of 28 hex digits in the second record's window.
        records[1][window] = QStringLiteral("00000000000000000000000000");
        QVERIFY(paradox::WriteTable(path, fields, records, &error));
    } else if (damage == u"bad kind") {
        records[0][name] = QStringLiteral("Tx");
        QVERIFY(paradox::WriteTable(path, fields, records, &error));
    } else if (damage == u"bad index") {
        // Index 7 points past the two records the file holds.
        records[0][index] = QStringLiteral("7");
        QVERIFY(paradox::WriteTable(path, fields, records, &error));
    }

    // The model being opened into belongs to another installation and has distinctive state: an
    // animation item, window 3 flagged, Ctimeflag 0 and brightness (1, 4). The copy lets the test
    // check that the failed open changes none of it.
    Installation other;
    ProgrammeModel model;
    QVERIFY(other.add(model, ChooserEntry::Animation).added);
    model.normal.windows[3].flag = 1;
    model.Ctimeflag = 0;
    other.setBright(ProgrammeKind::Normal, 1, 4);
    const ProgrammeModel before = model;
    // Open through the operation the menu uses, from the other installation.
    const LoadResult result = OpenProgrammeFile(model, ProgrammeKind::Normal, other.context, path);
    // A failed open must name the path in its error, leave the model equal to its copy, keep the
    // settings file's brightness, and restore no schedule.
    QVERIFY(!result.loaded);
    QVERIFY(result.error.contains(path));
    QVERIFY(sameProgrammes(model, before));
    QCOMPARE(other.bright(ProgrammeKind::Normal), qMakePair(1, 4));
    QVERIFY(other.schedules.restored.isEmpty());
}

void TestProgramme::unsafePictureNameLoadsWithoutPictures_data()
{
    // Each row is a picture name that load must not turn into a file: one ending in a
    // parent-folder step, one ending in a separator, and one with a drive colon but no separator.
    QTest::addColumn<QString>("stored");
    QTest::newRow("parent folder") << "C:\\prog\\..";
    QTest::newRow("ends with a separator") << "C:\\prog\\";
    QTest::newRow("drive colon") << "C:Texte.0_1.bmp";
}

void TestProgramme::unsafePictureNameLoadsWithoutPictures()
{
    QFETCH(QString, stored);
    Installation installation;
    ProgrammeModel saved;
    QVERIFY(installation.add(saved, ChooserEntry::Texte).added);
    QList<paradox::Record> records;
    QString error;
    QVERIFY(BuildProgrammeRecords(saved, ProgrammeKind::Normal, installation.context, &records,
                                  nullptr, &error));
    // Column 3 is overwritten with the row's name; the expected warning quoting that name and the
    // emptied dirtext show that load reads the picture name from this column.
    records[0][3] = stored;
    const QString path = installation.path(QStringLiteral("Data1/HD/u.db"));
    QVERIFY(paradox::WriteTable(path, ProgrammeFields(), records, &error));
    // The .bmp files in the folder root are listed before loading; the same list afterwards shows
    // the rejected name caused no bitmap to be written there.
    const QStringList before
        = QDir(installation.dir.path()).entryList({QStringLiteral("*.bmp")}, QDir::Files);

    ProgrammeModel model;
    const LoadResult result
        = LoadProgramme(model, ProgrammeKind::Normal, installation.context, path);
    QVERIFY2(result.loaded, qPrintable(result.error));
    QCOMPARE(result.warnings.size(), 1);
    QVERIFY(result.warnings[0].contains(stored));
    QCOMPARE(model.normal.count, 1);
    QVERIFY(model.normal.item(0).dirtext.isEmpty());
    QCOMPARE(QDir(installation.dir.path()).entryList({QStringLiteral("*.bmp")}, QDir::Files),
             before);
}

// The first save succeeds. Then a second item is added and the placeholder 1.bmp removed, so the
// next save fails with an error naming 1.bmp, and both keep.db and keep.mb must stay byte for byte
// as before.
void TestProgramme::failedSaveKeepsPreviousFile()
{
    Installation installation;
    ProgrammeModel model;
    QVERIFY(installation.add(model, ChooserEntry::Date).added);
    const QString path = installation.path(QStringLiteral("Data1/HD/keep.db"));
    QString error;
    QVERIFY(SaveProgrammeFile(model, ProgrammeKind::Normal, installation.context, path, &error));
    const QByteArray db = readAll(path);
    const QByteArray mb = readAll(installation.path(QStringLiteral("Data1/HD/keep.mb")));

    QVERIFY(installation.add(model, ChooserEntry::Heure).added);
    QVERIFY(QFile::remove(PlaceholderBitmapPath(installation.folder)));
    QVERIFY(!SaveProgrammeFile(model, ProgrammeKind::Normal, installation.context, path, &error));
    QVERIFY(error.contains(QStringLiteral("1.bmp")));
    QCOMPARE(readAll(path), db);
    QCOMPARE(readAll(installation.path(QStringLiteral("Data1/HD/keep.mb"))), mb);
}

// A counter of 258 leaves 2 when reduced modulo 256. That is the value the two text items carry in
// outmode after saving, while the animation's stays 0, and it is what a loaded model whose counter
// was 40 ends up with.
void TestProgramme::bitmapCounterTravelsInOutmode()
{
    Installation installation;
    ProgrammeModel model;
    QVERIFY(installation.add(model, ChooserEntry::Texte).added);
    QVERIFY(installation.add(model, ChooserEntry::Animation).added);
    QVERIFY(installation.add(model, ChooserEntry::Text2).added);
    model.bitmapCounter = 258;
    const QString path = installation.path(QStringLiteral("Data1/HD/c.db"));
    QString error;
    QVERIFY(SaveProgrammeFile(model, ProgrammeKind::Normal, installation.context, path, &error));
    // Saving changes outmode in the model itself, which is why it is read from model after the
    // save.
    QCOMPARE(int(model.normal.item(0).outmode), 2);
    QCOMPARE(int(model.normal.item(1).outmode), 0);
    QCOMPARE(int(model.normal.item(2).outmode), 2);

    ProgrammeModel loaded;
    loaded.bitmapCounter = 40;
    QVERIFY(LoadProgramme(loaded, ProgrammeKind::Normal, installation.context, path).loaded);
    QCOMPARE(loaded.bitmapCounter, 2);
    // The loaded Texte item gets 0x60, the code sizeCodes gives for font size 9, the Texte
    // default.
    QCOMPARE(int(loaded.normal.item(0).sizeCode), 0x60);
}

// The item's GB_HDID is set to 0 and the context switched to GB before saving, yet the record
// holds 1, so the saved value comes from the family in force. TimeSect holds the special snapshot.
// SaveNewDATAFolder then gives Data2\\FP for a special programme under BC and Data1\\BC for a
// normal one.
void TestProgramme::specialProgrammeSavesFamilyInForce()
{
    Installation installation;
    ProgrammeModel model;
    QVERIFY(installation.add(model, ChooserEntry::Date, ProgrammeKind::Special).added);
    model.special.item(0).GB_HDID = 0;
    installation.context.family = ModelFamily::GB;
    const QString path = installation.path(QStringLiteral("Data2/GB/s.db"));
    QString error;
    QVERIFY(SaveProgrammeFile(model, ProgrammeKind::Special, installation.context, path, &error));
    paradox::Table table;
    const QList<paradox::Record> records = savedRecords(path, &table);
    QCOMPARE(numberField(table, records.at(0), "GB_HDID"), 1);
    QCOMPARE(textField(table, records.at(0), "TimeSect"), installation.schedules.special);
    QCOMPARE(SaveNewDATAFolder(model, ProgrammeKind::Special, ModelFamily::BC),
             QStringLiteral("Data2\\FP"));
    QCOMPARE(SaveNewDATAFolder(ProgrammeModel(), ProgrammeKind::Normal, ModelFamily::BC),
             QStringLiteral("Data1\\BC"));
}

// Saving history entry "17" writes temp/17.db in this installation, and "../17" is refused.
// Opening by a path from another root still loads the one item, and it restores the Normal
// schedule exactly once with the normal snapshot.
void TestProgramme::historyCopyAndSnapshots()
{
    Installation installation;
    ProgrammeModel model;
    QVERIFY(installation.add(model, ChooserEntry::Heure).added);
    QString saved, error;
    QVERIFY2(SaveHistoryofProgramData(model, ProgrammeKind::Normal, installation.context,
                                      HistoryFolderName(), QStringLiteral("17"), &saved, &error),
             qPrintable(error));
    QCOMPARE(saved, installation.path(QStringLiteral("temp/17.db")));
    QVERIFY(!SaveHistoryofProgramData(model, ProgrammeKind::Normal, installation.context,
                                      HistoryFolderName(), QStringLiteral("../17"), &saved,
                                      &error));

    ProgrammeModel loaded;
    const LoadResult result
        = OpenHistoryofProgramData(loaded, ProgrammeKind::Normal, installation.context,
                                   QStringLiteral("C:\\old\\temp\\17.db"));
    QVERIFY2(result.loaded, qPrintable(result.error));
    QCOMPARE(loaded.normal.count, 1);
    QCOMPARE(installation.schedules.restored.size(), 1);
    QCOMPARE(installation.schedules.restored[0].first, ProgrammeKind::Normal);
    QCOMPARE(installation.schedules.restored[0].second, installation.schedules.normal);

    // A special programme from the history does not touch the schedules.
    QVERIFY(SaveHistoryofProgramData(model, ProgrammeKind::Special, installation.context,
                                     HistoryFolderName(), QStringLiteral("18"), &saved, &error));
    // Loading a special programme from history adds no restore, so the count stays at 1.
    QVERIFY(OpenHistoryofProgramData(loaded, ProgrammeKind::Special, installation.context,
                                     QStringLiteral("temp\\18.db"))
                .loaded);
    QCOMPARE(installation.schedules.restored.size(), 1);
}

void TestProgramme::openNewDataRestoresTheKindsSchedule_data()
{
    QTest::addColumn<ProgrammeKind>("kind");
    QTest::newRow("normal") << ProgrammeKind::Normal;
    QTest::newRow("special") << ProgrammeKind::Special;
}

// The file is saved in the kind's folder, then opened with that folder and a file name under
// /elsewhere. The load succeeds, so only the file name part is combined with the folder. The
// kind's own snapshot is restored exactly once.
void TestProgramme::openNewDataRestoresTheKindsSchedule()
{
    QFETCH(ProgrammeKind, kind);
    Installation installation;
    ProgrammeModel model;
    QVERIFY(installation.add(model, ChooserEntry::Date, kind).added);
    const QString folder = ProgrammeFolderName(kind, ModelFamily::HD);
    QString error;
    QVERIFY(SaveProgrammeFile(model, kind, installation.context,
                              installation.path(folder + QStringLiteral("\\n.db")), &error));
    QVERIFY(
        OpenNewDATA(model, kind, installation.context, folder, QStringLiteral("/elsewhere/n.db"))
            .loaded);
    QCOMPARE(installation.schedules.restored.size(), 1);
    QCOMPARE(installation.schedules.restored[0].first, kind);
    QCOMPARE(installation.schedules.restored[0].second, installation.schedules.snapshot(kind));
}

// One row per entry and kind, with the expected name, text, caption, modes and font values.
// Special Date and Heure get sizeCode 0x30 where normal ones get 0. Special Text2 uses an
// underscore, "1:Text2_0", where normal uses a dot. Texte's font size 9 gives sizeCode 0x60.
void TestProgramme::itemDefaults_data()
{
    QTest::addColumn<ChooserEntry>("entry");
    QTest::addColumn<ProgrammeKind>("kind");
    QTest::addColumn<int>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QList<int>>("modes"); // inmode, outmode, inspeed, stoptime, outspeed, showlab
    QTest::addColumn<QList<int>>("font"); // flag5x7, fontsize, sizeCode

    using Modes = QList<int>;
    const auto N = ProgrammeKind::Normal;
    const auto S = ProgrammeKind::Special;
    QTest::newRow("Texte") << ChooserEntry::Texte << N << 141 << ""
                           << "1:Texte.0" << Modes {3, 3, 3, 5, 5, 1} << Modes {0, 9, 0x60};
    QTest::newRow("Text2") << ChooserEntry::Text2 << N << 146 << " "
                           << "1:Text2.0" << Modes {1, 1, 3, 5, 5, 1} << Modes {1, 0, 0};
    QTest::newRow("animation") << ChooserEntry::Animation << N << 5 << "Snake"
                               << "1:Snake" << Modes {0, 0, 3, 5, 5, 0} << Modes {0, 0, 0};
    QTest::newRow("Date") << ChooserEntry::Date << N << 138 << "Date"
                          << "1:Date" << Modes {3, 0, 3, 5, 1, 1} << Modes {0, 0, 0};
    QTest::newRow("Heure") << ChooserEntry::Heure << N << 139 << "Heure"
                           << "1:Heure" << Modes {1, 1, 3, 5, 5, 1} << Modes {0, 0, 0};
    QTest::newRow("Temperature") << ChooserEntry::Temperature << N << 140 << "Temperature"
                                 << "1:Temperature" << Modes {1, 1, 3, 5, 5, 1} << Modes {0, 0, 0};
    QTest::newRow("special Date") << ChooserEntry::Date << S << 138 << "Date"
                                  << "1:Date" << Modes {3, 0, 3, 5, 1, 1} << Modes {0, 0, 0x30};
    QTest::newRow("special Heure") << ChooserEntry::Heure << S << 139 << "Heure"
                                   << "1:Heure" << Modes {1, 1, 3, 5, 5, 1} << Modes {0, 0, 0x30};
    QTest::newRow("special Text2") << ChooserEntry::Text2 << S << 146 << " "
                                   << "1:Text2_0" << Modes {1, 1, 3, 5, 5, 1} << Modes {1, 0, 0};
}

void TestProgramme::itemDefaults()
{
    QFETCH(ChooserEntry, entry);
    QFETCH(ProgrammeKind, kind);
    QFETCH(int, name);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QList<int>, modes);
    QFETCH(QList<int>, font);

    Installation installation;
    ProgrammeModel model;
    // The slot held something before: what the defaults leave open starts from zero.
    ProgrammeItem &slot = model.programme(kind).item(0);
    slot.fontsize = 16;
    slot.sizeCode = 0x40;
    slot.flag5x7 = 1;
    slot.fontbold = 0x11;
    slot.colourBits = 3;
    slot.isStatic = true;
    slot.fontitalic = 1;
    const AddItemResult result = installation.add(model, entry, kind);
    QVERIFY2(result.added, qPrintable(result.error));
    QCOMPARE(result.position, 0);
    const ProgrammeItem &item = model.programme(kind).item(0);
    QCOMPARE(int(item.name), name);
    QCOMPARE(item.text, text);
    QCOMPARE(item.caption, caption);
    QCOMPARE(item.enabled, true);
    QCOMPARE(item.isStatic, false);
    QCOMPARE(item.fontbold, 0);
    QCOMPARE(item.fontitalic, 0);
    QCOMPARE(int(item.colourBits), 0);
    // Every row expects 2, with the HD family that Installation::add always requests.
    QCOMPARE(item.GB_HDID, 2);
    QCOMPARE((QList<int> {item.inmode, item.outmode, item.inspeed, item.stoptime, item.outspeed,
                          item.showlab}),
             modes);
    QCOMPARE((QList<int> {item.flag5x7, item.fontsize, item.sizeCode}), font);
    if (entry == ChooserEntry::Animation)
        QCOMPARE(item.dirtext, QStringLiteral("0"));
}

// Adds Texte, Heure, Texte. The caption number and the ".n" suffix follow the item's position
// (1:Texte.0, 3:Texte.2). The bitmap's "_n" suffix follows bitmapCounter, which reaches 2 after
// the two Texte items, so the second is Texte.2_2.bmp.
void TestProgramme::textItemNamesAndBaseBitmaps()
{
    Installation installation;
    ProgrammeModel model;
    QVERIFY(installation.add(model, ChooserEntry::Texte).added);
    QVERIFY(installation.add(model, ChooserEntry::Heure).added);
    QVERIFY(installation.add(model, ChooserEntry::Texte).added);
    QCOMPARE(model.normal.item(0).caption, QStringLiteral("1:Texte.0"));
    QCOMPARE(model.normal.item(0).dirtext, installation.path(QStringLiteral("Texte.0_1.bmp")));
    QCOMPARE(model.normal.item(2).caption, QStringLiteral("3:Texte.2"));
    QCOMPARE(model.normal.item(2).dirtext, installation.path(QStringLiteral("Texte.2_2.bmp")));
    QCOMPARE(model.bitmapCounter, 2);
    const QByteArray base = readAll(model.normal.item(2).dirtext);
    QVERIFY(LooksLikeBitmapFile(base));
    QCOMPARE(base, BlackBitmapFile(48, 16));
    // 118 header bytes are the 14-byte file header, the 40-byte info header and 16 palette entries
    // of 4 bytes; each 48-pixel row at 4 bits per pixel takes 24 bytes, times 16 rows.
    QCOMPARE(base.size(), 118 + 16 * 24);
    QCOMPARE(int(base[18]), 48); // width
    QCOMPARE(int(base[22]), 16); // height
    QCOMPARE(int(base[28]), 4); // bits per pixel
    // The model code is inserted before the extension, after the counter suffix.
    QCOMPARE(model.normal.item(0).modelBitmapPath(QStringLiteral("LD0")),
             installation.path(QStringLiteral("Texte.0_1_LD0.bmp")));
}

// A normal programme takes 44 items and a special one 6; each row tries one more.
void TestProgramme::itemLimits_data()
{
    QTest::addColumn<ProgrammeKind>("kind");
    QTest::addColumn<int>("limit");
    QTest::newRow("normal: a 45th item") << ProgrammeKind::Normal << 44;
    QTest::newRow("special: a 7th item") << ProgrammeKind::Special << 6;
}

// The programme is filled to its limit with Date items, then one Texte more is requested. The
// refusal carries an empty error, the count stays at the limit, bitmapCounter is unchanged, and no
// bitmap named Texte.<limit>_1.bmp appears.
void TestProgramme::itemLimits()
{
    QFETCH(ProgrammeKind, kind);
    QFETCH(int, limit);
    Installation installation;
    ProgrammeModel model;
    for (int i = 0; i < limit; ++i)
        QVERIFY(installation.add(model, ChooserEntry::Date, kind).added);
    const int counter = model.bitmapCounter;
    const AddItemResult refused = installation.add(model, ChooserEntry::Texte, kind);
    QVERIFY(!refused.added);
    QVERIFY(refused.error.isEmpty());
    QCOMPARE(model.programme(kind).count, limit);
    QCOMPARE(model.bitmapCounter, counter);
    QVERIFY(!QFile::exists(installation.path(QStringLiteral("Texte.%1_1.bmp").arg(limit))));
}

// Runs the tests with a QCoreApplication and no GUI; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestProgramme)
#include "tst_programme.moc"
