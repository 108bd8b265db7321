/*
 * Turns a Texte item's text and style into an LED bitmap for one cross model. TexteGeometryOf
 * looks the model code up in a table of matrix height, block width, per-size point sizes and
 * placement rule. render combines that geometry with the font built by font() and measures the
 * text. TexteFitOf then decides whether the text is drawn whole, refused or cut to a prefix, and
 * the result is painted red on black on a canvas a whole number of blocks wide, then passed to
 * ToLedBitmap. The constructor picks the font family once, and every later call uses it.
 */
#include "programme/rendering/TexteRenderer.h"

#include "programme/rendering/LedBitmap.h"
#include "programme/rendering/ModelCodes.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace tessaro {

namespace {

// One row per group of model codes. Unused code slots stay empty views and never match; the four
// point fields serve size steps 9 (and any other step), 12, 16 and 17.
struct GeometryRow
{
    QStringView codes[3];
    int height;
    int block;
    int points9, points12, points16, points17;
    bool truncated;
};

// The first row is the fallback for model codes found in no row.
constexpr GeometryRow GeometryRows[] = {
    {{u"LD0", u"GB0", u"BC0"}, 16, 48, 10, 12, 16, 16, false},
    {{u"LD1", u"GB1", u"FP0"}, 16, 48, 9, 10, 12, 11, true},
    {{u"HD1"}, 24, 72, 12, 16, 20, 19, true},
    {{u"HD2"}, 24, 72, 10, 12, 14, 13, false},
    {{u"HD3"}, 24, 72, 16, 20, 24, 24, false},
    {{u"HD4"}, 24, 72, 10, 12, 16, 16, false},
    {{u"CF0"}, 16, 48, 10, 12, 16, 16, false},
};

const QString Arial = QStringLiteral("Arial");
const QString LiberationSans = QStringLiteral("Liberation Sans");

// Debian's fonts-liberation2; the older fonts-liberation as a second choice.
const char *const LiberationSansFiles[] = {
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-BoldItalic.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Italic.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf",
};

const QColor TextColour(255, 0, 0);

} // namespace

TexteGeometry TexteGeometryOf(QStringView modelCode, int fontSize)
{
    // Starts at row 0 so unknown codes fall back to it; the scan never breaks, so a code listed in
    // two rows would take the later row.
    const GeometryRow *row = &GeometryRows[0];
    for (const GeometryRow &candidate : GeometryRows)
        for (QStringView code : candidate.codes)
            if (!code.isEmpty() && code == modelCode)
                row = &candidate;
    int points = row->points9;
    switch (fontSize) {
    case 12:
        points = row->points12;
        break;
    case 16:
        points = row->points16;
        break;
    case 17:
        points = row->points17;
        break;
    default:
        break;
    }
    return {row->height, row->block, points, row->truncated};
}

int PixelSizeOfPoints(int points)
{
    // Points to pixels at 96/72, rounded to nearest by adding half of 72: 10 pt gives (960 + 36) /
    // 72 = 13, and 11 pt gives 1092 / 72 = 15.
    return (points * 96 + 36) / 72;
}

int TexteBitmapWidth(int textWidth, int blockWidth)
{
    // With blocks of 48: width 100 gives 48 * (2 + 1) = 144, width 96 also gives 144, and a
    // negative width is clamped to 0 and gives one block, 48.
    return blockWidth * (std::max(textWidth, 0) / blockWidth + 1);
}

int TexteVerticalOffset(int lineHeight, int matrixHeight, bool truncated)
{
    if (truncated)
        return (matrixHeight - lineHeight) / 2;
    if (lineHeight <= matrixHeight)
        return (matrixHeight - lineHeight + 1) / 2;
    return -((lineHeight - matrixHeight + 1) / 2);
}

int TextWidthLimit(std::span<const ModelFamily> selectedFamilies)
{
    // A single non-HD family is enough for the narrow limit; an empty selection gets the wide one.
    for (ModelFamily family : selectedFamilies)
        if (family != ModelFamily::HD)
            return NarrowTextWidthLimit;
    return WideTextWidthLimit;
}

TexteFit TexteFitOf(int textWidth, int widthLimit, bool hdModel)
{
    // Strictly narrower: a text exactly as wide as the limit is already too wide.
    if (textWidth < widthLimit)
        return TexteFit::Whole;
    // The limit is the model's own when it is the wide limit and the model is HD, or the narrow
    // limit and it is not; an HD model under the narrow limit of a mixed selection gets Prefix.
    const bool ownLimit = (widthLimit == WideTextWidthLimit) == hdModel;
    return ownLimit ? TexteFit::RefuseLastCharacter : TexteFit::Prefix;
}

TexteRenderer::TexteRenderer()
{
    const QStringList families = QFontDatabase::families();
    if (families.contains(Arial, Qt::CaseInsensitive)) {
        m_family = Arial;
        m_metricCompatible = true;
        return;
    }
    // Font files are registered only when the database lacks Liberation Sans, and then every
    // listed file that exists is added.
    if (!families.contains(LiberationSans, Qt::CaseInsensitive))
        for (const char *file : LiberationSansFiles)
            if (QFileInfo::exists(QString::fromLatin1(file)))
                QFontDatabase::addApplicationFont(QString::fromLatin1(file));
    // The database is queried again so that fonts just registered count.
    m_metricCompatible = QFontDatabase::families().contains(LiberationSans, Qt::CaseInsensitive);
    m_family = m_metricCompatible ? LiberationSans
                                  : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
}

QFont TexteRenderer::font(QStringView modelCode, const TexteStyle &style) const
{
    QFont font(m_family);
    font.setPixelSize(PixelSizeOfPoints(TexteGeometryOf(modelCode, style.fontSize).pointSize));
    // Outlined text is stroked from the bold glyph path, so size step 17 forces bold.
    font.setBold(style.bold || style.isOutlined());
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    // Whole-pixel glyphs, no kerning: the cross shows each pixel, and widths stay those of the
    // plain advance widths the limits were set for.
    font.setKerning(false);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Together with full hinting, this keeps glyph edges on whole pixels so each pixel is fully on
    // or off.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias));
    return font;
}

TexteBitmap TexteRenderer::render(const QString &text, const TexteStyle &style,
                                  QStringView modelCode, int widthLimit) const
{
    const TexteGeometry geometry = TexteGeometryOf(modelCode, style.fontSize);
    const QFont textFont = font(modelCode, style);
    const QFontMetrics metrics(textFont);

    TexteBitmap result;
    const int width = metrics.horizontalAdvance(text);
    result.fit = TexteFitOf(width, widthLimit, IsHdModelCode(modelCode));
    switch (result.fit) {
    case TexteFit::Whole:
        result.drawnText = text;
        break;
    case TexteFit::RefuseLastCharacter:
        // Returns a null image and empty drawnText; nothing is drawn.
        return result;
    case TexteFit::Prefix: {
        // Advances never go negative, so the width grows with the prefix.
        qsizetype fits = 0;
        qsizetype tooWide = text.size();
        // Binary search: the prefix of length fits is narrower than the limit, and that of tooWide
        // is not (the whole text, known from the fit). Both ends close in until they are adjacent,
        // in about log2(length) measurements.
        while (tooWide - fits > 1) {
            const qsizetype middle = (fits + tooWide) / 2;
            if (metrics.horizontalAdvance(text.left(middle)) < widthLimit)
                fits = middle;
            else
                tooWide = middle;
        }
        result.drawnText = text.left(fits);
        break;
    }
    }

    const int drawnWidth
        = result.fit == TexteFit::Whole ? width : metrics.horizontalAdvance(result.drawnText);
    QImage canvas(TexteBitmapWidth(drawnWidth, geometry.blockWidth), geometry.matrixHeight,
                  QImage::Format_RGB32);
    canvas.fill(Qt::black);
    const int top
        = TexteVerticalOffset(metrics.height(), geometry.matrixHeight, geometry.truncatedPlacement);
    // drawText and addText take the baseline, so the glyph tops land at top.
    const int baseline = top + metrics.ascent();
    {
        // The painter is scoped so painting ends before the canvas is converted.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        if (style.isOutlined()) {
            QPainterPath outline;
            outline.addText(0, baseline, textFont, result.drawnText);
            // A one-pixel pen along the glyph path draws only the outline.
            painter.strokePath(outline, QPen(TextColour, 1));
        } else {
            painter.setFont(textFont);
            painter.setPen(TextColour);
            painter.drawText(0, baseline, result.drawnText);
        }
    }
    result.image = ToLedBitmap(canvas);
    return result;
}

} // namespace tessaro
