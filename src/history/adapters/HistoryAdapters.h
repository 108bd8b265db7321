#pragma once

#include "core/ProgrammeKind.h"
#include "history/HistoryRestore.h"
#include "history/SendHistory.h"
#include "programme/ProgrammeFile.h"
#include "programme/ScheduleSnapshotSource.h"

#include <QString>

#include <functional>

namespace tessaro {

class Schedules;
struct ProgrammeModel;
struct ScheduleSnapshots;

// Writes the programme of `kind` as a history copy (SaveHistoryofProgramData into "temp"),
// named after the file name of the path RecordSend asks for.
std::function<bool(const QString &path, QString *error)>
ProgrammeCopyWriter(ProgrammeModel &model, ProgrammeKind kind, const ProgrammeFileContext &context);

// The pending values of the next record: the brightness pair held when the brightness window
// last closed and the last snapshots of the two schedule windows.
SaveHistory PendingHistory(int brightAuto, int bright, const ScheduleSnapshots &snapshots);

// A restore written into the application's subsystems: the options record of the settings
// file, the schedules and the programmes. What lives in the windows (the restore mark of the
// next selection, starting to edit a programme, the follow-up command) comes as hooks.
// A context without a schedule source gets the schedules themselves as its source, so a loaded
// copy hands its snapshot back to them.
class SubsystemRestoreTargets : public RestoreTargets, private ScheduleSnapshotSource
{
public:
    struct Hooks
    {
        std::function<void(const OpenHistory &)> mark;
        // The main window switches to editing the programme of the kind (0 normal, 1 special).
        std::function<void(int programmeKind)> startEditing;
        std::function<void(HistoryKind)> followUp;
        // Puts a loaded copy in place of a programme as the programme editor's edit: runs the
        // load and answers whether it succeeded. Without it the copy is loaded in place.
        std::function<bool(ProgrammeKind, const std::function<bool(ProgrammeModel &)> &load)>
            replaceProgramme;
    };

    SubsystemRestoreTargets(QString settingsPath, Schedules &schedules, ProgrammeModel &programmes,
                            ProgrammeFileContext context, Hooks hooks);
    SubsystemRestoreTargets(const SubsystemRestoreTargets &) = delete;
    SubsystemRestoreTargets &operator=(const SubsystemRestoreTargets &) = delete;

    bool saveBrightness(int programmeKind, int level, int automatic, QString *error) override;
    bool restoreWorkingHours(const QString &snapshot, QString *error) override;
    bool restoreSpecialPeriods(const QString &snapshot, QString *error) override;
    bool loadProgrammeCopy(int programmeKind, const QString &storedPath, QString *error) override;
    void setRestoreMark(const OpenHistory &record) override;
    void runFollowUp(HistoryKind kind) override;

private:
    QString snapshot(ProgrammeKind kind) override;
    bool restore(ProgrammeKind kind, const QString &text, QString *error) override;

    QString m_settingsPath;
    Schedules &m_schedules;
    ProgrammeModel &m_programmes;
    ProgrammeFileContext m_context;
    Hooks m_hooks;
};

} // namespace tessaro
