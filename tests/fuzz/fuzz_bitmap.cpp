// The bitmaps of text items, read from their files as the programme send and the preview read
// them (any format the image reader knows, 4-bit BMP above all): the packed bits of the item
// frames, and the standing and the sliding text of the preview.

#include "FuzzSupport.h"

#include "link/ProgrammeUpload.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewScheduler.h"

#include <QImage>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QString path = fuzz::ScratchFolder() + QStringLiteral("/picture_LD0.bmp");
    fuzz::WriteScratchFile(path,
                           QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    QString why;
    if (const std::optional<QImage> picture = ReadItemPicture(path, &why))
        PictureToBytes(*picture);
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    engine.startStandingText(0, path, 1, 1);
    engine.startSlidingText(path, 4, 1);
    return 0;
}
