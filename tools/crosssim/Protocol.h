#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QStringList>

#include <optional>

// The cross side of the radio protocol: command bytes, checksums and the field codecs a cross
// needs to understand what the PC sends. Written on its own, from the protocol description, so
// that the simulator checks the PC's frames instead of agreeing with them by construction.
namespace tessaro::crosssim {

// Command bytes in the position after the address field of a command frame.
enum CommandByte : quint8 {
    CommandClock = 0xDA,
    CommandSync = 0xA0,
    CommandBrightnessNormal = 0xDC,
    CommandBrightnessSpecial = 0xDE,
    CommandHours = 0xDB,
    CommandSpecialPeriods = 0xDD,
    CommandSwitchOff = 0xA5,
    CommandSwitchOn = 0xA6,
    CommandDriverType = 0xA3,
    CommandWildcard = 0xA4,
    CommandDisplayOption = 0xE0,
    CommandTemperature = 0xE1,
};

// Command bytes of the upgrade transfer frames.
enum TransferCommand : quint8 {
    TransferBegin = 0xE1,
    TransferFirmwareBlock = 0xE2,
    TransferEnd = 0xE3,
    TransferVersionQuery = 0xE4,
    TransferAnimationBlock = 0xE7,
};

inline constexpr quint8 Acknowledge = 0xAA;
inline constexpr quint8 TransferFlag = 0x7E;
inline constexpr quint8 TransferEscape = 0x7D;
inline constexpr char WildcardAddress[] = "FFFFFFFFFF";
inline constexpr char NoMasterAddress[] = "00000-0000";

// Item sequence numbers sit in the command position: 1..99 the normal programme, 100 and up
// the special one. Everything from 0xA0 on is a command.
inline bool IsItemSequence(quint8 command)
{
    return command >= 1 && command < 0xA0;
}

// Item type bytes of pictures; other item types carry one data byte.
inline bool IsPictureType(quint8 type)
{
    return type == 0xF5 || type == 0xF6 || type == 0xF7;
}

// Bytes per picture frame: the HD crosses have a 72 x 24 matrix per frame, the others 48 x 16.
int PictureFrameBytes(QByteArrayView address);

quint8 ByteSum(QByteArrayView bytes);
quint16 Crc16Xmodem(QByteArrayView bytes);

// The body and CRC of a transfer frame, escape pairs turned back into bytes. Nothing when a
// 0x7D is not followed by one of the seven escape codes.
std::optional<QByteArray> UnescapeTransfer(QByteArrayView escaped);

// The 13 clock bytes: packed-decimal seconds, year digits, month, day, weekday (Sunday 7),
// hour, minute. Nothing, with the reason in `why`, for a date or digit that cannot be.
std::optional<QDateTime> DecodeClock(QByteArrayView clock, QString *why = nullptr);

// One picture frame as rows of '#' (lit) and '.', top row first.
QStringList DecodePictureFrame(QByteArrayView frame);

// The version a cross reports: the 4 bytes of the version reply, from "140711.5" (three
// two-digit groups read as hexadecimal bytes, then the decimal fraction byte) or from
// "raw:1A071105" (any 4 bytes, to provoke replies the PC must refuse).
std::optional<QByteArray> ParseFirmwareVersion(const QString &text);
// The text form of a version's 4 bytes: "140711.5", or "raw:1A071105" when not all digits.
QString FirmwareVersionText(QByteArrayView version);

// Two-digit upper-case hex, for log lines: "55 FF 55".
QString Hex(QByteArrayView bytes);

} // namespace tessaro::crosssim
