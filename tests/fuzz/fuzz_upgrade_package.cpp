// An upgrade package: the ZIP listed and extracted into an upgrade folder (entries that leave the
// package folder or are links refuse the package whole). The extracted folder is removed again.

#include "FuzzSupport.h"

#include "link/UpgradePackage.h"

#include <QDir>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString package = fuzz::ScratchFolder() + QStringLiteral("/fuzz.cross");
    static const QString root = fuzz::ScratchFolder() + u'/' + UpgradeFolderName;
    fuzz::WriteScratchFile(package,
                           QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    // Small enough that a package filling the scratch memory is refused, like one filling a disk.
    constexpr qint64 MaxBytes = 8 * 1024 * 1024;
    QString error;
    // The entry path rules on the input as a name, too.
    PackageEntryPath(QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (const std::optional<QString> folder = ExtractPackage(package, root, &error, MaxBytes))
        QDir(*folder).removeRecursively();
    return 0;
}
