#pragma once

#include <QString>

#include <cstdio>
#include <mutex>

namespace tessaro::crossctl {

// Where a command writes: results to standard output, progress and errors to standard error.
// The device worker reports progress from its own thread, so every write takes the lock.
class Console
{
public:
    Console(std::FILE *out = stdout, std::FILE *err = stderr) : m_out(out), m_err(err) { }

    void result(const QString &line);
    void progress(const QString &line);
    void error(const QString &line);
    // Something the user must know though the command goes on; red on a terminal.
    void warning(const QString &line);
    // Text on standard output as it is, without a line end.
    void resultText(const QString &text);

private:
    void write(std::FILE *stream, const QString &text);

    std::FILE *m_out;
    std::FILE *m_err;
    std::mutex m_mutex;
};

} // namespace tessaro::crossctl
