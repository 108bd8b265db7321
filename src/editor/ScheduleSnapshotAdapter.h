#pragma once

#include "programme/ScheduleSnapshotSource.h"

namespace tessaro {

class Schedules;

// The schedules in force, as the programme file saves and restores them.
class ScheduleSnapshotAdapter final : public ScheduleSnapshotSource
{
public:
    explicit ScheduleSnapshotAdapter(Schedules &schedules) : m_schedules(schedules) { }

    QString snapshot(ProgrammeKind kind) override;
    bool restore(ProgrammeKind kind, const QString &text, QString *error) override;

private:
    Schedules &m_schedules;
};

} // namespace tessaro
