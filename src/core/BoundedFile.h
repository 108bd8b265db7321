#pragma once

#include <QByteArray>
#include <QString>

namespace tessaro {

// Reads the whole of `path` when it is a regular file of at most `limit` bytes. A device, a FIFO
// or a folder is refused (a device such as /dev/zero would be read forever), and so is a larger
// file. False with a reason naming the file in `error`.
bool ReadRegularFile(const QString &path, qint64 limit, QByteArray *bytes,
                     QString *error = nullptr);

} // namespace tessaro
