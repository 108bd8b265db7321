#pragma once

#include "programme/ProgrammeModel.h"

#include <QChar>
#include <QString>

#include <cstdint>

namespace tessaro {

// The editing pages, in the order of the page control; a kind button opens its kind's page.
enum class EditorPage { Animation = 0, Time = 1, Date = 2, Temperature = 3, Text = 4, Text2 = 5 };
inline constexpr int EditorPageCount = 6;

// The page of an item kind code; animations (1..136) open the animation page, unknown codes too.
EditorPage PageOfKind(int kind);

// Effect list position (0-based) to effect code: position + 1, except that the two last
// positions (16 and 17) both store 18; 17 is never produced.
std::uint8_t EffectCodeOfPosition(int position);
// The list position an effect code is shown at: code - 1, 18 at 16; -1 for no effect.
int EffectPositionOfCode(int code);

// Speed positions 1 (slowest) .. 5 store 7, 5, 3, 2, 1; pause positions 1 .. 5 store 1 .. 9.
std::uint8_t SpeedValueOfPosition(int position);
// The position shown for a stored speed: 1->5, 2->4, 3->3, 5->2, 7->1; others show 3.
int SpeedPositionOfValue(int inspeed);
std::uint8_t PauseValueOfPosition(int position);
int PausePositionOfValue(int stoptime);

// Size class of Date, Heure and Temperature items.
enum class SizeClass { Small = 0, Medium = 1, Large = 2 };
struct SizeClassFields
{
    std::uint8_t showlabHigh; // 2, 3, 4
    std::int32_t fontsize; // 9, 12, 16
    std::uint8_t sizeCode; // 0x20, 0x30, 0x40
};
SizeClassFields FieldsOfSizeClass(SizeClass size);
// The size class an item shows: from the high bits of `showlab`; medium when they say nothing.
SizeClass SizeClassOf(const ProgrammeItem &item);

// Texte size choice entries 0..3 give fontsize 9, 12, 16, 17 (size codes 0x60, 0x80, 0x90,
// 0xA0); no entry (-1) gives 8 (0x50).
std::int32_t TexteFontSizeOfEntry(int entry);
std::uint8_t TexteSizeCodeOfEntry(int entry);
// The entry a size code shows: 96..111 -> 0, 128..143 -> 1, 144..159 -> 2, 160..175 -> 3; -1
// for other codes (the choice keeps what it showed).
int TexteEntryOfSizeCode(int sizeCode);

// The Text2 lines: at most 8 characters each.
inline constexpr int Text2LineLength = 8;

// Whether a character may go into a Text2 line: with the 5 x 7 flag only digits, Latin letters
// and space; without it anything printable.
bool Text2Accepts(QChar character, bool font5x7);

// The two Text2 line edits and where the caret is.
struct Text2Lines
{
    QString first;
    QString second;
    int line = 0; // 0 first, 1 second
    int caret = 0; // position in that line

    bool operator==(const Text2Lines &) const = default;
};

enum class Text2Key { Character, Backspace, Delete, Enter, Left, Right, Up, Down };

// One key in the Text2 line editor: refused characters are dropped, a full line takes nothing,
// and the caret crosses between the lines as a typist expects (Enter, a full first line, the
// arrows, an emptied second line). While the whole-programme preview runs a full first line
// keeps the caret where it is.
Text2Lines Text2Edit(Text2Lines lines, Text2Key key, QChar character, bool font5x7,
                     bool previewRunning);

// The item text of two lines ("first\r\nsecond"), and the lines of a stored text.
QString Text2Text(const QString &first, const QString &second);
Text2Lines Text2LinesOf(const QString &text);

// The caption part behind the first ':' (the item label), and the part up to and including it
// (the position number with a display-window prefix in front).
QString CaptionLabel(const QString &caption);
QString CaptionHead(const QString &caption);
// "dd/mm To dd/mm  " in front of a caption, or empty when it has none.
QString DisplayWindowPrefix(const QString &caption);

} // namespace tessaro
