/*
 * Holds the week's opening hours as field texts and converts them to the device payloads, the
 * 128-character snapshot and the [time] keys. Day fields are reached through field(day, kind),
 * which EditNumber maps onto the 56-entry edit array; FieldOfEdit inverts that mapping for picks
 * that arrive as Edit numbers. PickWeeklyValue puts a day in order after a pick. Then
 * PickSwitchOffHour and PickSwitchOffMinute rebuild the switch-off from the week and pull the
 * switch-on beneath it.
 */
#include "schedules/WeeklyHours.h"

#include "core/IniFile.h"
#include "schedules/ScheduleSettings.h"

#include <QRegularExpression>

#include <algorithm>
#include <tuple>

namespace tessaro {

namespace {

const QString Section = QString::fromUtf16(TimeSection);

// A non-stop day: period 1 from 00:00 to 23:59, period 2 from 23:59 to 00:00.
constexpr char NonStopDay[] = "0000235923590000";

int number(const QString &text)
{
    return FieldNumber(text);
}

// Minutes since midnight of an hour and a minute field, for "later than" between two times.
int minutesOf(const QString &hour, const QString &minute)
{
    return number(hour) * 60 + number(minute);
}

int greatestPeriod2EndHour(const WeeklyHours &hours)
{
    int greatest = 0;
    for (int day = 1; day <= WeeklyHours::Days; ++day)
        greatest = std::max(greatest, number(hours.field(day, DayField::EndHour2)));
    return greatest;
}

} // namespace

WeeklyHours WeeklyHours::windowDefaults()
{
    WeeklyHours hours;
    for (int day = 1; day <= Days; ++day) {
        // Both periods of every day default to 09:00 to 17:00.
        for (DayField start : {DayField::StartHour1, DayField::StartHour2})
            hours.field(day, start) = QStringLiteral("09");
        for (DayField end : {DayField::EndHour1, DayField::EndHour2})
            hours.field(day, end) = QStringLiteral("17");
        for (DayField minute : {DayField::StartMinute1, DayField::EndMinute1,
                                DayField::StartMinute2, DayField::EndMinute2})
            hours.field(day, minute) = QStringLiteral("00");
    }
    hours.edt1 = QStringLiteral("18");
    hours.edt2 = QStringLiteral("00");
    hours.rzdt1 = QStringLiteral("09");
    hours.rzdt2 = QStringLiteral("00");
    return hours;
}

int WeeklyHours::EditNumber(int day, DayField kind)
{
    const int index = int(kind);
    // Day 3 EndHour2 (index 6) gives 12 + 25 + 2 = 39; day 7 EndMinute2 gives 56.
    return index < 4 ? 4 * day - 3 + index : 4 * day + 25 + (index - 4);
}

std::pair<int, DayField> WeeklyHours::FieldOfEdit(int number)
{
    // Edit 39 is in period 1 at offset 10, so it gives day 3 and DayField 4 + 2, EndHour2, which
    // inverts EditNumber.
    const int period = number <= 28 ? 0 : 1;
    const int offset = number - 1 - 28 * period;
    return {offset / 4 + 1, DayField(period * 4 + offset % 4)};
}

bool WeeklyHours::IsHourField(DayField kind)
{
    return int(kind) % 2 == 0;
}

QString WeeklySettingsKey(int day, DayField kind)
{
    static const char *const Names[] = {"starth", "startm", "endh", "endm"};
    const int index = int(kind);
    // The name comes from index % 4 and the period from index / 4 + 1, so day 3 EndHour2 gives
    // "endh3.2".
    return QStringLiteral("%1%2.%3")
        .arg(QLatin1String(Names[index % 4]))
        .arg(day)
        .arg(index / 4 + 1);
}

void PickWeeklyValue(WeeklyHours &hours, int editNumber, const QString &value)
{
    const auto [day, kind] = WeeklyHours::FieldOfEdit(editNumber);
    QString &s1h = hours.field(day, DayField::StartHour1);
    QString &s1m = hours.field(day, DayField::StartMinute1);
    QString &e1h = hours.field(day, DayField::EndHour1);
    QString &e1m = hours.field(day, DayField::EndMinute1);
    QString &s2h = hours.field(day, DayField::StartHour2);
    QString &s2m = hours.field(day, DayField::StartMinute2);
    QString &e2h = hours.field(day, DayField::EndHour2);
    QString &e2m = hours.field(day, DayField::EndMinute2);
    const int v = number(value);

    switch (kind) {
    case DayField::StartHour1:
        // A period 1 start hour sets every time of the day to that hour at the start minute:
        // picking 10 with a start minute of 15 gives 10:15 for all four times.
        s1h = e1h = s2h = e2h = value;
        e1m = s2m = e2m = s1m;
        break;
    case DayField::StartMinute1:
        // All four minutes take the picked value, and the hours stay.
        s1m = e1m = s2m = e2m = value;
        break;
    case DayField::EndHour1:
        // An end hour below the start hour is ignored. An accepted one also becomes period 2's
        // start and end hour, so period 2 starts and ends in that hour too.
        if (v >= number(s1h))
            e1h = s2h = e2h = value;
        // Only minutes are compared here: with a start of 09:30, an end minute below 30 is raised
        // to 30, along with period 2's minutes.
        if (number(e1m) < number(s1m))
            e1m = s2m = e2m = s1m;
        break;
    case DayField::EndMinute1:
        // The minute is taken only if period 1 then ends no earlier than it starts; otherwise the
        // pick is ignored.
        if (number(e1h) > number(s1h) || (number(e1h) == number(s1h) && v >= number(s1m)))
            e1m = s2m = e2m = value;
        break;
    case DayField::StartHour2:
        // Period 2's start follows the same pattern against period 1's end, and period 2's end
        // against period 2's start.
        if (v >= number(e1h))
            s2h = e2h = value;
        if (number(s2m) < number(e1m))
            s2m = e2m = e1m;
        break;
    case DayField::StartMinute2:
        if (number(s2h) > number(e1h) || (number(s2h) == number(e1h) && v >= number(e1m)))
            s2m = e2m = value;
        break;
    case DayField::EndHour2:
        if (v >= number(s2h))
            e2h = value;
        if (number(e2m) < number(s2m))
            e2m = s2m;
        break;
    case DayField::EndMinute2:
        if (number(e2h) > number(s2h) || (number(e2h) == number(s2h) && v >= number(s2m)))
            e2m = value;
        break;
    }
    // Passing 0 lets the week alone decide: the switch-off becomes the latest period 2 end of the
    // week, replacing any later switch-off chosen before.
    PickSwitchOffHour(hours, 0);
}

void PickSwitchOffHour(WeeklyHours &hours, int hour)
{
    // With the latest period 2 end at 17:45, picking 17 gives 17:45 and picking 19 gives 19:00,
    // because the minute restarts from 0.
    hours.edt1 = TwoDigits(std::max(hour, greatestPeriod2EndHour(hours)));
    PickSwitchOffMinute(hours, 0);
}

void PickSwitchOffMinute(WeeklyHours &hours, int minute)
{
    const int switchOffHour = number(hours.edt1);
    int latest = minute;
    // Only days whose period 2 ends at the switch-off hour can raise the minute above the picked
    // one.
    for (int day = 1; day <= WeeklyHours::Days; ++day)
        if (number(hours.field(day, DayField::EndHour2)) == switchOffHour)
            latest = std::max(latest, number(hours.field(day, DayField::EndMinute2)));
    hours.edt2 = TwoDigits(latest);

    // The times are compared in minutes since midnight, so a switch-on of 19:00 under a switch-off
    // of 18:30 becomes 18:30.
    if (minutesOf(hours.rzdt1, hours.rzdt2) > minutesOf(hours.edt1, hours.edt2)) {
        hours.rzdt1 = TwoDigits(number(hours.edt1));
        hours.rzdt2 = TwoDigits(number(hours.edt2));
    }
}

void PickSwitchOnHour(WeeklyHours &hours, int hour)
{
    // The hour is capped at the switch-off hour, and the minute restarts at 00.
    hours.rzdt1 = TwoDigits(std::min(hour, number(hours.edt1)));
    hours.rzdt2 = QStringLiteral("00");
}

void PickSwitchOnMinute(WeeklyHours &hours, int minute)
{
    const int switchOffHour = number(hours.edt1);
    // Any minute is allowed below the switch-off hour; otherwise the minute is capped, so a
    // switch-off of 18:20 with switch-on hour 18 and minute 45 gives 18:20.
    hours.rzdt2 = TwoDigits(
        number(hours.rzdt1) < switchOffHour ? minute : std::min(minute, number(hours.edt2)));
}

bool CheckWeeklyHours(const WeeklyHours &hours, QString *error)
{
    // Only one or two ASCII digits pass, so empty texts, signs and spaces fail.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    const auto isTime = [](const QString &text, bool hour) {
        return digits.match(text).hasMatch() && text.toInt() <= (hour ? 23 : 59);
    };
    const auto refuse = [error](const QString &key, const QString &text) {
        if (error)
            *error = QStringLiteral("the stored opening hours hold \"%1\" under %2 in [time], "
                                    "which is not a time of day; pick the time again in the "
                                    "opening-hours window")
                         .arg(text, key);
        return false;
    };
    for (int day = 1; day <= WeeklyHours::Days; ++day) {
        // Non-stop days send a fixed text, so their fields are not checked.
        if (hours.nonStop.at(size_t(day - 1)))
            continue;
        // Fields are checked day by day in DayField order, and the first bad one is named by its
        // settings key.
        for (int kind = 0; kind < 8; ++kind) {
            const QString &text = hours.field(day, DayField(kind));
            if (!isTime(text, WeeklyHours::IsHourField(DayField(kind))))
                return refuse(WeeklySettingsKey(day, DayField(kind)), text);
        }
    }
    if (!hours.NormalCheck)
        return true;
    const std::tuple<const char *, const QString *, bool> switchTimes[] = {
        {"NormalCloseth", &hours.edt1, true},
        {"NormalClosetm", &hours.edt2, false},
        {"NormalStartth", &hours.rzdt1, true},
        {"NormalStarttm", &hours.rzdt2, false},
    };
    for (const auto &[key, text, hour] : switchTimes)
        if (!isTime(*text, hour))
            return refuse(QLatin1String(key), *text);
    return true;
}

ByteString WeeklyHoursPayload(const WeeklyHours &hours)
{
    QString payload;
    payload.reserve(112);
    // Unlike the snapshot, the payload goes day by day in DayField order, period 1 then period 2,
    // giving 16 characters a day and 112 in all.
    for (int day = 1; day <= WeeklyHours::Days; ++day) {
        if (hours.nonStop.at(size_t(day - 1))) {
            payload += QLatin1String(NonStopDay);
            continue;
        }
        for (int kind = 0; kind < 8; ++kind)
            payload += TwoCharacters(hours.field(day, DayField(kind)));
    }
    return ToByteString(payload);
}

ByteString SwitchOffPayload(const WeeklyHours &hours)
{
    if (!hours.NormalCheck)
        return "2400";
    return ToByteString(TwoCharacters(hours.edt1) + TwoCharacters(hours.edt2));
}

ByteString SwitchOnPayload(const WeeklyHours &hours)
{
    if (!hours.NormalCheck)
        return "2400";
    return ToByteString(TwoCharacters(hours.rzdt1) + TwoCharacters(hours.rzdt2));
}

QString WorkingHoursSnapshot(const WeeklyHours &hours)
{
    QString snapshot;
    snapshot.reserve(WeeklyHours::SnapshotLength);
    // Layout: 56 fields in Edit order at 0 ... 111, seven non-stop flags at 112 ... 118,
    // NormalCheck at 119, then the switch-off and switch-on hour and minute at 120 ... 127.
    for (const QString &text : hours.edit)
        snapshot += TwoCharacters(text);
    for (bool flag : hours.nonStop)
        snapshot += flag ? QLatin1Char('1') : QLatin1Char('0');
    snapshot += hours.NormalCheck ? QLatin1Char('1') : QLatin1Char('0');
    for (const QString *text : {&hours.edt1, &hours.edt2, &hours.rzdt1, &hours.rzdt2})
        snapshot += TwoDigits(number(*text));
    return snapshot;
}

std::optional<WeeklyHours> WorkingHoursFromSnapshot(const QString &snapshot, QString *error)
{
    auto refuse = [&](const QString &why) -> std::optional<WeeklyHours> {
        if (error)
            *error = QStringLiteral("The stored opening hours are damaged (%1); the opening "
                                    "hours were left as they were.")
                         .arg(why);
        return std::nullopt;
    };
    if (snapshot.size() < WeeklyHours::SnapshotLength)
        return refuse(QStringLiteral("%1 characters instead of %2")
                          .arg(snapshot.size())
                          .arg(WeeklyHours::SnapshotLength));
    // Positions 112 ... 119 are the seven non-stop flags and NormalCheck; the reason counts
    // positions from 1.
    for (int at = 112; at < 120; ++at)
        if (snapshot.at(at) != u'0' && snapshot.at(at) != u'1')
            return refuse(QStringLiteral("the flag at position %1 is \"%2\"")
                              .arg(at + 1)
                              .arg(snapshot.at(at)));

    WeeklyHours hours;
    for (int i = 0; i < WeeklyHours::Fields; ++i)
        hours.edit.at(size_t(i)) = snapshot.mid(2 * i, 2);
    for (int day = 0; day < WeeklyHours::Days; ++day)
        hours.nonStop.at(size_t(day)) = snapshot.at(112 + day) == u'1';
    hours.NormalCheck = snapshot.at(119) == u'1';
    hours.edt1 = snapshot.mid(120, 2);
    hours.edt2 = snapshot.mid(122, 2);
    hours.rzdt1 = snapshot.mid(124, 2);
    hours.rzdt2 = snapshot.mid(126, 2);
    return hours;
}

WeeklyHours ReadWeeklyHours(const IniFile &settings)
{
    // Each missing key falls back to the window default for that field; non-stop and NormalCheck
    // default to false, and stored texts are not padded.
    const WeeklyHours defaults = WeeklyHours::windowDefaults();
    WeeklyHours hours;
    for (int day = 1; day <= WeeklyHours::Days; ++day) {
        for (int kind = 0; kind < 8; ++kind)
            hours.field(day, DayField(kind))
                = settings.readString(Section, WeeklySettingsKey(day, DayField(kind)),
                                      defaults.field(day, DayField(kind)));
        hours.nonStop.at(size_t(day - 1))
            = settings.readBool(Section, QStringLiteral("non-stop%1").arg(day), false);
    }
    hours.NormalCheck = settings.readBool(Section, QStringLiteral("NormalCheck"), false);
    hours.edt1 = settings.readString(Section, QStringLiteral("NormalCloseth"), defaults.edt1);
    hours.edt2 = settings.readString(Section, QStringLiteral("NormalClosetm"), defaults.edt2);
    hours.rzdt1 = settings.readString(Section, QStringLiteral("NormalStartth"), defaults.rzdt1);
    hours.rzdt2 = settings.readString(Section, QStringLiteral("NormalStarttm"), defaults.rzdt2);
    return hours;
}

void WriteWeeklyHours(IniFile &settings, const WeeklyHours &hours)
{
    // Uses the same keys as ReadWeeklyHours, and texts are written as held.
    for (int day = 1; day <= WeeklyHours::Days; ++day) {
        for (int kind = 0; kind < 8; ++kind)
            settings.writeString(Section, WeeklySettingsKey(day, DayField(kind)),
                                 hours.field(day, DayField(kind)));
        settings.writeBool(Section, QStringLiteral("non-stop%1").arg(day),
                           hours.nonStop.at(size_t(day - 1)));
    }
    settings.writeBool(Section, QStringLiteral("NormalCheck"), hours.NormalCheck);
    settings.writeString(Section, QStringLiteral("NormalCloseth"), hours.edt1);
    settings.writeString(Section, QStringLiteral("NormalClosetm"), hours.edt2);
    settings.writeString(Section, QStringLiteral("NormalStartth"), hours.rzdt1);
    settings.writeString(Section, QStringLiteral("NormalStarttm"), hours.rzdt2);
}

} // namespace tessaro
