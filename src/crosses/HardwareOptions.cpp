/*
 * Reads and writes the [system] port and hardware keys, stores them in the settings file, and
 * builds the three option payloads for a cross. StoreHardwareSettings writes the chosen keys
 * twice: once into an empty IniFile that holds only the changes, once into the loaded file. The
 * changes go to UnsavedSettings whatever the outcome, so a failed save still applies for this run
 * and a successful one drops earlier leftovers of the same keys.
 */
#include "crosses/HardwareOptions.h"

#include "core/IniFile.h"
#include "core/UnsavedSettings.h"
#include "link/Frames.h"
#include "link/PortName.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace tessaro {

namespace {

const QString System = QStringLiteral("system");

ByteString twice(int value)
{
    // Only the low eight bits are kept, and that byte is repeated twice; a correction of -3
    // becomes 0xFD 0xFD.
    const char byte = static_cast<char>(value & 0xFF);
    return ByteString(2, byte);
}

} // namespace

HardwareSettings ReadHardwareSettings(const IniFile &settings)
{
    HardwareSettings read;
    read.commPort = settings.readInt(System, QString::fromLatin1(PortNumberKey), 1);
    // Any value other than 1 reads as 0, so a hand-edited 5 reads as option 0; HardStyle is read
    // the same way.
    read.outline = settings.readInt(System, QStringLiteral("Outline"), 0) == 1 ? 1 : 0;
    read.hardStyle = settings.readInt(System, QStringLiteral("HardStyle"), 0) == 1 ? 1 : 0;
    read.hardSn
        = settings.readString(System, QStringLiteral("HardSN"), QStringLiteral("FFFF-FFFF"));
    read.manualPort = settings.readBool(System, ManualPortKey, false);
    // Trimmed so that spaces around a hand-typed path do not become part of the device name.
    read.portPath = settings.readString(System, QString::fromLatin1(PortPathKey)).trimmed();
    return read;
}

void WriteHardwareSettings(IniFile &settings, const HardwareSettings &values, HardwareKeys keys)
{
    // Port and All write the port keys; DriverType skips them.
    if (keys != HardwareKeys::DriverType) {
        settings.writeInt(System, QString::fromLatin1(PortNumberKey), values.commPort);
        settings.writeInt(System, QStringLiteral("Outline"), values.outline);
        settings.writeInt(System, QStringLiteral("regulateTem"), values.regulateTem);
        settings.writeBool(System, ManualPortKey, values.manualPort);
        settings.writeString(System, QString::fromLatin1(PortPathKey), values.portPath);
    }
    // HardStyle is written for All and DriverType only.
    if (keys != HardwareKeys::Port)
        settings.writeInt(System, QStringLiteral("HardStyle"), values.hardStyle);
    // HardSN is written by every button.
    settings.writeString(System, QStringLiteral("HardSN"), values.hardSn);
}

bool MakeSettingsWritable(const QString &path)
{
    const QFileInfo info(path);
    // A file that does not exist yet counts as writable.
    if (!info.exists())
        return true;
    if (info.isWritable())
        return true;
    // Adds the owner's write permission, then checks writability afresh instead of relying on the
    // call's result alone.
    return QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner)
        && QFileInfo(path).isWritable();
}

bool StoreHardwareSettings(const QString &settingsPath, const HardwareSettings &values,
                           HardwareKeys keys, UnsavedSettings &unsaved, QString *error)
{
    // This IniFile has an empty path; it only collects the keys this call writes, so they can be
    // recorded in unsaved.
    IniFile changes {QString()};
    WriteHardwareSettings(changes, values, keys);
    const bool saved = [&] {
        if (!MakeSettingsWritable(settingsPath)) {
            if (error)
                *error = QStringLiteral("The settings file \"%1\" is read-only.").arg(settingsPath);
            return false;
        }
        QString readError;
        IniFile settings = IniFile::load(settingsPath, &readError);
        // A file that did not read cleanly is not rewritten, so its contents are never replaced by
        // a partial read.
        if (!readError.isEmpty()) {
            if (error)
                *error = readError;
            return false;
        }
        WriteHardwareSettings(settings, values, keys);
        return settings.save(error);
    }();
    // This runs on success too, so that UnsavedSettings forgets entries the file has now taken.
    unsaved.record(changes, saved);
    return saved;
}

ByteString DisplayOptionPayload(const QString &cross, int outline)
{
    return BuildCommandPayload(cross, Command::DisplayOption, twice(outline));
}

ByteString TemperatureCorrectionPayload(const QString &cross, int correction)
{
    // For example, -15 is clamped to -10 and sent as 0xF6 0xF6.
    const int clamped = std::clamp(correction, MinTemperatureCorrection, MaxTemperatureCorrection);
    return BuildCommandPayload(cross, Command::TemperatureCorrection, twice(clamped));
}

ByteString DriverTypePayload(const QString &cross, int hardStyle)
{
    // HardStyle 0 is sent as 1 and HardStyle 1 as 2.
    return BuildCommandPayload(cross, Command::DriverType, twice(hardStyle + 1));
}

} // namespace tessaro
