#pragma once

#include <QByteArray>
#include <QString>

namespace tessaro {

// Writes the whole of `contents` to a temporary file beside `path` and renames it over `path`,
// so a crash or a full disk leaves either the old file or the new one, never half of one.
// On failure returns false, leaves `path` untouched and puts a readable reason in `error`.
bool WriteFileAtomically(const QString &path, const QByteArray &contents, QString *error = nullptr);

} // namespace tessaro
