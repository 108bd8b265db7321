/*
 * Simulates how a cross reacts to decoded frames. ApplyCommand handles display commands and
 * programme items; ApplyTransfer handles version queries and firmware and animation transfers.
 * Both update one CrossState and return a CrossReaction: the reply bytes (or none), whether the
 * state changed, and a note. A silent reaction has no reply, so the sender sees no answer, while a
 * byte-sum mismatch on schedule or item data answers with the sum the cross computed. Firmware
 * needs Begin, then blocks, then End, and the partial image stays in the state between calls.
 * TransferStatusReply and VersionReply build the framed answers.
 */
#include "CrossState.h"

#include "Protocol.h"

#include <utility>

namespace tessaro::crosssim {

namespace {

// Status bytes of transfer replies: 0x00 done, anything else refused.
constexpr quint8 StatusDone = 0x00;
// Bad CRC on a transfer frame, other than a version query.
constexpr quint8 StatusBadCrc = 0x01;
// Covers a wrong length field, an offset that is neither next nor a resend, a size over
// MaxImageSize, and an end after a refused block.
constexpr quint8 StatusBadFields = 0x02;
// Sent for a block or end without a begin, and for an unknown transfer command.
constexpr quint8 StatusOutOfOrder = 0x03;
// A firmware or animation image larger than this is refused rather than held in memory.
constexpr qint64 MaxImageSize = 4 * 1024 * 1024;

quint8 byteAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<quint8>(bytes[i]);
}

// Reads count bytes with the most significant first; count stays at 4 or less so the value fits.
// Example: bytes 0x01 0x02 give 0x0102 = 258.
quint32 bigEndian(QByteArrayView bytes, qsizetype from, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | byteAt(bytes, from + i);
    return value;
}

// An empty text passes.
bool allDigits(QByteArrayView text)
{
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// No reply bytes and no change: the sender times out.
CrossReaction silent(const QString &why)
{
    return {std::nullopt, false, why};
}

CrossReaction answered(quint8 answer, bool changed, const QString &note)
{
    return {QByteArray(1, static_cast<char>(answer)), changed, note};
}

// "HHMM" with hours 00..24 (24:00 is the "none" of the switch times) and minutes 00..59.
bool isTimeOfDay(QByteArrayView hhmm)
{
    // Expects four ASCII digits; applyBlock checks allDigits before calling this. Example: "2400"
    // gives 24 and 0 and passes, while "2360" fails on minute 60.
    const int hour = (hhmm[0] - '0') * 10 + (hhmm[1] - '0');
    const int minute = (hhmm[2] - '0') * 10 + (hhmm[3] - '0');
    return hour <= 24 && minute <= 59;
}

bool isValidHours(QByteArrayView text)
{
    // Only whole four-byte groups are checked. The 112-byte opening hours are 28 groups, and a
    // switch time is one group.
    for (qsizetype at = 0; at + 4 <= text.size(); at += 4)
        if (!isTimeOfDay(text.sliced(at, 4)))
            return false;
    return true;
}

bool isValidSpecialPeriods(QByteArrayView text)
{
    // The 72 bytes are six points of 12: eight date digits in yyyyMMdd order, then HHMM.
    for (qsizetype at = 0; at + 12 <= text.size(); at += 12) {
        const auto point = text.sliced(at, 12);
        const QDate date
            = QDate::fromString(QString::fromLatin1(point.first(8)), QStringLiteral("yyyyMMdd"));
        if (!date.isValid() || !isTimeOfDay(point.sliced(8, 4)))
            return false;
    }
    return true;
}

// Blocks carry a digit text and its byte sum; the cross answers with the sum it computed, so a
// damaged block shows on the PC as a wrong answer.
CrossReaction applyBlock(QByteArray &target, QByteArrayView body, qsizetype textLength,
                         bool (*valid)(QByteArrayView), const QString &what)
{
    // body holds textLength bytes of text, followed by their byte sum.
    const auto text = body.first(textLength);
    const quint8 sum = ByteSum(text);
    // On a mismatch the cross still answers, with its own sum and no change, so the PC sees a sum
    // that differs from the one it sent.
    if (sum != byteAt(body, textLength))
        return answered(sum, false,
                        QStringLiteral("%1 refused: byte sum 0x%2, the frame says 0x%3")
                            .arg(what)
                            .arg(sum, 2, 16, QLatin1Char('0'))
                            .arg(byteAt(body, textLength), 2, 16, QLatin1Char('0')));
    if (!allDigits(text) || !valid(text))
        return silent(QStringLiteral("%1 refused: \"%2\" is not a valid schedule")
                          .arg(what, QString::fromLatin1(text)));
    // Compared before storing, so resending the same schedule is acknowledged with changed false.
    const bool changed = target != text;
    target = text.toByteArray();
    return answered(sum, changed, QStringLiteral("%1 %2").arg(what, QString::fromLatin1(text)));
}

CrossReaction applyItem(CrossState &cross, const DecodedFrame &frame)
{
    const QByteArrayView body = frame.body;
    // body: 28 item fields, data, byte sum (the 0xFF 0x27 is cut by the decoder).
    const auto data = body.sliced(28, body.size() - 29);
    const quint8 sum = ByteSum(data);
    const int sequence = frame.command;
    if (sum != byteAt(body, body.size() - 1))
        return answered(sum, false,
                        QStringLiteral("item %1 refused: data byte sum 0x%2, the frame says 0x%3")
                            .arg(sequence)
                            .arg(sum, 2, 16, QLatin1Char('0'))
                            .arg(byteAt(body, body.size() - 1), 2, 16, QLatin1Char('0')));
    // Body bytes 16..18, which come just after the ctime flag at 15.
    if (body.sliced(16, 3) != QByteArrayView("\0\0\0", 3))
        return silent(QStringLiteral("item %1 refused: bytes 29..31 are not zero").arg(sequence));

    // The sequence comes from frame.command. Numbers from 100 on belong to the special programme
    // and lower ones to the normal programme; each programme has its own list and its own first
    // number.
    const ProgrammeKind kind = sequence >= 100 ? ProgrammeKind::Special : ProgrammeKind::Normal;
    const int firstSequence = kind == ProgrammeKind::Special ? 100 : 1;
    QList<StoredItem> &items = cross.items[static_cast<int>(kind)];
    StoredItem item;
    item.sequence = sequence;
    item.sequences = {sequence};
    item.flag = byteAt(body, 0);
    item.dateTime = body.sliced(1, 14).toByteArray();
    item.ctimeFlag = byteAt(body, 15);
    item.colour = byteAt(body, 19);
    item.unticked = byteAt(body, 20) != 0;
    item.inEffect = byteAt(body, 21);
    item.outEffect = byteAt(body, 22);
    item.speed = byteAt(body, 23);
    item.stopTime = byteAt(body, 24);
    item.showLab = byteAt(body, 25);
    item.type = byteAt(body, 26);
    const quint8 marker = byteAt(body, 27);

    if (!IsPictureType(item.type)) {
        if (marker != 0x01)
            return silent(QStringLiteral("item %1 refused: marker 0x%2, expected 0x01")
                              .arg(sequence)
                              .arg(marker, 2, 16, QLatin1Char('0')));
        item.data = data.toByteArray();
        // The first item of a programme starts a new upload: the old programme goes.
        if (sequence == firstSequence)
            items.clear();
        items.removeIf([&](const StoredItem &old) { return old.sequences.contains(sequence); });
        items.append(item);
        std::sort(items.begin(), items.end(),
                  [](const StoredItem &a, const StoredItem &b) { return a.sequence < b.sequence; });
        return answered(sum, true,
                        QStringLiteral("item %1 type 0x%2")
                            .arg(sequence)
                            .arg(item.type, 2, 16, QLatin1Char('0')));
    }

    // Pictures: one frame per item frame, marker = frame count * 16 + frame index. More than
    // eight frames continue under the next sequence number with type 0xF7.
    const int frameIndex = marker & 0x0F;
    // Example: marker 0x31 gives frameCount 3 and frameIndex 1, the second of three frames.
    item.frameCount = marker >> 4;
    if (item.frameCount == 0 || frameIndex >= item.frameCount)
        return silent(QStringLiteral("item %1 refused: picture marker 0x%2")
                          .arg(sequence)
                          .arg(marker, 2, 16, QLatin1Char('0')));
    // Only the first frame of the first item clears the programme; later frames of that item must
    // not.
    if (sequence == firstSequence && frameIndex == 0)
        items.clear();
    StoredItem *target = nullptr;
    // A 0xF7 continuation belongs to the picture item at the previous sequence number.
    const int ownerSequence = item.type == 0xF7 ? sequence - 1 : sequence;
    for (StoredItem &old : items)
        if (old.sequence == ownerSequence && IsPictureType(old.type))
            target = &old;
    // A new item is stored when no picture owner is found, or when frame 0 of an item that is not
    // a continuation arrives again. It is then looked up a second time, because append and sort
    // move the elements that target pointed into.
    if (!target || (frameIndex == 0 && item.type != 0xF7)) {
        items.removeIf([&](const StoredItem &old) { return old.sequences.contains(sequence); });
        item.sequence = ownerSequence;
        item.sequences = {ownerSequence};
        items.append(item);
        std::sort(items.begin(), items.end(),
                  [](const StoredItem &a, const StoredItem &b) { return a.sequence < b.sequence; });
        for (StoredItem &old : items)
            if (old.sequence == ownerSequence)
                target = &old;
    }
    // Records each sequence whose frames went into this item, so that replacing any of them later
    // removes the whole item.
    if (!target->sequences.contains(sequence))
        target->sequences.append(sequence);
    target->frames.insert(frameIndex, data.toByteArray());
    return answered(sum, true,
                    QStringLiteral("item %1 picture frame %2 of %3")
                        .arg(sequence)
                        .arg(frameIndex + 1)
                        .arg(item.frameCount));
}

} // namespace

// Stores the decoded clock together with the moment it was set, in UTC; a clock that cannot be
// decoded gets no answer.
CrossReaction ApplyClock(CrossState &cross, QByteArrayView clock, const QDateTime &now)
{
    QString why;
    const auto time = DecodeClock(clock, &why);
    if (!time)
        return silent(QStringLiteral("clock refused: ") + why);
    cross.clock = *time;
    cross.clockSetAt = now.toUTC();
    return answered(Acknowledge, true, QStringLiteral("clock %1").arg(time->toString(Qt::ISODate)));
}

CrossReaction ApplyCommand(CrossState &cross, const DecodedFrame &frame, const QDateTime &now)
{
    const QByteArrayView body = frame.body;
    if (frame.kind == DecodedFrame::Kind::Item)
        return applyItem(cross, frame);

    switch (frame.command) {
    case CommandClock:
        return ApplyClock(cross, body, now);
    // Ten address bytes, then their byte sum. Unlike a schedule block, a mismatch here is silent.
    case CommandSync: {
        const auto address = body.first(10);
        const quint8 sum = ByteSum(address);
        if (sum != byteAt(body, 10))
            return silent(QStringLiteral("sync refused: address byte sum 0x%1, the frame says 0x%2")
                              .arg(sum, 2, 16, QLatin1Char('0'))
                              .arg(byteAt(body, 10), 2, 16, QLatin1Char('0')));
        const QString master = QString::fromLatin1(address);
        const bool changed = cross.syncAddress != master;
        cross.syncAddress = master;
        return answered(Acknowledge, changed, QStringLiteral("sync address ") + master);
    }
    // The level is a digit from '0' to '3'. The normal command must end in exactly 0xFF 0x27,
    // while the special command's remaining bytes are not checked. Index 0 holds the normal level
    // and index 1 the special level; the first setting counts as a change because the optional
    // starts empty.
    case CommandBrightnessNormal:
    case CommandBrightnessSpecial: {
        const bool normal = frame.command == CommandBrightnessNormal;
        const quint8 digit = byteAt(body, 0);
        if (digit < '0' || digit > '3'
            || (normal && body.sliced(1) != QByteArrayView("\xFF\x27", 2)))
            return silent(QStringLiteral("brightness refused: %1").arg(Hex(body)));
        std::optional<int> &level = cross.brightness[normal ? 0 : 1];
        const bool changed = level != digit - '0';
        level = digit - '0';
        return answered(Acknowledge, changed,
                        QStringLiteral("brightness of the %1 programme %2")
                            .arg(normal ? QStringLiteral("normal") : QStringLiteral("special"))
                            .arg(digit - '0'));
    }
    // Text lengths: 112 for opening hours, 72 for special periods, and 4 for each switch time.
    case CommandHours:
        return applyBlock(cross.hours, body, 112, isValidHours, QStringLiteral("opening hours"));
    case CommandSpecialPeriods:
        return applyBlock(cross.specialPeriods, body, 72, isValidSpecialPeriods,
                          QStringLiteral("special periods"));
    case CommandSwitchOff:
        return applyBlock(cross.switchOff, body, 4, isValidHours, QStringLiteral("switch-off"));
    case CommandSwitchOn:
        return applyBlock(cross.switchOn, body, 4, isValidHours, QStringLiteral("switch-on"));
    case CommandDriverType: {
        // The type byte must be sent twice, and only 1 or 2 is accepted.
        const quint8 type = byteAt(body, 0);
        if (byteAt(body, 1) != type || (type != 1 && type != 2))
            return silent(QStringLiteral("driver type refused: %1").arg(Hex(body)));
        const bool changed = cross.driverType != type;
        cross.driverType = type;
        // The driver type is confirmed by echoing it.
        return answered(type, changed, QStringLiteral("driver type %1").arg(type));
    }
    case CommandDisplayOption:
    case CommandTemperature: {
        // The value is sent twice. The display option is read unsigned and the temperature
        // correction signed: 0xFE gives 254 as an option but -2 as a correction.
        if (body[0] != body[1])
            return silent(QStringLiteral("option 0x%1 refused: %2")
                              .arg(frame.command, 2, 16, QLatin1Char('0'))
                              .arg(Hex(body)));
        std::optional<int> &option = frame.command == CommandDisplayOption
            ? cross.displayOption
            : cross.temperatureCorrection;
        const int value
            = frame.command == CommandDisplayOption ? byteAt(body, 0) : static_cast<qint8>(body[0]);
        const bool changed = option != value;
        option = value;
        return answered(Acknowledge, changed,
                        QStringLiteral("%1 %2")
                            .arg(frame.command == CommandDisplayOption
                                     ? QStringLiteral("display option")
                                     : QStringLiteral("temperature correction"))
                            .arg(value));
    }
    default:
        return silent(
            QStringLiteral("unknown command 0x%1").arg(frame.command, 2, 16, QLatin1Char('0')));
    }
}

CrossReaction ApplyTransfer(CrossState &cross, const DecodedFrame &frame)
{
    const QByteArrayView f = frame.body;
    auto reply = [&](quint8 status, bool changed, const QString &note) {
        return CrossReaction {TransferStatusReply(frame.address, frame.command, status), changed,
                              note};
    };
    // A version query is answered even with a bad CRC, but with four 0xFF bytes in place of the
    // version.
    if (frame.command == TransferVersionQuery) {
        if (!frame.crcOk)
            return CrossReaction {VersionReply(frame.address, QByteArray(4, '\xFF')), false,
                                  QStringLiteral("version query with a bad CRC")};
        return CrossReaction {
            VersionReply(frame.address, cross.firmwareVersion), false,
            QStringLiteral("version %1").arg(FirmwareVersionText(cross.firmwareVersion))};
    }
    if (!frame.crcOk)
        return reply(StatusBadCrc, false,
                     QStringLiteral("transfer 0x%1 with a bad CRC")
                         .arg(frame.command, 2, 16, QLatin1Char('0')));

    switch (frame.command) {
    case TransferBegin:
        cross.firmwareIncoming.clear();
        cross.firmwareTransferOpen = true;
        cross.firmwareBlockRefused = false;
        cross.lastFirmwareOffset = -1;
        return reply(StatusDone, true, QStringLiteral("firmware transfer begins"));
    case TransferFirmwareBlock: {
        if (!cross.firmwareTransferOpen)
            return reply(StatusOutOfOrder, false,
                         QStringLiteral("firmware block before the begin"));
        // The first two bytes count the bytes after themselves, and a block needs at least the 6
        // header bytes. Example: a 264-byte body with length 262 and offset 0 carries 256 bytes of
        // data.
        if (f.size() < 6 || bigEndian(f, 0, 2) != f.size() - 2) {
            cross.firmwareBlockRefused = true;
            return reply(StatusBadFields, false,
                         QStringLiteral("firmware block with a wrong length field"));
        }
        const qint64 offset = bigEndian(f, 2, 4);
        const auto data = f.sliced(6);
        // Blocks come in order; only the last one may come again.
        if ((offset != cross.firmwareIncoming.size() && offset != cross.lastFirmwareOffset)
            || offset + data.size() > MaxImageSize) {
            cross.firmwareBlockRefused = true;
            return reply(StatusBadFields, false,
                         QStringLiteral("firmware block at offset %1 out of order").arg(offset));
        }
        cross.lastFirmwareOffset = offset;
        // An accepted block clears the refusal, so resending a refused block successfully lets End
        // keep the image.
        cross.firmwareBlockRefused = false;
        cross.firmwareIncoming.truncate(offset);
        cross.firmwareIncoming.append(data.data(), data.size());
        return reply(StatusDone, true,
                     QStringLiteral("firmware block at %1, %2 bytes").arg(offset).arg(data.size()));
    }
    case TransferEnd: {
        if (!cross.firmwareTransferOpen)
            return reply(StatusOutOfOrder, false, QStringLiteral("firmware end without a begin"));
        cross.firmwareTransferOpen = false;
        // The incoming bytes are emptied whatever the outcome below.
        const QByteArray incoming = std::exchange(cross.firmwareIncoming, {});
        // A transfer that lost a block leaves the firmware as it was: part of an image would
        // not start.
        if (cross.firmwareBlockRefused)
            return reply(StatusBadFields, false,
                         QStringLiteral("firmware end refused: a block was refused, %1 bytes "
                                        "dropped, version %2 kept")
                             .arg(incoming.size())
                             .arg(FirmwareVersionText(cross.firmwareVersion)));
        if (incoming.isEmpty())
            return reply(StatusDone, false,
                         QStringLiteral("firmware transfer ends without blocks: version %1 kept")
                             .arg(FirmwareVersionText(cross.firmwareVersion)));
        // The new image carries its version in bytes 4..7.
        if (incoming.size() < 8)
            return reply(StatusBadFields, false,
                         QStringLiteral("firmware end refused: %1 bytes hold no version")
                             .arg(incoming.size()));
        // Only a complete, accepted transfer replaces the image, and its version is taken from
        // bytes 4..7.
        cross.firmwareImage = incoming;
        cross.firmwareVersion = incoming.mid(4, 4);
        ++cross.firmwareTransfers;
        return reply(StatusDone, true,
                     QStringLiteral("firmware transfer ends: %1 bytes, version %2")
                         .arg(cross.firmwareImage.size())
                         .arg(FirmwareVersionText(cross.firmwareVersion)));
    }
    case TransferAnimationBlock: {
        // Layout: length 0..1, animation number 2..3, four fixed bytes 4..7, static frame 8..9,
        // mirror id 10..11, total size 12..15, offset 16..19, then the data.
        if (f.size() < 20 || bigEndian(f, 0, 2) != f.size() - 2
            || f.sliced(4, 4) != QByteArrayView("\x13\x12\x06\x8D", 4))
            return reply(StatusBadFields, false,
                         QStringLiteral("animation block with wrong fields"));
        const int number = static_cast<int>(bigEndian(f, 2, 2));
        const qint64 total = bigEndian(f, 12, 4);
        const qint64 offset = bigEndian(f, 16, 4);
        const auto data = f.sliced(20);
        AnimationUpload &animation = cross.animations[number];
        // Offset 0 starts that animation afresh, dropping whatever it held.
        if (offset == 0)
            animation = AnimationUpload {};
        // Uses the same next-or-resend offset rule as firmware; in addition, the total is capped
        // and no block may reach past the total.
        if ((offset != animation.data.size() && offset != animation.lastOffset)
            || total > MaxImageSize || offset + data.size() > total)
            return reply(StatusBadFields, false,
                         QStringLiteral("animation %1 block at offset %2 does not fit")
                             .arg(number)
                             .arg(offset));
        animation.staticFrame = static_cast<int>(bigEndian(f, 8, 2));
        animation.mirrorId = static_cast<int>(bigEndian(f, 10, 2));
        animation.totalSize = total;
        animation.lastOffset = offset;
        animation.data.truncate(offset);
        animation.data.append(data.data(), data.size());
        return reply(StatusDone, true,
                     QStringLiteral("animation %1 block at %2, %3 bytes")
                         .arg(number)
                         .arg(offset)
                         .arg(data.size()));
    }
    default:
        return reply(StatusOutOfOrder, false,
                     QStringLiteral("unknown transfer command 0x%1")
                         .arg(frame.command, 2, 16, QLatin1Char('0')));
    }
}

// Replies: 0x7E 0x01, the address, the command, 0x00 and the length of the data, the data from
// byte 15 on, then (status replies) the CRC of bytes 1..15, and 0x7E. They are not escaped.
QByteArray TransferStatusReply(QByteArrayView address, quint8 command, quint8 status)
{
    // Example: the reply is always 19 bytes: flag, 0x01, 10 address bytes, command, 0x00, length
    // 1, status, two CRC bytes, flag.
    QByteArray reply;
    reply.append(static_cast<char>(TransferFlag));
    reply.append('\x01');
    // The address is cut to 10 bytes and then padded with zero bytes up to 10.
    reply.append(address.first(std::min<qsizetype>(10, address.size()))
                     .toByteArray()
                     .leftJustified(10, '\0', true));
    reply.append(static_cast<char>(command));
    reply.append('\x00');
    reply.append('\x01');
    reply.append(static_cast<char>(status));
    const quint16 crc = Crc16Xmodem(QByteArrayView(reply).sliced(1));
    reply.append(static_cast<char>(crc >> 8));
    reply.append(static_cast<char>(crc & 0xFF));
    reply.append(static_cast<char>(TransferFlag));
    return reply;
}

// Has the same header as a status reply, but with four version bytes (zero-padded or cut) and no
// CRC.
QByteArray VersionReply(QByteArrayView address, QByteArrayView version)
{
    QByteArray reply;
    reply.append(static_cast<char>(TransferFlag));
    reply.append('\x01');
    reply.append(address.toByteArray().leftJustified(10, '\0', true));
    reply.append(static_cast<char>(TransferVersionQuery));
    reply.append('\x00');
    reply.append('\x04');
    reply.append(version.toByteArray().leftJustified(4, '\0', true));
    reply.append(static_cast<char>(TransferFlag));
    return reply;
}

QByteArray TransferAddress(const QString &crossNumber)
{
    // Only the third character of these two prefixes changes; every other number goes through as
    // Latin-1 unchanged.
    QByteArray address = crossNumber.toLatin1();
    if (address.startsWith("GB2"))
        address[2] = '0';
    else if (address.startsWith("GB3"))
        address[2] = '1';
    return address;
}

} // namespace tessaro::crosssim
