#pragma once

#include "core/UnsavedSettings.h"
#include "link/PortName.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaro {

class CrossPort;

// One value of HARDWARE\DEVICEMAP\SERIALCOMM: its name (\Device\VCP0) and data (COM12).
struct SerialCommValue
{
    QString name;
    QString data;
};

// What the system tells about one serial port (Linux and macOS: from udev through
// QSerialPortInfo, and the /dev/serial/by-id links).
struct SerialPortEntry
{
    QString portName; // ttyUSB0, cu.usbserial-A1B2
    QString systemLocation; // /dev/ttyUSB0
    QString description;
    QString manufacturer;
    QString serialNumber;
    std::optional<quint16> vendorId;
    std::optional<quint16> productId;
    QStringList byIdNames; // names under /dev/serial/by-id that point at this port
};

inline constexpr quint16 FtdiVendorId = 0x0403;

// The transmitter's driver names its values \Device\VCP<n>: characters 9 to 11 are "VCP".
bool IsTransmitterValueName(const QString &valueName);
// The port names of the transmitter's values, in the order given.
QStringList TransmitterPortsFromSerialComm(const QList<SerialCommValue> &values);

// Port number of a Windows port name: the last character of a four-character name ("COM3"),
// else the last two ("COM12"). Nothing when that is not a number.
std::optional<int> PortNumberOfName(const QString &portName);

// The transmitter's USB serial adapter: an FTDI device (vendor 0x0403, its by-id link, or its
// manufacturer), or a macOS cu.usbserial-* port.
bool IsTransmitterAdapter(const SerialPortEntry &entry);
// The device paths of the adapters, in the order given.
QStringList TransmitterPortsFromAdapters(const QList<SerialPortEntry> &entries);

// The outcome of one detection.
struct DetectedPort
{
    QString name; // "COM12" or "/dev/ttyUSB0"
    std::optional<int> portNumber; // Windows names only
};

// The first transmitter port found, or nothing (then nothing changes).
std::optional<DetectedPort> ChooseDetectedPort(const QStringList &found);

// Reads what the system lists (the registry on Windows, the serial ports elsewhere).
QList<SerialCommValue> ReadSerialCommValues();
QList<SerialPortEntry> ListSerialPorts();

// Looks for the transmitter and, when found, sets the detected name (and on Windows the port
// number) in `port` and stores commport when the settings file can be made writable. Returns
// what was found.
std::optional<DetectedPort> DetectTransmitterPort(PortSettings &port, const QString &settingsPath);

// The port of the next device operation: commport, the manual flag and the manual path from
// the settings file with the keys this run could not save laid over it, then, unless the port
// is set by hand, the transmitter found now.
PortSettings PrepareOperationPort(const QString &settingsPath,
                                  const UnsavedSettings &unsaved = UnsavedSettings());

// Looks for the transmitter again, as a send does before each clock frame and an upgrade before
// each operation: an adapter unplugged and replugged during a long run comes back under another
// name. Nothing when the port is set by hand.
std::function<void(CrossPort &)> RedetectTransmitter(const PortSettings &port,
                                                     const QString &settingsPath);

} // namespace tessaro
