/*
 * Prepares firmware and animation images and writes them to a cross as transfer frames. Images are
 * read from disk, checked by file name and size, and cut into fixed-size records. Each record
 * becomes one block frame: a big-endian length, an offset and the data. The send functions push
 * the frames through CrossPort::SendTransfer, retrying each block, and report progress through the
 * optional log and blockSent callbacks. Version helpers read a number from an image and turn it
 * into display text, or display text back into a comparable number.
 */
#include "link/Upgrade.h"

#include "core/BoundedFile.h"
#include "core/CrossNumber.h"
#include "link/Frames.h"

#include <QDir>
#include <QFileInfo>

namespace tessaro {

namespace {

// Most significant byte first: value 0x1234, width 2 gives shifts 8 then 0, so bytes 0x12, 0x34.
void appendBigEndian(ByteString &bytes, quint64 value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8)
        bytes.append(static_cast<char>((value >> shift) & 0xFF));
}

// A child of `folder` whose name matches `name` in any letter case: packages are made on
// Windows, where "Bin" and "bin" are one folder.
QString childIgnoringCase(const QString &folder, const QString &name)
{
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries)
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return entry.filePath();
    return {};
}

} // namespace

UpgradeImage SplitImage(const ByteString &bytes, int recordSize)
{
    // Records of recordSize bytes, the last one shorter: 10 bytes with recordSize 4 give records
    // of 4, 4 and 2, and totalSize stays 10.
    UpgradeImage image;
    image.totalSize = bytes.size();
    for (qsizetype start = 0; start < bytes.size(); start += recordSize)
        image.records.append(bytes.mid(start, recordSize));
    return image;
}

bool IsUpgradeImageName(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)
        || fileName.endsWith(QLatin1String(".txtbin"), Qt::CaseInsensitive);
}

std::optional<UpgradeImage> LoadImage(const QString &file, int recordSize, QString *error)
{
    // The name is checked before anything is read, so a wrong file is refused without opening it.
    if (!IsUpgradeImageName(QFileInfo(file).fileName())) {
        if (error)
            *error = QStringLiteral("%1 is not a firmware or animation file").arg(file);
        return std::nullopt;
    }
    QByteArray bytes;
    // ReadRegularFile caps the read at MaxUpgradeImageSize and fills `error` itself on failure.
    if (!ReadRegularFile(file, MaxUpgradeImageSize, &bytes, error))
        return std::nullopt;
    return SplitImage(bytes, recordSize);
}

std::optional<double> ImageFileVersion(const ByteString &bytes)
{
    // The version is the second group of four bytes, so shorter data has none.
    if (bytes.size() < 8)
        return std::nullopt;
    return VersionFromBytes(QByteArrayView(bytes).sliced(4, 4));
}

PackageFirmware ImageVersion(const QString &modelCode, const QString &packageFolder)
{
    PackageFirmware firmware;
    const QString bin = childIgnoringCase(packageFolder, QStringLiteral("bin"));
    // With no bin folder or no model code the result stays empty, with no file and no error.
    if (bin.isEmpty() || modelCode.isEmpty())
        return firmware;
    // Only ".bin" files qualify here, and the first one in name order whose name contains the
    // model code is used, even when reading it then fails.
    const QFileInfoList files = QDir(bin).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &file : files) {
        if (!file.fileName().endsWith(QLatin1String(".bin"), Qt::CaseInsensitive)
            || !file.fileName().contains(modelCode, Qt::CaseInsensitive))
            continue;
        firmware.file = file.filePath();
        QByteArray bytes;
        if (!ReadRegularFile(firmware.file, MaxUpgradeImageSize, &bytes, &firmware.error))
            return firmware;
        const std::optional<double> version = ImageFileVersion(bytes);
        if (!version) {
            firmware.error = QStringLiteral("%1 carries no readable version").arg(file.fileName());
            return firmware;
        }
        firmware.version = *version;
        firmware.image = SplitImage(bytes, FirmwareRecordSize);
        return firmware;
    }
    return firmware;
}

QString VersionText(const QString &crossNumber, double version)
{
    // A cross number containing "BC" gets the short texts; the others get "5.0.53", with the
    // version added as a whole number above the limit, so 7.9 gives "5.0.53 7".
    const bool bc = crossNumber.contains(QLatin1String("BC"));
    if (version < FirstGenerationLimit)
        return bc ? QStringLiteral("1.0") : QStringLiteral("5.0.53");
    if (bc)
        return QStringLiteral("1.1");
    return QStringLiteral("5.0.53 %1").arg(static_cast<qint64>(version));
}

std::optional<double> VersionTextNumber(const QString &text)
{
    // The dots are dropped and the space becomes the decimal point: "5.0.53 7" gives 5053.7 and
    // "1.1" gives 11, so the texts from VersionText compare as plain numbers.
    QString number = text.trimmed();
    number.remove(QLatin1Char('.'));
    number.replace(QLatin1Char(' '), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    if (!ok || number.isEmpty())
        return std::nullopt;
    return value;
}

std::optional<bool> UpgradeWanted(const QString &current, const QString &offered)
{
    const std::optional<double> have = VersionTextNumber(current);
    const std::optional<double> offer = VersionTextNumber(offered);
    if (!have || !offer)
        return std::nullopt;
    // An equal offer counts as wanted; an unreadable text on either side gives no answer.
    return *offer >= *have;
}

QString TransferAddress(const QString &crossNumber)
{
    // Crosses of model GB2 and GB3 take transfer frames at the GB0 and GB1 address; the part after
    // the first three characters is kept.
    const QString code = CrossModelCode(crossNumber);
    if (code == QLatin1String("GB2"))
        return QStringLiteral("GB0") + crossNumber.mid(3);
    if (code == QLatin1String("GB3"))
        return QStringLiteral("GB1") + crossNumber.mid(3);
    return crossNumber;
}

ByteString FirmwareBlockFields(const UpgradeImage &image, int index)
{
    const ByteString &data = image.records.at(index);
    ByteString fields;
    // The length counts the 4-byte offset with the data; the offset is the record index times
    // FirmwareRecordSize.
    appendBigEndian(fields, static_cast<quint64>(data.size() + 4), 2);
    appendBigEndian(fields, static_cast<quint64>(index) * FirmwareRecordSize, 4);
    fields.append(data);
    return fields;
}

ByteString AnimationBlockFields(int animationNumber, const AnimationTransferSettings &settings,
                                const UpgradeImage &image, int index)
{
    const ByteString &data = image.records.at(index);
    ByteString fields;
    // The 18 bytes are the animation number (2), the marker (4), the static frame (2), the mirror
    // id (2), the total size (4) and the offset (4).
    appendBigEndian(fields, static_cast<quint64>(data.size() + 18), 2);
    appendBigEndian(fields, static_cast<quint64>(animationNumber), 2);
    fields.append(AnimationBlockMarker, 4);
    appendBigEndian(fields, static_cast<quint64>(settings.staticFrame), 2);
    appendBigEndian(fields, static_cast<quint64>(settings.mirrorId), 2);
    appendBigEndian(fields, static_cast<quint64>(image.totalSize), 4);
    appendBigEndian(fields, static_cast<quint64>(index) * AnimationRecordSize, 4);
    fields.append(data);
    return fields;
}

QString TransferLogLine(int blockIndex, const ByteString &frame)
{
    // One log line per block: the block index, then each frame byte as two upper-case hex digits.
    QString line = QString::fromUtf8("发送===>>") + QString::number(blockIndex);
    for (char byte : frame)
        line += QLatin1Char(' ')
            + QString::number(static_cast<quint8>(byte), 16).toUpper().rightJustified(2, u'0');
    return line;
}

TransferResult QueryVersion(CrossPort &port, const QString &crossNumber)
{
    // A single attempt; the caller reads the answer from the returned TransferResult.
    return port.SendTransfer(
        BuildTransferFrame(TransferAddress(crossNumber), TransferCommand::VersionQuery, {}),
        TransferCommand::VersionQuery);
}

bool SendTransferBlock(CrossPort &port, const QString &address, quint8 command,
                       const ByteString &fields)
{
    const ByteString frame = BuildTransferFrame(address, command, fields);
    // The same frame is resent up to UpgradeBlockAttempts times, stopping at the first
    // acknowledged one.
    for (int attempt = 0; attempt < UpgradeBlockAttempts; ++attempt)
        if (port.SendTransfer(frame, command).ok)
            return true;
    return false;
}

bool SendFirmware(CrossPort &port, const QString &address, const UpgradeImage &image,
                  const UpgradeReporting &reporting)
{
    // A refused begin frame skips every block, but the end frame below still goes out.
    bool ok = port.SendTransfer(BuildTransferFrame(address, TransferCommand::BeginFirmware, {}),
                                TransferCommand::BeginFirmware)
                  .ok;
    const int total = static_cast<int>(image.records.size());
    for (int i = 0; ok && i < total; ++i) {
        const ByteString fields = FirmwareBlockFields(image, i);
        // The logged frame is built separately from the one SendTransferBlock sends, with the same
        // address, command and fields.
        if (reporting.log)
            reporting.log(TransferLogLine(
                i, BuildTransferFrame(address, TransferCommand::FirmwareBlock, fields)));
        ok = SendTransferBlock(port, address, TransferCommand::FirmwareBlock, fields);
        // blockSent counts from 1, so the last call reports total of total.
        if (ok && reporting.blockSent)
            reporting.blockSent(i + 1, total);
    }
    // The cross leaves its transfer state only on the end frame, whatever came before.
    port.SendTransfer(BuildTransferFrame(address, TransferCommand::EndFirmware, {}),
                      TransferCommand::EndFirmware);
    return ok;
}

bool SendAnimations(CrossPort &port, const QString &address,
                    const QList<PackageAnimation> &animations, const UpgradeReporting &reporting)
{
    // The total is summed over all animations first, so progress runs once from 1 to the total
    // across them.
    int total = 0;
    for (const PackageAnimation &animation : animations)
        total += static_cast<int>(animation.image.records.size());
    int sent = 0;
    for (const PackageAnimation &animation : animations) {
        for (int i = 0; i < animation.image.records.size(); ++i) {
            // Animation blocks have no begin or end frame here, and the first block that fails
            // every attempt ends the whole send.
            if (!SendTransferBlock(
                    port, address, TransferCommand::AnimationBlock,
                    AnimationBlockFields(animation.number, animation.settings, animation.image, i)))
                return false;
            if (reporting.blockSent)
                reporting.blockSent(++sent, total);
        }
    }
    return true;
}

} // namespace tessaro
