#pragma once

#include "FrameDecoder.h"
#include "Protocol.h"

#include "core/ProgrammeKind.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace tessaro::crosssim {

// One item of a programme as the cross stored it from its item frames.
struct StoredItem
{
    int sequence = 0; // the first sequence number of the item
    QList<int> sequences;
    quint8 flag = 0;
    QByteArray dateTime; // 14 bytes
    quint8 ctimeFlag = 0;
    quint8 colour = 0; // bits 0..6 colour code, bit 7 white
    bool unticked = false;
    quint8 inEffect = 0;
    quint8 outEffect = 0;
    quint8 speed = 0; // bit 7 static, bit 6 inverse, low bits the speed
    quint8 stopTime = 0;
    quint8 showLab = 0;
    quint8 type = 0; // animation number, 0xF2..0xF4, or 0xF5..0xF7 for pictures
    QByteArray data; // single-byte items
    int frameCount = 0; // pictures: from the frame marker
    QMap<int, QByteArray> frames; // pictures: frame index -> packed pixels
};

struct AnimationUpload
{
    int staticFrame = 0;
    int mirrorId = 0;
    qint64 totalSize = 0;
    QByteArray data;
    qint64 lastOffset = -1; // the block before may come again (its reply was lost)
};

// Everything a cross keeps from the frames it accepted.
struct CrossState
{
    QString number;
    std::optional<QDateTime> clock; // as set; the cross counts on from clockSetAt
    QDateTime clockSetAt; // host time (UTC) when the clock was set
    QString syncAddress = QString::fromLatin1(NoMasterAddress);
    std::optional<int> brightness[2]; // 0 automatic, 1..3 fixed, per programme kind
    QByteArray hours; // 112 digits, 16 per day
    QByteArray specialPeriods; // 72 digits, 12 per point
    QByteArray switchOff; // "HHMM", "2400" for none
    QByteArray switchOn;
    QList<StoredItem> items[2];
    std::optional<int> displayOption;
    std::optional<int> temperatureCorrection;
    std::optional<int> driverType; // 1 DM13, 2 595
    QByteArray firmwareVersion; // the 4 bytes of the version reply
    QByteArray firmwareImage; // the image of the last firmware transfer that ended whole
    QByteArray firmwareIncoming; // the blocks of the transfer under way
    bool firmwareTransferOpen = false;
    // A block of the transfer under way was refused and not taken since: the end frame is
    // refused and the cross keeps the firmware it had.
    bool firmwareBlockRefused = false;
    qint64 lastFirmwareOffset = -1; // the block before may come again (its reply was lost)
    int firmwareTransfers = 0;
    QMap<int, AnimationUpload> animations;
};

// What the cross does with one frame addressed to it.
struct CrossReaction
{
    std::optional<QByteArray> answer; // nothing: the cross stays silent
    bool changed = false; // the state changed
    QString note; // for the log: what was done, or why the frame was refused
};

// Applies a command or item frame addressed to this cross, as the cross would, and says how
// it answers. `now` is the host time, for the clock.
CrossReaction ApplyCommand(CrossState &cross, const DecodedFrame &frame, const QDateTime &now);
CrossReaction ApplyClock(CrossState &cross, QByteArrayView clock, const QDateTime &now);
// Transfer frames get a reply of 19 bytes (20 for the version query) with a status byte.
CrossReaction ApplyTransfer(CrossState &cross, const DecodedFrame &frame);

// The reply frames of the upgrade transfer.
QByteArray TransferStatusReply(QByteArrayView address, quint8 command, quint8 status);
QByteArray VersionReply(QByteArrayView address, QByteArrayView version);

// The transfer address of a cross: GB2 and GB3 crosses take the GB0 and GB1 model codes.
QByteArray TransferAddress(const QString &crossNumber);

} // namespace tessaro::crosssim
