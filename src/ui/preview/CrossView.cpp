/*
 * Keeps an image of the engine's grid and paints the widget from it. The constructor draws every
 * cell once. Each gridChanged redraws only the reported cells into the image and schedules a
 * repaint of their pixel rectangle, and paintEvent copies that area from the image.
 */
#include "ui/preview/CrossView.h"

#include "preview/PreviewEngine.h"

#include <QPaintEvent>
#include <QPainter>

namespace tessaro {

CrossView::CrossView(PreviewEngine &engine, QWidget *parent)
    : QWidget(parent), m_engine(&engine), m_picture(PictureSize, PictureSize, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("Image11"));
    setFixedSize(PictureSize, PictureSize);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The whole grid is drawn before any change is reported, so the first paint already shows
    // every cell.
    drawCells(QRect(0, 0, PreviewGrid::Size, PreviewGrid::Size));
    connect(&engine, &PreviewEngine::gridChanged, this, [this](QRect cells) {
        drawCells(cells);
        update(pixelRectOfCells(cells));
    });
}

QRect CrossView::pixelRectOfCells(const QRect &cells)
{
    // Each cell takes Pitch pixels each way, e.g. cells QRect(2, 3, 1, 1) give QRect(8, 12, 4, 4).
    return QRect(cells.left() * Pitch, cells.top() * Pitch, cells.width() * Pitch,
                 cells.height() * Pitch);
}

void CrossView::drawCells(const QRect &cells)
{
    // m_engine is a QPointer, so once the engine is gone nothing more is drawn and the image keeps
    // its last cells.
    if (!m_engine)
        return;
    const PreviewGrid &grid = m_engine->grid();
    // Clipping to the grid keeps an oversized or negative rectangle from writing outside the
    // image's scan lines.
    const QRect area = cells.intersected(QRect(0, 0, PreviewGrid::Size, PreviewGrid::Size));
    for (int row = area.top(); row <= area.bottom(); ++row) {
        for (int column = area.left(); column <= area.right(); ++column) {
            // The gaps between cells are black on the cross and white in the corners.
            const QRgb gap
                = PreviewGrid::isOutsideCross(column, row) ? PreviewGrid::Outside : 0xFF000000;
            const QRgb colour = grid.cell(column, row);
            for (int y = 0; y < Pitch; ++y) {
                auto *line = reinterpret_cast<QRgb *>(m_picture.scanLine(row * Pitch + y));
                for (int x = 0; x < Pitch; ++x) {
                    // In each 4 x 4 block, columns 1 to 3 and rows 0 to 2 take the cell colour,
                    // leaving column 0 and row 3 as the gap.
                    const bool inCell = x >= 1 && y <= 2;
                    line[column * Pitch + x] = inCell ? colour : gap;
                }
            }
        }
    }
}

void CrossView::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    const QRect area = event->rect().intersected(rect());
    // Source and target are the same rectangle, so the image is copied without being moved.
    painter.drawImage(area, m_picture, area);
}

} // namespace tessaro
