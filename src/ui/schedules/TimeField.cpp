/*
 * Implements the keyboard time field and the message helpers the schedule windows share. The field
 * keeps the last stored time and the exact text it showed for it. Typed text that differs from
 * that text, or a standing refusal, is what Enter, leaving the field and Escape act on. Typing,
 * stepping and the pick list end in timeEntered or entryRefused and leave m_stored alone; only
 * showTime, called from the window's refresh, sets it. MessageOr and RefusalMessage turn refusal
 * kinds into text from a lookup, with French fallbacks.
 */
#include "ui/schedules/TimeField.h"

#include "schedules/ScheduleSettings.h"
#include "ui/localisation/PlainText.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>

namespace tessaro {

namespace {

constexpr int MinutesPerDay = 24 * 60;

} // namespace

TimeField::TimeField(const QString &name, QWidget *parent) : QLineEdit(parent)
{
    setObjectName(name);
    setAlignment(Qt::AlignCenter);
    setMaxLength(8);
    m_pickAction = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    connect(m_pickAction, &QAction::triggered, this, [this] { openPickList(); });
    // Room for "00:00" and the arrow, in the font the window uses.
    const QFontMetrics metrics(font());
    // The font height is counted as the arrow's width, with a fixed 28 pixels added for frame and
    // padding.
    setMinimumWidth(metrics.horizontalAdvance(QStringLiteral("00:00")) + metrics.height() + 28);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QLineEdit::editingFinished, this, &TimeField::takeTypedText);
}

QSize TimeField::sizeHint() const
{
    // The width is the constructor's minimum instead of QLineEdit's wider default; the height
    // stays QLineEdit's.
    return {minimumWidth(), QLineEdit::sizeHint().height()};
}

void TimeField::showTime(const QString &hour, const QString &minute)
{
    m_stored = TimeOfFields(hour, minute);
    // A stored text that is not a time (a hand-edited settings file) is shown as it is.
    const bool plain = hour.size() <= 2 && minute.size() <= 2;
    m_shownText = plain ? TimeText(m_stored) : hour + QLatin1Char(':') + minute;
    setText(m_shownText);
    clearRefusal();
}

void TimeField::clearRefusal()
{
    // Returns early, so a field that was never refused keeps any palette or tooltip set on it.
    if (!m_refused)
        return;
    m_refused = false;
    // An empty QPalette falls back to the inherited palette, undoing showRefusal's colours.
    setPalette(QPalette());
    setToolTip(QString());
    setAccessibleDescription(QString());
}

void TimeField::showRefusal(const QString &reason)
{
    m_refused = true;
    QPalette marked = palette();
    // A pale red base with black text keeps the typed text readable whatever the window palette
    // is.
    marked.setColor(QPalette::Base, QColor(255, 220, 220));
    marked.setColor(QPalette::Text, Qt::black);
    setPalette(marked);
    SetPlainToolTip(this, reason);
    setAccessibleDescription(reason);
}

void TimeField::setPickListName(const QString &name)
{
    m_pickAction->setToolTip(name);
    m_pickAction->setText(name);
}

QMenu *TimeField::openPickList()
{
    // Built anew at each opening and deleted when closed, taking its entries and their connections
    // with it.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    QAction *current = nullptr;
    for (int hour = 0; hour <= 23; ++hour) {
        QMenu *minutes = menu->addMenu(TwoDigits(hour));
        // One submenu per hour with an entry every ScheduleMinuteStep minutes; a step of 5 gives
        // 12 entries an hour, 288 in all.
        for (int minute = 0; minute < 60; minute += ScheduleMinuteStep) {
            const ClockTime time {hour, minute};
            QAction *entry = minutes->addAction(TimeText(time));
            connect(entry, &QAction::triggered, this, [this, time] { emit timeEntered(time); });
        }
        // Opens on the stored hour's submenu; current stays null when m_stored.hour is outside
        // 0–23.
        if (hour == m_stored.hour)
            current = minutes->menuAction();
    }
    menu->popup(mapToGlobal(QPoint(0, height())), current);
    menu->setActiveAction(current);
    return menu;
}

void TimeField::keyPressEvent(QKeyEvent *event)
{
    const bool alt = event->modifiers().testFlag(Qt::AltModifier);
    switch (event->key()) {
    case Qt::Key_Up:
        // Stepping emits at once, without Enter; each press is a separate time for the window to
        // check.
        step(ScheduleMinuteStep);
        return;
    case Qt::Key_Down:
        if (alt)
            openPickList();
        else
            step(-ScheduleMinuteStep);
        return;
    case Qt::Key_PageUp:
        step(60);
        return;
    case Qt::Key_PageDown:
        step(-60);
        return;
    case Qt::Key_F4:
        openPickList();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter takes what was typed; it also presses the window's default button only when
        // there is nothing to take.
        if (text() != m_shownText || m_refused) {
            takeTypedText();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape first undoes the typing; only a second Escape, with nothing typed, reaches the
        // dialog and closes it.
        if (text() != m_shownText || m_refused) {
            setText(m_shownText);
            clearRefusal();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void TimeField::takeTypedText()
{
    // Leaving the field with nothing new does not resend the stored time. A refused text is parsed
    // again even when unchanged, so its refusal is shown anew.
    if (text() == m_shownText && !m_refused)
        return;
    ClockTime time;
    const TimeRefusal refusal = ParseTypedTime(text(), time);
    if (refusal != TimeRefusal::None)
        emit entryRefused(refusal);
    else
        emit timeEntered(time);
}

void TimeField::step(int minutes)
{
    if (isReadOnly())
        return;
    // Rounds the stored time down to the step before moving. With a step of 5, 09:32 becomes 09:35
    // on Up (570+5=575) and 09:25 on Down; Page Up gives 10:30.
    const int moved
        = m_stored.minutesSinceMidnight() / ScheduleMinuteStep * ScheduleMinuteStep + minutes;
    // At the ends of the day the step is dropped, not wrapped: Up at 23:55 or Down at 00:00 does
    // nothing.
    if (moved < 0 || moved >= MinutesPerDay)
        return;
    emit timeEntered(ClockTime {moved / 60, moved % 60});
}

QString MessageOr(const MessageLookup &lookup, const QString &key, const QString &fallback)
{
    // An empty lookup, or one returning empty text, gives the fallback.
    const QString text = lookup ? lookup(key) : QString();
    return text.isEmpty() ? fallback : text;
}

QString RefusalMessage(TimeRefusal refusal, const MessageLookup &lookup)
{
    switch (refusal) {
    case TimeRefusal::None:
        // A taken time has no message.
        return {};
    case TimeRefusal::NotATime:
        return MessageOr(lookup, QStringLiteral("TimeNotATime"),
                         QStringLiteral("Ce n'est pas une heure : tapez par exemple 9:30 ou "
                                        "0930, de 00:00 à 23:55."));
    case TimeRefusal::OffStep:
        return MessageOr(lookup, QStringLiteral("TimeOffStep"),
                         QStringLiteral("Les minutes vont de 5 en 5 : 00, 05, 10 ... 55."));
    case TimeRefusal::BeforePrevious:
        return MessageOr(lookup, QStringLiteral("TimeBeforePrevious"),
                         QStringLiteral("Cette heure tombe avant l'heure qui la précède."));
    case TimeRefusal::BeforeLatestClosing:
        return MessageOr(lookup, QStringLiteral("TimeBeforeLatestClosing"),
                         QStringLiteral("La croix ne peut s'éteindre avant la dernière "
                                        "fermeture de la semaine."));
    case TimeRefusal::AfterSwitchOff:
        return MessageOr(lookup, QStringLiteral("TimeAfterSwitchOff"),
                         QStringLiteral("La croix se rallume au plus tard à l'heure où elle "
                                        "s'éteint."));
    }
    // Reached only for a value outside the listed cases.
    return {};
}

void StyleScheduleWindow(QWidget *window)
{
    // Without this the white Window colour is not painted behind the children.
    window->setAutoFillBackground(true);
    QPalette white = window->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    window->setPalette(white);
}

} // namespace tessaro
