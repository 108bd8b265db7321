/*
 * Guards every bitmap write into the program folder. mayWrite applies the naming, location and
 * ownership rules; chooseStem uses it to find a stem under which every planned file is allowed;
 * write checks again before writing atomically. Each path written, or found already holding the
 * same bytes, is recorded in the shared WrittenFiles, which mayWrite consults so later writes may
 * replace files this run made.
 */
#include "core/PictureStore.h"

#include "core/AtomicFile.h"
#include "core/BoundedFile.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace {

const QString BitmapSuffix = QStringLiteral(".bmp");

// Names in the program folder that are the application's own, whatever their case.
bool isOwnedName(const QString &name)
{
    return name.compare(QStringLiteral("1.bmp"), Qt::CaseInsensitive) == 0;
}

bool isPrintable(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

// A stem longer than this could not be stored back in the programme file.
constexpr int MaxStemLength = 180;
// How many alternative names are tried before giving up.
constexpr int MaxAlternatives = 999;

bool fail(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

} // namespace

PictureStore::PictureStore(ProgramFolder folder, WrittenFiles &written)
    : m_folder(std::move(folder)), m_written(written)
{
}

// "C:\x\Texte.0_3.bmp" splits after the last backslash to "Texte.0_3.bmp" and drops the suffix,
// giving "Texte.0_3". With no separator both searches return -1 and the whole string is kept.
QString PictureStore::stemOf(const QString &storedPath)
{
    // What follows the last separator: nothing for a path that ends with one.
    const qsizetype separator = qMax(storedPath.lastIndexOf(u'\\'), storedPath.lastIndexOf(u'/'));
    QString name = storedPath.mid(separator + 1);
    if (name.endsWith(BitmapSuffix, Qt::CaseInsensitive))
        name.chop(BitmapSuffix.size());
    if (!IsPlainFileName(name) || !isPrintable(name) || name.size() > MaxStemLength)
        return {};
    return name;
}

QString PictureStore::pathOf(const QString &stem, const QString &suffix) const
{
    return m_folder.path(stem + suffix + BitmapSuffix);
}

bool PictureStore::mayWrite(const QString &path, const QByteArray &bytes, QString *why) const
{
    const QFileInfo info(path);
    const QString name = info.fileName();
    // The name must be plain, end in .bmp in any case, have something before that suffix (".bmp"
    // alone fails) and not be 1.bmp.
    if (!IsPlainFileName(name) || !name.endsWith(BitmapSuffix, Qt::CaseInsensitive)
        || name.size() <= BitmapSuffix.size() || isOwnedName(name))
        return fail(why, QStringLiteral("\"%1\" is not a picture name").arg(name));
    // Both sides are canonical, so a parent reached through a symbolic link compares as the real
    // folder, and a root that cannot be resolved fails.
    const QString root = QFileInfo(m_folder.root()).canonicalFilePath();
    if (root.isEmpty() || QFileInfo(info.absolutePath()).canonicalFilePath() != root)
        return fail(why, QStringLiteral("\"%1\" is not in the program folder").arg(path));
    if (info.isSymLink())
        return fail(why, QStringLiteral("\"%1\" is a symbolic link").arg(path));
    // An absent path is free, and a path this run already recorded may be rewritten while it is a
    // regular file.
    if (!info.exists() || m_written.contains(path))
        return info.exists() ? info.isFile() : true;
    if (!info.isFile())
        return fail(why, QStringLiteral("\"%1\" is not a regular file").arg(path));
    QByteArray present;
    // Any other existing file is accepted only when it holds exactly these bytes. Null bytes (a
    // reservation) never match, and reading at most bytes.size() makes a longer file fail.
    if (!bytes.isNull() && ReadRegularFile(path, bytes.size(), &present) && present == bytes)
        return true;
    return fail(
        why,
        QStringLiteral("\"%1\" is a file this run did not write; it is left as it is").arg(path));
}

QString PictureStore::chooseStem(const QString &wantedStem, const QList<Planned> &files,
                                 QString *error) const
{
    // Comparing with stemOf rejects names it would change, such as one ending in .bmp or holding a
    // separator. With suffixes "" and "_LD0", A.bmp and A_LD0.bmp are tried, then A-2.bmp and
    // A-2_LD0.bmp, up to A-999.
    if (stemOf(wantedStem) != wantedStem || wantedStem.isEmpty()) {
        fail(error, QStringLiteral("\"%1\" is not a plain file name").arg(wantedStem));
        return {};
    }
    for (int n = 1; n <= MaxAlternatives; ++n) {
        const QString stem = n == 1 ? wantedStem : wantedStem + u'-' + QString::number(n);
        bool free = true;
        for (const Planned &file : files)
            if (!mayWrite(pathOf(stem, file.suffix), file.bytes)) {
                free = false;
                break;
            }
        if (free)
            return stem;
    }
    fail(error, QStringLiteral("no free picture name was found for \"%1\"").arg(wantedStem));
    return {};
}

bool PictureStore::write(const QString &path, const QByteArray &bytes, QString *error)
{
    QString why;
    if (!mayWrite(path, bytes, &why))
        return fail(error, QStringLiteral("Cannot write the picture: %1").arg(why));
    // A file that holds these very bytes already (opening a programme again) is left in place:
    // rewriting it would cost a sync for nothing.
    QByteArray present;
    if (QFileInfo(path).isFile() && ReadRegularFile(path, bytes.size(), &present)
        && present == bytes) {
        m_written.record(path);
        return true;
    }
    if (!WriteFileAtomically(path, bytes, error))
        return false;
    m_written.record(path);
    return true;
}

} // namespace tessaro
