/*
 * Converts between the programme table, one record per item with the last item first, and a JSON
 * object holding the table-wide values and an "items" list in display order. ProgrammeToJson maps
 * each programme field to its table column, takes the table-wide values from the first item's
 * record and attaches each text item's pictures, as base64 or as a list of model codes.
 * ProgrammeRecordsFromJson rejects unknown keys, checks every value against its field's type with
 * fromJson, fills absent fields with defaultOf, copies the table-wide values into every record and
 * checks each given picture's BMP header before decoding it. Both use ProgrammeFieldPosition and
 * PictureModelCodes, where picture k + 1 belongs to model code k.
 */
#include "ProgrammeJson.h"

#include "core/TextEncoding.h"
#include "link/ProgrammeUpload.h"
#include "programme/Bitmaps.h"
#include "programme/ProgrammeFile.h"
#include "programme/ProgrammeModel.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QRegularExpression>

#include <cmath>

namespace tessaro::crossctl {

using paradox::FieldType;
using paradox::Record;
using paradox::Value;

namespace {

// Fields of the table that are not item fields of the JSON form.
const QStringList &programmeValueNames()
{
    // Every record stores these four, but the JSON form keeps them once at the top level beside
    // "items".
    static const QStringList names {QStringLiteral("TimeSect"), QStringLiteral("Bright"),
                                    QStringLiteral("Ctimeflag"), QStringLiteral("isyesorno")};
    return names;
}

int fieldPosition(const QString &name)
{
    return ProgrammeFieldPosition(name);
}

bool isPictureField(const QString &name)
{
    return name.startsWith(QStringLiteral("Picture"));
}

bool isItemField(const QString &name)
{
    // Item fields are all the rest: "index" is derived from the position and pictures have their
    // own key.
    return name != u"index" && !isPictureField(name) && !programmeValueNames().contains(name);
}

QJsonValue toJson(const Value &value)
{
    if (const QString *text = std::get_if<QString>(&value))
        return *text;
    if (const std::int32_t *number = std::get_if<std::int32_t>(&value))
        return *number;
    if (const bool *flag = std::get_if<bool>(&value))
        return *flag;
    // Any other value kind, such as the bytes of a picture field, becomes null.
    return QJsonValue::Null;
}

// The number fields a load keeps in one byte.
bool isByteField(const QString &name)
{
    // An import refuses values outside 0 to 255 for these, because a load keeps them in one byte.
    static const QStringList names {QStringLiteral("inmode"),   QStringLiteral("outmode"),
                                    QStringLiteral("inspeed"),  QStringLiteral("stoptime"),
                                    QStringLiteral("outspeed"), QStringLiteral("showlab"),
                                    QStringLiteral("flag"),     QStringLiteral("Font5x7")};
    return names.contains(name);
}

// The first character of `text` the file's code page (Windows-1252) cannot hold, or a NUL,
// which would end the text; -1 when there is none.
qsizetype firstUnstorableCharacter(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString one(text.at(i));
        // Each UTF-16 unit is encoded and decoded alone; a character that does not come back
        // unchanged is one the code page cannot hold.
        if (text.at(i).isNull() || DecodeWindows1252(EncodeWindows1252(one)) != one)
            return i;
    }
    return -1;
}

// A JSON value as the field stores it; nothing (and the reason) when it cannot hold it.
std::optional<Value> fromJson(const paradox::Field &field, const QJsonValue &json, QString *error)
{
    auto refuse = [&](const QString &why) {
        *error = QStringLiteral("\"%1\" %2").arg(field.name, why);
        return std::optional<Value>();
    };
    // Null is accepted for any field and stored as an empty value.
    if (json.isNull())
        return Value {};
    switch (field.type) {
    case FieldType::Alpha: {
        if (!json.isString())
            return refuse(QStringLiteral("must be text"));
        const QString text = json.toString();
        // The length counts UTF-16 units, the same units the position in the messages below counts
        // from 1.
        if (text.size() > field.size)
            return refuse(QStringLiteral("is longer than %1 characters").arg(field.size));
        if (const qsizetype at = firstUnstorableCharacter(text); at >= 0) {
            const QChar c = text.at(at);
            if (c.isNull())
                return refuse(QStringLiteral("holds a NUL character at position %1, which "
                                             "would cut the text")
                                  .arg(at + 1));
            // A character beyond the basic plane is shown whole, not by its first half.
            const char32_t code = c.isHighSurrogate() && at + 1 < text.size()
                ? QChar::surrogateToUcs4(c, text.at(at + 1))
                : c.unicode();
            return refuse(QStringLiteral("holds \"%1\" (U+%2) at position %3, which the file's "
                                         "code page, Windows-1252, cannot hold")
                              .arg(QString::fromUcs4(&code, 1))
                              .arg(uint(code), 4, 16, QLatin1Char('0'))
                              .arg(at + 1));
        }
        return Value {text};
    }
    case FieldType::Long: {
        // A value that is not a number reads as 0.5 here, which is not whole, so it is refused by
        // the whole-number test too.
        const double number = json.toDouble(0.5);
        // The range first: converting a number beyond any integer type is undefined.
        if (!json.isDouble() || !(number >= -2147483647.0 && number <= 2147483647.0)
            || number != std::trunc(number))
            return refuse(QStringLiteral("must be a whole number"));
        if (isByteField(field.name) && (number < 0 || number > 255))
            return refuse(QStringLiteral("must be from 0 to 255 (the programme keeps it in one "
                                         "byte)"));
        return Value {std::int32_t(number)};
    }
    case FieldType::Logical:
        if (!json.isBool())
            return refuse(QStringLiteral("must be true or false"));
        return Value {json.toBool()};
    // Fields of any other type, the picture blobs among them, cannot be set from JSON.
    default:
        return refuse(QStringLiteral("cannot be given"));
    }
}

// What a new item holds where the JSON form leaves a field out.
QJsonValue defaultOf(const paradox::Field &field)
{
    // Items get the text "0" for time, which the show command reads as ticked.
    if (field.name == u"time")
        return QStringLiteral("0");
    if (field.name == u"dates" || field.name == u"datee")
        return QStringLiteral("NO");
    // A window of all zeros, two hex digits per byte, the form the "date_time" check expects when
    // one is given.
    if (field.name == u"date_time")
        return QString(DisplayWindow::ByteCount * 2, u'0');
    // Ctimeflag and isyesorno are table-wide values; when the top level leaves them out every
    // record gets 1 and false.
    if (field.name == u"Ctimeflag")
        return 1;
    if (field.name == u"isyesorno")
        return false;
    if (field.type == FieldType::Alpha)
        return QString();
    return 0;
}

} // namespace

// Linear search over the programme fields; -1 for a name that is not one of them.
int ProgrammeFieldPosition(const QString &name)
{
    const QList<paradox::Field> &fields = ProgrammeFields();
    for (int c = 0; c < fields.size(); ++c)
        if (fields[c].name == name)
            return c;
    return -1;
}

QString ItemKindName(int kindCode)
{
    switch (kindCode) {
    case ItemKind::Date:
        return QStringLiteral("date");
    case ItemKind::Heure:
        return QStringLiteral("time");
    case ItemKind::Temperature:
        return QStringLiteral("temperature");
    case ItemKind::Texte:
        return QStringLiteral("Texte");
    case ItemKind::Text2:
        return QStringLiteral("Text2");
    default:
        // Unknown codes still get a name, with the number kept, so a listing never drops an item.
        return IsAnimationKind(kindCode) ? QStringLiteral("animation %1").arg(kindCode)
                                         : QStringLiteral("kind %1").arg(kindCode);
    }
}

std::optional<QJsonObject> ProgrammeToJson(const paradox::Table &table, bool withPictures,
                                           QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::optional<QJsonObject>();
    };
    const QList<paradox::Field> &fields = ProgrammeFields();
    QList<int> at;
    for (const paradox::Field &field : fields) {
        // Columns are found by name, so a table may order its fields differently; any programme
        // field it lacks makes it unreadable.
        const int column = table.fieldIndex(field.name);
        if (column < 0)
            return fail(QStringLiteral("not a programme file: the field \"%1\" is missing")
                            .arg(field.name));
        at.append(column);
    }

    // The file holds the last item first; the first record's index is the last position.
    int count = 0;
    if (!table.records.isEmpty()) {
        bool ok = false;
        // at[0] is the column of the first programme field, read as the item number. A first
        // record numbered "4" means 5 items; records past those are not read.
        const Value &first = table.records.first()[at[0]];
        const QString *index = std::get_if<QString>(&first);
        const int last = index ? index->trimmed().toInt(&ok) : -1;
        if (!ok || last < 0 || last >= ProgrammeSlots || last >= table.records.size())
            return fail(QStringLiteral("not a programme file: the item numbers do not fit the "
                                       "records"));
        count = last + 1;
    }

    QJsonObject programme;
    if (count > 0) {
        // The programme values are those of the first item, as loading keeps them.
        const Record &firstItem = table.records[count - 1];
        for (const QString &name : programmeValueNames())
            programme.insert(name, toJson(firstItem[at[fieldPosition(name)]]));
    }

    const QStringList &codes = PictureModelCodes();
    QJsonArray items;
    for (int position = 0; position < count; ++position) {
        const Record &record = table.records[count - 1 - position];
        QJsonObject item;
        for (int c = 0; c < fields.size(); ++c)
            if (isItemField(fields[c].name))
                item.insert(fields[c].name, toJson(record[at[c]]));
        const QString name = item.value(QStringLiteral("name")).toString().trimmed();
        if (IsTextKind(name.toInt())) {
            QJsonObject pictures;
            QJsonArray models;
            for (int k = 0; k < PictureCount; ++k) {
                const Value &value
                    = record[at[fieldPosition(QStringLiteral("Picture%1").arg(k + 1))]];
                const QByteArray *bytes = std::get_if<QByteArray>(&value);
                // A picture field that is empty or does not look like a bitmap is left out rather
                // than refused.
                if (!bytes || !LooksLikeBitmapFile(*bytes))
                    continue;
                pictures.insert(codes[k], QString::fromLatin1(bytes->toBase64()));
                models.append(codes[k]);
            }
            // With pictures the key maps model codes to base64; without, it is a list of the
            // models that have one, so show stays short.
            if (withPictures)
                item.insert(QStringLiteral("pictures"), pictures);
            else
                item.insert(QStringLiteral("pictures"), models);
        }
        items.append(item);
    }
    programme.insert(QStringLiteral("items"), items);
    return programme;
}

std::optional<QList<Record>> ProgrammeRecordsFromJson(const QJsonObject &json, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return std::optional<QList<Record>>();
    };
    const QList<paradox::Field> &fields = ProgrammeFields();
    // Keys are checked before anything else, so a misspelt key is reported even when other values
    // are also wrong.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (it.key() != u"items" && !programmeValueNames().contains(it.key()))
            return fail(QStringLiteral("unknown key \"%1\"").arg(it.key()));
    if (!json.value(QStringLiteral("items")).isArray())
        return fail(QStringLiteral("\"items\" must be a list of items"));
    const QJsonArray items = json.value(QStringLiteral("items")).toArray();
    if (items.size() > ProgrammeSlots)
        return fail(QStringLiteral("%1 items: a programme holds at most %2")
                        .arg(items.size())
                        .arg(ProgrammeSlots));

    const QStringList &codes = PictureModelCodes();
    // Every picture field starts as a 1 x 1 black bitmap, replaced by a given picture below or by
    // one drawn on import.
    const QByteArray placeholder = BlackBitmapFile(1, 1);
    // Exactly 28 hex digits in either case, with nothing before or after.
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{28}$"));
    QList<Record> records;
    for (qsizetype position = 0; position < items.size(); ++position) {
        const QString where = QStringLiteral("item %1: ").arg(position + 1);
        if (!items[position].isObject())
            return fail(where + QStringLiteral("not an object"));
        const QJsonObject item = items[position].toObject();
        for (auto it = item.begin(); it != item.end(); ++it) {
            const bool known = it.key() == u"pictures"
                || std::any_of(fields.begin(), fields.end(), [&](const paradox::Field &field) {
                                   return field.name == it.key() && isItemField(field.name);
                               });
            if (!known)
                return fail(where + QStringLiteral("unknown key \"%1\"").arg(it.key()));
        }

        // Fields are filled in ProgrammeFields() order, the order WriteTable is given.
        Record record(fields.size());
        for (int c = 0; c < fields.size(); ++c) {
            const paradox::Field &field = fields[c];
            if (field.name == u"index") {
                // The index is the display position as text: 3 items get "0", "1" and "2", and
                // after the prepends the first record holds "2", the number ProgrammeToJson reads
                // as the last position.
                record[c] = QString::number(position);
                continue;
            }
            if (isPictureField(field.name)) {
                record[c] = placeholder;
                continue;
            }
            // Table-wide fields come from the top-level object, so every record gets the same
            // values.
            const QJsonObject &source = isItemField(field.name) ? item : json;
            const QJsonValue value
                = source.contains(field.name) ? source.value(field.name) : defaultOf(field);
            QString reason;
            const std::optional<Value> stored = fromJson(field, value, &reason);
            if (!stored)
                return fail(isItemField(field.name) ? where + reason : reason);
            record[c] = *stored;
        }

        const QJsonValue kind = item.value(QStringLiteral("name"));
        bool ok = false;
        // This runs after the field loop, so a non-string "name" has already failed as "must be
        // text"; here " 141 " passes and "0", "256" or "abc" fail.
        const int kindCode = kind.toString().trimmed().toInt(&ok);
        if (!ok || kindCode < 1 || kindCode > 255)
            return fail(where
                        + QStringLiteral("\"name\" must hold the kind code as text (\"141\")"));
        const QJsonValue window = item.value(QStringLiteral("date_time"));
        // Checked only when the item gives a window; the default from defaultOf is used as it is.
        if (!window.isUndefined() && !hex.match(window.toString()).hasMatch())
            return fail(where + QStringLiteral("\"date_time\" must be 28 hexadecimal digits"));

        const QJsonValue pictures = item.value(QStringLiteral("pictures"));
        // An absent key leaves an empty object, so the loop below does nothing.
        if (!pictures.isUndefined() && !pictures.isObject())
            return fail(where + QStringLiteral("\"pictures\" must map model codes to base64 BMP"));
        const QJsonObject byModel = pictures.toObject();
        for (auto it = byModel.begin(); it != byModel.end(); ++it) {
            const qsizetype k = codes.indexOf(it.key());
            if (k < 0)
                return fail(
                    where
                    + QStringLiteral("no picture is kept for the model \"%1\"").arg(it.key()));
            // Invalid base64 is refused, not skipped over as it would be by a lenient decode.
            const auto decoded = QByteArray::fromBase64Encoding(
                it.value().toString().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
            if (!it.value().isString() || !decoded || !LooksLikeBitmapFile(*decoded))
                return fail(
                    where + QStringLiteral("the picture of %1 is not a base64 BMP").arg(it.key()));
            // The size is checked from the header before the pixels are decoded: a few bytes
            // can ask for an image of any size.
            QByteArray bytes = *decoded;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            QImageReader reader(&buffer, "BMP");
            // No picture a cross takes needs a megabyte.
            reader.setAllocationLimit(1);
            // A BMP stored top down gives a negative height: the size counts without its sign.
            const QSize header = reader.size();
            const QSize size(qAbs(header.width()), qAbs(header.height()));
            // An empty size means the header could not be read.
            if (header == QSize() || size.isEmpty())
                return fail(where + QStringLiteral("the picture of %1 is not a BMP").arg(it.key()));
            // Bounded by the widest picture the tallest matrix takes, not by each model's own:
            // the editor draws the 16-row pictures of a text made for HD crosses that wide too.
            if (size.height() > MaxPictureHeight || size.width() > MaxPictureWidth)
                return fail(where
                            + QStringLiteral("the picture of %1 is %2 x %3 pixels: no cross takes "
                                             "more than %4 rows or %5 columns")
                                  .arg(it.key())
                                  .arg(size.width())
                                  .arg(size.height())
                                  .arg(MaxPictureHeight)
                                  .arg(MaxPictureWidth));
            if (reader.read().isNull())
                return fail(where + QStringLiteral("the picture of %1 is not a BMP").arg(it.key()));
            // The given bytes are stored as they came, not re-encoded from the decoded image.
            record[fieldPosition(QStringLiteral("Picture%1").arg(k + 1))] = *decoded;
        }
        // The file holds the last item first.
        records.prepend(record);
    }
    return records;
}

} // namespace tessaro::crossctl
