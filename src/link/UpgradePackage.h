#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaro {

// The folder under the program folder where packages are extracted, one folder each.
inline const QString UpgradeFolderName = QStringLiteral("UpGrade");
// Upgrade packages end in this; the file dialog offers only them.
inline const QString UpgradePackageSuffix = QStringLiteral("cross");

// The folder name of a package: its file name without the extension. Nothing when that is not
// a plain name.
std::optional<QString> PackageFolderName(const QString &packageFile);

// Why Windows would not keep `name` as it is in a folder (it drops trailing dots and spaces,
// reads a colon as a drive or stream, and reserves device names such as "CON" or "COM1.txt");
// empty when it would.
QString WindowsNameProblem(const QString &name);

// The path of an archive entry inside the package folder, as its parts. Nothing, with the
// reason, for a path that is absolute (a leading separator or a drive), climbs out with "..", or
// has a part that Windows would read as another name (".. ", "...", "bin.", "a:b", "NUL").
// Entries use "/" or, written on Windows, "\". An empty list is the package folder itself.
std::optional<QStringList> PackageEntryPath(const QString &entryName, QString *why = nullptr);

// Judges an extracted package before it takes its place: false, with the reason, refuses it.
using PackageCheck = std::function<bool(const QString &extractedFolder, QString *why)>;

// Extracts every entry of a ZIP package into `upgradeRoot`/<package name>. The package is
// refused whole, with a clear reason and nothing of it used, when it is not a ZIP archive, or
// any entry is absolute, leaves the package folder, or is a symbolic link or other special file.
// The folder is written beside its final place and renamed into it, so a package extracted
// again replaces the old folder in one step and a failed extraction leaves the old one as it
// was. A package that unpacks to more than `maxBytes`, or that `accept` refuses once unpacked,
// is refused too (a small archive can unpack to fill the disk). A refused package leaves
// nothing of it in `upgradeRoot`. Returns the package folder.
inline constexpr qint64 MaxUnpackedPackageBytes = qint64(256) * 1024 * 1024;
std::optional<QString> ExtractPackage(const QString &packageFile, const QString &upgradeRoot,
                                      QString *error = nullptr,
                                      qint64 maxBytes = MaxUnpackedPackageBytes,
                                      const PackageCheck &accept = {});

} // namespace tessaro
