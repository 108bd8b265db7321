/*
 * Turns text items into bitmaps, through a renderer built on first use for Texte items and through
 * RenderText2Item for Text2 items. keep() then takes the text and the LD0 preview, and either
 * writes the bitmaps at once or, when deferred, queues them by base path until flush() writes
 * them. A later change to the same base path replaces its queued bitmaps, so only the latest set
 * is written.
 */
#include "editor/TextPainting.h"

#include "programme/rendering/TextBitmapFiles.h"
#include "programme/rendering/TexteRenderer.h"

#include <utility>

namespace tessaro {

FileTextPainter::FileTextPainter(PictureStore &pictures) : m_pictures(pictures) { }

FileTextPainter::~FileTextPainter() = default;

TextItemPainter::Result FileTextPainter::keep(const ProgrammeItem &item,
                                              const TextItemBitmaps &bitmaps)
{
    Result result;
    result.text = bitmaps.text;
    // When several bitmaps carry the LD0 code, the last one becomes the preview.
    for (const ModelBitmap &bitmap : bitmaps.bitmaps)
        if (bitmap.modelCode == u"LD0")
            result.preview = bitmap.image;
    // An unusable base path returns the text and preview with the reason in result.error, and
    // nothing is written or queued.
    if (!IsUsableTextBitmapBase(item.dirtext, &result.error))
        return result;
    if (m_deferred) {
        m_unwritten.insert(item.dirtext, bitmaps.bitmaps);
        return result;
    }
    WriteTextBitmaps(m_pictures, item.dirtext, bitmaps.bitmaps, &result.error);
    return result;
}

QString FileTextPainter::flush()
{
    QString firstError;
    // What cannot be written stays, to be tried again by the next flush.
    for (auto it = m_unwritten.begin(); it != m_unwritten.end();) {
        QString error;
        if (WriteTextBitmaps(m_pictures, it.key(), it.value(), &error)) {
            it = m_unwritten.erase(it);
            continue;
        }
        if (firstError.isEmpty())
            firstError = error;
        ++it;
    }
    return firstError;
}

TextItemPainter::Result FileTextPainter::paintTexte(const ProgrammeItem &item)
{
    if (!m_renderer)
        m_renderer = std::make_unique<TexteRenderer>();
    TexteStyle style;
    style.fontSize = item.fontsize;
    style.bold = item.isBold();
    style.italic = item.fontitalic != 0;
    style.underline = item.fontunderline != 0;
    return keep(item, RenderTexteItem(*m_renderer, item.text, style, m_widthLimit));
}

TextItemPainter::Result FileTextPainter::paintText2(const ProgrammeItem &item)
{
    return keep(item, RenderText2Item(item.text));
}

} // namespace tessaro
