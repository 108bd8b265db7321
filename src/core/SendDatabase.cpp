/*
 * Keeps a send's selection at MaxCrosses at most, with Number and Style growing together so each
 * cross has its style byte.
 */
#include "core/SendDatabase.h"

namespace tessaro {

void SendDatabase::clearSelection()
{
    Count = 0;
    Number.clear();
    Style.clear();
}

bool SendDatabase::addCross(const QString &crossNumber)
{
    if (Count >= MaxCrosses)
        return false;
    Number.append(crossNumber);
    Style.append('\0');
    ++Count;
    return true;
}

} // namespace tessaro
