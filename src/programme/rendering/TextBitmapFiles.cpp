/*
 * Names, encodes and writes the per-model text bitmap files. The base name is checked first. Each
 * model's path swaps the base's ".bmp" for "_<model>.bmp". Each image is put into the LED palette,
 * encoded as BMP in memory and handed to the PictureStore.
 */
#include "programme/rendering/TextBitmapFiles.h"

#include "programme/rendering/LedBitmap.h"

#include "core/PictureStore.h"
#include "core/ProgramFolder.h"

#include <QBuffer>
#include <QImageWriter>

namespace tessaro {

bool IsUsableTextBitmapBase(const QString &dirtext, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Unusable bitmap name \"%1\": %2").arg(dirtext, why);
        return false;
    };
    if (!dirtext.endsWith(QStringLiteral(".bmp"), Qt::CaseInsensitive))
        return fail(QStringLiteral("it does not end in .bmp"));
    const QStringList parts = SplitStoredPath(dirtext);
    // A last part of four characters or fewer would leave nothing before ".bmp".
    if (parts.isEmpty() || !IsPlainFileName(parts.last()) || parts.last().size() <= 4)
        return fail(QStringLiteral("the file name is not a plain name"));
    return true;
}

QString TextBitmapPath(const QString &dirtext, QStringView modelCode)
{
    if (!IsUsableTextBitmapBase(dirtext))
        return {};
    // "pics/hello.bmp" for HD1 gives "pics/hello_HD1.bmp"; the check above makes chopped(4) remove
    // exactly ".bmp".
    return dirtext.chopped(4) + u'_' + modelCode.toString() + QStringLiteral(".bmp");
}

QByteArray EncodeTextBitmap(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An Indexed8 image of at most 16 colours is written 4 bits a pixel.
    QImageWriter writer(&buffer, "bmp");
    // An empty array is how a failed encode is reported to callers.
    if (!writer.write(ToLedBitmap(image)))
        return {};
    return bytes;
}

bool WriteTextBitmaps(PictureStore &pictures, const QString &dirtext,
                      const QList<ModelBitmap> &bitmaps, QString *error)
{
    // Checking the base once up front means no file is written for a bad base, and the paths built
    // in the loop are never empty.
    if (!IsUsableTextBitmapBase(dirtext, error))
        return false;
    for (const ModelBitmap &bitmap : bitmaps) {
        // No file is written for a model that has no image.
        if (bitmap.image.isNull())
            continue;
        const QString path = TextBitmapPath(dirtext, bitmap.modelCode);
        const QByteArray bytes = EncodeTextBitmap(bitmap.image);
        if (bytes.isEmpty()) {
            if (error)
                *error = QStringLiteral("Cannot encode the bitmap \"%1\"").arg(path);
            return false;
        }
        // The store fills in the error; the loop stops at the first failed write.
        if (!pictures.write(path, bytes, error))
            return false;
    }
    return true;
}

} // namespace tessaro
