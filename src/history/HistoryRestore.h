#pragma once

#include "history/HistoryStore.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>

namespace tessaro {

// A record read back for sending again (SysopenHistory).
struct OpenHistory
{
    static constexpr int MaxCrosses = 101;

    HistoryKind Style = HistoryKind::Clock;
    int Bianhao = 0;
    QList<SnRow> SnOfLed; // at most MaxCrosses
    int Bright = 0; // level
    int BrightAuto = 0; // automatic value
    QString NormalPeriod; // working-hours snapshot
    QString SpecilPeriod; // special-period snapshot
    QString Path; // programme copy, as stored
    QDateTime sent; // the moment of the send (clock and programme records)
};

// What a restore changes outside the history; the application's subsystems implement it.
class RestoreTargets
{
public:
    virtual ~RestoreTargets() = default;

    // Loads the options record from the settings file, puts `level` and `automatic` into the
    // brightness of the normal (kind 0) or special (kind 1) programme and saves the whole record.
    virtual bool saveBrightness(int programmeKind, int level, int automatic, QString *error) = 0;
    // Writes a snapshot back into the working hours or the special periods.
    virtual bool restoreWorkingHours(const QString &snapshot, QString *error) = 0;
    virtual bool restoreSpecialPeriods(const QString &snapshot, QString *error) = 0;
    // Makes `programmeKind` the programme being edited and replaces its items by those of the
    // copy at `storedPath` (only its file name is used: the copy is looked for in "temp").
    // When the copy cannot be loaded the programme stays as it was.
    virtual bool loadProgrammeCopy(int programmeKind, const QString &storedPath, QString *error)
        = 0;
    // The history-restore mark: the selection of the sends that follow offers exactly the
    // record's crosses.
    virtual void setRestoreMark(const OpenHistory &record) = 0;
    // The command that sends the record again: set time, brightness, working hours, or the send
    // of the normal or special programme.
    virtual void runFollowUp(HistoryKind kind) = 0;
};

struct RestoreResult
{
    bool restored = false;
    // Why the restore stopped, for the user: nothing was sent.
    QString error;
    OpenHistory record;
};

// GetdateFromAccess: reads record `bianhao` of kind `id` whole and checks it, then writes it
// back through `targets` (brightness, schedule, programme copy) and sets the restore mark.
// A record that cannot be read changes nothing; a write that fails stops there (what was written
// before stays). Does not run the follow-up command.
RestoreResult GetdateFromAccess(HistoryStore &store, int bianhao, int id, RestoreTargets &targets);

// The open button: nothing for an empty list (no row); otherwise GetdateFromAccess, and when it
// succeeded `closeWindow` then the follow-up command. On failure nothing follows and the result
// says why.
RestoreResult OpenHistoryRecord(HistoryStore &store, const ListRow *row, RestoreTargets &targets,
                                const std::function<void()> &closeWindow = {});

} // namespace tessaro
