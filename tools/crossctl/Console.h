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
    // Bytes as they are (a picture, a JSON file) to standard output: "--out -".
    void resultData(const QByteArray &bytes);
    void progress(const QString &line);
    void error(const QString &line);

    // True once a write to standard output failed (a full disk, a closed pipe): the results
    // did not all arrive, which the exit status must say.
    bool outputFailed() const { return m_outputFailed; }

private:
    void write(std::FILE *stream, const QByteArray &bytes);

    std::FILE *m_out;
    std::FILE *m_err;
    std::mutex m_mutex;
    bool m_outputFailed = false;
};

// One message for a failure: `error` alone when it already names `path` (the readers' and
// writers' reasons do), else "`what` "path": error".
QString FailureMessage(const QString &what, const QString &path, const QString &error);

} // namespace tessaro::crossctl
