/*
 * Keeps the 48 x 48 cross picture as one row-major array of colours, cell (column, row) at index
 * row * 48 + column. The constructor marks the four corner squares Outside and the rest Unlit.
 * Reads and writes outside the grid are harmless: reads give Unlit, writes change nothing. The art
 * methods turn a rectangle into one letter per cell, for the band and the arm squares.
 */
#include "preview/PreviewGrid.h"

namespace tessaro {

PreviewGrid::PreviewGrid()
{
    for (int row = 0; row < Size; ++row)
        for (int column = 0; column < Size; ++column)
            m_cells[static_cast<std::size_t>(row * Size + column)]
                = isOutsideCross(column, row) ? Outside : Unlit;
}

// A cell is outside only when it lies both left or right of the arm columns and above or below the
// band: (5, 5) is a corner, while (5, 20) is in the band and (20, 5) in the upper arm.
bool PreviewGrid::isOutsideCross(int column, int row)
{
    const bool sideColumn = column < ArmLeft || column >= ArmLeft + ArmColumns;
    const bool armRow = row < BandTop || row >= BandTop + BandRows;
    return sideColumn && armRow;
}

QRgb PreviewGrid::cell(int column, int row) const
{
    if (column < 0 || column >= Size || row < 0 || row >= Size)
        return Unlit;
    return m_cells[static_cast<std::size_t>(row * Size + column)];
}

bool PreviewGrid::setCell(int column, int row, QRgb colour)
{
    if (column < 0 || column >= Size || row < 0 || row >= Size)
        return false;
    QRgb &cell = m_cells[static_cast<std::size_t>(row * Size + column)];
    // Writing the colour a cell already has reports no change, so callers only track cells that
    // really changed.
    if (cell == colour)
        return false;
    cell = colour;
    return true;
}

QString PreviewGrid::art(int left, int top, int columns, int rows, QRgb lit) const
{
    QString text;
    // Each row takes one character per column plus its line break.
    text.reserve((columns + 1) * rows);
    for (int row = top; row < top + rows; ++row) {
        if (row > top)
            text += u'\n';
        for (int column = left; column < left + columns; ++column) {
            const QRgb colour = cell(column, row);
            text += colour == lit ? u'o' : colour == Unlit ? u'.' : u'*';
        }
    }
    return text;
}

QString PreviewGrid::bandArt(QRgb lit) const
{
    return art(0, BandTop, Size, BandRows, lit);
}

QString PreviewGrid::armArt(QRgb lit, bool lower) const
{
    return art(ArmLeft, lower ? LowerArmTop : 0, ArmColumns, BandRows, lit);
}

} // namespace tessaro
