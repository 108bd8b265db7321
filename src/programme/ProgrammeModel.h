#pragma once

#include "core/ProgrammeKind.h"

#include "core/CrossNumber.h"
#include "core/ProgramFolder.h"
#include "core/ProgrammeKind.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace tessaro {

// Every per-item table has this many positions (0-based).
inline constexpr int ProgrammeSlots = 45;
// The chooser refuses a 45th item in the normal programme; the editor keeps the special one to 6.
inline constexpr int MaxNormalItems = 44;
inline constexpr int MaxSpecialItems = 6;
int MaxItems(ProgrammeKind kind);

// Item kind codes, held in the item's `name` field. 1..136 are animations: the position of the
// animation in the animation catalogue plus one. 137 and 142..145 are never produced.
namespace ItemKind {
inline constexpr int LastAnimation = 136;
inline constexpr int Date = 138;
inline constexpr int Heure = 139;
inline constexpr int Temperature = 140;
inline constexpr int Texte = 141;
inline constexpr int Text2 = 146;
} // namespace ItemKind

inline bool IsAnimationKind(int kind)
{
    return kind >= 1 && kind <= ItemKind::LastAnimation;
}
// Texte and Text2: rendered to one bitmap per cross model code.
inline bool IsTextKind(int kind)
{
    return kind == ItemKind::Texte || kind == ItemKind::Text2;
}

// The cross model codes of the text bitmaps, in the order of the picture fields Picture1..10.
inline constexpr int PictureCount = 10;
const QStringList &PictureModelCodes();

// One item of a programme. Field names are the keys of the programme file; the editor writes
// them on every change, the upload and the renderers read them.
struct ProgrammeItem
{
    // "3:Texte.2": 1-based position, ':' and the item label. A loaded caption may carry the
    // display-window prefix "dd/mm To dd/mm  ".
    QString caption;
    // The check mark in the programme list (file field `time`: "0" enabled). The upload sends it.
    bool enabled = true;
    // Text items: the message. Other kinds: the display name shown in the editor.
    QString text;
    // Text items: full path of the base bitmap, <program folder>/<item file name>_<counter>.bmp;
    // the per-model bitmaps are this path without ".bmp", "_" and the model code, e.g.
    // Texte.0_1_LD0.bmp. Animations: "0" for colour, else the colour-list value in decimal.
    // Empty when a loaded item's stored name was not a plain file name (it has no pictures).
    QString dirtext;
    // Entry and exit effect codes: position in the effect list plus one, 17 unused, 0 none.
    std::uint8_t inmode = 0;
    std::uint8_t outmode = 0;
    // Speed step 1, 2, 3, 5, 7 (higher is slower), 0..127; bit 7 travels the static flag.
    std::uint8_t inspeed = 0;
    // Shown without movement (bit 7 of `inspeed` in the file and on the wire).
    bool isStatic = false;
    // Pause step 1, 3, 5, 7, 9 (2 seconds each in the preview).
    std::uint8_t stoptime = 0;
    std::uint8_t outspeed = 0;
    // The item kind code (see ItemKind).
    std::uint8_t name = 0;
    // Low four bits: cross outline 0 off, 1 green, 2 white. High four bits: size class of
    // Date, Heure and Temperature items (2 small, 3 medium, 4 large).
    std::uint8_t showlab = 0;
    // Text size step of text items (8 none, 9 small, 12 medium, 16 large, 17 outlined);
    // size of Date, Heure and Temperature items (9, 12, 16).
    std::int32_t fontsize = 0;
    // Derived from `fontsize` and the kind (see TextSizeCode/OtherSizeCode); not stored in the
    // file. Selects the preview movies and the size choice shown.
    std::uint8_t sizeCode = 0;
    // Low four bits: 1 = bold. High four bits: 1 (0x10) = shown inverted.
    std::int32_t fontbold = 0;
    std::int32_t fontitalic = 0;
    std::int32_t fontunderline = 0;
    // 1 for Text2: drawn with the 5x7 character set. Low four bits of the file field Font5x7.
    std::int32_t flag5x7 = 0;
    // Bit 0: the item lit in white instead of green; bit 1: the cross outline in white.
    // High four bits of the file field Font5x7.
    std::uint8_t colourBits = 0;
    // Model family (0 FP, 1 GB, 2 HD, 3 BC) of the crosses the item was made for.
    std::int32_t GB_HDID = 0;

    int kind() const { return name; }
    bool isText() const { return IsTextKind(name); }

    // The look by name: the only code that knows how the fields above pack it.
    bool isInverse() const { return (fontbold & 0xF0) != 0; }
    void setInverse(bool on) { fontbold = (fontbold & 0x0F) | (on ? 0x10 : 0); }
    bool isBold() const { return (fontbold & 0x0F) != 0; }
    void setBold(bool on) { fontbold = (fontbold & 0xF0) | (on ? 1 : 0); }
    // The cross outline: 0 off, 1 green, 2 white.
    int crossOption() const { return showlab & 0x0F; }
    void setCrossOption(int outline)
    {
        showlab = std::uint8_t((showlab & 0xF0) | (outline & 0x0F));
    }
    // The size class bits of Date, Heure and Temperature items (2 small, 3 medium, 4 large).
    int sizeBits() const { return showlab >> 4; }
    void setSizeBits(int bits) { showlab = std::uint8_t(((bits & 0x0F) << 4) | crossOption()); }
    bool isTextWhite() const { return (colourBits & 1) != 0; }
    void setTextWhite(bool on) { colourBits = std::uint8_t(on ? colourBits | 1 : colourBits & ~1); }
    bool isOutlineWhite() const { return (colourBits & 2) != 0; }
    void setOutlineWhite(bool on)
    {
        colourBits = std::uint8_t(on ? colourBits | 2 : colourBits & ~2);
    }
    // The speed step without the static flag the file keeps in bit 7.
    int speed() const { return inspeed & 0x7F; }
    // The file field Font5x7: colour bits x 16 + 5x7 flag.
    std::int32_t font5x7Value() const { return colourBits * 16 + flag5x7; }
    // The per-model bitmap of a text item for a cross model code ("LD0"): `dirtext` without its
    // last four characters, "_", the code and ".bmp".
    QString modelBitmapPath(const QString &modelCode) const;

    bool operator==(const ProgrammeItem &) const = default;
};

// An item's own display window, kept by its programme at the item's position (see
// Programme::windows).
struct DisplayWindow
{
    static constexpr int ByteCount = 14;
    // 1 when the item has its own display window.
    std::uint8_t flag = 0;
    // BCD bytes: start year-2000, month, day; end year-2000, month, day; start hour, minute,
    // end hour, minute; four zero bytes.
    std::array<std::uint8_t, ByteCount> date_time {};
    // Display texts of the window start and end, as stored in the programme file.
    QString dates;
    QString datee;

    // The 15 characters the upload sends: the character of code `flag`, then one character per
    // byte of `date_time`.
    QString windowString() const;
    // 28 upper-case hexadecimal digits, two per byte.
    QString dateTimeHex() const;
    // Parses 28 hexadecimal digits; false (and nothing changes) for anything else.
    bool setDateTimeHex(const QString &hex);

    bool operator==(const DisplayWindow &) const = default;
};

// One programme: its items in list order, and the values saved with it.
struct Programme
{
    std::array<ProgrammeItem, ProgrammeSlots> itemTable {};
    // The number of items; positions at and above it keep whatever they held before.
    int count = 0;
    // Schedule snapshot saved with the programme: 128 characters of opening hours (normal) or 87
    // of special periods (special). Set by loading; saving takes a fresh one.
    QString TimeSect;
    // Automatic-brightness setting x 16 + brightness level, as saved or loaded.
    int Bright = 0;
    // The display window of each item, by item position. Each programme keeps its own: an edit
    // of the on-call list never touches the windows of the normal one.
    std::array<DisplayWindow, ProgrammeSlots> windows {};

    std::span<ProgrammeItem> items() { return std::span(itemTable.data(), size_t(count)); }
    std::span<const ProgrammeItem> items() const
    {
        return std::span(itemTable.data(), size_t(count));
    }
    ProgrammeItem &item(int position) { return itemTable.at(size_t(position)); }
    const ProgrammeItem &item(int position) const { return itemTable.at(size_t(position)); }
    DisplayWindow &window(int position) { return windows.at(size_t(position)); }
    const DisplayWindow &window(int position) const { return windows.at(size_t(position)); }

    bool operator==(const Programme &) const = default;
};

// Everything the application keeps of its programmes while it runs. The editor owns one.
struct ProgrammeModel
{
    Programme normal;
    Programme special;
    // Non-stop flag of the display windows; 1 until a programme file sets it.
    int Ctimeflag = 1;
    // Whether several selected crosses are to run in step.
    bool isyesorno = false;
    // Incremented for every text item created; makes base bitmap names unique. Saving stores its
    // low byte in `outmode` of each text item; loading a text item sets it from there.
    int bitmapCounter = 0;

    Programme &programme(ProgrammeKind kind)
    {
        return kind == ProgrammeKind::Normal ? normal : special;
    }
    const Programme &programme(ProgrammeKind kind) const
    {
        return kind == ProgrammeKind::Normal ? normal : special;
    }
};

// Size code of a text item (kinds 141, 146) for its `fontsize`; nullopt for a value the table
// does not know.
std::optional<std::uint8_t> TextSizeCode(int fontsize);
// Size code of any other kind; nullopt where loading keeps the code the position held.
std::optional<std::uint8_t> OtherSizeCode(int fontsize);

// "Data1\HD": the folder of the programme files of a kind and model family.
QString ProgrammeFolderName(ProgrammeKind kind, ModelFamily family);
// "temp": where the history keeps its copies of sent programmes.
QString HistoryFolderName();

// The placeholder picture: 1.bmp in the program folder, 1x1 black.
QString PlaceholderBitmapPath(const ProgramFolder &folder);
// Writes it (start-up does); false with a reason when it cannot.
bool WritePlaceholderBitmap(const ProgramFolder &folder, QString *error = nullptr);

} // namespace tessaro
