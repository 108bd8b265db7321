#pragma once

#include <QString>

namespace tessaro {

class HistoryStore;

// What the history asks the user before it loses anything. The application asks with message
// windows; tests answer on their own.
class HistoryQuestions
{
public:
    virtual ~HistoryQuestions() = default;
    // Whether the history's `records` records are to be deleted; no by default.
    virtual bool confirmEmptyHistory(int records) = 0;
};

enum class EmptyHistoryOutcome { Emptied, Declined, NothingToEmpty, Failed };

// The delete-all button: counts the records, asks, then deletes every record and programme
// copy. An empty history asks nothing.
EmptyHistoryOutcome EmptyHistory(HistoryStore &store, HistoryQuestions &questions,
                                 QString *error = nullptr);

} // namespace tessaro
