#include "core/BoundedFile.h"

#include <QFile>
#include <QFileInfo>

namespace tessaro {

bool ReadRegularFile(const QString &path, qint64 limit, QByteArray *bytes, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Cannot read \"%1\": %2").arg(path, why);
        return false;
    };
    const QFileInfo info(path);
    if (!info.exists())
        return fail(QStringLiteral("the file does not exist"));
    if (!info.isFile())
        return fail(QStringLiteral("it is not a regular file"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // The size is read as we go, not taken from the file system: a file may still grow. A
    // buffer of our own: reading by QIODevice::read(n) allocates n bytes for every chunk.
    QByteArray read;
    char buffer[16 * 1024];
    while (true) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        if (read.size() + got > limit)
            return fail(QStringLiteral("it is too large (more than %1 bytes)").arg(limit));
        read.append(buffer, qsizetype(got));
    }
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    *bytes = std::move(read);
    return true;
}

} // namespace tessaro
