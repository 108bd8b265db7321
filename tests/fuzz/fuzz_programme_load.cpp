// The whole programme load: a .db and .mb pair (split from one input) in Data1\ of a program
// folder, opened as the normal and as the special programme, each handing its schedule snapshot
// back to the schedules as the open does. What a load writes (pictures, settings) is removed
// again, so every input starts from the same folder.

#include "FuzzSupport.h"

#include "core/PictureStore.h"
#include "core/ProgramFolder.h"
#include "programme/ProgrammeFile.h"
#include "programme/ProgrammeModel.h"
#include "schedules/OpeningHours.h"
#include "schedules/adapters/ProgrammeSchedules.h"

#include <QDate>
#include <QDir>

#include <cstdlib>

using namespace tessaro;

namespace {

const ProgramFolder &Folder()
{
    static const ProgramFolder folder = [] {
        ProgramFolder made(fuzz::ScratchFolder() + QStringLiteral("/prog"));
        if (!made.seedFrom(QString()))
            std::abort();
        return made;
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const ProgramFolder &folder = Folder();
    const auto [db, mb] = fuzz::SplitInput(data, size);
    fuzz::WriteScratchFile(folder.path(QStringLiteral("Data1/fuzz.db")), db);
    fuzz::WriteScratchFile(folder.path(QStringLiteral("Data1/fuzz.mb")), mb);
    fuzz::WriteScratchFile(folder.settingsFile(), "[system]\ncheck=1\n");

    Schedules schedules(folder.settingsFile(), QDate(2026, 12, 13));
    ProgrammeSchedules snapshots(schedules);
    WrittenFiles written;
    PictureStore pictures(folder, written);
    ProgrammeFileContext context;
    context.folder = folder;
    context.schedules = &snapshots;
    context.family = ModelFamily::HD;
    context.pictures = &pictures;
    for (const ProgrammeKind kind : {ProgrammeKind::Normal, ProgrammeKind::Special}) {
        ProgrammeModel model;
        OpenNewDATA(model, kind, context, QStringLiteral("Data1"), QStringLiteral("fuzz.db"));
    }
    written.removeAll();
    return 0;
}
