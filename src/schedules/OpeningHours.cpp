/*
 * Implements the working-hours and special-periods editors and the Schedules object that owns both
 * with their shared snapshot record. Each editor holds its schedule in memory and changes it
 * through pick, enter and set calls that range-check the day, point or edit number before
 * delegating. Each writes its schedule through UpdateSettingsFile and, on validate, fills the
 * payloads to send. load sets the shown-not-validated mark, validate clears it, and close copies
 * the current snapshot into its last-snapshot field and returns the mark. Both editors write the
 * same ScheduleSnapshots::current, so the last load, reload or validate of either sets it.
 */
#include "schedules/OpeningHours.h"

#include "core/IniFile.h"
#include "core/SchedulePayloads.h"
#include "schedules/ScheduleSettings.h"

namespace tessaro {

// Only a reference to the snapshots is kept; they must outlive this object.
OpeningHours::OpeningHours(QString settingsPath, ScheduleSnapshots &snapshots)
    : m_settingsPath(std::move(settingsPath)), m_snapshots(snapshots)
{
}

bool OpeningHours::reload(QString *error)
{
    QString readError;
    const IniFile settings = IniFile::load(m_settingsPath, &readError);
    // The hours are replaced even when reading failed, from whatever the load returned.
    m_hours = ReadWeeklyHours(settings);
    m_snapshots.current = snapshot();
    if (!readError.isEmpty() && error)
        *error = readError;
    return readError.isEmpty();
}

bool OpeningHours::load(QString *error)
{
    const bool read = reload(error);
    // The mark is set even when the file could not be read.
    m_shownNotValidated = true;
    return read;
}

void OpeningHours::pickWeekly(int editNumber, const QString &twoDigits)
{
    // Out-of-range edit numbers are ignored silently.
    if (editNumber >= 1 && editNumber <= WeeklyHours::Fields)
        PickWeeklyValue(m_hours, editNumber, twoDigits);
}

void OpeningHours::pickSwitchOffHour(int hour)
{
    PickSwitchOffHour(m_hours, hour);
}

void OpeningHours::pickSwitchOffMinute(int minute)
{
    PickSwitchOffMinute(m_hours, minute);
}

void OpeningHours::pickSwitchOnHour(int hour)
{
    PickSwitchOnHour(m_hours, hour);
}

void OpeningHours::pickSwitchOnMinute(int minute)
{
    PickSwitchOnMinute(m_hours, minute);
}

TimeRefusal OpeningHours::enterWeekly(int day, DaySlot slot, ClockTime time)
{
    if (day < 1 || day > WeeklyHours::Days)
        return TimeRefusal::NotATime;
    return EnterWeeklyTime(m_hours, day, slot, time);
}

TimeRefusal OpeningHours::enterSwitchOff(ClockTime time)
{
    return EnterSwitchOffTime(m_hours, time);
}

TimeRefusal OpeningHours::enterSwitchOn(ClockTime time)
{
    return EnterSwitchOnTime(m_hours, time);
}

void OpeningHours::setNonStop(int day, bool nonStop)
{
    if (day >= 1 && day <= WeeklyHours::Days)
        m_hours.nonStop.at(size_t(day - 1)) = nonStop;
}

void OpeningHours::setSwitchOff(bool enabled)
{
    m_hours.NormalCheck = enabled;
}

bool OpeningHours::writeSettings(QString *error) const
{
    return UpdateSettingsFile(
        m_settingsPath, [this](IniFile &settings) { WriteWeeklyHours(settings, m_hours); }, error);
}

bool OpeningHours::validate(SchedulePayloads &send, QString *error)
{
    // Times that are not times (a hand-edited settings file) would reach the crosses, which
    // then refuse the whole block; nothing is stored or sent.
    if (!CheckWeeklyHours(m_hours, error) || !writeSettings(error))
        return false;
    send.hours = WeeklyHoursPayload(m_hours);
    send.switchOff = SwitchOffPayload(m_hours);
    send.switchOn = SwitchOnPayload(m_hours);
    m_snapshots.current = snapshot();
    m_shownNotValidated = false;
    return true;
}

bool OpeningHours::restore(const QString &snapshotText, QString *error)
{
    // An empty or blank snapshot counts as success and changes nothing.
    if (snapshotText.trimmed().isEmpty())
        return true;
    std::optional<WeeklyHours> restored = WorkingHoursFromSnapshot(snapshotText, error);
    if (!restored)
        return false;
    // Kept so that a failed write leaves the in-memory hours as they were.
    const WeeklyHours previous = m_hours;
    m_hours = *restored;
    if (writeSettings(error))
        return true;
    m_hours = previous;
    return false;
}

bool OpeningHours::close()
{
    // Copies current, which may come from the special-periods editor if it loaded or validated
    // last.
    m_snapshots.lastWorkingHours = m_snapshots.current;
    return m_shownNotValidated;
}

SpecialPeriodsEditor::SpecialPeriodsEditor(QString settingsPath, ScheduleSnapshots &snapshots,
                                           QDate today)
    : m_settingsPath(std::move(settingsPath))
    , m_snapshots(snapshots)
    , m_periods(SpecialPeriods::windowDefaults(today))
{
}

bool SpecialPeriodsEditor::load(QDate today, QString *error)
{
    QString readError;
    const IniFile settings = IniFile::load(m_settingsPath, &readError);
    // On this failure the read error is not reported; only the message from ReadSpecialPeriods is.
    if (!ReadSpecialPeriods(settings, today, m_periods, error))
        return false;
    m_snapshots.current = snapshot();
    m_shownNotValidated = true;
    if (!readError.isEmpty() && error)
        *error = readError;
    return readError.isEmpty();
}

void SpecialPeriodsEditor::pickTime(int editNumber, const QString &value)
{
    if (editNumber >= 1 && editNumber <= SpecialPeriods::Fields)
        PickSpecialTime(m_periods, editNumber, value);
}

TimeRefusal SpecialPeriodsEditor::enterTime(int point, ClockTime time)
{
    if (point < 1 || point > SpecialPeriods::Points)
        return TimeRefusal::NotATime;
    return EnterSpecialTime(m_periods, point, time);
}

void SpecialPeriodsEditor::changeDate(int point, QDate date)
{
    // Invalid dates are ignored.
    if (point >= 1 && point <= SpecialPeriods::Points && date.isValid())
        ChangeSpecialDate(m_periods, point, date);
}

void SpecialPeriodsEditor::setDisabled(int period, bool disabled)
{
    if (period >= 1 && period <= SpecialPeriods::Periods)
        m_periods.disabled.at(size_t(period - 1)) = disabled;
}

bool SpecialPeriodsEditor::writeSettings(QString *error) const
{
    return UpdateSettingsFile(
        m_settingsPath, [this](IniFile &settings) { WriteSpecialPeriods(settings, m_periods); },
        error);
}

bool SpecialPeriodsEditor::validate(SchedulePayloads &send, QString *error)
{
    // There is no time check here; only a failed write stops validation.
    if (!writeSettings(error))
        return false;
    // Special periods go into the same hours payload as the weekly hours.
    send.hours = SpecialPeriodsPayload(m_periods);
    m_snapshots.current = snapshot();
    m_shownNotValidated = false;
    return true;
}

SnapshotRestore SpecialPeriodsEditor::restore(const QString &snapshotText, QString *error)
{
    const SpecialPeriods previous = m_periods;
    const SnapshotRestore outcome = SpecialPeriodsFromSnapshot(snapshotText, m_periods, error);
    // Outcomes other than Restored are returned as they are, without writing; Restored is returned
    // only after a successful write.
    if (outcome != SnapshotRestore::Restored || writeSettings(error))
        return outcome;
    m_periods = previous;
    // The outcome reported when the restored periods could not be written.
    return SnapshotRestore::Refused;
}

bool SpecialPeriodsEditor::close()
{
    m_snapshots.lastSpecialPeriods = m_snapshots.current;
    return m_shownNotValidated;
}

// m_snapshots is declared before both editors, so it is constructed before they are.
Schedules::Schedules(const QString &settingsPath, QDate today)
    : m_openingHours(settingsPath, m_snapshots), m_specialPeriods(settingsPath, m_snapshots, today)
{
}

QString Schedules::snapshotForProgramme(int kind, QString *error)
{
    if (kind == 1)
        return m_specialPeriods.snapshot();
    // Any kind other than 1 rereads the hours from the file, making them current; on a read error
    // the snapshot of the defaults is still returned.
    m_openingHours.reload(error);
    return m_openingHours.snapshot();
}

} // namespace tessaro
