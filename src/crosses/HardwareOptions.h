#pragma once

#include "core/ByteString.h"

#include <QString>

namespace tessaro {

class IniFile;
class UnsavedSettings;

// The port and hardware keys of [system] that the port settings window keeps.
struct HardwareSettings
{
    int commPort = 1; // commport
    int outline = 0; // Outline: display option 0 "BB1", 1 "BB2"
    int regulateTem = 0; // regulateTem: written only; the field starts at 0 in every run
    int hardStyle = 0; // HardStyle: LED driver 0 "DM13", 1 "595"
    QString hardSn = QStringLiteral("FFFF-FFFF"); // HardSN: the cross the options go to
    bool manualPort = false; // manualport: the "REGLAGE MANUEL:" flag, kept across restarts
    QString portPath; // portpath: the device chosen by hand (Linux, macOS)
};

inline constexpr int MinTemperatureCorrection = -10;
inline constexpr int MaxTemperatureCorrection = 10;
inline const QString ManualPortKey = QStringLiteral("manualport");

// Reads every key but regulateTem, which is never read back.
HardwareSettings ReadHardwareSettings(const IniFile &settings);

// Which keys a button of the window writes.
enum class HardwareKeys {
    Port, // OK: commport, Outline, regulateTem, HardSN, the manual flag and path
    All, // "℃": the above and HardStyle
    DriverType, // driver-type OK: HardStyle and HardSN
};
void WriteHardwareSettings(IniFile &settings, const HardwareSettings &values, HardwareKeys keys);

// Makes the settings file writable when it is read-only (the user's own file). False when it
// stays read-only: then nothing is written and the values apply for this run only.
bool MakeSettingsWritable(const QString &path);
// MakeSettingsWritable, then load, change and save atomically. False with a reason otherwise:
// the keys are then kept in `unsaved`, so they still apply for this run.
bool StoreHardwareSettings(const QString &settingsPath, const HardwareSettings &values,
                           HardwareKeys keys, UnsavedSettings &unsaved, QString *error = nullptr);

// 0xFF 0x00, the cross, 0xE0, the option twice (plain rule).
ByteString DisplayOptionPayload(const QString &cross, int outline);
// 0xFF 0x00, the cross, 0xE1, the correction as a two's complement byte twice (plain rule).
ByteString TemperatureCorrectionPayload(const QString &cross, int correction);
// 0xFF 0x00, the cross, 0xA3, HardStyle + 1 twice (echo rule: the cross answers HardStyle + 1).
ByteString DriverTypePayload(const QString &cross, int hardStyle);

} // namespace tessaro
