/*
 * Checks how typed time text becomes a stored clock time, and how entering a time into the weekly
 * hours, the switch-off and switch-on, and the special periods is either refused or changes the
 * stored fields. ParseTypedTime turns text into a ClockTime and a TimeRefusal. The weekly and
 * special checks then hand a ClockTime to an Enter function and compare the stored hour and minute
 * strings with what they were before. Each _data function fills columns that its test function
 * fetches row by row.
 */
#include "schedules/OpeningHours.h"
#include "schedules/SpecialPeriods.h"
#include "schedules/TimeEntry.h"
#include "schedules/WeeklyHours.h"

#include <QTest>

using namespace tessaro;

// Registers both enums as metatypes so they can serve as test columns and be read with QFETCH.
Q_DECLARE_METATYPE(tessaro::TimeRefusal)
Q_DECLARE_METATYPE(tessaro::DaySlot)

namespace {

// A day as its four times, "09:00 12:00 14:00 18:00".
QString dayText(const WeeklyHours &hours, int day)
{
    // Fields pair up: 2*slot holds a time's hours and 2*slot+1 its minutes, so slot 3 reads fields
    // 6 and 7.
    QStringList times;
    for (int slot = 0; slot < 4; ++slot)
        times << hours.field(day, DayField(2 * slot)) + QLatin1Char(':')
                + hours.field(day, DayField(2 * slot + 1));
    return times.join(QLatin1Char(' '));
}

// Day 1 takes the monday text and days 2 through 7 all take the tuesday text. Each text needs four
// space-separated "HH:MM" times, since hours are its first two characters and minutes its last
// two.
WeeklyHours mondayAndTuesday(const QString &monday, const QString &tuesday)
{
    // Starting from the defaults keeps every field the loop does not write at its default value.
    WeeklyHours hours = WeeklyHours::windowDefaults();
    const QStringList days[] = {monday.split(QLatin1Char(' ')), tuesday.split(QLatin1Char(' '))};
    for (int day = 1; day <= 7; ++day) {
        const QStringList &times = days[day == 1 ? 0 : 1];
        for (int slot = 0; slot < 4; ++slot) {
            hours.field(day, DayField(2 * slot)) = times.at(slot).left(2);
            hours.field(day, DayField(2 * slot + 1)) = times.at(slot).right(2);
        }
    }
    return hours;
}

} // namespace

class TestTimeEntry : public QObject
{
    Q_OBJECT

private slots:
    void typedTimes_data();
    void typedTimes();
    void weeklyTimes_data();
    void weeklyTimes();
    void switchOffAndOn();
    void specialTimes();
};

// What a user may type into a time field, and what becomes of it: a stored time or a refusal,
// never midnight for a text that is not a time.
void TestTimeEntry::typedTimes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<TimeRefusal>("refusal");

    const auto taken = [](const char *typed, const char *stored) {
        QTest::newRow(typed) << QString::fromUtf8(typed) << QString::fromUtf8(stored)
                             << TimeRefusal::None;
    };
    const auto refused = [](const char *name, const QString &typed, TimeRefusal refusal) {
        QTest::newRow(name) << typed << QString() << refusal;
    };
    taken("0930", "09:30");
    taken("930", "09:30");
    taken("9:30", "09:30");
    taken("09:30", "09:30");
    taken("9.30", "09:30");
    taken("9h30", "09:30");
    taken("9 h 30", "09:30");
    taken("9", "09:00");
    taken("09", "09:00");
    taken("9h", "09:00");
    taken(" 18:45 ", "18:45");
    taken("0", "00:00");
    taken("2355", "23:55");
    refused("empty", QString(), TimeRefusal::NotATime);
    refused("spaces", QStringLiteral("   "), TimeRefusal::NotATime);
    refused("letters", QStringLiteral("abc"), TimeRefusal::NotATime);
    refused("hour 24", QStringLiteral("24:00"), TimeRefusal::NotATime);
    refused("hour 25 alone", QStringLiteral("25"), TimeRefusal::NotATime);
    refused("minute 60", QStringLiteral("9:60"), TimeRefusal::NotATime);
    refused("one minute digit", QStringLiteral("9:3"), TimeRefusal::NotATime);
    // Four digits run together read as HHMM; a fifth digit makes the text no time at all.
    refused("five digits", QStringLiteral("09300"), TimeRefusal::NotATime);
    refused("negative", QStringLiteral("-9:30"), TimeRefusal::NotATime);
    refused("two separators", QStringLiteral("9::30"), TimeRefusal::NotATime);
    refused("seconds", QStringLiteral("9:30:00"), TimeRefusal::NotATime);
    refused("off the step", QStringLiteral("9:32"), TimeRefusal::OffStep);
    refused("off the step, run together", QStringLiteral("0901"), TimeRefusal::OffStep);
}

void TestTimeEntry::typedTimes()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(TimeRefusal, refusal);
    // The time starts at neither 00:00 nor any row's value, so a refusal must leave it untouched,
    // which the next check sees as 07:15.
    ClockTime time {7, 15};
    QCOMPARE(ParseTypedTime(typed, time), refusal);
    QCOMPARE(TimeText(time), refusal == TimeRefusal::None ? stored : QStringLiteral("07:15"));
}

// A time entered for one of Monday's four times: refused before the time ahead of it; the
// later times move up when they would fall before it; the switch-off keeps its time unless the
// week now closes later. Tuesday closes at 18:00 throughout.
void TestTimeEntry::weeklyTimes_data()
{
    QTest::addColumn<QString>("monday");
    QTest::addColumn<DaySlot>("slot");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<TimeRefusal>("refusal");
    QTest::addColumn<QString>("mondayAfter");
    QTest::addColumn<QString>("switchOffAfter");

    const QString day = QStringLiteral("09:00 12:00 14:00 18:00");
    QTest::newRow("opens earlier")
        << day << DaySlot::Opens1 << QStringLiteral("08:30") << TimeRefusal::None
        << QStringLiteral("08:30 12:00 14:00 18:00") << QStringLiteral("19:00");
    // 15:00 passes the morning close (12:00) and the afternoon opening (14:00), so both move up to
    // 15:00; the 18:00 close is later and stays.
    QTest::newRow("opens after the morning pushes the day")
        << day << DaySlot::Opens1 << QStringLiteral("15:00") << TimeRefusal::None
        << QStringLiteral("15:00 15:00 15:00 18:00") << QStringLiteral("19:00");
    QTest::newRow("closes before it opens")
        << day << DaySlot::Closes1 << QStringLiteral("08:55") << TimeRefusal::BeforePrevious << day
        << QStringLiteral("19:00");
    QTest::newRow("closes at the opening")
        << day << DaySlot::Closes1 << QStringLiteral("09:00") << TimeRefusal::None
        << QStringLiteral("09:00 09:00 14:00 18:00") << QStringLiteral("19:00");
    QTest::newRow("afternoon before the morning closes")
        << day << DaySlot::Opens2 << QStringLiteral("11:00") << TimeRefusal::BeforePrevious << day
        << QStringLiteral("19:00");
    // 20:30 passes the 19:00 switch-off, so the switch-off takes 20:30.
    QTest::newRow("closing late moves the switch-off")
        << day << DaySlot::Closes2 << QStringLiteral("20:30") << TimeRefusal::None
        << QStringLiteral("09:00 12:00 14:00 20:30") << QStringLiteral("20:30");
    QTest::newRow("closing before the afternoon opens")
        << day << DaySlot::Closes2 << QStringLiteral("13:55") << TimeRefusal::BeforePrevious << day
        << QStringLiteral("19:00");
}

void TestTimeEntry::weeklyTimes()
{
    QFETCH(QString, monday);
    QFETCH(DaySlot, slot);
    QFETCH(QString, entered);
    QFETCH(TimeRefusal, refusal);
    QFETCH(QString, mondayAfter);
    QFETCH(QString, switchOffAfter);

    WeeklyHours hours = mondayAndTuesday(monday, QStringLiteral("09:00 12:00 14:00 18:00"));
    // A 19:00 switch-off lies after every closing of the week, so only a Monday closing past 19:00
    // can move it.
    hours.edt1 = QStringLiteral("19");
    hours.edt2 = QStringLiteral("00");
    ClockTime time;
    // The entered text must parse on its own, so a row's refusal comes from EnterWeeklyTime alone.
    QCOMPARE(ParseTypedTime(entered, time), TimeRefusal::None);
    const WeeklyHours before = hours;
    QCOMPARE(EnterWeeklyTime(hours, 1, slot, time), refusal);
    QCOMPARE(dayText(hours, 1), mondayAfter);
    QCOMPARE(hours.edt1 + QLatin1Char(':') + hours.edt2, switchOffAfter);
    // Tuesday staying as it was shows that an entry touches only its own day.
    QCOMPARE(dayText(hours, 2), dayText(before, 2));
    // A refused entry must leave every field unchanged, not only Monday and the switch-off.
    if (refusal != TimeRefusal::None)
        QVERIFY(hours == before);
}

void TestTimeEntry::switchOffAndOn()
{
    // Monday closes at 18:30, the week's latest closing; the switch-off is 20:00 and the switch-on
    // 19:30.
    WeeklyHours hours = mondayAndTuesday(QStringLiteral("09:00 12:00 14:00 18:30"),
                                         QStringLiteral("09:00 12:00 14:00 18:00"));
    hours.edt1 = QStringLiteral("20");
    hours.edt2 = QStringLiteral("00");
    hours.rzdt1 = QStringLiteral("19");
    hours.rzdt2 = QStringLiteral("30");

    // 18:25 is before the 18:30 closing, so the switch-off is refused and stays at 20:00.
    QCOMPARE(EnterSwitchOffTime(hours, {18, 25}), TimeRefusal::BeforeLatestClosing);
    QCOMPARE(hours.edt1 + hours.edt2, QStringLiteral("2000"));
    QCOMPARE(EnterSwitchOnTime(hours, {20, 5}), TimeRefusal::AfterSwitchOff);
    QCOMPARE(hours.rzdt1 + hours.rzdt2, QStringLiteral("1930"));
    QCOMPARE(EnterSwitchOnTime(hours, {6, 0}), TimeRefusal::None);
    QCOMPARE(hours.rzdt1 + hours.rzdt2, QStringLiteral("0600"));
    // An earlier switch-off brings a later switch-on back to it.
    QCOMPARE(EnterSwitchOnTime(hours, {19, 45}), TimeRefusal::None);
    // 18:30 equals the latest closing and is accepted; the 19:45 switch-on now lies after it and
    // is brought back to 18:30.
    QCOMPARE(EnterSwitchOffTime(hours, {18, 30}), TimeRefusal::None);
    QCOMPARE(hours.edt1 + hours.edt2 + hours.rzdt1 + hours.rzdt2, QStringLiteral("18301830"));
}

void TestTimeEntry::specialTimes()
{
    // A point's date sits at date[n-1], while hour(n) and minute(n) take n itself. Point 2's date
    // is the next day, and points 3 to 6 fall five days on.
    const QDate day(2031, 12, 24);
    SpecialPeriods periods = SpecialPeriods::windowDefaults(day);
    periods.date[1] = day.addDays(1);
    for (int point = 3; point <= 6; ++point)
        periods.date[size_t(point - 1)] = day.addDays(5);

    // A start gives its time to the period's end, whatever the end's date, as a pick does.
    QCOMPARE(EnterSpecialTime(periods, 1, {19, 0}), TimeRefusal::None);
    QCOMPARE(periods.hour(1) + periods.minute(1), QStringLiteral("1900"));
    QCOMPARE(periods.hour(2) + periods.minute(2), QStringLiteral("1900"));
    QCOMPARE(periods.date[1], day.addDays(1));
    // The end the next morning is after the start; the same day before it is not.
    QCOMPARE(EnterSpecialTime(periods, 2, {8, 30}), TimeRefusal::None);
    QCOMPARE(periods.hour(2) + periods.minute(2), QStringLiteral("0830"));
    // With point 2 back on point 1's date, 18:55 falls before the 19:00 start and is refused with
    // nothing changed.
    periods.date[1] = day;
    const SpecialPeriods before = periods;
    QCOMPARE(EnterSpecialTime(periods, 2, {18, 55}), TimeRefusal::BeforePrevious);
    QVERIFY(periods == before);
    // Later points move up to an entered time that passes them.
    periods.date[1] = day.addDays(5);
    // Point 2, now on the fifth day at 22:00, moves points 3 to 6, which share that date, up to
    // 22:00; the checks look at points 3 and 6.
    QCOMPARE(EnterSpecialTime(periods, 2, {22, 0}), TimeRefusal::None);
    QCOMPARE(periods.hour(3) + periods.minute(3), QStringLiteral("2200"));
    QCOMPARE(periods.hour(6) + periods.minute(6), QStringLiteral("2200"));
}

// Runs without a GUI application. The .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestTimeEntry)
#include "tst_time_entry.moc"
