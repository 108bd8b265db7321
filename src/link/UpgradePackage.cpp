/*
 * Unpacks a ZIP upgrade package into a folder named after the package file, and refuses the whole
 * package if any entry fails a check. ExtractPackage first opens the archive and runs every entry
 * name through PackageEntryPath, which applies WindowsNameProblem to each part, and through
 * isSpecialEntry. It collects Entry records without writing anything. Only then does it make a
 * hidden staging folder in the upgrade root, write each entry there through writeEntry against one
 * shared byte budget, and run the caller's check. Last, the staging folder is renamed onto the
 * package folder: an earlier folder is moved aside first and deleted only after that rename
 * succeeds.
 */
#include "link/UpgradePackage.h"

#include "core/ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QUuid>

#include <zip.h>

#include <sys/stat.h>

#include <memory>

namespace tessaro {

namespace {

// Deleters for unique_ptr: zip_discard closes the archive, which was opened read-only, without
// writing anything back, and zip_fclose ends the read of one entry.
struct ZipCloser
{
    void operator()(zip_t *archive) const { zip_discard(archive); }
};
struct ZipFileCloser
{
    void operator()(zip_file_t *file) const { zip_fclose(file); }
};
using ZipArchive = std::unique_ptr<zip_t, ZipCloser>;
using ZipFile = std::unique_ptr<zip_file_t, ZipFileCloser>;

// Stores the message only when the caller asked for one, and always returns false, so a check can
// end with `return fail(...)` or `ok || fail(...)`.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// Symbolic links and devices in a package could point anywhere on the machine.
bool isSpecialEntry(zip_t *archive, zip_uint64_t index)
{
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // An entry whose attributes cannot be read, or that was not made on a Unix system, counts as
    // an ordinary file or folder.
    if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) != 0)
        return false;
    if (system != ZIP_OPSYS_UNIX)
        return false;
    // Unix archivers keep st_mode in the upper 16 bits of the external attributes. A zero type (no
    // mode stored) counts as ordinary; any type other than a regular file or a directory, a
    // symbolic link for example, is special.
    const mode_t mode = static_cast<mode_t>(attributes >> 16);
    const mode_t type = mode & S_IFMT;
    return type != 0 && type != S_IFREG && type != S_IFDIR;
}

// One entry that passed every check: its archive index, its path as cleaned parts, and whether its
// raw name ended in a separator.
struct Entry
{
    zip_uint64_t index = 0;
    QStringList path;
    bool folder = false;
};

// Writes one entry; `budget` is what the package may still unpack to, counted in the bytes
// really read, since the sizes an archive states can lie.
bool writeEntry(zip_t *archive, const Entry &entry, const QString &target, qint64 &budget,
                QString *error)
{
    // The parts hold no ".." and no absolute start, so the joined path stays below `target`. A
    // folder entry with no parts gives "target/", the staging folder itself.
    const QString path = target + QLatin1Char('/') + entry.path.join(QLatin1Char('/'));
    if (entry.folder)
        return QDir().mkpath(path)
            || fail(error, QStringLiteral("the folder %1 could not be made").arg(path));
    // A file entry can come without any entry for its folder, so the parent folder is made here.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return fail(error, QStringLiteral("the folder of %1 could not be made").arg(path));
    ZipFile in(zip_fopen_index(archive, entry.index, 0));
    if (!in)
        return fail(
            error,
            QStringLiteral("%1 could not be read from the package: %2")
                .arg(entry.path.join(QLatin1Char('/')), QString::fromUtf8(zip_strerror(archive))));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return fail(error,
                    QStringLiteral("%1 could not be written: %2").arg(path, out.errorString()));
    // The 64 KiB buffer is on the stack. Each chunk is charged to the budget before it is written.
    char buffer[64 * 1024];
    for (;;) {
        const zip_int64_t read = zip_fread(in.get(), buffer, sizeof buffer);
        if (read < 0)
            return fail(error,
                        QStringLiteral("%1 is damaged in the package: %2")
                            .arg(entry.path.join(QLatin1Char('/')),
                                 QString::fromUtf8(zip_file_strerror(in.get()))));
        if (read == 0)
            break;
        // Charging before writing means no byte past the limit reaches the disk. For example, with
        // 10 bytes of budget left and a 64 KiB chunk read, the budget turns negative and none of
        // that chunk is written.
        budget -= read;
        if (budget < 0)
            return fail(error,
                        QStringLiteral("it unpacks to more than %1 MiB")
                            .arg(MaxUnpackedPackageBytes / (1024 * 1024)));
        if (out.write(buffer, read) != read)
            return fail(error,
                        QStringLiteral("%1 could not be written: %2").arg(path, out.errorString()));
    }
    // The flush reports a write error that buffered writes would otherwise keep hidden until the
    // file is closed.
    if (!out.flush())
        return fail(error,
                    QStringLiteral("%1 could not be written: %2").arg(path, out.errorString()));
    return true;
}

} // namespace

// Only the last extension is dropped: "pack.v2.cross" gives "pack.v2". A leading dot is refused so
// that package folders stay apart from the dot-named staging and replaced folders made beside
// them.
std::optional<QString> PackageFolderName(const QString &packageFile)
{
    const QString name = QFileInfo(packageFile).completeBaseName();
    if (!IsPlainFileName(name) || name.startsWith(QLatin1Char('.'))
        || !WindowsNameProblem(name).isEmpty())
        return std::nullopt;
    return name;
}

QString WindowsNameProblem(const QString &name)
{
    // Windows drops trailing dots and spaces from a name: ".. " and "..." become "..", "a." is
    // "a".
    if (name.endsWith(QLatin1Char('.')) || name.endsWith(QLatin1Char(' ')))
        return QStringLiteral("ends in a dot or a space");
    for (const QChar c : name) {
        // A colon names a drive or a stream of another file; the others are not allowed in a
        // Windows name.
        if (c.unicode() < 0x20 || QStringView(u":<>\"|?*").contains(c))
            return QStringLiteral("holds a character Windows does not allow in a name");
    }
    // These name devices in every folder, with any extension.
    static const QStringList devices {QStringLiteral("CON"),    QStringLiteral("PRN"),
                                      QStringLiteral("AUX"),    QStringLiteral("NUL"),
                                      QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    // The device test reads the part before the first dot, trimmed, so "nul.txt" and "COM1 .log"
    // both match.
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    // COM or LPT followed by exactly one digit or superscript digit is a device; "COM10" has five
    // characters and passes.
    const bool numbered = stem.size() == 4
        && (stem.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)
            || stem.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive))
        && (stem.at(3).isDigit() || QStringView(u"¹²³").contains(stem.at(3)));
    if (numbered || devices.contains(stem, Qt::CaseInsensitive))
        return QStringLiteral("is the name of a Windows device");
    return {};
}

// Backslashes are turned into slashes first, so "a\b" and "a/b" give the same parts. A colon as
// the second character marks a drive, as in "C:x".
std::optional<QStringList> PackageEntryPath(const QString &entryName, QString *why)
{
    auto refuse = [&](const QString &reason) -> std::optional<QStringList> {
        if (why)
            *why = QStringLiteral("the entry \"%1\" %2").arg(entryName, reason);
        return std::nullopt;
    };
    QString name = entryName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const bool drive = name.size() >= 2 && name.at(1) == QLatin1Char(':');
    if (name.startsWith(QLatin1Char('/')) || drive)
        return refuse(QStringLiteral("has an absolute path"));
    QStringList parts;
    // Empty parts from doubled or trailing separators are dropped, and so are "." parts:
    // "./bin//a.bin" becomes [bin, a.bin], and "./" becomes the empty list.
    for (const QString &part : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String(".."))
            return refuse(QStringLiteral("leaves the package folder"));
        // Packages are unpacked on Windows too, where such a part is another path, ".."
        // among them.
        const QString problem = WindowsNameProblem(part);
        if (!problem.isEmpty())
            return refuse(QStringLiteral("has a part, \"%1\", that %2").arg(part, problem));
        parts.append(part);
    }
    return parts;
}

std::optional<QString> ExtractPackage(const QString &packageFile, const QString &upgradeRoot,
                                      QString *error, qint64 maxBytes, const PackageCheck &accept)
{
    // The name is checked first, so a package with an unusable name fails without its file being
    // opened.
    const std::optional<QString> name = PackageFolderName(packageFile);
    if (!name) {
        fail(error, QStringLiteral("%1 has no name to extract it under").arg(packageFile));
        return std::nullopt;
    }
    if (!QFileInfo(packageFile).isFile()) {
        fail(error, QStringLiteral("%1 is not a file").arg(packageFile));
        return std::nullopt;
    }
    // zip_open reports a failure only as a code. ZIP_CHECKCONS adds a consistency check of the
    // archive, and an inconsistent archive is reported the same way as one that is not a ZIP at
    // all.
    int code = 0;
    ZipArchive archive(
        zip_open(QFile::encodeName(packageFile).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) {
        zip_error_t zipError;
        zip_error_init_with_code(&zipError, code);
        const QString reason = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS
            ? QStringLiteral("it is not a ZIP archive")
            : QString::fromUtf8(zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        fail(error, QStringLiteral("The package %1 cannot be used: %2").arg(packageFile, reason));
        return std::nullopt;
    }

    // Every entry is judged before anything is written: one bad entry refuses the package.
    QList<Entry> entries;
    const zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        // ZIP_FL_ENC_GUESS returns the name converted to UTF-8, which is why it is read with
        // fromUtf8.
        const char *raw = zip_get_name(archive.get(), index, ZIP_FL_ENC_GUESS);
        if (!raw) {
            fail(error, QStringLiteral("The package %1 is damaged").arg(packageFile));
            return std::nullopt;
        }
        const QString entryName = QString::fromUtf8(raw);
        QString why;
        const std::optional<QStringList> path = PackageEntryPath(entryName, &why);
        if (!path) {
            fail(error, QStringLiteral("The package %1 is refused: %2").arg(packageFile, why));
            return std::nullopt;
        }
        if (isSpecialEntry(archive.get(), index)) {
            fail(error,
                 QStringLiteral("The package %1 is refused: the entry \"%2\" is a symbolic link "
                                "or special file")
                     .arg(packageFile, entryName));
            return std::nullopt;
        }
        // The folder flag comes from the raw name. "./" has no parts but is a folder and maps to
        // the package folder itself; a file entry with no parts would have no place to go.
        const bool folder
            = entryName.endsWith(QLatin1Char('/')) || entryName.endsWith(QLatin1Char('\\'));
        if (path->isEmpty() && !folder) {
            fail(
                error,
                QStringLiteral("The package %1 is refused: an entry has no name").arg(packageFile));
            return std::nullopt;
        }
        entries.append(Entry {index, *path, folder});
    }

    // An upgrade folder made for a package that is then refused goes again (only while empty).
    const bool rootExisted = QFileInfo::exists(upgradeRoot);
    if (!QDir().mkpath(upgradeRoot)) {
        fail(error, QStringLiteral("The folder %1 could not be made").arg(upgradeRoot));
        return std::nullopt;
    }
    // The guard runs on every return, success included. rmdir removes only an empty folder, so a
    // root that holds the new package folder or anything else stays.
    const auto removeNewRoot = qScopeGuard([&] {
        if (!rootExisted)
            QDir().rmdir(upgradeRoot);
    });
    // Extracted beside its place, then renamed into it.
    QTemporaryDir staging(upgradeRoot + QStringLiteral("/.") + *name + QStringLiteral("-XXXXXX"));
    // The staging folder sits in the upgrade root, on the same volume as the target, so the later
    // rename moves it without copying.
    if (!staging.isValid()) {
        fail(error,
             QStringLiteral("No folder could be made in %1: %2")
                 .arg(upgradeRoot, staging.errorString()));
        return std::nullopt;
    }
    // One budget spans all entries, so the limit applies to the whole package rather than to each
    // file.
    qint64 budget = maxBytes;
    for (const Entry &entry : std::as_const(entries)) {
        QString why;
        if (!writeEntry(archive.get(), entry, staging.path(), budget, &why)) {
            fail(error,
                 QStringLiteral("The package %1 was not extracted: %2").arg(packageFile, why));
            return std::nullopt;
        }
    }

    // The check sees the fully written staging folder. A refusal leaves the old package folder
    // untouched, and QTemporaryDir deletes the staging folder when it goes out of scope.
    if (accept) {
        QString why;
        if (!accept(staging.path(), &why)) {
            fail(error, QStringLiteral("The package %1 is refused: %2").arg(packageFile, why));
            return std::nullopt;
        }
    }

    const QString target = QDir(upgradeRoot).filePath(*name);
    QString old;
    // A dangling symbolic link does not count as existing, but it would still block the rename,
    // hence the second test. The old folder is moved aside under a hidden name made unique by a
    // UUID.
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink()) {
        old = QDir(upgradeRoot)
                  .filePath(QStringLiteral(".%1-old-%2")
                                .arg(*name, QUuid::createUuid().toString(QUuid::WithoutBraces)));
        if (!QDir().rename(target, old)) {
            fail(error, QStringLiteral("The old folder %1 could not be replaced").arg(target));
            return std::nullopt;
        }
    }
    // If the new folder cannot take its place, the old one is renamed back, so the target ends as
    // it was before.
    if (!QDir().rename(staging.path(), target)) {
        if (!old.isEmpty())
            QDir().rename(old, target);
        fail(error, QStringLiteral("The folder %1 could not be written").arg(target));
        return std::nullopt;
    }
    // The staging path now names the package folder's former location. Turning auto-removal off
    // keeps QTemporaryDir's destructor from acting on that path.
    staging.setAutoRemove(false);
    if (!old.isEmpty()) {
        // A link is removed as a link, so the removal never follows it into the folder it points
        // to.
        if (QFileInfo(old).isSymLink())
            QFile::remove(old);
        else
            QDir(old).removeRecursively();
    }
    return target;
}

} // namespace tessaro
