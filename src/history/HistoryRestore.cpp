/*
 * Restores one history record into the application. ReadRecord pulls from HistoryStore every value
 * the record's kind needs and checks it. ApplyRecord then writes those values through
 * RestoreTargets, and GetdateFromAccess joins the two, setting the restore mark only when both
 * succeed. OpenHistoryRecord is the button path on top: on success it closes the window and then
 * starts the follow-up send. All reading finishes before any write, so a record with a missing or
 * malformed value changes nothing.
 */
#include "history/HistoryRestore.h"

#include "core/ProgramFolder.h"

namespace tessaro {

namespace {

// "level,automatic" as GetBright gives it.
bool SplitBrightness(const QString &text, int *level, int *automatic)
{
    // Only the first comma splits. "12,1" gives level 12 and automatic 1. "12" has no comma and
    // fails, and so does ",1", because the empty level is not a number.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    bool levelOk = false;
    bool automaticOk = false;
    *level = text.left(comma).trimmed().toInt(&levelOk);
    *automatic = text.mid(comma + 1).trimmed().toInt(&automaticOk);
    return levelOk && automaticOk;
}

// Reads every value the record of `kind` needs; false with the reason when one is missing.
bool ReadRecord(HistoryStore &store, OpenHistory &record, QString *error)
{
    // The record number is the ID that every detail table is keyed by.
    const int n = record.Bianhao;
    const auto crosses = store.GetSn(n, error);
    if (!crosses)
        return false;
    // Every kind reads its crosses first, and any past OpenHistory::MaxCrosses are dropped: a
    // record with 150 crosses keeps its first 101 in written order.
    record.SnOfLed = crosses->mid(0, OpenHistory::MaxCrosses);

    const auto readMoment = [&] {
        const auto moment = store.GettimeField(n, error);
        if (moment)
            record.sent = *moment;
        return moment.has_value();
    };
    // `special` picks Bright2, the special programme's brightness, over Bright.
    const auto readBrightness = [&](bool special) {
        const auto text = special ? store.GetBright2(n, error) : store.GetBright(n, error);
        if (!text)
            return false;
        if (!SplitBrightness(*text, &record.Bright, &record.BrightAuto)) {
            if (error)
                *error = QStringLiteral("The brightness \"%1\" of the history record %2 is not a "
                                        "pair of numbers.")
                             .arg(*text)
                             .arg(n);
            return false;
        }
        return true;
    };
    const auto readProgram = [&] {
        const auto path = store.GetProgram(n, error);
        if (!path)
            return false;
        // Only the last path part has to be a plain file name, since loadProgrammeCopy looks the
        // copy up by that name alone.
        const QStringList parts = SplitStoredPath(*path);
        if (parts.isEmpty() || !IsPlainFileName(parts.last())) {
            if (error)
                *error = QStringLiteral("The programme copy \"%1\" of the history record %2 has "
                                        "no usable file name.")
                             .arg(*path)
                             .arg(n);
            return false;
        }
        record.Path = *path;
        return true;
    };

    // Clock needs only its moment, Brightness only its pair and WorkingHours only its snapshot.
    // The two programme kinds need moment, brightness, period and copy, and stop at the first one
    // that is missing.
    switch (record.Style) {
    case HistoryKind::Clock:
        return readMoment();
    case HistoryKind::Brightness:
        return readBrightness(false);
    case HistoryKind::WorkingHours: {
        const auto snapshot = store.GetNormalTimePeriod(n, error);
        if (snapshot)
            record.NormalPeriod = *snapshot;
        return snapshot.has_value();
    }
    case HistoryKind::NormalProgramme: {
        if (!readMoment() || !readBrightness(false))
            return false;
        const auto snapshot = store.GetNormalTimePeriod(n, error);
        if (!snapshot)
            return false;
        record.NormalPeriod = *snapshot;
        return readProgram();
    }
    case HistoryKind::SpecialProgramme: {
        if (!readMoment() || !readBrightness(true))
            return false;
        const auto snapshot = store.GetSpecialTimePeriod(n, error);
        if (!snapshot)
            return false;
        record.SpecilPeriod = *snapshot;
        return readProgram();
    }
    }
    return false;
}

bool ApplyRecord(const OpenHistory &record, RestoreTargets &targets, QString *error)
{
    // Clock writes nothing here. In the programme kinds the && chain stops at the first failed
    // write and leaves the earlier writes in place; kind 0 addresses the normal programme and kind
    // 1 the special one.
    switch (record.Style) {
    case HistoryKind::Clock:
        return true;
    case HistoryKind::Brightness:
        return targets.saveBrightness(0, record.Bright, record.BrightAuto, error);
    case HistoryKind::WorkingHours:
        return targets.restoreWorkingHours(record.NormalPeriod, error);
    case HistoryKind::NormalProgramme:
        return targets.saveBrightness(0, record.Bright, record.BrightAuto, error)
            && targets.restoreWorkingHours(record.NormalPeriod, error)
            && targets.loadProgrammeCopy(0, record.Path, error);
    case HistoryKind::SpecialProgramme:
        return targets.saveBrightness(1, record.Bright, record.BrightAuto, error)
            && targets.restoreSpecialPeriods(record.SpecilPeriod, error)
            && targets.loadProgrammeCopy(1, record.Path, error);
    }
    return false;
}

} // namespace

RestoreResult GetdateFromAccess(HistoryStore &store, int bianhao, int id, RestoreTargets &targets)
{
    RestoreResult result;
    QString reason;
    // An id outside the known kinds stops before anything is read, and the returned record keeps
    // its defaults.
    const auto kind = HistoryKindFromId(id);
    if (!kind) {
        reason = QStringLiteral("The history record %1 is of an unknown kind (%2).")
                     .arg(bianhao)
                     .arg(id);
    } else {
        result.record.Style = *kind;
        result.record.Bianhao = bianhao;
        if (ReadRecord(store, result.record, &reason)
            && ApplyRecord(result.record, targets, &reason)) {
            // Only a record that was restored whole narrows the next selection.
            targets.setRestoreMark(result.record);
            result.restored = true;
            return result;
        }
    }
    // An unknown kind and a failed read or write both end here, with the specific reason appended
    // after a line break.
    result.error = QStringLiteral("The history record could not be opened, and nothing was "
                                  "sent.\n%1")
                       .arg(reason);
    return result;
}

RestoreResult OpenHistoryRecord(HistoryStore &store, const ListRow *row, RestoreTargets &targets,
                                const std::function<void()> &closeWindow)
{
    // With no selected row the result is the default one: not restored, with an empty error.
    if (!row)
        return {};
    RestoreResult result = GetdateFromAccess(store, row->Bianhao, row->ID, targets);
    if (!result.restored)
        return result;
    // The window is closed before the follow-up command runs; on failure neither happens.
    if (closeWindow)
        closeWindow();
    targets.runFollowUp(result.record.Style);
    return result;
}

} // namespace tessaro
