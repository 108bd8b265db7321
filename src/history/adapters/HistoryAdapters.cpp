/*
 * Connects the history's send and restore steps to the application's parts. ProgrammeCopyWriter
 * and PendingHistory build inputs for RecordSend: a callback that writes the programme copy, and
 * the brightness and schedule values kept for the next record. SubsystemRestoreTargets carries out
 * a restore. Brightness goes into the options record of the settings file, and schedule snapshots
 * go to the opening hours or the special periods. A programme copy goes into the programme model.
 * Marking, editing and the follow-up are left to optional hooks.
 */
#include "history/adapters/HistoryAdapters.h"

#include "programme/ProgrammeModel.h"
#include "schedules/IniOptions.h"
#include "schedules/OpeningHours.h"

#include <QFileInfo>

namespace tessaro {

std::function<bool(const QString &, QString *)>
ProgrammeCopyWriter(ProgrammeModel &model, ProgrammeKind kind, const ProgrammeFileContext &context)
{
    // The model is captured by reference and the context by value, so the model must outlive the
    // returned function. Only the file name before its last dot is passed on, so "7.db" becomes
    // "7"; the folder always comes from HistoryFolderName().
    return [&model, kind, context](const QString &path, QString *error) {
        return SaveHistoryofProgramData(model, kind, context, HistoryFolderName(),
                                        QFileInfo(path).completeBaseName(), nullptr, error);
    };
}

// The automatic value comes first and the level second, the reverse of the SaveHistory field
// order, so callers must pass them in that order.
SaveHistory PendingHistory(int brightAuto, int bright, const ScheduleSnapshots &snapshots)
{
    SaveHistory pending;
    pending.Bright = bright;
    pending.BrightAuto = brightAuto;
    pending.NormalPeriod = snapshots.lastWorkingHours;
    pending.SpecilPeriod = snapshots.lastSpecialPeriods;
    return pending;
}

SubsystemRestoreTargets::SubsystemRestoreTargets(QString settingsPath, Schedules &schedules,
                                                 ProgrammeModel &programmes,
                                                 ProgrammeFileContext context, Hooks hooks)
    : m_settingsPath(std::move(settingsPath))
    , m_schedules(schedules)
    , m_programmes(programmes)
    , m_context(std::move(context))
    , m_hooks(std::move(hooks))
{
    // With this object as the schedule source, a copy loaded through m_context hands its snapshot
    // to m_schedules via snapshot() and restore() below.
    if (!m_context.schedules)
        m_context.schedules = this;
}

QString SubsystemRestoreTargets::snapshot(ProgrammeKind kind)
{
    return m_schedules.snapshotForProgramme(int(kind));
}

bool SubsystemRestoreTargets::restore(ProgrammeKind kind, const QString &text, QString *error)
{
    // Special goes to the special periods; every other kind goes to the working hours.
    return kind == ProgrammeKind::Special ? restoreSpecialPeriods(text, error)
                                          : restoreWorkingHours(text, error);
}

bool SubsystemRestoreTargets::saveBrightness(int programmeKind, int level, int automatic,
                                             QString *error)
{
    // The whole options record is loaded, two values are changed and it is written back; a failed
    // load stops before anything is written. Programme kind 1 sets the special pair, any other
    // kind sets the normal pair.
    TIniOptions options;
    if (!options.LoadFromFile(m_settingsPath, error))
        return false;
    if (programmeKind == 1) {
        options.brightSbright = level;
        options.brightSbrightauto = automatic;
    } else {
        options.brightbright = level;
        options.brightbrightauto = automatic;
    }
    return options.SaveToFile(m_settingsPath, error);
}

bool SubsystemRestoreTargets::restoreWorkingHours(const QString &snapshot, QString *error)
{
    return m_schedules.openingHours().restore(snapshot, error);
}

// Any outcome except Refused counts as success.
bool SubsystemRestoreTargets::restoreSpecialPeriods(const QString &snapshot, QString *error)
{
    // A snapshot without any date holds no periods and is passed over, as a programme file's is.
    return m_schedules.specialPeriods().restore(snapshot, error) != SnapshotRestore::Refused;
}

bool SubsystemRestoreTargets::loadProgrammeCopy(int programmeKind, const QString &storedPath,
                                                QString *error)
{
    // Only programmeKind 1 means special; any other value means normal.
    const ProgrammeKind kind = programmeKind == 1 ? ProgrammeKind::Special : ProgrammeKind::Normal;
    // The list is emptied for the copy; a copy that cannot be loaded gives the old one back.
    LoadResult loaded;
    // The old programme is saved before it is cleared, so a failed load puts it back. loaded is
    // captured by reference so that its error can still be reported after a hook has run the load.
    const auto load = [&](ProgrammeModel &programmes) {
        const Programme before = programmes.programme(kind);
        programmes.programme(kind) = Programme();
        loaded = OpenHistoryofProgramData(programmes, kind, m_context, storedPath);
        if (!loaded.loaded)
            programmes.programme(kind) = before;
        return loaded.loaded;
    };
    // With a replaceProgramme hook, the hook decides which model the load runs on; without one,
    // the load runs on m_programmes directly.
    const bool done
        = m_hooks.replaceProgramme ? m_hooks.replaceProgramme(kind, load) : load(m_programmes);
    if (!done) {
        if (error)
            *error = loaded.error;
        return false;
    }
    // Editing starts only after a successful load, and only when the hook is set.
    if (m_hooks.startEditing)
        m_hooks.startEditing(programmeKind);
    return true;
}

void SubsystemRestoreTargets::setRestoreMark(const OpenHistory &record)
{
    // The mark and follow-up hooks are optional; without them these calls do nothing.
    if (m_hooks.mark)
        m_hooks.mark(record);
}

void SubsystemRestoreTargets::runFollowUp(HistoryKind kind)
{
    if (m_hooks.followUp)
        m_hooks.followUp(kind);
}

} // namespace tessaro
