#pragma once

#include "editor/ProgrammeEditor.h"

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

    Result paintTexte(const ProgrammeItem &item) override;
    Result paintText2(const ProgrammeItem &item) override;

private:
    PictureStore &m_pictures;
    std::unique_ptr<TexteRenderer> m_renderer; // made on first use: it loads the font
    int m_widthLimit = 720;
};

} // namespace tessaro
