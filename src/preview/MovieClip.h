#pragma once

#include "core/ProgramFolder.h"

#include <QImage>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

namespace tessaro {

using MovieFrames = QList<QImage>;

// Decoded movies by file path, so that choosing a movie again and every frame tick reuse the
// frames decoded once. Keeps the most recently used few.
class MovieFrameCache
{
public:
    explicit MovieFrameCache(int capacity = 12) : m_capacity(capacity) { }

    // The frames of the file; null when it cannot be read or holds no frame.
    std::shared_ptr<const MovieFrames> frames(const QString &path);

private:
    struct Entry
    {
        QString path;
        std::shared_ptr<const MovieFrames> frames;
    };
    int m_capacity;
    std::vector<Entry> m_entries; // most recently used last
};

// A multi-frame movie and its current frame: what the animated preview control shows.
class MovieClip
{
public:
    explicit MovieClip(std::shared_ptr<MovieFrameCache> cache = {});

    // The file the movie is played from: the file name lower-cased, ".swf" becoming ".gif";
    // backslashes are folder separators.
    static QString moviePath(const QString &path);
    // The file a stored movie name ("video\\date\\Date-s.swf") plays from: the program folder's
    // copy when the user put one there, else the installed movie.
    static QString movieFile(const ProgramFolder &folder, const QString &stored);

    // Loads the movie at frame 0. When no such file exists or it cannot be decoded nothing
    // changes and the previous movie stays; false then.
    bool setMovie(const QString &path);
    void clear();

    QString path() const { return m_path; }
    int frameCount() const { return m_frames ? static_cast<int>(m_frames->size()) : 0; }
    int currentFrame() const { return m_current; }
    // Null when there is no movie.
    QImage currentImage() const;

    // Next frame, wrapping to 0 after the last; nothing without frames.
    void forward();
    // Frame 0; nothing without frames.
    void rewind();

private:
    std::shared_ptr<MovieFrameCache> m_cache;
    std::shared_ptr<const MovieFrames> m_frames;
    QString m_path;
    int m_current = 0;
};

} // namespace tessaro
