/*
 * Maps relative names written with backslashes or slashes onto one root folder and layers the
 * installed data beneath it. path joins names to the root; shippedFile and shippedFileNames prefer
 * the folder's own files and fall back to the installed tree. readSettings merges the user's
 * settings with the installed catalogue sections. open picks the root, makes the standard folders,
 * seeds the settings file from the installed defaults and runs tidySeededCopies once, guarded by a
 * marker file. A portable folder skips the seeding and tidying, and seedFrom copies a whole tree
 * without overwriting.
 */
#include "core/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessaro {

namespace {

const QString SettingsFileName = QStringLiteral("tiaoping.ini");

// QDir relative paths use '/', so this matches the demo folder and everything beneath it.
bool IsDemoMaterial(const QString &relative)
{
    return relative == u"demo" || relative.startsWith(QLatin1String("demo/"));
}

// Sizes are compared first, so files of different length are never read. The files are then read
// in 64 KiB chunks that must match, with the second ending together with the first. A file that
// cannot be opened counts as different and is kept.
bool SameContents(const QString &a, const QString &b)
{
    QFile first(a);
    QFile second(b);
    if (first.size() != second.size() || !first.open(QIODevice::ReadOnly)
        || !second.open(QIODevice::ReadOnly))
        return false;
    constexpr qint64 Chunk = 64 * 1024;
    while (!first.atEnd()) {
        if (first.read(Chunk) != second.read(Chunk))
            return false;
    }
    return second.atEnd();
}

} // namespace

ProgramFolder::ProgramFolder(QString root, QString shippedDir)
    : m_root(QDir::cleanPath(std::move(root)))
    , m_shipped(shippedDir.isEmpty() ? QString() : QDir::cleanPath(std::move(shippedDir)))
{
}

// For example, root /home/u/t and "Data1\HD" give /home/u/t/Data1/HD. Empty parts, from leading or
// doubled separators, are dropped.
QString ProgramFolder::path(const QString &relative) const
{
    QString joined = m_root;
    for (const QString &part : SplitStoredPath(relative))
        joined += u'/' + part;
    return joined;
}

QStringList ProgramFolder::catalogueSections()
{
    return {QStringLiteral("AnimationList"), QStringLiteral("GBAnimination"),
            QStringLiteral("Animination"), QStringLiteral("mode")};
}

IniFile ProgramFolder::readSettings() const
{
    // Built only by writes from the two loaded files. A load that fails leaves its source empty,
    // so that source's sections are simply missing.
    IniFile merged {QString()};
    const IniFile own = IniFile::load(settingsFile());
    auto copySection = [&merged](const IniFile &from, const QString &section) {
        for (const QString &key : from.keys(section))
            merged.writeString(section, key, from.readString(section, key));
    };
    for (const QString &section : own.sections())
        copySection(own, section);
    if (m_shipped.isEmpty())
        return merged;
    const IniFile defaults = IniFile::load(m_shipped + u'/' + SettingsFileName);
    // A catalogue section comes from the defaults only when the user's file has no section of that
    // name; an existing one, even a partial one, hides the shipped one entirely.
    for (const QString &section : catalogueSections())
        if (!own.hasSection(section))
            copySection(defaults, section);
    return merged;
}

QString ProgramFolder::shippedFile(const QString &relative) const
{
    const QString own = path(relative);
    if (m_shipped.isEmpty() || QFileInfo::exists(own))
        return own;
    QString installed = m_shipped;
    for (const QString &part : SplitStoredPath(relative))
        installed += u'/' + part;
    return QFileInfo::exists(installed) ? installed : own;
}

QStringList ProgramFolder::shippedFileNames(const QString &folder,
                                            const QStringList &nameFilters) const
{
    QStringList names = QDir(path(folder)).entryList(nameFilters, QDir::Files | QDir::Readable);
    if (!m_shipped.isEmpty()) {
        const QStringList installed = QDir(m_shipped + u'/' + SplitStoredPath(folder).join(u'/'))
                                          .entryList(nameFilters, QDir::Files | QDir::Readable);
        for (const QString &name : installed)
            if (!names.contains(name))
                names.append(name);
    }
    return names;
}

QString ProgramFolder::chooseRoot(const QString &dataDir, const QString &executableDir,
                                  const QString &userDataDir)
{
    if (!dataDir.isEmpty())
        return QDir(dataDir).absolutePath();
    // The executable's folder is used only when it already holds tiaoping.ini. An empty result
    // when userDataDir is empty too is reported by open.
    if (!executableDir.isEmpty()
        && QFileInfo::exists(executableDir + QStringLiteral("/tiaoping.ini")))
        return executableDir;
    return userDataDir;
}

QStringList ProgramFolder::standardFolders()
{
    QStringList folders {QStringLiteral("Regedit"), QStringLiteral("temp"),
                         QStringLiteral("language")};
    // The two programmes times four families give eight folders, Data1/FP through Data2/BC, after
    // Regedit, temp and language.
    for (const char *programme : {"Data1", "Data2"})
        for (const char *family : {"FP", "GB", "HD", "BC"})
            folders.append(
                QStringLiteral("%1/%2").arg(QLatin1String(programme), QLatin1String(family)));
    return folders;
}

QString ProgramFolder::seedDirectory(const QString &executableDir)
{
    return QDir::cleanPath(executableDir + u'/' + QStringLiteral(TESSARO_DATA_FROM_BIN));
}

bool ProgramFolder::makeStandardFolders(QString *error) const
{
    QDir root(m_root);
    QString failed;
    // Only the first failure is kept: once failed is set, no further folder is attempted.
    if (!root.mkpath(QStringLiteral(".")))
        failed = QStringLiteral("Cannot create the program folder \"%1\"").arg(m_root);
    for (const QString &folder : standardFolders())
        if (failed.isEmpty() && !root.mkpath(folder))
            failed = QStringLiteral("Cannot create the folder \"%1\"").arg(path(folder));
    if (!failed.isEmpty() && error)
        *error = failed;
    return failed.isEmpty();
}

ProgramFolder ProgramFolder::open(const QString &dataDir, const QString &executableDir,
                                  const QString &userDataDir, QString *error)
{
    const QString root = chooseRoot(dataDir, executableDir, userDataDir);
    if (root.isEmpty()) {
        if (error)
            *error = QStringLiteral("no program folder: give one with --data-dir DIR");
        return {};
    }
    const QString installed = seedDirectory(executableDir);
    // Portable means the root came from the executable's folder rather than from dataDir. Such a
    // folder gets its standard folders, but no seeded settings and no tidying.
    const bool portable = dataDir.isEmpty() && root == executableDir;
    // The installed tree becomes the shipped layer only when it is a directory; otherwise the
    // folder stands alone.
    const ProgramFolder folder(root, QFileInfo(installed).isDir() ? installed : QString());
    if (!folder.makeStandardFolders(error))
        return {};
    if (portable)
        return folder;

    // The settings are the user's from the first start on: they start as the default file.
    const QString defaults = installed + u'/' + SettingsFileName;
    if (!QFileInfo::exists(folder.settingsFile()) && QFileInfo(defaults).isFile()) {
        if (!QFile::copy(defaults, folder.settingsFile())) {
            if (error)
                *error = QStringLiteral("Cannot write the settings file \"%1\"")
                             .arg(folder.settingsFile());
            return {};
        }
        // Owner write is added so that later saves, including the one just below, can replace the
        // copied file.
        QFile::setPermissions(folder.settingsFile(),
                              QFile::permissions(folder.settingsFile()) | QFile::WriteOwner);
        // The catalogue stays in the installed file, so a newer package's reaches this folder.
        IniFile settings = IniFile::load(folder.settingsFile());
        for (const QString &section : catalogueSections())
            settings.removeSection(section);
        settings.save();
    }
    if (!QFileInfo::exists(folder.path(tidiedMarkerName())) && !folder.tidySeededCopies(error))
        return {};
    return folder;
}

bool ProgramFolder::tidySeededCopies(QString *error) const
{
    const QString marker = path(tidiedMarkerName());
    // Without installed data there is nothing to compare against, so nothing is removed and no
    // marker is written.
    if (m_shipped.isEmpty() || QFileInfo::exists(marker))
        return true;

    const QDir shipped(m_shipped);
    QStringList folders;
    QDirIterator it(m_shipped, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = shipped.relativeFilePath(source);
        // The settings file is compared section by section below rather than as a whole file.
        if (IsDemoMaterial(relative) || relative == SettingsFileName)
            continue;
        // Directories are only collected here. A file is removed only when it is a regular file
        // byte-for-byte equal to the installed one.
        const QString copy = path(relative);
        if (it.fileInfo().isDir())
            folders.append(relative);
        else if (QFileInfo(copy).isFile() && SameContents(source, copy))
            QFile::remove(copy); // one left behind still reads as the shipped file did
    }
    // Deepest first, so a folder emptied of its sub-folders goes too; standard folders stay.
    std::sort(folders.begin(), folders.end(),
              [](const QString &a, const QString &b) { return a.count(u'/') > b.count(u'/'); });
    // For example, "Data1/HD/x" (two slashes) is tried before "Data1/HD", which is a standard
    // folder and is kept.
    const QStringList standard = standardFolders();
    for (const QString &relative : std::as_const(folders))
        if (!standard.contains(relative))
            QDir(m_root).rmdir(relative); // only when empty

    // Catalogue sections of the settings still as shipped go the same way.
    IniFile settings = IniFile::load(settingsFile());
    const IniFile defaults = IniFile::load(m_shipped + u'/' + SettingsFileName);
    bool changed = false;
    // A section goes only when both files have it and its key=value lines match in order. The file
    // is saved only when it read cleanly.
    for (const QString &section : catalogueSections())
        if (settings.hasSection(section) && defaults.hasSection(section)
            && settings.sectionLines(section) == defaults.sectionLines(section)) {
            settings.removeSection(section);
            changed = true;
        }
    if (changed && settings.readError().isEmpty())
        settings.save();

    // The marker is written even when nothing was removed, so later opens skip the scan; failing
    // to write it makes open fail.
    QFile note(marker);
    if (!note.open(QIODevice::WriteOnly)
        || note.write("The copies of the shipped data an earlier version made here and nobody "
                      "changed were removed; the installed files are read instead.\n")
            < 0) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2").arg(marker, note.errorString());
        return false;
    }
    return true;
}

bool ProgramFolder::seedFrom(const QString &seedDir, QString *error) const
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!makeStandardFolders(error))
        return false;
    QDir root(m_root);
    // A missing or non-directory seed is not an error: the root and standard folders are made and
    // nothing is copied.
    if (seedDir.isEmpty() || !QFileInfo(seedDir).isDir())
        return true;

    const QDir seed(seedDir);
    QDirIterator it(seedDir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = seed.relativeFilePath(source);
        if (IsDemoMaterial(relative))
            continue;
        const QString target = root.filePath(relative);
        // A folder that cannot be made stops the whole copy with its path as the reason.
        if (it.fileInfo().isDir()) {
            if (!root.mkpath(relative))
                return fail(QStringLiteral("Cannot create the folder \"%1\"").arg(target));
        } else if (!QFileInfo::exists(target) && !QFile::copy(source, target)) {
            return fail(QStringLiteral("Cannot copy \"%1\" to \"%2\"").arg(source, target));
        } else {
            QFile::setPermissions(target, QFile::permissions(target) | QFile::WriteOwner);
        }
    }
    return true;
}

QStringList SplitStoredPath(const QString &storedPath)
{
    QString normalised = storedPath;
    normalised.replace(u'\\', u'/');
    // For example, "\Data1\HD/" becomes ["Data1", "HD"], since empty parts are skipped.
    return normalised.split(u'/', Qt::SkipEmptyParts);
}

bool IsPlainFileName(const QString &name)
{
    // A colon is refused so a drive prefix such as C: cannot appear; "a.bmp" passes, while ".."
    // and "x/y" do not.
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(u':') && !name.contains(QChar(0));
}

} // namespace tessaro
