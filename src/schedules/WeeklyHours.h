#pragma once

#include "core/ByteString.h"

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace tessaro {

class IniFile;

// The eight time fields of a day, in the order the day reads.
enum class DayField {
    StartHour1,
    StartMinute1,
    EndHour1,
    EndMinute1,
    StartHour2,
    StartMinute2,
    EndHour2,
    EndMinute2
};

// The weekly opening hours of the normal programme, held as the texts the working-hours window
// shows: a picked value is two digits, a value loaded from the settings file is kept as stored.
struct WeeklyHours
{
    static constexpr int Days = 7; // 1 Monday ... 7 Sunday
    static constexpr int Fields = 56;
    static constexpr int SnapshotLength = 128;

    // Edit1 ... Edit56 at index number - 1: Edit 4d-3 ... 4d are period 1 of day d,
    // Edit 4d+25 ... 4d+28 its period 2.
    std::array<QString, Fields> edit;
    std::array<bool, Days> nonStop {}; // CheckBox1 ... CheckBox7
    bool NormalCheck = false; // chk1: the cross switches off daily
    QString edt1; // switch-off hour
    QString edt2; // switch-off minute
    QString rzdt1; // switch-on hour
    QString rzdt2; // switch-on minute

    // What the window shows when the settings file has no [time] keys.
    static WeeklyHours windowDefaults();

    QString &field(int day, DayField kind) { return edit.at(size_t(EditNumber(day, kind) - 1)); }
    const QString &field(int day, DayField kind) const
    {
        return edit.at(size_t(EditNumber(day, kind) - 1));
    }

    // The Edit number (1 ... 56) of a field of day 1 ... 7.
    static int EditNumber(int day, DayField kind);
    // The day and field of Edit 1 ... 56.
    static std::pair<int, DayField> FieldOfEdit(int number);
    static bool IsHourField(DayField kind);

    bool operator==(const WeeklyHours &) const = default;
};

// The settings key of a day field ("starth1.1", "endm7.2").
QString WeeklySettingsKey(int day, DayField kind);

// A value picked from the list of Edit `number` (two digits): orders the day from that field
// onwards, then derives the switch-off and switch-on times again.
void PickWeeklyValue(WeeklyHours &hours, int number, const QString &value);
// Picks for the switch-off hour, switch-off minute, switch-on hour and switch-on minute. The
// switch-off time never falls before the latest period 2 end of the week and the switch-on time
// never after the switch-off time.
void PickSwitchOffHour(WeeklyHours &hours, int hour);
void PickSwitchOffMinute(WeeklyHours &hours, int minute);
void PickSwitchOnHour(WeeklyHours &hours, int hour);
void PickSwitchOnMinute(WeeklyHours &hours, int minute);

// Whether every time the payloads carry is a time of day: one or two digits, hours up to 23,
// minutes up to 59. The fields of non-stop days, and the switch-off and switch-on times while
// the daily switch-off is not chosen, travel as fixed texts and are not looked at. Only a
// hand-edited settings file or snapshot breaks this; false names the first field that does.
bool CheckWeeklyHours(const WeeklyHours &hours, QString *error = nullptr);

// 112 characters, 16 per day from Monday; a non-stop day is lit from 00:00 to 23:59.
ByteString WeeklyHoursPayload(const WeeklyHours &hours);
// Four characters each; "2400" tells the cross not to switch off.
ByteString SwitchOffPayload(const WeeklyHours &hours);
ByteString SwitchOnPayload(const WeeklyHours &hours);

// The 128-character text stored with normal programmes and working-hours history records.
QString WorkingHoursSnapshot(const WeeklyHours &hours);
// The hours a snapshot holds. A snapshot shorter than 128 characters or whose flags are not
// "0"/"1" is refused with a reason: restoring it would leave empty fields that no payload pads.
std::optional<WeeklyHours> WorkingHoursFromSnapshot(const QString &snapshot,
                                                    QString *error = nullptr);

// The [time] keys of the working-hours window, with its defaults.
WeeklyHours ReadWeeklyHours(const IniFile &settings);
void WriteWeeklyHours(IniFile &settings, const WeeklyHours &hours);

} // namespace tessaro
