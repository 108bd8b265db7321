#pragma once

#include "ui/schedules/ScheduleWindow.h"

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;

namespace tessaro {

class SpecialPeriodsEditor;
class TimeField;

// The special-period window: three periods, each a start and an end date with their times, and
// a check box that disables the period. Everything it shows lives in SpecialPeriodsEditor.
class SpecialPeriodsWindow : public ScheduleWindow
{
    Q_OBJECT

public:
    SpecialPeriodsWindow(SpecialPeriodsEditor &periods, QWidget *parent = nullptr);
    ~SpecialPeriodsWindow() override;

    // What showing the window does: reads the settings (dates before today show today).
    void showStored() override;
    // Restores a snapshot into the fields and the settings. A snapshot without "-" is ignored;
    // a damaged one is reported and changes nothing.
    bool Writeini(const QString &snapshot);

    // The field that shows Edit `number` (1 ... 12): an hour and its minute share one field.
    TimeField *edit(int number) const { return timeField((number + 1) / 2); }
    TimeField *timeField(int point) const { return m_times.at(size_t(point - 1)); }
    QDateEdit *datePicker(int point) const { return m_dates.at(size_t(point - 1)); }
    // Ticked: the period is sent; unticked, it is stored as disabled.
    QCheckBox *useBox(int period) const { return m_checks.at(size_t(period - 1)); }

private:
    void build();
    void refresh() override;
    void nameFields() override;
    QList<TimeField *> timeFields() const override;
    bool validateModel(SchedulePayloads &payloads, QString *error) override;
    bool closeModel() override;
    void dateChosen(int point);

    SpecialPeriodsEditor &m_periods;
    std::array<TimeField *, 6> m_times {};
    std::array<QLabel *, 3> m_periodNames {};
    std::array<QLabel *, 4> m_columnHeaders {};
    std::array<QDateEdit *, 6> m_dates {};
    std::array<QCheckBox *, 3> m_checks {};
    bool m_refreshing = false;
};

} // namespace tessaro
