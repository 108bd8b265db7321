#pragma once

#include <QByteArray>
#include <QChar>
#include <QStringList>

#include <cstdint>

namespace tessaro {

// The three character fonts the cross draws date and time with, chosen by the size code.
enum class TimeFont {
    Small8x8, // size code 0x20 and anything not 0x30 or 0x40
    Medium8x16, // 0x30
    Large16x16, // 0x40
};

TimeFont TimeFontForSizeCode(std::uint8_t sizeCode);
int TimeFontCellWidth(TimeFont font);
int TimeFontHeight(TimeFont font);

// The font as the cross stores it. 8x8: 8 bytes a character, 8x16: 16 bytes, both from code 32
// (blank), one byte a row, bit 7 the leftmost column, lit when set. 16x16: 32 bytes a character
// from code 47 ("/") to 58 (":"): 16 bytes for the left eight columns, then 16 for the right
// eight, bit 7 the leftmost of each half, lit when clear.
QByteArray TimeFontTable(TimeFont font);
int TimeFontFirstCharacter(TimeFont font);
// The bytes of one character in the layout above; empty when the table does not hold it.
QByteArray TimeFontGlyphBytes(TimeFont font, QChar character);
// The pixel read from the table; false outside the table and outside the cell.
bool TimeFontPixel(TimeFont font, QChar character, int row, int column);
QStringList TimeFontProblems(TimeFont font);

} // namespace tessaro
