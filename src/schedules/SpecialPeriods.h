#pragma once

#include "core/ByteString.h"

#include <QDate>
#include <QString>

#include <array>

namespace tessaro {

class IniFile;

// The special periods of the on-call programme: six points in time (start and end of three
// periods), each a date and an hour and minute text, and a disabled flag per period.
struct SpecialPeriods
{
    static constexpr int Points = 6;
    static constexpr int Fields = 12;
    static constexpr int Periods = 3;
    static constexpr int SnapshotLength = 87;

    std::array<QDate, Points> date; // DateTimePicker1 ... 6
    // Edit1 ... Edit12 at index number - 1: hour and minute of point (number + 1) / 2.
    std::array<QString, Fields> edit;
    std::array<bool, Periods> disabled {}; // chk1 ... chk3

    // Every date today, every time "00", no period disabled.
    static SpecialPeriods windowDefaults(QDate today);

    QString &hour(int point) { return edit.at(size_t(2 * point - 2)); }
    QString &minute(int point) { return edit.at(size_t(2 * point - 1)); }
    const QString &hour(int point) const { return edit.at(size_t(2 * point - 2)); }
    const QString &minute(int point) const { return edit.at(size_t(2 * point - 1)); }

    bool operator==(const SpecialPeriods &) const = default;
};

// The format of dates in the settings file and in snapshots.
inline constexpr char16_t SpecialDateFormat[] = u"dd-MM-yyyy";

// After a change at point `from` (1 ... 6), pushes later points forward so that every point from
// there on is not earlier than the one before it.
void KeepPointsInOrder(SpecialPeriods &periods, int from);
// A value picked for Edit `number` (1 ... 12). A start field also sets the period's end time
// (not its end date); then the points are put in order from the field's point.
void PickSpecialTime(SpecialPeriods &periods, int number, const QString &value);
// A date chosen for point 1 ... 6, then the points put in order from it.
void ChangeSpecialDate(SpecialPeriods &periods, int point, QDate date);

// 72 characters: per point "yyyyMMdd" and the hour and minute; a disabled period travels with
// its end equal to its start.
ByteString SpecialPeriodsPayload(const SpecialPeriods &periods);

// The 87-character text stored with special programmes and their history records; it keeps the
// real end of a disabled period.
QString SpecialPeriodsSnapshot(const SpecialPeriods &periods);

enum class SnapshotRestore {
    Restored,
    Ignored, // a snapshot without "-" holds no periods
    Refused, // damaged: nothing changes, `error` says why
};
SnapshotRestore SpecialPeriodsFromSnapshot(const QString &snapshot, SpecialPeriods &periods,
                                           QString *error = nullptr);

// The [time] keys of the special-period window. A stored date that is missing or before
// `today` reads as today. A stored date that is not "dd-MM-yyyy" stops the read: false with the
// text "dd-MM-yyyy" in `error`, and `periods` unchanged.
bool ReadSpecialPeriods(const IniFile &settings, QDate today, SpecialPeriods &periods,
                        QString *error = nullptr);
void WriteSpecialPeriods(IniFile &settings, const SpecialPeriods &periods);

} // namespace tessaro
