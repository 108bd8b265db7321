#pragma once

#include <QString>
#include <QStringView>

#include <compare>

namespace tessaro {

struct SpecialPeriods;
struct WeeklyHours;

// A time of day as the schedule fields hold it.
struct ClockTime
{
    int hour = 0;
    int minute = 0;

    int minutesSinceMidnight() const { return hour * 60 + minute; }
    auto operator<=>(const ClockTime &) const = default;
};

// The crosses' schedules move in steps of five minutes: the pick lists offer nothing else and
// the arrows keep to it, so a typed time is held to it too.
inline constexpr int ScheduleMinuteStep = 5;

// Why a time typed or picked for a schedule field is not taken. The window says it in the
// interface language; nothing is stored when it is not None.
enum class TimeRefusal {
    None,
    NotATime, // not one of the forms below, or hours past 23, minutes past 59
    OffStep, // minutes not on the five-minute step
    BeforePrevious, // earlier than the time before it (a day closes after it opens)
    BeforeLatestClosing, // a switch-off before the latest closing of the week
    AfterSwitchOff, // a switch-on after the switch-off
};

// Reads what the user typed into a time field: "9", "09", "930", "0930", "9:30", "09.30",
// "9h30", "9h", with spaces around. Anything else is refused, never read as midnight.
TimeRefusal ParseTypedTime(QStringView text, ClockTime &time, int minuteStep = ScheduleMinuteStep);

// How a time field shows a time: "09:30".
QString TimeText(ClockTime time);
// The time two field texts hold ("9", "30"); texts that are not numbers count as 0, as in the
// payloads.
ClockTime TimeOfFields(const QString &hour, const QString &minute);

// The four times of a day, in the order the day reads.
enum class DaySlot { Opens1, Closes1, Opens2, Closes2 };

// A time entered for one of a day's four times (day 1 Monday ... 7). Refused when it falls before
// the day's time before it; otherwise stored, the day's later times that would fall before it
// move up to it, and the switch-off time moves to the latest closing of the week when it now
// falls before it.
TimeRefusal EnterWeeklyTime(WeeklyHours &hours, int day, DaySlot slot, ClockTime time);
// The daily switch-off: refused before the latest closing of the week; a switch-on time after it
// comes back to it.
TimeRefusal EnterSwitchOffTime(WeeklyHours &hours, ClockTime time);
// The daily switch-on: refused after the switch-off time.
TimeRefusal EnterSwitchOnTime(WeeklyHours &hours, ClockTime time);

// A time entered for point 1 ... 6 of the special periods. Refused when it puts the point before
// the one ahead of it; a start point also gives its time to the period's end, and later points
// are kept in order, as a pick does.
TimeRefusal EnterSpecialTime(SpecialPeriods &periods, int point, ClockTime time);

} // namespace tessaro
