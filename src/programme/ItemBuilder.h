#pragma once

#include "core/CrossNumber.h"
#include "core/ProgramFolder.h"
#include "programme/ProgrammeModel.h"

#include <QString>

namespace tessaro {

class PictureStore;

// The entries of the item type chooser, in list order; the kind an entry creates depends only
// on its position.
enum class ChooserEntry {
    Texte = 0,
    Text2 = 1,
    Animation = 2,
    Date = 3,
    Heure = 4,
    Temperature = 5
};
inline constexpr int ChooserEntryCount = 6;

// What the chooser's OK button works with.
struct AddItemRequest
{
    ProgrammeKind kind = ProgrammeKind::Normal;
    ChooserEntry entry = ChooserEntry::Texte;
    // The caption of the chosen entry (from the language file): the text and caption name of
    // Date, Heure and Temperature items.
    QString entryCaption;
    // Animation entry: the 0-based position in the animation list and the animation's name.
    int animationIndex = -1;
    QString animationName;
    // The model family of the selected crosses.
    ModelFamily family = ModelFamily::BC;
};

struct AddItemResult
{
    // False: the programme is unchanged; `error` is empty when the limit was reached (the chooser
    // does nothing then) and says why otherwise.
    bool added = false;
    QString error;
    // The new item's position, now the current item.
    int position = -1;
};

// "Texte.3", "Text2_0": the file name part of a text item created at position `position`
// (underscore instead of point in the special programme); empty for other entries.
QString ItemFileName(ChooserEntry entry, ProgrammeKind kind, int position);

// Button1Click of the item type chooser: appends an item of the chosen entry to the programme
// of `request.kind` with the defaults of its kind, names it, and for text items increments the
// bitmap counter and writes the 48 x 16 black base bitmap that becomes its `dirtext`, through
// the picture store (under another name when a file this run did not write has that one).
// Fields the defaults leave open start from zero. The normal programme takes at most 44 items,
// the special one at most 6. The editor resets its own controls and shows the new item.
AddItemResult AddItem(ProgrammeModel &model, PictureStore &pictures, const AddItemRequest &request);

} // namespace tessaro
