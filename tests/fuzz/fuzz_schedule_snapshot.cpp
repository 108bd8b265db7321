// The schedule snapshot a programme file carries (its TimeSect text, decoded as the table's
// alpha fields are), restored in the weekly and in the special-period form.

#include "FuzzSupport.h"

#include "core/TextEncoding.h"
#include "schedules/SpecialPeriods.h"
#include "schedules/WeeklyHours.h"

#include <QDate>

using namespace tessaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString snapshot
        = DecodeWindows1252(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (const std::optional<WeeklyHours> hours = WorkingHoursFromSnapshot(snapshot)) {
        WeeklyHoursPayload(*hours);
        WorkingHoursSnapshot(*hours);
    }
    SpecialPeriods periods = SpecialPeriods::windowDefaults(QDate(2026, 12, 13));
    if (SpecialPeriodsFromSnapshot(snapshot, periods) == SnapshotRestore::Restored) {
        SpecialPeriodsPayload(periods);
        SpecialPeriodsSnapshot(periods);
    }
    return 0;
}
