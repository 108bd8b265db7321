// Our Paradox table module against pxlib, an independent reader and writer of the format.

#include "programme/paradox/ParadoxTable.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <cstring>

extern "C" {
#include <paradox.h>
}

using namespace tessaro;
using namespace tessaro::paradox;

// Makes the module's Value type known to Qt's meta-type system, so it can travel through QVariant
// and the QTest machinery.
Q_DECLARE_METATYPE(tessaro::paradox::Value)

namespace {

// Returns an empty array when the file cannot be opened. A missing file then compares unequal to
// any non-empty content instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Decodes four bytes at `at` as a little-endian 32-bit value. For example, 01 02 00 00 gives 513.
// Each byte goes through quint8 first, so a char with its high bit set is not sign-extended.
// Positions at to at+3 must exist.
quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8
        | quint32(quint8(bytes[at + 2])) << 16 | quint32(quint8(bytes[at + 3])) << 24;
}

// Stores the low byte at `at` and the high byte at at+1, so 1252 (0x04E4) becomes E4 04. Both
// positions must already exist; the array is not grown.
void putLe16(QByteArray &bytes, qsizetype at, quint16 value)
{
    bytes[at] = char(value & 0xFF);
    bytes[at + 1] = char(value >> 8);
}

// A bitmap-like blob of `size` bytes whose content depends on `seed`.
QByteArray picture(int size, int seed)
{
    // Starts with "BM". Every later byte is (i*7 + seed*13) mod 256; for seed 1 and i = 2 that is
    // 27. Size must be at least 2.
    QByteArray bytes(size, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    for (int i = 2; i < size; ++i)
        bytes[i] = char((i * 7 + seed * 13) & 0xFF);
    return bytes;
}

// Reads a blob the way the format notes describe it, independently of the module: the 10-byte
// pointer at the end of the field, then the single-blob or suballocated block of the .mb file.
QByteArray blobFromMb(const QByteArray &mb, const char *field, int fieldSize)
{
    // The pointer is the last 10 bytes of the field; for a 10-byte graphic field it is the whole
    // field.
    const QByteArray pointer(field + fieldSize - 10, 10);
    const quint32 offsetAndIndex = le32(pointer, 0);
    const quint32 length = le32(pointer, 4);
    // The low byte of the first word is an entry index, and the word with that byte cleared is the
    // block's byte offset. For example, 0x00001003 gives offset 0x1000 and index 3.
    const qsizetype offset = offsetAndIndex & 0xFFFFFF00u;
    const int index = int(offsetAndIndex & 0xFF);
    // A zero length means the field has no blob. An offset too near the end to hold a 12-byte
    // block start yields an empty result rather than reading past the array.
    if (length == 0 || offset + 12 > mb.size())
        return {};
    // A block whose first byte is 2 holds one blob, whose data starts 9 bytes in.
    if (mb[offset] == 2)
        return mb.mid(offset + 9, length);
    // Any other block is read as suballocated. Its 5-byte entries start 12 bytes in, and the first
    // byte of an entry gives the data start in 16-byte units. Index 2 reads byte offset+22; a
    // value of 5 there puts the data at offset+80.
    const qsizetype entry = offset + 12 + 5 * index;
    const qsizetype start = offset + qsizetype(quint8(mb[entry])) * 16;
    return mb.mid(start, length);
}

// The graphic header a graphic field puts before the bitmap.
QByteArray withGraphicHeader(const QByteArray &image)
{
    // Four fixed bytes, then the image length as a little-endian 32-bit value, then the image. A
    // 300-byte image gets length bytes 2C 01 00 00.
    QByteArray blob("\x01\x00\x00\x01", 4);
    const quint32 size = quint32(image.size());
    for (int i = 0; i < 4; ++i)
        blob.append(char((size >> (8 * i)) & 0xFF));
    return blob + image;
}

QList<Field> sampleFields()
{
    // Alpha 4 + 50, long 4, graphic 10, logical 1 and graphic 10 make a 79-byte record. Each
    // graphic field's 10 bytes hold only the blob pointer.
    return {{QStringLiteral("index"), FieldType::Alpha, 4},
            {QStringLiteral("caption"), FieldType::Alpha, 50},
            {QStringLiteral("inmode"), FieldType::Long, 4},
            {QStringLiteral("Picture1"), FieldType::Graphic, 10},
            {QStringLiteral("isyesorno"), FieldType::Logical, 1},
            {QStringLiteral("Picture2"), FieldType::Graphic, 10}};
}

QList<Record> sampleRecords(int count)
{
    QList<Record> records;
    for (int i = 0; i < count; ++i) {
        Record record;
        // Values must follow field order. The index counts down, and the caption carries a
        // non-ASCII Latin-1 letter. The long is -3 for record 0. The first picture ranges from 100
        // to 1555 bytes, and the second is 3000 bytes on every tenth record and 500 otherwise.
        record << QString::number(count - 1 - i) << QString::fromUtf8("Caption é %1").arg(i)
               << std::int32_t(i * 1000 - 3) << QByteArray(picture(100 + 97 * (i % 16), i))
               << bool(i % 2) << QByteArray(picture(i % 10 == 0 ? 3000 : 500, i + 50));
        records.append(record);
    }
    return records;
}

// Writes a small table of the given file version by hand: one alpha and one long field, two
// records in two blocks, laid out as that version lays out its header.
QByteArray handMadeTable(int versionId)
{
    // Ids 5 and up start field descriptors at 0x78 and carry a code-page word at 0x6A; lower ids
    // start them at 0x58. Id 12 and up reserve 261 bytes for the table name, lower ids 79.
    const bool extended = versionId >= 5;
    const int tableNameLength = versionId >= 12 ? 261 : 79;
    const int headerSize = 0x800;
    const int blockSize = 1024;
    const int recordSize = 10 + 4;
    // The array is zero-filled, so every header byte not set below stays zero.
    QByteArray db(headerSize + 2 * blockSize, '\0');
    // The tests below read these same header positions: record size at 0x00, header size at 0x02,
    // block size in KiB at 0x05, record count at 0x06, field count at 0x21 and version at 0x39.
    putLe16(db, 0x00, recordSize);
    putLe16(db, 0x02, headerSize);
    // damagedTablesAreRefused shows that 1 at this byte is refused as an index file.
    db[0x04] = 2;
    db[0x05] = 1;
    putLe16(db, 0x06, 2);
    putLe16(db, 0x0C, 2);
    putLe16(db, 0x0E, 2); // the chain starts at block 2 and goes back to block 1
    putLe16(db, 0x10, 1);
    putLe16(db, 0x21, 2);
    db[0x39] = char(versionId);
    qsizetype at = extended ? 0x78 : 0x58;
    if (extended)
        putLe16(db, 0x6A, 1252);
    // Each descriptor is a type byte and a size byte: 0x01 is read back as a 10-byte string field,
    // and 0x04 as a 4-byte int32 field.
    db[at++] = 0x01;
    db[at++] = 10;
    db[at++] = 0x04;
    db[at++] = 4;
    // The table name starts 12 bytes after the last descriptor.
    at += 4 + 8;
    const QByteArray tableName("hand.db");
    db.replace(at, tableName.size(), tableName);
    at += tableNameLength;
    // Field names follow the name slot, each ending in NUL, in field order.
    const QByteArray names("Label\0Amount\0", 13);
    db.replace(at, names.size(), names);

    // Records start 6 bytes into a block, after its header. The label fills the 10-byte alpha
    // slot, and the long follows 16 bytes in.
    auto putRecord = [&](int block, const QByteArray &label, qint32 amount) {
        const qsizetype blockAt = headerSize + (block - 1) * blockSize;
        db.replace(blockAt + 6, label.size(), label);
        // Longs are stored big-endian with the sign bit flipped. -5 is 0xFFFFFFFB, which becomes
        // 0x7FFFFFFB, stored as 7F FF FF FB.
        const quint32 raw = quint32(amount) ^ 0x80000000u;
        for (int i = 0; i < 4; ++i)
            db[blockAt + 6 + 10 + i] = char((raw >> (24 - 8 * i)) & 0xFF);
    };
    // Block 2 is first in the chain, block 1 second.
    putLe16(db, headerSize + blockSize + 0, 1);
    putLe16(db, headerSize + blockSize + 2, 0);
    putLe16(db, headerSize + blockSize + 4, 0);
    putLe16(db, headerSize + 0, 0);
    putLe16(db, headerSize + 2, 2);
    putLe16(db, headerSize + 4, 0);
    putRecord(2, "first", -5);
    putRecord(1, "second", 70000);
    return db;
}

// Creates a pxlib document and closes and deletes it on scope exit. The tests read pxlib's files
// only after the holder's scope has ended.
struct PxDoc
{
    pxdoc_t *doc = PX_new();
    ~PxDoc()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestParadox : public QObject
{
    Q_OBJECT

private slots:
    void pxlibReadsWhatWeWrite();
    void weReadWhatPxlibWrites();
    void readsEveryFileVersion_data();
    void readsEveryFileVersion();
    void damagedTablesAreRefused_data();
    void damagedTablesAreRefused();
    void truncationAnywhereIsRefused();
    void randomDamageNeverCrashes();
    void oversizeFileIsRefused();
    void devicesAreNotReadAsTables();
    void blobsSharedByManyRecordsAreBounded();
    void graphicHeaderStrippedOnlyWhenItMatches_data();
    void graphicHeaderStrippedOnlyWhenItMatches();
    void failedWriteKeepsPreviousFiles();
};

// Writes 120 records with the module, then checks each field name, type, size and value through
// pxlib.
void TestParadox::pxlibReadsWhatWeWrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ours.db"));
    const QList<Field> fields = sampleFields();
    const QList<Record> records = sampleRecords(120); // three blocks
    QString error;
    QVERIFY2(WriteTable(path, fields, records, &error), qPrintable(error));
    const QByteArray mb = readAll(dir.filePath(QStringLiteral("ours.mb")));
    // The blob file is written in whole 4096-byte blocks.
    QCOMPARE(mb.size() % 4096, 0);

    PxDoc px;
    QCOMPARE(PX_open_file(px.doc, QFile::encodeName(path).constData()), 0);
    QCOMPARE(PX_get_num_fields(px.doc), int(fields.size()));
    QCOMPARE(PX_get_num_records(px.doc), int(records.size()));
    pxfield_t *pxFields = PX_get_fields(px.doc);
    for (int f = 0; f < fields.size(); ++f) {
        QCOMPARE(QString::fromLatin1(pxFields[f].px_fname), fields[f].name);
        // Type codes are compared as numbers, so FieldType's values must equal the format's own
        // codes.
        QCOMPARE(int(pxFields[f].px_ftype), int(fields[f].type));
        QCOMPARE(pxFields[f].px_flen, fields[f].size);
    }

    // Fields lie back to back in declaration order, so each field starts where the previous one's
    // pxlib length ends.
    QByteArray buffer(PX_get_recordsize(px.doc), '\0');
    for (int r = 0; r < records.size(); ++r) {
        QVERIFY(PX_get_record(px.doc, r, buffer.data()) != nullptr);
        int offset = 0;
        for (int f = 0; f < fields.size(); ++f) {
            char *data = buffer.data() + offset;
            const Value &expected = records[r][f];
            switch (fields[f].type) {
            case FieldType::Alpha: {
                char *text = nullptr;
                // pxlib returns 1 for a decoded value and allocates the string, which is released
                // with the document's own free function.
                QCOMPARE(PX_get_data_alpha(px.doc, data, fields[f].size, &text), 1);
                QCOMPARE(QString::fromLatin1(text), std::get<QString>(expected));
                px.doc->free(px.doc, text);
                break;
            }
            case FieldType::Long: {
                long value = 0;
                QCOMPARE(PX_get_data_long(px.doc, data, 4, &value), 1);
                QCOMPARE(qint32(value), std::get<std::int32_t>(expected));
                break;
            }
            case FieldType::Logical: {
                char value = 0;
                QCOMPARE(PX_get_data_byte(px.doc, data, 1, &value), 1);
                QCOMPARE(value != 0, std::get<bool>(expected));
                break;
            }
            default:
                // Graphic fields are followed through the raw .mb bytes by blobFromMb. The stored
                // blob must be the picture with the graphic header put in front by the module's
                // writer.
                QCOMPARE(blobFromMb(mb, data, fields[f].size),
                         withGraphicHeader(std::get<QByteArray>(expected)));
                break;
            }
            offset += pxFields[f].px_flen;
        }
    }
}

// pxlib writes a 23-record table in a nested scope; the module must then read back the same fields
// and values.
void TestParadox::weReadWhatPxlibWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("theirs.db"));
    const QByteArray dbName = QFile::encodeName(path);
    const QByteArray mbName = QFile::encodeName(dir.filePath(QStringLiteral("theirs.mb")));
    const QList<Field> fields = sampleFields();
    const QList<Record> records = sampleRecords(23);
    {
        PxDoc px;
        // The field array and each NUL-terminated name are allocated through the document's own
        // allocator.
        auto *pxFields = static_cast<pxfield_t *>(
            px.doc->malloc(px.doc, sizeof(pxfield_t) * size_t(fields.size()), "test fields"));
        for (int f = 0; f < fields.size(); ++f) {
            const QByteArray name = fields[f].name.toLatin1();
            pxFields[f].px_fname
                = static_cast<char *>(px.doc->malloc(px.doc, size_t(name.size() + 1), "name"));
            std::memcpy(pxFields[f].px_fname, name.constData(), size_t(name.size() + 1));
            pxFields[f].px_ftype = char(fields[f].type);
            pxFields[f].px_flen = fields[f].size;
            pxFields[f].px_fdc = 0;
        }
        QCOMPARE(PX_create_file(px.doc, pxFields, int(fields.size()), dbName.constData(),
                                pxfFileTypNonIndexDB),
                 0);
        QCOMPARE(PX_set_blob_file(px.doc, mbName.constData()), 0);
        QByteArray buffer(PX_get_recordsize(px.doc), '\0');
        for (const Record &record : records) {
            // The buffer is cleared for every record, so no bytes from the previous record remain.
            buffer.fill('\0');
            int offset = 0;
            for (int f = 0; f < fields.size(); ++f) {
                char *data = buffer.data() + offset;
                const Value &value = record[f];
                switch (fields[f].type) {
                case FieldType::Alpha: {
                    QByteArray text = std::get<QString>(value).toLatin1();
                    PX_put_data_alpha(px.doc, data, fields[f].size, text.data());
                    break;
                }
                case FieldType::Long:
                    PX_put_data_long(px.doc, data, 4, std::get<std::int32_t>(value));
                    break;
                case FieldType::Logical:
                    PX_put_data_byte(px.doc, data, 1, std::get<bool>(value) ? 1 : 0);
                    break;
                default: {
                    // pxlib stores blob bytes as given, so the header is added here, as the module
                    // would write it.
                    QByteArray blob = withGraphicHeader(std::get<QByteArray>(value));
                    QCOMPARE(PX_put_data_blob(px.doc, data, fields[f].size, blob.data(),
                                              int(blob.size())),
                             0);
                    break;
                }
                }
                offset += fields[f].size;
            }
            // A positive return means pxlib stored the record.
            QVERIFY(PX_put_record(px.doc, buffer.data()) > 0);
        }
    }

    Table table;
    QString error;
    QVERIFY2(ReadTable(path, &table, &error), qPrintable(error));
    // Tables created by pxlib carry version id 12, the 7.x row in readsEveryFileVersion_data.
    QCOMPARE(table.versionId, 12);
    QCOMPARE(table.fields, fields);
    QCOMPARE(table.records.size(), records.size());
    for (int r = 0; r < records.size(); ++r)
        QVERIFY2(table.records[r] == records[r], qPrintable(QStringLiteral("record %1").arg(r)));
}

// The ids cover both descriptor layouts (below and from 5) and both table-name slot sizes (below
// and from 12).
void TestParadox::readsEveryFileVersion_data()
{
    QTest::addColumn<int>("versionId");
    QTest::newRow("3.0") << 3;
    QTest::newRow("3.5") << 4;
    QTest::newRow("4.x") << 9;
    QTest::newRow("5.x") << 11;
    QTest::newRow("7.x") << 12;
}

void TestParadox::readsEveryFileVersion()
{
    QFETCH(int, versionId);
    Table table;
    QString error;
    // No blob file is passed; the hand-made table has no graphic fields.
    QVERIFY2(ParseTable(handMadeTable(versionId), nullptr, &table, &error), qPrintable(error));
    QCOMPARE(table.versionId, versionId);
    QCOMPARE(table.tableName, QStringLiteral("hand.db"));
    // Finds the field stored as "Amount", so name lookup ignores case.
    QCOMPARE(table.fieldIndex(u"AMOUNT"), 1);
    QCOMPARE(table.records.size(), 2);
    // Chain order, not file order.
    QCOMPARE(std::get<QString>(table.records[0][0]), QStringLiteral("first"));
    QCOMPARE(std::get<std::int32_t>(table.records[0][1]), -5);
    QCOMPARE(std::get<QString>(table.records[1][0]), QStringLiteral("second"));
    QCOMPARE(std::get<std::int32_t>(table.records[1][1]), 70000);
}

// Each row is one targeted damage to a valid 110-record table, or a missing or cut blob file.
void TestParadox::damagedTablesAreRefused_data()
{
    QTest::addColumn<QByteArray>("db");
    QTest::addColumn<QByteArray>("mb");
    QTest::addColumn<bool>("hasMb");

    TableFiles files;
    QString error;
    QVERIFY(BuildTable(QStringLiteral("t.db"), sampleFields(), sampleRecords(110), &files, &error));
    const QByteArray db = files.db;
    const QByteArray mb = files.mb;
    // Header and block sizes come from the built header, so the offsets below follow whatever
    // layout BuildTable chose.
    const int headerSize = quint8(db[2]) | quint8(db[3]) << 8;
    const int blockSize = quint8(db[5]) * 1024;
    // Blocks are numbered from 1, and block 1 follows the header directly. With a 2048-byte header
    // and 1024-byte blocks, block 3 starts at 4096.
    auto block = [&](int number) {
        return headerSize + (number - 1) * blockSize;
    };

    QByteArray loop = db;
    putLe16(loop, block(3), 1); // block 3 leads back to block 1
    QTest::newRow("chain loops back") << loop << mb << true;
    QByteArray crossLinked = db;
    putLe16(crossLinked, block(1), 3); // blocks 1 and 2 both lead to block 3
    QTest::newRow("cross-linked blocks") << crossLinked << mb << true;
    QByteArray beyond = db;
    // Block 900 lies past the end of the file.
    putLe16(beyond, block(2), 900);
    QTest::newRow("chain leaves the file") << beyond << mb << true;
    QByteArray manyRecords = db;
    // All four count bytes are set, so the count reads 0xFFFFFFFF.
    manyRecords[6] = manyRecords[7] = manyRecords[8] = manyRecords[9] = char(0xFF);
    QTest::newRow("4 billion records") << manyRecords << mb << true;
    QByteArray fewRecords = db;
    // Only the low byte changes, so 3 records are claimed while the blocks hold 110.
    fewRecords[6] = 3;
    QTest::newRow("fewer records than blocks hold") << fewRecords << mb << true;
    QByteArray overfull = db;
    // The word 4 bytes into a block header is the last record's offset; 0x7F00 lies past the
    // block.
    putLe16(overfull, block(1) + 4, 0x7F00);
    QTest::newRow("block claims more records than fit") << overfull << mb << true;
    QByteArray badOffset = db;
    // 7 is not a multiple of the 79-byte record size, so it points inside a record.
    putLe16(badOffset, block(1) + 4, 7);
    QTest::newRow("last record offset between records") << badOffset << mb << true;
    QByteArray recordSize = db;
    // 40 differs from the 79 bytes the fields add up to.
    putLe16(recordSize, 0, 40);
    QTest::newRow("record size differs from fields") << recordSize << mb << true;
    QByteArray headerSizeBeyond = db;
    putLe16(headerSizeBeyond, 2, 0xF800);
    QTest::newRow("header larger than the file") << headerSizeBeyond << mb << true;
    QByteArray manyFields = db;
    putLe16(manyFields, 0x21, 250);
    QTest::newRow("250 fields in a small header") << manyFields << mb << true;
    QByteArray version = db;
    version[0x39] = 2;
    QTest::newRow("version 2") << version << mb << true;
    QByteArray index = db;
    index[4] = 1;
    QTest::newRow("primary index file") << index << mb << true;
    QByteArray encrypted = db;
    encrypted[0x25] = 0x12;
    QTest::newRow("encrypted") << encrypted << mb << true;
    // The table has graphic fields, so parsing with no blob file (nullptr) must fail.
    QTest::newRow("blob file missing") << db << QByteArray() << false;
    // Keeps the first 4096-byte block and 100 bytes of the next.
    QTest::newRow("blob file truncated") << db << mb.left(4096 + 100) << true;

    // The first record's first picture: point it at the header block, then past the end.
    const qsizetype pictureField = block(1) + 6 + 4 + 50 + 4; // index, caption, inmode
    QByteArray toHeader = db;
    // The index byte becomes 0x3F and the offset bits become 0, so the pointer names block 0 of
    // the .mb.
    toHeader[pictureField] = char(0x3F);
    toHeader[pictureField + 1] = 0;
    toHeader[pictureField + 2] = 0;
    toHeader[pictureField + 3] = 0;
    QTest::newRow("blob in the header block") << toHeader << mb << true;
    QByteArray huge = db;
    // Sets the top byte of the length word, pointer bytes 4 to 7, so the length is at least
    // 0x7F000000.
    huge[pictureField + 4 + 3] = 0x7F;
    QTest::newRow("blob length 2 GiB") << huge << mb << true;
    QByteArray wrongIndex = db;
    // Changes only the index byte, to 16, keeping the block offset.
    wrongIndex[pictureField] = char(0x10);
    QTest::newRow("blob index of an empty entry") << wrongIndex << mb << true;
    QByteArray badEntry = mb;
    // Targets the second byte of entry 63 in the entry table of the block at 4096.
    badEntry[4096 + 12 + 5 * 63 + 1] = char(0xFF); // 255 chunks
    QTest::newRow("suballocated entry too long") << db << badEntry << true;
}

// A refused table must also come with an error message and no partial records.
void TestParadox::damagedTablesAreRefused()
{
    QFETCH(QByteArray, db);
    QFETCH(QByteArray, mb);
    QFETCH(bool, hasMb);
    Table table;
    QString error;
    QVERIFY(!ParseTable(db, hasMb ? &mb : nullptr, &table, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(table.records.isEmpty());
}

// The whole pair is parsed first, to show it is valid and to have reference records.
void TestParadox::truncationAnywhereIsRefused()
{
    TableFiles files;
    QString error;
    QVERIFY(BuildTable(QStringLiteral("t.db"), sampleFields(), sampleRecords(110), &files, &error));
    Table whole;
    QVERIFY(ParseTable(files.db, &files.mb, &whole, &error));
    // Cuts the .db at every 97th length from 0, the empty array included, up to just under full
    // size. Each cut must be refused.
    for (qsizetype length = 0; length < files.db.size(); length += 97) {
        Table table;
        const QByteArray cut = files.db.left(length);
        QVERIFY2(!ParseTable(cut, &files.mb, &table, &error), qPrintable(QString::number(length)));
    }
    // Cutting the unused end of the last blob block loses nothing; any other cut is refused.
    for (qsizetype length = 4096; length < files.mb.size(); length += 4099) {
        Table table;
        const QByteArray cut = files.mb.left(length);
        if (ParseTable(files.db, &cut, &table, &error))
            QVERIFY2(table.records == whole.records, qPrintable(QString::number(length)));
    }
}

// Each of 250 rounds damages a fresh copy and must return without crashing. At least one refusal
// shows the damage reaches the checks.
void TestParadox::randomDamageNeverCrashes()
{
    TableFiles files;
    QString error;
    QVERIFY(BuildTable(QStringLiteral("t.db"), sampleFields(), sampleRecords(110), &files, &error));
    // A fixed seed makes every run damage the same bytes.
    QRandomGenerator random(20261212);
    int refused = 0;
    for (int round = 0; round < 250; ++round) {
        QByteArray db = files.db;
        QByteArray mb = files.mb;
        // One round in three damages the .mb, the rest the .db.
        QByteArray &target = round % 3 == 0 ? mb : db;
        const int damage = 1 + int(random.bounded(6));
        for (int i = 0; i < damage; ++i) {
            // Mostly the header and the block headers, where the structure lives.
            const qsizetype at = random.bounded(4) == 0
                ? random.bounded(target.size())
                : random.bounded(qMin<qsizetype>(target.size(), 0x900));
            // One to six bytes per round. Three times in four a byte lands in the first 0x900
            // bytes, or anywhere if the array is shorter.
            target[at] = char(random.bounded(256));
        }
        Table table;
        if (!ParseTable(db, &mb, &table, &error))
            ++refused;
    }
    QVERIFY(refused > 0);
}

void TestParadox::oversizeFileIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.db"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Resizing extends the file with zeros to one byte over the limit. ReadTable must refuse it,
    // with a message that mentions "too large".
    QVERIFY(file.resize(MaxFileSize + 1));
    file.close();
    Table table;
    QString error;
    QVERIFY(!ReadTable(path, &table, &error));
    QVERIFY(error.contains(QStringLiteral("too large")));
}

void TestParadox::devicesAreNotReadAsTables()
{
    Table table;
    QString error;
    // A device path must be refused before its content is read, with a message naming it not a
    // regular file.
    QVERIFY(!ReadTable(QStringLiteral("/dev/zero"), &table, &error));
    QVERIFY2(error.contains(QStringLiteral("not a regular file")), qPrintable(error));
}

void TestParadox::blobsSharedByManyRecordsAreBounded()
{
    // Seventy records whose pointers all name one 1 MiB blob would copy it seventy times.
    const QList<Field> fields {{QStringLiteral("Picture"), FieldType::Graphic, 10}};
    // One 1 MiB blob and 69 blobs of 100 bytes. Every later record's 10-byte pointer is then
    // overwritten with the first record's.
    QList<Record> records {Record {QByteArray(1024 * 1024, 'p')}};
    for (int i = 1; i < 70; ++i)
        records.append(Record {QByteArray(100, 'q')});
    TableFiles files;
    QString error;
    QVERIFY(BuildTable(QStringLiteral("shared"), fields, records, &files, &error));
    const int headerSize = quint8(files.db[2]) | quint8(files.db[3]) << 8;
    const int recordSize = 10;
    // Assumes all 70 records sit one after another from 6 bytes into block 1.
    const QByteArray first = files.db.mid(headerSize + 6, recordSize);
    for (int r = 1; r < 70; ++r)
        files.db.replace(headerSize + 6 + r * recordSize, recordSize, first);

    Table table;
    QVERIFY(!ParseTable(files.db, &files.mb, &table, &error));
    // The refusal must be about blobs.
    QVERIFY2(error.contains(QStringLiteral("blobs")), qPrintable(error));
}

void TestParadox::graphicHeaderStrippedOnlyWhenItMatches_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("read");
    // Row 1 has a matching header, which is stripped. Row 2 is a bare bitmap, returned unchanged.
    // Row 3 has a header whose length disagrees, which is kept.
    const QByteArray image = picture(300, 1);
    QTest::newRow("with the graphic header") << withGraphicHeader(image) << image;
    QTest::newRow("bare bitmap") << image << image;
    QByteArray wrongLength = withGraphicHeader(image);
    // Byte 4 is the low length byte, so 300 (2C 01) becomes 0x111, which is 273.
    wrongLength[4] = 0x11;
    QTest::newRow("header with a wrong length") << wrongLength << wrongLength;
}

void TestParadox::graphicHeaderStrippedOnlyWhenItMatches()
{
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, read);
    // A table written by pxlib, which stores the bytes exactly as given.
    QTemporaryDir dir;
    const QByteArray dbName = QFile::encodeName(dir.filePath(QStringLiteral("g.db")));
    const QByteArray mbName = QFile::encodeName(dir.filePath(QStringLiteral("g.mb")));
    {
        PxDoc px;
        // One 10-byte graphic field named "G".
        auto *pxFields = static_cast<pxfield_t *>(px.doc->malloc(px.doc, sizeof(pxfield_t), "f"));
        pxFields[0].px_fname = static_cast<char *>(px.doc->malloc(px.doc, 2, "name"));
        std::memcpy(pxFields[0].px_fname, "G", 2);
        pxFields[0].px_ftype = pxfGraphic;
        pxFields[0].px_flen = 10;
        pxFields[0].px_fdc = 0;
        QCOMPARE(PX_create_file(px.doc, pxFields, 1, dbName.constData(), pxfFileTypNonIndexDB), 0);
        QCOMPARE(PX_set_blob_file(px.doc, mbName.constData()), 0);
        // A record of this table is just the 10-byte blob pointer.
        QByteArray buffer(10, '\0');
        QCOMPARE(PX_put_data_blob(px.doc, buffer.data(), 10, stored.data(), int(stored.size())), 0);
        QVERIFY(PX_put_record(px.doc, buffer.data()) > 0);
    }
    Table table;
    QString error;
    QVERIFY2(ReadTable(QFile::decodeName(dbName), &table, &error), qPrintable(error));
    QCOMPARE(std::get<QByteArray>(table.records.at(0).at(0)), read);
}

// Writes a 3-record table, then a 5-record write that must fail. Both files must then be
// byte-for-byte unchanged.
void TestParadox::failedWriteKeepsPreviousFiles()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("keep.db"));
    QString error;
    QVERIFY(WriteTable(path, sampleFields(), sampleRecords(3), &error));
    const QByteArray db = readAll(path);
    const QByteArray mb = readAll(dir.filePath(QStringLiteral("keep.mb")));

    QList<Record> bad = sampleRecords(5);
    // Field 2 is the Long field, so a string there is the wrong kind of value.
    bad[4][2] = QStringLiteral("not a number");
    QVERIFY(!WriteTable(path, sampleFields(), bad, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readAll(path), db);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("keep.mb"))), mb);
}

// Runs the tests without a GUI application object; the .moc include is needed because TestParadox
// is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestParadox)
#include "tst_paradox.moc"
