#pragma once

#include <QByteArray>
#include <QString>

namespace tessaro {

// Files written by existing installations are Windows-1252; ours are UTF-8.
// Text that is valid UTF-8 is read as UTF-8, anything else as Windows-1252.
QString DecodeUtf8OrWindows1252(const QByteArray &bytes);
bool IsValidUtf8(const QByteArray &bytes);
QString DecodeWindows1252(const QByteArray &bytes);
// Text of a DOS or Windows code page: 437 and 850 (the usual defaults of DOS-era tables) are
// decoded as such; every other code page, and 0 (none stated), as Windows-1252.
QString DecodeCodePage(const QByteArray &bytes, int codePage);
// Characters Windows-1252 cannot hold become '?'.
QByteArray EncodeWindows1252(const QString &text);

} // namespace tessaro
