/*
 * Routes the programme file's schedule snapshots to the shared Schedules object. Snapshots are
 * looked up by the kind's integer value; restores go to opening hours for Normal and to special
 * periods for any other kind.
 */
#include "editor/ScheduleSnapshotAdapter.h"

#include "schedules/OpeningHours.h"

namespace tessaro {

QString ScheduleSnapshotAdapter::snapshot(ProgrammeKind kind)
{
    return m_schedules.snapshotForProgramme(static_cast<int>(kind));
}

bool ScheduleSnapshotAdapter::restore(ProgrammeKind kind, const QString &text, QString *error)
{
    if (kind == ProgrammeKind::Normal)
        return m_schedules.openingHours().restore(text, error);
    // Any result other than Refused counts as restored.
    return m_schedules.specialPeriods().restore(text, error) != SnapshotRestore::Refused;
}

} // namespace tessaro
