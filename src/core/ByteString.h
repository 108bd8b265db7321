#pragma once

#include <QByteArray>
#include <QString>

namespace tessaro {

// Every payload on the wire is a sequence of byte values 0..255. We hold them as QByteArray;
// these helpers convert from and to the "one character per byte" text that files store.
using ByteString = QByteArray;

// Each character's low byte, in order (the port writes the low byte of each character).
ByteString ToByteString(const QString &text);
// One character per byte value (Latin-1), the inverse of ToByteString for values 0..255.
QString FromByteString(const ByteString &bytes);
// "55 FF 55" style, for messages and test failures.
QString HexDump(const ByteString &bytes);

} // namespace tessaro
