#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <variant>

// Paradox tables as the Borland Database Engine writes them: a .db file with the header and
// the records, and a .mb file with the blobs of memo, binary and graphic fields.
// Reading accepts file versions 3.0 to 7.x of unkeyed and keyed data tables; writing produces
// version 7.x unkeyed tables of alpha, long integer, logical and graphic fields.
// Every offset, length and block number read from a file is checked before it is used: a
// damaged table gives an error, never a crash or an endless loop.
namespace tessaro::paradox {

enum class FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

bool IsBlobType(FieldType type);

struct Field
{
    QString name;
    FieldType type = FieldType::Alpha;
    // Bytes the field takes in a record: the alpha length; 4 for long; 1 for logical; for blob
    // fields the leader (the first bytes of the blob kept in the record) plus 10.
    int size = 0;

    bool operator==(const Field &) const = default;
};

// A field value.
// - std::monostate: NULL (an all-zero field).
// - QString: alpha, decoded by the table's code page (DOS 437 or 850, else Windows-1252)
//   without the zero padding.
// - std::int32_t: long integer, short integer, autoincrement.
// - bool: logical.
// - QByteArray: memo, binary, OLE and graphic fields: the blob's bytes. For a graphic field
//   the bitmap itself: the 8-byte graphic header (01 00 00 01, length) is removed when its magic
//   and length match. Other types (number, date, time, BCD, bytes): the raw record bytes.
using Value = std::variant<std::monostate, QString, std::int32_t, bool, QByteArray>;
using Record = QList<Value>;

struct Table
{
    // The file version byte: 3 = 3.0, 4 = 3.5, 5..9 = 4.x, 10..11 = 5.x, 12 = 7.x.
    int versionId = 0;
    int blockSizeKiB = 0;
    int codePage = 0;
    QString tableName;
    QList<Field> fields;
    // In file order: the order of the block chain and of the records within each block.
    QList<Record> records;

    // The position of a field by name, without regard to case; -1 when there is none.
    int fieldIndex(QStringView name) const;
};

// Files beyond this size are refused instead of being read into memory.
inline constexpr qint64 MaxFileSize = 64 * 1024 * 1024;

// Parses a table from the bytes of its .db file and, when it has one, its .mb file (`mb` may be
// null when the file is missing; a record whose blob lives there then fails).
bool ParseTable(const QByteArray &db, const QByteArray *mb, Table *table, QString *error);

// Reads `dbPath` and the .mb file beside it (same name, extension .mb in either case).
bool ReadTable(const QString &dbPath, Table *table, QString *error);

// The .mb path that belongs to a .db path: the extension replaced, keeping its case.
QString BlobFilePath(const QString &dbPath);

// The two files of a table built in memory.
struct TableFiles
{
    QByteArray db;
    QByteArray mb; // empty when the table has no blob fields
};

// Builds the files of an unkeyed version 7.x table with `records` in the given order.
// Supported field types: Alpha, Long, Logical, Graphic (give the bitmap bytes; the graphic
// header is added). Alpha text is encoded as Windows-1252 and cut to the field size.
bool BuildTable(const QString &tableName, const QList<Field> &fields, const QList<Record> &records,
                TableFiles *files, QString *error);

// The steps of replacing a table on disk, in order. Before the new .db is complete the old
// pair is the table; from then on the new pair is, and a reader finishes the renames that a
// stopped save left undone.
enum class WriteStep {
    NewBlobsWritten, // "<name>.mb.new~" complete (skipped for a table without blob fields)
    NewTableWritten, // "<name>.db.new~" complete: the new pair now counts
    BlobsReplaced, // the new .mb has taken the old one's name
    TableReplaced, // the new .db has taken the old one's name: done
};

// Runs after each step; returning false stops the save right there, as if the process had
// been killed (tests use it to look at every state a save passes through).
using WriteStepHook = std::function<bool(WriteStep)>;

// What a file of a pair being written is called until it takes its place.
inline constexpr QLatin1String NewFileSuffix(".new~");

// Builds the table, then replaces `dbPath` and its .mb file. At every moment, even when the
// process is killed between two steps, a reader finds either the old pair or the new pair
// whole; a failure before the new .db is complete keeps the old pair.
bool WriteTable(const QString &dbPath, const QList<Field> &fields, const QList<Record> &records,
                QString *error, const WriteStepHook &afterStep = {});

// Finishes a save of `dbPath` that was stopped after its new pair was complete, and puts back
// a pair an earlier version of the writer moved aside ("<name>.db.old~") and never brought
// back. ReadTable calls it; call FinishInterruptedSaves on a folder before listing its tables.
// Where the files cannot be renamed (a read-only folder), `current` still receives the pair
// that counts.
struct TablePaths
{
    QString db;
    QString mb; // empty when there is none
};
void FinishInterruptedSave(const QString &dbPath, TablePaths *current = nullptr);
void FinishInterruptedSaves(const QString &folder);

// Renames `from` to `to`, replacing `to` in one step.
bool ReplaceFile(const QString &from, const QString &to, QString *error);

} // namespace tessaro::paradox
