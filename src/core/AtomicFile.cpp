#include "core/AtomicFile.h"

#include <QSaveFile>

namespace tessaro {

bool WriteFileAtomically(const QString &path, const QByteArray &contents, QString *error)
{
    QSaveFile file(path);
    auto fail = [&](const QString &what) {
        if (error)
            *error = QStringLiteral("%1 \"%2\": %3").arg(what, path, file.errorString());
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("Cannot create"));
    // QSaveFile buffers; a short write (full disk, size limit) only shows when flushing, and
    // commit() alone has been seen to report success for a truncated file.
    if (file.write(contents) != contents.size() || !file.flush()
        || file.error() != QFileDevice::NoError)
        return fail(QStringLiteral("Cannot write"));
    if (!file.commit())
        return fail(QStringLiteral("Cannot save"));
    return true;
}

} // namespace tessaro
