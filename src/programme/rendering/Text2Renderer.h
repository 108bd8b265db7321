#pragma once

#include "programme/rendering/GlyphSets.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tessaro {

// Where the two lines of eight cells of a Text2 item stand on the matrix of one model.
struct Text2Geometry
{
    GlyphSet glyphs;
    int rows; // the pixel grid: 16 x 48, or 24 x 72 for the HD models
    int columns;
    int firstColumn; // of the first cell
    int cellWidth; // glyph columns shown
    int gap; // dark columns between cells
    int line1Row; // first grid row of each line; a line is as high as its glyphs
    int line2Row;
};

inline constexpr int Text2CellsPerLine = 8;

Text2Geometry Text2GeometryOf(QStringView modelCode);

// The two lines drawn from the editor's text: the first two, the second empty when there is
// only one. Lines end with "\n", "\r\n" or "\r".
QStringList Text2Lines(const QString &text);

// The line with ceil((8 - k) / 2) blanks in front when it has k < 8 characters.
QString CentredText2Line(const QString &line);

// Sets grid pixel (row, column) of `image` from the glyph pixel when the character is in the set
// of the model; a character outside the set leaves the pixel as it is.
void PutGlyphPixel(QImage &image, int row, int column, int glyphRow, int glyphColumn,
                   QStringView modelCode, QChar character);

// The bitmap of a Text2 item for one model: lit pixels pure red, the rest black, 16-shade palette.
// Cells past the eighth of a longer line fall outside the grid and are left out.
QImage RenderText2Bitmap(const QString &text, QStringView modelCode);

} // namespace tessaro
