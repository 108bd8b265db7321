/*
 * Puts images into the 16-shade red palette used by text bitmaps, and reads lit pixels back. A
 * pixel counts as lit when its red is at least LitRedThreshold.
 */
#include "programme/rendering/LedBitmap.h"

namespace tessaro {

QList<QRgb> LedPalette()
{
    QList<QRgb> palette;
    palette.reserve(16);
    for (int shade = 0; shade < 16; ++shade)
        palette.append(qRgb(shade * 17, 0, 0));
    return palette;
}

QImage ToLedBitmap(const QImage &image)
{
    // An image already in this palette is returned without conversion.
    if (image.format() == QImage::Format_Indexed8 && image.colorTable() == LedPalette())
        return image;
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    QImage led(source.size(), QImage::Format_Indexed8);
    led.setColorTable(LedPalette());
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        uchar *out = led.scanLine(y);
        for (int x = 0; x < source.width(); ++x)
            out[x] = static_cast<uchar>(qRed(in[x]) >> 4);
    }
    return led;
}

bool IsLitPixel(const QImage &image, int x, int y)
{
    // Coordinates outside the image read as dark.
    return image.valid(x, y) && qRed(image.pixel(x, y)) >= LitRedThreshold;
}

QString LitPixelArt(const QImage &image)
{
    QString art;
    art.reserve((image.width() + 1) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        if (y > 0)
            art += u'\n';
        for (int x = 0; x < image.width(); ++x)
            art += IsLitPixel(image, x, y) ? u'#' : u'.';
    }
    return art;
}

} // namespace tessaro
