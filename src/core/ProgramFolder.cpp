#include "core/ProgramFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace tessaro {

ProgramFolder::ProgramFolder(QString root) : m_root(QDir::cleanPath(std::move(root))) { }

QString ProgramFolder::path(const QString &relative) const
{
    QString joined = m_root;
    for (const QString &part : SplitStoredPath(relative))
        joined += u'/' + part;
    return joined;
}

QString ProgramFolder::chooseRoot(const QString &dataDir, const QString &executableDir,
                                  const QString &userDataDir)
{
    if (!dataDir.isEmpty())
        return QDir(dataDir).absolutePath();
    if (!executableDir.isEmpty()
        && QFileInfo::exists(executableDir + QStringLiteral("/tiaoping.ini")))
        return executableDir;
    return userDataDir;
}

QStringList ProgramFolder::standardFolders()
{
    QStringList folders {QStringLiteral("Regedit"), QStringLiteral("temp"),
                         QStringLiteral("language")};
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

bool ProgramFolder::seedFrom(const QString &seedDir, QString *error) const
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    QDir root(m_root);
    if (!root.mkpath(QStringLiteral(".")))
        return fail(QStringLiteral("Cannot create the program folder \"%1\"").arg(m_root));
    for (const QString &folder : standardFolders())
        if (!root.mkpath(folder))
            return fail(QStringLiteral("Cannot create the folder \"%1\"").arg(path(folder)));
    if (seedDir.isEmpty() || !QFileInfo(seedDir).isDir())
        return true;

    const QDir seed(seedDir);
    QDirIterator it(seedDir, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString relative = seed.relativeFilePath(source);
        if (relative == u"demo" || relative.startsWith(QLatin1String("demo/")))
            continue;
        const QString target = root.filePath(relative);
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
    return normalised.split(u'/', Qt::SkipEmptyParts);
}

bool IsPlainFileName(const QString &name)
{
    return !name.isEmpty() && name != u"." && name != u".." && !name.contains(u'/')
        && !name.contains(u'\\') && !name.contains(u':') && !name.contains(QChar(0));
}

} // namespace tessaro
