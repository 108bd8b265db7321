/*
 * Draws Text2 items: two lines of at most eight cells each, placed by a per-model geometry, into
 * an Indexed8 image in the LED palette. RenderText2Bitmap splits and centres the text, then sets
 * every pixel of every cell from the model's glyph set through PutPixel. Blanks and characters the
 * set lacks leave their cells dark from the initial fill.
 */
#include "programme/rendering/Text2Renderer.h"

#include "programme/rendering/LedBitmap.h"
#include "programme/rendering/ModelCodes.h"

#include <QRegularExpression>

namespace tessaro {

namespace {

constexpr uchar Dark = 0;
// Palette index 15 is pure red and index 0 is black.
constexpr uchar Lit = 15;

void PutPixel(QImage &image, int row, int column, int glyphRow, int glyphColumn, GlyphSet set,
              QChar character)
{
    // Positions outside the image are skipped here, not passed on to setPixel.
    if (!HasGlyph(set, character) || !image.valid(column, row))
        return;
    image.setPixel(column, row, GlyphPixel(set, character, glyphRow, glyphColumn) ? Lit : Dark);
}

} // namespace

Text2Geometry Text2GeometryOf(QStringView modelCode)
{
    if (modelCode == u"HD1")
        return {GlyphSet::Light8x8, 24, 72, 2, 7, 0, 3, 13};
    if (modelCode == u"HD2")
        return {GlyphSet::Set5x7, 24, 72, 6, 5, 1, 5, 12};
    if (modelCode == u"HD3")
        return {GlyphSet::Bold8x8, 24, 72, 0, 8, 1, 2, 14};
    if (modelCode == u"HD4")
        return {GlyphSet::Bold8x8, 24, 72, 4, 8, 0, 3, 12};
    // Every other code gets the 16x48 grid: 8 cells of 5 columns plus a gap fill exactly 48
    // columns, and lines at rows 0 and 8 fit the 7-row glyphs.
    return {GlyphSet::Set5x7, 16, 48, 0, 5, 1, 0, 8};
}

QStringList Text2Lines(const QString &text)
{
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // Always two entries, so RenderText2Bitmap can index lines[0] and lines[1].
    lines.resize(2);
    return lines;
}

QString CentredText2Line(const QString &line)
{
    const auto length = line.size();
    if (length >= Text2CellsPerLine)
        return line;
    // "abc" gets (8 - 3 + 1) / 2 = 3 blanks in front and an empty line gets 4; blanks are outside
    // every glyph set, so they stay dark.
    return QString((Text2CellsPerLine - length + 1) / 2, u' ') + line;
}

void PutGlyphPixel(QImage &image, int row, int column, int glyphRow, int glyphColumn,
                   QStringView modelCode, QChar character)
{
    // The geometry is looked up again on each call, only for its glyph set.
    PutPixel(image, row, column, glyphRow, glyphColumn, Text2GeometryOf(modelCode).glyphs,
             character);
}

QImage RenderText2Bitmap(const QString &text, QStringView modelCode)
{
    const Text2Geometry geometry = Text2GeometryOf(modelCode);
    QImage image(geometry.columns, geometry.rows, QImage::Format_Indexed8);
    image.setColorTable(LedPalette());
    image.fill(Dark);

    const QStringList lines = Text2Lines(text);
    const int glyphRows = GlyphHeight(geometry.glyphs);
    const int firstRows[] = {geometry.line1Row, geometry.line2Row};
    for (int n = 0; n < 2; ++n) {
        const QString line = CentredText2Line(lines[n]);
        // Caps the line at 8 cells; its remaining characters are not drawn.
        const auto cells = std::min<qsizetype>(line.size(), Text2CellsPerLine);
        for (int p = 0; p < cells; ++p) {
            // With the HD2 geometry, cell 3 starts at column 6 + 3 * (5 + 1) = 24.
            const int x0 = geometry.firstColumn + p * (geometry.cellWidth + geometry.gap);
            for (int r = firstRows[n]; r < firstRows[n] + glyphRows; ++r)
                for (int x = x0; x < x0 + geometry.cellWidth; ++x)
                    PutPixel(image, r, x, r - firstRows[n], x - x0, geometry.glyphs, line[p]);
        }
    }
    return image;
}

} // namespace tessaro
