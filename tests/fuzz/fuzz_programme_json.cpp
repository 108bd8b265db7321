// The JSON form of a programme, imported as tessaroctl does (parsed, checked value by value, made
// into a table), and the table read back and exported again.

#include "FuzzSupport.h"

#include "ProgrammeJson.h"
#include "programme/ProgrammeFile.h"
#include "programme/paradox/ParadoxTable.h"

#include <QJsonDocument>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!document.isObject())
        return 0;
    QString error;
    const std::optional<QList<paradox::Record>> records
        = crossctl::ProgrammeRecordsFromJson(document.object(), &error);
    if (!records)
        return 0;
    paradox::TableFiles files;
    if (!paradox::BuildTable(QStringLiteral("fuzz"), ProgrammeFields(), *records, &files, &error))
        return 0;
    paradox::Table table;
    if (paradox::ParseTable(files.db, files.mb.isEmpty() ? nullptr : &files.mb, &table, &error))
        crossctl::ProgrammeToJson(table, true, &error);
    return 0;
}
