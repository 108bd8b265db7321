/*
 * Parses glyph sheets drawn as text pictures into a hash of bit-row glyphs, and answers pixel
 * lookups from that hash. The constructor walks each sheet one row at a time. Each '#' becomes a
 * set bit. A malformed row, a stray character, a missing gap or a character drawn twice is
 * recorded as a problem text, and parsing goes on. find and pixel read the parsed hash.
 */
#include "programme/rendering/GlyphSheet.h"

#include <cstring>

namespace tessaro {

GlyphTable::GlyphTable(int width, int height, std::span<const GlyphSheet> sheets)
    : m_width(width), m_height(height)
{
    for (const GlyphSheet &sheet : sheets) {
        const auto count = static_cast<int>(std::strlen(sheet.characters));
        // Glyphs of `width` columns with one gap between each pair and none after the last: 3
        // glyphs of width 5 give 3 * 6 - 1 = 17 characters.
        const int expectedLength = count * (width + 1) - 1;
        QList<Glyph> glyphs(count);
        for (int row = 0; row < height; ++row) {
            const char *text = sheet.rows[static_cast<std::size_t>(row)];
            // A null or wrong-length row is reported and skipped, so that row stays dark in every
            // glyph of the sheet.
            if (!text || static_cast<int>(std::strlen(text)) != expectedLength) {
                m_problems.append(QStringLiteral("sheet \"%1\", row %2: expected %3 characters")
                                      .arg(QLatin1String(sheet.characters))
                                      .arg(row)
                                      .arg(expectedLength));
                continue;
            }
            for (int g = 0; g < count; ++g) {
                for (int column = 0; column < width; ++column) {
                    // Glyph g starts at g * (width + 1): with width 5, column 0 of glyph 2 is
                    // text[12].
                    const char pixel = text[g * (width + 1) + column];
                    // The leftmost column goes to the highest bit: width 8, column 0 sets bit 7.
                    if (pixel == '#')
                        glyphs[g].rows[static_cast<std::size_t>(row)]
                            |= static_cast<std::uint16_t>(1u << (width - 1 - column));
                    else if (pixel != '.')
                        m_problems.append(QStringLiteral("sheet \"%1\", row %2: stray '%3'")
                                              .arg(QLatin1String(sheet.characters))
                                              .arg(row)
                                              .arg(QLatin1Char(pixel)));
                }
                // The gap is checked only between glyphs, because the row ends right after the
                // last one.
                if (g + 1 < count && text[g * (width + 1) + width] != ' ')
                    m_problems.append(QStringLiteral("sheet \"%1\", row %2: no gap after glyph %3")
                                          .arg(QLatin1String(sheet.characters))
                                          .arg(row)
                                          .arg(g));
            }
        }
        for (int g = 0; g < count; ++g) {
            const QChar character = QLatin1Char(sheet.characters[g]);
            // A duplicate is reported, and the insert then lets the later sheet's glyph replace
            // the earlier one.
            if (m_glyphs.contains(character))
                m_problems.append(QStringLiteral("'%1' drawn twice").arg(character));
            m_glyphs.insert(character, glyphs[g]);
        }
    }
}

const Glyph *GlyphTable::find(QChar character) const
{
    const auto it = m_glyphs.constFind(character);
    return it == m_glyphs.constEnd() ? nullptr : &*it;
}

bool GlyphTable::pixel(QChar character, int row, int column) const
{
    // Checking the bounds first keeps the shift below in the range 0..width-1.
    if (row < 0 || row >= m_height || column < 0 || column >= m_width)
        return false;
    const Glyph *glyph = find(character);
    // A character with no glyph reads as dark.
    return glyph && (glyph->rows[static_cast<std::size_t>(row)] >> (m_width - 1 - column)) & 1u;
}

} // namespace tessaro
