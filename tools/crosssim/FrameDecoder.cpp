#include "FrameDecoder.h"

#include "Protocol.h"

namespace tessaro::crosssim {

namespace {

constexpr char Preamble[] = {'\x55', '\xFF', '\x55'};
constexpr qsizetype PreambleSize = 3;
// 0xFF 0x00, ten address characters and the command byte.
constexpr qsizetype HeaderSize = 13;
// Item fields between the sequence number and the data: flag, date_time, Ctimeflag, three
// zeros, colour, unticked, effects, speed, stoptime, showlab, type, frame marker.
constexpr qsizetype ItemFieldsSize = 28;
constexpr qsizetype ItemTypeOffset = HeaderSize + 26;
// Longer than any transfer frame of the upgrade, escaped twice over.
constexpr qsizetype MaxTransferSize = 4096;
constexpr qsizetype MaxUnknownCommandSize = 1024;

// Raw writes without envelope: the start of the display after an upload, and the sequence the
// contact page sends to the transmitter.
constexpr char RawStartDisplay[] = "Startdisplay";
constexpr char RawTransmitterSequence[] = "\xA5\x5A\x1A\x33\x32\x31\x54";

bool canStartFrame(quint8 b)
{
    return b == 0x55 || b == TransferFlag || b == quint8(RawStartDisplay[0])
        || b == quint8(RawTransmitterSequence[0]);
}

quint8 byteAt(const QByteArray &bytes, qsizetype i)
{
    return static_cast<quint8>(bytes[i]);
}

bool hasAt(const QByteArray &bytes, qsizetype i, quint8 first, quint8 second)
{
    return byteAt(bytes, i) == first && byteAt(bytes, i + 1) == second;
}

// Payload length after the command byte, for the commands whose length is fixed.
std::optional<qsizetype> fixedPayloadLength(quint8 command)
{
    switch (command) {
    case CommandClock:
        return 13;
    case CommandSync:
        return 11; // address and its byte sum
    case CommandBrightnessNormal:
        return 3; // digit, 0xFF 0x27
    case CommandBrightnessSpecial:
        return 1;
    case CommandHours:
        return 113;
    case CommandSpecialPeriods:
        return 73;
    case CommandSwitchOff:
    case CommandSwitchOn:
        return 5;
    case CommandDriverType:
    case CommandDisplayOption:
    case CommandTemperature:
        return 2;
    case CommandWildcard:
        return 0;
    default:
        return std::nullopt;
    }
}

} // namespace

void FrameDecoder::feed(QByteArrayView bytes)
{
    m_buffer.append(bytes.data(), bytes.size());
}

void FrameDecoder::drop(qsizetype count)
{
    m_buffer.remove(0, count);
}

std::optional<DecodedFrame> FrameDecoder::next()
{
    for (;;) {
        if (m_buffer.isEmpty())
            return std::nullopt;
        const quint8 first = byteAt(m_buffer, 0);

        if (first == 0x55) {
            // A preamble, inside an envelope or not, starts a new one.
            const qsizetype have = std::min(m_buffer.size(), PreambleSize);
            if (QByteArrayView(m_buffer).first(have) != QByteArrayView(Preamble, have)) {
                m_inEnvelope = false;
                ++m_skipped;
                drop(1);
                continue;
            }
            if (have < PreambleSize)
                return std::nullopt;
            drop(PreambleSize);
            m_inEnvelope = true;
            m_preambleBytes = PreambleSize;
            continue;
        }

        if (m_inEnvelope && first == 0xFF) {
            if (m_buffer.size() < 2)
                return std::nullopt;
            if (byteAt(m_buffer, 1) == 0x28) { // trailer closing the group
                drop(2);
                m_inEnvelope = false;
                continue;
            }
            if (byteAt(m_buffer, 1) == 0x00) {
                Parse parse = parsePayload();
                if (parse.step == Step::NeedMore)
                    return std::nullopt;
                if (parse.step == Step::Broken) {
                    // Look for the next frame inside the bytes of this one.
                    m_inEnvelope = false;
                    drop(1);
                    m_skipped += 1;
                    return parse.frame;
                }
                parse.frame.wireBytes = static_cast<int>(parse.length) + m_preambleBytes;
                m_preambleBytes = 0;
                drop(parse.length);
                return parse.frame;
            }
        }

        if (first == TransferFlag) {
            m_inEnvelope = false;
            Parse parse = parseTransfer();
            if (parse.step == Step::NeedMore)
                return std::nullopt;
            drop(parse.length);
            if (parse.step == Step::Broken) {
                m_skipped += parse.length;
                if (parse.frame.problem.isEmpty())
                    continue;
            }
            return parse.frame;
        }

        // The raw writes have no envelope and are only looked for outside one.
        if (!m_inEnvelope
            && (first == quint8(RawStartDisplay[0])
                || first == quint8(RawTransmitterSequence[0]))) {
            const QByteArrayView text = first == quint8(RawStartDisplay[0])
                ? QByteArrayView(RawStartDisplay)
                : QByteArrayView(RawTransmitterSequence);
            const qsizetype have = std::min(m_buffer.size(), text.size());
            if (QByteArrayView(m_buffer).first(have) == text.first(have)) {
                if (have < text.size())
                    return std::nullopt;
                DecodedFrame frame;
                frame.kind = DecodedFrame::Kind::Raw;
                frame.body = text.toByteArray();
                frame.payload = frame.body;
                frame.wireBytes = static_cast<int>(text.size());
                drop(text.size());
                return frame;
            }
        }

        // Not the start of anything: skip to the next byte that can start something.
        if (m_inEnvelope) {
            m_inEnvelope = false;
            continue;
        }
        qsizetype skip = 1;
        while (skip < m_buffer.size() && !canStartFrame(byteAt(m_buffer, skip)))
            ++skip;
        m_skipped += skip;
        drop(skip);
    }
}

FrameDecoder::Parse FrameDecoder::parsePayload() const
{
    Parse parse;
    DecodedFrame &frame = parse.frame;
    const QByteArray &b = m_buffer;
    auto broken = [&](const QString &problem) {
        parse.step = Step::Broken;
        frame.kind = DecodedFrame::Kind::Malformed;
        frame.problem = problem;
        return parse;
    };
    auto done = [&](qsizetype payloadEnd, qsizetype frameEnd) {
        parse.step = Step::Done;
        parse.length = frameEnd;
        frame.payload = b.first(payloadEnd);
        return parse;
    };
    if (b.size() < 3)
        return parse;

    if (byteAt(b, 2) == CommandClock) { // the broadcast has no address field
        constexpr qsizetype payloadEnd = 3 + 13;
        if (b.size() < payloadEnd + 2)
            return parse;
        if (!hasAt(b, payloadEnd, 0xFF, 0x28))
            return broken(QStringLiteral("clock broadcast without trailer 0xFF 0x28"));
        frame.kind = DecodedFrame::Kind::Broadcast;
        frame.command = CommandClock;
        frame.body = b.mid(3, 13);
        return done(payloadEnd, payloadEnd + 2);
    }

    if (b.size() < HeaderSize)
        return parse;
    frame.address = b.mid(2, 10);
    frame.command = byteAt(b, 12);

    if (IsItemSequence(frame.command)) {
        if (b.size() < HeaderSize + ItemFieldsSize)
            return parse;
        const quint8 type = byteAt(b, ItemTypeOffset);
        const qsizetype dataSize = IsPictureType(type) ? PictureFrameBytes(frame.address) : 1;
        const qsizetype sumAt = HeaderSize + ItemFieldsSize + dataSize;
        if (b.size() < sumAt + 3)
            return parse;
        if (!hasAt(b, sumAt + 1, 0xFF, 0x27))
            return broken(QStringLiteral("item %1 to %2 does not end with 0xFF 0x27")
                              .arg(frame.command)
                              .arg(QString::fromLatin1(frame.address)));
        frame.kind = DecodedFrame::Kind::Item;
        frame.body = b.mid(HeaderSize, sumAt + 1 - HeaderSize);
        return done(sumAt + 3, sumAt + 3);
    }

    frame.kind = DecodedFrame::Kind::Command;
    if (const auto length = fixedPayloadLength(frame.command)) {
        const qsizetype payloadEnd = HeaderSize + *length;
        if (b.size() < payloadEnd + 2)
            return parse;
        if (!hasAt(b, payloadEnd, 0xFF, 0x28))
            return broken(QStringLiteral("command 0x%1 to %2 without trailer 0xFF 0x28 after %3 "
                                         "payload bytes")
                              .arg(frame.command, 2, 16, QLatin1Char('0'))
                              .arg(QString::fromLatin1(frame.address))
                              .arg(*length));
        frame.body = b.mid(HeaderSize, *length);
        return done(payloadEnd, payloadEnd + 2);
    }

    // A command we do not know: its length is unknown, so take it up to the first trailer.
    const qsizetype trailer = b.indexOf(QByteArrayView("\xFF\x28", 2), HeaderSize);
    if (trailer < 0) {
        if (b.size() > MaxUnknownCommandSize)
            return broken(QStringLiteral("unknown command 0x%1 without trailer")
                              .arg(frame.command, 2, 16, QLatin1Char('0')));
        return parse;
    }
    frame.body = b.mid(HeaderSize, trailer - HeaderSize);
    return done(trailer, trailer + 2);
}

FrameDecoder::Parse FrameDecoder::parseTransfer() const
{
    Parse parse;
    const QByteArray &b = m_buffer;
    // An escaped block never holds a bare 0x55 or 0xFF: finding one means the frame broke off
    // and a command frame follows.
    qsizetype end = 1;
    for (; end < b.size(); ++end) {
        const quint8 c = byteAt(b, end);
        if (c == TransferFlag)
            break;
        if (c == 0x55 || c == 0xFF || end >= MaxTransferSize) {
            parse.step = Step::Broken;
            parse.length = end;
            parse.frame.problem
                = QStringLiteral("transfer frame broken off after %1 bytes").arg(end);
            return parse;
        }
    }
    if (end >= b.size())
        return parse;
    if (end == 1) { // two flags in a row: the second one starts the frame
        parse.step = Step::Broken;
        parse.length = 1;
        return parse;
    }
    DecodedFrame &frame = parse.frame;
    const auto body = UnescapeTransfer(QByteArrayView(b).sliced(1, end - 1));
    // 0x01, address, command and CRC at least.
    if (!body || body->size() < 14 || byteAt(*body, 0) != 0x01) {
        // Keep the closing flag: it may be the opening flag of the next frame.
        parse.step = Step::Broken;
        parse.length = end;
        frame.problem = !body ? QStringLiteral("transfer frame with a bad escape pair")
                              : QStringLiteral("transfer frame too short or not starting 0x01");
        return parse;
    }
    const qsizetype crcAt = body->size() - 2;
    frame.kind = DecodedFrame::Kind::Transfer;
    frame.address = body->mid(1, 10);
    frame.command = byteAt(*body, 11);
    frame.body = body->mid(12, crcAt - 12);
    frame.payload = *body;
    const quint16 crc = static_cast<quint16>(byteAt(*body, crcAt) << 8 | byteAt(*body, crcAt + 1));
    frame.crcOk = Crc16Xmodem(QByteArrayView(*body).first(crcAt)) == crc;
    frame.wireBytes = static_cast<int>(end + 1);
    parse.step = Step::Done;
    parse.length = end + 1;
    return parse;
}

QList<DecodedFrame> FrameDecoder::expire()
{
    QList<DecodedFrame> frames;
    while (!m_buffer.isEmpty()) {
        m_inEnvelope = false;
        ++m_skipped;
        drop(1);
        bool complete = false;
        while (auto frame = next()) {
            complete = complete || frame->kind != DecodedFrame::Kind::Malformed;
            frames.append(*frame);
        }
        if (complete)
            break;
    }
    return frames;
}

} // namespace tessaro::crosssim
