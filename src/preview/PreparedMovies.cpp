/*
 * Chooses the file name of the prepared movie for a Date, Heure or Temperature item, and draws a
 * temperature into a PreviewMatrix. The name is built from the kind, a size letter, the effect
 * number and the item's options. Static movies use their own size letter, which maps the large
 * size onto the medium one. The drawing takes digits from the time fonts and the degree sign and C
 * from the glyph sheets in this file, and it centres the text the same way a time is laid out.
 */
#include "preview/PreparedMovies.h"

#include "programme/rendering/GlyphSheet.h"
#include "programme/rendering/TimeFonts.h"

namespace tessaro {

namespace {

// These three kind codes are the only ones that get a name; every other kind returns an empty
// string.
constexpr int DateKind = 138;
constexpr int HeureKind = 139;
constexpr int TemperatureKind = 140;

// 0x30 gives "z", 0x40 gives "d", and every other code gives "x".
QString SizeLetter(std::uint8_t sizeCode)
{
    switch (sizeCode) {
    case 0x30:
        return QStringLiteral("z");
    case 0x40:
        return QStringLiteral("d");
    default:
        return QStringLiteral("x");
    }
}

// The static movies come in small and medium; the large size uses the medium one.
QString StaticSizeLetter(std::uint8_t sizeCode)
{
    return sizeCode == 0x30 || sizeCode == 0x40 ? QStringLiteral("z") : QStringLiteral("x");
}

// clang-format off

// The degree sign and the C of the temperature, drawn in the style of each time font.
constexpr GlyphSheet DegreesSmall[] = {
    {"\xB0" "C",
     {"...###.. .#####..",
      "..##.##. ##...##.",
      "...###.. ##......",
      "........ ##......",
      "........ ##......",
      "........ ##...##.",
      "........ .#####..",
      "........ ........"}},
};

constexpr GlyphSheet DegreesMedium[] = {
    {"\xB0" "C",
     {"........ ........",
      "........ ........",
      "...###.. .#####..",
      "..##.##. ##...##.",
      "..##.##. ##......",
      "...###.. ##......",
      "........ ##......",
      "........ ##......",
      "........ ##......",
      "........ ##......",
      "........ ##...##.",
      "........ .#####..",
      "........ ........",
      "........ ........",
      "........ ........",
      "........ ........"}},
};

constexpr GlyphSheet DegreesLarge[] = {
    {"\xB0" "C",
     {"................ ................",
      ".......#####.... .....######.....",
      "......##...##... ...##########...",
      "......##...##... ..####....####..",
      "......##...##... ..###.......##..",
      ".......#####.... ..###...........",
      "................ ..###...........",
      "................ ..###...........",
      "................ ..###...........",
      "................ ..###...........",
      "................ ..###...........",
      "................ ..###.......##..",
      "................ ..####....####..",
      "................ ...##########...",
      "................ .....######.....",
      "................ ................"}},
};

// clang-format on

const GlyphTable &DegreeGlyphs(TimeFont font)
{
    // Each table is built once, on the first call, as a cell width by height that matches its time
    // font.
    static const GlyphTable small(8, 8, DegreesSmall);
    static const GlyphTable medium(8, 16, DegreesMedium);
    static const GlyphTable large(16, 16, DegreesLarge);
    switch (font) {
    case TimeFont::Small8x8:
        return small;
    case TimeFont::Medium8x16:
        return medium;
    case TimeFont::Large16x16:
        // Large16x16, and any other value, gets the 16 x 16 table.
        break;
    }
    return large;
}

} // namespace

QString PreparedMovieName(const PreparedMovieChoice &choice)
{
    const QString size = SizeLetter(choice.sizeCode);
    const QString staticSize = StaticSizeLetter(choice.sizeCode);
    const QString effect = QString::number(choice.effect);
    switch (choice.kind) {
    case DateKind:
        // After an effect change, effect 1 names the one fixed static file. Any other effect names
        // the moving movie of the size, and isStatic is not consulted.
        if (choice.cause == PreparedMovieCause::EffectChanged)
            return choice.effect == 1 ? QStringLiteral("video\\date\\Date-s.swf")
                                      : QStringLiteral("video\\date\\date-%1.swf").arg(size);
        return choice.isStatic ? QStringLiteral("video\\date\\date-%1-s.swf").arg(staticSize)
                               : QStringLiteral("video\\date\\date-%1.swf").arg(size);
    case HeureKind:
        if (choice.isStatic)
            return QStringLiteral("video\\time\\time-%1-s.swf").arg(staticSize);
        // The large size has a single moving time movie with no effect number. Otherwise, for
        // example size code 0x20 with effect 3 gives "video\time\time-x\time-x-3.swf".
        if (size == u"d")
            return QStringLiteral("video\\time\\time-d\\time-d.swf");
        return QStringLiteral("video\\time\\time-%1\\time-%1-%2.swf").arg(size, effect);
    case TemperatureKind: {
        // The inverse option changes only the folder, and it applies to static and moving forms
        // alike.
        const QString folder = choice.inverse ? QStringLiteral("temp2") : QStringLiteral("temp");
        if (choice.isStatic)
            return QStringLiteral("video\\%1\\Temp-%2-c-s.swf").arg(folder, staticSize);
        // Only the moving forms have a white variant.
        const QString root
            = choice.white ? QStringLiteral("video\\white\\") : QStringLiteral("video\\");
        // As for Heure, the large moving temperature has one file with no effect number.
        if (size == u"d")
            return root + QStringLiteral("%1\\temp-d\\time-d with c.swf").arg(folder);
        return root
            + QStringLiteral("%1\\temp-%2\\temp-%2 with c-%3.swf").arg(folder, size, effect);
    }
    default:
        return {};
    }
}

PreviewMatrix DrawTemperatureMatrix(int degrees, std::uint8_t sizeCode)
{
    const TimeFont font = TimeFontForSizeCode(sizeCode);
    const int cell = TimeFontCellWidth(font);
    const int height = TimeFontHeight(font);
    // The time fonts' rows: 4 for 8x8, 1 for 8x16 (its digits sit one row lower), 0 for 16x16.
    const int firstRow
        = PreviewMatrix::Rows / 2 - height / 2 + (font == TimeFont::Medium8x16 ? 1 : 0);
    // The value is clamped and padded to two digits, so the text is always four characters long: 7
    // gives "07°C", -3 gives "00°C" and 150 gives "99°C".
    const QString text
        = QString::number(qBound(0, degrees, 99)).rightJustified(2, u'0') + QChar(0xB0) + u'C';
    const bool large = font == TimeFont::Large16x16;
    const int textWidth = static_cast<int>(text.size()) * cell;
    // Small and medium fonts centre the text in five cells. For example, with 8-column cells the
    // text is 32 columns, the content is 40, the text starts at column 4 and the matrix is 48
    // columns wide. In the large font, 16-column cells make text, content and matrix all 64
    // columns, starting at column 0.
    const int contentWidth = large ? textWidth : 5 * cell;
    const int left = (contentWidth - textWidth) / 2;
    PreviewMatrix matrix(large ? textWidth : contentWidth + cell);
    // The bound keeps a font taller than the space below firstRow from writing past the matrix's
    // last row.
    for (int row = firstRow; row < std::min(firstRow + height, PreviewMatrix::Rows); ++row) {
        for (int column = 0; column < textWidth; ++column) {
            // column / cell picks the character and column % cell the column inside its glyph.
            const QChar character = text[column / cell];
            const int glyphRow = row - firstRow;
            // Digits come from the time font, and the degree sign and C come from this file's
            // sheets in the matching size.
            const bool lit = character.isDigit()
                ? TimeFontPixel(font, character, glyphRow, column % cell)
                : DegreeGlyphs(font).pixel(character, glyphRow, column % cell);
            matrix.setLit(row, left + column, lit);
        }
    }
    // The content width, not the matrix width, is what the engine later centres with.
    matrix.setContentWidth(contentWidth);
    return matrix;
}

} // namespace tessaro
