#pragma once

#include "core/CrossNumber.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaro {

// The ticks of the selection window. Crosses of one model family go together: ticking a cross
// of another family ticks that whole family and unticks the rest; unticking the last tick
// falls back on the first entry. Synchronization needs two or more ticked crosses of one
// model code.
class TickRule
{
public:
    explicit TickRule(QStringList crosses = {});

    const QStringList &crosses() const { return m_crosses; }
    int size() const { return static_cast<int>(m_crosses.size()); }
    bool isTicked(int index) const;
    QStringList tickedCrosses() const;
    int tickedCount() const;

    // The first show: the first entry ticked, then every cross whose `using` flag is set, each
    // tick going through the rule. The first ticked entry becomes the current entry.
    void initialise(const QList<bool> &usingFlags);
    // The user changed the tick of an entry; it becomes the current entry and the rule runs.
    void setTicked(int index, bool ticked);

    // At least two ticked, all of the first ticked cross's model code.
    bool syncAllowed() const { return m_syncAllowed; }
    // The yes/no choice can only change with at least two ticked.
    bool choiceEnabled() const { return tickedCount() >= 2; }
    // The first ticked cross number: the address the others follow.
    QString syncAddress() const;
    int currentIndex() const { return m_current; }

private:
    void apply(int current);
    void updateSync();

    QStringList m_crosses;
    QList<bool> m_ticked;
    std::optional<ModelFamily> m_family; // of the previous tick change
    int m_current = -1;
    bool m_syncAllowed = false;
};

// What a confirmed selection leaves for the send.
// One send reaches at most this many crosses.
inline constexpr int MaxSendCrosses = 61;

struct SelectionState
{
    QStringList crosses; // the crosses chosen, in selection order
    bool syncAllowed = false;
    QString syncAddress;
    bool syncChosen = false; // "yes" in the selection window (or a programme file's isyesorno)
    int family = -1; // model family of the send (of the last selected cross); -1 none yet
    bool nonHd = false; // some selected cross is not of the HD family
    bool fp = false; // some selected cross is of the FP family
    bool made = false; // a selection was made when editing started: the send does not ask again
    bool cancelled = false;
};

// The family of the send and the two upload flags for the crosses selected, in order.
struct SelectionFamily
{
    int family = -1;
    bool nonHd = false;
    bool fp = false;
};
SelectionFamily FamilyOfSelection(const QStringList &crosses);

// The selection window's OK: the state holds exactly the ticked crosses in list order, the sync
// answer and the family of the selection. Crosses beyond MaxSendCrosses are left out; returns
// how many were taken.
int ConfirmSelection(const TickRule &ticks, bool syncChosen, SelectionState &state);

// The yes/no field of the selection window: the address and the translated label text.
QString SyncFieldText(const TickRule &ticks, const QString &labelText);

} // namespace tessaro
