/*
 * Turns programme items into the byte frames a cross takes and writes them through a CrossPort,
 * waiting for each frame's byte-sum answer. headerOf copies the item fields into an
 * ItemFrameHeader. BuildItemFrame lays that header out with the data and the data's byte sum.
 * BuildItemFrames picks the type, colour and data for each kind and, for pictures, cuts the
 * PictureToBytes output into slices of the model's frame size. Pictures come from the table
 * prepared in the UploadContext, or else from the disk, with their size checked before decoding.
 * UploadBlock and UploadItems each open the port, write the preamble, retry each frame up to
 * UploadAttempts times and end with the trailer and a status report.
 */
#include "link/ProgrammeUpload.h"

#include "core/StatusSink.h"
#include "link/CrossPort.h"
#include "link/Frames.h"
#include "link/LinkClock.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

namespace tessaro {

namespace {

constexpr int DateTimeBytes = 14;
constexpr quint8 SingleFrameMarker = 0x01;
// A picture of more than eight frames takes a second sequence number from its ninth frame on.
constexpr int FramesBeforeSequenceStep = 8;

bool isAnimation(int kind)
{
    return kind >= 1 && kind <= 136;
}
bool isPicture(int kind)
{
    return kind == 141 || kind == 146;
}

quint8 codeItemType(int kind)
{
    // Only the date, time and temperature kinds have a fixed type byte; 0 means "no such layout",
    // and HasFrameLayout relies on that.
    switch (kind) {
    case 138:
        return 0xF2; // date
    case 139:
        return 0xF3; // time
    case 140:
        return 0xF4; // temperature
    default:
        return 0;
    }
}

quint8 low(int value)
{
    return static_cast<quint8>(value & 0xFF);
}

// Pictures take effects 3 and 4 under other numbers.
quint8 pictureEffect(int inmode)
{
    if (inmode == 3)
        return 0xFF;
    if (inmode == 4)
        return 0xFE;
    return low(inmode);
}

ItemFrameHeader headerOf(const UploadItem &item, const UploadContext &context)
{
    ItemFrameHeader header;
    header.flag = item.flag;
    header.dateTime = item.dateTime;
    header.ctimeflag = context.ctimeflag;
    // The cross takes 1 for an unticked item, the opposite of the editor's flag.
    header.unticked = item.ticked ? 0 : 1;
    header.inEffect = low(item.inmode);
    header.outEffect = low(item.outmode);
    // With any inverse bit set, 0x40 is added to the raw speed; otherwise only its low four bits
    // stay. Bit 7 then marks a static item: inspeed 3, fontbold 0x10 and static give 0x43 | 0x80 =
    // 0xC3.
    const bool inverse = (item.fontbold & 0xF0) != 0;
    const int speed = inverse ? (item.inspeed | 0x40) : (item.inspeed & 0x0F);
    header.speed = static_cast<quint8>((speed & 0x7F) | (item.isStatic ? 0x80 : 0));
    header.stoptime = low(item.stoptime);
    header.showlab = low(item.showlab);
    return header;
}

// Bit 7 of the colour byte lights the item in white.
quint8 withWhiteBit(quint8 colour, int font5x7)
{
    return static_cast<quint8>((colour & 0x7F) | ((font5x7 & 0x10) ? 0x80 : 0));
}

int catalogueEntry(const QList<int> &list, int indexFromOne, int fallback)
{
    // The lists count from 1; 0, negatives and numbers past the end give the fallback.
    return indexFromOne >= 1 && indexFromOne <= list.size() ? list.at(indexFromOne - 1) : fallback;
}

// Writes one frame and waits for its byte sum; the progress bar shows the attempt.
bool writeFrameWithRetries(CrossPort &port, const ByteString &payload, quint8 expected,
                           const std::function<void(int attempt)> &afterPayload,
                           const std::function<void(int attempt)> &onFailedAttempt)
{
    // A failed write ends the frame at once; only an unanswered frame is sent again, up to
    // UploadAttempts times in all.
    for (int attempt = 1; attempt <= UploadAttempts; ++attempt) {
        if (!port.writeBytes(payload))
            return false;
        afterPayload(attempt);
        if (port.WaitAcknowledge(expected))
            return true;
        onFailedAttempt(attempt);
        if (!port.isOpen())
            return false; // the transmitter has gone: no attempt can succeed
    }
    return false;
}

} // namespace

bool HasFrameLayout(int kindCode)
{
    return isAnimation(kindCode) || isPicture(kindCode) || codeItemType(kindCode) != 0;
}

int FrameBytesForModel(const QString &crossNumber)
{
    // Only a cross number starting with "HD" gets 216 bytes. This matches a frame of 3 x height
    // columns: 24 rows give 9 column groups x 24 = 216, and 16 rows give 6 x 16 = 96.
    return crossNumber.startsWith(QLatin1String("HD")) ? 216 : 96;
}

QString PerModelPictureFile(const QString &dirtext, const QString &crossNumber)
{
    QString model;
    // BC0 or GB2 anywhere in the number selects the LD0 bitmap and GB3 selects LD1; any other
    // cross uses the first three characters of its number.
    if (crossNumber.contains(QLatin1String("BC0")) || crossNumber.contains(QLatin1String("GB2")))
        model = QStringLiteral("LD0");
    else if (crossNumber.contains(QLatin1String("GB3")))
        model = QStringLiteral("LD1");
    else
        model = crossNumber.left(3);
    // The last four characters are dropped whatever they are, so "pics/Sun.bmp" with cross "HD200"
    // gives "pics/Sun_HD200"-style "pics/Sun_HD2.bmp".
    return dirtext.left(qMax(0, dirtext.size() - 4)) + QLatin1Char('_') + model
        + QStringLiteral(".bmp");
}

namespace {

std::optional<QImage> readPicture(QImageReader &reader, QString *why)
{
    // A BMP stored top down gives a negative height: the size counts without its sign.
    const auto tooLarge = [why](QSize size) {
        if (qAbs(size.height()) <= MaxPictureHeight && qAbs(size.width()) <= MaxPictureWidth)
            return false;
        *why = QStringLiteral("is %1 x %2 pixels: no cross takes more than %3 rows or %4 columns")
                   .arg(qAbs(size.width()))
                   .arg(qAbs(size.height()))
                   .arg(MaxPictureHeight)
                   .arg(MaxPictureWidth);
        return true;
    };
    // No picture a cross takes needs a megabyte, in whatever format it is stored.
    reader.setAllocationLimit(1);
    // The size from the header is checked before any pixel is decoded, and the decoded image is
    // checked once more.
    if (tooLarge(reader.size()))
        return std::nullopt;
    QImage image = reader.read();
    // `why` is written on every refusal without a null check, so callers must pass a valid
    // pointer.
    if (image.isNull()) {
        *why = QStringLiteral("cannot be read");
        return std::nullopt;
    }
    if (tooLarge(image.size()))
        return std::nullopt;
    return image;
}

} // namespace

std::optional<QImage> ReadItemPicture(const QString &file, QString *why)
{
    // A missing path or a folder is refused before a reader is made, with the same reason as an
    // unreadable file.
    if (!QFileInfo(file).isFile()) {
        *why = QStringLiteral("cannot be read");
        return std::nullopt;
    }
    QImageReader reader(file);
    return readPicture(reader, why);
}

std::optional<ByteString> PictureBytesOfBitmap(const QByteArray &bitmap, QString *why)
{
    // The bitmap is read through a read-only buffer, so the same size checks apply to it as to a
    // file.
    QBuffer buffer;
    buffer.setData(bitmap);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const std::optional<QImage> image = readPicture(reader, why);
    if (!image)
        return std::nullopt;
    return PictureToBytes(*image);
}

std::optional<ByteString> ItemPictureBytes(const UploadItem &item, const UploadContext &context,
                                           QString *why)
{
    const QString file = PerModelPictureFile(item.dirtext, context.crossNumber);
    // A hit in the prepared table skips both the disk and the size checks. `pictures` is null when
    // nothing was prepared.
    if (context.pictures) {
        const auto held = context.pictures->constFind(file);
        if (held != context.pictures->constEnd())
            return *held;
    }
    const std::optional<QImage> image = ReadItemPicture(file, why);
    if (!image)
        return std::nullopt;
    return PictureToBytes(*image);
}

ByteString PictureToBytes(const QImage &picture)
{
    const int width = picture.width();
    const int height = picture.height();
    ByteString bytes;
    // With no rows, the single byte 0 says "no frames", and BuildItemFrames then sends none.
    if (height <= 0) {
        bytes.append('\0');
        return bytes;
    }
    bytes.reserve(1 + (width / 8) * height);
    // The first byte is the frame count, one frame per 3 x height columns: a picture of 300 x 24
    // gives 300 / 72 = 4. low() keeps only the low byte of the count.
    bytes.append(static_cast<char>(low(width / (3 * height))));
    // Columns past the last multiple of 8 are dropped. Each group of eight columns gives one byte
    // per row, with the leftmost pixel in bit 7; a pixel is lit when its red reaches
    // LitRedThreshold.
    for (int group = 0; group < width / 8; ++group) {
        for (int y = 0; y < height; ++y) {
            quint8 value = 0;
            for (int i = 0; i < 8; ++i)
                if (qRed(picture.pixel(group * 8 + i, y)) >= LitRedThreshold)
                    value |= static_cast<quint8>(0x80 >> i);
            bytes.append(static_cast<char>(value));
        }
    }
    return bytes;
}

quint8 ScheduleBlockCommand(ScheduleBlock block, int programmeKind)
{
    switch (block) {
    case ScheduleBlock::SwitchOff:
        return Command::SwitchOff;
    case ScheduleBlock::SwitchOn:
        return Command::SwitchOn;
    case ScheduleBlock::Hours:
        break;
    }
    // An hours block goes out as special periods for programme kind 1 and as opening hours for
    // every other kind.
    return programmeKind == 1 ? Command::SpecialPeriods : Command::OpeningHours;
}

ByteString BuildItemFrame(const QString &crossNumber, quint8 sequence,
                          const ItemFrameHeader &header, quint8 marker, const ByteString &data)
{
    ByteString fields;
    fields.append(static_cast<char>(header.flag));
    // The date and time are cut or zero-padded to exactly 14 bytes, which keeps every header the
    // same length.
    ByteString dateTime = header.dateTime.left(DateTimeBytes);
    dateTime.append(ByteString(DateTimeBytes - dateTime.size(), '\0'));
    fields.append(dateTime);
    fields.append(static_cast<char>(header.ctimeflag));
    fields.append(ByteString(3, '\0'));
    for (quint8 value : {header.colour, header.unticked, header.inEffect, header.outEffect,
                         header.speed, header.stoptime, header.showlab, header.type, marker})
        fields.append(static_cast<char>(value));
    fields.append(data);
    // The byte sum covers the data only, not the header; UploadItems reads it back as the answer
    // it expects.
    fields.append(static_cast<char>(ByteSum(data)));
    fields.append(ToBytes(PayloadEnd));
    return BuildCommandPayload(crossNumber, sequence, fields);
}

QList<ByteString> BuildItemFrames(const UploadItem &item, const UploadContext &context,
                                  int &sequence, const ByteString &picture)
{
    // A kind without a layout yields no frames and leaves `sequence` untouched.
    if (!HasFrameLayout(item.kindCode))
        return {};
    ItemFrameHeader header = headerOf(item, context);
    // Every item with a layout takes at least one sequence number, and the counter is increased
    // before use, so starting from 0 the first item goes out as 1.
    ++sequence;
    QList<ByteString> frames;
    if (isPicture(item.kindCode)) {
        header.inEffect = header.outEffect = pictureEffect(item.inmode);
        header.colour = withWhiteBit(0, item.font5x7);
        // The first picture byte is the frame count. An empty picture sends no frames but has
        // still used a sequence number.
        const int frameCount = picture.isEmpty() ? 0 : static_cast<quint8>(picture.at(0));
        const int frameBytes = FrameBytesForModel(context.crossNumber);
        for (int i = 0; i < frameCount; ++i) {
            // Up to eight frames share one sequence number and the type PictureTypeSingle. A
            // longer picture sends its first eight frames as PictureTypeFirstEight and the rest as
            // PictureTypeRest under the next number: with 10 frames and a counter s, frames 0-7
            // carry s+1 and frames 8-9 carry s+2.
            if (frameCount > FramesBeforeSequenceStep && i == FramesBeforeSequenceStep)
                ++sequence;
            header.type = frameCount <= FramesBeforeSequenceStep ? PictureTypeSingle
                : i < FramesBeforeSequenceStep                   ? PictureTypeFirstEight
                                                                 : PictureTypeRest;
            // Each frame takes its slice after the count byte, and a short last slice is
            // zero-padded to the model's full frame size.
            ByteString data = picture.mid(1 + i * frameBytes, frameBytes);
            data.append(ByteString(frameBytes - data.size(), '\0'));
            // The marker holds the frame count in its high four bits and the frame index in its
            // low four bits: frame 1 of 3 gives 0x31.
            frames.append(BuildItemFrame(context.crossNumber, low(sequence), header,
                                         low(frameCount * 16 + i), data));
        }
        return frames;
    }

    quint8 type = codeItemType(item.kindCode);
    quint8 colour = 0;
    if (isAnimation(item.kindCode)) {
        // FP crosses take the kind code itself as the animation number. Other crosses look the
        // kind up in the catalogue, fall back to the kind code when it is absent, and then map the
        // result by language.
        const int number = context.fpSelection
            ? item.kindCode
            : LanguageAnimationNumber(
                catalogueEntry(context.catalogue.animationNumbers, item.kindCode, item.kindCode),
                context.language);
        type = low(number);
        // The colour is looked up by the final animation number, giving 0 when absent, unless
        // dirtext is "0".
        if (item.dirtext != u"0")
            colour = low(catalogueEntry(context.catalogue.colourCodes, number, 0));
    }
    header.type = type;
    header.colour = withWhiteBit(colour, item.font5x7);
    // Every item that is not a picture is one frame, whose data is the type byte alone, marked
    // 0x01.
    frames.append(BuildItemFrame(context.crossNumber, low(sequence), header, SingleFrameMarker,
                                 ByteString(1, static_cast<char>(type))));
    return frames;
}

bool UploadBlock(CrossPort &port, ScheduleBlock block, const ByteString &blockText,
                 const QString &crossNumber, int programmeKind)
{
    StatusSink &status = port.status();
    // A FrameDelayMs pause always comes before the port is opened.
    PumpDelay(port.clock(), CrossPort::FrameDelayMs);
    if (!port.OpenCrossPort())
        return false;
    // Only a normal programme drops stale input before sending.
    if (programmeKind == 0)
        port.discardInput();

    // The block text travels with its own byte sum appended, and the cross must answer with that
    // same sum.
    ByteString payloadText = blockText;
    payloadText.append(static_cast<char>(ByteSum(blockText)));
    const ByteString payload
        = BuildCommandPayload(crossNumber, ScheduleBlockCommand(block, programmeKind), payloadText);
    const quint8 expected = ByteSum(blockText);

    // The preamble is written once, outside the retries; if writing it fails, no attempt is made.
    bool acknowledged = port.writeBytes(ToBytes(CommandPreamble), false);
    if (acknowledged) {
        // Each attempt resends the payload followed by the trailer. The bar moves 20 per attempt,
        // reaching 100 on the fifth.
        ByteString attemptBytes = payload;
        attemptBytes.append(ToBytes(CommandTrailer));
        acknowledged = writeFrameWithRetries(
            port, attemptBytes, expected,
            [&status](int attempt) { status.setProgress(attempt * 20); }, [](int) {});
    }
    if (acknowledged) {
        status.setProgress(100);
        // After the answer, the trailer is written once more before the port is closed.
        port.writeBytes(ToBytes(CommandTrailer), false);
        port.close();
        port.reportSendingOk();
        return true;
    }
    port.stopPoll();
    port.close();
    port.reportAnswerError();
    return false;
}

UploadOutcome UploadItems(CrossPort &port, const QList<UploadItem> &items,
                          const UploadContext &context)
{
    UploadOutcome outcome;
    StatusSink &status = port.status();
    // Each item gets an equal share of the bar: four items give 25 each, and an empty list gives
    // 100.
    const int share = items.isEmpty() ? 100 : 100 / static_cast<int>(items.size());
    PumpDelay(port.clock(), CrossPort::FrameDelayMs);
    if (!port.OpenCrossPort()) {
        outcome.ok = false;
        outcome.problems.append(QStringLiteral("the port could not be opened"));
        return outcome;
    }
    const bool normal = context.programmeKind == 0;
    if (normal)
        port.discardInput();
    // BuildItemFrames increases the counter before use, so a special programme numbers its frames
    // from 100 and a normal one from 1.
    int sequence = normal ? 0 : 99;
    // Counts answered frames from 1. The bar moves one item share per answered frame.
    int acknowledgedFrames = 1;
    status.setProgress(0);

    // Abandoning fills the bar, stops polling, closes the port, reports the answer error and
    // returns the outcome carrying the problem.
    auto abandon = [&](const QString &problem) {
        status.setProgress(100);
        port.stopPoll();
        port.close();
        port.reportAnswerError();
        outcome.ok = false;
        outcome.problems.append(problem);
        return outcome;
    };

    if (!port.writeBytes(ToBytes(CommandPreamble), false))
        return abandon(QStringLiteral("the transmitter stopped answering"));

    for (int index = 0; index < items.size(); ++index) {
        const UploadItem &item = items.at(index);
        // Stale input is dropped before each item of a normal programme.
        if (normal)
            port.discardInput();
        if (!HasFrameLayout(item.kindCode)) {
            // A frame of type and data 0 would show the cross nothing it knows; the rest of
            // the programme still goes out and the result names the item left out.
            const QString problem
                = QStringLiteral("item %1 \"%2\": kind %3 has no frame layout, not sent")
                      .arg(index + 1)
                      .arg(item.caption)
                      .arg(item.kindCode);
            status.setStatus(problem, StatusColour::Red);
            outcome.ok = false;
            outcome.problems.append(problem);
            // A skipped item still uses one sequence number, as a one-frame item would, so the
            // numbers of later items do not move.
            ++sequence;
            continue;
        }
        if (context.itemStarted)
            context.itemStarted(index);
        ByteString picture;
        if (isPicture(item.kindCode)) {
            QString why;
            const std::optional<ByteString> bytes = ItemPictureBytes(item, context, &why);
            if (!bytes) {
                // The rest of the programme still goes out; the result names what was left.
                const QString file = PerModelPictureFile(item.dirtext, context.crossNumber);
                const QString problem
                    = QStringLiteral("item %1: picture \"%2\" %3").arg(index + 1).arg(file, why);
                status.setStatus(problem, StatusColour::Red);
                outcome.ok = false;
                outcome.problems.append(problem);
                ++sequence;
                continue;
            }
            picture = *bytes;
        }
        for (const ByteString &frame : BuildItemFrames(item, context, sequence, picture)) {
            // The stop is checked before every frame, including the first frame of an item.
            if (context.stopRequested && context.stopRequested()) {
                // The frame on the line was answered: the group ends as a finished one would.
                port.writeBytes(ToBytes(CommandTrailer), false);
                port.close();
                outcome.ok = false;
                outcome.stopped = true;
                return outcome;
            }
            // The data's byte sum sits third from the end, just before the two end bytes.
            const quint8 expected = static_cast<quint8>(frame.at(frame.size() - 3));
            const bool acknowledged = writeFrameWithRetries(
                port, frame, expected, [](int) {},
                [&](int attempt) {
                    // A failed attempt shows progress within the frame's share: with a share of 25
                    // and one frame already answered, attempt 2 shows 25 + 5 x 2 = 35.
                    status.setProgress(share * (acknowledgedFrames - 1) + share / 5 * attempt);
                });
            // frameFinished is called for an answered frame and for an abandoned one alike, before
            // the abandon.
            if (context.frameFinished)
                context.frameFinished();
            if (!acknowledged)
                return abandon(QStringLiteral("item %1 was not acknowledged").arg(index + 1));
            status.setProgress(share * acknowledgedFrames);
            ++acknowledgedFrames;
        }
    }
    status.setProgress(100);
    port.writeBytes(ToBytes(CommandTrailer), false);
    port.close();
    port.reportSendingOk();
    return outcome;
}

} // namespace tessaro
