#pragma once

#include <QByteArray>

namespace tessaro {

// A BMP file of `width` x `height` pixels, 4 bits per pixel with the 16-colour palette, every
// pixel black (palette entry 0). The base bitmap of a new text item and the placeholder 1.bmp.
QByteArray BlackBitmapFile(int width, int height);

// True when `bytes` start like a BMP file that holds at least its own headers: "BM", a file size
// and a pixel offset within the bytes. Enough to tell a bitmap from a missing or foreign file.
bool LooksLikeBitmapFile(const QByteArray &bytes);

} // namespace tessaro
