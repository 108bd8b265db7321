#pragma once

#include "programme/ScheduleSnapshotSource.h"

namespace tessaro {

class Schedules;

// The programme file's view of the schedules: the snapshot saved with a programme, and the one
// a loaded programme hands back (written to the settings as the schedule windows' restore does).
class ProgrammeSchedules final : public ScheduleSnapshotSource
{
public:
    explicit ProgrammeSchedules(Schedules &schedules) : m_schedules(schedules) { }

    QString snapshot(ProgrammeKind kind) override;
    // A special-period snapshot without "-" holds no periods and is taken as nothing to do.
    bool restore(ProgrammeKind kind, const QString &text, QString *error) override;

private:
    Schedules &m_schedules;
};

} // namespace tessaro
