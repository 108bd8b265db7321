/*
 * Removes an item from a programme by moving each later item and its display window down one slot,
 * renumbering each moved caption through ItemCaption, then lowering the count.
 */
#include "editor/ProgrammeEdits.h"

#include "programme/ProgrammeModel.h"

namespace tessaro {

QString ItemCaption(int index, const QString &label)
{
    return QString::number(index + 1) + u':' + label;
}

bool DeleteProgrammeItem(ProgrammeModel &model, ProgrammeKind kind, int index)
{
    Programme &programme = model.programme(kind);
    if (index < 0 || index >= programme.count)
        return false;
    for (int to = index; to + 1 < programme.count; ++to) {
        ProgrammeItem moved = programme.item(to + 1);
        const QString &caption = moved.caption;
        const qsizetype colon = caption.indexOf(u':');
        // An item at old position 3 captioned "4:Exit" lands at to = 2 and becomes "3:Exit". A
        // caption without ":" is kept whole as the label.
        moved.caption = ItemCaption(to, colon >= 0 ? caption.mid(colon + 1) : caption);
        programme.item(to) = moved;
        programme.window(to) = programme.window(to + 1);
    }
    --programme.count;
    return true;
}

} // namespace tessaro
