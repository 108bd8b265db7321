#include "ui/main/ScreenFit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace tessaro {

void KeepOnScreen(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen())
        return;
    const QRect frame = window->frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame the desktop draws around the window needs its room too.
    const QSize frameExtra = frame.size() - window->size();
    const QSize size
        = window->size().boundedTo(available.size() - frameExtra).expandedTo(window->minimumSize());
    if (size != window->size())
        window->resize(size);
    const QSize outer = size + frameExtra;
    const int x = std::clamp(frame.x(), available.left(),
                             std::max(available.left(), available.right() + 1 - outer.width()));
    const int y = std::clamp(frame.y(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - outer.height()));
    if (QPoint(x, y) != frame.topLeft())
        window->move(x, y);
}

void MakeRoomForTitle(QWidget *window)
{
    auto *layout = qobject_cast<QBoxLayout *>(window->layout());
    if (!layout || layout->direction() != QBoxLayout::TopToBottom)
        return;
    // A line of no height in the window's own layout: a fixed-size layout keeps to it, where it
    // would overrule a minimum width set on the window.
    auto *room
        = window->findChild<QWidget *>(QStringLiteral("qt_title_room"), Qt::FindDirectChildrenOnly);
    if (!room) {
        room = new QWidget(window);
        room->setObjectName(QStringLiteral("qt_title_room"));
        room->setFixedHeight(0);
        layout->insertWidget(0, room);
        layout->setStretchFactor(room, 0);
    }
    QFont bold = QApplication::font();
    bold.setBold(true);
    QString title = window->windowTitle();
    const QString application = QGuiApplication::applicationDisplayName();
    if (!application.isEmpty() && !title.endsWith(application))
        title += QStringLiteral(" \u2014 ") + application;
    // The window's icon on the left, three buttons on the right.
    constexpr int TitleBarExtras = 140;
    room->setMinimumWidth(QFontMetrics(bold).horizontalAdvance(title) + TitleBarExtras);
}

} // namespace tessaro
