/*
 * Checks how sign text becomes LED pictures: glyph tables, two-line text on a fixed cell grid per
 * model, one-line proportional text cut into block-wide bitmaps under a width limit, time and date
 * matrices in three fonts, and 4-bit BMP files written beside a base path. Helpers in the
 * anonymous namespace turn images into lit-pixel art, bounds and counts, so expectations can be
 * compared as strings or rectangles. A single TexteRenderer lives in m_texte and is built by
 * whichever slot first needs it, so every slot that uses it emplaces it first and the slots run in
 * any order. Data-driven slots pair a _data function with rows read back by QFETCH.
 */
#include "core/PictureStore.h"
#include "programme/rendering/GlyphSets.h"
#include "programme/rendering/LedBitmap.h"
#include "programme/rendering/ModelCodes.h"
#include "programme/rendering/PreviewMatrix.h"
#include "programme/rendering/Text2Renderer.h"
#include "programme/rendering/TextBitmapFiles.h"
#include "programme/rendering/TextItemRendering.h"
#include "programme/rendering/TexteRenderer.h"
#include "programme/rendering/TimeFonts.h"

#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using namespace tessaro;

// Declaring these three enums as metatypes lets them be QTest data columns and be read back by
// QFETCH; without it addColumn<GlyphSet> and the others would not compile.
Q_DECLARE_METATYPE(tessaro::GlyphSet)
Q_DECLARE_METATYPE(tessaro::TimeFont)
Q_DECLARE_METATYPE(tessaro::TexteFit)

namespace {

// Joins the given rows with '\n' and adds no trailing newline, which is the form the comparisons
// below expect from LitPixelArt.
QString Art(std::initializer_list<const char *> rows)
{
    QStringList lines;
    for (const char *row : rows)
        lines.append(QLatin1String(row));
    return lines.join(u'\n');
}

// Spaces are removed before decoding so byte tables can be written in readable groups: "0E 11"
// becomes two bytes.
QByteArray Hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// The rectangle holding every lit pixel; empty when none is lit.
QRect LitBounds(const QImage &image)
{
    // A default QRect is null, and uniting a null rectangle with a 1x1 one gives that 1x1
    // rectangle, so the first lit pixel starts the bounds and each later one widens them.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (IsLitPixel(image, x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Copies rows firstRow to lastRow inclusive, measures that strip alone, then shifts the result
// back by firstRow so it is in full-image coordinates. For example, with firstRow 8 a pixel on the
// strip's row 0 is reported at y 8.
QRect LitBounds(const QImage &image, int firstRow, int lastRow)
{
    return LitBounds(image.copy(0, firstRow, image.width(), lastRow - firstRow + 1))
        .translated(0, firstRow);
}

// Counts lit pixels as the '#' characters in the art that LitPixelArt makes of the image.
int LitCount(const QImage &image)
{
    return static_cast<int>(LitPixelArt(image).count(u'#'));
}

// Builds the 62 characters every glyph set must cover: 26 capitals, 26 small letters and 10
// digits, in that order.
QString Characters62()
{
    QString characters;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        characters += QChar(c);
    for (char16_t c = u'a'; c <= u'z'; ++c)
        characters += QChar(c);
    for (char16_t c = u'0'; c <= u'9'; ++c)
        characters += QChar(c);
    return characters;
}

} // namespace

// Runs its private slots as QtTest cases. Slots ending in _data only fill tables for the slot of
// the same name without the suffix.
class TestRendering : public QObject
{
    Q_OBJECT

private slots:
    void glyphSetsHoldTheir62Glyphs_data();
    void glyphSetsHoldTheir62Glyphs();
    void glyphsMatchTheGivenRows_data();
    void glyphsMatchTheGivenRows();
    void lightCapitalsStayInTheirColumns();

    void text2LinesAndCentring_data();
    void text2LinesAndCentring();
    void text2OneLineOnLD0();
    void text2TwoLinesOnHD3();
    void text2LightSetOnHD1();
    void text2GridPerModel_data();
    void text2GridPerModel();
    void text2LeavesOtherCharactersDark();
    void text2DropsCellsPastTheEighth();

    void texteGeometry_data();
    void texteGeometry();
    void texteWidthInWholeBlocks_data();
    void texteWidthInWholeBlocks();
    void texteVerticalOffset_data();
    void texteVerticalOffset();
    void texteWidthLimitOutcomes_data();
    void texteWidthLimitOutcomes();
    void texteEmptyTextIsOneBlackBlock();
    void texteTextExactlyOneBlockWideGetsTwo();
    void texteLitPixelsStayInTheMatrix_data();
    void texteLitPixelsStayInTheMatrix();
    void texteStyles();
    void texteLongTextIsRefusedOrCut();
    void texteItemTakesBackWhatTheLimitRefuses();
    void text2ItemKeepsTwoLines_data();
    void text2ItemKeepsTwoLines();

    void timeFontTablesFollowTheLayout();
    void timeFontExamples_data();
    void timeFontExamples();
    void timeSmall();
    void timeMediumUsesRows1To15();
    void timeLargeIsTwoBandsWide();
    void dateText_data();
    void dateText();
    void dateStaticSmall();
    void dateWidthsAndFonts_data();
    void dateWidthsAndFonts();

    void bitmapPaths_data();
    void bitmapPaths();
    void bitmapsAreWrittenAs4BitFiles();
    void bitmapWriteFailureIsReported();

private:
    // Holds the one-line text renderer. It is empty until a slot emplaces it and then stays built
    // for every later slot, so each user checks it first.
    std::optional<TexteRenderer> m_texte;
};

// --- glyph sets ---------------------------------------------------------------------------------

void TestRendering::glyphSetsHoldTheir62Glyphs_data()
{
    QTest::addColumn<GlyphSet>("set");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    // The 5x7 set is 5 columns by 7 rows and both 8x8 sets are 8 by 8; the height is also the
    // number of row bytes GlyphRows returns.
    QTest::newRow("5x7") << GlyphSet::Set5x7 << 5 << 7;
    QTest::newRow("8x8 light") << GlyphSet::Light8x8 << 8 << 8;
    QTest::newRow("8x8 bold") << GlyphSet::Bold8x8 << 8 << 8;
}

void TestRendering::glyphSetsHoldTheir62Glyphs()
{
    QFETCH(GlyphSet, set);
    QFETCH(int, width);
    QFETCH(int, height);
    // GlyphSetProblems gives an empty list for a consistent table. Comparing it with an empty list
    // prints any problem text on failure.
    QCOMPARE(GlyphSetProblems(set), QStringList());
    QCOMPARE(GlyphWidth(set), width);
    QCOMPARE(GlyphHeight(set), height);
    QSet<QByteArray> shapes;
    for (QChar c : Characters62()) {
        // One byte per glyph row. A glyph counts as blank when every row byte is zero, so at least
        // one row must be non-zero.
        const QByteArray rows = GlyphRows(set, c);
        QVERIFY2(rows.size() == height, qPrintable(QString(c)));
        QVERIFY2(rows.count('\0') < height, qPrintable(QStringLiteral("'%1' is blank").arg(c)));
        // Collecting the row bytes in a set makes any two identical glyphs collapse into one
        // entry, which the count of 62 below catches.
        shapes.insert(rows);
    }
    // "l" and "1", "O" and "0" and the like must stay apart.
    QCOMPARE(shapes.size(), 62);
    // Space, punctuation, an accented letter and the euro sign lie outside the 62 characters and
    // must have no glyph in any set.
    for (QChar c : {QChar(u' '), QChar(u'!'), QChar(u'-'), QChar(0xE9), QChar(0x20AC)})
        QVERIFY(!HasGlyph(set, c));
}

void TestRendering::glyphsMatchTheGivenRows_data()
{
    QTest::addColumn<GlyphSet>("set");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QByteArray>("rows");
    // Expected rows run from the top row down, one byte each, as GlyphRows returns them.
    QTest::newRow("5x7 A") << GlyphSet::Set5x7 << QChar(u'A') << Hex("0E 11 11 1F 11 11 11");
    QTest::newRow("5x7 Q") << GlyphSet::Set5x7 << QChar(u'Q') << Hex("0E 11 11 11 10 13 0F");
    QTest::newRow("5x7 g") << GlyphSet::Set5x7 << QChar(u'g') << Hex("0D 13 11 13 0D 01 1E");
    QTest::newRow("5x7 j") << GlyphSet::Set5x7 << QChar(u'j') << Hex("04 00 04 04 04 04 08");
    QTest::newRow("5x7 y") << GlyphSet::Set5x7 << QChar(u'y') << Hex("00 00 11 0A 04 08 10");
    QTest::newRow("5x7 0") << GlyphSet::Set5x7 << QChar(u'0') << Hex("0E 11 13 15 19 11 0E");
    QTest::newRow("5x7 4") << GlyphSet::Set5x7 << QChar(u'4') << Hex("11 11 11 1F 01 01 01");
    QTest::newRow("5x7 9") << GlyphSet::Set5x7 << QChar(u'9') << Hex("0E 11 11 0F 01 11 0E");
    QTest::newRow("light A") << GlyphSet::Light8x8 << QChar(u'A') << Hex("00 38 44 44 7C 44 44 44");
    QTest::newRow("light a") << GlyphSet::Light8x8 << QChar(u'a') << Hex("00 30 48 08 38 48 38 00");
    QTest::newRow("light 0") << GlyphSet::Light8x8 << QChar(u'0') << Hex("00 38 44 44 44 44 44 38");
    QTest::newRow("bold A") << GlyphSet::Bold8x8 << QChar(u'A') << Hex("3C 66 66 7E 7E 66 66 66");
    QTest::newRow("bold a") << GlyphSet::Bold8x8 << QChar(u'a') << Hex("38 4C 0C 3C 6C 6C 3C 00");
    QTest::newRow("bold 0") << GlyphSet::Bold8x8 << QChar(u'0') << Hex("3C 66 66 66 66 66 66 3C");
}

void TestRendering::glyphsMatchTheGivenRows()
{
    QFETCH(GlyphSet, set);
    QFETCH(QChar, character);
    QFETCH(QByteArray, rows);
    // Both sides are turned into spaced hex text so a mismatch prints readable bytes instead of
    // raw binary.
    QCOMPARE(GlyphRows(set, character).toHex(' '), rows.toHex(' '));
}

void TestRendering::lightCapitalsStayInTheirColumns()
{
    // Capitals and digits: columns 1..5 below an empty top row; column 7 is never shown, so no
    // glyph of the set may need it.
    for (QChar c : Characters62()) {
        // Checks all 62 glyphs of the light set, row by row.
        const QByteArray rows = GlyphRows(GlyphSet::Light8x8, c);
        for (int row = 0; row < 8; ++row) {
            // Reads the row byte as unsigned so the mask tests below see only its eight bits.
            const auto bits = static_cast<uchar>(rows[row]);
            // The lowest bit, 0x01, must be clear in every row of every glyph in the set.
            QVERIFY2((bits & 0x01) == 0, qPrintable(QString(c)));
            if (c.isUpper() || c.isDigit()) {
                // Capitals and digits must also keep 0x80 and 0x02 clear; the mask 0x83 is 0x80 |
                // 0x02 | 0x01.
                QVERIFY2((bits & 0x83) == 0, qPrintable(QString(c)));
                // Row 0 of a capital or digit must be entirely zero.
                QVERIFY2(row > 0 || bits == 0, qPrintable(QString(c)));
            }
        }
    }
}

// --- two-line text ------------------------------------------------------------------------------

void TestRendering::text2LinesAndCentring_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line1");
    QTest::addColumn<QString>("line2");
    // Short lines are padded on the left with ceil((8 - length) / 2) blanks: empty and "A" get 4,
    // two or three characters get 3, five get 2, six or seven get 1, and eight get none. Lines
    // longer than eight characters are kept as they are.
    QTest::newRow("empty") << ""
                           << "    "
                           << "    ";
    QTest::newRow("AB gets 3 blanks") << "AB"
                                      << "   AB"
                                      << "    ";
    QTest::newRow("ABC gets 3 blanks") << "ABC"
                                       << "   ABC"
                                       << "    ";
    QTest::newRow("5 get 2, 6 get 1") << "ABCDE\nABCDEF"
                                      << "  ABCDE"
                                      << " ABCDEF";
    // "\r\n" splits lines just as "\n" does, and neither line keeps the '\r'.
    QTest::newRow("7 get 1, 8 none") << "ABCDEFG\r\nABCDEFGH"
                                     << " ABCDEFG"
                                     << "ABCDEFGH";
    // Only the first two lines are kept, and a missing second line comes back empty and is padded
    // to four blanks.
    QTest::newRow("third line ignored") << "A\nB\nC"
                                        << "    A"
                                        << "    B";
    QTest::newRow("long line kept") << "ABCDEFGHIJ"
                                    << "ABCDEFGHIJ"
                                    << "    ";
}

void TestRendering::text2LinesAndCentring()
{
    QFETCH(QString, text);
    QFETCH(QString, line1);
    QFETCH(QString, line2);
    // Text2Lines must always return exactly two entries, whatever the number of lines in the
    // input.
    const QStringList lines = Text2Lines(text);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(CentredText2Line(lines[0]), line1);
    QCOMPARE(CentredText2Line(lines[1]), line2);
}

void TestRendering::text2OneLineOnLD0()
{
    // Cells 3 and 4: "A" from column 18; the lower line stays dark.
    const QImage image = RenderText2Bitmap(QStringLiteral("AB"), u"LD0");
    // LD0 is 48x16: eight cells 6 columns wide, with the upper line on rows 0 to 6 and the lower
    // on rows 8 to 14. "AB" gets 3 blanks, so "A" sits in cell 3 at column 3 x 6 = 18 and "B" in
    // cell 4 at column 24.
    QCOMPARE(image.size(), QSize(48, 16));
    QCOMPARE(LitPixelArt(image),
             Art({"...................###..####....................",
                  "..................#...#.#...#...................",
                  "..................#...#.#...#...................",
                  "..................#####.####....................",
                  "..................#...#.#...#...................",
                  "..................#...#.#...#...................",
                  "..................#...#.####....................",
                  "................................................",
                  "................................................",
                  "................................................",
                  "................................................",
                  "................................................",
                  "................................................",
                  "................................................",
                  "................................................",
                  "................................................"}));
    // A lit pixel reads back as pure red and the dark pixel next to it as pure black.
    QCOMPARE(image.pixel(18, 1), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(19, 1), qRgb(0, 0, 0));
}

void TestRendering::text2TwoLinesOnHD3()
{
    // Rows 2 and 14, cells nine columns apart: "A" in cell 3 at column 27, "b" at 36.
    const QImage image = RenderText2Bitmap(QStringLiteral("Ab\n2"), u"HD3");
    // HD3 is 72x24, eight cells of 9 columns. "Ab" gets 3 blanks and starts in cell 3; "2" alone
    // gets 4 blanks and lands in cell 4, whose cell starts at column 36.
    QCOMPARE(image.size(), QSize(72, 24));
    QCOMPARE(LitPixelArt(image),
             Art({"........................................................................",
                  "........................................................................",
                  ".............................####....##.................................",
                  "............................##..##...##.................................",
                  "............................##..##...####...............................",
                  "............................######...##.##..............................",
                  "............................######...##.##..............................",
                  "............................##..##...##.##..............................",
                  "............................##..##...####...............................",
                  "............................##..##......................................",
                  "........................................................................",
                  "........................................................................",
                  "........................................................................",
                  "........................................................................",
                  "......................................####..............................",
                  ".....................................##..##.............................",
                  ".........................................##.............................",
                  "........................................##..............................",
                  ".......................................##...............................",
                  "......................................##................................",
                  ".....................................##.................................",
                  ".....................................######.............................",
                  "........................................................................",
                  "........................................................................"}));
}

void TestRendering::text2LightSetOnHD1()
{
    // On HD1 the cell pitch is 7: "Hi" gets 3 blanks, so "H" sits at 3 + 3 x 7 = 24. "you" also
    // gets 3 blanks and starts at the same column on rows 15 and below, with the descender of "y"
    // on row 20.
    const QImage image = RenderText2Bitmap(QStringLiteral("Hi\nyou"), u"HD1");
    QCOMPARE(LitPixelArt(image),
             Art({"........................................................................",
                  "........................................................................",
                  "........................................................................",
                  "................................#.......................................",
                  "........................#...#...........................................",
                  "........................#...#..##.......................................",
                  "........................#...#...#.......................................",
                  "........................#####...#.......................................",
                  "........................#...#...#.......................................",
                  "........................#...#..###......................................",
                  "........................#...#...........................................",
                  "........................................................................",
                  "........................................................................",
                  "........................................................................",
                  "........................................................................",
                  "........................#..#....##....#..#..............................",
                  "........................#..#...#..#...#..#..............................",
                  "........................#..#...#..#...#..#..............................",
                  ".........................###...#..#...#..#..............................",
                  "...........................#....##.....###..............................",
                  "........................###.............................................",
                  "........................................................................",
                  "........................................................................",
                  "........................................................................"}));
}

void TestRendering::text2GridPerModel_data()
{
    // Two full lines of "H": the lit bounds of each line give the rows, the first column and,
    // with eight cells, the pitch of the model's grid.
    QTest::addColumn<QString>("model");
    QTest::addColumn<QSize>("grid");
    QTest::addColumn<QRect>("line1");
    QTest::addColumn<QRect>("line2");
    // For LD-sized models the cells start at 0, 6, ... 42, so the last "H", 5 columns wide, ends
    // at column 46. The lower line is the same rectangle moved down 8 rows.
    const QRect ld(QPoint(0, 0), QPoint(46, 6));
    for (const char *model : {"LD0", "LD1", "GB0", "GB1", "CF0", "FP0"})
        QTest::newRow(model) << model << QSize(48, 16) << ld << ld.translated(0, 8);
    // On HD1 the first "H" starts at column 3 with a pitch of 7, so the eighth starts at 52 and
    // ends at 56.
    QTest::newRow("HD1") << "HD1" << QSize(72, 24) << QRect(QPoint(3, 4), QPoint(56, 10))
                         << QRect(QPoint(3, 14), QPoint(56, 20));
    QTest::newRow("HD2") << "HD2" << QSize(72, 24) << QRect(QPoint(6, 5), QPoint(52, 11))
                         << QRect(QPoint(6, 12), QPoint(52, 18));
    QTest::newRow("HD3") << "HD3" << QSize(72, 24) << QRect(QPoint(1, 2), QPoint(69, 9))
                         << QRect(QPoint(1, 14), QPoint(69, 21));
    QTest::newRow("HD4") << "HD4" << QSize(72, 24) << QRect(QPoint(5, 3), QPoint(66, 10))
                         << QRect(QPoint(5, 12), QPoint(66, 19));
}

void TestRendering::text2GridPerModel()
{
    QFETCH(QString, model);
    QFETCH(QSize, grid);
    QFETCH(QRect, line1);
    QFETCH(QRect, line2);
    // Eight characters per line fill every cell, so each line's lit bounds span the whole grid of
    // the model.
    const QImage image = RenderText2Bitmap(QStringLiteral("HHHHHHHH\nHHHHHHHH"), model);
    QCOMPARE(image.size(), grid);
    // Two-line bitmaps carry a 16-entry colour table.
    QCOMPARE(image.colorCount(), 16);
    QCOMPARE(LitBounds(image, 0, line1.bottom()), line1);
    QCOMPARE(LitBounds(image, line1.bottom() + 1, grid.height() - 1), line2);
}

void TestRendering::text2LeavesOtherCharactersDark()
{
    // Runs every model listed in TextBitmapModelCodes.
    for (QStringView model : TextBitmapModelCodes) {
        // Characters with no glyph, and a second line made only of such characters and blanks,
        // must leave every pixel dark.
        const QImage dark = RenderText2Bitmap(QString::fromUtf8("é!?-.,\n   ß€"), model);
        QCOMPARE(LitCount(dark), 0);
        // An unknown character keeps its cell: "A?B" draws "A" and "B" one cell apart.
        const QImage mixed = RenderText2Bitmap(QStringLiteral("A?B"), model);
        QCOMPARE(LitPixelArt(mixed), LitPixelArt(RenderText2Bitmap(QStringLiteral("A B"), model)));
        // Comparing with "AB" shows that the unknown character really does keep its cell instead
        // of being skipped.
        QVERIFY(LitPixelArt(mixed) != LitPixelArt(RenderText2Bitmap(QStringLiteral("AB"), model)));
    }
}

void TestRendering::text2DropsCellsPastTheEighth()
{
    // A line longer than eight characters gets no padding, so "A" to "H" fill cells 0 to 7 and "I"
    // to "L" would fall past the grid. They must be dropped, leaving the same picture as eight
    // characters.
    for (QStringView model : {u"LD0", u"HD1", u"HD3"}) {
        const QImage eight = RenderText2Bitmap(QStringLiteral("ABCDEFGH"), model);
        const QImage longer = RenderText2Bitmap(QStringLiteral("ABCDEFGHIJKL"), model);
        QCOMPARE(LitPixelArt(longer), LitPixelArt(eight));
    }
}

// --- one-line text ------------------------------------------------------------------------------

void TestRendering::texteGeometry_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("points");
    QTest::addColumn<bool>("truncated");
    // Each row gives a model code and font size, then the expected matrix height, block width,
    // point size and whether vertical placement truncates. Sizes 9, 12, 16 and 17 are named small,
    // medium, large and outlined in the row names.
    QTest::newRow("LD0 small") << "LD0" << 9 << 16 << 48 << 10 << false;
    QTest::newRow("LD0 large") << "LD0" << 16 << 16 << 48 << 16 << false;
    QTest::newRow("LD1 outlined") << "LD1" << 17 << 16 << 48 << 11 << true;
    QTest::newRow("GB1 medium") << "GB1" << 12 << 16 << 48 << 10 << true;
    QTest::newRow("HD1 large") << "HD1" << 16 << 24 << 72 << 20 << true;
    QTest::newRow("HD2 outlined") << "HD2" << 17 << 24 << 72 << 13 << false;
    QTest::newRow("HD3 medium") << "HD3" << 12 << 24 << 72 << 20 << false;
    QTest::newRow("HD4 large") << "HD4" << 16 << 24 << 72 << 16 << false;
    QTest::newRow("CF0 small") << "CF0" << 9 << 16 << 48 << 10 << false;
    QTest::newRow("FP0 large") << "FP0" << 16 << 16 << 48 << 12 << true;
    QTest::newRow("BC0 like LD0") << "BC0" << 12 << 16 << 48 << 12 << false;
    // A size of 8 (none chosen) and a size of 14 both fall back to the small values: HD3 at 8 gets
    // the same 16 points that the small size would give it.
    QTest::newRow("no size chosen: small") << "HD3" << 8 << 24 << 72 << 16 << false;
    QTest::newRow("size 14: small") << "LD1" << 14 << 16 << 48 << 9 << true;
}

void TestRendering::texteGeometry()
{
    QFETCH(QString, model);
    QFETCH(int, fontSize);
    QFETCH(int, height);
    QFETCH(int, block);
    QFETCH(int, points);
    QFETCH(bool, truncated);
    const TexteGeometry geometry = TexteGeometryOf(model, fontSize);
    QCOMPARE(geometry.matrixHeight, height);
    QCOMPARE(geometry.blockWidth, block);
    QCOMPARE(geometry.pointSize, points);
    QCOMPARE(geometry.truncatedPlacement, truncated);
}

void TestRendering::texteWidthInWholeBlocks_data()
{
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("block");
    QTest::addColumn<int>("width");
    // The width is (textWidth / block + 1) x block in whole blocks: 0 and 47 give 48, 48 gives 96,
    // 96 gives 144, and on HD 719 / 72 = 9 gives 10 blocks, which is 720.
    QTest::newRow("empty") << 0 << 48 << 48;
    QTest::newRow("just under a block") << 47 << 48 << 48;
    QTest::newRow("exactly a block") << 48 << 48 << 96;
    QTest::newRow("exactly two blocks") << 96 << 48 << 144;
    QTest::newRow("HD exactly a block") << 72 << 72 << 144;
    QTest::newRow("HD 719") << 719 << 72 << 720;
}

void TestRendering::texteWidthInWholeBlocks()
{
    QFETCH(int, textWidth);
    QFETCH(int, block);
    QFETCH(int, width);
    QCOMPARE(TexteBitmapWidth(textWidth, block), width);
}

void TestRendering::texteVerticalOffset_data()
{
    QTest::addColumn<int>("lineHeight");
    QTest::addColumn<int>("matrixHeight");
    QTest::addColumn<bool>("truncated");
    QTest::addColumn<int>("offset");
    // The gap is matrixHeight - lineHeight and the offset is half of it. Without truncation,
    // halves round away from zero: 1 gives 1 and -9 gives -5. With truncation they round toward
    // zero: 1 gives 0 and -9 gives -4. Even gaps such as 4 and -8 halve exactly.
    QTest::newRow("fits, odd gap rounds up") << 15 << 16 << false << 1;
    QTest::newRow("fits, truncated") << 15 << 16 << true << 0;
    QTest::newRow("fits, even gap") << 20 << 24 << false << 2;
    QTest::newRow("too high, even") << 24 << 16 << false << -4;
    QTest::newRow("too high, odd rounds away from zero") << 25 << 16 << false << -5;
    QTest::newRow("too high, truncated toward zero") << 25 << 16 << true << -4;
    QTest::newRow("exact") << 24 << 24 << false << 0;
}

void TestRendering::texteVerticalOffset()
{
    QFETCH(int, lineHeight);
    QFETCH(int, matrixHeight);
    QFETCH(bool, truncated);
    QFETCH(int, offset);
    QCOMPARE(TexteVerticalOffset(lineHeight, matrixHeight, truncated), offset);
}

void TestRendering::texteWidthLimitOutcomes_data()
{
    QTest::addColumn<int>("textWidth");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("hd");
    QTest::addColumn<TexteFit>("fit");
    // A width below the limit draws whole. At or above it, the result depends on the limit and the
    // HD flag: under 720 a non-HD model refuses the last character while an HD model cuts to a
    // prefix, and under 1080 the roles swap.
    QTest::newRow("under 720") << 719 << 720 << false << TexteFit::Whole;
    // A width exactly equal to the limit already counts as too wide.
    QTest::newRow("720 on a non-HD model") << 720 << 720 << false << TexteFit::RefuseLastCharacter;
    QTest::newRow("720 on an HD model") << 800 << 720 << true << TexteFit::Prefix;
    QTest::newRow("1080 on an HD model") << 1080 << 1080 << true << TexteFit::RefuseLastCharacter;
    QTest::newRow("1080 on a non-HD model") << 1100 << 1080 << false << TexteFit::Prefix;
    QTest::newRow("under 1080") << 1000 << 1080 << false << TexteFit::Whole;
}

void TestRendering::texteWidthLimitOutcomes()
{
    QFETCH(int, textWidth);
    QFETCH(int, limit);
    QFETCH(bool, hd);
    QFETCH(TexteFit, fit);
    QCOMPARE(TexteFitOf(textWidth, limit, hd), fit);

    // TextWidthLimit looks at the families of the selected models: all HD gives the wide limit,
    // and a single FP among HD models gives the narrow one.
    const ModelFamily allHd[] = {ModelFamily::HD, ModelFamily::HD};
    const ModelFamily oneFp[] = {ModelFamily::HD, ModelFamily::FP, ModelFamily::HD};
    QCOMPARE(TextWidthLimit(allHd), WideTextWidthLimit);
    QCOMPARE(TextWidthLimit(oneFp), NarrowTextWidthLimit);
}

void TestRendering::texteEmptyTextIsOneBlackBlock()
{
    if (!m_texte)
        m_texte.emplace();
    for (QStringView model : TextBitmapModelCodes) {
        // Empty text with a default style and the 720 limit.
        const TexteBitmap bitmap = m_texte->render(QString(), TexteStyle {}, model, 720);
        // Size 8 is the no-size-chosen case, and its geometry supplies the block and height the
        // empty bitmap must have.
        const TexteGeometry geometry = TexteGeometryOf(model, 8);
        QCOMPARE(bitmap.fit, TexteFit::Whole);
        // Empty text fills exactly one block, consistent with TexteBitmapWidth(0, block) being one
        // block.
        QCOMPARE(bitmap.image.size(), QSize(geometry.blockWidth, geometry.matrixHeight));
        QCOMPARE(LitCount(bitmap.image), 0);
    }
}

void TestRendering::texteTextExactlyOneBlockWideGetsTwo()
{
    if (!m_texte)
        m_texte.emplace();
    TexteStyle style;
    style.fontSize = 16;
    // The font depends on the fonts installed on the system, so no fixed text can be relied on to
    // be exactly 48 pixels wide; a matching one is searched for instead.
    const QFontMetrics metrics(m_texte->font(u"LD0", style));
    // Look for a text exactly 48 pixels wide at the LD0 size among runs of two characters.
    const QString alphabet = QStringLiteral("il1.ITfrtjJLaeon0ABCDEHKMNOPRSUVWXYZ");
    QString text;
    for (QChar first : alphabet)
        for (QChar second : alphabet)
            for (int n = 1; n <= 12 && text.isEmpty(); ++n)
                for (int m = 0; m <= 12 && text.isEmpty(); ++m) {
                    const QString candidate = QString(n, first) + QString(m, second);
                    if (metrics.horizontalAdvance(candidate) == 48)
                        text = candidate;
                }
    QVERIFY2(!text.isEmpty(), "no text of exactly 48 pixels found");
    const TexteBitmap bitmap = m_texte->render(text, style, u"LD0", 720);
    // A text exactly one 48-pixel block wide gets a second block, 96 columns in all, as the width
    // formula requires.
    QCOMPARE(bitmap.image.size(), QSize(96, 16));
    // All lit pixels stay in the first block; the second block is left dark.
    QVERIFY(LitBounds(bitmap.image).right() < 48);
}

void TestRendering::texteLitPixelsStayInTheMatrix_data()
{
    QTest::addColumn<int>("fontSize");
    // Every font size, including 8 (none), is run against every model.
    QTest::newRow("none") << 8;
    QTest::newRow("small") << 9;
    QTest::newRow("medium") << 12;
    QTest::newRow("large") << 16;
    QTest::newRow("outlined") << 17;
}

void TestRendering::texteLitPixelsStayInTheMatrix()
{
    QFETCH(int, fontSize);
    if (!m_texte)
        m_texte.emplace();
    TexteStyle style;
    style.fontSize = fontSize;
    const QString text = QStringLiteral("HELLO 24h");
    for (QStringView model : TextBitmapModelCodes) {
        const TexteGeometry geometry = TexteGeometryOf(model, fontSize);
        const TexteBitmap bitmap = m_texte->render(text, style, model, 720);
        const QImage &image = bitmap.image;
        // One-line bitmaps are 8-bit indexed images using the LED palette, one matrix high, and a
        // whole number of blocks wide that TexteBitmapWidth derives from the font's advance.
        QCOMPARE(image.format(), QImage::Format_Indexed8);
        QCOMPARE(image.colorTable(), LedPalette());
        QCOMPARE(image.height(), geometry.matrixHeight);
        QCOMPARE(image.width() % geometry.blockWidth, 0);
        const QFontMetrics metrics(m_texte->font(model, style));
        QCOMPARE(image.width(),
                 TexteBitmapWidth(metrics.horizontalAdvance(text), geometry.blockWidth));

        // Capitals start at the left edge, stand as high as the font makes them and, centred,
        // leave about as much above as the line leaves below.
        const QRect lit = LitBounds(image);
        QVERIFY2(lit.left() <= 3, qPrintable(model.toString()));
        // Lit pixels may run at most one column past the text's advance, allowing for glyph
        // overhang.
        QVERIFY(lit.right() < metrics.horizontalAdvance(text) + 2);
        const int capHeight = lit.height();
        QVERIFY2(capHeight >= metrics.capHeight() - 2, qPrintable(model.toString()));
        QVERIFY2(capHeight <= geometry.matrixHeight, qPrintable(model.toString()));
        // Only when the font's full line height fits the matrix must the lit rows keep off the top
        // row and the bottom row.
        if (metrics.height() <= geometry.matrixHeight)
            QVERIFY2(lit.top() >= 1 && lit.bottom() <= geometry.matrixHeight - 1,
                     qPrintable(model.toString()));
        // Every pixel has zero green and blue, so lit pixels are shades of red and everything else
        // is black.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                QCOMPARE(qGreen(pixel), 0);
                QCOMPARE(qBlue(pixel), 0);
            }
    }
}

void TestRendering::texteStyles()
{
    if (!m_texte)
        m_texte.emplace();
    const QString text = QStringLiteral("Hello");
    // Each style differs from plain, at size 16, in one respect; outlined is size 17, which the
    // outline check shows uses a bold font.
    TexteStyle plain;
    plain.fontSize = 16;
    TexteStyle bold = plain;
    bold.bold = true;
    TexteStyle underline = plain;
    underline.underline = true;
    TexteStyle outlined = plain;
    outlined.fontSize = 17;
    TexteStyle italic = plain;
    italic.italic = true;

    // All styles render on HD3 under the 1080 limit.
    const auto render = [&](const TexteStyle &style) {
        return m_texte->render(text, style, u"HD3", 1080).image;
    };
    const QImage plainImage = render(plain);
    const QImage boldImage = render(bold);
    // Bold must light over a quarter more pixels than plain, in integer arithmetic: with 400 plain
    // pixels, bold needs more than 500.
    QVERIFY(LitCount(boldImage) > LitCount(plainImage) * 5 / 4);
    // At the large size the underline falls below the matrix; at the small one it shows.
    TexteStyle smallPlain = plain;
    smallPlain.fontSize = 9;
    TexteStyle smallUnderline = underline;
    smallUnderline.fontSize = 9;
    QVERIFY(LitBounds(render(smallUnderline)).bottom() > LitBounds(render(smallPlain)).bottom());
    QVERIFY(LitPixelArt(render(italic)) != LitPixelArt(plainImage));

    // The outline of bold text: as wide as bold text, but hollow.
    const QImage outlinedImage = render(outlined);
    const QFontMetrics boldMetrics(m_texte->font(u"HD3", bold));
    const QFontMetrics outlineMetrics(m_texte->font(u"HD3", outlined));
    // The outlined size selects a bold font, so its advance matches bold text exactly.
    QVERIFY(m_texte->font(u"HD3", outlined).bold());
    QCOMPARE(outlineMetrics.horizontalAdvance(text), boldMetrics.horizontalAdvance(text));
    QVERIFY(LitCount(outlinedImage) > 0);
    const QRect lit = LitBounds(outlinedImage);
    const int middle = lit.center().y();
    // A horizontal cut through the middle of "H" crosses each stem at its two edges only.
    int runs = 0;
    bool inRun = false;
    for (int x = 0; x < outlinedImage.width(); ++x) {
        // The row sampled is four rows above the middle of the lit bounds.
        const bool on = IsLitPixel(outlinedImage, x, middle - 4);
        runs += on && !inRun;
        inRun = on;
    }
    QVERIFY2(runs >= 8, qPrintable(QString::number(runs)));
    QVERIFY(LitCount(outlinedImage) < LitCount(render(TexteStyle {16, true, false, false})));
}

void TestRendering::texteLongTextIsRefusedOrCut()
{
    if (!m_texte)
        m_texte.emplace();
    TexteStyle style;
    style.fontSize = 16;
    // Sixty 'W's at size 16 are at least as wide as the wide limit on LD0, so they exceed both
    // limits.
    const QString text = QString(60, u'W');
    const QFontMetrics ld0(m_texte->font(u"LD0", style));
    QVERIFY(ld0.horizontalAdvance(text) >= WideTextWidthLimit);

    // A non-HD cross among the selected: LD0 refuses the last character, nothing is drawn.
    const TexteBitmap refused = m_texte->render(text, style, u"LD0", NarrowTextWidthLimit);
    QCOMPARE(refused.fit, TexteFit::RefuseLastCharacter);
    // A refused text yields a null image, which later causes no file to be written.
    QVERIFY(refused.image.isNull());

    // An HD model under the narrow limit draws the longest prefix narrower than 720 pixels.
    const TexteBitmap cut = m_texte->render(text, style, u"HD2", NarrowTextWidthLimit);
    QCOMPARE(cut.fit, TexteFit::Prefix);
    const QFontMetrics hd2(m_texte->font(u"HD2", style));
    // The prefix is the longest one: it stays under the limit, and adding the next character
    // reaches or passes it.
    QVERIFY(hd2.horizontalAdvance(cut.drawnText) < NarrowTextWidthLimit);
    QVERIFY(hd2.horizontalAdvance(text.left(cut.drawnText.size() + 1)) >= NarrowTextWidthLimit);
    // The cut image is sized from the prefix's advance in 72-column HD blocks.
    QCOMPARE(cut.image.width(), TexteBitmapWidth(hd2.horizontalAdvance(cut.drawnText), 72));

    // All selected crosses HD: the HD models refuse, the others draw a prefix.
    QCOMPARE(m_texte->render(text, style, u"HD1", WideTextWidthLimit).fit,
             TexteFit::RefuseLastCharacter);
    // Under the wide limit a non-HD model cuts to a prefix that fits instead of refusing.
    const TexteBitmap ldPrefix = m_texte->render(text, style, u"LD0", WideTextWidthLimit);
    QCOMPARE(ldPrefix.fit, TexteFit::Prefix);
    QVERIFY(ld0.horizontalAdvance(ldPrefix.drawnText) < WideTextWidthLimit);
}

void TestRendering::texteItemTakesBackWhatTheLimitRefuses()
{
    if (!m_texte)
        m_texte.emplace();
    TexteStyle style;
    style.fontSize = 16;
    // Eighty 'M's after a short word guarantee the text is too wide under either limit.
    const QString pasted = QStringLiteral("Pharmacie ") + QString(80, u'M');

    // Under the narrow limit LD0 sets the kept length: its advance for the kept text is under the
    // limit and reaches it with one more character.
    const TextItemBitmaps narrow = RenderTexteItem(*m_texte, pasted, style, NarrowTextWidthLimit);
    QVERIFY(narrow.shortened);
    QVERIFY(pasted.startsWith(narrow.text));
    const QFontMetrics ld0(m_texte->font(u"LD0", style));
    QVERIFY(ld0.horizontalAdvance(narrow.text) < NarrowTextWidthLimit);
    QVERIFY(ld0.horizontalAdvance(pasted.left(narrow.text.size() + 1)) >= NarrowTextWidthLimit);
    // The item holds one bitmap per model, ten in all, in the order of TextBitmapModelCodes. None
    // is null, because the kept text fits every model.
    QCOMPARE(narrow.bitmaps.size(), 10);
    for (int i = 0; i < 10; ++i) {
        QCOMPARE(narrow.bitmaps[i].modelCode, TextBitmapModelCodes[i].toString());
        QVERIFY(!narrow.bitmaps[i].image.isNull());
    }

    // Every cross HD: the HD models set the length, the others show what fits of it.
    const TextItemBitmaps wide = RenderTexteItem(*m_texte, pasted, style, WideTextWidthLimit);
    QVERIFY(wide.shortened);
    const QString longer = pasted.left(wide.text.size() + 1);
    bool longerRefused = false;
    for (QStringView model : TextBitmapModelCodes) {
        if (!IsHdModelCode(model))
            continue;
        const QFontMetrics metrics(m_texte->font(model, style));
        QVERIFY(metrics.horizontalAdvance(wide.text) < WideTextWidthLimit);
        longerRefused |= metrics.horizontalAdvance(longer) >= WideTextWidthLimit;
    }
    QVERIFY(longerRefused);

    // Text that fits is returned unchanged and not marked shortened.
    const TextItemBitmaps fits
        = RenderTexteItem(*m_texte, QStringLiteral("Ouvert"), style, NarrowTextWidthLimit);
    QVERIFY(!fits.shortened);
    QCOMPARE(fits.text, QStringLiteral("Ouvert"));
}

void TestRendering::text2ItemKeepsTwoLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("one line") << "Ouvert"
                              << "Ouvert";
    QTest::newRow("two lines") << "Ouvert\n24h"
                               << "Ouvert\n24h";
    QTest::newRow("three lines") << "a\nb\nc"
                                 << "a\nb";
    QTest::newRow("Windows line ends") << "a\r\nb\r\nc\r\nd"
                                       << "a\r\nb";
    QTest::newRow("empty second line") << "a\n\nc"
                                       << "a\n";
    // A single trailing line end is kept, so "a\n" comes back unchanged and is not marked
    // shortened.
    QTest::newRow("trailing line end") << "a\n"
                                       << "a\n";
}

void TestRendering::text2ItemKeepsTwoLines()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(FirstTwoLines(text), kept);
    const TextItemBitmaps item = RenderText2Item(text);
    QCOMPARE(item.text, kept);
    // The item counts as shortened exactly when lines were dropped.
    QCOMPARE(item.shortened, kept != text);
    QCOMPARE(item.bitmaps.size(), 10);
    // Entry 6 is compared with HD3 drawn from the full text. The two must match, because two-line
    // rendering ignores any third line anyway.
    QCOMPARE(LitPixelArt(item.bitmaps[6].image), LitPixelArt(RenderText2Bitmap(text, u"HD3")));
}

// --- time and date ------------------------------------------------------------------------------

void TestRendering::timeFontTablesFollowTheLayout()
{
    // Each time font's table must be internally consistent, which an empty problem list shows.
    for (TimeFont font : {TimeFont::Small8x8, TimeFont::Medium8x16, TimeFont::Large16x16})
        QCOMPARE(TimeFontProblems(font), QStringList());
    // Blank to ":" at 8 and 16 bytes a character; "/" to ":" at 32.
    QCOMPARE(TimeFontTable(TimeFont::Small8x8).size(), 27 * 8);
    QCOMPARE(TimeFontTable(TimeFont::Medium8x16).size(), 27 * 16);
    QCOMPARE(TimeFontTable(TimeFont::Large16x16).size(), 12 * 32);
    QCOMPARE(TimeFontFirstCharacter(TimeFont::Small8x8), 32);
    QCOMPARE(TimeFontFirstCharacter(TimeFont::Large16x16), 47);
    // The small font's blank is eight zero bytes.
    QCOMPARE(TimeFontGlyphBytes(TimeFont::Small8x8, u' '), QByteArray(8, '\0'));

    // The large font is stored inverted, left half then right half.
    const QByteArray one = TimeFontGlyphBytes(TimeFont::Large16x16, u'1');
    QCOMPARE(one.size(), 32);
    // 0xFF has all eight bits set, which in this inverted store means the left half of row 0 is
    // dark.
    QCOMPARE(static_cast<uchar>(one[0]), 0xFF); // row 0 is dark
    for (int row = 0; row < 16; ++row)
        for (int column = 0; column < 16; ++column) {
            // Byte index (column / 8) x 16 + row picks the left half for columns 0 to 7 and the
            // right half for columns 8 to 15, and bit 7 - column % 8 is the column within the
            // byte. A pixel is lit when its bit is 0. For example, row 3, column 10 reads byte 16
            // + 3 = 19, bit 5.
            const auto byte = static_cast<uchar>(one[(column / 8) * 16 + row]);
            QCOMPARE(TimeFontPixel(TimeFont::Large16x16, u'1', row, column),
                     !((byte >> (7 - column % 8)) & 1));
        }
    // The large font starts at '/', so it has no blank, and ';' lies just past ':', the last entry
    // of the small table.
    QVERIFY(TimeFontGlyphBytes(TimeFont::Large16x16, u' ').isEmpty());
    QVERIFY(TimeFontGlyphBytes(TimeFont::Small8x8, u';').isEmpty());

    // Each of the twelve characters the clock and date can show must light at least one pixel in
    // every font.
    for (QChar c : QStringLiteral("/0123456789:"))
        for (TimeFont font : {TimeFont::Small8x8, TimeFont::Medium8x16, TimeFont::Large16x16}) {
            bool lit = false;
            for (int row = 0; row < TimeFontHeight(font); ++row)
                for (int column = 0; column < TimeFontCellWidth(font); ++column)
                    lit |= TimeFontPixel(font, c, row, column);
            QVERIFY2(lit, qPrintable(QString(c)));
        }
}

void TestRendering::timeFontExamples_data()
{
    QTest::addColumn<TimeFont>("font");
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QByteArray>("bytes");
    // Expected bytes are the font's rows from the top, as TimeFontGlyphBytes returns them,
    // compared as spaced hex.
    QTest::newRow("small 0") << TimeFont::Small8x8 << QChar(u'0') << Hex("7C CE DE F6 E6 C6 7C 00");
    QTest::newRow("small :") << TimeFont::Small8x8 << QChar(u':') << Hex("00 18 18 00 00 18 18 00");
    QTest::newRow("medium 0") << TimeFont::Medium8x16 << QChar(u'0')
                              << Hex("00 00 7C C6 C6 CE D6 D6 E6 C6 C6 7C 00 00 00 00");
}

void TestRendering::timeFontExamples()
{
    QFETCH(TimeFont, font);
    QFETCH(QChar, character);
    QFETCH(QByteArray, bytes);
    QCOMPARE(TimeFontGlyphBytes(font, character).toHex(' '), bytes.toHex(' '));
}

void TestRendering::timeSmall()
{
    // Five 8-column cells "0", "9", ":", "0", "5" and an empty sixth; rows 4..11.
    for (std::uint8_t sizeCode : {0x20, 0x00, 0x60}) {
        // Seconds are not shown: a time with 59 seconds still reads "09:05".
        const PreviewMatrix matrix = DrawTimeMatrix(QTime(9, 5, 59), sizeCode);
        // The matrix is one 48-column band; the content is 5 cells x 8 = 40 columns, and the last
        // 8 columns stay dark.
        QCOMPARE(matrix.columns(), 48);
        QCOMPARE(matrix.contentWidth(), 40);
        QCOMPARE(matrix.toArt(),
                 Art({"................................................",
                      "................................................",
                      "................................................",
                      "................................................",
                      ".#####...#####...........#####..#######.........",
                      "##..###.##...##....##...##..###.##..............",
                      "##.####.##...##....##...##.####.######..........",
                      "####.##..######.........####.##......##.........",
                      "###..##......##.........###..##......##.........",
                      "##...##.....##.....##...##...##.##...##.........",
                      ".#####...####......##....#####...#####..........",
                      "................................................",
                      "................................................",
                      "................................................",
                      "................................................",
                      "................................................"}));
    }
    // TimeText always pads the hour to two digits, so midnight reads "00:00".
    QCOMPARE(TimeText(QTime(23, 59)), QStringLiteral("23:59"));
    QCOMPARE(TimeText(QTime(0, 0)), QStringLiteral("00:00"));
}

void TestRendering::timeMediumUsesRows1To15()
{
    const PreviewMatrix matrix = DrawTimeMatrix(QTime(9, 5), 0x30);
    QCOMPARE(matrix.columns(), 48);
    QCOMPARE(matrix.contentWidth(), 40);
    // Glyph row r on band row r + 1: the "0" of the example from band row 3 to 12.
    for (int row = 0; row < PreviewMatrix::Rows; ++row)
        for (int column = 0; column < 8; ++column)
            QCOMPARE(matrix.isLit(row, column),
                     row >= 1 && TimeFontPixel(TimeFont::Medium8x16, u'0', row - 1, column));
    // With rows shifted by one, row 3 of the medium drawing matches row 4 of the small one
    // character for character.
    const QString row3 = QStringLiteral(".#####...#####...........#####..#######.........");
    QCOMPARE(matrix.toArt().section(u'\n', 3, 3), row3);
    // Matrix row 0 has no glyph row above it and stays dark.
    QCOMPARE(matrix.toArt().section(u'\n', 0, 0), QString(48, u'.'));
}

void TestRendering::timeLargeIsTwoBandsWide()
{
    const PreviewMatrix matrix = DrawTimeMatrix(QTime(9, 5), 0x40);
    // Large cells are 16 columns wide, so five characters need 80 columns, which is more than one
    // 48-column band; the matrix takes two bands, 96 columns.
    QCOMPARE(matrix.columns(), 96);
    QCOMPARE(matrix.contentWidth(), 80);
    for (int row = 0; row < PreviewMatrix::Rows; ++row)
        for (int column = 0; column < 96; ++column) {
            // For example, column 35 falls in cell 2, the ':', at glyph column 3. Columns 80 to 95
            // belong to no cell and must stay dark.
            const int cell = column / 16;
            const bool expected
                = cell < 5 && TimeFontPixel(TimeFont::Large16x16, u"09:05"[cell], row, column % 16);
            QCOMPARE(matrix.isLit(row, column), expected);
        }
}

void TestRendering::dateText_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QString>("text");
    // DateText gives two-digit day, then month, then four-digit year; the static form drops the
    // year. A '-' separator becomes '/', while '.' is kept.
    QTest::newRow("full") << QDate(2026, 3, 5) << false << QChar(u'/') << "05/03/2026";
    QTest::newRow("static") << QDate(2026, 3, 5) << true << QChar(u'/') << "05/03";
    QTest::newRow("dash becomes slash")
        << QDate(2026, 12, 31) << false << QChar(u'-') << "31/12/2026";
    QTest::newRow("dot stays") << QDate(2026, 12, 31) << true << QChar(u'.') << "31.12";
}

void TestRendering::dateText()
{
    QFETCH(QDate, date);
    QFETCH(bool, isStatic);
    QFETCH(QChar, separator);
    QFETCH(QString, text);
    QCOMPARE(DateText(date, isStatic, separator), text);
}

void TestRendering::dateStaticSmall()
{
    const PreviewMatrix matrix = DrawDateMatrix(QDate(2026, 3, 5), true, 0x20);
    // The static date has five characters of 8 columns, 40 in all, so it fits one band with no
    // spare columns.
    QCOMPARE(matrix.columns(), 40);
    QCOMPARE(matrix.contentWidth(), 40);
    // StaticDateOffset must report 4 for this matrix.
    QCOMPARE(StaticDateOffset(matrix), 4);
    QCOMPARE(
        matrix.toArt(),
        Art({"........................................", "........................................",
             "........................................", "........................................",
             ".#####..#######.......##.#####...#####..", "##..###.##...........##.##..###.##...##.",
             "##.####.######......##..##.####......##.", "####.##......##....##...####.##...####..",
             "###..##......##...##....###..##......##.", "##...##.##...##..##.....##...##.##...##.",
             ".#####...#####..##.......#####...#####..", "........................................",
             "........................................", "........................................",
             "........................................",
             "........................................"}));
}

void TestRendering::dateWidthsAndFonts_data()
{
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<int>("sizeCode");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("firstRow"); // of the font's glyph row 0
    QTest::addColumn<TimeFont>("font");
    // Ten full-date characters give 160 columns in the large font and 80 in the 8-column fonts.
    // The glyphs start on matrix row 0 for large, row 1 for medium and row 4 for small. Size code
    // 0x50 falls back to the small font.
    QTest::newRow("large") << false << 0x40 << 160 << 0 << TimeFont::Large16x16;
    QTest::newRow("medium") << false << 0x30 << 80 << 1 << TimeFont::Medium8x16;
    QTest::newRow("small, other size code") << false << 0x50 << 80 << 4 << TimeFont::Small8x8;
    // A static date at the large size switches to the 8x16 font, giving 5 x 8 = 40 columns.
    QTest::newRow("static large uses 8x16") << true << 0x40 << 40 << 1 << TimeFont::Medium8x16;
    QTest::newRow("static medium") << true << 0x30 << 40 << 1 << TimeFont::Medium8x16;
}

void TestRendering::dateWidthsAndFonts()
{
    QFETCH(bool, isStatic);
    QFETCH(int, sizeCode);
    QFETCH(int, columns);
    QFETCH(int, firstRow);
    QFETCH(TimeFont, font);
    const QDate date(2026, 11, 28);
    const PreviewMatrix matrix
        = DrawDateMatrix(date, isStatic, static_cast<std::uint8_t>(sizeCode));
    QCOMPARE(matrix.columns(), columns);
    QCOMPARE(matrix.contentWidth(), columns);
    const QString text = DateText(date, isStatic);
    const int cell = TimeFontCellWidth(font);
    // Every matrix pixel must equal the pixel of the character whose cell contains it, taken from
    // DateText's text with the font's row offset applied.
    for (int row = 0; row < PreviewMatrix::Rows; ++row)
        for (int column = 0; column < columns; ++column)
            QCOMPARE(matrix.isLit(row, column),
                     TimeFontPixel(font, text[column / cell], row - firstRow, column % cell));
}

// --- files --------------------------------------------------------------------------------------

void TestRendering::bitmapPaths_data()
{
    QTest::addColumn<QString>("dirtext");
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("path");
    // TextBitmapPath inserts "_" and the model code before the extension, which it writes in lower
    // case: "/data/T_7.BMP" with HD4 gives "/data/T_7_HD4.bmp".
    QTest::newRow("typical") << "/data/Texte.0_3.bmp"
                             << "LD0"
                             << "/data/Texte.0_3_LD0.bmp";
    QTest::newRow("upper-case extension") << "/data/T_7.BMP"
                                          << "HD4"
                                          << "/data/T_7_HD4.bmp";
    // The result is empty when the base does not end in .bmp, when its name before the extension
    // is empty, or when the base names "..".
    QTest::newRow("not a bitmap") << "0"
                                  << "LD0"
                                  << "";
    QTest::newRow("no file name") << "/data/.bmp"
                                  << "LD0"
                                  << "";
    // "..bmp" still has a name part, ".", so it yields "._LD0.bmp".
    QTest::newRow("parent folder") << "/data/..bmp"
                                   << "LD0"
                                   << "/data/._LD0.bmp";
    QTest::newRow("dot-dot name") << "/data/x/.."
                                  << "LD0"
                                  << "";
    QTest::newRow("empty") << ""
                           << "LD0"
                           << "";
}

void TestRendering::bitmapPaths()
{
    QFETCH(QString, dirtext);
    QFETCH(QString, model);
    QFETCH(QString, path);
    QCOMPARE(TextBitmapPath(dirtext, model), path);
    QString error;
    // IsUsableTextBitmapBase agrees with TextBitmapPath: a base is usable exactly when a path
    // results, and an error message is filled in exactly when it is not.
    QCOMPARE(IsUsableTextBitmapBase(dirtext, &error), !path.isEmpty());
    QCOMPARE(error.isEmpty(), !path.isEmpty());
}

void TestRendering::bitmapsAreWrittenAs4BitFiles()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString base = folder.filePath(QStringLiteral("Texte.0_1.bmp"));
    if (!m_texte)
        m_texte.emplace();
    QList<ModelBitmap> bitmaps;
    TexteStyle style;
    style.fontSize = 12;
    // Renders "Ouvert" at size 12 for every model under the narrow limit, giving one entry per
    // model.
    for (QStringView model : TextBitmapModelCodes)
        bitmaps.append(
            {model.toString(),
             m_texte->render(QStringLiteral("Ouvert"), style, model, NarrowTextWidthLimit).image});
    // An entry with a null image must produce no file and must not make the write fail.
    bitmaps.append({QStringLiteral("XX0"), QImage()}); // nothing drawn: no file
    QString error;
    WrittenFiles written;
    // The picture store works over the temporary folder and records what it writes in written.
    PictureStore pictures(ProgramFolder(folder.path()), written);
    QVERIFY2(WriteTextBitmaps(pictures, base, bitmaps, &error), qPrintable(error));
    QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("Texte.0_1_XX0.bmp"))));

    for (const ModelBitmap &bitmap : std::as_const(bitmaps)) {
        if (bitmap.image.isNull())
            continue;
        // Each file is found at the per-model path derived from the same base.
        QFile file(TextBitmapPath(base, bitmap.modelCode));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QCOMPARE(bytes.left(2), QByteArray("BM"));
        // Byte 28 of a BMP file is the bits-per-pixel field of its info header; 4 bits means 16
        // colours.
        QCOMPARE(static_cast<int>(bytes[28]), 4); // bits a pixel
        const QImage loaded = QImage::fromData(bytes, "BMP");
        QCOMPARE(loaded.size(), bitmap.image.size());
        // Reloaded files must light the same pixels as the images that were written.
        QCOMPARE(LitPixelArt(loaded), LitPixelArt(bitmap.image));
    }
    // Text2 bitmaps come back pure red where lit.
    const QImage text2 = RenderText2Bitmap(QStringLiteral("Hi"), u"LD0");
    // Writing again to the same base replaces the LD0 file with the two-line picture.
    QVERIFY(WriteTextBitmaps(pictures, base, {{QStringLiteral("LD0"), text2}}, &error));
    const QImage loaded(TextBitmapPath(base, u"LD0"));
    QCOMPARE(LitPixelArt(loaded), LitPixelArt(text2));
    // The first lit pixel, the top-left corner of the lit bounds, must come back as pure red.
    QCOMPARE(loaded.pixel(LitBounds(loaded).topLeft()), qRgb(255, 0, 0));
}

void TestRendering::bitmapWriteFailureIsReported()
{
    QTemporaryDir folder;
    // The "missing" subfolder is not created here, so writing into it must fail.
    const QString base = folder.filePath(QStringLiteral("missing/Texte.0_2.bmp"));
    WrittenFiles written;
    PictureStore pictures(ProgramFolder(folder.path()), written);
    QString error;
    const QImage image = RenderText2Bitmap(QStringLiteral("A"), u"LD0");
    QVERIFY(!WriteTextBitmaps(pictures, base, {{QStringLiteral("LD0"), image}}, &error));
    // The error message must name the per-model file that could not be written.
    QVERIFY2(error.contains(QStringLiteral("Texte.0_2_LD0.bmp")), qPrintable(error));

    // The error is cleared so the next check proves that the second failure sets a message of its
    // own.
    error.clear();
    // "0" is not a usable base, so the write fails before any file is attempted.
    QVERIFY(
        !WriteTextBitmaps(pictures, QStringLiteral("0"), {{QStringLiteral("LD0"), image}}, &error));
    QVERIFY(!error.isEmpty());
}

// QTEST_MAIN supplies main() for this class. The moc include is needed because a Q_OBJECT class is
// defined in this .cpp file.
QTEST_MAIN(TestRendering)
#include "tst_rendering.moc"
