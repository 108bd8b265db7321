#pragma once

#include "core/ProgramFolder.h"

#include <QDateTime>
#include <QIODevice>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

namespace tessaro {

using MovieFrames = QList<QImage>;

// Why a movie file shows nothing.
enum class MovieRefusal {
    None,
    Unreadable, // missing, not a picture, or no frame
    TooLarge, // a side over MovieLimits::maxSide
    TooManyFrames, // over MovieLimits::maxFrames
    TooCostly, // its frames would take more than MovieLimits::maxDecodedBytes
};

// What one movie may cost. A damaged or hostile file (a GIF declaring 2048 x 2048 with thousands
// of one-pixel frames: every frame decodes to the whole picture) must not make the preview hold
// gigabytes or decode for a minute.
struct MovieLimits
{
    int maxSide = 2048;
    int maxFrames = 2000;
    // The frames as the decoder gives them, before any reduction: what decoding costs in time
    // and memory. What is kept is at most as much.
    qint64 maxDecodedBytes = qint64(32) << 20;
};

struct DecodedMovie
{
    std::shared_ptr<const MovieFrames> frames; // null when refused
    MovieRefusal refusal = MovieRefusal::Unreadable;
};

// Decodes a movie within `limits`. Frames larger than `frameSize` (when valid) are reduced to it
// as they are read, smoothed so thin lines do not vanish; smaller frames are kept as they are
// (the control enlarges them with sharp pixels). A GIF's picture size is read from its header,
// as the image reader reports only the size of the first frame.
DecodedMovie DecodeMovie(QIODevice *device, QSize frameSize, const MovieLimits &limits = {});
DecodedMovie DecodeMovieFile(const QString &path, QSize frameSize, const MovieLimits &limits = {});

// Decoded movies by file path and frame size, so that choosing a movie again and every frame
// tick reuse the frames decoded once. Keeps the most recently used few, and the refusals.
// Decodes on the caller's thread, or in the background once told to: the window never waits.
class MovieFrameCache : public QObject
{
    Q_OBJECT

public:
    explicit MovieFrameCache(int capacity = 12, QObject *parent = nullptr);

    void setDecodeInBackground(bool background) { m_background = background; }
    bool decodesInBackground() const { return m_background; }
    void setLimits(const MovieLimits &limits) { m_limits = limits; }

    struct Lookup
    {
        DecodedMovie movie;
        bool pending = false; // decoding in the background; decoded() follows
    };
    Lookup frames(const QString &path, QSize frameSize);

signals:
    // A background decode of the movie finished; frames() now answers for it.
    void decoded(const QString &path, QSize frameSize);

private:
    struct Entry
    {
        QString path;
        QSize frameSize;
        QDateTime modified;
        DecodedMovie movie;
    };
    void store(const QString &path, QSize frameSize, const QDateTime &modified, DecodedMovie movie);

    int m_capacity;
    bool m_background = false;
    MovieLimits m_limits;
    std::vector<Entry> m_entries; // most recently used last
    std::vector<std::pair<QString, QSize>> m_pending;
};

// A multi-frame movie and its current frame: what the animated preview control shows.
class MovieClip : public QObject
{
    Q_OBJECT

public:
    explicit MovieClip(std::shared_ptr<MovieFrameCache> cache = {}, QObject *parent = nullptr);

    // The file the movie is played from: the file name lower-cased, ".swf" becoming ".gif";
    // backslashes are folder separators.
    static QString moviePath(const QString &path);
    // The file a stored movie name ("video\\date\\Date-s.swf") plays from: the program folder's
    // copy when the user put one there, else the installed movie.
    static QString movieFile(const ProgramFolder &folder, const QString &stored);

    // The size of the control that shows the movie: larger frames are reduced to it as read.
    void setFrameSize(QSize size) { m_frameSize = size; }
    MovieFrameCache &cache() { return *m_cache; }

    // Loads the movie at frame 0. When no such file exists or it cannot be decoded nothing
    // changes and the previous movie stays; false then. A movie over its limits shows nothing
    // (refused() tells why). With a cache that decodes in the background, a movie not yet
    // decoded is loaded when it is (loaded() or refused() follows), the previous one showing
    // meanwhile; true then.
    bool setMovie(const QString &path);
    void clear();

    QString path() const { return m_path; }
    int frameCount() const { return m_frames ? static_cast<int>(m_frames->size()) : 0; }
    int currentFrame() const { return m_current; }
    // Null when there is no movie.
    QImage currentImage() const;
    bool isLoading() const { return !m_pendingPath.isEmpty(); }

    // Next frame, wrapping to 0 after the last; nothing without frames.
    void forward();
    // Frame 0; nothing without frames.
    void rewind();

signals:
    // A movie decoded in the background is now shown.
    void loaded();
    // The movie at `path` is over its limits: nothing is shown.
    void refused(const QString &path, tessaro::MovieRefusal why);

private:
    bool adopt(const QString &file, const DecodedMovie &movie);
    void decodedInBackground(const QString &path, QSize frameSize);

    std::shared_ptr<MovieFrameCache> m_cache;
    std::shared_ptr<const MovieFrames> m_frames;
    QString m_path;
    QString m_pendingPath;
    QSize m_frameSize;
    int m_current = 0;
};

} // namespace tessaro
