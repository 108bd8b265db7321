// The preview movies (the GIF files of the movie folders), decoded as the preview control and the
// animation chooser decode them: within what a movie may cost, reduced to the control.

#include "FuzzSupport.h"

#include "preview/MovieClip.h"

#include <QBuffer>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes
        = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    // The preview picture and the cross outline players.
    for (const QSize control : {QSize(192, 192), QSize(64, 64)}) {
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        const DecodedMovie movie = DecodeMovie(&buffer, control);
        if (movie.frames)
            for (const QImage &frame : *movie.frames)
                if (frame.width() > control.width() || frame.height() > control.height())
                    __builtin_trap();
    }
    return 0;
}
