#include "preview/MovieClip.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace tessaro {

namespace {

// A damaged or hostile file must not make the preview hold gigabytes.
constexpr int MaxFrames = 4000;
constexpr int MaxFrameSide = 2048;

std::shared_ptr<const MovieFrames> Decode(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.width() > MaxFrameSide || size.height() > MaxFrameSide)
        return {};
    auto frames = std::make_shared<MovieFrames>();
    while (frames->size() < MaxFrames) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        frames->append(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        if (!reader.canRead())
            break;
    }
    if (frames->isEmpty())
        return {};
    return frames;
}

} // namespace

std::shared_ptr<const MovieFrames> MovieFrameCache::frames(const QString &path)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const Entry &entry) { return entry.path == path; });
    if (found != m_entries.end()) {
        Entry entry = *found;
        m_entries.erase(found);
        m_entries.push_back(entry);
        return entry.frames;
    }
    auto decoded = Decode(path);
    if (!decoded)
        return {};
    m_entries.push_back({path, decoded});
    if (static_cast<int>(m_entries.size()) > std::max(m_capacity, 1))
        m_entries.erase(m_entries.begin());
    return decoded;
}

MovieClip::MovieClip(std::shared_ptr<MovieFrameCache> cache)
    : m_cache(cache ? std::move(cache) : std::make_shared<MovieFrameCache>())
{
}

QString MovieClip::moviePath(const QString &path)
{
    QString normalised = path;
    normalised.replace(u'\\', u'/');
    // Only the file name: the folders above it are the program folder's, whose case matters on
    // systems that tell upper from lower case.
    const qsizetype slash = normalised.lastIndexOf(u'/');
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
    if (!QFileInfo(file).isFile())
        return false;
    auto frames = m_cache->frames(file);
    if (!frames)
        return false;
    m_frames = std::move(frames);
    m_path = file;
    m_current = 0;
    return true;
}

void MovieClip::clear()
{
    m_frames.reset();
    m_path.clear();
    m_current = 0;
}

QImage MovieClip::currentImage() const
{
    if (!m_frames || m_frames->isEmpty())
        return {};
    return m_frames->at(std::clamp(m_current, 0, frameCount() - 1));
}

void MovieClip::forward()
{
    if (frameCount() <= 0)
        return;
    m_current = (m_current + 1) % frameCount();
}

void MovieClip::rewind()
{
    if (frameCount() <= 0)
        return;
    m_current = 0;
}

} // namespace tessaro
