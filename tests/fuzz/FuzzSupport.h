#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <utility>

// What the fuzz targets share: the entry point every target defines, a scratch folder for the
// readers that only take paths, and the split of one input into the two files of a table.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size);

namespace tessaro::fuzz {

// A folder of this process, on a memory file system when there is one: readers that take a
// path get the input through it without wearing a disk.
const QString &ScratchFolder();

// Writes `bytes` to `path`, replacing what was there. A harness that cannot write its input
// would report clean runs that tested nothing, so it stops the process instead.
void WriteScratchFile(const QString &path, QByteArrayView bytes);

// One input that holds two files: a 32-bit little-endian length, that many bytes (cut to what
// there is), then the second file.
std::pair<QByteArray, QByteArray> SplitInput(const std::uint8_t *data, std::size_t size);
QByteArray JoinInput(const QByteArray &first, const QByteArray &second);

} // namespace tessaro::fuzz
