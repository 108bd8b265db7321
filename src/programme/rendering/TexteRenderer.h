#pragma once

#include "core/CrossNumber.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringView>

#include <span>

namespace tessaro {

// The text attributes of a Texte item that shape its bitmaps.
struct TexteStyle
{
    int fontSize = 8; // the item's size step: 9 small, 12 medium, 16 large, 17 outlined
    bool bold = false;
    bool italic = false;
    bool underline = false;

    // Size step 17 (size code 0xA0): the outline of bold text, one pixel wide.
    bool isOutlined() const { return fontSize == 17; }
};

// How one model's matrix takes Texte.
struct TexteGeometry
{
    int matrixHeight; // H
    int blockWidth; // W: the bitmap is a whole number of these wide
    int pointSize; // Arial size for the item's size step
    bool truncatedPlacement; // centre by truncation instead of by ceiling
};

// Size steps outside 9, 12, 16 and 17 (8 when none was chosen) take the small size, which fits
// every matrix. Unknown model codes take the LD0 row.
TexteGeometry TexteGeometryOf(QStringView modelCode, int fontSize);

// The font's pixel height at the 96 dots an inch the crosses' bitmaps were designed at.
int PixelSizeOfPoints(int points);
// One whole block more than the text needs, also when it fills its blocks exactly.
int TexteBitmapWidth(int textWidth, int blockWidth);
// Top of the text line: centred, rounding up, or toward zero for the truncating models.
int TexteVerticalOffset(int lineHeight, int matrixHeight, bool truncated);

// 720 when any of the selected crosses is not of the HD family, else 1080.
int TextWidthLimit(std::span<const ModelFamily> selectedFamilies);

// What the width limit leaves of a text for one model.
enum class TexteFit {
    Whole, // narrower than the limit: drawn whole
    // Too wide where the limit is this model's own: nothing is drawn; the editor that owns the
    // text takes its last character back and renders again.
    RefuseLastCharacter,
    Prefix, // too wide for a limit made for other models: the longest prefix that fits is drawn
};

TexteFit TexteFitOf(int textWidth, int widthLimit, bool hdModel);

struct TexteBitmap
{
    QImage image; // null when the last character is refused
    TexteFit fit = TexteFit::Whole;
    QString drawnText;
};

// Draws Texte items in Arial, or in Liberation Sans (same metrics) where the system has no Arial.
// Needs a QGuiApplication; works with the offscreen platform.
class TexteRenderer
{
public:
    TexteRenderer();

    QString fontFamily() const { return m_family; }
    // False when neither Arial nor Liberation Sans could be found: widths will not match what
    // the crosses were made for.
    bool hasMetricCompatibleFont() const { return m_metricCompatible; }

    QFont font(QStringView modelCode, const TexteStyle &style) const;

    // The bitmap of one model: red on black in the 16-shade palette, H rows high.
    TexteBitmap render(const QString &text, const TexteStyle &style, QStringView modelCode,
                       int widthLimit) const;

private:
    QString m_family;
    bool m_metricCompatible = false;
};

} // namespace tessaro
