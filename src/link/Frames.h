#pragma once

#include "core/ByteString.h"

#include <QDateTime>
#include <QString>

#include <array>
#include <optional>

namespace tessaro {

// Command envelope: preamble, 0xFF 0x00, the ten-character address, the command byte, the
// command payload, trailer. Nothing inside it is escaped.
inline constexpr std::array<quint8, 3> CommandPreamble {0x55, 0xFF, 0x55};
inline constexpr std::array<quint8, 2> PayloadStart {0xFF, 0x00};
inline constexpr std::array<quint8, 2> CommandTrailer {0xFF, 0x28};
// Several payloads (brightness, items) end with these two data bytes; they are payload, not
// envelope.
inline constexpr std::array<quint8, 2> PayloadEnd {0xFF, 0x27};

// The answer of a cross to most commands.
inline constexpr quint8 AcknowledgeByte = 0xAA;
// The byte before an echoed value in a driver-type payload (third from the end).
inline constexpr quint8 EchoMarker = 0xA3;
// The transmitter needs a pause before passing this byte on.
inline constexpr quint8 PausedByte = 0xF0;

// The byte written in the command position of the command envelope.
namespace Command {
inline constexpr quint8 Clock = 0xDA; // also the clock broadcast and the pairing handshake
inline constexpr quint8 SyncAddress = 0xA0; // address to follow, then its byte sum
inline constexpr quint8 BrightnessNormal = 0xDC; // digit "0".."3", then 0xFF 0x27
inline constexpr quint8 BrightnessSpecial = 0xDE; // digit "0".."3"
inline constexpr quint8 OpeningHours = 0xDB; // hours text, then its byte sum
inline constexpr quint8 SpecialPeriods = 0xDD; // period text, then its byte sum
inline constexpr quint8 SwitchOff = 0xA5; // stop text, then its byte sum
inline constexpr quint8 SwitchOn = 0xA6; // start text, then its byte sum
inline constexpr quint8 FirstNormalItem = 1; // items of the normal programme: 1..99
inline constexpr quint8 LastNormalItem = 99;
inline constexpr quint8 FirstSpecialItem = 100; // items of the special programme: 100 and up
inline constexpr quint8 DriverType = 0xA3; // type value twice; the cross echoes it
inline constexpr quint8 Wildcard = 0xA4; // addressed to WildcardAddress, no payload
inline constexpr quint8 DisplayOption = 0xE0; // option value twice
inline constexpr quint8 TemperatureCorrection = 0xE1; // two's complement value twice
} // namespace Command

// Commands of the transfer envelope (upgrade only).
namespace TransferCommand {
inline constexpr quint8 BeginFirmware = 0xE1;
inline constexpr quint8 FirmwareBlock = 0xE2;
inline constexpr quint8 EndFirmware = 0xE3;
inline constexpr quint8 VersionQuery = 0xE4;
inline constexpr quint8 AnimationBlock = 0xE7;
} // namespace TransferCommand

inline constexpr char WildcardAddress[] = "FFFFFFFFFF";
// The synchronization address that means "follow no other cross".
inline constexpr char NoSyncAddress[] = "00000-0000";
// Written raw after the last cross of a programme send.
inline constexpr char StartDisplayText[] = "Startdisplay";
// Written raw, twelve times, by the contact page.
inline constexpr std::array<quint8, 7> ContactPageSequence {0xA5, 0x5A, 0x1A, 0x33,
                                                            0x32, 0x31, 0x54};
inline constexpr int ContactPageRepeats = 12;

// Transfer envelope: flag, escaped body and CRC, flag.
inline constexpr quint8 TransferFlag = 0x7E;
inline constexpr quint8 TransferEscape = 0x7D;
inline constexpr int TransferReplyStatusIndex = 15;
inline constexpr int TransferReplyLength = 19;
inline constexpr int VersionReplyLength = 20;

template<std::size_t N>
ByteString ToBytes(const std::array<quint8, N> &bytes)
{
    return ByteString(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(N));
}

// 0xFF 0x00, the address, the command byte and its payload. An empty address gives the form
// without address field (the clock broadcast). The address is sent as it is, whatever its length.
ByteString BuildCommandPayload(const QString &address, quint8 command,
                               const ByteString &commandPayload);
// Preamble + payload + trailer: the bytes SendCommand puts on the wire.
ByteString BuildCommandFrame(const ByteString &payload);

// Sum of the byte values modulo 256.
quint8 ByteSum(const ByteString &bytes);
// CRC-16/XMODEM: polynomial 0x1021, initial 0, most significant bit first, no final XOR.
quint16 Crc16Xmodem(const ByteString &bytes);
// Replaces each byte of the escape table by 0x7D and its substitute.
ByteString EscapeTransfer(const ByteString &bytes);

// The 13 clock bytes: seconds in packed decimal, the last three digits of the year, month, day,
// weekday (Monday 1 .. Sunday 7), hour and minute as ASCII digits.
ByteString BuildClockPayload(const QDateTime &localTime);
// The cross reads the three year digits as a year of this millennium: only these years reach
// it as they were meant.
inline constexpr int ClockFirstYear = 2000;
inline constexpr int ClockLastYear = 2999;
// The payload of the synchronization command: the address followed by its byte sum.
ByteString BuildSyncAddressPayload(const QString &address);

// 0x7E, escape(0x01 + address + command + fields + CRC high + CRC low), 0x7E. Empty fields are
// sent as 0x00 0x00, like every transfer command without fields.
ByteString BuildTransferFrame(const QString &address, quint8 command, const ByteString &fields);

// How the cross acknowledges a command frame.
enum class AckRule {
    Plain, // always 0xAA; the 50 ms poll runs during the wait
    Echo, // the last payload byte when the third from the end is 0xA3, else 0xAA
};
quint8 ExpectedAcknowledge(const ByteString &payload, AckRule rule);

// The reply length SendTransfer waits for: 20 for the version query, 19 for the rest.
int TransferReplyLengthFor(quint8 command);
// A version reply (20 bytes starting 0x7E) as a number: bytes 15..17 as two-digit hexadecimal,
// a point, byte 18 in decimal (0x14 0x07 0x11 0x05 is 140711.5). Empty when byte 15 is 0xFF,
// the reply is short, or the digits are not decimal (a cross that reports 0x1A).
std::optional<double> ParseVersionReply(const ByteString &reply);
// Four version bytes as that number; empty when the digits are not decimal.
std::optional<double> VersionFromBytes(QByteArrayView bytes);

} // namespace tessaro
