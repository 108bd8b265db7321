#include "Console.h"

#include <unistd.h>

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

void Console::warning(const QString &line)
{
    const QString text = QStringLiteral("tessaroctl: warning: ") + line;
    if (::isatty(::fileno(m_err)))
        write(m_err, QStringLiteral("\x1b[31m") + text + QStringLiteral("\x1b[0m\n"));
    else
        write(m_err, text + u'\n');
}

void Console::resultText(const QString &text)
{
    write(m_out, text);
}

void Console::write(std::FILE *stream, const QString &text)
{
    const std::lock_guard<std::mutex> guard(m_mutex);
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

} // namespace tessaro::crossctl
