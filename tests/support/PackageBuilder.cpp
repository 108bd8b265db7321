/*
 * Collects archive entries in memory and writes them in one pass with libzip, in the order they
 * were added. Each entry gets Unix mode bits so that folders, regular files and symbolic links
 * unpack as those kinds. The file also makes repeatable byte patterns for firmware and animation
 * test data.
 */
#include "PackageBuilder.h"

#include <QFile>
#include <QStringList>

#include <zip.h>

#include <sys/stat.h>

namespace tessaro::testing {

void PackageBuilder::addFile(const QString &name, const QByteArray &bytes)
{
    m_entries.append({name, bytes, Entry::Kind::File});
}

void PackageBuilder::addFolder(const QString &name)
{
    m_entries.append({name, {}, Entry::Kind::Folder});
}

void PackageBuilder::addSymlink(const QString &name, const QString &target)
{
    // A link is stored as a file whose content is the target path; the mode set in write is what
    // marks it as a link.
    m_entries.append({name, target.toUtf8(), Entry::Kind::Symlink});
}

bool PackageBuilder::write(const QString &path, QString *error) const
{
    // ZIP_EXCL fails on an existing file, so any earlier archive at the path is removed first.
    QFile::remove(path);
    int code = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_EXCL, &code);
    if (!archive) {
        if (error)
            *error = QStringLiteral("zip_open failed: %1").arg(code);
        return false;
    }
    for (const Entry &entry : m_entries) {
        const QByteArray name = entry.name.toUtf8();
        zip_int64_t index = -1;
        if (entry.kind == Entry::Kind::Folder) {
            index = zip_dir_add(archive, name.constData(), ZIP_FL_ENC_UTF_8);
        } else {
            // libzip copies nothing: the buffer must live until zip_close.
            void *copy = malloc(static_cast<size_t>(qMax<qsizetype>(1, entry.bytes.size())));
            memcpy(copy, entry.bytes.constData(), static_cast<size_t>(entry.bytes.size()));
            // The final 1 makes the source free the buffer; if the add fails, the source is freed
            // here instead.
            zip_source_t *source = zip_source_buffer(
                archive, copy, static_cast<zip_uint64_t>(entry.bytes.size()), 1);
            // ZIP_FL_OVERWRITE lets a later entry of the same name replace an earlier one.
            index = zip_file_add(archive, name.constData(), source,
                                 ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
            if (index < 0)
                zip_source_free(source);
        }
        if (index < 0) {
            if (error)
                *error = QString::fromUtf8(zip_strerror(archive));
            // zip_discard closes the archive without writing it.
            zip_discard(archive);
            return false;
        }
        const zip_uint32_t mode = entry.kind == Entry::Kind::Symlink ? (S_IFLNK | 0777)
            : entry.kind == Entry::Kind::Folder                      ? (S_IFDIR | 0755)
                                                                     : (S_IFREG | 0644);
        // The Unix mode goes in the high 16 bits of the external attributes; for example, a
        // folder's S_IFDIR|0755 is shifted left by 16.
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX, mode << 16);
    }
    if (zip_close(archive) != 0) {
        if (error)
            *error = QString::fromUtf8(zip_strerror(archive));
        zip_discard(archive);
        return false;
    }
    return true;
}

// The digits before the dot are left-padded to six, so "801" becomes "000801". Each pair is read
// in base 16 into bytes 4 to 6, so "14" stores 0x14. The part after the dot goes as a decimal
// number into byte 7, or 0 when there is none. Shorter images get only the bytes that fit.
QByteArray FirmwareImage(int size, const QString &version, int seed)
{
    QByteArray bytes = AnimationData(size, seed);
    const QStringList parts = version.split(QLatin1Char('.'));
    const QString digits = parts.value(0).rightJustified(6, QLatin1Char('0'));
    for (int i = 0; i < 3 && 4 + i < bytes.size(); ++i)
        bytes[4 + i] = static_cast<char>(digits.mid(i * 2, 2).toInt(nullptr, 16));
    if (bytes.size() > 7)
        bytes[7] = static_cast<char>(parts.value(1).toInt());
    return bytes;
}

QByteArray AnimationData(int size, int seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The same seed always gives the same bytes. The state starts from the seed and takes a fixed
    // multiply-and-add step per byte, and each byte is the state's top eight bits.
    quint32 state = 2166136261u ^ static_cast<quint32>(seed);
    for (int i = 0; i < size; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes[i] = static_cast<char>(state >> 24);
    }
    return bytes;
}

} // namespace tessaro::testing
