/*
 * Builds the on/off matrices the preview shows for time and date items. Each draw formats the
 * text, picks a TimeFont from the size code and copies the font pixels into a 16-row matrix stored
 * row-major. DrawText fills only the rows of the font's band and records the columns that hold
 * characters as the content width. StaticDateOffset uses that width to centre a static date in the
 * 48-column band.
 */
#include "programme/rendering/PreviewMatrix.h"

#include "programme/rendering/TimeFonts.h"

namespace tessaro {

PreviewMatrix::PreviewMatrix(int columns)
    : m_columns(std::max(columns, 0)), m_cells(static_cast<std::size_t>(m_columns * Rows), false)
{
}

bool PreviewMatrix::isLit(int row, int column) const
{
    // Reads outside the matrix return false and writes outside it are ignored, so drawing code may
    // run past the edges.
    if (row < 0 || row >= Rows || column < 0 || column >= m_columns)
        return false;
    // Row-major: row 2, column 5 of a 48-column matrix is cell 101.
    return m_cells[static_cast<std::size_t>(row * m_columns + column)];
}

void PreviewMatrix::setLit(int row, int column, bool lit)
{
    if (row < 0 || row >= Rows || column < 0 || column >= m_columns)
        return;
    m_cells[static_cast<std::size_t>(row * m_columns + column)] = lit;
}

void PreviewMatrix::clear()
{
    // Keeps the size and the content width; only the cells go dark.
    std::fill(m_cells.begin(), m_cells.end(), false);
}

QString PreviewMatrix::toArt() const
{
    QString art;
    for (int row = 0; row < Rows; ++row) {
        if (row > 0)
            art += u'\n';
        for (int column = 0; column < m_columns; ++column)
            art += isLit(row, column) ? u'#' : u'.';
    }
    return art;
}

QString TimeText(QTime time)
{
    return time.toString(QStringLiteral("HH:mm"));
}

QString DateText(QDate date, bool isStatic, QChar separator)
{
    const QString day = date.toString(QStringLiteral("dd"));
    const QString month = date.toString(QStringLiteral("MM"));
    QString text = isStatic
        ? day + separator + month
        : day + separator + month + separator + date.toString(QStringLiteral("yyyy"));
    // The replacement runs after joining, so a '-' separator also comes out as '/': "05-03-2026"
    // becomes "05/03/2026".
    return text.replace(u'-', u'/');
}

namespace {

// The band row of glyph row 0: the glyphs stand centred, the 8x16 font one row lower so its
// ten-row digits sit in the middle (4 for 8x8, 1 for 8x16, 0 for 16x16).
int FirstBandRow(TimeFont font)
{
    const int height = TimeFontHeight(font);
    return PreviewMatrix::Rows / 2 - height / 2 + (font == TimeFont::Medium8x16 ? 1 : 0);
}

void DrawText(PreviewMatrix &matrix, const QString &text, TimeFont font)
{
    const int cell = TimeFontCellWidth(font);
    const int firstRow = FirstBandRow(font);
    // Clipped to the last matrix row: the 8x16 font starts at row 1, so its bottom font row would
    // fall on row 16 and is not drawn.
    const int lastRow = std::min(firstRow + TimeFontHeight(font) - 1, PreviewMatrix::Rows - 1);
    // Only the characters count here, not the extra empty cell DrawTimeMatrix may add.
    const auto width = static_cast<int>(text.size()) * cell;
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < width; ++column)
            matrix.setLit(row, column,
                          TimeFontPixel(font, text[column / cell], row - firstRow, column % cell));
    matrix.setContentWidth(width);
}

} // namespace

PreviewMatrix DrawTimeMatrix(QTime time, std::uint8_t sizeCode)
{
    const TimeFont font = TimeFontForSizeCode(sizeCode);
    const QString text = TimeText(time);
    const int cell = TimeFontCellWidth(font);
    // "09:05" has 5 characters plus one cell for the colon, so with an 8-column cell the matrix is
    // 48 wide while the content is 40.
    const auto cells = static_cast<int>(text.size()) + (text.contains(u':') ? 1 : 0);
    PreviewMatrix matrix(cell * cells);
    DrawText(matrix, text, font);
    return matrix;
}

PreviewMatrix DrawDateMatrix(QDate date, bool isStatic, std::uint8_t sizeCode, QChar separator)
{
    TimeFont font = TimeFontForSizeCode(sizeCode);
    // The static date is drawn in the medium font instead of the large one.
    if (isStatic && font == TimeFont::Large16x16)
        font = TimeFont::Medium8x16;
    const QString text = DateText(date, isStatic, separator);
    PreviewMatrix matrix(TimeFontCellWidth(font) * static_cast<int>(text.size()));
    DrawText(matrix, text, font);
    return matrix;
}

int StaticDateOffset(const PreviewMatrix &matrix)
{
    // Negative when the content is wider than the band. A 40-column "05/03" starts at column 4.
    return (PreviewMatrix::BandColumns - matrix.contentWidth()) / 2;
}

} // namespace tessaro
