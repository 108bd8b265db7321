#pragma once

#include <QImage>
#include <QList>
#include <QString>

namespace tessaro::moviegen {

// One picture of a movie and how long it stays before the next.
struct GifFrame
{
    QImage image; // every frame of a movie has the same size
    int delayMs = 100;
};

// Encodes the frames as a looping GIF with one shared palette (at most 256 colours). Every frame
// after the first holds only the rectangle that changed and leaves the rest in place, so a
// movement in the band costs the band. Empty with `error` set when the frames cannot be encoded.
QByteArray EncodeGif(const QList<GifFrame> &frames, QString *error);

// EncodeGif written to `path` in one piece (a temporary file renamed over the old one); the
// folders are made as needed.
bool WriteGif(const QString &path, const QList<GifFrame> &frames, QString *error);

} // namespace tessaro::moviegen
