/*
 * Gives the fuzz targets what they share: a scratch folder, a write that stops the process on
 * failure, and the packing of two files into one input. A message handler silences the readers'
 * warnings.
 */
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Readers warn about what they refuse; millions of inputs make that noise, not news. A fatal
// message still ends the process (and so counts as a crash).
void dropMessage(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// Installed during static initialisation, before the first input is run; the previous handler is
// never restored.
[[maybe_unused]] const QtMessageHandler previousHandler = qInstallMessageHandler(dropMessage);

} // namespace

namespace tessaro::fuzz {

// The statics are made on the first call; later calls return the same path. Any failure aborts.
const QString &ScratchFolder()
{
    static const QString base = QFileInfo(QStringLiteral("/dev/shm")).isWritable()
        ? QStringLiteral("/dev/shm")
        : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/tessaro-fuzz-XXXXXX"));
    static const QString path = dir.path();
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a scratch folder under %s\n", qPrintable(base));
        std::abort();
    }
    return path;
}

void WriteScratchFile(const QString &path, QByteArrayView bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(bytes.data(), bytes.size()) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
}

// A 4-byte little-endian length comes first. Input 05 00 00 00 then 3 bytes: rest is 3 and first
// is capped at 3, so the second file is empty. Fewer than 4 bytes gives two empty files.
std::pair<QByteArray, QByteArray> SplitInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 4)
        return {};
    const std::size_t rest = size - 4;
    std::size_t first = std::size_t(data[0]) | std::size_t(data[1]) << 8
        | std::size_t(data[2]) << 16 | std::size_t(data[3]) << 24;
    if (first > rest)
        first = rest;
    const char *bytes = reinterpret_cast<const char *>(data) + 4;
    return {QByteArray(bytes, qsizetype(first)),
            QByteArray(bytes + first, qsizetype(rest - first))};
}

// This is the inverse of SplitInput: 300 bytes become the prefix 2C 01 00 00.
QByteArray JoinInput(const QByteArray &first, const QByteArray &second)
{
    const auto length = quint32(first.size());
    QByteArray joined;
    for (int shift = 0; shift < 32; shift += 8)
        joined.append(char((length >> shift) & 0xFF));
    return joined + first + second;
}

} // namespace tessaro::fuzz
