#include "editor/TextPainting.h"

#include "programme/rendering/TextBitmapFiles.h"
#include "programme/rendering/TextItemRendering.h"
#include "programme/rendering/TexteRenderer.h"

namespace tessaro {

FileTextPainter::FileTextPainter(PictureStore &pictures) : m_pictures(pictures) { }

FileTextPainter::~FileTextPainter() = default;

namespace {

TextItemPainter::Result Write(PictureStore &pictures, const ProgrammeItem &item,
                              const TextItemBitmaps &bitmaps)
{
    TextItemPainter::Result result;
    result.text = bitmaps.text;
    if (!IsUsableTextBitmapBase(item.dirtext, &result.error))
        return result;
    WriteTextBitmaps(pictures, item.dirtext, bitmaps.bitmaps, &result.error);
    return result;
}

} // namespace

TextItemPainter::Result FileTextPainter::paintTexte(const ProgrammeItem &item)
{
    if (!m_renderer)
        m_renderer = std::make_unique<TexteRenderer>();
    TexteStyle style;
    style.fontSize = item.fontsize;
    style.bold = (item.fontbold & 0x0F) != 0;
    style.italic = item.fontitalic != 0;
    style.underline = item.fontunderline != 0;
    return Write(m_pictures, item, RenderTexteItem(*m_renderer, item.text, style, m_widthLimit));
}

TextItemPainter::Result FileTextPainter::paintText2(const ProgrammeItem &item)
{
    return Write(m_pictures, item, RenderText2Item(item.text));
}

} // namespace tessaro
