/*
 * Turns typed text into ClockTime values and applies typed or picked times to the weekly hours and
 * the special periods, answering with a TimeRefusal; a refusal leaves the data as it was. Field
 * texts are read back through TimeOfFields and written as two-digit texts. A weekly day entry
 * keeps the day's four times in order and lifts the switch-off to the week's latest closing,
 * pulling the switch-on down with it. Special entries reuse KeepPointsInOrder.
 */
#include "schedules/TimeEntry.h"

#include "schedules/ScheduleSettings.h"
#include "schedules/SpecialPeriods.h"
#include "schedules/WeeklyHours.h"

#include <QRegularExpression>

#include <algorithm>

namespace tessaro {

namespace {

DayField hourField(DaySlot slot)
{
    // Slot s maps to DayField 2s and 2s + 1: Closes1 (1) gives EndHour1 and EndMinute1.
    return DayField(2 * int(slot));
}

DayField minuteField(DaySlot slot)
{
    return DayField(2 * int(slot) + 1);
}

ClockTime timeOf(const WeeklyHours &hours, int day, DaySlot slot)
{
    return TimeOfFields(hours.field(day, hourField(slot)), hours.field(day, minuteField(slot)));
}

void store(WeeklyHours &hours, int day, DaySlot slot, ClockTime time)
{
    hours.field(day, hourField(slot)) = TwoDigits(time.hour);
    hours.field(day, minuteField(slot)) = TwoDigits(time.minute);
}

ClockTime latestClosing(const WeeklyHours &hours)
{
    // Non-stop days count too: their fields keep their times, as with a pick.
    ClockTime latest;
    for (int day = 1; day <= WeeklyHours::Days; ++day)
        latest = std::max(latest, timeOf(hours, day, DaySlot::Closes2));
    return latest;
}

ClockTime switchOff(const WeeklyHours &hours)
{
    return TimeOfFields(hours.edt1, hours.edt2);
}

ClockTime switchOn(const WeeklyHours &hours)
{
    return TimeOfFields(hours.rzdt1, hours.rzdt2);
}

void setSwitchOff(WeeklyHours &hours, ClockTime time)
{
    hours.edt1 = TwoDigits(time.hour);
    hours.edt2 = TwoDigits(time.minute);
    // A switch-on later than the new switch-off is brought down to it: a switch-on of 19:00 with a
    // switch-off of 18:30 gives 18:30 for both.
    if (switchOn(hours) > time) {
        hours.rzdt1 = hours.edt1;
        hours.rzdt2 = hours.edt2;
    }
}

ClockTime specialTime(const SpecialPeriods &periods, int point)
{
    return TimeOfFields(periods.hour(point), periods.minute(point));
}

} // namespace

TimeRefusal ParseTypedTime(QStringView text, ClockTime &time, int minuteStep)
{
    // Hours alone ("9", "09", "9h"), hours and minutes run together ("930", "0930"), or split by
    // ":", ".", "h" or a space ("9:30", "9h30").
    static const QRegularExpression form(
        QStringLiteral("^(?:(\\d{1,2})[hH]?|(\\d{1,2})(\\d{2})|(\\d{1,2}) *[:.hH ] *(\\d{2}))$"));
    // In "930" the two-digit minute group takes "30" and leaves "9" for the hours; the anchors
    // reject any other character.
    const QRegularExpressionMatch match = form.match(text.trimmed().toString());
    if (!match.hasMatch())
        return TimeRefusal::NotATime;
    ClockTime read;
    if (match.hasCaptured(1)) {
        read.hour = match.captured(1).toInt();
    } else if (match.hasCaptured(2)) {
        read.hour = match.captured(2).toInt();
        read.minute = match.captured(3).toInt();
    } else {
        read.hour = match.captured(4).toInt();
        read.minute = match.captured(5).toInt();
    }
    // "99" and "9:75" match the form but are refused here.
    if (read.hour > 23 || read.minute > 59)
        return TimeRefusal::NotATime;
    // A step of 1 or less accepts any minute; with a step of 5, "9:32" is refused.
    if (minuteStep > 1 && read.minute % minuteStep != 0)
        return TimeRefusal::OffStep;
    time = read;
    return TimeRefusal::None;
}

QString TimeText(ClockTime time)
{
    return TwoDigits(time.hour) + QLatin1Char(':') + TwoDigits(time.minute);
}

ClockTime TimeOfFields(const QString &hour, const QString &minute)
{
    return {FieldNumber(hour), FieldNumber(minute)};
}

TimeRefusal EnterWeeklyTime(WeeklyHours &hours, int day, DaySlot slot, ClockTime time)
{
    // Opens1 has no earlier time to respect, and a time equal to the previous one is allowed.
    if (slot != DaySlot::Opens1 && time < timeOf(hours, day, DaySlot(int(slot) - 1)))
        return TimeRefusal::BeforePrevious;
    store(hours, day, slot, time);
    // Setting Closes1 to 18:00 lifts an Opens2 or Closes2 of 17:00 to 18:00.
    for (int later = int(slot) + 1; later <= int(DaySlot::Closes2); ++later)
        if (timeOf(hours, day, DaySlot(later)) < time)
            store(hours, day, DaySlot(later), time);
    // The switch-off keeps its time unless the week now closes later.
    setSwitchOff(hours, std::max(switchOff(hours), latestClosing(hours)));
    return TimeRefusal::None;
}

TimeRefusal EnterSwitchOffTime(WeeklyHours &hours, ClockTime time)
{
    if (time < latestClosing(hours))
        return TimeRefusal::BeforeLatestClosing;
    setSwitchOff(hours, time);
    return TimeRefusal::None;
}

TimeRefusal EnterSwitchOnTime(WeeklyHours &hours, ClockTime time)
{
    // The bound is the switch-off fields as held, even while the daily switch-off is not chosen.
    if (time > switchOff(hours))
        return TimeRefusal::AfterSwitchOff;
    hours.rzdt1 = TwoDigits(time.hour);
    hours.rzdt2 = TwoDigits(time.minute);
    return TimeRefusal::None;
}

TimeRefusal EnterSpecialTime(SpecialPeriods &periods, int point, ClockTime time)
{
    // Point 1 is never refused. An earlier date refuses whatever the time; on the same date, the
    // times are compared.
    if (point > 1) {
        const QDate date = periods.date.at(size_t(point - 1));
        const QDate before = periods.date.at(size_t(point - 2));
        if (date < before || (date == before && time < specialTime(periods, point - 1)))
            return TimeRefusal::BeforePrevious;
    }
    periods.hour(point) = TwoDigits(time.hour);
    periods.minute(point) = TwoDigits(time.minute);
    if (point % 2 == 1) {
        periods.hour(point + 1) = periods.hour(point);
        periods.minute(point + 1) = periods.minute(point);
    }
    KeepPointsInOrder(periods, point);
    return TimeRefusal::None;
}

} // namespace tessaro
