#pragma once

#include <QColor>
#include <QRect>
#include <QString>

#include <array>

namespace tessaro {

// The picture of the cross the preview paints: 48 x 48 cells, each a colour. The four 16 x 16
// corners lie outside the cross; the band is rows 16..31, the arm squares columns 16..31 of rows
// 0..15 and 32..47.
class PreviewGrid
{
public:
    static constexpr int Size = 48;
    static constexpr int BandTop = 16;
    static constexpr int BandRows = 16;
    static constexpr int ArmLeft = 16;
    static constexpr int ArmColumns = 16;
    static constexpr int LowerArmTop = 32;

    static constexpr QRgb Unlit = 0xFF000000;
    static constexpr QRgb Outside = 0xFFFFFFFF;
    static constexpr QRgb Green = 0xFF00FF00;
    static constexpr QRgb White = 0xFFFFFFFF;

    PreviewGrid();

    static bool isOutsideCross(int column, int row);

    // Unlit for a cell outside the grid.
    QRgb cell(int column, int row) const;
    // True when the cell changed.
    bool setCell(int column, int row, QRgb colour);

    // Rows of the band as text: 'o' where the cell has `lit`, '.' where it is unlit, '*' for any
    // other colour.
    QString bandArt(QRgb lit) const;
    // The upper arm square (rows 0..15, columns 16..31) in the same letters.
    QString armArt(QRgb lit, bool lower = false) const;

    bool operator==(const PreviewGrid &) const = default;

private:
    QString art(int left, int top, int columns, int rows, QRgb lit) const;

    std::array<QRgb, Size * Size> m_cells {};
};

} // namespace tessaro
