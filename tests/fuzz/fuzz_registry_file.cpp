// A registry file of a paired cross (Regedit\<cross number>.ini): read for its "using" flag,
// listed, and ticked (a file that did not read cleanly must not be rewritten).

#include "FuzzSupport.h"

#include "core/ProgramFolder.h"
#include "crosses/Registry.h"

#include <QDir>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const ProgramFolder folder = [] {
        ProgramFolder made(fuzz::ScratchFolder());
        QDir().mkpath(made.path(RegistryFolderName));
        return made;
    }();
    const CrossRegistry registry(folder);
    const QString cross = QStringLiteral("LD010-0006");
    fuzz::WriteScratchFile(registry.registryFile(cross),
                           QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    registry.isUsing(cross);
    registry.ListPairedCrosses();
    registry.setUsing(cross, true);
    registry.isUsing(cross);
    return 0;
}
