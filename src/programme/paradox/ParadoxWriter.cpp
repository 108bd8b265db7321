/*
 * Builds the bytes of an unkeyed version 7.x Paradox table and its blob file in memory, then puts
 * them on disk so that a reader always finds one whole pair. BuildTable checks the fields, lays
 * out the header, then fills the data blocks record by record. encodeField writes each value into
 * a zeroed record buffer and hands blob bytes to a BlobFileBuilder, which returns the pointer kept
 * in the record. WriteTable runs BuildTable first, so bad input never touches the disk. It then
 * writes the new pair under temporary names and renames them into place in a fixed order.
 */
#include "programme/paradox/ParadoxFormat.h"
#include "programme/paradox/ParadoxTable.h"

#include "core/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tessaro::paradox {

namespace fmt = format;

namespace {

// Always returns false, so a caller can write `return fail(...)`; `error` may be null.
bool fail(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
    return false;
}

// Writes only the low 16 bits of `value`, least significant byte first; larger values are cut, so
// callers keep counts and sizes within 0xFFFF.
void putLe16(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char((value >> 8) & 0xFF);
}

void putLe32(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    putLe16(bytes, at, value & 0xFFFF);
    putLe16(bytes, at + 2, value >> 16);
}

// Most significant byte first, unlike the two helpers above; only the long integer field uses it.
void putBe32(QByteArray &bytes, qsizetype at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
}

// The blob file grows as blobs are added: small ones share suballocated blocks, large ones get
// blocks of their own.
class BlobFileBuilder
{
public:
    // The builder starts with one header block, so every blob block lies at an offset that is a
    // whole number of blocks and never at 0.
    BlobFileBuilder() : m_mb(fmt::MbBlockSize, '\0')
    {
        m_mb[0] = char(fmt::MbHeaderBlock);
        putLe16(m_mb, 1, 1);
        // Values found in the header of every blob file.
        const unsigned char fixed[] = {0x82, 0x73, 0x02, 0x00, 0x29, 0x00};
        for (size_t i = 0; i < sizeof fixed; ++i)
            m_mb[qsizetype(5 + i)] = char(fixed[i]);
        putLe16(m_mb, 0x0B, fmt::MbBlockSize);
        putLe16(m_mb, 0x0D, fmt::MbBlockSize);
        m_mb[0x10] = char(fmt::ChunkSize);
        putLe16(m_mb, 0x11, fmt::SuballocatedEntries);
        // finish() still has to write the modification count at offset 3, so it must run after the
        // last add().
        putLe16(m_mb, 0x13, fmt::SuballocationThreshold);
    }

    // Stores a blob and returns the 4-byte pointer for the record; `modification` receives the
    // modification number stored with it.
    std::uint32_t add(const QByteArray &blob, std::uint16_t *modification)
    {
        *modification = ++m_modifications;
        // A blob above the threshold gets blocks of its own; one at or below it shares a
        // suballocated block.
        if (blob.size() > fmt::SuballocationThreshold)
            return addSingle(blob);
        return addSmall(blob);
    }

    // The header's modification count is the number of blobs added, held in 16 bits.
    QByteArray finish()
    {
        putLe16(m_mb, 3, m_modifications);
        return m_mb;
    }

private:
    // The blocks are a ceiling division: a blob whose header plus bytes come to one byte more than
    // a block takes two blocks. The pointer is the block's offset with its low byte set to 0xFF,
    // which marks a blob with blocks of its own.
    std::uint32_t addSingle(const QByteArray &blob)
    {
        const qsizetype offset = m_mb.size();
        const qsizetype blocks
            = (fmt::SingleBlobHeaderSize + blob.size() + fmt::MbBlockSize - 1) / fmt::MbBlockSize;
        m_mb.append(blocks * fmt::MbBlockSize, '\0');
        m_mb[offset] = char(fmt::MbSingleBlob);
        putLe16(m_mb, offset + 1, std::uint32_t(blocks));
        putLe32(m_mb, offset + 3, std::uint32_t(blob.size()));
        putLe16(m_mb, offset + 7, m_modifications);
        std::copy(blob.begin(), blob.end(), m_mb.begin() + offset + fmt::SingleBlobHeaderSize);
        return std::uint32_t(offset) | 0xFF;
    }

    std::uint32_t addSmall(const QByteArray &blob)
    {
        // For example, a blob of 2·ChunkSize+3 bytes takes 3 chunks, and its entry records 3 bytes
        // used in the last chunk.
        const int chunks = int((blob.size() + fmt::ChunkSize - 1) / fmt::ChunkSize);
        const int chunksPerBlock = fmt::MbBlockSize / fmt::ChunkSize;
        // A new suballocated block is started when there is none yet (offset 0 is the header
        // block, so 0 can mean none), when all its entries are taken, or when the remaining chunks
        // cannot hold the blob.
        if (m_subBlock == 0 || m_subEntries == fmt::SuballocatedEntries
            || m_nextChunk + chunks > chunksPerBlock) {
            m_subBlock = m_mb.size();
            m_mb.append(fmt::MbBlockSize, '\0');
            m_mb[m_subBlock] = char(fmt::MbSuballocated);
            putLe16(m_mb, m_subBlock + 1, 1);
            m_subEntries = 0;
            m_nextChunk = fmt::FirstDataChunk;
        }
        // Entries are used from the last one down.
        const int index = fmt::SuballocatedEntries - 1 - m_subEntries;
        const qsizetype entry
            = m_subBlock + fmt::SuballocatedHeaderSize + index * fmt::SuballocatedEntrySize;
        m_mb[entry] = char(m_nextChunk);
        m_mb[entry + 1] = char(chunks);
        putLe16(m_mb, entry + 2, m_modifications);
        const int inLast = int(blob.size() % fmt::ChunkSize);
        // A blob that fills its last chunk exactly stores ChunkSize there, not 0.
        m_mb[entry + 4] = char(inLast == 0 ? fmt::ChunkSize : inLast);
        std::copy(blob.begin(), blob.end(),
                  m_mb.begin() + m_subBlock + qsizetype(m_nextChunk) * fmt::ChunkSize);
        m_nextChunk += chunks;
        ++m_subEntries;
        // The pointer is the block's offset combined with the entry index, the index being below
        // SuballocatedEntries.
        return std::uint32_t(m_subBlock) | std::uint32_t(index);
    }

    QByteArray m_mb;
    std::uint16_t m_modifications = 0;
    qsizetype m_subBlock = 0;
    int m_subEntries = 0;
    int m_nextChunk = 0;
};

// Alpha and graphic sizes stay within 255 because BuildTable stores each size in a single header
// byte. A graphic field needs at least BlobPointerSize bytes so that its leader is never negative.
bool supportedForWriting(const Field &field)
{
    switch (field.type) {
    case FieldType::Alpha:
        return field.size >= 1 && field.size <= 255;
    case FieldType::Long:
        return field.size == 4;
    case FieldType::Logical:
        return field.size == 1;
    case FieldType::Graphic:
        return field.size >= fmt::BlobPointerSize && field.size <= 255;
    default:
        return false;
    }
}

// `record` has been zero-filled by the caller, so returning early for NULL leaves the all-zero
// bytes that the reader decodes as NULL.
bool encodeField(const Field &field, const Value &value, QByteArray &record, qsizetype at,
                 BlobFileBuilder &blobs, QString *error)
{
    const bool isNull = std::holds_alternative<std::monostate>(value);
    auto wrongType = [&] {
        return fail(error, QStringLiteral("wrong value type for the field \"%1\"").arg(field.name));
    };
    switch (field.type) {
    case FieldType::Alpha: {
        if (isNull)
            return true;
        if (!std::holds_alternative<QString>(value))
            return wrongType();
        // Text longer than the field is cut to its bytes. Shorter text keeps the zero padding
        // already in the record.
        const QByteArray text = EncodeWindows1252(std::get<QString>(value)).left(field.size);
        std::copy(text.begin(), text.end(), record.begin() + at);
        return true;
    }
    case FieldType::Long:
        if (isNull)
            return true;
        if (!std::holds_alternative<std::int32_t>(value))
            return wrongType();
        // Flipping the sign bit and storing big-endian makes the bytes sort like the numbers: -1
        // becomes 7F FF FF FF, 0 becomes 80 00 00 00 and 1 becomes 80 00 00 01. A stored 0
        // therefore differs from NULL.
        putBe32(record, at, std::uint32_t(std::get<std::int32_t>(value)) ^ 0x80000000u);
        return true;
    case FieldType::Logical:
        if (isNull)
            return true;
        if (!std::holds_alternative<bool>(value))
            return wrongType();
        // False is stored as 0x80, not 0, so that it stays distinct from NULL.
        record[at] = char(std::get<bool>(value) ? 0x81 : 0x80);
        return true;
    case FieldType::Graphic: {
        if (isNull)
            return true;
        if (!std::holds_alternative<QByteArray>(value))
            return wrongType();
        const QByteArray &image = std::get<QByteArray>(value);
        // An empty picture is written as NULL: no graphic header and no blob.
        if (image.isEmpty())
            return true;
        if (image.size() > MaxFileSize)
            return fail(error, QStringLiteral("a picture is too large for the table"));
        QByteArray blob;
        blob.reserve(fmt::GraphicHeaderSize + image.size());
        blob.append(reinterpret_cast<const char *>(fmt::GraphicMagic), sizeof fmt::GraphicMagic);
        blob.append(4, '\0');
        putLe32(blob, 4, std::uint32_t(image.size()));
        blob.append(image);
        // The leader holds the first bytes of the blob, graphic header included. After it come the
        // pointer (4 bytes), the whole blob length (4) and the modification number (2).
        const int leader = field.size - fmt::BlobPointerSize;
        std::copy(blob.begin(), blob.begin() + qMin<qsizetype>(leader, blob.size()),
                  record.begin() + at);
        std::uint32_t pointer = 0;
        std::uint16_t modification = 0;
        // A blob that fits wholly in the leader is not stored in the .mb, so its pointer and
        // modification number stay 0.
        if (blob.size() > leader)
            pointer = blobs.add(blob, &modification);
        putLe32(record, at + leader, pointer);
        putLe32(record, at + leader + 4, std::uint32_t(blob.size()));
        putLe16(record, at + leader + 8, modification);
        return true;
    }
    default:
        return fail(error,
                    QStringLiteral("cannot write the type of the field \"%1\"").arg(field.name));
    }
}

} // namespace

bool BuildTable(const QString &tableName, const QList<Field> &fields, const QList<Record> &records,
                TableFiles *files, QString *error)
{
    // The field count must fit the 16-bit count and the one-byte field numbers.
    if (fields.isEmpty() || fields.size() > 255)
        return fail(error, QStringLiteral("a table needs 1 to 255 fields"));
    int recordSize = 0;
    bool hasBlobs = false;
    QByteArray names;
    for (const Field &field : fields) {
        if (!supportedForWriting(field))
            return fail(error, QStringLiteral("cannot write the field \"%1\"").arg(field.name));
        const QByteArray name = EncodeWindows1252(field.name);
        // Names are joined with a zero byte after each, so a name holding a zero byte would split
        // in two when read.
        if (name.isEmpty() || name.contains('\0'))
            return fail(error, QStringLiteral("a field name is empty"));
        names += name + '\0';
        recordSize += field.size;
        hasBlobs = hasBlobs || IsBlobType(field.type);
    }
    if (recordSize > 0x7FFF - fmt::BlockHeaderSize)
        return fail(error, QStringLiteral("the records are too large for a table"));

    // 4 KiB blocks unless a record needs more.
    int blockKiB = 4;
    // For example, a 5000-byte record cannot fit a 4 KiB block, so the block size doubles to 8
    // KiB.
    while (blockKiB * 1024 - fmt::BlockHeaderSize < recordSize)
        blockKiB *= 2;
    const int blockSize = blockKiB * 1024;
    const int perBlock = (blockSize - fmt::BlockHeaderSize) / recordSize;
    // A ceiling division, so zero records give zero blocks, and FirstBlock is then written as 0.
    const qsizetype blockCount = (records.size() + perBlock - 1) / perBlock;
    if (blockCount > 0xFFFF)
        return fail(error, QStringLiteral("too many records for a table"));

    const int n = int(fields.size());
    const int versionId = fmt::Version7;
    const int tableNameLength = fmt::TableNameLength(versionId);
    const QByteArray sortOrder("ANSIINTL\0", 9);
    // The sum follows the layout the loop below writes: two bytes per field for type and size, 4
    // bytes for the table name pointer, 4 per field for name pointers, the table name, the names,
    // 2 per field for field numbers, and the sort order name. The two must change together.
    const int headerUsed = fmt::ExtendedHeaderEnd + 2 * n + 4 + 4 * n + tableNameLength
        + int(names.size()) + 2 * n + int(sortOrder.size());
    // Rounds up to the next multiple of 0x800, always leaving room: 0x6A0 bytes give 0x800, and
    // exactly 0x800 gives 0x1000.
    const int headerSize = (headerUsed / 0x800 + 1) * 0x800;

    QByteArray db(headerSize + blockCount * blockSize, '\0');
    putLe16(db, fmt::RecordSize, std::uint32_t(recordSize));
    putLe16(db, fmt::HeaderSize, std::uint32_t(headerSize));
    db[fmt::FileType] = 2;
    db[fmt::BlockSizeKiB] = char(blockKiB);
    putLe32(db, fmt::NumRecords, std::uint32_t(records.size()));
    putLe16(db, fmt::NextBlock, std::uint32_t(blockCount));
    putLe16(db, fmt::FileBlocks, std::uint32_t(blockCount));
    putLe16(db, fmt::FirstBlock, blockCount > 0 ? 1 : 0);
    putLe16(db, fmt::LastBlock, std::uint32_t(blockCount));
    putLe16(db, fmt::NumFields, std::uint32_t(n));
    putLe32(db, fmt::Encryption1, fmt::NoEncryption);
    db[fmt::SortOrder] = char(0x62);
    db[fmt::ChangeCount1] = 2;
    db[fmt::ChangeCount2] = 1;
    db[fmt::VersionId] = char(versionId);
    putLe16(db, fmt::MaxBlocks, std::uint32_t(blockCount));
    db[fmt::Unknown3E] = char(0x1F);
    db[fmt::Unknown3E + 1] = char(0x0F);
    putLe16(db, fmt::RealHeaderSize, std::uint32_t(headerUsed));
    db[fmt::Unknown56] = char(0x20);
    putLe16(db, fmt::FileVersion3, 0x0100 | std::uint32_t(versionId));
    putLe16(db, fmt::FileVersion4, 0x0100 | std::uint32_t(versionId));
    putLe16(db, fmt::HighFieldId, std::uint32_t(n + 1));
    putLe16(db, fmt::HighFieldIdInfo,
            std::uint32_t(0x20 + 6 * n + 4 + tableNameLength + int(names.size())));
    putLe16(db, fmt::CodePage, 1252);
    db[fmt::Unknown6C] = 1;
    db[fmt::Unknown6C + 1] = 1;
    putLe16(db, fmt::Unknown6C + 2,
            std::uint32_t(0x18 + 8 * n + 4 + tableNameLength + int(names.size()) + 8));

    qsizetype at = fmt::ExtendedHeaderEnd;
    for (const Field &field : fields) {
        db[at++] = char(field.type);
        db[at++] = char(field.size);
    }
    at += 4 + 4 * n; // table name pointer and field name pointers, rebuilt by the engine
    // One byte of the name area is kept back, so the stored name always ends with a zero byte.
    const QByteArray encodedName = EncodeWindows1252(tableName).left(tableNameLength - 1);
    std::copy(encodedName.begin(), encodedName.end(), db.begin() + at);
    at += tableNameLength;
    std::copy(names.begin(), names.end(), db.begin() + at);
    at += names.size();
    // Field numbers start at 1, which matches HighFieldId being n + 1.
    for (int i = 0; i < n; ++i) {
        putLe16(db, at, std::uint32_t(i + 1));
        at += 2;
    }
    std::copy(sortOrder.begin(), sortOrder.end(), db.begin() + at);

    BlobFileBuilder blobs;
    QByteArray record(recordSize, '\0');
    for (qsizetype b = 0; b < blockCount; ++b) {
        const qsizetype blockAt = headerSize + b * blockSize;
        const qsizetype first = b * perBlock;
        const qsizetype count = qMin<qsizetype>(perBlock, records.size() - first);
        // Blocks are numbered from 1. Each block header holds the next block (0 ends the chain),
        // the previous one (0 for the first), and the offset of the last record in the block.
        putLe16(db, blockAt, b + 1 < blockCount ? std::uint32_t(b + 2) : 0);
        putLe16(db, blockAt + 2, std::uint32_t(b));
        // `count` is at least 1 here, because blockCount is a ceiling division of the record
        // count.
        putLe16(db, blockAt + 4, std::uint32_t((count - 1) * recordSize) & 0xFFFF);
        for (qsizetype r = 0; r < count; ++r) {
            const Record &values = records[first + r];
            // A failure here, or in encodeField, returns before `files` is assigned, so the
            // caller's TableFiles keeps its earlier contents.
            if (values.size() != fields.size())
                return fail(error,
                            QStringLiteral("record %1 has %2 values for %3 fields")
                                .arg(first + r)
                                .arg(values.size())
                                .arg(fields.size()));
            record.fill('\0');
            qsizetype fieldAt = 0;
            for (qsizetype f = 0; f < fields.size(); ++f) {
                if (!encodeField(fields[f], values[f], record, fieldAt, blobs, error))
                    return false;
                fieldAt += fields[f].size;
            }
            std::copy(record.begin(), record.end(),
                      db.begin() + blockAt + fmt::BlockHeaderSize + r * recordSize);
        }
    }

    files->db = std::move(db);
    // The .mb depends on the field types, not the values: a table with a graphic field whose
    // pictures are all NULL still gets a header-only .mb.
    files->mb = hasBlobs ? blobs.finish() : QByteArray();
    return true;
}

bool WriteTable(const QString &dbPath, const QList<Field> &fields, const QList<Record> &records,
                QString *error, const WriteStepHook &afterStep)
{
    TableFiles files;
    // The table name stored in the header is the last path component, extension included.
    const QString tableName = dbPath.section(u'/', -1);
    if (!BuildTable(tableName, fields, records, &files, error))
        return false;

    // A save stopped earlier is finished first, so this one starts from one whole pair; the
    // copies an earlier version of the writer kept of the pair before are no longer needed.
    FinishInterruptedSave(dbPath);
    const QString mbPath = BlobFilePath(dbPath);
    // The ".old~" copies are removed only once FinishInterruptedSave has had the chance to put a
    // missing table back from them.
    if (QFileInfo::exists(dbPath)) {
        QFile::remove(dbPath + QLatin1String(".old~"));
        QFile::remove(mbPath + QLatin1String(".old~"));
    }

    // The new pair is written whole beside the old one, the .mb first: the new .db's name
    // appearing is the moment the new table counts. The two renames that follow are finished
    // by the next reader when the save is stopped between them (FinishInterruptedSave), so at
    // every moment a reader finds the old pair or the new pair, never one file of each.
    const QString newDb = dbPath + NewFileSuffix;
    const QString newMb = mbPath + NewFileSuffix;
    const bool hasBlobs = !files.mb.isEmpty();
    // Returns true when the hook asked to stop, leaving the files exactly as that step made them,
    // with the error set.
    auto stopped = [&](WriteStep step) {
        if (!afterStep || afterStep(step))
            return false;
        fail(error, QStringLiteral("The save of \"%1\" was stopped").arg(dbPath));
        return true;
    };
    auto writeWhole = [&](const QString &path, const QByteArray &bytes) {
        // QSaveFile writes to a temporary file and gives it `path` only on commit, so a file
        // bearing the ".new~" name is always complete.
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
            return true;
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(error, QStringLiteral("Cannot write \"%1\": %2").arg(path, reason));
    };

    if (hasBlobs) {
        if (!writeWhole(newMb, files.mb))
            return false;
    } else {
        // Left by an earlier save stopped before its .db: it must not become this table's.
        QFile::remove(newMb);
    }
    if (stopped(WriteStep::NewBlobsWritten))
        return false;
    if (!writeWhole(newDb, files.db)) {
        // Without a new .db, a leftover new .mb would be paired with the next save's .db.
        QFile::remove(newMb);
        return false;
    }
    if (stopped(WriteStep::NewTableWritten))
        return false;
    // A reader may finish the save meanwhile: a new file that is gone has been put in place.
    if (hasBlobs && !ReplaceFile(newMb, mbPath, error) && QFileInfo::exists(newMb)) {
        // The old .mb is still in place: taking the new .db back leaves the old pair whole.
        QFile::remove(newDb);
        // The new .db goes first: once it is gone the old pair counts again, before the stray new
        // .mb is removed.
        QFile::remove(newMb);
        return false;
    }
    if (stopped(WriteStep::BlobsReplaced))
        return false;
    // Failure here leaves a complete new pair whose rename the next reader finishes. If `newDb` is
    // gone, a reader has already renamed it, and the save counts as done.
    if (!ReplaceFile(newDb, dbPath, error) && QFileInfo::exists(newDb))
        return false;
    return !stopped(WriteStep::TableReplaced);
}

} // namespace tessaro::paradox
