#pragma once

#include "editor/ProgrammeEditor.h"
#include "programme/rendering/TextItemRendering.h"

#include <QMap>

#include <memory>

namespace tessaro {

class TexteRenderer;

// Draws text items with the display font and writes their ten bitmaps beside the item's
// `dirtext` through the picture store. Needs a QGuiApplication.
class FileTextPainter : public TextItemPainter
{
public:
    explicit FileTextPainter(PictureStore &pictures);
    ~FileTextPainter() override;

    // 720 unless every selected cross is of the HD family (1080).
    void setWidthLimit(int limit) { m_widthLimit = limit; }

    // Keeps the bitmaps of each change back until flush() (the window flushes when the typing
    // pauses), so a keystroke costs the rendering and not ten file writes.
    void setDeferred(bool deferred) { m_deferred = deferred; }

    Result paintTexte(const ProgrammeItem &item) override;
    Result paintText2(const ProgrammeItem &item) override;
    QString flush() override;
    bool hasUnwritten() const override { return !m_unwritten.isEmpty(); }

private:
    Result keep(const ProgrammeItem &item, const TextItemBitmaps &bitmaps);

    PictureStore &m_pictures;
    bool m_deferred = false;
    // By base bitmap path: the latest bitmaps not yet written.
    QMap<QString, QList<ModelBitmap>> m_unwritten;
    std::unique_ptr<TexteRenderer> m_renderer; // made on first use: it loads the font
    int m_widthLimit = 720;
};

} // namespace tessaro
