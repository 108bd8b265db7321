/*
 * Tracks the files this run wrote, keyed by absolute, cleaned paths so that different spellings of
 * one file match. removeAll deletes them and keeps only the ones it could not delete.
 */
#include "core/WrittenFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tessaro {

namespace {

QString normalised(const QString &path)
{
    // For example, "out/./a.bmp" and its absolute form give the same key.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace

void WrittenFiles::record(const QString &path)
{
    m_paths.insert(normalised(path));
}

bool WrittenFiles::contains(const QString &path) const
{
    return m_paths.contains(normalised(path));
}

QStringList WrittenFiles::paths() const
{
    QStringList list(m_paths.begin(), m_paths.end());
    list.sort();
    return list;
}

QStringList WrittenFiles::removeAll()
{
    QStringList failed;
    for (const QString &path : paths()) {
        const QFileInfo info(path);
        // A path that is no longer a file (already gone, or a folder) does not count as failed and
        // is dropped.
        if (info.isFile() && !QFile::remove(path))
            failed.append(path);
    }
    // The set keeps only the failures, so a later removeAll tries them again.
    m_paths.clear();
    for (const QString &path : failed)
        m_paths.insert(path);
    return failed;
}

} // namespace tessaro
