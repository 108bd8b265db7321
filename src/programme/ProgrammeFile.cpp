/*
 * Converts one programme of the model to and from a Paradox table of 36 fixed columns, and
 * provides the open and save commands built on that conversion. Saving builds one record per item,
 * last item first. Each text item's model pictures are taken from the in-memory map or from disk,
 * or from the placeholder bitmap when neither has them. Only after the table is written are the
 * outmodes that were stored copied back into the items. Loading stages every item in a copy,
 * places the pictures through the picture store or the in-memory map, and updates the brightness
 * settings when they differ. Only then does it replace the model's programme and flags. Some open
 * commands then hand the stored schedule text back to the schedule source.
 */
#include "programme/ProgrammeFile.h"

#include "core/BoundedFile.h"
#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "programme/Bitmaps.h"
#include "programme/ScheduleSnapshotSource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaro {

using paradox::FieldType;
using paradox::Record;
using paradox::Value;

namespace {

// The order matches ProgrammeFields, so a Column value indexes both that list and every record.
// There are 17 columns before the pictures and 9 after them. Together with the assert below, this
// means PictureCount must be 10.
enum Column {
    Index,
    Caption,
    Text,
    Dirtext,
    Inmode,
    Outmode,
    Inspeed,
    Stoptime,
    Outspeed,
    Time,
    Name,
    Showlab,
    Fontsize,
    Fontbold,
    Fontitalic,
    Fontunderline,
    Font5x7,
    Picture1,
    TimeSect = Picture1 + PictureCount,
    Bright,
    Flag,
    DateTime,
    Dates,
    Datee,
    Ctimeflag,
    Isyesorno,
    GbHdid,
    ColumnCount
};
static_assert(ColumnCount == 36);

// Always returns false, so callers can write `return fail(...)`; a null `error` is allowed.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Both keys live in the "bright" section of the settings file; the special programme uses its own
// key names.
QString brightAutoKey(ProgrammeKind kind)
{
    return kind == ProgrammeKind::Normal ? QStringLiteral("brightauto")
                                         : QStringLiteral("Sbrightauto");
}

QString brightLevelKey(ProgrammeKind kind)
{
    return kind == ProgrammeKind::Normal ? QStringLiteral("bright") : QStringLiteral("Sbright");
}

// The largest picture a programme holds is 720 x 24 pixels at 4 bits; anything much larger in
// a picture field is not one of ours and is refused rather than written out.
constexpr qint64 MaxPictureBytes = 64 * 1024;

// Returns an empty array for a file that is unreadable, larger than MaxPictureBytes or not
// BMP-shaped; callers treat empty as "no picture".
QByteArray readBitmap(const QString &path)
{
    QByteArray bytes;
    if (!ReadRegularFile(path, MaxPictureBytes, &bytes))
        return {};
    return LooksLikeBitmapFile(bytes) ? bytes : QByteArray();
}

// The kinds an item of a programme file may have: animations and the kinds the chooser makes.
bool isKnownKind(int kind)
{
    return IsAnimationKind(kind) || kind == ItemKind::Date || kind == ItemKind::Heure
        || kind == ItemKind::Temperature || IsTextKind(kind);
}

// Blank-only texts are stored as "NULL" and read back as one blank.
bool isBlankOnly(const QString &text)
{
    // Only characters up to code 32 (space and control characters) count as blank, and an empty
    // text counts as blank too.
    for (QChar c : text)
        if (c.unicode() > 32)
            return false;
    return true;
}

// Stored paths use backslashes so that installations on Windows find the file name in them.
// A path too long for its field keeps only the file name, which is all loading uses.
QString storedDirtext(const QString &dirtext, int fieldSize)
{
    // Backslashes first, then the length check, so the length compared is that of the stored form.
    QString stored = dirtext;
    stored.replace(u'/', u'\\');
    if (stored.size() > fieldSize) {
        const QStringList parts = SplitStoredPath(stored);
        stored = parts.isEmpty() ? QString() : parts.last();
    }
    return stored;
}

// What follows the last separator: empty for a path that ends with one.
QString fileNamePart(const QString &storedPath)
{
    // lastIndexOf returns -1 when there is no separator, so mid(0) keeps the whole string:
    // "a\\b/c.db" gives "c.db", and "c.db" stays "c.db".
    const qsizetype separator = qMax(storedPath.lastIndexOf(u'\\'), storedPath.lastIndexOf(u'/'));
    return storedPath.mid(separator + 1);
}

QString textOf(const Value &value)
{
    // A value of any other type, such as a null field, reads as empty text; integerOf and
    // booleanOf give 0 and false the same way. A missing value therefore never fails a load by
    // itself.
    if (const QString *text = std::get_if<QString>(&value))
        return *text;
    return {};
}

std::int32_t integerOf(const Value &value)
{
    if (const std::int32_t *number = std::get_if<std::int32_t>(&value))
        return *number;
    return 0;
}

bool booleanOf(const Value &value)
{
    if (const bool *flag = std::get_if<bool>(&value))
        return *flag;
    return false;
}

// Which table fields feed which column, checked for the kind of value they hold.
bool mapColumns(const paradox::Table &table, std::array<int, ColumnCount> *columns, QString *error)
{
    // Fields are looked up by name, so the table may order them differently or hold extra ones.
    // `columns` maps each Column to the table's own field index.
    const QList<paradox::Field> &wanted = ProgrammeFields();
    for (int c = 0; c < ColumnCount; ++c) {
        const paradox::Field &field = wanted[c];
        const int at = table.fieldIndex(field.name);
        if (at < 0)
            return fail(error, QStringLiteral("the field \"%1\" is missing").arg(field.name));
        const FieldType type = table.fields[at].type;
        bool fits = false;
        switch (field.type) {
        case FieldType::Alpha:
            fits = type == FieldType::Alpha;
            break;
        case FieldType::Long:
            // A Long column also accepts Short and AutoIncrement fields, because all three read as
            // integers.
            fits = type == FieldType::Long || type == FieldType::Short
                || type == FieldType::AutoIncrement;
            break;
        case FieldType::Logical:
            fits = type == FieldType::Logical;
            break;
        default:
            // The picture columns accept any blob type, not only Graphic.
            fits = paradox::IsBlobType(type);
            break;
        }
        if (!fits)
            return fail(error,
                        QStringLiteral("the field \"%1\" has the wrong type").arg(field.name));
        (*columns)[size_t(c)] = at;
    }
    return true;
}

// The bitmaps of one text item, to be placed under a name the picture store chooses.
struct ItemPictures
{
    // The item's slot in itemTable, the stem taken from its stored dirtext, and the files to
    // place: the base bitmap with an empty suffix, then one entry per non-empty picture.
    int position = 0;
    QString stem;
    QList<PictureStore::Planned> files;
};

// A programme read from a table, not yet applied.
struct StagedLoad
{
    Programme programme;
    // The defaults are replaced at once from the model in stageRecords, so fields the table leaves
    // unread keep the model's values.
    int Ctimeflag = 1;
    bool isyesorno = false;
    int bitmapCounter = 0;
    QList<ItemPictures> pictures;
    QStringList warnings;
};

bool stageRecords(const paradox::Table &table, const ProgrammeModel &model, StagedLoad *staged,
                  QString *error)
{
    std::array<int, ColumnCount> at {};
    if (!mapColumns(table, &at, error))
        return false;
    staged->Ctimeflag = model.Ctimeflag;
    staged->isyesorno = model.isyesorno;
    staged->bitmapCounter = model.bitmapCounter;
    Programme &programme = staged->programme;
    // With no records, the count becomes 0 and the schedule text is dropped; the slots of the
    // copied programme are left as they were but lie beyond the count.
    if (table.records.isEmpty()) {
        // An empty programme carries no schedule: none of an earlier programme is kept.
        programme.count = 0;
        programme.TimeSect.clear();
        return true;
    }

    bool ok = false;
    // The records hold the last item first, so the first record's index is the highest position.
    // Index "5" means 6 items, which needs at least 6 records; any further records are ignored.
    const int last = textOf(table.records[0][at[Index]]).trimmed().toInt(&ok);
    if (!ok)
        return fail(error, QStringLiteral("the first record has no item number"));
    if (last >= ProgrammeSlots)
        return fail(error,
                    QStringLiteral("the file holds %1 items, more than a programme can hold")
                        .arg(last + 1));
    if (last + 1 > table.records.size())
        return fail(error,
                    QStringLiteral("the file says it holds %1 items but has %2 records")
                        .arg(last + 1)
                        .arg(table.records.size()));
    // qMax covers a negative index: "-1" gives a count of 0, and the loop below never runs.
    programme.count = qMax(0, last + 1);

    const QStringList &codes = PictureModelCodes();
    // Positions count down while r counts up: record 0 fills the last item, and record `last`
    // fills item 0.
    for (int position = last, r = 0; position >= 0; --position, ++r) {
        const Record &record = table.records[r];
        ProgrammeItem &item = programme.itemTable[size_t(position)];
        DisplayWindow &window = staged->programme.windows[size_t(position)];
        const QString where = QStringLiteral("item %1: ").arg(position + 1);

        const int kindCode = textOf(record[at[Name]]).trimmed().toInt(&ok);
        if (!ok || kindCode < 0 || kindCode > 255)
            return fail(error, where + QStringLiteral("the kind is not a kind of item"));
        item.name = std::uint8_t(kindCode);
        item.caption = textOf(record[at[Caption]]);
        const QString text = textOf(record[at[Text]]);
        // Reverses the "NULL" that BuildProgrammeRecords stores for blank-only texts.
        item.text = text == u"NULL" ? QStringLiteral(" ") : text;

        // What `dirtext` holds depends on the kind: a colour for animations, the picture file
        // for text items. Only a text item's plain file name ever leads to a file we write.
        const QString storedPath = textOf(record[at[Dirtext]]);
        QString stem;
        // An unknown kind is still loaded, with its dirtext cleared and a warning added, rather
        // than failing the whole file.
        if (!isKnownKind(kindCode)) {
            item.dirtext.clear();
            staged->warnings.append(
                where
                + QStringLiteral("the kind %1 is unknown; the item was loaded without its "
                                 "pictures and is not sent")
                      .arg(kindCode));
        } else if (IsTextKind(kindCode)) {
            // The dirtext stays empty until the item's pictures are placed after staging, and then
            // points at the stem the store chose.
            stem = PictureStore::stemOf(storedPath);
            item.dirtext.clear();
            if (stem.isEmpty())
                staged->warnings.append(
                    where
                    + QStringLiteral("the picture file name \"%1\" is not a plain file name; "
                                     "the item was loaded without its pictures")
                          .arg(storedPath));
        } else {
            item.dirtext = storedPath;
        }

        item.inmode = std::uint8_t(integerOf(record[at[Inmode]]));
        item.outmode = std::uint8_t(integerOf(record[at[Outmode]]));
        const std::uint8_t inspeed = std::uint8_t(integerOf(record[at[Inspeed]]));
        item.stoptime = std::uint8_t(integerOf(record[at[Stoptime]]));
        item.outspeed = std::uint8_t(integerOf(record[at[Outspeed]]));
        item.showlab = std::uint8_t(integerOf(record[at[Showlab]]));
        item.fontsize = integerOf(record[at[Fontsize]]);
        item.fontbold = integerOf(record[at[Fontbold]]);
        item.fontitalic = integerOf(record[at[Fontitalic]]);
        item.fontunderline = integerOf(record[at[Fontunderline]]);
        item.GB_HDID = integerOf(record[at[GbHdid]]);
        const std::int32_t font5x7 = integerOf(record[at[Font5x7]]);
        // The stored value packs flag5x7 into the low 4 bits and colourBits above them. For
        // example, 0x23 gives flag5x7 3 and colourBits 2.
        item.flag5x7 = font5x7 & 15;
        item.colourBits = std::uint8_t(font5x7 >> 4);

        // These four values are per programme but repeated in every record. Each record overwrites
        // them, so the last record read, item 0, decides.
        programme.TimeSect = textOf(record[at[TimeSect]]);
        programme.Bright = integerOf(record[at[Bright]]);
        staged->Ctimeflag = integerOf(record[at[Ctimeflag]]);
        staged->isyesorno = booleanOf(record[at[Isyesorno]]);

        window.flag = std::uint8_t(integerOf(record[at[Flag]]));
        if (!window.setDateTimeHex(textOf(record[at[DateTime]])))
            return fail(error,
                        where + QStringLiteral("the display window is not 28 hexadecimal digits"));
        window.dates = textOf(record[at[Dates]]);
        window.datee = textOf(record[at[Datee]]);

        if (const auto code = OtherSizeCode(item.fontsize))
            item.sizeCode = *code;
        // Only "0" means enabled; the save writes "0" or "1".
        item.enabled = textOf(record[at[Time]]) == u"0";
        // Bit 7 of inspeed carries the static flag: 0x83 gives a static item with speed 3.
        item.isStatic = (inspeed & 0x80) != 0;
        item.inspeed = inspeed & 0x7F;

        if (item.isText()) {
            if (!stem.isEmpty()) {
                // Every text item with a usable stem gets a fresh 1 x 1 black base bitmap. Picture
                // fields that are empty or not blobs are skipped.
                ItemPictures pictures {position, stem, {{QString(), BlackBitmapFile(1, 1)}}};
                for (int k = 0; k < PictureCount; ++k) {
                    const Value &picture = record[at[Picture1 + k]];
                    const QByteArray *bytes = std::get_if<QByteArray>(&picture);
                    if (!bytes || bytes->isEmpty())
                        continue;
                    // One oversized picture fails the whole load, not just this item.
                    if (bytes->size() > MaxPictureBytes)
                        return fail(error,
                                    where
                                        + QStringLiteral("picture %1 is larger than a picture "
                                                         "of a cross can be")
                                              .arg(k + 1));
                    pictures.files.append({u'_' + codes[k], *bytes});
                }
                staged->pictures.append(std::move(pictures));
            }
            // For text items, the outmode column holds the bitmap counter written at save. Because
            // positions run downwards, the counter ends as the outmode of the text item with the
            // lowest position.
            staged->bitmapCounter = item.outmode;
            if (const auto code = TextSizeCode(item.fontsize))
                item.sizeCode = *code;
        }
    }
    return true;
}

LoadResult failedLoad(const QString &path, const QString &reason)
{
    LoadResult result;
    result.error = QStringLiteral("Cannot open the programme \"%1\": %2").arg(path, reason);
    return result;
}

// Runs only after a successful load that has a schedule source and a non-empty programme. A failed
// restore becomes a warning; the load itself still counts as done.
void handBackSnapshot(const ProgrammeModel &model, ProgrammeKind kind,
                      const ProgrammeFileContext &context, LoadResult *result)
{
    // An empty programme was saved without a schedule: there is nothing to hand back.
    if (!result->loaded || !context.schedules || model.programme(kind).count == 0)
        return;
    QString error;
    if (!context.schedules->restore(kind, model.programme(kind).TimeSect, &error))
        result->warnings.append(QStringLiteral("The schedule saved with the programme was not "
                                               "restored: %1")
                                    .arg(error));
}

QString withDbSuffix(const QString &path)
{
    // "prog" becomes "prog.db", while "PROG.DB" is kept as it is.
    return path.endsWith(QStringLiteral(".db"), Qt::CaseInsensitive) ? path
                                                                     : path + QStringLiteral(".db");
}

} // namespace

const QList<paradox::Field> &ProgrammeFields()
{
    // The list is built once, on the first call, and the same list is returned after that.
    static const QList<paradox::Field> fields = [] {
        auto alpha = [](const char *name, int size) {
            return paradox::Field {QString::fromLatin1(name), FieldType::Alpha, size};
        };
        auto number = [](const char *name) {
            return paradox::Field {QString::fromLatin1(name), FieldType::Long, 4};
        };
        QList<paradox::Field> list {
            alpha("index", 2),  alpha("caption", 50), alpha("text", 200),   alpha("dirtext", 200),
            number("inmode"),   number("outmode"),    number("inspeed"),    number("stoptime"),
            number("outspeed"), alpha("time", 1),     alpha("name", 4),     number("showlab"),
            number("fontsize"), number("fontbold"),   number("fontitalic"), number("fontunderline"),
            number("Font5x7")};
        for (int k = 1; k <= PictureCount; ++k)
            list.append({QStringLiteral("Picture%1").arg(k), FieldType::Graphic, 10});
        list += {alpha("TimeSect", 200), number("Bright"),
                 number("flag"),         alpha("date_time", 200),
                 alpha("dates", 200),    alpha("datee", 200),
                 number("Ctimeflag"),    {QStringLiteral("isyesorno"), FieldType::Logical, 1},
                 number("GB_HDID")};
        return list;
    }();
    return fields;
}

bool BuildProgrammeRecords(const ProgrammeModel &model, ProgrammeKind kind,
                           const ProgrammeFileContext &context, QList<paradox::Record> *records,
                           QList<std::uint8_t> *outmodes, QString *error)
{
    const Programme &programme = model.programme(kind);
    const IniFile settings = IniFile::load(context.folder.settingsFile());
    // Brightness is packed as automatic * 16 + level. With the defaults of 1 and 1 that gives 17;
    // LoadProgramme splits it again with >> 4 and & 15.
    const int bright = settings.readInt(QStringLiteral("bright"), brightAutoKey(kind), 1) * 16
        + settings.readInt(QStringLiteral("bright"), brightLevelKey(kind), 1);
    // One snapshot is taken and written into every record.
    const QString snapshot = context.schedules ? context.schedules->snapshot(kind) : QString();
    const int dirtextSize = ProgrammeFields()[Dirtext].size;

    QByteArray placeholder;
    // The placeholder is read on first need and kept. A failed read leaves it empty, so the next
    // call tries to read it again.
    auto placeholderBitmap = [&]() -> const QByteArray * {
        if (placeholder.isEmpty())
            placeholder = readBitmap(PlaceholderBitmapPath(context.folder));
        return placeholder.isEmpty() ? nullptr : &placeholder;
    };

    QList<Record> built;
    QList<std::uint8_t> storedOutmodes;
    const QStringList &codes = PictureModelCodes();
    for (int i = 0; i < programme.count; ++i) {
        const ProgrammeItem &item = programme.itemTable[size_t(i)];
        const DisplayWindow &window = programme.windows[size_t(i)];
        Record record(ColumnCount);

        // An empty text is stored as "Texte", and an empty dirtext falls back to the text that is
        // stored.
        const QString text = item.text.isEmpty() ? QStringLiteral("Texte") : item.text;
        const QString dirtext = item.dirtext.isEmpty() ? text : item.dirtext;
        // Text items store the low byte of the model's bitmap counter as their outmode; other
        // items keep their own outmode.
        const std::uint8_t outmode
            = item.isText() ? std::uint8_t(model.bitmapCounter & 0xFF) : item.outmode;
        storedOutmodes.append(outmode);

        for (int k = 0; k < PictureCount; ++k) {
            QByteArray picture;
            // Only text items with a dirtext look for their own pictures: first in the in-memory
            // map, then on disk. Every other case, and any picture not found, takes the
            // placeholder. A missing placeholder fails the whole save.
            if (item.isText() && !item.dirtext.isEmpty()) {
                const QString path = item.modelBitmapPath(codes[k]);
                // Without a map, the default iterator is never compared, because the test below
                // checks the map pointer first.
                const auto held = context.bitmapsInMemory
                    ? context.bitmapsInMemory->constFind(path)
                    : QHash<QString, QByteArray>::const_iterator();
                picture = context.bitmapsInMemory && held != context.bitmapsInMemory->constEnd()
                    ? *held
                    : readBitmap(path);
            }
            if (picture.isEmpty()) {
                const QByteArray *fallback = placeholderBitmap();
                if (!fallback)
                    return fail(error,
                                QStringLiteral("Cannot read the picture \"%1\"")
                                    .arg(PlaceholderBitmapPath(context.folder)));
                picture = *fallback;
            }
            record[Picture1 + k] = picture;
        }

        record[Index] = QString::number(i);
        record[Caption] = item.caption;
        record[Text] = isBlankOnly(text) ? QStringLiteral("NULL") : text;
        record[Dirtext] = storedDirtext(dirtext, dirtextSize);
        record[Inmode] = std::int32_t(item.inmode);
        record[Outmode] = std::int32_t(outmode);
        record[Inspeed] = std::int32_t(item.isStatic ? item.inspeed | 0x80 : item.inspeed);
        record[Stoptime] = std::int32_t(item.stoptime);
        record[Outspeed] = std::int32_t(item.outspeed);
        record[Time] = item.enabled ? QStringLiteral("0") : QStringLiteral("1");
        record[Name] = QString::number(item.name);
        record[Showlab] = std::int32_t(item.showlab);
        record[Fontsize] = item.fontsize;
        record[Fontbold] = item.fontbold;
        record[Fontitalic] = item.fontitalic;
        record[Fontunderline] = item.fontunderline;
        record[Font5x7] = item.font5x7Value();
        record[TimeSect] = snapshot;
        record[Bright] = std::int32_t(bright);
        record[Flag] = std::int32_t(window.flag);
        record[DateTime] = window.dateTimeHex();
        record[Dates] = window.dates.isEmpty() ? QStringLiteral("NO") : window.dates;
        record[Datee] = window.datee.isEmpty() ? QStringLiteral("NO") : window.datee;
        record[Ctimeflag] = std::int32_t(model.Ctimeflag);
        record[Isyesorno] = model.isyesorno;
        // Records of the special programme all take their family from the context; those of the
        // normal programme take it from the item.
        record[GbHdid]
            = kind == ProgrammeKind::Normal ? item.GB_HDID : std::int32_t(context.family);
        // Each record goes before the one written before it: the table holds the last item first.
        built.prepend(std::move(record));
    }
    *records = std::move(built);
    // The outputs are assigned only once every record has been built, so a failed build leaves
    // them untouched.
    if (outmodes)
        *outmodes = std::move(storedOutmodes);
    return true;
}

bool WriteProgramme(ProgrammeModel &model, ProgrammeKind kind, const ProgrammeFileContext &context,
                    const QString &dbPath, QString *error)
{
    QList<Record> records;
    QList<std::uint8_t> outmodes;
    if (!BuildProgrammeRecords(model, kind, context, &records, &outmodes, error))
        return false;
    QString reason;
    if (!paradox::WriteTable(dbPath, ProgrammeFields(), records, &reason))
        return fail(error, QStringLiteral("Cannot save the programme: %1").arg(reason));
    // The outmodes are copied into the items only after the table has been written, so a failed
    // save leaves the programme as it was.
    Programme &programme = model.programme(kind);
    for (int i = 0; i < outmodes.size(); ++i)
        programme.itemTable[size_t(i)].outmode = outmodes[i];
    return true;
}

LoadResult LoadProgramme(ProgrammeModel &model, ProgrammeKind kind,
                         const ProgrammeFileContext &context, const QString &dbPath)
{
    paradox::Table table;
    QString reason;
    if (!paradox::ReadTable(dbPath, &table, &reason))
        return failedLoad(dbPath, reason);

    StagedLoad staged;
    // The stage starts from a copy of the current programme, so slots and fields the table does
    // not fill keep their values.
    staged.programme = model.programme(kind);
    if (!stageRecords(table, model, &staged, &reason))
        return failedLoad(dbPath, reason);

    WrittenFiles localRecord;
    // When the context supplies no store, a local store with its own record of written files is
    // used for this load only.
    PictureStore localStore(context.folder, localRecord);
    PictureStore &store = context.pictures ? *context.pictures : localStore;
    for (const ItemPictures &pictures : std::as_const(staged.pictures)) {
        // The store may choose a stem other than the stored one; the item's dirtext follows the
        // chosen stem.
        const QString stem = store.chooseStem(pictures.stem, pictures.files, &reason);
        if (stem.isEmpty())
            return failedLoad(dbPath, reason);
        for (const PictureStore::Planned &file : pictures.files) {
            const QString path = store.pathOf(stem, file.suffix);
            // With an in-memory map, the bytes go only into the map and no file is written.
            if (context.bitmapsInMemory)
                context.bitmapsInMemory->insert(path, file.bytes);
            else if (!store.write(path, file.bytes, &reason))
                return failedLoad(dbPath, reason);
        }
        staged.programme.itemTable[size_t(pictures.position)].dirtext = store.pathOf(stem);
    }

    // Brightness comes from the table only when it has items. Bright 21 gives automatic 1 and
    // level 5. A missing key reads as -1 and so always counts as a change.
    if (staged.programme.count > 0) {
        IniFile settings = IniFile::load(context.folder.settingsFile());
        const QString section = QStringLiteral("bright");
        const int automatic = staged.programme.Bright >> 4;
        const int level = staged.programme.Bright & 15;
        // Saved only when they change: opening the same programme again costs no disk sync.
        if (settings.readInt(section, brightAutoKey(kind), -1) != automatic
            || settings.readInt(section, brightLevelKey(kind), -1) != level) {
            settings.writeInt(section, brightAutoKey(kind), automatic);
            settings.writeInt(section, brightLevelKey(kind), level);
            if (!settings.save(&reason))
                return failedLoad(dbPath, reason);
        }
    }

    // The model changes only here, after every step that can fail.
    model.programme(kind) = staged.programme;
    model.Ctimeflag = staged.Ctimeflag;
    model.isyesorno = staged.isyesorno;
    model.bitmapCounter = staged.bitmapCounter;

    LoadResult result;
    result.loaded = true;
    result.itemCount = staged.programme.count;
    result.warnings = staged.warnings;
    return result;
}

QString SaveNewDATAFolder(const ProgrammeModel &model, ProgrammeKind kind, ModelFamily fallback)
{
    const Programme &programme = model.programme(kind);
    // The family comes from the first item's GB_HDID, or from `fallback` when the programme is
    // empty.
    const ModelFamily family
        = programme.count > 0 ? ModelFamilyFromInt(programme.itemTable[0].GB_HDID) : fallback;
    return ProgrammeFolderName(kind, family);
}

bool SaveProgrammeFile(ProgrammeModel &model, ProgrammeKind kind,
                       const ProgrammeFileContext &context, const QString &path, QString *error)
{
    return WriteProgramme(model, kind, context, withDbSuffix(path), error);
}

bool SaveHistoryofProgramData(ProgrammeModel &model, ProgrammeKind kind,
                              const ProgrammeFileContext &context, const QString &folder,
                              const QString &tableName, QString *savedPath, QString *error)
{
    // A name with any path part is refused before any folder is created.
    if (!IsPlainFileName(tableName))
        return fail(error, QStringLiteral("\"%1\" is not a plain file name").arg(tableName));
    const QString directory = context.folder.path(folder);
    if (!QDir().mkpath(directory))
        return fail(error, QStringLiteral("Cannot create the folder \"%1\"").arg(directory));
    const QString path = withDbSuffix(directory + u'/' + tableName);
    if (!WriteProgramme(model, kind, context, path, error))
        return false;
    if (savedPath)
        *savedPath = path;
    return true;
}

LoadResult OpenProgrammeFile(ProgrammeModel &model, ProgrammeKind kind,
                             const ProgrammeFileContext &context, const QString &path)
{
    LoadResult result = LoadProgramme(model, kind, context, path);
    // OpenProgrammeFile and OpenHistoryofProgramData hand back the schedule for the normal
    // programme only, while OpenNewDATA does so for both kinds.
    if (kind == ProgrammeKind::Normal)
        handBackSnapshot(model, kind, context, &result);
    return result;
}

LoadResult OpenNewDATA(ProgrammeModel &model, ProgrammeKind kind,
                       const ProgrammeFileContext &context, const QString &folder,
                       const QString &chosenFile)
{
    // Only the file name of the chosen file is used, joined to the named folder inside the program
    // folder: "C:\\x\\A.db" gives "A.db".
    const QString name = fileNamePart(chosenFile);
    if (!IsPlainFileName(name))
        return failedLoad(chosenFile, QStringLiteral("not a file name"));
    LoadResult result
        = LoadProgramme(model, kind, context, context.folder.path(folder) + u'/' + name);
    handBackSnapshot(model, kind, context, &result);
    return result;
}

LoadResult OpenHistoryofProgramData(ProgrammeModel &model, ProgrammeKind kind,
                                    const ProgrammeFileContext &context, const QString &storedPath)
{
    const QString name = fileNamePart(storedPath);
    if (!IsPlainFileName(name))
        return failedLoad(storedPath, QStringLiteral("not a file name"));
    LoadResult result = LoadProgramme(model, kind, context,
                                      context.folder.path(HistoryFolderName()) + u'/' + name);
    if (kind == ProgrammeKind::Normal)
        handBackSnapshot(model, kind, context, &result);
    return result;
}

} // namespace tessaro
