#pragma once

#include <QString>

namespace tessaro {

class IniFile;

// What decides which port the link opens.
struct PortSettings
{
    int portNumber = 1; // [system] commport: 1..9 name "com1".."com9" on Windows
    bool manual = false; // the manual port flag of the port settings window
    QString
        detectedName; // the transmitter found by detection ("COM12", "/dev/ttyUSB0"); may be empty
    QString manualPath; // [system] portpath: the device path chosen by hand (Linux, macOS)
};

enum class PortPlatform { Windows, Unix };

// The platform this build runs on.
PortPlatform CurrentPortPlatform();

// "com1".."com9" for 1..9; any other number has no name.
QString ComPortName(int portNumber);

// The name to open. Windows: "com<n>" from the port number, except that an automatically
// detected name longer than four characters ("COM12") is opened as "\\.\COM12". Unix: the
// manual path when the manual flag is ticked; else the detected transmitter, or the manual path
// when detection found none. Empty when there is nothing to open.
QString CrossPortName(const PortSettings &settings, PortPlatform platform);

// Settings-file keys of the port, section [system].
inline constexpr char PortNumberKey[] = "commport";
inline constexpr char PortPathKey[] = "portpath";

// Reads commport (default 1) and portpath (default empty) from the settings file; the manual
// flag and the detected name are not stored there.
PortSettings ReadPortSettings(const IniFile &settings);

} // namespace tessaro
