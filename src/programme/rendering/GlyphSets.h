#pragma once

#include <QByteArray>
#include <QChar>
#include <QStringList>

namespace tessaro {

// The built-in character sets of two-line text: 62 glyphs each, "A".."Z", "a".."z", "0".."9".
enum class GlyphSet {
    Set5x7, // 5 columns x 7 rows, the set of the 16-row crosses and of HD2
    Light8x8, // 8 x 8, one-pixel strokes (HD1)
    Bold8x8, // 8 x 8, two-pixel strokes (HD3, HD4)
};

int GlyphWidth(GlyphSet set);
int GlyphHeight(GlyphSet set);
bool HasGlyph(GlyphSet set, QChar character);
// False for a character outside the set and for a place outside the glyph.
bool GlyphPixel(GlyphSet set, QChar character, int row, int column);
// The glyph rows as numbers, the leftmost column in the highest bit (bit 4 for 5x7, bit 7 for
// 8x8); empty for a character outside the set.
QByteArray GlyphRows(GlyphSet set, QChar character);
// Mistakes in the drawn tables; empty when every sheet is well formed.
QStringList GlyphSetProblems(GlyphSet set);

} // namespace tessaro
