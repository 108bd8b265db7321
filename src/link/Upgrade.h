#pragma once

#include "core/ByteString.h"
#include "link/CrossPort.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tessaro {

// Firmware travels in records of 1020 bytes, animation data in records of 1006 bytes; both
// make transfer blocks of 1024 bytes with their fields.
inline constexpr int FirmwareRecordSize = 1020;
inline constexpr int AnimationRecordSize = 1006;
// Tries per block before the transfer fails.
inline constexpr int UpgradeBlockAttempts = 3;
// The cross needs these pauses to store what it received before it answers again.
inline constexpr int AfterFirmwareWaitMs = 5000;
inline constexpr int AfterAnimationsWaitMs = 7000;
// Below this value a cross runs the first firmware generation.
inline constexpr double FirstGenerationLimit = 140711.01;
// The fixed bytes of every animation block.
inline constexpr char AnimationBlockMarker[] = "\x13\x12\x06\x8D";
// Config.ini of an animation, when a key is missing.
inline constexpr int DefaultStaticFrame = 3;
inline constexpr int DefaultMirrorId = 126;

// A file cut into transfer records; the last record holds the remainder.
struct UpgradeImage
{
    QList<ByteString> records;
    qint64 totalSize = 0;
    bool operator==(const UpgradeImage &) const = default;
};

// Cuts bytes into records of `recordSize`.
UpgradeImage SplitImage(const ByteString &bytes, int recordSize);
// Whether a file is an image the upgrade loads: its name ends in ".bin" or ".txtbin", in any
// letter case.
bool IsUpgradeImageName(const QString &fileName);
// Reads a file and cuts it into records. Nothing, with the reason, for a file that is not an
// image by its name, cannot be read, or is larger than any cross takes.
std::optional<UpgradeImage> LoadImage(const QString &file, int recordSize,
                                      QString *error = nullptr);
inline constexpr qint64 MaxUpgradeImageSize = 16 * 1024 * 1024;

// The version an image carries in bytes 4..7, in the form the version query answers
// (0x14 0x07 0x11 0x05 is 140711.5). Nothing when the file is shorter or its digits are not
// decimal.
std::optional<double> ImageFileVersion(const ByteString &bytes);

// The firmware image of a package for a model code: the first ".bin" of the package's bin
// folder (by name) whose file name contains the code. A package without one has version 0 and
// no image; `error` is set only when an image exists and cannot be read or carries no version.
struct PackageFirmware
{
    double version = 0.0;
    QString file; // empty: no image for this model
    UpgradeImage image;
    QString error;
    bool found() const { return !file.isEmpty(); }
};
PackageFirmware ImageVersion(const QString &modelCode, const QString &packageFolder);

// The text the upgrade list shows for a version value.
QString VersionText(const QString &crossNumber, double version);
// A version text as the number it is compared by: the points dropped, the space read as the
// decimal point ("5.0.53 140801" is 5053.140801). Nothing for an unreadable text.
std::optional<double> VersionTextNumber(const QString &text);

// Whether a cross with version text `current` takes a package offering `offered`: equal or
// newer numbers are sent (again), an older one is skipped. Nothing when a text is unreadable.
std::optional<bool> UpgradeWanted(const QString &current, const QString &offered);

// The address of the transfer frames: GB2 crosses are addressed as GB0, GB3 as GB1.
QString TransferAddress(const QString &crossNumber);

// The fields of firmware block `index`: length (n + 4), offset (index x 1020), the n bytes.
ByteString FirmwareBlockFields(const UpgradeImage &image, int index);
// The fields of animation block `index`.
struct AnimationTransferSettings
{
    int staticFrame = DefaultStaticFrame;
    int mirrorId = DefaultMirrorId;
    bool operator==(const AnimationTransferSettings &) const = default;
};
ByteString AnimationBlockFields(int animationNumber, const AnimationTransferSettings &settings,
                                const UpgradeImage &image, int index);

// The line of the transfer log for a firmware block: "发送===>>", the block index, then each
// byte of the escaped frame as a space and two hexadecimal digits.
QString TransferLogLine(int blockIndex, const ByteString &frame);

// One animation of a package, ready for a model.
struct PackageAnimation
{
    int number = 0;
    AnimationTransferSettings settings;
    UpgradeImage image;
};

// Where the transfers report each block: the blocks sent so far and in all.
struct UpgradeReporting
{
    std::function<void(int sent, int total)> blockSent;
    std::function<void(const QString &line)> log;
};

// The version query with the transfer address of the cross.
TransferResult QueryVersion(CrossPort &port, const QString &crossNumber);
// One transfer frame, tried up to three times.
bool SendTransferBlock(CrossPort &port, const QString &address, quint8 command,
                       const ByteString &fields);
// Begin, the blocks (three attempts each), then the end frame whatever happened; true when the
// begin and every block were taken.
bool SendFirmware(CrossPort &port, const QString &address, const UpgradeImage &image,
                  const UpgradeReporting &reporting = {});
// Every block of every animation, three attempts each; the first block that fails ends it.
bool SendAnimations(CrossPort &port, const QString &address,
                    const QList<PackageAnimation> &animations,
                    const UpgradeReporting &reporting = {});

} // namespace tessaro
