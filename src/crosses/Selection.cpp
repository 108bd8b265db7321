/*
 * TickRule keeps one tick per cross. After every change it applies a rule that confines ticks to
 * one model family, then recomputes whether synchronization is allowed. Without initialise, the
 * first setTicked finds no family and ticks the whole family of that cross. ConfirmSelection
 * copies the ticked crosses, the family flags and the sync answer into a SelectionState for the
 * send.
 */
#include "crosses/Selection.h"

namespace tessaro {

TickRule::TickRule(QStringList crosses)
    : m_crosses(std::move(crosses)), m_ticked(m_crosses.size(), false)
{
}

bool TickRule::isTicked(int index) const
{
    return index >= 0 && index < m_ticked.size() && m_ticked[index];
}

QStringList TickRule::tickedCrosses() const
{
    QStringList ticked;
    for (int i = 0; i < size(); ++i)
        if (m_ticked[i])
            ticked.append(m_crosses[i]);
    return ticked;
}

int TickRule::tickedCount() const
{
    return static_cast<int>(m_ticked.count(true));
}

QString TickRule::syncAddress() const
{
    for (int i = 0; i < size(); ++i)
        if (m_ticked[i])
            return m_crosses[i];
    return {};
}

void TickRule::initialise(const QList<bool> &usingFlags)
{
    m_ticked.fill(false);
    m_family.reset();
    m_current = -1;
    if (m_crosses.isEmpty()) {
        updateSync();
        return;
    }
    // The first entry is ticked as the starting point; it is not a change of family.
    m_ticked[0] = true;
    m_family = ModelFamilyOf(m_crosses[0]);
    // Flags past the end of either list are ignored. A flag on a cross of another family ticks
    // that whole family and drops the earlier ticks, so the last such family wins.
    for (int i = 0; i < size() && i < usingFlags.size(); ++i) {
        if (usingFlags[i]) {
            m_ticked[i] = true;
            apply(i);
        }
    }
    // The current entry is the first tick, not the last flag applied.
    m_current = static_cast<int>(m_ticked.indexOf(true));
    if (m_current >= 0)
        m_family = ModelFamilyOf(m_crosses[m_current]);
    updateSync();
}

void TickRule::setTicked(int index, bool ticked)
{
    if (index < 0 || index >= size())
        return;
    m_ticked[index] = ticked;
    apply(index);
    updateSync();
}

void TickRule::apply(int current)
{
    m_current = current;
    const ModelFamily family = ModelFamilyOf(m_crosses[current]);
    // Example: crosses LD, LD, GB, with only the first ticked and LD as the family. Any tick
    // change on the GB entry, tick or untick, leaves only that entry ticked and makes GB the
    // family.
    if (!m_family || *m_family != family) {
        for (int i = 0; i < size(); ++i)
            m_ticked[i] = ModelFamilyOf(m_crosses[i]) == family;
        m_family = family;
    } else if (!m_ticked.contains(true)) {
        m_ticked[0] = true;
        m_family = ModelFamilyOf(m_crosses[0]);
    }
}

void TickRule::updateSync()
{
    const QStringList ticked = tickedCrosses();
    m_syncAllowed = ticked.size() >= 2;
    // Model codes are compared with that of the first ticked cross. With fewer than two ticks the
    // result is already false.
    const QString code = ticked.isEmpty() ? QString() : CrossModelCode(ticked.first());
    for (const QString &cross : ticked)
        m_syncAllowed = m_syncAllowed && CrossModelCode(cross) == code;
}

SelectionFamily FamilyOfSelection(const QStringList &crosses)
{
    SelectionFamily result;
    for (const QString &cross : crosses) {
        const ModelFamily family = ModelFamilyOf(cross);
        // The family ends as that of the last cross, or -1 for an empty list.
        result.family = static_cast<int>(family);
        result.nonHd = result.nonHd || family != ModelFamily::HD;
        result.fp = result.fp || family == ModelFamily::FP;
    }
    return result;
}

int ConfirmSelection(const TickRule &ticks, bool syncChosen, SelectionState &state)
{
    // The list is made afresh: a second confirmation must not add the crosses twice.
    state.crosses = ticks.tickedCrosses().mid(0, MaxSendCrosses);
    const SelectionFamily family = FamilyOfSelection(state.crosses);
    state.family = family.family;
    state.nonHd = family.nonHd;
    state.fp = family.fp;
    state.syncAllowed = ticks.syncAllowed();
    state.syncAddress = ticks.syncAddress();
    state.syncChosen = syncChosen;
    state.cancelled = false;
    return static_cast<int>(state.crosses.size());
}

QString SyncFieldText(const TickRule &ticks, const QString &labelText)
{
    if (!ticks.syncAllowed())
        return {};
    return ticks.syncAddress() + u' ' + labelText;
}

} // namespace tessaro
