/*
 * Produces the ten model bitmaps of a text item together with the text they actually show.
 * RenderTexteItem shortens the text until no model's font refuses it under the width limit, then
 * renders every model from that same text. RenderText2Item trims the text to two lines and draws
 * each model with the Text2 renderer.
 */
#include "programme/rendering/TextItemRendering.h"

#include "programme/rendering/ModelCodes.h"
#include "programme/rendering/Text2Renderer.h"

#include <QFontMetrics>

namespace tessaro {

namespace {

bool SomeModelRefuses(const TexteRenderer &renderer, const QString &text, const TexteStyle &style,
                      int widthLimit)
{
    for (QStringView model : TextBitmapModelCodes) {
        const QFontMetrics metrics(renderer.font(model, style));
        // The limit is the same for every model; only the HD flag and the font differ.
        if (TexteFitOf(metrics.horizontalAdvance(text), widthLimit, IsHdModelCode(model))
            == TexteFit::RefuseLastCharacter)
            return true;
    }
    return false;
}

} // namespace

TextItemBitmaps RenderTexteItem(const TexteRenderer &renderer, const QString &text,
                                const TexteStyle &style, int widthLimit)
{
    TextItemBitmaps result;
    result.text = text;
    // A pasted text may be many characters too long; each refusal takes one back.
    while (!result.text.isEmpty() && SomeModelRefuses(renderer, result.text, style, widthLimit)) {
        result.text.chop(1);
        result.shortened = true;
    }
    for (QStringView model : TextBitmapModelCodes)
        result.bitmaps.append(
            {model.toString(), renderer.render(result.text, style, model, widthLimit).image});
    return result;
}

TextItemBitmaps RenderText2Item(const QString &text)
{
    TextItemBitmaps result;
    result.text = FirstTwoLines(text);
    // Set when lines after the second were dropped.
    result.shortened = result.text != text;
    for (QStringView model : TextBitmapModelCodes)
        result.bitmaps.append({model.toString(), RenderText2Bitmap(result.text, model)});
    return result;
}

QString FirstTwoLines(const QString &text)
{
    int lineEnds = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\n' && c != u'\r')
            continue;
        // The second line end ends the result: in "a\nb\nc" it is found at index 3, giving "a\nb".
        if (++lineEnds == 2)
            return text.left(i);
        // "\r\n" counts as one line end because its '\n' is skipped.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
    }
    // A text with fewer than two line ends, including one ending in a single newline, is returned
    // unchanged.
    return text;
}

} // namespace tessaro
