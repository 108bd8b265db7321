#pragma once

#include "programme/ProgrammeModel.h"

#include <QString>

namespace tessaro {

// What the programme file needs from the schedules: the schedule in force when a programme is
// saved, and somewhere to hand a loaded one back. The schedules code implements it; tests and
// tools may supply their own.
class ScheduleSnapshotSource
{
public:
    virtual ~ScheduleSnapshotSource() = default;

    // The text form of the schedule in force, built from the current fields of its window:
    // the 128-character opening hours for the normal programme, the 87-character special
    // periods for the special programme.
    virtual QString snapshot(ProgrammeKind kind) = 0;

    // Makes `text` (a snapshot read from a programme file) the schedule of that kind: the
    // opening-hours settings for Normal, the special-period settings for Special. False with a
    // reason when the text cannot be applied.
    virtual bool restore(ProgrammeKind kind, const QString &text, QString *error) = 0;
};

} // namespace tessaro
