/*
 * Builds the byte sequences of the two cross envelopes and reads their replies. Command payloads
 * and frames are plain concatenations. Transfer frames add a CRC-16 and escape the whole body
 * between two unescaped 0x7E flags. The checksums, the clock and synchronization payloads, the
 * expected acknowledgement byte and version parsing are free functions with no shared state.
 */
#include "link/Frames.h"

#include <QDate>
#include <QTime>

namespace tessaro {

namespace {

void appendByte(ByteString &bytes, quint8 value)
{
    bytes.append(static_cast<char>(value));
}

quint8 at(const ByteString &bytes, qsizetype index)
{
    return static_cast<quint8>(bytes.at(index));
}

QByteArray twoDigits(int value)
{
    // Pads to two digits: 7 becomes "07".
    return QByteArray::number(value).rightJustified(2, '0');
}

// The substitute written after 0x7D, or 0 when the byte passes unchanged.
quint8 escapeSubstitute(quint8 value)
{
    switch (value) {
    case 0x7D:
        return 0xE1;
    case 0x7E:
        return 0xE2;
    case 0x55:
        return 0xE3;
    case 0xFF:
        return 0xE4;
    case 0xF0:
        return 0xE5;
    case 0xA5:
        return 0xE6;
    case 0xA6:
        return 0xE7;
    default:
        return 0;
    }
}

} // namespace

ByteString BuildCommandPayload(const QString &address, quint8 command,
                               const ByteString &commandPayload)
{
    // An empty address appends nothing, leaving 0xFF 0x00, the command byte and the payload.
    ByteString payload = ToBytes(PayloadStart);
    payload.append(ToByteString(address));
    appendByte(payload, command);
    payload.append(commandPayload);
    return payload;
}

ByteString BuildCommandFrame(const ByteString &payload)
{
    return ToBytes(CommandPreamble) + payload + ToBytes(CommandTrailer);
}

quint8 ByteSum(const ByteString &bytes)
{
    // Only the low eight bits are kept: 0xFF + 0x02 = 0x101 gives 0x01; an empty input gives 0.
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<quint8>(c);
    return static_cast<quint8>(sum & 0xFF);
}

quint16 Crc16Xmodem(const ByteString &bytes)
{
    quint16 crc = 0;
    for (char c : bytes) {
        // Each byte enters the top eight bits; each of the eight shift rounds applies the
        // polynomial when the top bit falls out.
        crc ^= static_cast<quint16>(static_cast<quint8>(c) << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021)
                                 : static_cast<quint16>(crc << 1);
    }
    return crc;
}

ByteString EscapeTransfer(const ByteString &bytes)
{
    ByteString escaped;
    // Room for about one escape per eight bytes; the string grows beyond that when needed.
    escaped.reserve(bytes.size() + bytes.size() / 8);
    for (char c : bytes) {
        const quint8 substitute = escapeSubstitute(static_cast<quint8>(c));
        // A zero from the table means the byte is copied unchanged.
        if (substitute == 0) {
            escaped.append(c);
        } else {
            appendByte(escaped, TransferEscape);
            appendByte(escaped, substitute);
        }
    }
    return escaped;
}

ByteString BuildClockPayload(const QDateTime &localTime)
{
    const QDate date = localTime.date();
    const QTime time = localTime.time();
    ByteString payload;
    const int seconds = time.second();
    // Packed decimal: 47 seconds become (4 << 4) | 7 = 0x47.
    appendByte(payload, static_cast<quint8>((seconds / 10) << 4 | (seconds % 10)));
    // The year is padded to four digits and its last three are sent: 2024 gives "024".
    payload.append(QByteArray::number(date.year()).rightJustified(4, '0').right(3));
    payload.append(twoDigits(date.month()));
    payload.append(twoDigits(date.day()));
    payload.append(QByteArray::number(date.dayOfWeek())); // Qt counts Monday 1 .. Sunday 7 too
    payload.append(twoDigits(time.hour()));
    payload.append(twoDigits(time.minute()));
    // 1 + 3 + 2 + 2 + 1 + 2 + 2 = 13 bytes.
    return payload;
}

ByteString BuildSyncAddressPayload(const QString &address)
{
    ByteString payload = ToByteString(address);
    appendByte(payload, ByteSum(payload));
    return payload;
}

ByteString BuildTransferFrame(const QString &address, quint8 command, const ByteString &fields)
{
    ByteString body;
    appendByte(body, 0x01);
    body.append(ToByteString(address));
    appendByte(body, command);
    body.append(fields.isEmpty() ? ByteString(2, '\0') : fields);
    // The CRC covers 0x01 through the fields, before escaping.
    const quint16 crc = Crc16Xmodem(body);
    appendByte(body, static_cast<quint8>(crc >> 8));
    appendByte(body, static_cast<quint8>(crc & 0xFF));

    ByteString frame;
    appendByte(frame, TransferFlag);
    // The CRC bytes are escaped along with the body, so 0x7E, which the table escapes, appears
    // unescaped only as the two flags.
    frame.append(EscapeTransfer(body));
    appendByte(frame, TransferFlag);
    return frame;
}

quint8 ExpectedAcknowledge(const ByteString &payload, AckRule rule)
{
    // A payload ending 0xA3 0x02 0x02 expects 0x02; a shorter payload or another third-from-last
    // byte falls back to 0xAA.
    if (rule == AckRule::Echo && payload.size() >= 3
        && at(payload, payload.size() - 3) == EchoMarker)
        return at(payload, payload.size() - 1);
    return AcknowledgeByte;
}

int TransferReplyLengthFor(quint8 command)
{
    return command == TransferCommand::VersionQuery ? VersionReplyLength : TransferReplyLength;
}

std::optional<double> VersionFromBytes(QByteArrayView bytes)
{
    if (bytes.size() < 4)
        return std::nullopt;
    QByteArray digits;
    for (int i = 0; i < 3; ++i)
        digits.append(
            QByteArray::number(static_cast<quint8>(bytes[i]), 16).toUpper().rightJustified(2, '0'));
    // A hexadecimal letter makes the text unreadable as a number.
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    bool ok = false;
    const double value
        = (digits + '.' + QByteArray::number(static_cast<quint8>(bytes[3]))).toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

std::optional<double> ParseVersionReply(const ByteString &reply)
{
    if (reply.size() < VersionReplyLength || at(reply, 0) != TransferFlag)
        return std::nullopt;
    // A status byte of 0xFF means no version; the length check above guarantees bytes 15..18
    // exist.
    if (at(reply, TransferReplyStatusIndex) == 0xFF)
        return std::nullopt;
    return VersionFromBytes(QByteArrayView(reply).sliced(TransferReplyStatusIndex, 4));
}

} // namespace tessaro
