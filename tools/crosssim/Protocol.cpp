/*
 * Provides the cross-side codecs the simulator uses to read the PC's bytes: the byte-sum checksum,
 * CRC-16/XMODEM, transfer unescaping, the 13-byte clock, picture frames, and firmware versions in
 * both directions. The functions are independent of each other and keep no state; they share only
 * the unsigned byte reader and the digit reader. Each failure shows up as an empty optional, an
 * empty list or an empty string, not as an exception.
 */
#include "Protocol.h"

#include <QRegularExpression>

#include <cmath>

namespace tessaro::crosssim {

namespace {

quint8 at(QByteArrayView bytes, qsizetype i)
{
    // Bytes are read unsigned so that values from 0x80 up compare as 128..255, not as negative
    // chars.
    return static_cast<quint8>(bytes[i]);
}

// Two ASCII digits as a number, or -1.
int digits(QByteArrayView bytes, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const quint8 c = at(bytes, i);
        if (c < '0' || c > '9')
            return -1;
        // Digits accumulate left to right: "024" gives 0, then 2, then 24; any non-digit byte
        // makes the whole field -1.
        value = value * 10 + (c - '0');
    }
    return value;
}

} // namespace

int PictureFrameBytes(QByteArrayView address)
{
    // 216 is 72 × 24 / 8 for addresses starting "HD", and 96 is 48 × 16 / 8 for the rest.
    return address.startsWith("HD") ? 216 : 96;
}

quint8 ByteSum(QByteArrayView bytes)
{
    // Summed in an unsigned int and cut to the low byte, so the result is the sum modulo 256: 0xFF
    // + 0x02 gives 0x01.
    unsigned sum = 0;
    for (char b : bytes)
        sum += static_cast<quint8>(b);
    return static_cast<quint8>(sum & 0xFF);
}

quint16 Crc16Xmodem(QByteArrayView bytes)
{
    // MSB-first with polynomial 0x1021, start value 0, no reflection and no final XOR; the check
    // string "123456789" gives 0x31C3.
    quint16 crc = 0;
    for (char b : bytes) {
        crc ^= static_cast<quint16>(static_cast<quint8>(b) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                 : static_cast<quint16>(crc << 1);
    }
    return crc;
}

std::optional<QByteArray> UnescapeTransfer(QByteArrayView escaped)
{
    // Second byte of each escape pair and the byte it stands for.
    static constexpr quint8 codes[][2] = {{0xE1, 0x7D}, {0xE2, 0x7E}, {0xE3, 0x55}, {0xE4, 0xFF},
                                          {0xE5, 0xF0}, {0xE6, 0xA5}, {0xE7, 0xA6}};
    QByteArray out;
    out.reserve(escaped.size());
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        const quint8 b = at(escaped, i);
        if (b != TransferEscape) {
            out.append(static_cast<char>(b));
            continue;
        }
        // A 0x7D as the very last byte has no code after it, so the whole body is refused.
        if (++i >= escaped.size())
            return std::nullopt;
        const quint8 code = at(escaped, i);
        bool known = false;
        for (const auto &pair : codes) {
            if (pair[0] == code) {
                out.append(static_cast<char>(pair[1]));
                known = true;
                break;
            }
        }
        // An escape code outside the table refuses the whole body rather than passing the byte
        // through.
        if (!known)
            return std::nullopt;
    }
    return out;
}

std::optional<QDateTime> DecodeClock(QByteArrayView clock, QString *why)
{
    auto fail = [why](const QString &reason) -> std::optional<QDateTime> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (clock.size() != 13)
        return fail(QStringLiteral("clock of %1 bytes, expected 13").arg(clock.size()));
    // Seconds are packed decimal, tens in the high nibble: 0x45 is 45 seconds, and 0x60 or 0x4A
    // are refused.
    const quint8 packed = at(clock, 0);
    const int secondTens = packed >> 4;
    const int secondUnits = packed & 0x0F;
    if (secondTens > 5 || secondUnits > 9)
        return fail(QStringLiteral("seconds byte %1 is not packed decimal 00..59")
                        .arg(packed, 2, 16, QLatin1Char('0')));
    const int year = digits(clock, 1, 3);
    const int month = digits(clock, 4, 2);
    const int day = digits(clock, 6, 2);
    const int weekday = digits(clock, 8, 1);
    const int hour = digits(clock, 9, 2);
    const int minute = digits(clock, 11, 2);
    if (year < 0 || month < 0 || day < 0 || weekday < 0 || hour < 0 || minute < 0)
        return fail(QStringLiteral("clock bytes are not ASCII digits"));
    // The three year digits are added to 2000, so "024" is 2024 and only years 2000..2999 can be
    // expressed.
    const QDate date(2000 + year, month, day);
    if (!date.isValid())
        return fail(QStringLiteral("no such date: year %1 month %2 day %3")
                        .arg(2000 + year)
                        .arg(month)
                        .arg(day));
    // QDate counts Monday as 1 up to Sunday as 7, so the weekday digit must use the same scale.
    if (weekday != date.dayOfWeek())
        return fail(QStringLiteral("weekday %1 does not match %2 (expected %3)")
                        .arg(weekday)
                        .arg(date.toString(Qt::ISODate))
                        .arg(date.dayOfWeek()));
    // The hour and minute are checked after the date, so a bad date is reported before a bad time.
    if (hour > 23 || minute > 59)
        return fail(QStringLiteral("no such time %1:%2").arg(hour).arg(minute));
    return QDateTime(date, QTime(hour, minute, secondTens * 10 + secondUnits));
}

QStringList DecodePictureFrame(QByteArrayView frame)
{
    // A frame is 3H pixels wide and H high, packed as column groups of 8 pixels, each group
    // all rows from the top, the leftmost pixel in the most significant bit.
    const int height = static_cast<int>(std::lround(std::sqrt(frame.size() * 8.0 / 3.0)));
    const int width = 3 * height;
    const int groups = width / 8;
    // Sizes that do not fit are rejected: 100 bytes round to height 16, but 6 × 16 = 96 ≠ 100, so
    // the list is empty; an empty frame gives height 0.
    if (height == 0 || groups * height != frame.size())
        return {};
    QStringList rows;
    for (int y = 0; y < height; ++y) {
        QString row(width, QLatin1Char('.'));
        for (int g = 0; g < groups; ++g) {
            // Group g of row y sits at g × height + y, because each group stores all of its rows
            // before the next group starts.
            const quint8 bits = at(frame, g * height + y);
            for (int i = 0; i < 8; ++i)
                if (bits & (0x80 >> i))
                    row[g * 8 + i] = QLatin1Char('#');
        }
        rows.append(row);
    }
    return rows;
}

std::optional<QByteArray> ParseFirmwareVersion(const QString &text)
{
    static const QRegularExpression raw(QStringLiteral("^raw:([0-9A-Fa-f]{8})$"));
    static const QRegularExpression decimal(
        QStringLiteral("^(\\d\\d)(\\d\\d)(\\d\\d)\\.(\\d{1,3})$"));
    // The raw form is tried first, and its 8 hex digits become the 4 bytes as written.
    if (const auto m = raw.match(text); m.hasMatch())
        return QByteArray::fromHex(m.captured(1).toLatin1());
    const auto m = decimal.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Up to three digits are allowed, so ".300" passes the pattern and is refused here as too
    // large for one byte.
    const int fraction = m.captured(4).toInt();
    if (fraction > 255)
        return std::nullopt;
    QByteArray version;
    for (int group = 1; group <= 3; ++group)
        version.append(static_cast<char>(m.captured(group).toInt(nullptr, 16)));
    version.append(static_cast<char>(fraction));
    return version;
}

QString FirmwareVersionText(QByteArrayView version)
{
    // Anything but 4 bytes gives an empty string.
    if (version.size() != 4)
        return {};
    QString text;
    for (int i = 0; i < 3; ++i) {
        const quint8 b = at(version, i);
        // A nibble above 9 in any of the first three bytes means the bytes cannot be written as
        // digits, so the whole version falls back to the raw form.
        if ((b >> 4) > 9 || (b & 0x0F) > 9)
            return QStringLiteral("raw:")
                + QString::fromLatin1(version.toByteArray().toHex().toUpper());
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    }
    // The fraction byte is printed in decimal, so bytes 14 07 11 05 give back "140711.5", the
    // input ParseFirmwareVersion turns into those bytes.
    return text + QLatin1Char('.') + QString::number(at(version, 3));
}

QString Hex(QByteArrayView bytes)
{
    return QString::fromLatin1(bytes.toByteArray().toHex(' ').toUpper());
}

} // namespace tessaro::crosssim
