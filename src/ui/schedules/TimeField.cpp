#include "ui/schedules/TimeField.h"

#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace tessaro {

TimeField::TimeField(const QString &name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(name);
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    setFixedWidth(30);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void TimeField::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton && isEnabled())
        emit pickRequested();
}

void TimeField::keyPressEvent(QKeyEvent *event)
{
    // Only focus moves get through; everything typed is dropped.
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        QLineEdit::keyPressEvent(event);
        break;
    case Qt::Key_Escape:
        event->ignore(); // the window's to close
        break;
    default:
        event->accept();
    }
}

void TimeField::keyReleaseEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        // The release of the key that brought the focus here moves nothing.
        break;
    default:
        if (!event->isAutoRepeat())
            emit keyReleased();
    }
    event->accept();
}

SeparatorMark::SeparatorMark(const QString &text, QWidget *parent) : QWidget(parent), m_text(text)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize SeparatorMark::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 4, metrics.height()};
}

void SeparatorMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}

QStringList HourEntries(bool twoDigits)
{
    QStringList entries;
    for (int hour = 0; hour <= 23; ++hour)
        entries << (twoDigits ? QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))
                              : QString::number(hour));
    return entries;
}

QStringList MinuteEntries(bool twoDigits)
{
    QStringList entries;
    for (int minute = 0; minute <= 55; minute += 5)
        entries << (twoDigits ? QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0'))
                              : QString::number(minute));
    return entries;
}

QMenu *OpenPickList(TimeField *field, const QStringList &entries,
                    const std::function<void(const QString &)> &picked)
{
    auto *menu = new QMenu(field);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (const QString &entry : entries)
        menu->addAction(entry);
    QObject::connect(menu, &QMenu::triggered, field,
                     [picked](QAction *action) { picked(action->text()); });
    menu->popup(field->mapToGlobal(QPoint(0, field->height())));
    return menu;
}

void StyleScheduleWindow(QWidget *window)
{
    window->setAutoFillBackground(true);
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(white);
}

} // namespace tessaro
