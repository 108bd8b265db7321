// The Config.ini of an animation in an upgrade package.

#include "FuzzSupport.h"

#include "editor/AnmiConfigIniOptions.h"

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The scratch path is built once per process; every input is written to the same Config.ini,
    // which a fresh options object then loads.
    static const QString path = fuzz::ScratchFolder() + QStringLiteral("/Config.ini");
    fuzz::WriteScratchFile(path,
                           QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));
    TAnmiConfigIniOptions options;
    options.LoadFromFile(path);
    return 0;
}
