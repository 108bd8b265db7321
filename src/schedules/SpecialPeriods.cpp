/*
 * Keeps the six points of the special periods in calendar order while they are edited, and
 * converts them to and from the device payload, the 87-character snapshot and the [time] keys.
 * Each edit writes one point, then KeepPointsInOrder compares points through momentOf and copies
 * dates and times forward. Reading and restoring fill a separate value and assign it to the
 * caller's only on success.
 */
#include "schedules/SpecialPeriods.h"

#include "core/IniFile.h"
#include "schedules/ScheduleSettings.h"

namespace tessaro {

namespace {

const QString Section = QString::fromUtf16(TimeSection);
const QString DateFormat = QString::fromUtf16(SpecialDateFormat);

// Later points give larger numbers: the date, then hour and minute. The full year is used, so
// points in different centuries still compare in calendar order.
qint64 momentOf(const SpecialPeriods &periods, int point)
{
    const QDate date = periods.date.at(size_t(point - 1));
    const qint64 day = qint64(date.year()) * 10000 + date.month() * 100 + date.day();
    // Hour and minute fill the last four decimal places (09:30 adds 930), so any later day
    // outranks every time of an earlier day.
    return day * 10000 + FieldNumber(periods.hour(point)) * 100
        + FieldNumber(periods.minute(point));
}

void copyPoint(SpecialPeriods &periods, int from, int to)
{
    periods.date.at(size_t(to - 1)) = periods.date.at(size_t(from - 1));
    periods.hour(to) = periods.hour(from);
    periods.minute(to) = periods.minute(from);
}

QDate parseDate(const QString &text)
{
    return QDate::fromString(text, DateFormat);
}

} // namespace

SpecialPeriods SpecialPeriods::windowDefaults(QDate today)
{
    SpecialPeriods periods;
    periods.date.fill(today);
    periods.edit.fill(QStringLiteral("00"));
    return periods;
}

void KeepPointsInOrder(SpecialPeriods &periods, int from)
{
    // Each pass raises point i + 1 to point i, then point i to point i - 1, wherever the later one
    // is earlier. Later passes touch only points above i, so on return points from - 1 ... 6 are
    // in order. An edited point earlier than its predecessor therefore takes the predecessor's
    // date and time.
    for (int i = from; i <= SpecialPeriods::Points; ++i) {
        if (i < SpecialPeriods::Points && momentOf(periods, i) > momentOf(periods, i + 1))
            copyPoint(periods, i, i + 1);
        if (i > 1 && momentOf(periods, i - 1) > momentOf(periods, i))
            copyPoint(periods, i - 1, i);
    }
}

void PickSpecialTime(SpecialPeriods &periods, int number, const QString &value)
{
    periods.edit.at(size_t(number - 1)) = value;
    // Fields 2p - 1 and 2p hold point p: Edit 5 and Edit 6 both give point 3, the start of period
    // 2.
    const int point = (number + 1) / 2;
    // A start point hands both its hour and its minute to its end point, whichever of the two was
    // picked; the end date is left to KeepPointsInOrder.
    if (point % 2 == 1) {
        periods.hour(point + 1) = periods.hour(point);
        periods.minute(point + 1) = periods.minute(point);
    }
    KeepPointsInOrder(periods, point);
}

void ChangeSpecialDate(SpecialPeriods &periods, int point, QDate date)
{
    periods.date.at(size_t(point - 1)) = date;
    KeepPointsInOrder(periods, point);
}

ByteString SpecialPeriodsPayload(const SpecialPeriods &periods)
{
    QString payload;
    payload.reserve(72);
    for (int point = 1; point <= SpecialPeriods::Points; ++point) {
        // End point 2k belongs to period k. A disabled period sends its start twice, and each
        // point gives 12 characters, so 6 × 12 = 72.
        const bool disabledEnd = point % 2 == 0 && periods.disabled.at(size_t(point / 2 - 1));
        const int source = disabledEnd ? point - 1 : point;
        payload += periods.date.at(size_t(source - 1)).toString(QStringLiteral("yyyyMMdd"));
        payload += TwoCharacters(periods.hour(source)) + TwoCharacters(periods.minute(source));
    }
    return ToByteString(payload);
}

QString SpecialPeriodsSnapshot(const SpecialPeriods &periods)
{
    QString snapshot;
    snapshot.reserve(SpecialPeriods::SnapshotLength);
    // Layout: six 10-character dates at 0 ... 59, twelve fields at 60 ... 83, then three flags at
    // 84 ... 86.
    for (const QDate &date : periods.date)
        snapshot += date.toString(DateFormat);
    for (const QString &text : periods.edit)
        snapshot += TwoCharacters(text);
    for (bool flag : periods.disabled)
        snapshot += flag ? QLatin1Char('1') : QLatin1Char('0');
    return snapshot;
}

SnapshotRestore SpecialPeriodsFromSnapshot(const QString &snapshot, SpecialPeriods &periods,
                                           QString *error)
{
    // Every stored date contains "-", so a text without one carries no periods.
    if (!snapshot.contains(QLatin1Char('-')))
        return SnapshotRestore::Ignored;
    auto refuse = [&] {
        if (error)
            *error = QStringLiteral("time:") + snapshot + QLatin1Char('\n') + DateFormat;
        return SnapshotRestore::Refused;
    };
    if (snapshot.size() < SpecialPeriods::SnapshotLength)
        return refuse();

    SpecialPeriods restored;
    for (int point = 1; point <= SpecialPeriods::Points; ++point) {
        const QDate date = parseDate(snapshot.mid(10 * point - 10, 10));
        if (!date.isValid())
            return refuse();
        restored.date.at(size_t(point - 1)) = date;
    }
    // Field n starts at 2n + 58 (field 12 at 82), and the texts are taken as they stand.
    for (int n = 1; n <= SpecialPeriods::Fields; ++n)
        restored.edit.at(size_t(n - 1)) = snapshot.mid(2 * n + 58, 2);
    // Flag k is character 83 + k, and only "1" sets it.
    for (int k = 1; k <= SpecialPeriods::Periods; ++k)
        restored.disabled.at(size_t(k - 1)) = snapshot.at(83 + k) == u'1';
    periods = restored;
    return SnapshotRestore::Restored;
}

bool ReadSpecialPeriods(const IniFile &settings, QDate today, SpecialPeriods &periods,
                        QString *error)
{
    SpecialPeriods read;
    for (int point = 1; point <= SpecialPeriods::Points; ++point) {
        const QString stored
            = settings.readString(Section, QStringLiteral("SpecialTimeYear%1").arg(point));
        QDate date = today;
        // A blank or missing date, or one before today, becomes today; only an unreadable date
        // stops the read.
        if (!stored.trimmed().isEmpty()) {
            const QDate parsed = parseDate(stored.trimmed());
            if (!parsed.isValid()) {
                if (error)
                    *error = DateFormat;
                return false;
            }
            if (parsed >= today)
                date = parsed;
        }
        read.date.at(size_t(point - 1)) = date;
    }
    // Missing fields read as "00" and missing flags as false; field texts stay as stored.
    for (int n = 1; n <= SpecialPeriods::Fields; ++n)
        read.edit.at(size_t(n - 1)) = settings.readString(
            Section, QStringLiteral("SpecialTime%1").arg(n), QStringLiteral("00"));
    for (int k = 1; k <= SpecialPeriods::Periods; ++k)
        read.disabled.at(size_t(k - 1))
            = settings.readBool(Section, QStringLiteral("SpecialTimeCheck%1").arg(k), false);
    periods = read;
    return true;
}

void WriteSpecialPeriods(IniFile &settings, const SpecialPeriods &periods)
{
    // Uses the same keys and date format as ReadSpecialPeriods; field texts are written as held.
    for (int point = 1; point <= SpecialPeriods::Points; ++point)
        settings.writeString(Section, QStringLiteral("SpecialTimeYear%1").arg(point),
                             periods.date.at(size_t(point - 1)).toString(DateFormat));
    for (int n = 1; n <= SpecialPeriods::Fields; ++n)
        settings.writeString(Section, QStringLiteral("SpecialTime%1").arg(n),
                             periods.edit.at(size_t(n - 1)));
    for (int k = 1; k <= SpecialPeriods::Periods; ++k)
        settings.writeBool(Section, QStringLiteral("SpecialTimeCheck%1").arg(k),
                           periods.disabled.at(size_t(k - 1)));
}

} // namespace tessaro
