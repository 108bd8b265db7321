#pragma once

#include "ui/schedules/ScheduleWindow.h"

#include <array>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tessaro {

class OpeningHours;
class TimeField;

// The working-hours window: a row of four time fields per day under the headers "morning" and
// "afternoon", "opens" and "closes", the non-stop column, the daily switch-off and switch-on
// times. Everything it shows lives in OpeningHours.
class OpeningHoursWindow : public ScheduleWindow
{
    Q_OBJECT

public:
    OpeningHoursWindow(OpeningHours &hours, QWidget *parent = nullptr);
    // What showing the window does: reads the settings into the fields. Also run once at
    // start-up without showing the window.
    void showStored() override;
    // Restores the hours of a snapshot into the fields and the settings; a damaged snapshot
    // is reported and changes nothing.
    bool Writeini(const QString &snapshot);

    // The field that shows Edit `number` (1 ... 56): an hour and its minute share one field.
    TimeField *edit(int number) const;
    TimeField *dayField(int day, DaySlot slot) const
    {
        return m_fields.at(size_t(4 * (day - 1) + int(slot)));
    }
    TimeField *switchOffField() const { return m_switchOff; }
    TimeField *switchOnField() const { return m_switchOn; }
    QCheckBox *nonStopBox(int day) const { return m_nonStop.at(size_t(day - 1)); }

private:
    void build();
    void refresh() override;
    void nameFields() override;
    QList<TimeField *> timeFields() const override;
    bool validateModel(SchedulePayloads &payloads, QString *error) override;
    bool closeModel() override;
    void showHelp();

    OpeningHours &m_hours;
    std::array<TimeField *, 28> m_fields {};
    std::array<QLabel *, 7> m_dayNames {};
    std::array<QLabel *, 2> m_periodHeaders {};
    std::array<QLabel *, 4> m_slotHeaders {};
    std::array<QCheckBox *, 7> m_nonStop {};
    QCheckBox *m_chk1 = nullptr;
    QLabel *m_switchOnLabel = nullptr;
    TimeField *m_switchOff = nullptr;
    TimeField *m_switchOn = nullptr;
};

} // namespace tessaro
