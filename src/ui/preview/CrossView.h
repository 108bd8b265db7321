#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

namespace tessaro {

class PreviewEngine;

// The picture of the cross (`Image11`): the engine's 48 x 48 cells as 3 x 3 pixel squares on a
// 4-pixel pitch, 192 x 192, the four corners white. Holds the picture at its own size and draws it
// scaled to the screen without smoothing, so the cells stay sharp at any device pixel ratio.
// Repaints only the cells the engine reports as changed.
class CrossView : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Pitch = 4;
    static constexpr int PictureSize = 48 * Pitch;

    explicit CrossView(PreviewEngine &engine, QWidget *parent = nullptr);

    // The picture as the cells stand now, one pixel a logical pixel.
    const QImage &picture() const { return m_picture; }
    // The widget rectangle the cells of `cells` occupy.
    static QRect pixelRectOfCells(const QRect &cells);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawCells(const QRect &cells);

    QPointer<PreviewEngine> m_engine;
    QImage m_picture;
};

} // namespace tessaro
