/*
 * Runs the delete-all flow: counts the records, returns NothingToEmpty for zero without asking,
 * asks the user with that count through HistoryQuestions, and deletes only on a yes; a failed
 * count or deletion gives Failed.
 */
#include "history/HistoryQuestions.h"

#include "history/HistoryStore.h"

namespace tessaro {

EmptyHistoryOutcome EmptyHistory(HistoryStore &store, HistoryQuestions &questions, QString *error)
{
    const std::optional<int> records = store.RecordCount(error);
    if (!records)
        return EmptyHistoryOutcome::Failed;
    if (*records == 0)
        return EmptyHistoryOutcome::NothingToEmpty;
    if (!questions.confirmEmptyHistory(*records))
        return EmptyHistoryOutcome::Declined;
    return store.DeleteEverything(error) ? EmptyHistoryOutcome::Emptied
                                         : EmptyHistoryOutcome::Failed;
}

} // namespace tessaro
