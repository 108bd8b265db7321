#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringView>

namespace tessaro {

class PictureStore;

// The file of model M's bitmap for a text item whose base bitmap is `dirtext`: the base without
// its last four characters (".bmp"), "_", M, ".bmp". Empty when `dirtext` is not a usable base
// (see IsUsableTextBitmapBase).
QString TextBitmapPath(const QString &dirtext, QStringView modelCode);

// A base must end in ".bmp" and its file-name part must be a plain name (no "..", no
// separators), so the model files land beside it and nowhere else.
bool IsUsableTextBitmapBase(const QString &dirtext, QString *error = nullptr);

// The bytes of a 4-bit BMP file of a text bitmap (any image is first put in the 16-shade palette).
QByteArray EncodeTextBitmap(const QImage &image);

struct ModelBitmap
{
    QString modelCode;
    QImage image; // a null image is skipped: nothing was drawn for that model
};

// Writes each model's bitmap beside `dirtext` through the picture store, every file replaced
// whole or not at all. Stops at the first failure and says which file and why; files written
// before it stay written.
bool WriteTextBitmaps(PictureStore &pictures, const QString &dirtext,
                      const QList<ModelBitmap> &bitmaps, QString *error = nullptr);

} // namespace tessaro
