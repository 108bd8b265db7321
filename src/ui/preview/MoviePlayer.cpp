/*
 * Draws the current frame of the clip in use, which is either the control's own clip or one passed
 * to showClip, and repaints when the own clip loads or is refused. SetMovie, Forward and Rewind
 * act on the clip in use and repaint.
 */
#include "ui/preview/MoviePlayer.h"

#include <QPainter>

namespace tessaro {

MoviePlayer::MoviePlayer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    m_ownClip.cache().setDecodeInBackground(true);
    connect(&m_ownClip, &MovieClip::loaded, this, qOverload<>(&QWidget::update));
    connect(&m_ownClip, &MovieClip::refused, this, [this](const QString &path) {
        update();
        emit movieRefused(path);
    });
}

void MoviePlayer::showClip(MovieClip *clip)
{
    // Null falls back to the own clip, so m_clip is never null and the other methods use it
    // without checking.
    m_clip = clip ? clip : &m_ownClip;
    update();
}

bool MoviePlayer::SetMovie(const QString &path)
{
    // Only the own clip gets the control's size, even when another clip is shown, since that
    // clip's owner sets its frame size.
    m_ownClip.setFrameSize(size());
    if (!m_clip->setMovie(path))
        return false;
    update();
    return true;
}

void MoviePlayer::Forward()
{
    // With no frames, nothing has loaded and there is nothing to step.
    if (m_clip->frameCount() <= 0)
        return;
    m_clip->forward();
    update();
}

void MoviePlayer::Rewind()
{
    if (m_clip->frameCount() <= 0)
        return;
    m_clip->rewind();
    update();
}

void MoviePlayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QImage frame = m_clip->currentImage();
    if (frame.isNull()) {
        // WA_OpaquePaintEvent means Qt does not clear the background, so the whole control is
        // filled when there is no frame.
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Enlarged frames keep sharp pixels; reduced ones are smoothed so thin lines do not vanish.
    const bool reduced = frame.width() > width() || frame.height() > height();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, reduced);
    painter.drawImage(rect(), frame);
}

} // namespace tessaro
