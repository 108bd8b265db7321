// programme show / export / import, render, history: files and records, no device.

#include "Commands.h"
#include "Console.h"
#include "ProgrammeJson.h"

#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/CrossNumber.h"
#include "history/HistoryStore.h"
#include "localisation/Languages.h"
#include "programme/ProgrammeFile.h"
#include "programme/rendering/Text2Renderer.h"
#include "programme/rendering/TextBitmapFiles.h"
#include "programme/rendering/TextItemRendering.h"
#include "programme/rendering/TexteRenderer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace tessaro::crossctl {

namespace {

// Turns programme files, their JSON form, single text bitmaps and the send history into command
// output, with no device involved. Show and export read a programme table through
// ReadProgrammeJson; import goes the other way through ProgrammeRecordsFromJson, then draws any
// missing text pictures and writes the table. Output always passes IsWritableOutput before any
// work, then WriteOutput, then ReportOutput, so a refused path costs no reading. History streams
// records from the store in blocks instead of building a document. Every failure is reported on
// the console before ExitUsage is returned.
QString JsonText(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
}

// The JSON form of a programme file; nothing when it cannot be read, after saying why.
std::optional<QJsonObject> ReadProgrammeJson(const Workspace &workspace, const QString &file,
                                             bool withPictures)
{
    // The table and error live outside the branch so that a read failure and a conversion failure
    // both end in the one message below.
    paradox::Table table;
    QString error;
    std::optional<QJsonObject> json;
    if (paradox::ReadTable(file, &table, &error))
        json = ProgrammeToJson(table, withPictures, &error);
    if (!json)
        workspace.console.error(
            FailureMessage(QStringLiteral("cannot read the programme file"), file, error));
    return json;
}

// Output goes to a regular file or to a new path only: a FIFO, a device or a folder under that
// name would be replaced by a regular file, or fed forever. Refused with a message otherwise.
bool IsWritableOutput(const Workspace &workspace, const QString &path)
{
    // Standard output is accepted before any file check, since "-" is not a path on disk.
    if (path == StandardOutputName)
        return true;
    const QFileInfo info(path);
    // QFileInfo follows links, so a link to a regular file passes, while a dangling link (it
    // exists as a link only) is refused rather than written through.
    if (info.isFile() || (!info.exists() && !info.isSymLink()))
        return true;
    workspace.console.error(QStringLiteral("\"%1\" is not a regular file: tessaroctl writes only "
                                           "to regular files or to new paths")
                                .arg(path));
    return false;
}

// Writes `bytes` to `out`, a file or standard output ("-"); false after saying why.
bool WriteOutput(const Workspace &workspace, const QString &out, const QByteArray &bytes)
{
    if (out == StandardOutputName) {
        workspace.console.resultData(bytes);
        return true; // a failed write sets the exit status at the end
    }
    QString error;
    if (WriteFileAtomically(out, bytes, &error))
        return true;
    workspace.console.error(FailureMessage(QStringLiteral("cannot write"), out, error));
    return false;
}

// What was written: on standard output, unless the output itself went there.
void ReportOutput(const Workspace &workspace, const QString &out, const QString &line)
{
    if (out == StandardOutputName)
        workspace.console.progress(line);
    else
        workspace.console.result(line);
}

// One line per item, for example "2. Texte "Hi\nthere": in 1 out 2 speed 3 stop 4 fontsize 16,
// unticked". The item kind is the "name" field read as a number, so a non-numeric name gives kind
// 0.
QString ItemLine(int position, const QJsonObject &item)
{
    const int kind = item.value(QStringLiteral("name")).toString().trimmed().toInt();
    QString line = QStringLiteral("%1. %2").arg(position).arg(ItemKindName(kind));
    // Only these two kind codes get their text quoted, with line breaks shown as \n so the item
    // stays on one line.
    if (kind == 141 || kind == 146)
        line += QStringLiteral(" \"%1\"").arg(
            item.value(QStringLiteral("text")).toString().replace(u'\n', QStringLiteral("\\n")));
    auto number = [&](const char *key) {
        return item.value(QLatin1String(key)).toInt();
    };
    line += QStringLiteral(": in %1 out %2 speed %3 stop %4 fontsize %5")
                .arg(number("inmode"))
                .arg(number("outmode"))
                .arg(number("inspeed"))
                .arg(number("stoptime"))
                .arg(number("fontsize"));
    // Any "time" other than the text "0", the default an import gives, counts as unticked.
    if (item.value(QStringLiteral("time")).toString() != u"0")
        line += QStringLiteral(", unticked");
    if (number("flag") != 0)
        line += QStringLiteral(", shown from %1 to %2")
                    .arg(item.value(QStringLiteral("dates")).toString(),
                         item.value(QStringLiteral("datee")).toString());
    return line;
}

// A text item written by hand has no pictures: they are drawn as the editor draws them.
void RenderMissingPictures(const QJsonObject &json, QList<paradox::Record> &records,
                           QStringList *warnings)
{
    // Runs after ProgrammeRecordsFromJson, whose records hold a placeholder bitmap in every
    // picture field; only the fields drawn here are replaced, the rest keep that placeholder.
    const QJsonArray items = json.value(QStringLiteral("items")).toArray();
    // Made on first need only, so a programme with only Text2 items, or none without pictures,
    // never builds a Texte renderer.
    std::optional<TexteRenderer> renderer;
    for (qsizetype position = 0; position < items.size(); ++position) {
        const QJsonObject item = items[position].toObject();
        const int kind = item.value(QStringLiteral("name")).toString().trimmed().toInt();
        // An item that came with a "pictures" key keeps what was given, even an empty object.
        if (!IsTextKind(kind) || item.contains(QStringLiteral("pictures")))
            continue;
        const QString text = item.value(QStringLiteral("text")).toString();
        TextItemBitmaps drawn;
        if (kind == ItemKind::Text2) {
            drawn = RenderText2Item(text);
        } else {
            if (!renderer)
                renderer.emplace();
            // Only the low four bits of fontbold decide boldness, and only their value 1 means
            // bold: 0x11 is bold, 0x02 is not.
            const TexteStyle style {item.value(QStringLiteral("fontsize")).toInt(),
                                    (item.value(QStringLiteral("fontbold")).toInt() & 0x0F) == 1,
                                    item.value(QStringLiteral("fontitalic")).toInt() != 0,
                                    item.value(QStringLiteral("fontunderline")).toInt() != 0};
            const ModelFamily family
                = ModelFamilyFromInt(item.value(QStringLiteral("GB_HDID")).toInt());
            drawn = RenderTexteItem(*renderer, text, style, TextWidthLimit(std::span(&family, 1)));
        }
        // The file holds the last item first.
        paradox::Record &record = records[records.size() - 1 - position];
        if (drawn.shortened) {
            // As the editor does when the width limit takes characters back.
            warnings->append(QStringLiteral("item %1: only \"%2\" fits the crosses")
                                 .arg(position + 1)
                                 .arg(drawn.text));
            // The record keeps the shortened text, so the file holds what its pictures show.
            record[ProgrammeFieldPosition(QStringLiteral("text"))] = drawn.text;
        }
        for (const ModelBitmap &bitmap : std::as_const(drawn.bitmaps)) {
            const qsizetype k = PictureModelCodes().indexOf(bitmap.modelCode);
            // A bitmap for a model with no picture field, or one that failed to draw, is skipped
            // and leaves its placeholder.
            if (k >= 0 && !bitmap.image.isNull())
                record[ProgrammeFieldPosition(QStringLiteral("Picture%1").arg(k + 1))]
                    = EncodeTextBitmap(bitmap.image);
        }
    }
}

} // namespace

int ProgrammeShowCommand(const Workspace &workspace)
{
    // first() needs at least one argument, the programme file.
    const QString file = workspace.run.arguments.first();
    const std::optional<QJsonObject> json = ReadProgrammeJson(workspace, file, false);
    // An unreadable file has already been reported by ReadProgrammeJson.
    if (!json)
        return ExitUsage;
    Console &console = workspace.console;
    if (workspace.run.json) {
        console.result(JsonText(QJsonDocument(*json)));
        return ExitOk;
    }
    const QJsonArray items = json->value(QStringLiteral("items")).toArray();
    const int bright = json->value(QStringLiteral("Bright")).toInt();
    console.result(QStringLiteral("programme %1: %2 item(s)").arg(file).arg(items.size()));
    // Bright packs two numbers: 37 shows as automatic 2 (37 >> 4) and level 5 (37 & 15).
    console.result(QStringLiteral("Bright %1 (automatic %2, level %3)")
                       .arg(bright)
                       .arg(bright >> 4)
                       .arg(bright & 15));
    console.result(
        QStringLiteral("Ctimeflag %1").arg(json->value(QStringLiteral("Ctimeflag")).toInt()));
    console.result(QStringLiteral("isyesorno %1")
                       .arg(json->value(QStringLiteral("isyesorno")).toBool() ? u"yes" : u"no"));
    console.result(
        QStringLiteral("TimeSect %1").arg(json->value(QStringLiteral("TimeSect")).toString()));
    // Positions shown start from 1, matching the "item N" numbering of import messages.
    for (qsizetype i = 0; i < items.size(); ++i)
        console.result(ItemLine(int(i) + 1, items[i].toObject()));
    return ExitOk;
}

int ProgrammeExportCommand(const Workspace &workspace)
{
    const QString file = workspace.run.arguments[0];
    const QString out = workspace.run.arguments[1];
    // The output is checked before the programme is read, so a refused path fails fast.
    if (!IsWritableOutput(workspace, out))
        return ExitUsage;
    // With pictures: each text item carries its bitmaps as base64 under their model codes, the
    // form import accepts back.
    const std::optional<QJsonObject> json = ReadProgrammeJson(workspace, file, true);
    if (!json)
        return ExitUsage;
    if (!WriteOutput(workspace, out, QJsonDocument(*json).toJson(QJsonDocument::Indented)))
        return ExitUsage;
    // When the JSON went to standard output, this summary goes to progress so it does not mix with
    // the data.
    ReportOutput(workspace, out,
                 QStringLiteral("exported %1 item(s) to %2")
                     .arg(json->value(QStringLiteral("items")).toArray().size())
                     .arg(out == StandardOutputName ? QStringLiteral("standard output") : out));
    return ExitOk;
}

int ProgrammeImportCommand(const Workspace &workspace)
{
    Console &console = workspace.console;
    const QString in = workspace.run.arguments[0];
    const QString file = workspace.run.arguments[1];
    // The table and its blob file are both written, so both must be acceptable targets before
    // anything is read.
    if (!IsWritableOutput(workspace, file)
        || !IsWritableOutput(workspace, paradox::BlobFilePath(file)))
        return ExitUsage;
    // A device or a FIFO reports no size and may never end: only regular files are read, and
    // never more than a programme can be.
    QByteArray source;
    QString error;
    if (!ReadRegularFile(in, paradox::MaxFileSize, &source, &error)) {
        console.error(error);
        return ExitUsage;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(source, &parseError);
    // A successful parse of an array or a scalar still fails here, with "not an object" as the
    // reason, since parseError then reports no error.
    if (!document.isObject()) {
        console.error(QStringLiteral("\"%1\" is not the JSON form of a programme: %2")
                          .arg(in,
                               parseError.error == QJsonParseError::NoError
                                   ? QStringLiteral("not an object")
                                   : parseError.errorString()));
        return ExitUsage;
    }
    const std::optional<QList<paradox::Record>> records
        = ProgrammeRecordsFromJson(document.object(), &error);
    if (!records) {
        console.error(QStringLiteral("\"%1\": %2").arg(in, error));
        return ExitUsage;
    }
    // A copy, because the optional is const and the pictures are drawn into the records.
    QList<paradox::Record> table = *records;
    QStringList warnings;
    // Shortened-text warnings are progress lines and do not stop the import.
    RenderMissingPictures(document.object(), table, &warnings);
    for (const QString &warning : std::as_const(warnings))
        console.progress(warning);
    if (!paradox::WriteTable(file, ProgrammeFields(), table, &error)) {
        console.error(FailureMessage(QStringLiteral("cannot write"), file, error));
        return ExitUsage;
    }
    console.result(QStringLiteral("imported %1 item(s) into %2").arg(records->size()).arg(file));
    return ExitOk;
}

int RenderCommand(const Workspace &workspace)
{
    const Invocation &run = workspace.run;
    Console &console = workspace.console;
    // Only models that have a picture field get a bitmap, so the list of valid codes comes with
    // the refusal.
    if (!PictureModelCodes().contains(run.model)) {
        console.error(QStringLiteral("no text bitmap is made for the model \"%1\" (models: %2)")
                          .arg(run.model, PictureModelCodes().join(QStringLiteral(", "))));
        return ExitUsage;
    }
    if (!IsWritableOutput(workspace, run.out))
        return ExitUsage;
    QImage image;
    // Text2 is drawn without fonts or a width limit here; only a Texte rendering reports a missing
    // font or an overflow.
    if (run.text2) {
        image = RenderText2Bitmap(*run.text2, run.model);
    } else {
        // Without a metric-compatible font the bitmap is still made; only the widths may differ.
        const TexteRenderer renderer;
        if (!renderer.hasMetricCompatibleFont())
            console.progress(QStringLiteral("neither Arial nor Liberation Sans is installed: the "
                                            "widths will differ from the application's"));
        const TexteStyle style {run.size, run.bold, run.italic, run.underline};
        const ModelFamily family = ModelFamilyOfCode(run.model);
        const TexteBitmap bitmap
            = renderer.render(*run.text, style, run.model, TextWidthLimit(std::span(&family, 1)));
        // A null image means not even a shortened text fits; a non-null image with different
        // drawnText means characters were taken back.
        if (bitmap.image.isNull()) {
            console.error(QStringLiteral("the text is too wide for %1").arg(run.model));
            return ExitUsage;
        }
        if (bitmap.drawnText != *run.text)
            console.progress(QStringLiteral("only \"%1\" fits").arg(bitmap.drawnText));
        image = bitmap.image;
    }
    if (!WriteOutput(workspace, run.out, EncodeTextBitmap(image)))
        return ExitUsage;
    ReportOutput(workspace, run.out,
                 QStringLiteral("%1: %2 x %3").arg(run.out).arg(image.width()).arg(image.height()));
    return ExitOk;
}

namespace {

// The kind of a record as the JSON names it; empty for a kind no record has.
QString KindKey(int id)
{
    // An id HistoryKindFromId does not know, or a value outside the listed cases, gives the empty
    // key, which AppendRecordJson writes as null.
    const std::optional<HistoryKind> kind = HistoryKindFromId(id);
    if (!kind)
        return {};
    switch (*kind) {
    case HistoryKind::Clock:
        return QStringLiteral("clock");
    case HistoryKind::Brightness:
        return QStringLiteral("brightness");
    case HistoryKind::WorkingHours:
        return QStringLiteral("opening-hours");
    case HistoryKind::NormalProgramme:
        return QStringLiteral("normal-programme");
    case HistoryKind::SpecialProgramme:
        return QStringLiteral("on-call-programme");
    }
    return {};
}

// A JSON string: quotes, backslashes and control characters escaped, the rest as UTF-8.
void AppendJsonString(QByteArray &out, const QString &text)
{
    out.append('"');
    for (const char byte : text.toUtf8()) {
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            out.append('\\').append(byte);
        } else if (code < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", code);
            out.append(escaped);
        } else {
            out.append(byte);
        }
    }
    out.append('"');
}

// One record as a JSON object on one line, keys in alphabetical order: the crosses, kind, name,
// number, how the send ended for each cross when the record kept it, and time. Written
// directly: a long history goes out at the speed of the query, not of a document per record.
void AppendRecordJson(QByteArray &out, const ListRow &row)
{
    // Results are written only when there is at least one cross and every cross kept an outcome;
    // one missing outcome makes the whole field null.
    bool outcomesKept = !row.crosses.isEmpty();
    out.append("{\"crosses\":[");
    for (qsizetype i = 0; i < row.crosses.size(); ++i) {
        if (i > 0)
            out.append(',');
        AppendJsonString(out, row.crosses.at(i).cross);
        outcomesKept = outcomesKept && row.crosses.at(i).outcome.has_value();
    }
    out.append("],\"kind\":");
    const QString kind = KindKey(row.ID);
    if (kind.isEmpty())
        out.append("null");
    else
        AppendJsonString(out, kind);
    out.append(",\"name\":");
    // The name is written without its mnemonic marker, as the text listing does.
    AppendJsonString(out, WithoutMnemonic(row.Name));
    out.append(",\"number\":").append(QByteArray::number(row.Bianhao));
    out.append(",\"results\":");
    if (!outcomesKept) {
        out.append("null");
    } else {
        out.append('[');
        for (qsizetype i = 0; i < row.crosses.size(); ++i) {
            const CrossResult &cross = row.crosses.at(i);
            out.append(i > 0 ? ",{\"cross\":" : "{\"cross\":");
            AppendJsonString(out, cross.cross);
            out.append(",\"result\":");
            AppendJsonString(out, CrossOutcomeKey(*cross.outcome));
            out.append('}');
        }
        out.append(']');
    }
    out.append(",\"time\":");
    AppendJsonString(out, row.Datatime);
    out.append('}');
}

// "LD010-0006:acknowledged,LD010-0007:failed", or "-" for a record that kept no outcome.
QString ResultsText(const ListRow &row)
{
    // Matches the JSON rule: a single cross without an outcome turns the whole field into "-", as
    // do no crosses at all.
    QStringList parts;
    for (const CrossResult &cross : row.crosses) {
        if (!cross.outcome)
            return QStringLiteral("-");
        parts.append(cross.cross + u':' + CrossOutcomeKey(*cross.outcome));
    }
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(u',');
}

} // namespace

int HistoryCommand(const Workspace &workspace)
{
    HistoryStore store(workspace.folder);
    Console &console = workspace.console;
    const bool json = workspace.run.json;
    // The records are read with one query and written as they come, in blocks: a long history
    // is never held whole in memory.
    QByteArray block;
    // 64 KiB: the block is flushed once it reaches this size, and only between records, so a flush
    // never splits a UTF-8 character.
    constexpr qsizetype BlockSize = 1 << 16;
    // Tells the first record from the rest: it decides the separator and whether an empty JSON
    // list is written as "[]".
    bool first = true;
    const auto flush = [&] {
        console.resultText(QString::fromUtf8(block));
        block.clear();
    };
    if (json)
        block.append('[');
    QString error;
    const bool read = store.forEachRecord(
        [&](const ListRow &row) {
            if (json) {
                // Records are written one to a line: "[\n{...},\n{...}\n]\n".
                block.append(first ? "\n" : ",\n");
                AppendRecordJson(block, row);
            } else {
                QStringList crosses;
                for (const CrossResult &cross : row.crosses)
                    crosses.append(cross.cross);
                // Text columns, two spaces apart: number, time, name, crosses (or "-"), results.
                block.append(QStringLiteral("%1  %2  %3  %4  %5\n")
                                 .arg(row.Bianhao)
                                 .arg(row.Datatime, WithoutMnemonic(row.Name),
                                      crosses.isEmpty() ? QStringLiteral("-") : crosses.join(u','),
                                      ResultsText(row))
                                 .toUtf8());
            }
            first = false;
            if (block.size() >= BlockSize)
                flush();
        },
        &error);
    if (!read) {
        // What was written stays a prefix of the list; the error says it is not all.
        flush();
        console.error(error);
        return ExitUsage;
    }
    if (json)
        block.append(first ? "]\n" : "\n]\n");
    flush();
    return ExitOk;
}

} // namespace tessaro::crossctl
