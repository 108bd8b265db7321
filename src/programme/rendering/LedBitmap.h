#pragma once

#include "core/LedPixel.h"

#include <QImage>
#include <QList>
#include <QString>

namespace tessaro {

// Sixteen shades of red from black (index 0) to pure red (index 15): the palette of every text
// bitmap, so the file is 4 bits a pixel and the shading survives the trip to disk.
QList<QRgb> LedPalette();

// The image in the 16-shade palette. Each red level falls to the shade below it, so a pixel
// stays on the same side of the lit threshold (160 is exactly the tenth shade step).
QImage ToLedBitmap(const QImage &image);

bool IsLitPixel(const QImage &image, int x, int y);

// The lit pixels as text, one line a row, '#' lit and '.' dark: for tests and diagnostics.
QString LitPixelArt(const QImage &image);

} // namespace tessaro
