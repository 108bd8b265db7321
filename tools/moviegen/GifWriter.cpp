/*
 * Turns a list of same-sized pictures into an animated GIF held in memory, and can write that GIF
 * to a file. EncodeGif first maps every pixel of every frame into one shared palette of at most
 * 256 opaque colours. It then drives giflib, with WriteToBuffer as the output callback, so the
 * bytes collect in a QByteArray. After the first frame, each frame stores only the bounding box of
 * pixels that differ from the frame before, found by ChangedRect, and is painted over the previous
 * picture. WriteGif calls EncodeGif and saves the result in one commit.
 */
#include "GifWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace tessaro::moviegen {

namespace {

// Output callback giflib calls for each chunk it produces; UserData is the QByteArray handed to
// EGifOpen, and returning the full length tells giflib that every byte was taken.
int WriteToBuffer(GifFileType *gif, const GifByteType *bytes, int length)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(bytes), length);
    return length;
}

// Deleter for the unique_ptr around the encoder, so every early return releases it; its close
// error is ignored because those paths already report their own error.
struct GifCloser
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        EGifCloseFile(gif, &error);
    }
};

struct MapFreer
{
    void operator()(ColorMapObject *map) const { GifFreeMapObject(map); }
};

// Turns a giflib error code into text, falling back to the bare number when giflib has no message
// for it.
QString GifError(int code)
{
    const char *text = GifErrorString(code);
    return text ? QString::fromLatin1(text) : QStringLiteral("error %1").arg(code);
}

// The smallest rectangle in which `now` differs from `before`; null when they are equal.
QRect ChangedRect(const std::vector<std::uint8_t> &before, const std::vector<std::uint8_t> &now,
                  int width, int height)
{
    // left and top start past the last column and row, and right and bottom start before the
    // first, so any differing pixel pulls them inside; right still at -1 means no pixel differed.
    int left = width;
    int top = height;
    int right = -1;
    int bottom = -1;
    for (int y = 0; y < height; ++y) {
        const auto rowStart = static_cast<std::size_t>(y * width);
        // Whole rows are compared first, so an unchanged row costs one comparison pass and only
        // differing rows are scanned pixel by pixel.
        if (std::equal(before.begin() + static_cast<std::ptrdiff_t>(rowStart),
                       before.begin() + static_cast<std::ptrdiff_t>(rowStart + width),
                       now.begin() + static_cast<std::ptrdiff_t>(rowStart)))
            continue;
        for (int x = 0; x < width; ++x) {
            const auto i = rowStart + static_cast<std::size_t>(x);
            if (before[i] == now[i])
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    // A QRect built from two points includes both corners: pixels differing at (3, 2) and (5, 4)
    // give a 3 x 3 rectangle at (3, 2).
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// error must point to a string, because every failure writes to it and returns an empty array. The
// first frame fixes the size that every other frame must match.
QByteArray EncodeGif(const QList<GifFrame> &frames, QString *error)
{
    if (frames.isEmpty()) {
        *error = QStringLiteral("a movie needs at least one frame");
        return {};
    }
    const QSize size = frames.first().image.size();
    const int width = size.width();
    const int height = size.height();

    // One palette for the whole movie, and every frame as palette indices.
    QList<QRgb> palette;
    QHash<QRgb, std::uint8_t> indexOf;
    std::vector<std::vector<std::uint8_t>> indexed;
    indexed.reserve(static_cast<std::size_t>(frames.size()));
    for (const GifFrame &frame : frames) {
        if (frame.image.size() != size) {
            *error = QStringLiteral("the frames of a movie differ in size");
            return {};
        }
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width * height));
        const auto paletteIndex = [&](QRgb colour, std::uint8_t *index) {
            // Alpha is forced to opaque, so colours that differ only in alpha share one palette
            // entry.
            colour |= 0xFF000000u;
            auto found = indexOf.constFind(colour);
            if (found == indexOf.constEnd()) {
                // A new colour arriving when 256 are already taken fails the whole movie; no
                // colour is approximated.
                if (palette.size() == 256)
                    return false;
                found = indexOf.insert(colour, static_cast<std::uint8_t>(palette.size()));
                palette.append(colour);
            }
            *index = *found;
            return true;
        };
        const QString tooMany = QStringLiteral("a movie holds more than 256 colours");
        if (frame.image.format() == QImage::Format_Indexed8) {
            // The frame's own palette translated once into the movie's.
            const QList<QRgb> table = frame.image.colorTable();
            // Each entry of the frame's colour table is looked up once; the pixels are then
            // translated through this array without any hashing.
            std::array<std::uint8_t, 256> map {};
            for (qsizetype i = 0; i < table.size(); ++i)
                if (!paletteIndex(table[i], &map[static_cast<std::size_t>(i)])) {
                    *error = tooMany;
                    return {};
                }
            for (int y = 0; y < height; ++y) {
                const uchar *line = frame.image.constScanLine(y);
                std::uint8_t *out = pixels.data() + static_cast<std::size_t>(y) * width;
                for (int x = 0; x < width; ++x)
                    out[x] = map[line[x]];
            }
        } else {
            // Any other format goes through 32-bit RGB, so each pixel reads as one QRgb.
            const QImage image = frame.image.convertToFormat(QImage::Format_RGB32);
            // Runs of one colour are the rule (cells and gaps): look a colour up when it changes.
            QRgb lastColour = 0;
            std::uint8_t lastIndex = 0;
            bool haveLast = false;
            for (int y = 0; y < height; ++y) {
                const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
                std::uint8_t *out = pixels.data() + static_cast<std::size_t>(y) * width;
                for (int x = 0; x < width; ++x) {
                    // The cache carries over from one line to the next, so a run that continues at
                    // the start of the next line needs no lookup either.
                    if (!haveLast || line[x] != lastColour) {
                        if (!paletteIndex(line[x], &lastIndex)) {
                            *error = tooMany;
                            return {};
                        }
                        lastColour = line[x];
                        haveLast = true;
                    }
                    out[x] = lastIndex;
                }
            }
        }
        indexed.push_back(std::move(pixels));
    }

    // GIF colour tables hold a power-of-two number of entries, at least 2: 5 colours give 8 and
    // 200 give 256, and the unused tail stays black.
    int paletteSize = 2;
    while (paletteSize < palette.size())
        paletteSize *= 2;
    std::vector<GifColorType> colours(static_cast<std::size_t>(paletteSize),
                                      GifColorType {0, 0, 0});
    for (qsizetype i = 0; i < palette.size(); ++i)
        colours[static_cast<std::size_t>(i)]
            = GifColorType {static_cast<GifByteType>(qRed(palette[i])),
                            static_cast<GifByteType>(qGreen(palette[i])),
                            static_cast<GifByteType>(qBlue(palette[i]))};
    const std::unique_ptr<ColorMapObject, MapFreer> map(
        GifMakeMapObject(paletteSize, colours.data()));
    if (!map) {
        *error = QStringLiteral("cannot make the palette");
        return {};
    }

    QByteArray bytes;
    int code = 0;
    std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&bytes, WriteToBuffer, &code));
    if (!gif) {
        *error = GifError(code);
        return {};
    }
    const auto failed = [&] {
        *error = GifError(gif->Error);
        return QByteArray();
    };
    // GIF89 is needed for the application and graphics-control extensions written below.
    EGifSetGifVersion(gif.get(), true);
    // Colour resolution 8, background index 0, and the shared palette as the global colour table,
    // which every frame uses because none gets a local one.
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, map.get()) == GIF_ERROR)
        return failed();
    // Played in a loop without end.
    static const char Netscape[] = "NETSCAPE2.0";
    // The standard looping block: sub-block 1 followed by a little-endian loop count, where 0
    // means repeat forever.
    static const GifByteType Loop[] = {1, 0, 0};
    if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR
        || EGifPutExtensionBlock(gif.get(), 11, Netscape) == GIF_ERROR
        || EGifPutExtensionBlock(gif.get(), 3, Loop) == GIF_ERROR
        || EGifPutExtensionTrailer(gif.get()) == GIF_ERROR)
        return failed();

    for (std::size_t f = 0; f < indexed.size(); ++f) {
        GraphicsControlBlock control {};
        // No disposal: each frame is painted over the picture the one before left, and that is
        // what lets later frames carry only their changed rectangle.
        control.DisposalMode = DISPOSE_DO_NOT;
        control.UserInputFlag = false;
        // GIF delays count hundredths of a second, rounded to the nearest here: 60 ms gives 6, 104
        // ms gives 10, and anything under 15 ms gives the floor of 1.
        control.DelayTime = std::max(1, (frames[static_cast<qsizetype>(f)].delayMs + 5) / 10);
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const auto length = EGifGCBToExtension(&control, extension);
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension)
            == GIF_ERROR)
            return failed();

        // The first frame always covers the whole screen, so later partial frames have a full
        // picture to paint over.
        QRect area(0, 0, width, height);
        if (f > 0) {
            // Even an unchanged frame must still be written, because it carries its own delay.
            area = ChangedRect(indexed[f - 1], indexed[f], width, height);
            if (area.isNull())
                area = QRect(0, 0, 1, 1); // nothing changed: one pixel, as it was
        }
        // The image is not interlaced and has no local colour map, so the global palette applies.
        if (EGifPutImageDesc(gif.get(), area.left(), area.top(), area.width(), area.height(), false,
                             nullptr)
            == GIF_ERROR)
            return failed();
        // One buffer is reused for every row of the rectangle, filled from the frame's full-width
        // index array.
        std::vector<GifPixelType> line(static_cast<std::size_t>(area.width()));
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const auto *row = indexed[f].data() + y * width;
            std::copy(row + area.left(), row + area.left() + area.width(), line.begin());
            if (EGifPutLine(gif.get(), line.data(), area.width()) == GIF_ERROR)
                return failed();
        }
    }
    // Released before closing so the deleter does not close it a second time, and so the result of
    // the close, which ends the stream with the GIF trailer, can be checked.
    GifFileType *raw = gif.release();
    if (EGifCloseFile(raw, &code) == GIF_ERROR) {
        *error = GifError(code);
        return {};
    }
    return bytes;
}

// An empty result from EncodeGif always comes with an error set, since a successful encoding holds
// at least the GIF header.
bool WriteGif(const QString &path, const QList<GifFrame> &frames, QString *error)
{
    const QByteArray bytes = EncodeGif(frames, error);
    if (bytes.isEmpty())
        return false;
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        *error = QStringLiteral("cannot make the folder of %1").arg(path);
        return false;
    }
    QSaveFile file(path);
    // A short write counts as a failure too; without commit, QSaveFile drops its temporary file
    // and leaves the target untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

} // namespace tessaro::moviegen
