#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace tessaro::testing {

// Writes ZIP archives for the upgrade tests, entry by entry, including entries no honest package
// has (absolute paths, "..", symbolic links).
class PackageBuilder
{
public:
    void addFile(const QString &name, const QByteArray &bytes);
    void addFolder(const QString &name);
    // An entry that unpacks as a symbolic link to `target`.
    void addSymlink(const QString &name, const QString &target);
    // False with the reason when the archive could not be written.
    bool write(const QString &path, QString *error = nullptr) const;

private:
    struct Entry
    {
        QString name;
        QByteArray bytes;
        enum class Kind { File, Folder, Symlink } kind = Kind::File;
    };
    QList<Entry> m_entries;
};

// A firmware image of `size` bytes whose bytes 4..7 carry `version` ("140801.2": three groups
// of two decimal digits, then the fraction byte); the rest is a pattern seeded by `seed`.
QByteArray FirmwareImage(int size, const QString &version, int seed = 1);
// Animation data of `size` bytes, a pattern seeded by `seed`.
QByteArray AnimationData(int size, int seed);

} // namespace tessaro::testing
