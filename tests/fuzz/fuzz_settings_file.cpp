// The settings file (tiaoping.ini) and every reader of its sections. The reader takes UTF-8,
// Windows-1252 and UTF-16 with a byte-order mark.

#include "FuzzSupport.h"

#include "app/StartupSettings.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "crosses/Brightness.h"
#include "crosses/HardwareOptions.h"
#include "crosses/MasterSlave.h"
#include "schedules/IniOptions.h"
#include "schedules/SpecialPeriods.h"
#include "schedules/WeeklyHours.h"

#include <QDate>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The folder is made once per process; every input is written to its settings file and loaded
    // into one IniFile that all the section readers below share.
    static const ProgramFolder folder(fuzz::ScratchFolder());
    fuzz::WriteScratchFile(folder.settingsFile(),
                           QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)));

    IniFile settings = IniFile::load(folder.settingsFile());
    ReadWeeklyHours(settings);
    // Special periods start from the window defaults for the same fixed date the reader is given,
    // so a run does not depend on the clock.
    SpecialPeriods periods = SpecialPeriods::windowDefaults(QDate(2026, 12, 13));
    ReadSpecialPeriods(settings, QDate(2026, 12, 13), periods);
    TIniOptions options;
    options.LoadSettings(settings);
    ReadHardwareSettings(settings);
    ReadMasterSettings(settings);
    LoadBrightness(settings, ProgrammeKind::Normal);
    LoadBrightness(settings, ProgrammeKind::Special);
    ReadShowSettings(settings);
    ApplyCreationSettings(settings);
    // Serialising last runs the writer on whatever the load parsed from the input.
    settings.serialize();
    return 0;
}
