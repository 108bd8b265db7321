#pragma once

#include "programme/rendering/TextBitmapFiles.h"
#include "programme/rendering/TexteRenderer.h"

#include <QList>
#include <QString>

namespace tessaro {

// The ten bitmaps of a text item, in picture order, and the text they show.
struct TextItemBitmaps
{
    QString text; // the item's text after the width limit took back what it refused
    QList<ModelBitmap> bitmaps;
    bool shortened = false; // the editor's text must become `text`
};

// A Texte item for the ten models. Where a model refuses the last character, the text loses it
// and every model is drawn again from the shorter text, as the editor does when its text box is
// shortened; models under a limit made for others draw the longest prefix that fits.
TextItemBitmaps RenderTexteItem(const TexteRenderer &renderer, const QString &text,
                                const TexteStyle &style, int widthLimit);

// A Text2 item for the ten models; `text` keeps its first two lines only.
TextItemBitmaps RenderText2Item(const QString &text);

// The editor's text with every line after the second removed.
QString FirstTwoLines(const QString &text);

} // namespace tessaro
