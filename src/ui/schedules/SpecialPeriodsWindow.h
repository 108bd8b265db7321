#pragma once

#include "core/SchedulePayloads.h"
#include "ui/schedules/TimeField.h"

#include <QDialog>

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;

namespace tessaro {

class SpecialPeriodsEditor;
class TimeField;

// The special-period window: three periods, each a start and an end date with their times, and
// a check box that disables the period. Everything it shows lives in SpecialPeriodsEditor.
class SpecialPeriodsWindow : public QDialog
{
    Q_OBJECT

public:
    SpecialPeriodsWindow(SpecialPeriodsEditor &periods, QWidget *parent = nullptr);
    // What the last validation made for the crosses.
    const SchedulePayloads &payloads() const { return m_payloads; }
    ~SpecialPeriodsWindow() override;

    void setMessageLookup(MessageLookup lookup) { m_message = std::move(lookup); }

    // What showing the window does: reads the settings (dates before today show today).
    void showStored();
    // Restores a snapshot into the fields and the settings. A snapshot without "-" is ignored;
    // a damaged one is reported and changes nothing.
    bool Writeini(const QString &snapshot);

    // The field that shows Edit `number` (1 ... 12): an hour and its minute share one field.
    TimeField *edit(int number) const { return timeField((number + 1) / 2); }
    TimeField *timeField(int point) const { return m_times.at(size_t(point - 1)); }
    QDateEdit *datePicker(int point) const { return m_dates.at(size_t(point - 1)); }
    QCheckBox *disabledBox(int period) const { return m_checks.at(size_t(period - 1)); }

signals:
    // "VALIDER" saved the periods and put the payload into the send record; the window is closed.
    void validated();
    // Closed after being shown without "VALIDER": the send in progress is to be cancelled.
    void sendCancelled();

public slots:
    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void build();
    void refresh();
    void dateChosen(int point);
    void validate();
    void showError(const QString &text);
    void nameFields();

    SpecialPeriodsEditor &m_periods;
    SchedulePayloads m_payloads;
    MessageLookup m_message;
    std::array<TimeField *, 6> m_times {};
    std::array<QLabel *, 3> m_periodNames {};
    std::array<QLabel *, 4> m_columnHeaders {};
    QLabel *m_entryError = nullptr;
    std::array<QDateEdit *, 6> m_dates {};
    std::array<QCheckBox *, 3> m_checks {};
    bool m_refreshing = false;
};

} // namespace tessaro
