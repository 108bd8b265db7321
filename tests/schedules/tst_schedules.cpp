/*
 * Exercises the schedule code with Qt Test: weekly working hours, the switch-off and switch-on
 * times, special periods and the INI options record. Helpers in the anonymous namespace build
 * WeeklyHours and SpecialPeriods values and turn them back into text, so a whole day or point can
 * be compared as one string. Payload, snapshot and pick functions are checked on plain values.
 * OpeningHours, SpecialPeriodsEditor and Schedules are checked against INI files in a
 * QTemporaryDir, and a folder given the file's name makes a path that cannot be read. Each
 * data-driven slot has a matching _data slot that adds its rows.
 */
#include "core/IniFile.h"
#include "core/SchedulePayloads.h"
#include "schedules/IniOptions.h"
#include "schedules/OpeningHours.h"
#include "schedules/SpecialPeriods.h"
#include "schedules/WeeklyHours.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// Name of the INI section that every schedule key in these tests is read from and written to.
const QString Time = QStringLiteral("time");

// A day written as its sixteen characters, "0930120014001800".
void setDay(WeeklyHours &hours, int day, const QString &sixteen)
{
    // The text holds eight two-character fields in DayField's numeric order. Kind k takes
    // characters 2k and 2k+1, so kind 0 gets "09", kind 1 gets "30" and kind 7 gets "00". A text
    // shorter than sixteen characters leaves later fields short or empty.
    for (int kind = 0; kind < 8; ++kind)
        hours.field(day, DayField(kind)) = sixteen.mid(2 * kind, 2);
}

// Inverse of setDay: joins a day's eight fields in DayField order. A field stored as one
// character, such as "9", gives a text shorter than sixteen.
QString dayOf(const WeeklyHours &hours, int day)
{
    QString text;
    for (int kind = 0; kind < 8; ++kind)
        text += hours.field(day, DayField(kind));
    return text;
}

// Formats the switch times as "edt1:edt2 rzdt1:rzdt2", joined without padding. The tests read the
// first pair as switch-off and the second as switch-on, e.g. "20:10 09:00".
QString switchTimes(const WeeklyHours &hours)
{
    return hours.edt1 + QLatin1Char(':') + hours.edt2 + QLatin1Char(' ') + hours.rzdt1
        + QLatin1Char(':') + hours.rzdt2;
}

// Every day the same hours, switch-off 18:00, switch-on 09:00.
WeeklyHours week(const QString &sixteen)
{
    // Starting from windowDefaults keeps the non-stop flags, NormalCheck and switch fields at
    // their defaults. Only the seven days, numbered 1 to 7, are overwritten.
    WeeklyHours hours = WeeklyHours::windowDefaults();
    for (int day = 1; day <= 7; ++day)
        setDay(hours, day, sixteen);
    return hours;
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one
// compare equal.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A failing QVERIFY inside this void helper only returns from the helper; the failure is recorded
// and the calling test goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Starts from SpecialPeriods::windowDefaults for the given date; tests then overwrite single
// points.
SpecialPeriods periodsOn(QDate date)
{
    return SpecialPeriods::windowDefaults(date);
}

// Points are numbered 1 to 6 while date is indexed from 0, hence point - 1; at() checks that
// index. Hour and minute are stored exactly as given, without padding.
void setPoint(SpecialPeriods &periods, int point, QDate date, const char *hour, const char *minute)
{
    periods.date.at(size_t(point - 1)) = date;
    periods.hour(point) = QLatin1String(hour);
    periods.minute(point) = QLatin1String(minute);
}

// Renders a point as "yyyy-MM-dd hh:mm" from its stored strings. For example, point 4 set to
// 2024-05-06, "08", "00" gives "2024-05-06 08:00".
QString pointText(const SpecialPeriods &periods, int point)
{
    return periods.date.at(size_t(point - 1)).toString(QStringLiteral("yyyy-MM-dd")) + u' '
        + periods.hour(point) + u':' + periods.minute(point);
}

} // namespace

// Qt Test runs every private slot as a test in declaration order, and a slot named X_data supplies
// the rows for slot X.
class TestSchedules : public QObject
{
    Q_OBJECT

private slots:
    void editNumbersAndKeys();

    void weeklyPayload_data();
    void weeklyPayload();
    void switchPayloads_data();
    void switchPayloads();

    void weeklyPick_data();
    void weeklyPick();
    void switchOffFollowsLatestPeriodEnd();
    void switchPicks_data();
    void switchPicks();

    void workingHoursSnapshotLayout();
    void workingHoursSnapshotRoundTrip();
    void damagedWorkingHoursSnapshotIsRefused_data();
    void damagedWorkingHoursSnapshotIsRefused();

    void openingHoursLoadsWindowDefaults();
    void openingHoursValidateFillsSendAndSettings();
    void openingHoursFailedSaveChangesNothing();
    void storedHoursThatAreNotTimesAreRefused_data();
    void storedHoursThatAreNotTimesAreRefused();
    void openingHoursRestoreWritesSettingsOnly();
    void openingHoursCloseCancelsUnvalidatedShow();
    void programmeSnapshotReadsSettingsAfresh();

    void specialPayload();
    void disabledPeriodTravelsWithEndAtStart();
    void specialPointsPushedForward();
    void specialStartPickCopiesTimeNotDate();
    void specialEndPickKeepsOrder();
    void specialSnapshotRoundTrip();
    void specialSnapshotRestore_data();
    void specialSnapshotRestore();
    void specialLoadToday_data();
    void specialLoadToday();
    void specialLoadBadStoredDate();
    void specialValidateAndClose();

    void optionsDefaults();
    void optionsRoundTripRewritesTheFilesKeys();
    void optionsNeverReplaceUnreadableFile();
};

// There are 56 editable fields: eight per day over seven days. The asserted numbers put period 1
// of all days first (day 1 EndMinute1 is 4, day 7 EndMinute1 is 28), then period 2 from 29 up to
// day 7 EndMinute2 at 56.
void TestSchedules::editNumbersAndKeys()
{
    QCOMPARE(WeeklyHours::EditNumber(1, DayField::StartHour1), 1);
    QCOMPARE(WeeklyHours::EditNumber(1, DayField::EndMinute1), 4);
    QCOMPARE(WeeklyHours::EditNumber(1, DayField::StartHour2), 29);
    QCOMPARE(WeeklyHours::EditNumber(7, DayField::EndMinute1), 28);
    QCOMPARE(WeeklyHours::EditNumber(7, DayField::EndMinute2), 56);
    // For every edit number, FieldOfEdit must invert EditNumber, and the odd numbers must be
    // exactly the hour fields.
    for (int number = 1; number <= 56; ++number) {
        const auto [day, kind] = WeeklyHours::FieldOfEdit(number);
        QCOMPARE(WeeklyHours::EditNumber(day, kind), number);
        QCOMPARE(WeeklyHours::IsHourField(kind), number % 2 == 1);
    }
    // Keys read as start or end, then h or m, then the day, a dot and the period: day 3's period 2
    // start minute is "startm3.2".
    QCOMPARE(WeeklySettingsKey(1, DayField::StartHour1), QStringLiteral("starth1.1"));
    QCOMPARE(WeeklySettingsKey(7, DayField::EndMinute2), QStringLiteral("endm7.2"));
    QCOMPARE(WeeklySettingsKey(3, DayField::StartMinute2), QStringLiteral("startm3.2"));
}

// Each row pairs hours with their expected payload of 112 bytes: seven days of sixteen digits
// each.
void TestSchedules::weeklyPayload_data()
{
    QTest::addColumn<WeeklyHours>("hours");
    QTest::addColumn<QByteArray>("expected");

    WeeklyHours nonStop = week(QStringLiteral("0900120014001830"));
    // With every day non-stop, the day's own fields are ignored and each day travels as
    // 0000235923590000.
    nonStop.nonStop.fill(true);
    QTest::newRow("seven non-stop days") << nonStop << QByteArray("0000235923590000").repeated(7);

    WeeklyHours monday = week(QStringLiteral("0800120014001900"));
    setDay(monday, 1, QStringLiteral("0900120014001830"));
    // nonStop is indexed from 0, so index 6 is day 7, the payload's last sixteen bytes. Day 1
    // keeps its own hours, and days 2 to 6 keep the week's.
    monday.nonStop[6] = true;
    QTest::newRow("monday and a non-stop sunday") << monday
                                                  << QByteArray("0900120014001830")
            + QByteArray("0800120014001900").repeated(5) + QByteArray("0000235923590000");

    WeeklyHours single = week(QStringLiteral("0900120014001830"));
    // One-character fields are padded with a leading 0: day 2's "5" end minute travels as "05".
    // replace(16, 16, …) swaps in day 2, which occupies bytes 16 to 31.
    single.field(2, DayField::StartHour1) = QStringLiteral("9");
    single.field(2, DayField::EndMinute2) = QStringLiteral("5");
    QTest::newRow("one-character fields padded")
        << single
        << QByteArray("0900120014001830").repeated(2).replace(16, 16, "0900120014001805")
            + QByteArray("0900120014001830").repeated(5);

    // windowDefaults gives 0900170009001700 for each of the seven days.
    QTest::newRow("window defaults unchanged")
        << WeeklyHours::windowDefaults() << QByteArray("0900170009001700").repeated(7);
}

void TestSchedules::weeklyPayload()
{
    QFETCH(WeeklyHours, hours);
    QFETCH(QByteArray, expected);
    // The length is checked on its own so a wrong size is reported as a count; 7 days times 16
    // digits is 112.
    QCOMPARE(WeeklyHoursPayload(hours).size(), 112);
    QCOMPARE(WeeklyHoursPayload(hours), expected);
}

// Both switch payloads are four bytes. With the option clear, both are the fixed text "2400"
// whatever the fields hold. With it set, they are hour then minute, each padded, so 9 and 5 give
// "0905".
void TestSchedules::switchPayloads_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<QStringList>("fields"); // edt1 edt2 rzdt1 rzdt2
    QTest::addColumn<QByteArray>("switchOff");
    QTest::addColumn<QByteArray>("switchOn");

    QTest::newRow("option clear") << false << QStringList {"19", "30", "07", "15"}
                                  << QByteArray("2400") << QByteArray("2400");
    QTest::newRow("option set") << true << QStringList {"19", "30", "07", "15"}
                                << QByteArray("1930") << QByteArray("0715");
    QTest::newRow("single characters padded")
        << true << QStringList {"9", "5", "7", "0"} << QByteArray("0905") << QByteArray("0700");
}

void TestSchedules::switchPayloads()
{
    QFETCH(bool, option);
    QFETCH(QStringList, fields);
    WeeklyHours hours = WeeklyHours::windowDefaults();
    // NormalCheck carries the row's option; the four switch fields are set from the row
    // afterwards.
    hours.NormalCheck = option;
    hours.edt1 = fields[0];
    hours.edt2 = fields[1];
    hours.rzdt1 = fields[2];
    hours.rzdt2 = fields[3];
    // QTEST compares against the named column of the current row.
    QTEST(SwitchOffPayload(hours), "switchOff");
    QTEST(SwitchOnPayload(hours), "switchOn");
}

// Rows give a day before the pick, the field picked, the two-character value and the expected day
// after, all in setDay's sixteen-character order.
void TestSchedules::weeklyPick_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("after");

    // The base day is 09:30–12:00 and 14:00–18:00.
    const QString day = QStringLiteral("0930120014001800");
    // The field is stored as an int because the column is an int; weeklyPick turns it back with
    // DayField(kind).
    auto row = [&](const char *name, const QString &before, DayField kind, const char *value,
                   const char *after) {
        QTest::newRow(name) << before << int(kind) << QString::fromLatin1(value)
                            << QString::fromLatin1(after);
    };
    // A first start hour sets every field of the day: all four times become 10:30, keeping the
    // start minute.
    row("start hour collapses the day", day, DayField::StartHour1, "10", "1030103010301030");
    // A first start minute is written into every minute of the day, while the hours stay.
    row("start minute sets every minute", day, DayField::StartMinute1, "45", "0945124514451845");
    // Hour 08 would end before the 09:30 start, so the hour is refused. The end and later minutes
    // are still raised to the start minute 30.
    row("end hour before start refused, minute raised", day, DayField::EndHour1, "08",
        "0930123014301830");
    // End 13:30 passes the 14:00 start of period 2, so period 2 collapses onto 13:30.
    row("end hour 13 moves period 2", day, DayField::EndHour1, "13", "0930133013301330");
    // Minutes are already 45, so hour 11 is taken and the later fields copy 11:45.
    row("end hour taken, minutes already later", QStringLiteral("0930124514451845"),
        DayField::EndHour1, "11", "0930114511451145");
    // In the start's own hour, minute 15 would come before 09:30, so the day is left unchanged.
    row("end minute below start minute in the same hour refused",
        QStringLiteral("0930093009300930"), DayField::EndMinute1, "15", "0930093009300930");
    row("end minute in the same hour taken", QStringLiteral("0930093009300930"),
        DayField::EndMinute1, "45", "0930094509450945");
    // Under a later hour, end minute 05 is taken and copied into the later minutes: 12:05, 14:05,
    // 18:05.
    row("end minute in a later hour taken", day, DayField::EndMinute1, "05", "0930120514051805");
    // Period 2 cannot start at 11, before period 1 ends at 12:00, so the day is unchanged.
    row("period 2 start before period 1 end refused", day, DayField::StartHour2, "11",
        "0930120014001800");
    // The hour is refused, but period 2's minutes are raised to period 1's end minute 45.
    row("period 2 start refused, minute raised", QStringLiteral("0930124514001800"),
        DayField::StartHour2, "11", "0930124514451845");
    // As with the first start hour, the end of period 2 follows the new start to 15:00, although
    // 18:00 was later.
    row("period 2 start taken", day, DayField::StartHour2, "15", "0930120015001500");
    // Start 12:30 would come before period 1's end at 12:45, so the day is unchanged.
    row("period 2 start minute same hour too early", QStringLiteral("0930124512001800"),
        DayField::StartMinute2, "30", "0930124512001800");
    row("period 2 start minute taken", day, DayField::StartMinute2, "20", "0930120014201820");
    // End hour 13 comes before the 14:00 start, so the day is unchanged.
    row("period 2 end before its start refused", day, DayField::EndHour2, "13", "0930120014001800");
    row("period 2 end taken", day, DayField::EndHour2, "20", "0930120014002000");
    // The hour is refused, and the end minute is raised from 10 to the start minute 40.
    row("period 2 end refused, minute raised", QStringLiteral("0930120014401810"),
        DayField::EndHour2, "12", "0930120014401840");
    // Minute 15 in hour 14 would end before the 14:40 start, so the day is unchanged.
    row("period 2 end minute same hour too early", QStringLiteral("0930120014401440"),
        DayField::EndMinute2, "15", "0930120014401440");
    row("period 2 end minute taken", day, DayField::EndMinute2, "55", "0930120014001855");
}

// Each row runs on days 1, 4 and 7 of a week whose other days read 0800120013001700. A
// neighbouring day must come out unchanged.
void TestSchedules::weeklyPick()
{
    QFETCH(QString, before);
    QFETCH(int, kind);
    QFETCH(QString, value);
    for (int day : {1, 4, 7}) {
        WeeklyHours hours = week(QStringLiteral("0800120013001700"));
        setDay(hours, day, before);
        // The pick goes by edit number, so each row also checks EditNumber's mapping for that day.
        PickWeeklyValue(hours, WeeklyHours::EditNumber(day, DayField(kind)), value);
        QTEST(dayOf(hours, day), "after");
        // The other days are left alone.
        QCOMPARE(dayOf(hours, day == 1 ? 2 : 1), QStringLiteral("0800120013001700"));
    }
}

void TestSchedules::switchOffFollowsLatestPeriodEnd()
{
    WeeklyHours hours = week(QStringLiteral("0900120014001800"));
    hours.NormalCheck = true;
    // Day 3 ends at 19:45. Day 5 ends at 20:10 and is marked non-stop through nonStop[4]; it is
    // the latest end of the week.
    setDay(hours, 3, QStringLiteral("0900120014001945"));
    hours.nonStop[4] = true;
    setDay(hours, 5, QStringLiteral("0900120014002010")); // non-stop days still count

    PickSwitchOffHour(hours, 22); // a later manual choice ...
    QCOMPARE(switchTimes(hours), QStringLiteral("22:00 09:00"));
    // This pick on day 2 only changes a start minute, yet switch-off becomes 20:10, day 5's end.
    PickWeeklyValue(hours, WeeklyHours::EditNumber(2, DayField::StartMinute1),
                    QStringLiteral("05"));
    // ... is replaced by the latest period 2 end at the next weekly pick, whether taken or not.
    QCOMPARE(switchTimes(hours), QStringLiteral("20:10 09:00"));
    PickSwitchOffHour(hours, 23);
    // Hour 01 would end day 1 before its 09:00 start and is refused. Switch-off is still derived
    // again, dropping the manual 23.
    PickWeeklyValue(hours, WeeklyHours::EditNumber(1, DayField::EndHour1), QStringLiteral("01"));
    QCOMPARE(dayOf(hours, 1), QStringLiteral("0900120014001800")); // refused
    QCOMPARE(switchTimes(hours), QStringLiteral("20:10 09:00"));
    // The switch-on time never stays after the switch-off time.
    hours.rzdt1 = QStringLiteral("21");
    // Switch-on is 21:xx, after switch-off 20:10, so this pick pulls it to 20:10.
    PickWeeklyValue(hours, WeeklyHours::EditNumber(1, DayField::StartHour2), QStringLiteral("15"));
    QCOMPARE(switchTimes(hours), QStringLiteral("20:10 20:10"));
    // The derivation runs whether or not the option is set.
    hours.NormalCheck = false;
    // Day 5's end hour 16 leaves day 3's 19:45 as the latest end. Both times become 19:45 with
    // NormalCheck false.
    PickWeeklyValue(hours, WeeklyHours::EditNumber(5, DayField::EndHour2), QStringLiteral("16"));
    QCOMPARE(switchTimes(hours), QStringLiteral("19:45 19:45"));
}

void TestSchedules::switchPicks_data()
{
    QTest::addColumn<QString>("start"); // switch-off and switch-on before the pick
    QTest::addColumn<QString>("pick"); // "off-hour", "off-minute", "on-hour", "on-minute"
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    // The week's latest period 2 end is 18:30 (days 1 and 2), with 18:10 on day 3.
    QTest::newRow("switch-off hour before latest end gives latest")
        << "22:00 09:00"
        << "off-hour" << 16 << "18:30 09:00";
    // Hour 21 is past every end; it is taken and the minute is reset to 00.
    QTest::newRow("switch-off hour after latest end taken, minute 00")
        << "18:30 09:00"
        << "off-hour" << 21 << "21:00 09:00";
    // Minute 15 in hour 18 would fall before 18:30, so 18:30 stays.
    QTest::newRow("switch-off minute below latest end minute")
        << "18:30 09:00"
        << "off-minute" << 15 << "18:30 09:00";
    QTest::newRow("switch-off minute above latest end minute")
        << "18:30 09:00"
        << "off-minute" << 45 << "18:45 09:00";
    // In hour 21, past every period end, any minute is taken.
    QTest::newRow("switch-off minute in a later hour taken") << "21:00 09:00"
                                                             << "off-minute" << 5 << "21:05 09:00";
    // Switch-off 19:00 would leave switch-on 20:45 after it, so switch-on is pulled back to 19:00.
    QTest::newRow("switch-off pull switch-on back") << "21:00 20:45"
                                                    << "off-hour" << 19 << "19:00 19:00";
    // Hour 23 is after switch-off 19:40, so switch-on takes the switch-off hour with minute 00:
    // 19:00.
    QTest::newRow("switch-on hour after switch-off gives switch-off hour and 00")
        << "19:40 09:00"
        << "on-hour" << 23 << "19:40 19:00";
    // Hour 7 is taken and the minute is reset from 35 to 00.
    QTest::newRow("switch-on hour before switch-off resets minute")
        << "19:40 09:35"
        << "on-hour" << 7 << "19:40 07:00";
    QTest::newRow("switch-on minute in an earlier hour taken")
        << "19:40 07:00"
        << "on-minute" << 55 << "19:40 07:55";
    // Minute 55 in hour 19 would pass switch-off 19:40, so it is capped at 19:40.
    QTest::newRow("switch-on minute in the switch-off hour capped")
        << "19:40 19:00"
        << "on-minute" << 55 << "19:40 19:40";
    QTest::newRow("switch-on minute in the switch-off hour below it")
        << "19:40 19:00"
        << "on-minute" << 20 << "19:40 19:20";
}

void TestSchedules::switchPicks()
{
    QFETCH(QString, start);
    QFETCH(QString, pick);
    QFETCH(int, value);
    // Days 1 and 2 end at 18:30, day 3 at 18:10 and the rest at 17:30, matching the rows'
    // assumptions.
    WeeklyHours hours = week(QStringLiteral("0900120014001730"));
    setDay(hours, 1, QStringLiteral("0900120014001830"));
    setDay(hours, 2, QStringLiteral("0900120014001830"));
    setDay(hours, 3, QStringLiteral("0900120014001810"));
    // The start text is "hh:mm hh:mm", so positions 0, 3, 6 and 9 hold the four two-character
    // fields.
    hours.edt1 = start.mid(0, 2);
    hours.edt2 = start.mid(3, 2);
    hours.rzdt1 = start.mid(6, 2);
    hours.rzdt2 = start.mid(9, 2);
    // Any pick name other than the first three selects PickSwitchOnMinute.
    if (pick == u"off-hour")
        PickSwitchOffHour(hours, value);
    else if (pick == u"off-minute")
        PickSwitchOffMinute(hours, value);
    else if (pick == u"on-hour")
        PickSwitchOnHour(hours, value);
    else
        PickSwitchOnMinute(hours, value);
    QTEST(switchTimes(hours), "expected");
}

void TestSchedules::workingHoursSnapshotLayout()
{
    WeeklyHours hours = week(QStringLiteral("0900120014001830"));
    hours.field(1, DayField::StartHour1) = QStringLiteral("9");
    hours.nonStop[1] = true;
    hours.nonStop[6] = true;
    hours.NormalCheck = true;
    hours.edt1 = QStringLiteral("19");
    hours.edt2 = QStringLiteral("5");
    hours.rzdt1 = QStringLiteral("7");
    hours.rzdt2 = QStringLiteral("00");

    // 128 characters: 56 padded fields make 112, then seven non-stop flags, the NormalCheck flag,
    // and switch-off and switch-on hour and minute, each padded.
    const QString snapshot = WorkingHoursSnapshot(hours);
    QCOMPARE(snapshot.size(), 128);
    // Period 1 of every day, then period 2 of every day, in Edit number order.
    QCOMPARE(snapshot.left(8), QStringLiteral("09001200")); // "9" stored as "09"
    // Characters 8 to 15 are day 2's period 1, edits 5 to 8.
    QCOMPARE(snapshot.mid(8, 8), QStringLiteral("09001200"));
    // Offset 56 is edit 29, the start of day 1's period 2.
    QCOMPARE(snapshot.mid(56, 8), QStringLiteral("14001830"));
    // nonStop indexes 1 and 6 give 0100001, and NormalCheck gives 1. The fields 19, 5, 7 and 00
    // become 19050700.
    QCOMPARE(snapshot.mid(112), QStringLiteral("0100001") + QStringLiteral("1") + "19050700");
    // The non-stop day's own fields are kept, only the payload replaces them.
    QCOMPARE(WeeklyHoursPayload(hours).left(32), QByteArray("09001200140018300000235923590000"));
}

void TestSchedules::workingHoursSnapshotRoundTrip()
{
    WeeklyHours hours = week(QStringLiteral("0805114513251755"));
    // Day 6 gets fields of its own while day 7 is non-stop, so the round trip covers both.
    setDay(hours, 6, QStringLiteral("1000123000000000"));
    hours.nonStop[6] = true;
    hours.NormalCheck = true;
    // The switch times come from picks rather than being set by hand, so they hold derived values.
    PickSwitchOffHour(hours, 20);
    PickSwitchOnHour(hours, 6);
    const QString snapshot = WorkingHoursSnapshot(hours);
    QString error;
    const std::optional<WeeklyHours> restored = WorkingHoursFromSnapshot(snapshot, &error);
    // QVERIFY2 prints the restore error if the optional is empty.
    QVERIFY2(restored, qPrintable(error));
    QCOMPARE(*restored, hours);
    // A longer stored text (a padded database field) restores from its first 128 characters.
    QVERIFY(WorkingHoursFromSnapshot(snapshot + QStringLiteral("   ")));
}

void TestSchedules::damagedWorkingHoursSnapshotIsRefused_data()
{
    QTest::addColumn<QString>("snapshot");
    const QString good = WorkingHoursSnapshot(WeeklyHours::windowDefaults());
    QTest::newRow("empty") << QString();
    QTest::newRow("one short") << good.left(127);
    // Character 114 falls in the non-stop flags at 112 to 118; it is day 3's flag.
    QTest::newRow("non-stop flag not 0 or 1") << QString(good).replace(114, 1, QLatin1Char('x'));
    // Character 119 is the NormalCheck flag; a space is refused too.
    QTest::newRow("switch-off flag not 0 or 1") << QString(good).replace(119, 1, QLatin1Char(' '));
}

void TestSchedules::damagedWorkingHoursSnapshotIsRefused()
{
    QFETCH(QString, snapshot);
    QString error;
    // Every damaged text must give no value and a non-empty error.
    QVERIFY(!WorkingHoursFromSnapshot(snapshot, &error));
    QVERIFY(!error.isEmpty());
}

void TestSchedules::openingHoursLoadsWindowDefaults()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    // Only a few [time] keys are stored; every other field must come from windowDefaults.
    writeAll(path, "[time]\nstarth2.1=9\nendm2.2=5\nnon-stop3=1\nNormalCheck=1\n");
    ScheduleSnapshots snapshots;
    OpeningHours opening(path, snapshots);
    // Before load, the window does not count as shown.
    QVERIFY(!opening.shownNotValidated());
    QVERIFY(opening.load());

    // Day 1 has no stored keys, so it shows windowDefaults.
    QCOMPARE(dayOf(opening.hours(), 1), QStringLiteral("0900170009001700"));
    QCOMPARE(opening.hours().field(2, DayField::StartHour1), QStringLiteral("9")); // as stored
    QCOMPARE(opening.hours().field(2, DayField::EndMinute2), QStringLiteral("5"));
    QVERIFY(opening.hours().nonStop[2]);
    QVERIFY(opening.hours().NormalCheck);
    QCOMPARE(switchTimes(opening.hours()), QStringLiteral("18:00 09:00"));
    // load marks the window shown but not validated, and publishes its snapshot as
    // snapshots.current.
    QVERIFY(opening.shownNotValidated());
    QCOMPARE(snapshots.current, opening.snapshot());
    // Edit 5 is day 2's StartHour1 at characters 16 and 17. The stored "9" is padded to "09" in
    // the snapshot.
    QCOMPARE(snapshots.current.mid(16, 2), QStringLiteral("09")); // Edit5, starth2.1

    // A settings file that cannot be read gives the defaults and says why.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    // A folder named like the file cannot be read, so load fails with an error and the hours fall
    // back to windowDefaults.
    OpeningHours unreadable(dir.filePath(QStringLiteral("folder.ini")), snapshots);
    QString error;
    QVERIFY(!unreadable.load(&error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(unreadable.hours(), WeeklyHours::windowDefaults());
}

void TestSchedules::openingHoursValidateFillsSendAndSettings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    // The file holds a comment and another section; the checks below show that both survive the
    // save.
    writeAll(path, "; kept\n[system]\ncheck=0\n[time]\nstarth1.1=9\n");
    ScheduleSnapshots snapshots;
    OpeningHours opening(path, snapshots);
    opening.load();
    // Day 1's period 2 ends at 19, which is now the latest end, so switch-off becomes 19:00.
    opening.pickWeekly(WeeklyHours::EditNumber(1, DayField::EndHour2), QStringLiteral("19"));
    // Days are numbered 1 to 7 here, while the nonStop array counts from 0.
    opening.setNonStop(7, true);
    opening.setSwitchOff(true);
    opening.pickSwitchOnHour(8);

    SchedulePayloads send;
    QString error;
    // validate fills all three payloads, writes the [time] keys and clears shownNotValidated.
    QVERIFY2(opening.validate(send, &error), qPrintable(error));
    QCOMPARE(send.hours,
             QByteArray("0900170009001900") + QByteArray("0900170009001700").repeated(5)
                 + QByteArray("0000235923590000"));
    QCOMPARE(send.switchOff, QByteArray("1900"));
    QCOMPARE(send.switchOn, QByteArray("0800"));
    QVERIFY(!opening.shownNotValidated());
    QCOMPARE(snapshots.current, opening.snapshot());
    QVERIFY(snapshots.lastWorkingHours.isEmpty()); // recorded at close
    // close after validate returns false because there is nothing to cancel; it still records
    // lastWorkingHours.
    QVERIFY(!opening.close());
    QCOMPARE(snapshots.lastWorkingHours, opening.snapshot());

    const IniFile settings = IniFile::load(path);
    // Stored "9" is kept, while endm7.2 is written padded as "00".
    QCOMPARE(settings.readString(Time, QStringLiteral("starth1.1")), QStringLiteral("9"));
    QCOMPARE(settings.readString(Time, QStringLiteral("endh1.2")), QStringLiteral("19"));
    QCOMPARE(settings.readString(Time, QStringLiteral("endm7.2")), QStringLiteral("00"));
    QCOMPARE(settings.readString(Time, QStringLiteral("non-stop7")), QStringLiteral("1"));
    // Cleared flags are written as 0, not left out.
    QCOMPARE(settings.readString(Time, QStringLiteral("non-stop6")), QStringLiteral("0"));
    QCOMPARE(settings.readString(Time, QStringLiteral("NormalCheck")), QStringLiteral("1"));
    QCOMPARE(settings.readString(Time, QStringLiteral("NormalCloseth")), QStringLiteral("19"));
    QCOMPARE(settings.readString(Time, QStringLiteral("NormalStartth")), QStringLiteral("08"));
    // readInt is given a default of 3, so reading 0 shows the [system] key was kept.
    QCOMPARE(settings.readInt(QStringLiteral("system"), QStringLiteral("check"), 3), 0);
    QVERIFY(readAll(path).startsWith("; kept"));

    // The same settings load back to the same hours.
    OpeningHours again(path, snapshots);
    // Reloading the written file gives equal hours.
    again.load();
    QCOMPARE(again.hours(), opening.hours());
}

void TestSchedules::storedHoursThatAreNotTimesAreRefused_data()
{
    QTest::addColumn<QByteArray>("time"); // the [time] section as stored
    QTest::addColumn<QString>("key"); // the key refused; empty: accepted

    // Stored fields must be one or two digits forming an hour from 0 to 23 or a minute from 0 to
    // 59. Each row names the key the error must mention.
    QTest::newRow("hour 99") << QByteArray("starth3.1=99\n") << "starth3.1";
    QTest::newRow("hour 24") << QByteArray("endh7.2=24\n") << "endh7.2";
    QTest::newRow("minute 60") << QByteArray("startm1.2=60\n") << "startm1.2";
    QTest::newRow("not a number") << QByteArray("endm2.1=3a\n") << "endm2.1";
    QTest::newRow("three digits") << QByteArray("starth5.1=009\n") << "starth5.1";
    QTest::newRow("empty") << QByteArray("endh4.1=\n") << "endh4.1";
    QTest::newRow("sign") << QByteArray("startm6.1=-5\n") << "startm6.1";
    // The switch fields are only checked while NormalCheck=1.
    QTest::newRow("switch-off hour while chosen")
        << QByteArray("NormalCheck=1\nNormalCloseth=25\n") << "NormalCloseth";
    QTest::newRow("switch-on minute while chosen")
        << QByteArray("NormalCheck=1\nNormalStarttm=77\n") << "NormalStarttm";
    // What travels as a fixed text is not looked at.
    QTest::newRow("switch-off hour not chosen")
        << QByteArray("NormalCheck=0\nNormalCloseth=25\n") << "";
    // Day 3 is non-stop, so its hour 99 is not checked.
    QTest::newRow("day of a non-stop day") << QByteArray("non-stop3=1\nstarth3.1=99\n") << "";
    QTest::newRow("one digit, as the options record writes")
        << QByteArray("starth1.1=9\nstartm1.1=5\n") << "";
    QTest::newRow("last minute of the day") << QByteArray("endh1.2=23\nendm1.2=59\n") << "";
}

void TestSchedules::storedHoursThatAreNotTimesAreRefused()
{
    QFETCH(QByteArray, time);
    QFETCH(QString, key);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    // A [system] section comes first, so the byte comparison below also covers keys outside
    // [time].
    const QByteArray stored = "[system]\ncheck=1\n[time]\n" + time;
    writeAll(path, stored);
    ScheduleSnapshots snapshots;
    OpeningHours opening(path, snapshots);
    // load accepts the bad value; it is only refused by validate.
    QVERIFY(opening.load());

    SchedulePayloads send;
    QString error;
    const bool validated = opening.validate(send, &error);
    // An empty key marks an accepted row; its payload must then be 112 bytes.
    if (key.isEmpty()) {
        QVERIFY2(validated, qPrintable(error));
        QCOMPARE(send.hours.size(), 112);
        return;
    }
    QVERIFY(!validated);
    // The error must name the offending key.
    QVERIFY2(error.contains(key), qPrintable(error));
    // Nothing is sent, nothing stored, and closing the window still cancels the send.
    QVERIFY(send.hours.isEmpty() && send.switchOff.isEmpty() && send.switchOn.isEmpty());
    QCOMPARE(readAll(path), stored);
    QVERIFY(opening.shownNotValidated());
}

void TestSchedules::openingHoursFailedSaveChangesNothing()
{
    QTemporaryDir dir;
    ScheduleSnapshots snapshots;
    // The folder on this path does not exist, so the save cannot create the file.
    OpeningHours opening(dir.filePath(QStringLiteral("missing/tiaoping.ini")), snapshots);
    opening.load();
    // This snapshot comes from load; a failed validate must not replace it.
    const QString loaded = snapshots.current;
    // Edit 1 is day 1's StartHour1.
    opening.pickWeekly(1, QStringLiteral("07"));

    SchedulePayloads send;
    // A marker value: a failed validate must leave the payload untouched.
    send.hours = "before";
    QString error;
    QVERIFY(!opening.validate(send, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(send.hours, QByteArray("before"));
    QVERIFY(send.switchOff.isEmpty());
    QCOMPARE(snapshots.current, loaded);
    QVERIFY(opening.shownNotValidated()); // closing now still cancels the send
    // While shown and unvalidated, close returns true, cancelling the send.
    QVERIFY(opening.close());

    // An unreadable settings file is never replaced by one holding only [time].
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.ini")));
    OpeningHours unreadable(dir.filePath(QStringLiteral("folder.ini")), snapshots);
    // validate without load on an unreadable path fails, and the folder stays a folder.
    QVERIFY(!unreadable.validate(send, &error));
    QVERIFY(QFileInfo(dir.filePath(QStringLiteral("folder.ini"))).isDir());
}

void TestSchedules::openingHoursRestoreWritesSettingsOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    ScheduleSnapshots snapshots;
    OpeningHours opening(path, snapshots);
    opening.load();
    const QString loaded = snapshots.current;

    WeeklyHours stored = week(QStringLiteral("0800120013301900"));
    stored.nonStop[0] = true;
    stored.NormalCheck = true;
    // edt1 is set by hand; restore must keep it exactly as in the snapshot.
    stored.edt1 = QStringLiteral("20");
    const QString snapshot = WorkingHoursSnapshot(stored);
    SchedulePayloads send;
    // restore applies the snapshot to the hours and writes the settings, without touching
    // snapshots.current.
    QVERIFY(opening.restore(snapshot));
    QCOMPARE(opening.hours(), stored);
    QCOMPARE(snapshots.current, loaded); // not rebuilt
    // A fresh OpeningHours on the same file sees the restored hours.
    OpeningHours reread(path, snapshots);
    reread.load();
    QCOMPARE(reread.hours(), stored);

    // A damaged snapshot leaves the hours and the settings as they were.
    const QByteArray settingsBefore = readAll(path);
    QString error;
    // 100 characters is short of 128, so the snapshot is refused with an error.
    QVERIFY(!opening.restore(snapshot.left(100), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(opening.hours(), stored);
    QCOMPARE(readAll(path), settingsBefore);
}

void TestSchedules::openingHoursCloseCancelsUnvalidatedShow()
{
    QTemporaryDir dir;
    ScheduleSnapshots snapshots;
    OpeningHours opening(dir.filePath(QStringLiteral("tiaoping.ini")), snapshots);
    // A window that was never shown has nothing to cancel.
    QVERIFY(!opening.close()); // never shown
    opening.load();
    opening.pickWeekly(1, QStringLiteral("11"));
    QVERIFY(opening.close());
    // Closing records the current snapshot (the loaded one), not the unvalidated fields.
    QCOMPARE(snapshots.lastWorkingHours.left(2), QStringLiteral("09"));
    // Cancelling writes nothing, so the settings file is never created.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("tiaoping.ini"))));
}

void TestSchedules::programmeSnapshotReadsSettingsAfresh()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    // Schedules holds both editors; the date given here appears as the first special date,
    // 01-01-2030.
    Schedules schedules(path, QDate(2030, 1, 1));
    // The file is written after construction, so the snapshot has to read the settings again.
    writeAll(path, "[time]\nendh4.2=21\n");
    QString error;
    // Programme 0 gives the 128-character weekly snapshot and sets snapshots.current, without
    // marking the window shown.
    const QString normal = schedules.snapshotForProgramme(0, &error);
    QCOMPARE(normal.size(), 128);
    // (edit number − 1) × 2 is the field's offset in the snapshot.
    QCOMPARE(normal.mid(2 * (WeeklyHours::EditNumber(4, DayField::EndHour2) - 1), 2),
             QStringLiteral("21"));
    QCOMPARE(schedules.snapshots().current, normal);
    QVERIFY(!schedules.openingHours().shownNotValidated());

    // Moves point 2 to 3 February; the special snapshot then starts with the dates of points 1 and
    // 2.
    schedules.specialPeriods().changeDate(2, QDate(2030, 2, 3));
    // Programme 1 gives the 87-character special snapshot: six dd-MM-yyyy dates (60), six hhmm
    // times (24) and three flags.
    const QString special = schedules.snapshotForProgramme(1);
    QCOMPARE(special.size(), 87);
    QCOMPARE(special.left(20), QStringLiteral("01-01-203003-02-2030"));
}

void TestSchedules::specialPayload()
{
    // 72 bytes: six points of yyyyMMddhhmm, twelve characters each. Point 4's "7" and "5" are
    // padded.
    SpecialPeriods periods = periodsOn(QDate(2021, 12, 1));
    setPoint(periods, 1, QDate(2021, 12, 24), "19", "00");
    setPoint(periods, 2, QDate(2021, 12, 26), "08", "30");
    setPoint(periods, 3, QDate(2021, 12, 31), "20", "05");
    setPoint(periods, 4, QDate(2022, 1, 2), "7", "5"); // padded
    setPoint(periods, 5, QDate(2022, 1, 2), "07", "05");
    setPoint(periods, 6, QDate(2022, 1, 2), "07", "05");
    const QByteArray payload = SpecialPeriodsPayload(periods);
    QCOMPARE(payload.size(), 72);
    QCOMPARE(payload,
             QByteArray("202112241900"
                        "202112260830"
                        "202112312005"
                        "202201020705"
                        "202201020705"
                        "202201020705"));
}

void TestSchedules::disabledPeriodTravelsWithEndAtStart()
{
    SpecialPeriods periods = periodsOn(QDate(2022, 3, 1));
    setPoint(periods, 1, QDate(2021, 12, 24), "19", "00");
    setPoint(periods, 2, QDate(2021, 12, 26), "08", "30");
    setPoint(periods, 5, QDate(2022, 3, 1), "10", "00");
    setPoint(periods, 6, QDate(2022, 3, 2), "11", "00");
    // disabled holds one flag per period: periods 1 and 3 are disabled, period 2 is not.
    periods.disabled = {true, false, true};
    const QByteArray payload = SpecialPeriodsPayload(periods);
    // A disabled period sends its start twice, so point 2 travels as point 1.
    QCOMPARE(payload.left(24), QByteArray("202112241900202112241900"));
    // Period 2 is still at windowDefaults for 1 March, with 00:00 at both ends.
    QCOMPARE(payload.mid(24, 24), QByteArray("202203010000202203010000"));
    // Period 3 sends 10:00 twice; its 2 March end does not travel.
    QCOMPARE(payload.mid(48), QByteArray("202203011000202203011000"));

    const QString snapshot = SpecialPeriodsSnapshot(periods);
    QCOMPARE(snapshot.size(), 87);
    // Unlike the payload, the snapshot keeps the real end of a disabled period.
    QCOMPARE(snapshot.mid(10, 10), QStringLiteral("26-12-2021")); // the real end
    // The times start at character 60, so point 2's time sits at 64.
    QCOMPARE(snapshot.mid(64, 4), QStringLiteral("0830"));
    // The last three characters are the disabled flags, in period order.
    QCOMPARE(snapshot.right(3), QStringLiteral("101"));
}

void TestSchedules::specialPointsPushedForward()
{
    SpecialPeriods periods = periodsOn(QDate(2024, 5, 1));
    setPoint(periods, 1, QDate(2024, 5, 1), "19", "00");
    setPoint(periods, 2, QDate(2024, 5, 3), "08", "00");
    setPoint(periods, 3, QDate(2024, 5, 4), "19", "00");
    setPoint(periods, 4, QDate(2024, 5, 6), "08", "00");
    setPoint(periods, 5, QDate(2024, 5, 20), "19", "00");
    setPoint(periods, 6, QDate(2024, 5, 21), "08", "00");

    // Moving point 1 to 5 May pushes point 2 (3 May 08:00) and point 3 (4 May 19:00) onto the new
    // start, time included. Point 4 on 6 May is already later.
    ChangeSpecialDate(periods, 1, QDate(2024, 5, 5));
    QCOMPARE(pointText(periods, 1), QStringLiteral("2024-05-05 19:00"));
    QCOMPARE(pointText(periods, 2), QStringLiteral("2024-05-05 19:00")); // end moved to start
    QCOMPARE(pointText(periods, 3), QStringLiteral("2024-05-05 19:00")); // period 2 pushed
    QCOMPARE(pointText(periods, 4), QStringLiteral("2024-05-06 08:00")); // already later
    QCOMPARE(pointText(periods, 5), QStringLiteral("2024-05-20 19:00"));
    QCOMPARE(pointText(periods, 6), QStringLiteral("2024-05-21 08:00"));

    // A later point does not pull earlier ones back.
    ChangeSpecialDate(periods, 4, QDate(2024, 5, 1));
    QCOMPARE(pointText(periods, 3), QStringLiteral("2024-05-05 19:00"));
    QCOMPARE(pointText(periods, 4), QStringLiteral("2024-05-05 19:00"));

    // Across a century the calendar order holds.
    ChangeSpecialDate(periods, 5, QDate(2099, 12, 31));
    // The comparison holds across the 2099–2100 boundary, and point 6 takes point 5's 19:00.
    ChangeSpecialDate(periods, 6, QDate(2100, 1, 1));
    QCOMPARE(pointText(periods, 5), QStringLiteral("2099-12-31 19:00"));
    QCOMPARE(pointText(periods, 6), QStringLiteral("2100-01-01 19:00"));
}

void TestSchedules::specialStartPickCopiesTimeNotDate()
{
    SpecialPeriods periods = periodsOn(QDate(2024, 5, 1));
    setPoint(periods, 3, QDate(2024, 5, 2), "10", "15");
    setPoint(periods, 4, QDate(2024, 5, 9), "08", "30");
    setPoint(periods, 5, QDate(2024, 5, 10), "09", "00");
    setPoint(periods, 6, QDate(2024, 5, 11), "09", "00");

    // Time index 2p−1 is point p's hour and 2p its minute, so 5 is point 3's hour. The end, point
    // 4, takes the time but keeps its date.
    PickSpecialTime(periods, 5, QStringLiteral("07")); // start hour of period 2
    QCOMPARE(pointText(periods, 3), QStringLiteral("2024-05-02 07:15"));
    QCOMPARE(pointText(periods, 4), QStringLiteral("2024-05-09 07:15")); // date kept
    PickSpecialTime(periods, 6, QStringLiteral("40")); // start minute
    QCOMPARE(pointText(periods, 4), QStringLiteral("2024-05-09 07:40"));
    // A start after the next period's start pushes it forward.
    PickSpecialTime(periods, 9, QStringLiteral("23")); // start hour of period 3
    QCOMPARE(pointText(periods, 5), QStringLiteral("2024-05-10 23:00"));
    QCOMPARE(pointText(periods, 6), QStringLiteral("2024-05-11 23:00"));
    // Point 4 lies before the picked start and is not pulled.
    QCOMPARE(pointText(periods, 4), QStringLiteral("2024-05-09 07:40"));
}

void TestSchedules::specialEndPickKeepsOrder()
{
    SpecialPeriods periods = periodsOn(QDate(2024, 5, 1));
    setPoint(periods, 1, QDate(2024, 5, 1), "19", "00");
    setPoint(periods, 2, QDate(2024, 5, 1), "20", "00");
    setPoint(periods, 3, QDate(2024, 5, 1), "21", "00");
    // An end picked before its start becomes the start.
    PickSpecialTime(periods, 3, QStringLiteral("08"));
    QCOMPARE(pointText(periods, 2), QStringLiteral("2024-05-01 19:00"));
    // An end picked after the next start pushes that start.
    PickSpecialTime(periods, 3, QStringLiteral("22"));
    QCOMPARE(pointText(periods, 2), QStringLiteral("2024-05-01 22:00"));
    QCOMPARE(pointText(periods, 3), QStringLiteral("2024-05-01 22:00"));
}

void TestSchedules::specialSnapshotRoundTrip()
{
    SpecialPeriods periods = periodsOn(QDate(2024, 5, 1));
    setPoint(periods, 1, QDate(2024, 12, 24), "19", "00");
    setPoint(periods, 2, QDate(2024, 12, 26), "08", "30");
    setPoint(periods, 6, QDate(2025, 1, 2), "23", "55");
    periods.disabled = {false, true, false};
    const QString snapshot = SpecialPeriodsSnapshot(periods);
    // Dates of all six points, then six hhmm times, then the three disabled flags as 0 or 1.
    QCOMPARE(snapshot,
             QStringLiteral("24-12-202426-12-202401-05-202401-05-202401-05-2024"
                            "02-01-2025190008300000000000002355010"));
    // Restoring into a value built on another date shows that every field is overwritten.
    SpecialPeriods restored = periodsOn(QDate(2000, 1, 1));
    QCOMPARE(SpecialPeriodsFromSnapshot(snapshot, restored), SnapshotRestore::Restored);
    QCOMPARE(restored, periods);
}

void TestSchedules::specialSnapshotRestore_data()
{
    QTest::addColumn<QString>("snapshot");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");

    const QString good = SpecialPeriodsSnapshot(periodsOn(QDate(2024, 5, 1)));
    // A text with no hyphen, empty included, is Ignored with no message. A malformed one is
    // Refused with "time:", the text, a newline and the expected date format.
    QTest::newRow("empty") << QString() << int(SnapshotRestore::Ignored) << QString();
    QTest::newRow("no hyphen") << QString(87, u'0') << int(SnapshotRestore::Ignored) << QString();
    // Characters 10 to 19 are point 2's date.
    const QString badDate = QString(good).replace(10, 10, QStringLiteral("31-02-2024"));
    QTest::newRow("impossible date") << badDate << int(SnapshotRestore::Refused)
                                     << QStringLiteral("time:") + badDate + "\ndd-MM-yyyy";
    // Characters 50 to 59 are the last date, point 6.
    const QString badLast = QString(good).replace(50, 10, QStringLiteral("2024-05-01"));
    QTest::newRow("last date in another format")
        << badLast << int(SnapshotRestore::Refused)
        << QStringLiteral("time:") + badLast + "\ndd-MM-yyyy";
    // 70 characters cuts into the times.
    QTest::newRow("too short") << good.left(70) << int(SnapshotRestore::Refused)
                               << QStringLiteral("time:") + good.left(70) + "\ndd-MM-yyyy";
}

void TestSchedules::specialSnapshotRestore()
{
    QFETCH(QString, snapshot);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    ScheduleSnapshots snapshots;
    // A fixed default date makes the periods before the restore known.
    SpecialPeriodsEditor editor(path, snapshots, QDate(2030, 6, 1));
    const SpecialPeriods before = editor.periods();
    QString error;
    QTEST(int(editor.restore(snapshot, &error)), "outcome");
    QTEST(error, "message");
    // Nothing half-restored, nothing written.
    QCOMPARE(editor.periods(), before);
    // Neither outcome writes the settings file.
    QVERIFY(!QFile::exists(path));
}

void TestSchedules::specialLoadToday_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("shown");
    const QDate today(2030, 6, 15);
    // Stored dates before today are replaced by today; today or later is kept as stored.
    QTest::newRow("missing") << QString() << today;
    QTest::newRow("yesterday") << "14-06-2030" << today;
    QTest::newRow("last year") << "20-07-2029" << today;
    QTest::newRow("today") << "15-06-2030" << today;
    QTest::newRow("tomorrow") << "16-06-2030" << QDate(2030, 6, 16);
    QTest::newRow("next year") << "01-01-2031" << QDate(2031, 1, 1);
}

void TestSchedules::specialLoadToday()
{
    QFETCH(QString, stored);
    QFETCH(QDate, shown);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    IniFile settings(path);
    if (!stored.isEmpty())
        settings.writeString(Time, QStringLiteral("SpecialTimeYear4"), stored);
    // SpecialTime7 is point 4's hour; its minute key, SpecialTime8, is left missing.
    settings.writeString(Time, QStringLiteral("SpecialTime7"), QStringLiteral("21"));
    // SpecialTimeCheck2 is period 2's disabled flag.
    settings.writeBool(Time, QStringLiteral("SpecialTimeCheck2"), true);
    QVERIFY(settings.save());

    ScheduleSnapshots snapshots;
    SpecialPeriodsEditor editor(path, snapshots);
    QVERIFY(editor.load(QDate(2030, 6, 15)));
    QCOMPARE(editor.periods().date[3], shown);
    // Point 1 has no stored date, so it shows today.
    QCOMPARE(editor.periods().date[0], QDate(2030, 6, 15));
    QCOMPARE(editor.periods().hour(4), QStringLiteral("21"));
    QCOMPARE(editor.periods().minute(4), QStringLiteral("00")); // missing time
    QCOMPARE(editor.periods().disabled, (std::array<bool, 3> {false, true, false}));
    QVERIFY(editor.shownNotValidated());
    QCOMPARE(snapshots.current, editor.snapshot());
}

void TestSchedules::specialLoadBadStoredDate()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    // Point 3's date is in yyyy-MM-dd rather than dd-MM-yyyy.
    writeAll(path,
             "[time]\nSpecialTimeYear1=20-06-2030\nSpecialTimeYear3=2030-06-20\n"
             "SpecialTime1=07\n");
    ScheduleSnapshots snapshots;
    // A marker, to show that a failed load leaves snapshots.current alone.
    snapshots.current = QStringLiteral("earlier");
    SpecialPeriodsEditor editor(path, snapshots, QDate(2030, 1, 1));
    const SpecialPeriods before = editor.periods();
    QString error;
    QVERIFY(!editor.load(QDate(2030, 6, 15), &error));
    // The error is exactly the expected date format.
    QCOMPARE(error, QStringLiteral("dd-MM-yyyy"));
    QCOMPARE(editor.periods(), before);
    QCOMPARE(snapshots.current, QStringLiteral("earlier"));
    QVERIFY(!editor.shownNotValidated());
    // After the failed load the editor is not shown, so close has nothing to cancel.
    QVERIFY(!editor.close());
}

void TestSchedules::specialValidateAndClose()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    ScheduleSnapshots snapshots;
    SpecialPeriodsEditor editor(path, snapshots);
    editor.load(QDate(2030, 6, 15));
    editor.changeDate(2, QDate(2030, 6, 17));
    // Time index 1 is point 1's hour.
    editor.pickTime(1, QStringLiteral("19"));
    // Time index 4 is point 2's minute.
    editor.pickTime(4, QStringLiteral("30"));
    // Periods are numbered 1 to 3 here.
    editor.setDisabled(3, true);

    SchedulePayloads send;
    // A marker: the special validate must not write switchOff.
    send.switchOff = "1900";
    QString error;
    QVERIFY2(editor.validate(send, &error), qPrintable(error));
    // The later points are pushed to the end of period 1; period 3 is disabled.
    QCOMPARE(send.hours, QByteArray("203006151900") + QByteArray("203006171930").repeated(5));
    QCOMPARE(send.switchOff, QByteArray("1900")); // the special send carries none
    QVERIFY(!editor.shownNotValidated());
    QCOMPARE(snapshots.current, editor.snapshot());
    QVERIFY(!editor.close());
    QCOMPARE(snapshots.lastSpecialPeriods, editor.snapshot());

    const IniFile settings = IniFile::load(path);
    // Point N's date is SpecialTimeYearN, its hour and minute are SpecialTime(2N−1) and
    // SpecialTime(2N), and period N's flag is SpecialTimeCheckN.
    QCOMPARE(settings.readString(Time, QStringLiteral("SpecialTimeYear2")),
             QStringLiteral("17-06-2030"));
    QCOMPARE(settings.readString(Time, QStringLiteral("SpecialTime3")), QStringLiteral("19"));
    QCOMPARE(settings.readString(Time, QStringLiteral("SpecialTime4")), QStringLiteral("30"));
    QCOMPARE(settings.readString(Time, QStringLiteral("SpecialTimeCheck3")), QStringLiteral("1"));

    // The restore writes the same keys.
    SpecialPeriodsEditor other(path, snapshots, QDate(2030, 6, 15));
    // Defaults for 1 January 2031 with point 6's hour set to 22. restore writes it as
    // SpecialTime11 and resets period 3's flag to 0.
    SpecialPeriods stored = periodsOn(QDate(2031, 1, 1));
    stored.hour(6) = QStringLiteral("22");
    QCOMPARE(other.restore(SpecialPeriodsSnapshot(stored)), SnapshotRestore::Restored);
    QCOMPARE(IniFile::load(path).readString(Time, QStringLiteral("SpecialTime11")),
             QStringLiteral("22"));
    QCOMPARE(IniFile::load(path).readString(Time, QStringLiteral("SpecialTimeCheck3")),
             QStringLiteral("0"));
}

void TestSchedules::optionsDefaults()
{
    const TIniOptions options;
    // The time fields are ints indexed [day−1][period−1].
    QCOMPARE(options.timestarth[0][0], 9);
    QCOMPARE(options.timestarth[6][1], 14);
    QCOMPARE(options.timeendh[2][0], 12);
    QCOMPARE(options.timeendh[2][1], 18);
    QCOMPARE(options.timeendm[6][1], 0);
    QCOMPARE(options.timenonstop, (std::array<bool, 7> {true, true, true, true, true, true, true}));
    QVERIFY(!options.timeNormalCheck);
    QCOMPARE(options.timeNormalCloseth, 18);
    QCOMPARE(options.timeNormalStartth, 9);
    QCOMPARE(options.timeSpecialTimeYear[5], QStringLiteral("2013-01-01"));
    // The defaults of the special time texts are compared exactly as the record holds them.
    QCOMPARE(options.timeSpecialTime[2], QStringLiteral("00A"));
    QCOMPARE(options.timeSpecialTime[3], QStringLiteral("00AS"));
    QCOMPARE(options.timeSpecialTime[11], QStringLiteral("00S"));
    QCOMPARE(options.brightbright, 2);
    QCOMPARE(options.brightSbrightauto, 2);

    QTemporaryDir dir;
    TIniOptions loaded;
    loaded.brightbright = 7;
    // Loading a missing file succeeds and resets every field to the defaults, overwriting
    // brightbright 7.
    QVERIFY(loaded.LoadFromFile(dir.filePath(QStringLiteral("none.ini"))));
    QCOMPARE(loaded, options);
}

void TestSchedules::optionsRoundTripRewritesTheFilesKeys()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    // The file mixes padded fields with other sections and a partial [time] section.
    writeAll(path,
             "[system]\ncheck=0\n[time]\nstarth2.1=09\nendm7.2=05\nnon-stop4=0\n"
             "SpecialTimeYear2=24-12-2021\nSpecialTimeCheck1=1\n[bright]\nSbright=5\n");
    TIniOptions options;
    QVERIFY(options.LoadFromFile(path));
    // The fields are ints, so "09" reads as 9.
    QCOMPARE(options.timestarth[1][0], 9);
    QCOMPARE(options.timeendm[6][1], 5);
    QVERIFY(!options.timenonstop[3]);
    QVERIFY(options.timenonstop[2]);
    QCOMPARE(options.timeSpecialTimeYear[1], QStringLiteral("24-12-2021"));
    QCOMPARE(options.brightSbright, 5);

    // The history restore: load whole, change the brightness, save whole.
    options.brightbright = 3;
    // Saving writes ints, so the hours go back unpadded.
    QVERIFY(options.SaveToFile(path));
    const IniFile settings = IniFile::load(path);
    QCOMPARE(settings.readString(Time, QStringLiteral("starth2.1")), QStringLiteral("9"));
    QCOMPARE(settings.readString(Time, QStringLiteral("endm7.2")), QStringLiteral("5"));
    QCOMPARE(settings.readString(Time, QStringLiteral("non-stop4")), QStringLiteral("0"));
    // The record's own weekly defaults (non-stop days, 12 and 18 o'clock) are not written where
    // the keys were missing: the working-hours window shows the hours it showed before.
    QVERIFY(!settings.hasKey(Time, QStringLiteral("endh1.2")));
    QVERIFY(!settings.hasKey(Time, QStringLiteral("non-stop1")));
    QVERIFY(!settings.hasKey(Time, QStringLiteral("NormalCloseth")));
    {
        ScheduleSnapshots before;
        ScheduleSnapshots after;
        const QString untouched = dir.filePath(QStringLiteral("untouched.ini"));
        writeAll(untouched, "[system]\ncheck=0\n[time]\nstarth2.1=09\nendm7.2=05\nnon-stop4=0\n");
        OpeningHours window(untouched, before);
        OpeningHours restored(path, after);
        QVERIFY(window.load());
        QVERIFY(restored.load());
        QCOMPARE(restored.snapshot(), window.snapshot());
        QVERIFY(!restored.hours().nonStop[0]);
    }
    QCOMPARE(settings.readString(Time, QStringLiteral("SpecialTimeYear2")),
             QStringLiteral("24-12-2021"));
    // The record's own special-period defaults are not written where the keys were missing:
    // the special-period window still loads afterwards.
    QVERIFY(!settings.hasKey(Time, QStringLiteral("SpecialTimeYear1")));
    QVERIFY(!settings.hasKey(Time, QStringLiteral("SpecialTime4")));
    ScheduleSnapshots snapshots;
    SpecialPeriodsEditor special(path, snapshots);
    QString error;
    QVERIFY2(special.load(QDate(2021, 12, 1), &error), qPrintable(error));
    QCOMPARE(special.periods().hour(2), QStringLiteral("00"));
    QCOMPARE(settings.readString(Time, QStringLiteral("SpecialTimeCheck1")), QStringLiteral("1"));
    QCOMPARE(settings.readString(QStringLiteral("bright"), QStringLiteral("bright")),
             QStringLiteral("3"));
    QCOMPARE(settings.readInt(QStringLiteral("system"), QStringLiteral("check"), 3), 0);
    // Only the five [time] keys present before are written back: three weekly and two special.
    QCOMPARE(settings.keys(Time).size(), 3 + 2);

    TIniOptions again;
    QVERIFY(again.LoadFromFile(path));
    // Reading the saved file gives an equal record.
    QCOMPARE(again, options);
}

void TestSchedules::optionsNeverReplaceUnreadableFile()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("tiaoping.ini"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("tiaoping.ini")));
    TIniOptions options;
    QString error;
    // A folder as the path: load fails with an error and the record keeps its defaults.
    QVERIFY(!options.LoadFromFile(folder, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(options, TIniOptions());
    error.clear();
    // Save is refused too, and the folder stays.
    QVERIFY(!options.SaveToFile(folder, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(folder).isDir());

    error.clear();
    // Saving into a missing folder fails with an error.
    QVERIFY(!options.SaveToFile(dir.filePath(QStringLiteral("missing/tiaoping.ini")), &error));
    QVERIFY(!error.isEmpty());
}

// Runs the tests with a QCoreApplication rather than a GUI application. The moc file holds the
// meta-object code the private slots need.
QTEST_GUILESS_MAIN(TestSchedules)
#include "tst_schedules.moc"
