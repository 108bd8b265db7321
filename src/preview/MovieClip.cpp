/*
 * Decodes animated pictures into lists of frames under limits on side, frame count and decoded
 * bytes, caches the results and plays them one frame at a time. DecodeMovieFile opens a regular
 * file and hands it to DecodeMovie. MovieFrameCache keys results by path and frame size, drops
 * entries whose file changed, and either decodes at once or runs the decode on a worker thread and
 * emits decoded(). MovieClip turns a stored name into a file path, asks the cache and adopts the
 * frames, waiting for that signal while a decode is pending; refusals for exceeding the limits
 * clear the clip and emit refused().
 */
#include "preview/MovieClip.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace tessaro {

namespace {

DecodedMovie Refused(MovieRefusal why)
{
    return {nullptr, why};
}

// The logical screen of a GIF: every frame decodes to a picture of this size, whatever the size
// of the rectangle the frame stores.
QSize GifScreenSize(QIODevice *device)
{
    // A GIF starts with its 6-byte signature and then its logical screen width and height as
    // little-endian 16-bit words at offsets 6 and 8; peek leaves the device position alone, so the
    // reader still starts at the beginning.
    const QByteArray head = device->peek(10);
    if (head.size() < 10 || !(head.startsWith("GIF87a") || head.startsWith("GIF89a")))
        return {};
    const auto word = [&](int at) {
        return int(std::uint8_t(head[at])) | int(std::uint8_t(head[at + 1])) << 8;
    };
    return {word(6), word(8)};
}

} // namespace

DecodedMovie DecodeMovie(QIODevice *device, QSize frameSize, const MovieLimits &limits)
{
    const auto tooLarge = [&](QSize size) {
        return size.width() > limits.maxSide || size.height() > limits.maxSide;
    };
    if (tooLarge(GifScreenSize(device)))
        return Refused(MovieRefusal::TooLarge);
    QImageReader reader(device);
    reader.setDecideFormatFromContent(true);
    // One picture of the largest side, in megabytes, rounded up.
    const qint64 largest = qint64(limits.maxSide) * limits.maxSide * 4;
    // The allocation limit is in megabytes: for 2048 sides, 2048 * 2048 * 4 bytes is 16 MB, so 17;
    // never more than 1024.
    reader.setAllocationLimit(int(std::min<qint64>((largest >> 20) + 1, 1024)));
    if (tooLarge(reader.size()))
        return Refused(MovieRefusal::TooLarge);

    auto frames = std::make_shared<MovieFrames>();
    qint64 decoded = 0;
    while (true) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        if (tooLarge(frame.size()))
            return Refused(MovieRefusal::TooLarge);
        // Checked before appending, so at most maxFrames frames are kept.
        if (frames->size() >= limits.maxFrames)
            return Refused(MovieRefusal::TooManyFrames);
        // Counts the decoder's frame before any reduction, which is what maxDecodedBytes limits.
        decoded += frame.sizeInBytes();
        if (decoded > limits.maxDecodedBytes)
            return Refused(MovieRefusal::TooCostly);
        if (frameSize.isValid()
            && (frame.width() > frameSize.width() || frame.height() > frameSize.height()))
            frame = frame.scaled(frame.size().boundedTo(frameSize), Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        frames->append(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        if (!reader.canRead())
            break;
    }
    // A file that gave no frame at all is refused as unreadable.
    if (frames->isEmpty())
        return Refused(MovieRefusal::Unreadable);
    return {frames, MovieRefusal::None};
}

DecodedMovie DecodeMovieFile(const QString &path, QSize frameSize, const MovieLimits &limits)
{
    // Only a regular file: a link to a device or a pipe would be read without end.
    if (!QFileInfo(path).isFile())
        return Refused(MovieRefusal::Unreadable);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Refused(MovieRefusal::Unreadable);
    return DecodeMovie(&file, frameSize, limits);
}

MovieFrameCache::MovieFrameCache(int capacity, QObject *parent)
    : QObject(parent), m_capacity(capacity)
{
}

MovieFrameCache::Lookup MovieFrameCache::frames(const QString &path, QSize frameSize)
{
    // A file written again since is decoded again.
    const QDateTime modified = QFileInfo(path).lastModified();
    // Every entry for this path with another modification time goes, whatever its frame size.
    std::erase_if(m_entries, [&](const Entry &entry) {
        return entry.path == path && entry.modified != modified;
    });
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &entry) {
        return entry.path == path && entry.frameSize == frameSize;
    });
    if (found != m_entries.end()) {
        Entry entry = *found;
        m_entries.erase(found);
        // Moved to the end, the most recently used place, so eviction from the front removes the
        // least recently used.
        m_entries.push_back(entry);
        return {entry.movie, false};
    }
    if (!m_background) {
        // Refusals are stored too, so a bad file is not decoded again on each lookup.
        DecodedMovie movie = DecodeMovieFile(path, frameSize, m_limits);
        store(path, frameSize, modified, movie);
        return {movie, false};
    }
    const std::pair<QString, QSize> key {path, frameSize};
    // A decode already running for this key is not started twice; every caller meanwhile gets the
    // pending answer.
    if (std::find(m_pending.begin(), m_pending.end(), key) == m_pending.end()) {
        m_pending.push_back(key);
        // A copy, so setLimits during the decode does not touch the worker's limits.
        const MovieLimits limits = m_limits;
        // The watcher belongs to the cache: a cache gone before the decode ends hears nothing.
        auto *watcher = new QFutureWatcher<DecodedMovie>(this);
        connect(watcher, &QFutureWatcher<DecodedMovie>::finished, this,
                [this, watcher, key, modified] {
                    watcher->deleteLater();
                    std::erase(m_pending, key);
                    // Stored with the modification time read when the decode was asked for, so a
                    // file changed meanwhile is decoded again on the next lookup.
                    store(key.first, key.second, modified, watcher->result());
                    emit decoded(key.first, key.second);
                });
        watcher->setFuture(QtConcurrent::run(DecodeMovieFile, path, frameSize, limits));
    }
    // A placeholder refusal; callers must look at pending before the movie.
    return {Refused(MovieRefusal::Unreadable), true};
}

void MovieFrameCache::store(const QString &path, QSize frameSize, const QDateTime &modified,
                            DecodedMovie movie)
{
    m_entries.push_back({path, frameSize, modified, std::move(movie)});
    // A capacity below 1 counts as 1; the front entry is the least recently used.
    if (static_cast<int>(m_entries.size()) > std::max(m_capacity, 1))
        m_entries.erase(m_entries.begin());
}

MovieClip::MovieClip(std::shared_ptr<MovieFrameCache> cache, QObject *parent)
    : QObject(parent), m_cache(cache ? std::move(cache) : std::make_shared<MovieFrameCache>())
{
    connect(m_cache.get(), &MovieFrameCache::decoded, this, &MovieClip::decodedInBackground);
}

QString MovieClip::moviePath(const QString &path)
{
    QString normalised = path;
    normalised.replace(u'\\', u'/');
    // Only the file name: the folders above it are the program folder's, whose case matters on
    // systems that tell upper from lower case.
    const qsizetype slash = normalised.lastIndexOf(u'/');
    // Only the name is lower-cased: "video\\date\\Date-s.swf" becomes "video/date/date-s.gif".
    // With no slash, lastIndexOf gives -1, so the whole string is the name and the folder part is
    // empty.
    QString name = normalised.mid(slash + 1).toLower();
    if (name.endsWith(QLatin1String(".swf")))
        name = name.chopped(4) + QLatin1String(".gif");
    return normalised.left(slash + 1) + name;
}

QString MovieClip::movieFile(const ProgramFolder &folder, const QString &stored)
{
    return folder.shippedFile(moviePath(stored));
}

bool MovieClip::setMovie(const QString &path)
{
    const QString file = moviePath(path);
    // A new request drops interest in an earlier pending decode; decodedInBackground ignores
    // results for any other path.
    m_pendingPath.clear();
    if (!QFileInfo(file).isFile())
        return false;
    const MovieFrameCache::Lookup lookup = m_cache->frames(file, m_frameSize);
    if (lookup.pending) {
        // The current frames stay shown until the decode ends.
        m_pendingPath = file;
        return true;
    }
    return adopt(file, lookup.movie);
}

bool MovieClip::adopt(const QString &file, const DecodedMovie &movie)
{
    switch (movie.refusal) {
    case MovieRefusal::None:
        m_frames = movie.frames;
        m_path = file;
        m_current = 0;
        return true;
    // Unreadable keeps the previous movie, as setMovie promises.
    case MovieRefusal::Unreadable:
        return false;
    case MovieRefusal::TooLarge:
    case MovieRefusal::TooManyFrames:
    case MovieRefusal::TooCostly:
        break;
    }
    // A movie over its limits shows nothing rather than the previous one.
    clear();
    emit refused(file, movie.refusal);
    return false;
}

void MovieClip::decodedInBackground(const QString &path, QSize frameSize)
{
    // Ignores decodes for a movie no longer wanted, or for a frame size set since the request.
    if (path != m_pendingPath || frameSize != m_frameSize)
        return;
    m_pendingPath.clear();
    // The decode was just stored, so this lookup normally finds it.
    const MovieFrameCache::Lookup lookup = m_cache->frames(path, frameSize);
    if (!lookup.pending && adopt(path, lookup.movie))
        emit loaded();
}

void MovieClip::clear()
{
    m_frames.reset();
    m_path.clear();
    m_pendingPath.clear();
    m_current = 0;
}

QImage MovieClip::currentImage() const
{
    if (!m_frames || m_frames->isEmpty())
        return {};
    // Clamped so a current index out of range still picks an existing frame.
    return m_frames->at(std::clamp(m_current, 0, frameCount() - 1));
}

void MovieClip::forward()
{
    if (frameCount() <= 0)
        return;
    // Wraps after the last frame: with 12 frames, frame 11 goes to 0.
    m_current = (m_current + 1) % frameCount();
}

void MovieClip::rewind()
{
    if (frameCount() <= 0)
        return;
    m_current = 0;
}

} // namespace tessaro
