// programme show / export / import, render, history: files and records, no device.

#include "Commands.h"
#include "Console.h"
#include "ProgrammeJson.h"

#include "core/AtomicFile.h"
#include "core/BoundedFile.h"
#include "core/CrossNumber.h"
#include "history/HistoryStore.h"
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

QString JsonText(const QJsonDocument &document)
{
    return QString::fromUtf8(document.toJson(QJsonDocument::Indented)).trimmed();
}

// The JSON form of a programme file; nothing when it cannot be read, after saying why.
std::optional<QJsonObject> ReadProgrammeJson(const Workspace &workspace, const QString &file,
                                             bool withPictures)
{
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
    if (path == StandardOutputName)
        return true;
    const QFileInfo info(path);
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

QString ItemLine(int position, const QJsonObject &item)
{
    const int kind = item.value(QStringLiteral("name")).toString().trimmed().toInt();
    QString line = QStringLiteral("%1. %2").arg(position).arg(ItemKindName(kind));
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
    const QJsonArray items = json.value(QStringLiteral("items")).toArray();
    std::optional<TexteRenderer> renderer;
    for (qsizetype position = 0; position < items.size(); ++position) {
        const QJsonObject item = items[position].toObject();
        const int kind = item.value(QStringLiteral("name")).toString().trimmed().toInt();
        if (!IsTextKind(kind) || item.contains(QStringLiteral("pictures")))
            continue;
        const QString text = item.value(QStringLiteral("text")).toString();
        TextItemBitmaps drawn;
        if (kind == ItemKind::Text2) {
            drawn = RenderText2Item(text);
        } else {
            if (!renderer)
                renderer.emplace();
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
            record[ProgrammeFieldPosition(QStringLiteral("text"))] = drawn.text;
        }
        for (const ModelBitmap &bitmap : std::as_const(drawn.bitmaps)) {
            const qsizetype k = PictureModelCodes().indexOf(bitmap.modelCode);
            if (k >= 0 && !bitmap.image.isNull())
                record[ProgrammeFieldPosition(QStringLiteral("Picture%1").arg(k + 1))]
                    = EncodeTextBitmap(bitmap.image);
        }
    }
}

} // namespace

int ProgrammeShowCommand(const Workspace &workspace)
{
    const QString file = workspace.run.arguments.first();
    const std::optional<QJsonObject> json = ReadProgrammeJson(workspace, file, false);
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
    for (qsizetype i = 0; i < items.size(); ++i)
        console.result(ItemLine(int(i) + 1, items[i].toObject()));
    return ExitOk;
}

int ProgrammeExportCommand(const Workspace &workspace)
{
    const QString file = workspace.run.arguments[0];
    const QString out = workspace.run.arguments[1];
    if (!IsWritableOutput(workspace, out))
        return ExitUsage;
    const std::optional<QJsonObject> json = ReadProgrammeJson(workspace, file, true);
    if (!json)
        return ExitUsage;
    if (!WriteOutput(workspace, out, QJsonDocument(*json).toJson(QJsonDocument::Indented)))
        return ExitUsage;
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
    QList<paradox::Record> table = *records;
    QStringList warnings;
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
    if (!PictureModelCodes().contains(run.model)) {
        console.error(QStringLiteral("no text bitmap is made for the model \"%1\" (models: %2)")
                          .arg(run.model, PictureModelCodes().join(QStringLiteral(", "))));
        return ExitUsage;
    }
    if (!IsWritableOutput(workspace, run.out))
        return ExitUsage;
    QImage image;
    if (run.text2) {
        image = RenderText2Bitmap(*run.text2, run.model);
    } else {
        const TexteRenderer renderer;
        if (!renderer.hasMetricCompatibleFont())
            console.progress(QStringLiteral("neither Arial nor Liberation Sans is installed: the "
                                            "widths will differ from the application's"));
        const TexteStyle style {run.size, run.bold, run.italic, run.underline};
        const ModelFamily family = ModelFamilyOfCode(run.model);
        const TexteBitmap bitmap
            = renderer.render(*run.text, style, run.model, TextWidthLimit(std::span(&family, 1)));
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

int HistoryCommand(const Workspace &workspace)
{
    HistoryStore store(workspace.folder);
    QString error;
    const std::optional<QList<ListRow>> rows = store.ShowAllList(&error);
    if (!rows) {
        workspace.console.error(error);
        return ExitUsage;
    }
    if (workspace.run.json) {
        QJsonArray list;
        for (const ListRow &row : *rows) {
            QJsonObject entry {{QStringLiteral("Bianhao"), row.Bianhao},
                               {QStringLiteral("ID"), row.ID},
                               {QStringLiteral("Datatime"), row.Datatime},
                               {QStringLiteral("Name"), row.Name}};
            QJsonArray crosses;
            if (const auto sn = store.GetSn(row.Bianhao))
                for (const SnRow &cross : *sn)
                    crosses.append(cross.Sn);
            entry.insert(QStringLiteral("crosses"), crosses);
            list.append(entry);
        }
        workspace.console.result(JsonText(QJsonDocument(list)));
        return ExitOk;
    }
    for (const ListRow &row : *rows) {
        QStringList crosses;
        if (const auto sn = store.GetSn(row.Bianhao))
            for (const SnRow &cross : *sn)
                crosses.append(cross.Sn);
        workspace.console.result(QStringLiteral("%1  %2  %3  %4")
                                     .arg(row.Bianhao)
                                     .arg(row.Datatime, row.Name, crosses.join(u',')));
    }
    return ExitOk;
}

} // namespace tessaro::crossctl
