/*
 * Writes lines and raw bytes to the two streams of a Console, and builds one-line failure
 * messages. Every write passes through write, which holds the mutex over both fwrite and fflush so
 * that lines from the device worker and the main thread do not interleave. A short write or a
 * failed flush is recorded only for the output stream.
 */
#include "Console.h"

namespace tessaro::crossctl {

void Console::result(const QString &line)
{
    write(m_out, (line + u'\n').toUtf8());
}

void Console::resultData(const QByteArray &bytes)
{
    write(m_out, bytes);
}

void Console::progress(const QString &line)
{
    write(m_err, (line + u'\n').toUtf8());
}

void Console::error(const QString &line)
{
    // Only errors carry the program prefix; progress lines go to standard error as they are.
    write(m_err, (QStringLiteral("tessaroctl: ") + line + u'\n').toUtf8());
}

void Console::write(std::FILE *stream, const QByteArray &bytes)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    const bool written
        = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream) == size_t(bytes.size());
    // A failure on standard error is not recorded; only standard output decides outputFailed.
    if ((std::fflush(stream) != 0 || !written) && stream == m_out)
        m_outputFailed = true;
}

QString FailureMessage(const QString &what, const QString &path, const QString &error)
{
    if (error.isEmpty())
        return QStringLiteral("%1 \"%2\"").arg(what, path);
    // Example: the error "cannot open /a/b.json" with the path "/a/b.json" is returned unchanged.
    if (error.contains(path))
        return error;
    return QStringLiteral("%1 \"%2\": %3").arg(what, path, error);
}

} // namespace tessaro::crossctl
