/*
 * Converts between raw bytes and text with one character per byte, and formats bytes as spaced
 * upper-case hex.
 */
#include "core/ByteString.h"

namespace tessaro {

ByteString ToByteString(const QString &text)
{
    ByteString bytes;
    bytes.reserve(text.size());
    for (QChar c : text)
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
    return bytes;
}

QString FromByteString(const ByteString &bytes)
{
    return QString::fromLatin1(bytes);
}

QString HexDump(const ByteString &bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

} // namespace tessaro
