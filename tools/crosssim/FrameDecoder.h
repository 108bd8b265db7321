#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tessaro::crosssim {

// One frame as the cross received it from the line.
struct DecodedFrame
{
    enum class Kind {
        Command, // 0x55 0xFF 0x55 0xFF 0x00, address, command, payload, 0xFF 0x28
        Broadcast, // the clock without address: 0xFF 0x00 0xDA and 13 bytes
        Item, // an item frame of an upload group, ending 0xFF 0x27, with no trailer
        Transfer, // 0x7E, escaped body and CRC, 0x7E
        Raw, // "Startdisplay" or the transmitter sequence, written without envelope
        Malformed, // bytes that started like a frame and were not one; `problem` says why
    };
    Kind kind = Kind::Malformed;
    QByteArray address; // ten characters; empty for the broadcast
    quint8 command = 0; // command byte, item sequence number or transfer command
    QByteArray body; // what follows the command byte, without trailer (transfer: no CRC)
    QByteArray payload; // command and item frames: from 0xFF 0x00 to the end of the payload;
                        // transfer frames: the unescaped body with its CRC
    bool crcOk = true; // transfer frames: the CRC matches the body
    int wireBytes = 0; // bytes the frame took on the line, preamble and trailer included
    QString problem;
};

// Splits the byte stream from the PC into frames. Command envelopes carry no escaping, so their
// payloads are cut by the length each command has; an upload group writes the preamble once and
// then several payloads, so the decoder remembers that it is inside an envelope. Bytes that fit
// no frame are skipped up to the next preamble or transfer flag.
class FrameDecoder
{
public:
    void feed(QByteArrayView bytes);
    // The next complete frame, or nothing until more bytes arrive.
    std::optional<DecodedFrame> next();
    // The line went quiet in the middle of a frame (the PC gave up on it): drop that frame's
    // start and return what the bytes after it hold.
    QList<DecodedFrame> expire();

    bool hasPartialFrame() const { return !m_buffer.isEmpty(); }
    qint64 skippedBytes() const { return m_skipped; }

private:
    enum class Step { NeedMore, Done, Broken };
    struct Parse
    {
        Step step = Step::NeedMore;
        qsizetype length = 0; // bytes consumed by a frame, or to drop when broken
        DecodedFrame frame;
    };
    Parse parsePayload() const;
    Parse parseTransfer() const;
    void drop(qsizetype count);

    QByteArray m_buffer;
    bool m_inEnvelope = false;
    int m_preambleBytes = 0; // preamble written before the next payload, for its wire length
    qint64 m_skipped = 0;
};

} // namespace tessaro::crosssim
