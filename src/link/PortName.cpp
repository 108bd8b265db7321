/*
 * Works out the name of the serial port the link opens, for Windows and for Unix, from the stored
 * and detected port settings, and reads the stored part from the [system] section of the settings
 * file.
 */
#include "link/PortName.h"

#include "core/IniFile.h"

namespace tessaro {

PortPlatform CurrentPortPlatform()
{
#ifdef Q_OS_WIN
    return PortPlatform::Windows;
#else
    return PortPlatform::Unix;
#endif
}

QString ComPortName(int portNumber)
{
    // Only 1 to 9 have a name; 0, 10 or a negative number give an empty string, and then nothing
    // is opened.
    if (portNumber < 1 || portNumber > 9)
        return {};
    return QStringLiteral("com%1").arg(portNumber);
}

QString CrossPortName(const PortSettings &settings, PortPlatform platform)
{
    if (platform == PortPlatform::Windows) {
        // The device prefix is added only past four characters, so "COM12" becomes "\\.\COM12",
        // while a detected "COM3" gives way to the stored port number.
        if (!settings.manual && settings.detectedName.size() > 4)
            return QStringLiteral("\\\\.\\") + settings.detectedName;
        return ComPortName(settings.portNumber);
    }
    if (!settings.manual && !settings.detectedName.isEmpty())
        return settings.detectedName;
    return settings.manualPath.trimmed();
}

PortSettings ReadPortSettings(const IniFile &settings)
{
    const QString section = QStringLiteral("system");
    PortSettings port;
    port.portNumber = settings.readInt(section, QString::fromLatin1(PortNumberKey), 1);
    port.manualPath = settings.readString(section, QString::fromLatin1(PortPathKey)).trimmed();
    return port;
}

} // namespace tessaro
