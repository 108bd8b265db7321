#include "ui/main/ScreenFit.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace tessaro {

namespace {

const QString FitScrollName = QStringLiteral("qt_fit_scroll");

QScreen *ScreenOf(const QWidget *window)
{
    if (QScreen *screen = QGuiApplication::screenAt(window->frameGeometry().center()))
        return screen;
    return window->screen() ? window->screen() : QGuiApplication::primaryScreen();
}

// Shows the window's content scrolled when it cannot fit, each time the window is shown.
class ScreenFitter final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType())
            ScrollWhenTooLarge(static_cast<QWidget *>(watched));
        return false;
    }
};

} // namespace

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

bool ScrollWhenTooLarge(QWidget *window)
{
    QScreen *screen = ScreenOf(window);
    if (!screen || window->isMaximized() || window->isFullScreen())
        return false;
    auto *scroll = window->findChild<QScrollArea *>(FitScrollName, Qt::FindDirectChildrenOnly);
    // The desktop's frame is known once the window was shown; until then it is not counted.
    const QSize frameExtra = window->frameGeometry().size() - window->size();
    const QSize room = screen->availableGeometry().size() - frameExtra;
    if (!scroll) {
        QLayout *layout = window->layout();
        if (!layout)
            return false;
        layout->activate();
        const QSize need = window->minimumSizeHint().expandedTo(window->minimumSize());
        if (need.width() <= room.width() && need.height() <= room.height())
            return false;
        // The window's layout and the controls it holds move into the scrolled area as they are.
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("qt_fit_content"));
        content->setLayout(layout);
        window->setMinimumSize(0, 0);
        window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        scroll = new QScrollArea(window);
        scroll->setObjectName(FitScrollName);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(content);
        auto *outer = new QVBoxLayout(window);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->addWidget(scroll);
    }
    // As large as the content asks, scroll bars included, and no larger than the room.
    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    const QSize content = scroll->widget()->sizeHint() + QSize(bar, bar);
    window->resize(content.boundedTo(room));
    KeepOnScreen(window);
    return true;
}

void FitOnScreenWhenShown(QWidget *window)
{
    window->installEventFilter(new ScreenFitter(window));
}

} // namespace tessaro
