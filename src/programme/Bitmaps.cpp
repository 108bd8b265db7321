/*
 * Builds, in memory, a complete 4-bit BMP file whose pixels are all black, and checks whether a
 * byte array starts like a BMP file. BlackBitmapFile writes the 14-byte file header, the 40-byte
 * info header, a 16-entry palette and zeroed pixel rows in that order; LooksLikeBitmapFile reads
 * back only the file header's pixel offset.
 */
#include "programme/Bitmaps.h"

#include <QtEndian>

namespace tessaro {

namespace {

void appendLe16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

void appendLe32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The standard 16-colour palette as red, green, blue; BMP stores blue first.
constexpr unsigned char Palette16[16][3]
    = {{0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
       {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
       {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};

constexpr int FileHeaderSize = 14;
constexpr int InfoHeaderSize = 40;
constexpr int PaletteSize = 16 * 4;

} // namespace

QByteArray BlackBitmapFile(int width, int height)
{
    // Sizes of zero or below are raised to 1, so the result is always a valid file of at least one
    // pixel.
    width = qMax(1, width);
    height = qMax(1, height);
    // Each row of 4-bit pixels is padded to a whole number of 4-byte words. For a width of 48 that
    // is 192 bits, (192 + 31) / 32 = 6 words, so 24 bytes; a width of 1 still takes 4 bytes.
    const int stride = ((width * 4 + 31) / 32) * 4;
    // 14 + 40 + 64 = 118: the pixel rows start right after the palette.
    const int pixelOffset = FileHeaderSize + InfoHeaderSize + PaletteSize;
    const int imageSize = stride * height;

    QByteArray out;
    out.reserve(pixelOffset + imageSize);
    out.append("BM", 2);
    appendLe32(out, quint32(pixelOffset + imageSize));
    appendLe32(out, 0);
    appendLe32(out, quint32(pixelOffset));
    appendLe32(out, InfoHeaderSize);
    appendLe32(out, quint32(width));
    appendLe32(out, quint32(height));
    appendLe16(out, 1); // planes
    appendLe16(out, 4); // bits per pixel
    appendLe32(out, 0); // no compression
    appendLe32(out, quint32(imageSize));
    appendLe32(out, 0);
    appendLe32(out, 0);
    appendLe32(out, 16); // colours used
    appendLe32(out, 0);
    for (const auto &colour : Palette16) {
        out.append(char(colour[2]));
        out.append(char(colour[1]));
        out.append(char(colour[0]));
        out.append('\0');
    }
    // Zero bytes make every pixel index 0, the first palette entry, which is black.
    out.append(imageSize, '\0');
    return out;
}

bool LooksLikeBitmapFile(const QByteArray &bytes)
{
    // The pixel offset is read from bytes 10 to 13, so the bytes must reach at least past the file
    // header plus 12 further header bytes.
    if (bytes.size() < FileHeaderSize + 12 || !bytes.startsWith("BM"))
        return false;
    const quint32 pixelOffset = qFromLittleEndian<quint32>(bytes.constData() + 10);
    // An offset that points inside the headers or past the end of the bytes is refused.
    return pixelOffset >= quint32(FileHeaderSize + 12) && pixelOffset <= quint32(bytes.size());
}

} // namespace tessaro
