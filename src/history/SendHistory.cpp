/*
 * Turns one send into a history record before the send starts. RecordSend opens a record
 * transaction on the HistoryStore. WriteRecord then adds the List row and the rows of the send's
 * kind in a fixed order and, for a programme send, writes the programme copy. Any failure rolls
 * the transaction back and removes the copy; success commits it. The record number returned by
 * InsertList is the key that every later row of the record carries.
 */
#include "history/SendHistory.h"

#include <QFile>

namespace tessaro {

QString ProgrammeCopyPath(const HistoryStore &store, int number)
{
    // The copy is named by the record number alone, so record 42 gives "temp\42.db" under the
    // program folder.
    return store.folder().path(QStringLiteral("temp\\%1.db").arg(number));
}

namespace {

// The rows of one record, in the order they are written. False at the first failure.
bool WriteRecord(HistoryStore &store, const SendHistoryInput &input, int *number, QString *copyPath,
                 QString *error)
{
    const QString moment = HistoryStore::MomentText(input.now);
    const SaveHistory &pending = input.pending;

    // Every selected cross gets an Sn row marked selected, each with the same synchronise choice.
    // The first failing insert stops the loop and leaves its message in error.
    const auto insertCrosses = [&](int n) {
        for (const QString &cross : input.crosses)
            if (!store.InsertSn(n, cross, true, input.synchronise, error))
                return false;
        return true;
    };

    std::optional<int> n;
    switch (input.sendType) {
    case 0: {
        // Only programmeKind 1 picks the special rows (SpecialProgramme list kind, special period,
        // Bright2); any other value uses the normal ones.
        const bool special = input.programmeKind == 1;
        n = special ? store.InsertList(int(HistoryKind::SpecialProgramme), moment,
                                       input.names.specialProgramme, error)
                    : store.InsertList(int(HistoryKind::NormalProgramme), moment,
                                       input.names.normalProgramme, error);
        if (!n)
            return false;
        const bool rows = special ? store.InsertSpecialTimePeriod(*n, pending.SpecilPeriod, error)
                && store.InsertBright2(*n, pending.Bright, pending.BrightAuto, error)
                                  : store.InsertNormalTimePeriod(*n, pending.NormalPeriod, error)
                && store.InsertBright(*n, pending.Bright, pending.BrightAuto, error);
        *copyPath = ProgrammeCopyPath(store, *n);
        // copyPath is already set here, so RecordSend can delete the copy whenever anything from
        // this point on fails, including the copy's own writing.
        if (!rows || !insertCrosses(*n) || !store.InserttimeField(*n, input.now, error)
            || !store.InsertProgram(*n, *copyPath, error))
            return false;
        // A programme send without a writer fails, so no Program row is committed that points at a
        // file that was never written.
        if (!input.writeProgrammeCopy) {
            if (error)
                *error = QStringLiteral("No programme to copy into the history.");
            return false;
        }
        if (!input.writeProgrammeCopy(*copyPath, error))
            return false;
        break;
    }
    case 1:
        n = store.InsertList(int(HistoryKind::Clock), moment, input.names.clock, error);
        if (!n || !store.InserttimeField(*n, input.now, error) || !insertCrosses(*n))
            return false;
        break;
    case 2:
        n = store.InsertList(int(HistoryKind::Brightness), moment, input.names.brightness, error);
        if (!n || !store.InsertBright(*n, pending.Bright, pending.BrightAuto, error)
            || !insertCrosses(*n))
            return false;
        break;
    case 3:
        n = store.InsertList(int(HistoryKind::WorkingHours), moment, input.names.workingHours,
                             error);
        if (!n || !store.InsertNormalTimePeriod(*n, pending.NormalPeriod, error)
            || !insertCrosses(*n))
            return false;
        break;
    // RecordSend only passes types 0 to 3; any other value would write nothing and report number
    // 0.
    default:
        break;
    }
    *number = n.value_or(0);
    return true;
}

} // namespace

SendHistoryResult RecordSend(HistoryStore &store, const SendHistoryInput &input)
{
    SendHistoryResult result;
    // Types outside 0 to 3 succeed with number 0 and no record, so the send may go ahead.
    if (input.sendType < 0 || input.sendType > 3) {
        result.ok = true; // other send types leave no record
        return result;
    }
    // result.ok stays false on every early return below, which tells the caller not to start the
    // send.
    if (!store.beginRecord(&result.error))
        return result;
    int number = 0;
    QString copyPath;
    if (!WriteRecord(store, input, &number, &copyPath, &result.error)) {
        // The rollback drops the rows, but the programme copy is a file outside the transaction
        // and must be removed by hand. copyPath is only set for a programme send.
        store.rollbackRecord();
        if (!copyPath.isEmpty())
            QFile::remove(copyPath);
        return result;
    }
    // A failed commit also deletes the copy, so no copy outlives its rows.
    if (!store.commitRecord(&result.error)) {
        if (!copyPath.isEmpty())
            QFile::remove(copyPath);
        return result;
    }
    result.ok = true;
    result.number = number;
    return result;
}

} // namespace tessaro
