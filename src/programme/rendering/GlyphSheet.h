#pragma once

#include <QChar>
#include <QHash>
#include <QStringList>

#include <array>
#include <cstdint>
#include <span>

namespace tessaro {

// A glyph table written as pictures: each sheet draws a few glyphs side by side, one blank
// column between them, '#' lit and '.' dark, so the table reads as the letters it holds.
struct GlyphSheet
{
    const char *characters; // the glyphs of the sheet, left to right
    std::array<const char *, 16> rows; // top to bottom; unused rows stay null
};

// One glyph: bit (width - 1 - column) of rows[row] is set where the pixel is lit.
struct Glyph
{
    std::array<std::uint16_t, 16> rows {};
};

// The glyphs of one set, parsed once from its sheets.
class GlyphTable
{
public:
    GlyphTable(int width, int height, std::span<const GlyphSheet> sheets);

    int width() const { return m_width; }
    int height() const { return m_height; }
    const Glyph *find(QChar character) const;
    // Lit pixel of the glyph; false for a character outside the set or a place outside the cell.
    bool pixel(QChar character, int row, int column) const;
    QList<QChar> characters() const { return m_glyphs.keys(); }
    // Mistakes found in the sheets (a row of the wrong length, a stray character).
    const QStringList &problems() const { return m_problems; }

private:
    int m_width;
    int m_height;
    QHash<QChar, Glyph> m_glyphs;
    QStringList m_problems;
};

} // namespace tessaro
