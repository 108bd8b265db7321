#include "programme/paradox/ParadoxTable.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace tessaro::paradox {

namespace {

// What an earlier version of the writer called the old pair while it put the new one in place.
constexpr QLatin1String OldFileSuffix(".old~");
static_assert(OldFileSuffix.size() == NewFileSuffix.size());

std::filesystem::path nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

// A file of ours, not a link planted to a device or to a file elsewhere.
bool isPlainFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isSymLink();
}

bool exists(const QString &path)
{
    return QFileInfo(path).exists() || QFileInfo(path).isSymLink();
}

// Moves `from` over `to` unless it has gone meanwhile (another process finished the same
// save): true when `from` is no longer there.
bool moveIntoPlace(const QString &from, const QString &to)
{
    QString ignored;
    return ReplaceFile(from, to, &ignored) || !exists(from);
}

} // namespace

bool ReplaceFile(const QString &from, const QString &to, QString *error)
{
    std::error_code code;
    std::filesystem::rename(nativePath(from), nativePath(to), code);
    if (!code)
        return true;
    if (error)
        *error = QStringLiteral("Cannot rename \"%1\" to \"%2\": %3")
                     .arg(from, to, QString::fromLocal8Bit(code.message()));
    return false;
}

void FinishInterruptedSave(const QString &dbPath, TablePaths *current)
{
    const QString mbPath = BlobFilePath(dbPath);
    const QString newDb = dbPath + NewFileSuffix;
    const QString newMb = mbPath + NewFileSuffix;
    const QString oldDb = dbPath + OldFileSuffix;
    const QString oldMb = mbPath + OldFileSuffix;
    TablePaths pair {dbPath, {}};
    if (isPlainFile(newDb)) {
        // The new pair was complete: its .mb is still under its new name or already in place.
        const bool blobsPlaced = !isPlainFile(newMb) || moveIntoPlace(newMb, mbPath);
        if (!blobsPlaced)
            pair = {newDb, newMb};
        else if (!moveIntoPlace(newDb, dbPath))
            pair = {newDb, exists(mbPath) ? mbPath : QString()};
    } else if (!exists(dbPath) && isPlainFile(oldDb)) {
        // The old pair moved aside and the new one never came: the old one comes back.
        const bool blobsBack = !isPlainFile(oldMb) || moveIntoPlace(oldMb, mbPath);
        if (!blobsBack)
            pair = {oldDb, oldMb};
        else if (!moveIntoPlace(oldDb, dbPath))
            pair = {oldDb, exists(mbPath) ? mbPath : QString()};
    }
    if (current)
        *current = pair;
}

void FinishInterruptedSaves(const QString &folder)
{
    QDirIterator files(folder,
                       {QStringLiteral("*") + NewFileSuffix, QStringLiteral("*") + OldFileSuffix},
                       QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    QStringList tables;
    while (files.hasNext()) {
        const QString path = files.next();
        const QString table = path.left(path.size() - NewFileSuffix.size());
        if (table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) && !tables.contains(table))
            tables.append(table);
    }
    for (const QString &table : std::as_const(tables))
        FinishInterruptedSave(table);
}

} // namespace tessaro::paradox
