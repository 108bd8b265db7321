#pragma once

#include "schedules/SpecialPeriods.h"
#include "schedules/TimeEntry.h"
#include "schedules/WeeklyHours.h"

#include <QDate>
#include <QString>

namespace tessaro {

struct SchedulePayloads;

// The schedule snapshots that outlive the windows.
struct ScheduleSnapshots
{
    QString current; // the schedule in force, saved with a programme
    QString lastWorkingHours; // read by the history record of a send (NormalPeriod.time1)
    QString lastSpecialPeriods; // read by the history record of a special send (SpecilPeriod)
};

// The logic behind the working-hours window: the hours it shows, its settings, its payloads.
// Every operation works without the window.
class OpeningHours
{
public:
    OpeningHours(QString settingsPath, ScheduleSnapshots &snapshots);

    const WeeklyHours &hours() const { return m_hours; }
    // Set by load, cleared by validate, tested by close.
    bool shownNotValidated() const { return m_shownNotValidated; }

    // Reads [time] with the window defaults, makes the snapshot current and marks the window
    // shown and not validated. An unreadable settings file gives the defaults and the reason.
    bool load(QString *error = nullptr);
    // The same without marking the window shown: for a programme save.
    bool reload(QString *error = nullptr);

    void pickWeekly(int editNumber, const QString &twoDigits); // SetTime
    void pickSwitchOffHour(int hour);
    void pickSwitchOffMinute(int minute);
    void pickSwitchOnHour(int hour);
    void pickSwitchOnMinute(int minute);
    // A time typed or picked in the window; refused times change nothing (TimeEntry.h).
    TimeRefusal enterWeekly(int day, DaySlot slot, ClockTime time);
    TimeRefusal enterSwitchOff(ClockTime time);
    TimeRefusal enterSwitchOn(ClockTime time);
    void setNonStop(int day, bool nonStop);
    void setSwitchOff(bool enabled);

    // Fills Timeness, TimeStop and TimeStart, writes [time], makes the snapshot current and
    // clears the shown-not-validated mark. When a time is not a time of day (CheckWeeklyHours)
    // or the settings cannot be written, nothing of this happens and the reason is returned.
    bool validate(SchedulePayloads &send, QString *error = nullptr);
    // Writeini: the hours of a snapshot, written to the settings file; nothing is sent and the
    // current snapshot stays. An empty snapshot (a programme without items stores none) holds
    // nothing to restore. False with the reason, and nothing changed, when the snapshot is
    // damaged or the settings cannot be written.
    bool restore(const QString &snapshot, QString *error = nullptr);
    // FormClose: records the last working-hours snapshot. True when the send in progress is to
    // be cancelled (the window was shown and not validated).
    bool close();

    // The snapshot of the hours as they stand.
    QString snapshot() const { return WorkingHoursSnapshot(m_hours); }

private:
    bool writeSettings(QString *error) const;

    QString m_settingsPath;
    ScheduleSnapshots &m_snapshots;
    WeeklyHours m_hours = WeeklyHours::windowDefaults();
    bool m_shownNotValidated = false;
};

// The logic behind the special-period window.
class SpecialPeriodsEditor
{
public:
    SpecialPeriodsEditor(QString settingsPath, ScheduleSnapshots &snapshots,
                         QDate today = QDate::currentDate());

    const SpecialPeriods &periods() const { return m_periods; }
    bool shownNotValidated() const { return m_shownNotValidated; }

    // Reads [time]: dates before `today` become today. A stored date that is not "dd-MM-yyyy"
    // stops the load with the message "dd-MM-yyyy": the periods stay as they were, no snapshot
    // is made and the window is not marked shown.
    bool load(QDate today, QString *error = nullptr);

    void pickTime(int editNumber, const QString &value); // PopuClick
    // A time typed or picked for point 1 ... 6; a refused time changes nothing.
    TimeRefusal enterTime(int point, ClockTime time);
    void changeDate(int point, QDate date);
    void setDisabled(int period, bool disabled);

    // Fills Timeness, writes [time], makes the snapshot current and clears the mark. When the
    // settings cannot be written, nothing of this happens and the reason is returned.
    bool validate(SchedulePayloads &send, QString *error = nullptr);
    // Writeini. A snapshot without "-" is ignored; a damaged one changes nothing and gives
    // "time:" + snapshot + line break + "dd-MM-yyyy". A failed write is refused likewise, with
    // its reason.
    SnapshotRestore restore(const QString &snapshot, QString *error = nullptr);
    // FormClose: records the last special-period snapshot. True when the send in progress is to
    // be cancelled.
    bool close();

    QString snapshot() const { return SpecialPeriodsSnapshot(m_periods); }

private:
    bool writeSettings(QString *error) const;

    QString m_settingsPath;
    ScheduleSnapshots &m_snapshots;
    SpecialPeriods m_periods;
    bool m_shownNotValidated = false;
};

// Both schedules with their shared snapshots; the main window keeps one for the whole run.
class Schedules
{
public:
    explicit Schedules(const QString &settingsPath, QDate today = QDate::currentDate());
    Schedules(const Schedules &) = delete;
    Schedules &operator=(const Schedules &) = delete;

    OpeningHours &openingHours() { return m_openingHours; }
    SpecialPeriodsEditor &specialPeriods() { return m_specialPeriods; }
    ScheduleSnapshots &snapshots() { return m_snapshots; }
    const ScheduleSnapshots &snapshots() const { return m_snapshots; }

    // The snapshot to save with a programme of `kind` (0 normal, 1 special): the opening hours
    // read afresh from the settings file (they become the current snapshot), the special
    // periods as they stand.
    QString snapshotForProgramme(int kind, QString *error = nullptr);

private:
    ScheduleSnapshots m_snapshots;
    OpeningHours m_openingHours;
    SpecialPeriodsEditor m_specialPeriods;
};

} // namespace tessaro
