// The bitmaps of text items, read from their files as the preview and the programme send read
// them (any format the image reader knows, 4-bit BMP above all), then turned into what each
// uses: the lit pixels of the preview and the packed bits of the item frames.

#include "FuzzSupport.h"

#include "link/ProgrammeUpload.h"
#include "programme/rendering/LedBitmap.h"

#include <QImage>
#include <QImageReader>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = fuzz::ScratchFolder() + QStringLiteral("/picture_LD0.bmp");
    fuzz::WriteScratchFile(path,
                           QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    QImage picture;
    if (picture.load(path))
        PictureToBytes(picture);
    QImageReader reader(path);
    const QImage bitmap = reader.read();
    if (!bitmap.isNull())
        ToLedBitmap(bitmap);
    return 0;
}
