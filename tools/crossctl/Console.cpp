#include "Console.h"

namespace tessaro::crossctl {

void Console::result(const QString &line)
{
    write(m_out, line + u'\n');
}

void Console::progress(const QString &line)
{
    write(m_err, line + u'\n');
}

void Console::error(const QString &line)
{
    write(m_err, QStringLiteral("tessaroctl: ") + line + u'\n');
}

void Console::write(std::FILE *stream, const QString &text)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace tessaro::crossctl
