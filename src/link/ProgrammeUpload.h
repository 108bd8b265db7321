#pragma once

#include "core/AnimationLanguage.h" // LanguageAnimationNumber, which the upload uses
#include "core/ByteString.h"
#include "core/LedPixel.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tessaro {

class CrossPort;

// One programme item as the cross receives it: the fields of the programme file that travel,
// independent of how the editor holds them.
struct UploadItem
{
    int kindCode = 0; // `name`: 1..136 animation, 138 date, 139 time, 140 temperature,
                      // 141 text, 146 two-line text
    QString caption; // how the programme list names the item, for messages
    QString dirtext; // pictures: the item's bitmap path; animations: "0" turns colour off
    int inmode = 0;
    int outmode = 0;
    int inspeed = 0; // without the static flag
    bool isStatic = false;
    int stoptime = 0;
    int showlab = 0;
    int fontbold = 0; // high four bits: inverse
    int font5x7 = 0; // bit 4: item lit in white
    quint8 flag = 0;
    ByteString dateTime; // the 14 display-window bytes
    bool ticked = true; // unticked items still travel, marked as such
};

// Animation numbers per item kind code and colour codes per animation number, both from 1.
struct UploadCatalogue
{
    QList<int> animationNumbers;
    QList<int> colourCodes;
};

// What one item upload needs besides the items.
struct UploadContext
{
    QString crossNumber;
    int programmeKind = 0; // 0 normal, 1 special
    quint8 ctimeflag = 1;
    bool fpSelection = false; // FP crosses play the kind code itself
    QString language; // [Language] Language
    UploadCatalogue catalogue;
    // Picture bytes (PictureToBytes) by per-model picture file, made once for the whole send;
    // a file not held here is read from the disk.
    const QHash<QString, ByteString> *pictures = nullptr;
    // Called on the worker as the upload goes: the item (from 0) whose frames go out next, and
    // each frame once it is answered or given up. Asked before every frame: true stops the
    // upload there.
    std::function<void(int item)> itemStarted {};
    std::function<void()> frameFinished {};
    std::function<bool()> stopRequested {};
};

enum class ScheduleBlock { Hours, SwitchOff, SwitchOn };

inline constexpr int UploadAttempts = 5;
inline constexpr quint8 PictureTypeSingle = 0xF5;
inline constexpr quint8 PictureTypeFirstEight = 0xF6;
inline constexpr quint8 PictureTypeRest = 0xF7;

// A picture travels in at most 15 frames (the marker byte keeps the frame count in its high four
// bits) and is at most as tall as the tallest matrix, 24 rows.
inline constexpr int MaxPictureFrames = 15;
inline constexpr int MaxPictureHeight = 24;
// The widest picture the tallest matrix takes: one column short of a sixteenth frame.
inline constexpr int MaxPictureWidth = (MaxPictureFrames + 1) * 3 * MaxPictureHeight - 1;

// 216 bytes per picture frame for HD crosses, 96 for the others.
int FrameBytesForModel(const QString &crossNumber);
// The per-model bitmap of a text item: dirtext less its extension, "_", and the model file.
QString PerModelPictureFile(const QString &dirtext, const QString &crossNumber);
// The frame count (width / (3 x height)) followed by the lit bits, column group by column group,
// row by row, first pixel in the most significant bit.
ByteString PictureToBytes(const QImage &picture);
// Reads the picture file of an item. Its size is taken from the header first, and a picture no
// cross takes (more than MaxPictureHeight rows or MaxPictureWidth columns) is refused before its
// pixels are made: a few damaged header bytes can ask for an image of any size.
std::optional<QImage> ReadItemPicture(const QString &file, QString *why);
// The same for a picture held in memory, made into the bytes a cross takes (PictureToBytes).
std::optional<ByteString> PictureBytesOfBitmap(const QByteArray &bitmap, QString *why);
// The schedule block command of a programme kind.
quint8 ScheduleBlockCommand(ScheduleBlock block, int programmeKind);

// The fields of an item frame header, after the address and the sequence number.
struct ItemFrameHeader
{
    quint8 flag = 0;
    ByteString dateTime; // 14 bytes, padded with zeros when shorter
    quint8 ctimeflag = 1;
    quint8 colour = 0;
    quint8 unticked = 0;
    quint8 inEffect = 0;
    quint8 outEffect = 0;
    quint8 speed = 0;
    quint8 stoptime = 0;
    quint8 showlab = 0;
    quint8 type = 0;
};

// The payload of one item frame: 0xFF 0x00, address, sequence number, header, marker, data,
// the data's byte sum, 0xFF 0x27.
ByteString BuildItemFrame(const QString &crossNumber, quint8 sequence,
                          const ItemFrameHeader &header, quint8 marker, const ByteString &data);

// Whether the cross has a frame layout for an item kind: animations, date, time, temperature
// and the two text kinds. 137 and 142 ... 145 have none.
bool HasFrameLayout(int kindCode);

// The frames of one item, built in the order they are sent. `sequence` is the counter before
// the item; it comes back advanced as the item uses it. `picture` holds PictureToBytes of the
// item's per-model bitmap (ignored for other kinds). None for a kind without a frame layout.
QList<ByteString> BuildItemFrames(const UploadItem &item, const UploadContext &context,
                                  int &sequence, const ByteString &picture = {});

// The outcome of an upload to one cross.
struct UploadOutcome
{
    bool ok = true;
    bool stopped = false; // stopRequested said so before a frame; the rest was not sent
    QStringList problems; // what went wrong, for the final result
};

// The bytes of an item's picture for one cross: from the prepared pictures when they hold its
// file, else read from the disk. None, with the reason, when the file cannot be used.
std::optional<ByteString> ItemPictureBytes(const UploadItem &item, const UploadContext &context,
                                           QString *why);

// One schedule block with up to five attempts; reports SendingOk or AnswerError.
bool UploadBlock(CrossPort &port, ScheduleBlock block, const ByteString &blockText,
                 const QString &crossNumber, int programmeKind);
// Every item of the programme to one cross in one frame group. A text item whose bitmap is
// missing, and an item of a kind without a frame layout, is skipped (named in the outcome and
// in a red status line); five failed attempts abandon the rest. A stop asked for between two
// frames ends the group there (trailer, port closed) with `stopped`.
UploadOutcome UploadItems(CrossPort &port, const QList<UploadItem> &items,
                          const UploadContext &context);

} // namespace tessaro
