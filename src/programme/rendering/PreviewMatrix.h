#pragma once

#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <vector>

namespace tessaro {

// The on/off cells the preview shows in the cross's horizontal band: 16 rows, as many columns as
// whoever fills it chooses. The content width is the part that holds characters; the matrix may
// be one empty cell wider.
class PreviewMatrix
{
public:
    static constexpr int Rows = 16;
    // The width of the band on the cross.
    static constexpr int BandColumns = 48;

    PreviewMatrix() = default;
    explicit PreviewMatrix(int columns);

    int columns() const { return m_columns; }
    int contentWidth() const { return m_contentWidth; }
    void setContentWidth(int width) { m_contentWidth = width; }

    // False outside the matrix.
    bool isLit(int row, int column) const;
    void setLit(int row, int column, bool lit = true);
    void clear();

    // One line a row, '#' lit and '.' dark.
    QString toArt() const;

    bool operator==(const PreviewMatrix &) const = default;

private:
    int m_columns = 0;
    int m_contentWidth = 0;
    std::vector<bool> m_cells;
};

// "09:05": two-digit hours 00..23, ":", two-digit minutes.
QString TimeText(QTime time);
// "05/03/2026", or "05/03" for a static item, with `separator` between the parts; every "-" then
// becomes "/".
QString DateText(QDate date, bool isStatic, QChar separator = u'/');

// The time in the font of the size code (Date, time and temperature codes 0x20, 0x30, 0x40).
// The matrix has one empty cell after the characters when the text holds ":".
PreviewMatrix DrawTimeMatrix(QTime time, std::uint8_t sizeCode);
// The date; a static item of the large size is drawn with the medium font.
PreviewMatrix DrawDateMatrix(QDate date, bool isStatic, std::uint8_t sizeCode,
                             QChar separator = u'/');
// The first band column of a static date standing centred in the band.
int StaticDateOffset(const PreviewMatrix &matrix);

} // namespace tessaro
