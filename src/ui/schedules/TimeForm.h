#pragma once

#include "core/SchedulePayloads.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tessaro {

class OpeningHours;
class TimeField;

// Looks up a translated message by its key.
using MessageLookup = std::function<QString(const QString &key)>;

// The working-hours window: a row of eight time fields per day, the non-stop column, the daily
// switch-off and switch-on times. Everything it shows lives in OpeningHours.
class TtimeForm : public QDialog
{
    Q_OBJECT

public:
    TtimeForm(OpeningHours &hours, QWidget *parent = nullptr);
    // What the last validation made for the crosses.
    const SchedulePayloads &payloads() const { return m_payloads; }

    void setMessageLookup(MessageLookup lookup) { m_message = std::move(lookup); }

    // What showing the window does: reads the settings into the fields. Also run once at
    // start-up without showing the window.
    void FormShow();
    // Restores the hours of a snapshot into the fields and the settings; a damaged snapshot
    // is reported and changes nothing.
    bool Writeini(const QString &snapshot);

    TimeField *edit(int number) const { return m_edits.at(size_t(number - 1)); }
    QCheckBox *nonStopBox(int day) const { return m_nonStop.at(size_t(day - 1)); }

signals:
    // "Valider" saved the hours and put the payloads into the send record; the window is
    // closed. An hours-only send goes on from here.
    void validated();
    // Closed after being shown without "Valider": the send in progress is to be cancelled.
    void sendCancelled();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    void openWeeklyList(int number);
    void moveFocusOn(int number);
    void Button9Click();
    void btn1Click();
    void showError(const QString &text);

    OpeningHours &m_hours;
    SchedulePayloads m_payloads;
    MessageLookup m_message;
    std::array<TimeField *, 56> m_edits {};
    std::array<QCheckBox *, 7> m_nonStop {};
    QCheckBox *m_chk1 = nullptr;
    TimeField *m_edt1 = nullptr;
    TimeField *m_edt2 = nullptr;
    TimeField *m_rzdt1 = nullptr;
    TimeField *m_rzdt2 = nullptr;
};

} // namespace tessaro
