/*
 * Finds the serial port of the transmitter and stores it in the port settings. On Windows, the
 * values of the SERIALCOMM registry key whose names carry "VCP" supply the port names. Elsewhere,
 * QSerialPortInfo ports are kept when they look like an FTDI or usbserial adapter; the
 * /dev/serial/by-id links that resolve to each port count towards that. ChooseDetectedPort takes
 * the first name found, and DetectTransmitterPort writes it into PortSettings, and for a COM name
 * also writes the number into the settings file. PrepareOperationPort and RedetectTransmitter run
 * detection only when the port is not set by hand.
 */
#include "crosses/PortDetection.h"

#include "crosses/HardwareOptions.h"

#include "core/IniFile.h"
#include "core/UnsavedSettings.h"
#include "link/CrossPort.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace tessaro {

bool IsTransmitterValueName(const QString &valueName)
{
    // For "\Device\VCP0" the characters at indexes 8 to 10 are "VCP". A name shorter than eleven
    // characters gives a shorter slice and never matches.
    return valueName.mid(8, 3) == u"VCP";
}

QStringList TransmitterPortsFromSerialComm(const QList<SerialCommValue> &values)
{
    QStringList ports;
    for (const SerialCommValue &value : values)
        if (IsTransmitterValueName(value.name))
            ports.append(value.data);
    return ports;
}

std::optional<int> PortNumberOfName(const QString &portName)
{
    // "COM3" gives "3" and "COM12" gives "12". Any other length takes the last two characters, so
    // a one-character name gives just that character.
    const QString digits = portName.size() == 4 ? portName.right(1) : portName.right(2);
    bool ok = false;
    const int number = digits.toInt(&ok, 10);
    // The first character must itself be a digit, not merely parse as part of a number. Empty
    // text, which comes from an empty name, also fails here.
    if (!ok || digits.isEmpty() || !digits.at(0).isDigit())
        return std::nullopt;
    return number;
}

bool IsTransmitterAdapter(const SerialPortEntry &entry)
{
    // Any one of four signs is enough: the USB vendor ID, a by-id link name, the reported
    // manufacturer, or the macOS port name prefix.
    if (entry.vendorId && *entry.vendorId == FtdiVendorId)
        return true;
    for (const QString &link : entry.byIdNames)
        if (link.startsWith(u"usb-FTDI", Qt::CaseInsensitive))
            return true;
    if (entry.manufacturer.compare(u"FTDI", Qt::CaseInsensitive) == 0)
        return true;
    return entry.portName.startsWith(u"cu.usbserial-");
}

QStringList TransmitterPortsFromAdapters(const QList<SerialPortEntry> &entries)
{
    QStringList ports;
    for (const SerialPortEntry &entry : entries)
        if (IsTransmitterAdapter(entry))
            ports.append(entry.systemLocation.isEmpty() ? entry.portName : entry.systemLocation);
    return ports;
}

std::optional<DetectedPort> ChooseDetectedPort(const QStringList &found)
{
    // Only the first name is considered: if it is empty the result is nothing, even when later
    // entries are not empty.
    if (found.isEmpty() || found.first().isEmpty())
        return std::nullopt;
    DetectedPort detected;
    detected.name = found.first();
    // Only Windows names carry a port number; a device path has none.
    if (!detected.name.startsWith(u'/'))
        detected.portNumber = PortNumberOfName(detected.name);
    return detected;
}

QList<SerialCommValue> ReadSerialCommValues()
{
    QList<SerialCommValue> values;
#ifdef Q_OS_WIN
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key)
        != ERROR_SUCCESS)
        return values;
    // Enumeration stops at the first failing call, which ends the list normally once every value
    // has been read. The key is closed after the loop on every path that opened it.
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        wchar_t data[256];
        // Both lengths are in/out parameters, so they are reset before each call: nameLength
        // counts characters, while dataBytes counts bytes.
        DWORD nameLength = 256;
        DWORD dataBytes = sizeof(data);
        DWORD type = 0;
        const LONG status = RegEnumValueW(key, index, name, &nameLength, nullptr, &type,
                                          reinterpret_cast<BYTE *>(data), &dataBytes);
        if (status != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        // REG_SZ data usually includes its terminating null, which dataBytes counts. The bytes are
        // converted to characters and any trailing nulls are chopped.
        const int dataLength = static_cast<int>(dataBytes / sizeof(wchar_t));
        QString text = QString::fromWCharArray(data, dataLength);
        while (text.endsWith(QChar(0)))
            text.chop(1);
        values.append({QString::fromWCharArray(name, static_cast<int>(nameLength)), text});
    }
    RegCloseKey(key);
#endif
    // On platforms other than Windows the list is always empty.
    return values;
}

QList<SerialPortEntry> ListSerialPorts()
{
    // The stable names udev gives USB serial adapters, by the device they point at.
    QMultiHash<QString, QString> byId;
    // The map is keyed by the resolved device path, since a by-id link resolves to a path such as
    // /dev/ttyUSB0 and one device may have several links. When the folder does not exist the map
    // stays empty and every entry gets no by-id names.
    const QDir links(QStringLiteral("/dev/serial/by-id"));
    const QFileInfoList entries
        = links.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &link : entries)
        byId.insert(link.canonicalFilePath(), link.fileName());

    QList<SerialPortEntry> ports;
    const QList<QSerialPortInfo> available = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : available) {
        SerialPortEntry entry;
        entry.portName = info.portName();
        entry.systemLocation = info.systemLocation();
        entry.description = info.description();
        entry.manufacturer = info.manufacturer();
        entry.serialNumber = info.serialNumber();
        if (info.hasVendorIdentifier())
            entry.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            entry.productId = info.productIdentifier();
        // The system location is resolved the same way before the lookup, so it matches the
        // resolved link targets.
        entry.byIdNames = byId.values(QFileInfo(entry.systemLocation).canonicalFilePath());
        ports.append(entry);
    }
    return ports;
}

std::optional<DetectedPort> DetectTransmitterPort(PortSettings &port, const QString &settingsPath)
{
#ifdef Q_OS_WIN
    const QStringList found = TransmitterPortsFromSerialComm(ReadSerialCommValues());
#else
    const QStringList found = TransmitterPortsFromAdapters(ListSerialPorts());
#endif
    const std::optional<DetectedPort> detected = ChooseDetectedPort(found);
    // When nothing is found, `port` is left untouched.
    if (!detected)
        return detected;
    port.detectedName = detected->name;
    if (detected->portNumber) {
        port.portNumber = *detected->portNumber;
        // The number goes to [system] only if the file can be made writable and loads without
        // error, so an unreadable file is not overwritten. port.portNumber is set either way, and
        // a device path never reaches this step.
        if (MakeSettingsWritable(settingsPath)) {
            QString error;
            IniFile settings = IniFile::load(settingsPath, &error);
            if (error.isEmpty()) {
                settings.writeInt(QStringLiteral("system"), QString::fromLatin1(PortNumberKey),
                                  port.portNumber);
                settings.save();
            }
        }
    }
    return detected;
}

PortSettings PrepareOperationPort(const QString &settingsPath, const UnsavedSettings &unsaved)
{
    const IniFile settings = unsaved.read(settingsPath);
    PortSettings port = ReadPortSettings(settings);
    port.manual = ReadHardwareSettings(settings).manualPort;
    // The detection result is not checked: when nothing is found, the values read from the
    // settings stay in `port`.
    if (!port.manual)
        DetectTransmitterPort(port, settingsPath);
    return port;
}

std::function<void(CrossPort &)> RedetectTransmitter(const PortSettings &port,
                                                     const QString &settingsPath)
{
    // For a manual port an empty std::function is returned, so callers must test it before calling
    // it.
    if (port.manual)
        return {};
    // Only the path is captured, by value. Each call starts from the CrossPort's current settings,
    // so a name detected earlier is replaced by the one found now; when nothing is found, the same
    // settings are set back.
    return [settingsPath](CrossPort &crossPort) {
        PortSettings found = crossPort.portSettings();
        DetectTransmitterPort(found, settingsPath);
        crossPort.setPortSettings(found);
    };
}

} // namespace tessaro
