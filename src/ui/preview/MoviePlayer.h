#pragma once

#include "preview/MovieClip.h"

#include <QWidget>

namespace tessaro {

// The animated preview control (`ShockwaveFlash1`, and the 64 x 64 `Cross_UP` and `Cross_down`):
// shows the current frame of a movie scaled to the whole control. It owns a movie of its own, or
// shows one that the preview engine steps (`showClip`). Play and Stop do nothing: the preview's
// timers drive the frames. Its own movie decodes in the background, its frames reduced to the
// control.
class MoviePlayer : public QWidget
{
    Q_OBJECT

public:
    explicit MoviePlayer(QWidget *parent = nullptr);

    // Shows `clip` instead of the control's own movie; null goes back to the own one. The clip
    // must outlive the control or be replaced before it goes; its owner sets its frame size.
    void showClip(MovieClip *clip);

    // The file name lower-cased and ".swf" read as ".gif"; a missing or unreadable file keeps
    // the previous movie (false then). The movie shows once decoded.
    bool SetMovie(const QString &path);
    void Forward();
    void Rewind();
    void Paint() { update(); }
    void Play() { }
    void Stop() { }

    QString moviePath() const { return m_clip->path(); }
    int currentFrame() const { return m_clip->currentFrame(); }
    int frameCount() const { return m_clip->frameCount(); }

signals:
    // The control's own movie at `path` is over what a movie may cost: nothing is shown.
    void movieRefused(const QString &path);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    MovieClip m_ownClip;
    MovieClip *m_clip = &m_ownClip;
};

} // namespace tessaro
