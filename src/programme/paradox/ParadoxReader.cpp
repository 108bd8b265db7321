/*
 * Reads a Paradox data table (.db) and its blob file (.mb) into a Table of field descriptions and
 * decoded records. ReadTable first lets FinishInterruptedSave choose which pair of files is
 * current, reads both whole under a size cap, and passes the bytes to ParseTable. ParseTable
 * checks the header, the field descriptions and the names, then walks the chain of data blocks. It
 * decodes each field through decodeField and, for blob-type fields, through a BlobReader over the
 * .mb bytes. Any inconsistency fails with a reason in `error` and leaves `*table` untouched.
 */
#include "programme/paradox/ParadoxFormat.h"
#include "programme/paradox/ParadoxTable.h"

#include "core/BoundedFile.h"
#include "core/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace tessaro::paradox {

namespace fmt = format;

// Blob-type fields hold, in the record, a leader followed by a 10-byte pointer into the .mb file.
bool IsBlobType(FieldType type)
{
    switch (type) {
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
        return true;
    default:
        return false;
    }
}

// Returns the first field whose name matches, ignoring case, or -1 when none does.
int Table::fieldIndex(QStringView name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

namespace {

// Every read goes through these: an offset and length outside the bytes is a failure.
class Bytes
{
public:
    // Keeps a reference, so the byte array must outlive this object.
    explicit Bytes(const QByteArray &bytes) : m_bytes(bytes) { }

    qint64 size() const { return m_bytes.size(); }
    bool has(qint64 offset, qint64 length) const
    {
        // Compares length against size minus offset, so offset + length can never overflow. A
        // zero-length range ending exactly at the end is accepted.
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }
    // These readers do not check bounds themselves. Callers first make sure the range is inside,
    // through has() or through the block bounds checked in ParseTable.
    std::uint8_t u8(qint64 offset) const { return std::uint8_t(m_bytes[qsizetype(offset)]); }
    std::uint16_t le16(qint64 offset) const
    {
        // Little-endian: the bytes 34 12 read as 0x1234.
        return std::uint16_t(u8(offset) | u8(offset + 1) << 8);
    }
    std::uint32_t le32(qint64 offset) const
    {
        return std::uint32_t(le16(offset)) | std::uint32_t(le16(offset + 2)) << 16;
    }
    std::uint32_t be32(qint64 offset) const
    {
        // Big-endian, the order in which record values are stored.
        return std::uint32_t(u8(offset)) << 24 | std::uint32_t(u8(offset + 1)) << 16
            | std::uint32_t(u8(offset + 2)) << 8 | u8(offset + 3);
    }
    QByteArray mid(qint64 offset, qint64 length) const
    {
        return m_bytes.mid(qsizetype(offset), qsizetype(length));
    }

private:
    const QByteArray &m_bytes;
};

// Sets the reason only when `error` is non-null and always returns false, so callers can write
// `return fail(...)`.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// The raw type byte is cast to the enum, and only the listed types count as known.
bool knownFieldType(std::uint8_t type)
{
    switch (FieldType(type)) {
    case FieldType::Alpha:
    case FieldType::Date:
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Logical:
    case FieldType::Memo:
    case FieldType::Blob:
    case FieldType::FormattedMemo:
    case FieldType::Ole:
    case FieldType::Graphic:
    case FieldType::Time:
    case FieldType::Timestamp:
    case FieldType::AutoIncrement:
    case FieldType::Bcd:
    case FieldType::Bytes:
        return true;
    }
    return false;
}

// The size a field of this type must have in a record, or 0 when it varies.
int fixedFieldSize(FieldType type)
{
    // Alpha, Bytes and the blob types vary in size and give 0.
    switch (type) {
    case FieldType::Short:
        return 2;
    case FieldType::Long:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::AutoIncrement:
        return 4;
    case FieldType::Currency:
    case FieldType::Number:
    case FieldType::Timestamp:
        return 8;
    case FieldType::Logical:
        return 1;
    case FieldType::Bcd:
        return 17;
    default:
        return 0;
    }
}

// Reads the zero-terminated text at `offset` that must end before `limit`.
bool readCString(const Bytes &bytes, qint64 offset, qint64 limit, QByteArray *text, qint64 *next)
{
    // Stops at `limit` or at the end of the bytes. Without a zero byte before either, it fails and
    // leaves `text` and `next` as they were.
    for (qint64 at = offset; at < limit && bytes.has(at, 1); ++at) {
        if (bytes.u8(at) == 0) {
            *text = bytes.mid(offset, at - offset);
            *next = at + 1;
            return true;
        }
    }
    return false;
}

class BlobReader
{
public:
    // With no .mb, m_mb binds to m_empty, and readFromMb refuses any read because m_present is
    // false.
    explicit BlobReader(const QByteArray *mb) : m_mb(mb ? *mb : m_empty), m_present(mb != nullptr)
    {
    }

    // Many records may point at one large blob; each pointer would copy it again. The copies of
    // a table together may not exceed what one table file may hold.
    bool account(qint64 bytes, QString *error) const
    {
        // The total accumulates over every read of this reader, so one reader serves exactly one
        // table.
        m_yielded += bytes;
        if (m_yielded > MaxFileSize)
            return fail(error,
                        QStringLiteral("the blobs of the table add up to more than %1 bytes")
                            .arg(MaxFileSize));
        return true;
    }

    bool read(const Bytes &record, qint64 fieldOffset, const Field &field, Value *value,
              QString *error) const
    {
        // The leader is the part of the field before the pointer. Example: a field of size 20 has
        // a 10-byte leader, with the pointer at leader offset 10 and the length at offset 14.
        const int leader = field.size - fmt::BlobPointerSize;
        const qint64 pointerAt = fieldOffset + leader;
        const std::uint32_t pointer = record.le32(pointerAt);
        const std::uint32_t length = record.le32(pointerAt + 4);
        // A blob of length 0 decodes as null.
        if (length == 0) {
            *value = std::monostate();
            return true;
        }
        // Counted before reading, so even a blob that comes from the leader adds to the total.
        if (!account(length, error))
            return false;
        QByteArray data;
        // A blob no longer than the leader lies in the record itself. Example: length 8 with a
        // 10-byte leader is read from the first 8 bytes of the field.
        if (length <= std::uint32_t(leader)) {
            data = record.mid(fieldOffset, length);
        } else if (!readFromMb(pointer, length, &data, error)) {
            return false;
        }
        if (field.type == FieldType::Graphic)
            data = stripGraphicHeader(data);
        *value = data;
        return true;
    }

private:
    static QByteArray stripGraphicHeader(const QByteArray &data)
    {
        // The data is returned unchanged unless it starts with the magic bytes and its stored
        // length equals the size minus 8. Example: 108 bytes whose u32 at offset 4 is 100 give the
        // last 100 bytes.
        if (data.size() < fmt::GraphicHeaderSize
            || memcmp(data.constData(), fmt::GraphicMagic, sizeof fmt::GraphicMagic) != 0)
            return data;
        const Bytes bytes(data);
        if (bytes.le32(4) != std::uint32_t(data.size() - fmt::GraphicHeaderSize))
            return data;
        return data.mid(fmt::GraphicHeaderSize);
    }

    bool readFromMb(std::uint32_t pointer, std::uint32_t length, QByteArray *data,
                    QString *error) const
    {
        if (!m_present)
            return fail(error, QStringLiteral("the blob file (.mb) of the table is missing"));
        const Bytes mb(m_mb);
        // The high 24 bits give a block offset and the low byte an index. Example: 0x000020FF
        // gives offset 0x2000 and index 0xFF, which marks a single blob.
        const qint64 offset = pointer & 0xFFFFFF00u;
        const int index = int(pointer & 0xFF);
        // Offset 0 is the header block. The offset must be block-aligned, and at least a
        // suballocated header's 12 bytes must be inside the file.
        if (offset == 0 || offset % fmt::MbBlockSize != 0
            || !mb.has(offset, fmt::SuballocatedHeaderSize))
            return fail(error, QStringLiteral("a blob points outside the blob file"));
        const int type = mb.u8(offset);
        if (type == fmt::MbSingleBlob) {
            // The header of a single blob is its type, a u16 count of 4096-byte blocks and a u32
            // length. The length must match the pointer and fit in the declared blocks and in the
            // file.
            const qint64 blocks = mb.le16(offset + 1);
            if (index != 0xFF || mb.le32(offset + 3) != length
                || fmt::SingleBlobHeaderSize + qint64(length) > blocks * fmt::MbBlockSize
                || !mb.has(offset + fmt::SingleBlobHeaderSize, length))
                return fail(error, QStringLiteral("a blob block of the blob file is damaged"));
            *data = mb.mid(offset + fmt::SingleBlobHeaderSize, length);
            return true;
        }
        if (type == fmt::MbSuballocated) {
            // A suballocated block has 64 five-byte entries after its 12-byte header, and the
            // pointer's index chooses one of them.
            if (index >= fmt::SuballocatedEntries)
                return fail(error, QStringLiteral("a blob points outside its block"));
            const qint64 entry
                = offset + fmt::SuballocatedHeaderSize + qint64(index) * fmt::SuballocatedEntrySize;
            if (!mb.has(entry, fmt::SuballocatedEntrySize))
                return fail(error, QStringLiteral("a small blob of the blob file is damaged"));
            // The entry holds the start in 16-byte chunks, the chunk count, and the bytes used in
            // the last chunk at entry+4. Example: 3 chunks with 5 in the last give 2*16+5 = 37
            // bytes. The start must lie past the 332-byte entry table and the data must end inside
            // the 4096-byte block.
            const qint64 start = qint64(mb.u8(entry)) * fmt::ChunkSize;
            const int chunks = mb.u8(entry + 1);
            const int inLastChunk = mb.u8(entry + 4);
            if (start == 0 || chunks == 0 || inLastChunk == 0 || inLastChunk > fmt::ChunkSize
                || std::uint32_t((chunks - 1) * fmt::ChunkSize + inLastChunk) != length
                || start < fmt::SuballocatedHeaderSize
                        + fmt::SuballocatedEntries * fmt::SuballocatedEntrySize
                || start + qint64(length) > fmt::MbBlockSize || !mb.has(offset + start, length))
                return fail(error, QStringLiteral("a small blob of the blob file is damaged"));
            *data = mb.mid(offset + start, length);
            return true;
        }
        // Header blocks (0), free blocks (4) and any other type byte are refused.
        return fail(error, QStringLiteral("a blob points to a free or header block"));
    }

    // Declared before m_mb so it is already constructed when the constructor binds m_mb to it.
    const QByteArray m_empty;
    const QByteArray &m_mb;
    bool m_present;
    // Mutable so the const read() can add to the running total.
    mutable qint64 m_yielded = 0;
};

// Numeric values are stored big-endian with the top bit flipped, and an all-zero value means null.
bool decodeField(const Bytes &block, qint64 offset, const Field &field, int codePage,
                 const BlobReader &blobs, Value *value, QString *error)
{
    switch (field.type) {
    case FieldType::Alpha: {
        qint64 length = 0;
        // The text runs up to the first zero byte or the field size and is decoded with the
        // table's code page. Empty text gives null.
        while (length < field.size && block.u8(offset + length) != 0)
            ++length;
        if (length == 0)
            *value = std::monostate();
        else
            *value = DecodeCodePage(block.mid(offset, length), codePage);
        return true;
    }
    case FieldType::Long:
    case FieldType::AutoIncrement: {
        // Example: 80 00 00 05 gives 5, and 7F FF FF FF gives -1.
        const std::uint32_t raw = block.be32(offset);
        if (raw == 0)
            *value = std::monostate();
        else
            *value = std::int32_t(raw ^ 0x80000000u);
        return true;
    }
    case FieldType::Short: {
        // Example: 80 01 gives 1, and 7F FF gives -1.
        const std::uint16_t raw = std::uint16_t(block.u8(offset) << 8 | block.u8(offset + 1));
        if (raw == 0)
            *value = std::monostate();
        else
            *value = std::int32_t(std::int16_t(raw ^ 0x8000u));
        return true;
    }
    case FieldType::Logical: {
        // 0 is null. Otherwise the low 7 bits decide, so 0x80 gives false and 0x81 gives true.
        const std::uint8_t raw = block.u8(offset);
        if (raw == 0)
            *value = std::monostate();
        else
            *value = (raw & 0x7F) != 0;
        return true;
    }
    // Date, Time, Timestamp, Number, Currency, BCD and Bytes fields are kept as their raw record
    // bytes.
    default:
        if (IsBlobType(field.type))
            return blobs.read(block, offset, field, value, error);
        *value = block.mid(offset, field.size);
        return true;
    }
}

} // namespace

// Builds into a local Table and moves it into `*table` only after every check has passed.
bool ParseTable(const QByteArray &dbBytes, const QByteArray *mb, Table *table, QString *error)
{
    const Bytes db(dbBytes);
    // Every control field read below lies within the first 0x58 bytes, which this check
    // guarantees.
    if (!db.has(0, fmt::CommonHeaderEnd))
        return fail(error, QStringLiteral("the file is too short to be a table"));

    const int recordSize = db.le16(fmt::RecordSize);
    const int headerSize = db.le16(fmt::HeaderSize);
    const int fileType = db.u8(fmt::FileType);
    const int blockKiB = db.u8(fmt::BlockSizeKiB);
    const std::uint32_t numRecords = db.le32(fmt::NumRecords);
    const int firstBlock = db.le16(fmt::FirstBlock);
    const int numFields = db.le16(fmt::NumFields);
    const int versionId = db.u8(fmt::VersionId);

    // Type 0 is a keyed table and type 2 an unkeyed one. Index and other files have other types
    // and are refused.
    if (fileType != 0 && fileType != 2)
        return fail(error,
                    QStringLiteral("the file is not a data table (file type %1)").arg(fileType));
    // Version ids 3 up to 12 are accepted.
    if (versionId < 3 || versionId > fmt::Version7)
        return fail(error, QStringLiteral("unknown table version %1").arg(versionId));
    if (blockKiB != 1 && blockKiB != 2 && blockKiB != 3 && blockKiB != 4 && blockKiB != 8
        && blockKiB != 16 && blockKiB != 32)
        return fail(error, QStringLiteral("unknown block size %1 KiB").arg(blockKiB));
    // At most 255 fields, which keeps the description and name offsets small.
    if (recordSize == 0 || numFields == 0 || numFields > 255)
        return fail(error, QStringLiteral("the table header is damaged"));
    if (headerSize < fmt::CommonHeaderEnd || !db.has(0, headerSize))
        return fail(error, QStringLiteral("the table is truncated (header)"));

    const bool extended = versionId >= fmt::FirstExtendedVersion;
    // Either 0 or 0xFF00FF00 in the first encryption field means unencrypted. An extended header
    // marked 0xFF00FF00 must also have a zero second field.
    const std::uint32_t encryption = db.le32(fmt::Encryption1);
    if (encryption != 0 && encryption != fmt::NoEncryption)
        return fail(error, QStringLiteral("the table is encrypted"));
    if (extended && headerSize < fmt::ExtendedHeaderEnd)
        return fail(error, QStringLiteral("the table header is damaged"));
    if (extended && encryption == fmt::NoEncryption && db.le32(fmt::Encryption2) != 0)
        return fail(error, QStringLiteral("the table is encrypted"));

    Table result;
    result.versionId = versionId;
    result.blockSizeKiB = blockKiB;
    // Tables older than 4.0 carry no code page and use 0.
    result.codePage = extended ? db.le16(fmt::CodePage) : 0;

    // Field descriptions, the table name pointer, the field name pointers, the table name, the
    // field names: all inside the header.
    const qint64 descriptions = extended ? fmt::ExtendedHeaderEnd : fmt::CommonHeaderEnd;
    // Per field, 2 bytes of type and size, then a 4-byte table-name pointer and 4 bytes per
    // field-name pointer. Example: 36 fields in an extended header give 120+72+4+144 = 340 for the
    // table name, and with a 261-byte name field the names start at 601.
    const qint64 tableNameAt = descriptions + 2 * numFields + 4 + 4 * numFields;
    const qint64 namesAt = tableNameAt + fmt::TableNameLength(versionId);
    if (namesAt > headerSize)
        return fail(error, QStringLiteral("the table header is damaged"));
    int totalSize = 0;
    for (int i = 0; i < numFields; ++i) {
        const std::uint8_t type = db.u8(descriptions + 2 * i);
        const int size = db.u8(descriptions + 2 * i + 1);
        if (!knownFieldType(type))
            return fail(error, QStringLiteral("unknown field type %1").arg(type));
        Field field;
        field.type = FieldType(type);
        // For BCD the descriptor's size byte is ignored, and 17, the width fixedFieldSize demands,
        // is used.
        field.size = field.type == FieldType::Bcd ? 17 : size;
        const int fixed = fixedFieldSize(field.type);
        // Catches a zero size, a fixed-size type of the wrong width, and a blob field too short
        // for its 10-byte pointer.
        if (field.size == 0 || (fixed != 0 && field.size != fixed)
            || (IsBlobType(field.type) && field.size < fmt::BlobPointerSize))
            return fail(error, QStringLiteral("the field descriptions are damaged"));
        totalSize += field.size;
        result.fields.append(field);
    }
    // The sizes must add up to the record size, so each field's offset is the sum of the sizes
    // before it.
    if (totalSize != recordSize)
        return fail(error, QStringLiteral("the record size does not match the fields"));

    QByteArray text;
    qint64 next = 0;
    // The table name is optional: when no terminator is found, the name stays empty. Every field
    // name must be found, each after the previous terminator and inside the header.
    if (readCString(db, tableNameAt, namesAt, &text, &next))
        result.tableName = DecodeCodePage(text, result.codePage);
    qint64 at = namesAt;
    for (Field &field : result.fields) {
        if (!readCString(db, at, headerSize, &text, &next))
            return fail(error, QStringLiteral("the field names are damaged"));
        field.name = DecodeCodePage(text, result.codePage);
        at = next;
    }

    // The data blocks: follow the chain, each block visited once, each link checked both ways.
    const qint64 blockSize = qint64(blockKiB) * 1024;
    // Only whole blocks after the header count, so a trailing partial block is ignored.
    const qint64 blocksInFile = (db.size() - headerSize) / blockSize;
    // An upper bound before any block is read. Example: 2 KiB blocks with 100-byte records hold
    // (2048-6)/100 = 20 records each.
    if (numRecords
        > std::uint32_t(blocksInFile * ((blockSize - fmt::BlockHeaderSize) / recordSize)))
        return fail(
            error,
            QStringLiteral("the table is truncated: it says it holds %1 records").arg(numRecords));
    const BlobReader blobs(mb);
    // Indexed by the 1-based block number; block number 0 ends the chain.
    std::vector<bool> visited(size_t(blocksInFile) + 1, false);
    int block = firstBlock;
    int previous = 0;
    // Each block's previous link must name the block just left, and the first block's must be 0,
    // so a loop or a foreign chain fails.
    while (block != 0) {
        if (block > blocksInFile)
            return fail(error, QStringLiteral("the table is truncated (block %1)").arg(block));
        if (visited[size_t(block)])
            return fail(error, QStringLiteral("the table's blocks are cross-linked"));
        visited[size_t(block)] = true;
        // Blocks are numbered from 1 and laid out right after the header.
        const qint64 blockAt = headerSize + (block - 1) * blockSize;
        const int nextBlock = db.le16(blockAt);
        const int previousBlock = db.le16(blockAt + 2);
        // A signed offset of the last record in the block, where -recordSize means the block is
        // empty. Example: with 100-byte records, 200 gives 3 records and -100 gives 0.
        const int lastRecord = std::int16_t(db.le16(blockAt + 4));
        if (previousBlock != previous)
            return fail(error, QStringLiteral("the table's blocks are cross-linked"));
        if (lastRecord < -recordSize || (lastRecord + recordSize) % recordSize != 0)
            return fail(error, QStringLiteral("a data block of the table is damaged"));
        const int count = lastRecord / recordSize + 1;
        // Every record must fit in the block. The block itself is inside the file, so every field
        // read stays in bounds.
        if (fmt::BlockHeaderSize + qint64(count) * recordSize > blockSize)
            return fail(error, QStringLiteral("a data block of the table is damaged"));
        // Fails as soon as the records exceed the header's count, before decoding more.
        if (std::uint32_t(result.records.size() + count) > numRecords)
            return fail(error, QStringLiteral("the table holds more records than its header says"));
        for (int r = 0; r < count; ++r) {
            qint64 fieldAt = blockAt + fmt::BlockHeaderSize + qint64(r) * recordSize;
            Record record;
            record.reserve(result.fields.size());
            for (const Field &field : std::as_const(result.fields)) {
                Value value;
                if (!decodeField(db, fieldAt, field, result.codePage, blobs, &value, error))
                    return false;
                record.append(std::move(value));
                fieldAt += field.size;
            }
            result.records.append(std::move(record));
        }
        previous = block;
        block = nextBlock;
    }
    // The count must match exactly; finding fewer records than declared is also a failure.
    if (std::uint32_t(result.records.size()) != numRecords)
        return fail(error,
                    QStringLiteral("the table says it holds %1 records but has %2")
                        .arg(numRecords)
                        .arg(result.records.size()));
    *table = std::move(result);
    return true;
}

// Keeps the case of a two-letter extension: "X.DB" gives "X.MB" and "x.Db" gives "x.Mb". Other
// extensions give lower-case "mb", and a path without one simply gets ".mb" appended.
QString BlobFilePath(const QString &dbPath)
{
    const QFileInfo info(dbPath);
    const QString suffix = info.suffix();
    QString blobSuffix = QStringLiteral("mb");
    if (suffix.size() == 2) {
        blobSuffix[0] = suffix[0].isUpper() ? u'M' : u'm';
        blobSuffix[1] = suffix[1].isUpper() ? u'B' : u'b';
    }
    const QString base = suffix.isEmpty() ? dbPath : dbPath.left(dbPath.size() - suffix.size() - 1);
    return base + u'.' + blobSuffix;
}

namespace {

bool readWholeFile(const QString &path, QByteArray *bytes, QString *error)
{
    // Reads only regular files and refuses anything larger than MaxFileSize.
    return ReadRegularFile(path, MaxFileSize, bytes, error);
}

// Files copied from Windows may spell the extension in any case.
QString findBlobFile(const QString &dbPath)
{
    // Falls back to a case-insensitive search of the folder, and returns empty when no .mb is
    // found.
    const QString preferred = BlobFilePath(dbPath);
    if (QFileInfo::exists(preferred))
        return preferred;
    const QFileInfo info(dbPath);
    const QString wanted = info.completeBaseName() + QStringLiteral(".mb");
    const QStringList entries = info.dir().entryList(QDir::Files);
    for (const QString &entry : entries)
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            return info.dir().filePath(entry);
    return {};
}

} // namespace

// FinishInterruptedSave may report a pair still under its temporary names; the table is then read
// from there.
bool ReadTable(const QString &dbPath, Table *table, QString *error)
{
    TablePaths pair;
    FinishInterruptedSave(dbPath, &pair);
    QByteArray db;
    if (!readWholeFile(pair.db, &db, error))
        return false;
    QByteArray mb;
    bool hasMb = false;
    // When the .db is at the requested path, its .mb is found by name in any case. Otherwise the
    // pair's own .mb is used, and an empty path there means the table has no blob file.
    const QString mbPath = pair.db == dbPath ? findBlobFile(dbPath) : pair.mb;
    if (!mbPath.isEmpty()) {
        if (!readWholeFile(mbPath, &mb, error))
            return false;
        hasMb = true;
    }
    // A missing .mb fails only when some blob is too long for its field's leader.
    return ParseTable(db, hasMb ? &mb : nullptr, table, error);
}

} // namespace tessaro::paradox
