#pragma once

#include "schedules/TimeEntry.h"

#include <QLineEdit>
#include <QString>

#include <functional>

class QMenu;

namespace tessaro {

// Looks up a translated message by its key.
using MessageLookup = std::function<QString(const QString &key)>;

// A time field of the schedule windows, filled from the keyboard: a time typed in any of the
// forms ParseTypedTime reads, taken on Enter or when the field is left; Up and Down step five
// minutes, Page Up and Page Down an hour; Alt+Down or F4 (or the arrow at its end) opens the pick
// list of hours and their minutes. Escape puts back the stored time while something is typed.
// The field decides nothing: the window hands each time to the schedule and shows the outcome.
class TimeField : public QLineEdit
{
    Q_OBJECT

public:
    explicit TimeField(const QString &name, QWidget *parent = nullptr);

    // Shows the stored time ("09", "30" from the fields, shown "09:30") and clears a refusal.
    void showTime(const QString &hour, const QString &minute);
    // Keeps what was typed and shows why it is not taken, on the field and to screen readers.
    void showRefusal(const QString &reason);
    bool isRefused() const { return m_refused; }
    // The tooltip of the arrow that opens the pick list.
    void setPickListName(const QString &name);

    // As wide as "00:00" and its arrow need, not as a line of text: seven days of four fields
    // must fit a small screen.
    QSize sizeHint() const override;

    // Opens the pick list below the field, on the stored hour.
    QMenu *openPickList();

signals:
    // A time was typed, stepped to or picked; the window stores it or refuses it.
    void timeEntered(tessaro::ClockTime time);
    // What was typed is not a time the schedules take.
    void entryRefused(tessaro::TimeRefusal refusal);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void takeTypedText();
    void clearRefusal();
    void step(int minutes);

    ClockTime m_stored;
    QString m_shownText;
    bool m_refused = false;
    QAction *m_pickAction = nullptr;
};

// A translated message, or `fallback` when the language has none (or there is no lookup).
QString MessageOr(const MessageLookup &lookup, const QString &key, const QString &fallback);
// Why a time was not taken, in the interface language.
QString RefusalMessage(TimeRefusal refusal, const MessageLookup &lookup);

// The text and colours shared by the schedule windows: white, black text.
void StyleScheduleWindow(QWidget *window);

} // namespace tessaro
