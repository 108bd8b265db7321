/*
 * Tests the preview engine of a cross-shaped matrix display. The display has a 48 × 48 grid, with
 * a 16-row band across its middle. A virtual scheduler drives the engine, so every timing is
 * checked by advancing virtual milliseconds or firing single ticks, never by waiting. The Preview
 * fixture pairs one VirtualPreviewScheduler with one PreviewEngine and counts next-item callbacks.
 * Tests start an effect, move time on, and compare the band or arm as text art against strings
 * built by Art, Repeat and ContentAt. Pure functions such as StepMovie and NextPreviewIndex are
 * checked row by row. Movie tests write tiny GIFs into temporary directories and load them through
 * MovieClip, both directly and through its background cache.
 */
#include "preview/MovieClip.h"
#include "preview/MovieStep.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewScheduler.h"

#include "programme/ProgrammeModel.h"

#include "TinyGif.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

// Registering both enums lets them serve as QTest data columns. It also lets the tests read them
// back from QSignalSpy arguments with QVariant::value.
Q_DECLARE_METATYPE(tessaro::MovieAction)
Q_DECLARE_METATYPE(tessaro::MovieRefusal)

namespace {

// Passed as the size argument of drawTime and drawDate. With Small, 09:05 and 23:58 draw 40
// content columns; with Large, 09:05 draws a 96-column matrix.
constexpr std::uint8_t Small = 0x20;
constexpr std::uint8_t Large = 0x40;

// Joins the rows with single newlines and adds no trailing one, which is the form bandArt and
// armArt are compared in.
QString Art(std::initializer_list<const char *> rows)
{
    QStringList lines;
    for (const char *row : rows)
        lines.append(QLatin1String(row));
    return lines.join(u'\n');
}

// The default of 16 rows matches the height of the band and of each arm square, so a single row
// string describes the whole area.
QString Repeat(const char *row, int times = 16)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines.append(QLatin1String(row));
    return lines.join(u'\n');
}

// A band of 48 columns × 16 rows with no cell lit.
const QString BlankBand = Repeat("................................................");

// The band with columns 0..39 of the matrix standing at band columns left..left+39.
QString ContentAt(const PreviewMatrix &matrix, int left, int firstColumn = 0, int lastColumn = 39)
{
    QStringList lines;
    for (int row = 0; row < PreviewMatrix::Rows; ++row) {
        // Each row starts dark and only lit matrix cells become 'o'. Inverse bands therefore
        // cannot be built with this helper and are spelt out with Art instead.
        QString line(48, u'.');
        for (int column = firstColumn; column <= lastColumn; ++column)
            if (left + column < 48 && matrix.isLit(row, column))
                line[left + column] = u'o';
        lines.append(line);
    }
    return lines.join(u'\n');
}

// A text bitmap as the renderers write it: red on black.
QImage Bitmap(int width, const QList<QPoint> &litPixels)
{
    // Sixteen rows high, as tall as the band. Every pixel starts black, so only the listed pixels
    // count as lit.
    QImage image(width, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (const QPoint &pixel : litPixels)
        image.setPixel(pixel, qRgb(255, 0, 0));
    return image;
}

// Lights each listed column over all 16 rows, giving vertical bars whose band positions are easy
// to read in the art.
QList<QPoint> Columns(std::initializer_list<int> columns)
{
    QList<QPoint> pixels;
    for (int column : columns)
        for (int row = 0; row < 16; ++row)
            pixels.append(QPoint(column, row));
    return pixels;
}

// Member order matters here: scheduler is declared first, so it exists before engine takes it in
// its initializer.
struct Preview
{
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine {scheduler};
    // Counts how often the engine asks for the next programme item. Tests use it to see when the
    // whole-programme preview would move on.
    int nextItems = 0;

    Preview()
    {
        // The handler captures this, so a Preview must not be copied or moved while the engine can
        // still call it.
        engine.setNextItemHandler([this] { ++nextItems; });
    }

    // Renders the band with the colour the engine currently uses for lit band cells.
    QString band() const { return engine.grid().bandArt(engine.bandLitColour()); }

    // Fires ticks until the predicate holds; false when it never does within a generous bound.
    template<typename Predicate>
    bool runUntil(Predicate done, int *ticks = nullptr)
    {
        // The 5000-tick cap turns an effect that never reaches the predicate into a failed check
        // instead of an endless loop.
        for (int fired = 0; fired < 5000; ++fired) {
            // The predicate is tested before each tick, so a state already reached gives a tick
            // count of 0.
            if (done()) {
                if (ticks)
                    *ticks = fired;
                return true;
            }
            // A scheduler with no pending timer cannot reach the predicate any more, so the method
            // gives up at once.
            if (!scheduler.fireNext())
                return false;
        }
        return false;
    }
};

// The 16 × 16 art of one arm square with the outline on. The inverse test turns it into its
// negative.
const QString CrossOutlineArt = Art({
    "....oooooooo....",
    "....oooooooo....",
    "....oo....oo....",
    "....oo....oo....",
    "oooooo....oooooo",
    "oooooo....oooooo",
    "oo............oo",
    "oo............oo",
    "oo............oo",
    "oo............oo",
    "oooooo....oooooo",
    "oooooo....oooooo",
    "....oo....oo....",
    "....oo....oo....",
    "....oooooooo....",
    "....oooooooo....",
});

// Builds a programme item carrying only the fields the movie tests vary. The item kind goes into
// name, narrowed to one byte like the other fields.
ProgrammeItem MovieItem(int kind, int inmode, int inspeed, int stoptime, int fontsize = 12)
{
    ProgrammeItem item;
    item.name = static_cast<std::uint8_t>(kind);
    item.inmode = static_cast<std::uint8_t>(inmode);
    item.inspeed = static_cast<std::uint8_t>(inspeed);
    item.stoptime = static_cast<std::uint8_t>(stoptime);
    item.fontsize = fontsize;
    return item;
}

} // namespace

// Each _data slot supplies rows to the slot of the same name without the suffix. QTest runs the
// slots in the order they are declared here.
class TestPreview : public QObject
{
    Q_OBJECT

private slots:
    void emptyCross_data();
    void emptyCross();
    void itemColours();
    void standingText_data();
    void standingText();
    void blinkingText();
    void slidingTexte();
    void slidePictures_data();
    void slidePictures();
    void slidingTexteCycle_data();
    void slidingTexteCycle();
    void timeMovementCycle_data();
    void timeMovementCycle();
    void heureEffect3PausesAt42();
    void charactersEnterOneAfterAnother_data();
    void charactersEnterOneAfterAnother();
    void fadingColours_data();
    void fadingColours();
    void largeTimeSlides();
    void effectsWithoutMovement_data();
    void effectsWithoutMovement();
    void staticDateStandsCentred();
    void slidingDate();
    void nextItemMayStartAnotherPreview();
    void onlyChangedCellsAreReported();
    void nextPreviewIndex_data();
    void nextPreviewIndex();

    void movieStep_data();
    void movieStep();
    void pauseOfOneFrameMovieCountsItsLoop();
    void moviePath_data();
    void moviePath();
    void movieClipLoadsFramesAndKeepsThePrevious();
    void moviesOverTheirLimitsAreRefused_data();
    void moviesOverTheirLimitsAreRefused();
    void movieFramesAreReducedToTheControl();
    void movieDecodesInTheBackground();
    void moviePausesOnVirtualTime();
    void animationMovesOnAfterItsLoops();
    void stopAllRewindsAndStops();
};

// Three looks of an empty display: outline on, outline off, and inverse without outline.
void TestPreview::emptyCross_data()
{
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<bool>("outline");
    QTest::addColumn<QString>("arm");
    QTest::addColumn<QString>("band");
    const QString lit = Repeat("oooooooooooooooo");
    const QString dark = Repeat("................");
    QTest::newRow("outline") << false << true << CrossOutlineArt << BlankBand;
    QTest::newRow("no outline") << false << false << dark << BlankBand;
    QTest::newRow("inverse, no outline: arms fully lit")
        << true << false << lit << Repeat(qPrintable(QString(48, u'o')));
}

void TestPreview::emptyCross()
{
    QFETCH(bool, inverse);
    QFETCH(bool, outline);
    QFETCH(QString, arm);
    QFETCH(QString, band);
    Preview preview;
    preview.engine.setInverse(inverse);
    preview.engine.setCrossOutline(outline);
    // The flags take effect on the grid when resetDisplay redraws it, so they are set before it is
    // called.
    preview.engine.resetDisplay();
    const PreviewGrid &grid = preview.engine.grid();
    QCOMPARE(grid.armArt(preview.engine.armLitColour()), arm);
    // The second argument must not change the art of an empty cross: both calls expect the same
    // string.
    QCOMPARE(grid.armArt(preview.engine.armLitColour(), true), arm);
    QCOMPARE(preview.band(), band);
    // These points lie in the four 16 × 16 corner squares outside the cross, so each must stay
    // Outside in every case. For example, (32, 0) is the top-right corner and (15, 47) is the
    // bottom-left corner.
    for (const QPoint corner : {QPoint(0, 0), QPoint(15, 15), QPoint(32, 0), QPoint(47, 47),
                                QPoint(0, 32), QPoint(15, 47)})
        QCOMPARE(grid.cell(corner.x(), corner.y()), PreviewGrid::Outside);
}

void TestPreview::itemColours()
{
    Preview preview;
    ProgrammeItem item;
    item.colourBits = 0x02; // outline white, item green
    // After this look is applied, isInverse holds, and the lit colours of band and arm are those
    // checked below.
    item.showlab = 0x01;
    item.fontbold = 0x10;
    preview.engine.setItemLook(item);
    QCOMPARE(preview.engine.bandLitColour(), PreviewGrid::Green);
    QCOMPARE(preview.engine.armLitColour(), PreviewGrid::White);
    QVERIFY(preview.engine.isInverse());
    preview.engine.resetDisplay();
    // Inverse and with the outline on: the outline's own cells are the dark ones.
    QCOMPARE(preview.engine.grid().armArt(PreviewGrid::White),
             QString(CrossOutlineArt).replace(u'o', u'x').replace(u'.', u'o').replace(u'x', u'.'));
    // With bit 0 set instead of bit 1, the colours swap: the band lights white and the arm lights
    // green.
    item.colourBits = 0x01;
    preview.engine.setItemLook(item);
    QCOMPARE(preview.engine.bandLitColour(), PreviewGrid::White);
    QCOMPARE(preview.engine.armLitColour(), PreviewGrid::Green);
}

void TestPreview::standingText_data()
{
    QTest::addColumn<bool>("inverse");
    QTest::addColumn<QString>("band");
    // A 3 x 2 block at columns 1..3, rows 1..2, and a lit pixel at column 50 that lies beyond
    // the band.
    const char *top = "................................................";
    const char *letter = ".ooo............................................";
    const char *inverseTop = "oooooooooooooooooooooooooooooooooooooooooooooooo";
    const char *inverseLetter = "o...oooooooooooooooooooooooooooooooooooooooooooo";
    QTest::newRow("lit letters on a dark band")
        << false
        << Art({top, letter, letter, top, top, top, top, top, top, top, top, top, top, top, top,
                top});
    QTest::newRow("inverse: dark letters on a lit band")
        << true
        << Art({inverseTop, inverseLetter, inverseLetter, inverseTop, inverseTop, inverseTop,
                inverseTop, inverseTop, inverseTop, inverseTop, inverseTop, inverseTop, inverseTop,
                inverseTop, inverseTop, inverseTop});
}

void TestPreview::standingText()
{
    QFETCH(bool, inverse);
    QFETCH(QString, band);
    Preview preview;
    preview.engine.setInverse(inverse);
    // The pixel at column 50 lies past column 47, so it must not appear: both expected bands end
    // dark or lit exactly as the block leaves them.
    QList<QPoint> lit {{1, 1}, {2, 1}, {3, 1}, {1, 2}, {2, 2}, {3, 2}, {50, 5}};
    QImage bitmap = Bitmap(64, lit);
    bitmap.setPixel(10, 10, qRgb(159, 255, 255)); // below the red threshold: dark
    preview.engine.setPreviewRunning(true);
    // The last two arguments give the 3 × 2 s pause and the 38 ms step checked below.
    preview.engine.startStandingText(1, bitmap, 3, 2);
    QCOMPARE(preview.band(), band);
    QVERIFY(preview.scheduler.isActive(PreviewTimer::Step));
    QCOMPARE(preview.scheduler.interval(PreviewTimer::Step), 38);

    // Standing: nothing moves; the whole-programme preview moves on at the first tick after
    // 3 x 2 s (158 x 38 ms = 6004 ms).
    preview.scheduler.advance(6003);
    QCOMPARE(preview.band(), band);
    QCOMPARE(preview.nextItems, 0);
    preview.scheduler.advance(1);
    QCOMPARE(preview.nextItems, 1);

    // A missing bitmap keeps the matrix; the timer starts as usual.
    QVERIFY(!preview.engine.startStandingText(1, QStringLiteral("/nonexistent/Texte.0_1_LD0.bmp"),
                                              3, 2));
    QCOMPARE(preview.band(), band);
    QVERIFY(preview.scheduler.isActive(PreviewTimer::Step));

    // So does one whose damaged header asks for 48 x 524289 pixels: refused by its size.
    QTemporaryDir dir;
    const QString huge = dir.filePath(QStringLiteral("Texte.1_1_LD0.bmp"));
    QVERIFY(Bitmap(48, lit).convertToFormat(QImage::Format_Indexed8).save(huge, "BMP"));
    QFile file(huge);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Offset 22 is the height field of the BMP info header. The four little-endian bytes written
    // there give the height named in the comment above.
    file.seek(22);
    const char height[4] = {0x01, 0x00, 0x08, 0x00};
    QCOMPARE(file.write(height, 4), 4);
    file.close();
    // The file is refused on its header size alone, and the band keeps the previous matrix.
    QVERIFY(!preview.engine.startStandingText(1, huge, 3, 2));
    QCOMPARE(preview.band(), band);

    // And one a single row high but 458506 columns wide, which a slide would walk column by
    // column: no text is that wide.
    const QString wide = dir.filePath(QStringLiteral("Texte.2_1_LD0.bmp"));
    QVERIFY(Bitmap(48, lit).convertToFormat(QImage::Format_Indexed8).save(wide, "BMP"));
    QFile wideFile(wide);
    QVERIFY(wideFile.open(QIODevice::ReadWrite));
    // Offset 18 starts the width field, and the height field follows it, so these eight bytes
    // overwrite both the width and the height.
    wideFile.seek(18);
    const char width[8] = {0x0a, char(0xff), 0x06, 0x00, 0x01, 0x00, 0x00, 0x00};
    QCOMPARE(wideFile.write(width, 8), 8);
    wideFile.close();
    // A sliding start is refused on width too, since each column would cost a slide step.
    QVERIFY(!preview.engine.startSlidingText(wide, 3, 2));
}

void TestPreview::blinkingText()
{
    Preview preview;
    // Effect 2 blinks, with both columns 0 and 47 lit. It starts dark, and each 19 ms tick
    // switches between dark and shown.
    preview.engine.startStandingText(2, Bitmap(48, Columns({0, 47})), 1, 1);
    const QString shown = Repeat("o..............................................o");
    QCOMPARE(preview.band(), BlankBand);
    preview.scheduler.advance(19);
    QCOMPARE(preview.band(), shown);
    preview.scheduler.advance(19);
    QCOMPARE(preview.band(), BlankBand);
    preview.scheduler.advance(19);
    QCOMPARE(preview.band(), shown);
    // It blinks on while the item stays selected.
    preview.scheduler.advance(19 * 1000);
    QCOMPARE(preview.nextItems, 0);
}

void TestPreview::slidingTexte()
{
    Preview preview;
    preview.engine.setPreviewRunning(true);
    // 96 columns, columns 0 and 3 lit.
    preview.engine.startSlidingText(Bitmap(96, Columns({0, 3})), 3, 3);
    QCOMPARE(preview.scheduler.interval(PreviewTimer::Slide), 57);
    preview.scheduler.advance(57);
    // After one step, bitmap column 0 stands at band column 44 and column 3 would stand at 47,
    // which stays dark. After three steps they stand at 40 and 43, at position 6.
    QCOMPARE(preview.band(), Repeat("............................................o..."));
    preview.scheduler.advance(2 * 57);
    QCOMPARE(preview.band(), Repeat("........................................o..o...."));
    QCOMPARE(preview.engine.stepState().position, 6);

    // After the 73rd step the position (146, past 96 + 48) returns to 0, and the whole-programme
    // preview moves on.
    preview.scheduler.advance(69 * 57);
    QCOMPARE(preview.engine.stepState().position, 144);
    QCOMPARE(preview.nextItems, 0);
    preview.scheduler.advance(57);
    QCOMPARE(preview.engine.stepState().position, 0);
    QCOMPARE(preview.nextItems, 1);
    // At position 0 no column has entered yet, so the band is dark again.
    QCOMPARE(preview.band(), BlankBand);
}

void TestPreview::slidePictures_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<QList<int>>("litColumns"); // of a 96-column bitmap
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("row"); // every band row
    QTest::newRow("left: enters at columns 44 and 45")
        << 3 << QList<int> {0, 1} << 1 << "............................................oo..";
    QTest::newRow("left: columns 46 and 47 stay dark")
        << 3 << QList<int> {0, 2, 4} << 2 << "..........................................o.o...";
    // Effect 4 enters from the left with the last bitmap column first. Column c stands at band
    // column 2 × steps + c − 94 while inside the band, so column 95 after one step is at 3.
    QTest::newRow("right: the last columns enter at 2 and 3")
        << 4 << QList<int> {95} << 1 << "...o............................................";
    QTest::newRow("right: two columns a step")
        << 4 << QList<int> {93, 95} << 3 << ".....o.o........................................";
    // Using the formula above, column 0 after 60 steps stands at 120 − 94 = 26. Nothing follows it
    // from the bitmap, so the columns to its left stay dark.
    QTest::newRow("right: fed no more after the bitmap")
        << 4 << QList<int> {0} << 60 << "..........................o.....................";
}

void TestPreview::slidePictures()
{
    QFETCH(int, effect);
    QFETCH(QList<int>, litColumns);
    QFETCH(int, steps);
    QFETCH(QString, row);
    Preview preview;
    QList<QPoint> pixels;
    for (int column : litColumns)
        for (int r = 0; r < 16; ++r)
            pixels.append(QPoint(column, r));
    preview.engine.startSlidingText(Bitmap(96, pixels), effect, 1);
    preview.scheduler.advance(19 * steps);
    QCOMPARE(preview.band(), Repeat(qPrintable(row)));
}

void TestPreview::slidingTexteCycle_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("running");
    QTest::addColumn<int>("steps");
    // A 96-column bitmap needs 73 steps (146 > 96 + 48) to wrap. A 48-column one needs 49 steps
    // (98 > 96).
    QTest::newRow("left, 96 columns") << 3 << 96 << true << 73;
    QTest::newRow("right, 96 columns") << 4 << 96 << true << 73;
    QTest::newRow("left, 48 columns") << 3 << 48 << true << 49;
    QTest::newRow("item preview only: repeats") << 3 << 96 << false << 73;
}

void TestPreview::slidingTexteCycle()
{
    QFETCH(int, effect);
    QFETCH(int, width);
    QFETCH(bool, running);
    QFETCH(int, steps);
    Preview preview;
    preview.engine.setPreviewRunning(running);
    preview.engine.startSlidingText(Bitmap(width, Columns({0, 1, width - 1})), effect, 1);
    // One step before the wrap, the position is still positive.
    preview.scheduler.advance(19 * (steps - 1));
    QVERIFY(preview.engine.stepState().position > 0);
    preview.scheduler.advance(19);
    QCOMPARE(preview.engine.stepState().position, 0);
    // The next item is called only when the whole-programme preview is running. An item preview
    // repeats silently.
    QCOMPARE(preview.nextItems, running ? 1 : 0);
    // The slide goes on: the next pass starts where the last ended.
    QVERIFY(preview.scheduler.isActive(PreviewTimer::Slide));
    preview.scheduler.advance(19 * steps);
    QCOMPARE(preview.nextItems, running ? 2 : 0);
}

void TestPreview::timeMovementCycle_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("interval"); // at speed step 2
    QTest::addColumn<int>("stepsToPause");
    QTest::addColumn<int>("contentLeft"); // where 09:05 stands during the pause
    QTest::addColumn<int>("stepsAfterPause");
    QTest::addColumn<bool>("endsDark");
    // Each row gives the interval at speed step 2, the ticks until the pause, the band column
    // where the 40-column time stands while paused, and the moving ticks after it. It also says
    // whether the band is dark at the end.
    QTest::newRow("3 to the left") << 3 << 38 << 21 << 4 << 24 << true;
    QTest::newRow("4 to the right") << 4 << 38 << 22 << 6 << 23 << true;
    QTest::newRow("5 downwards") << 5 << 20 << 16 << 4 << 17 << true;
    QTest::newRow("6 upwards") << 6 << 20 << 16 << 4 << 17 << true;
    QTest::newRow("7 closing") << 7 << 20 << 24 << 4 << 24 << true;
    QTest::newRow("8 opening") << 8 << 20 << 20 << 4 << 28 << true;
    QTest::newRow("9 diagonal from upper right") << 9 << 20 << 16 << 4 << 17 << true;
    QTest::newRow("10 diagonal from lower right") << 10 << 20 << 16 << 4 << 17 << true;
    QTest::newRow("11 wipe downwards") << 11 << 20 << 16 << 4 << 17 << true;
    QTest::newRow("12 curtain") << 12 << 20 << 16 << 4 << 17 << true;
    QTest::newRow("13 characters drop") << 13 << 10 << 80 << 4 << 81 << true;
    QTest::newRow("14 characters rise") << 14 << 10 << 80 << 4 << 81 << true;
    // Effect 15 leaves the time standing when it ends instead of clearing the band.
    QTest::newRow("15 rows open, then close in") << 15 << 38 << 8 << 4 << 8 << false;
    QTest::newRow("16 fading") << 16 << 38 << 18 << 4 << 17 << true;
    QTest::newRow("18 dissolve") << 18 << 10 << 48 << 4 << 49 << true;
}

void TestPreview::timeMovementCycle()
{
    QFETCH(int, effect);
    QFETCH(int, interval);
    QFETCH(int, stepsToPause);
    QFETCH(int, contentLeft);
    QFETCH(int, stepsAfterPause);
    QFETCH(bool, endsDark);
    Preview preview;
    preview.engine.setPreviewRunning(true);
    const QTime nineOhFive(9, 5);
    // The last two arguments are the pause (1 × 2 s) and the speed step 2 that set the intervals
    // listed in the data.
    preview.engine.drawTime(nineOhFive, effect, Small, 1, 2);
    const PreviewMatrix matrix = DrawTimeMatrix(nineOhFive, Small);
    QCOMPARE(preview.scheduler.interval(PreviewTimer::Step), interval);

    int ticks = 0;
    // Phase 1 is the pause; ticks counts the ticks fired before it began.
    QVERIFY(preview.runUntil([&] { return preview.engine.stepState().phase == 1; }, &ticks));
    QCOMPARE(ticks, stepsToPause);
    QCOMPARE(preview.band(), ContentAt(matrix, contentLeft));

    // The pause lasts stoptime x 2 s: nothing moves meanwhile.
    preview.scheduler.advance(2000 - interval);
    QCOMPARE(preview.engine.stepState().phase, 1);
    QCOMPARE(preview.band(), ContentAt(matrix, contentLeft));

    int moving = 0;
    // Counts only ticks outside the pause, up to the one that calls the next item.
    QVERIFY(preview.runUntil([&] {
        if (preview.nextItems > 0)
            return true;
        if (preview.engine.stepState().phase != 1)
            ++moving;
        return false;
    }));
    QCOMPARE(moving, stepsAfterPause);
    QCOMPARE(preview.nextItems, 1);
    // After the cycle the step state is back at phase 0, ready for the next pass.
    QCOMPARE(preview.engine.stepState().phase, 0);
    if (endsDark)
        QCOMPARE(preview.band(), BlankBand);
    else
        QCOMPARE(preview.band(), ContentAt(matrix, contentLeft));
}

void TestPreview::heureEffect3PausesAt42()
{
    Preview preview;
    // The pause is 2 × 2 s and speed step 3 gives 57 ms ticks. The content is 40 columns wide.
    preview.engine.drawTime(QTime(9, 5), 3, Small, 2, 3);
    QCOMPARE(preview.engine.stepState().contentWidth, 40);
    // After 21 ticks, or 1197 ms, the position is 42, two columns a tick. The content then stands
    // and the pause begins.
    preview.scheduler.advance(21 * 57);
    QCOMPARE(preview.engine.stepState().position, 42);
    QCOMPARE(preview.engine.stepState().phase, 1);
    // The pause (2 x 2 s from 1197 ms) ends at the first tick from 5197 ms on: 92 x 57 ms.
    preview.scheduler.advance(5243 - 1197);
    QCOMPARE(preview.engine.stepState().position, 42);
    QCOMPARE(preview.engine.stepState().phase, 1);
    preview.scheduler.advance(1);
    QCOMPARE(preview.engine.stepState().phase, 2);
    // Twenty-three ticks after the pause bring the position to 42 + 46 = 88. The next tick would
    // reach 90, past 40 + 48, so it wraps to 0.
    preview.scheduler.advance(23 * 57);
    QCOMPARE(preview.engine.stepState().position, 88);
    preview.scheduler.advance(57);
    QCOMPARE(preview.engine.stepState().position, 0);
    QCOMPARE(preview.engine.stepState().phase, 0);
    QCOMPARE(preview.nextItems, 0); // an item preview starts over
    QVERIFY(preview.scheduler.isActive(PreviewTimer::Step));
}

void TestPreview::charactersEnterOneAfterAnother_data()
{
    QTest::addColumn<int>("effect");
    QTest::addColumn<int>("firstColumn");
    QTest::newRow("13: the first character first") << 13 << 0;
    QTest::newRow("14: the last character first") << 14 << 32;
}

void TestPreview::charactersEnterOneAfterAnother()
{
    QFETCH(int, effect);
    QFETCH(int, firstColumn);
    Preview preview;
    // Speed step 1 gives 5 ms ticks here. Each character takes 16 ticks to come in.
    preview.engine.drawTime(QTime(23, 58), effect, Small, 1, 1);
    const PreviewMatrix matrix = DrawTimeMatrix(QTime(23, 58), Small);
    preview.scheduler.advance(16 * 5);
    // After 16 ticks only the first character to enter is shown. Effect 13 starts from the left at
    // columns 0..7, and effect 14 starts from the right at 32..39. The time stands with its left
    // edge at band column 4.
    QCOMPARE(preview.band(), ContentAt(matrix, 4, firstColumn, firstColumn + 7));
    // The next character follows in the next 16 steps, beside the first.
    preview.scheduler.advance(16 * 5);
    // The second character joins the first: with effect 13, columns 0..15 show; with effect 14,
    // columns 24..39 show.
    const int pairLeft = effect == 13 ? 0 : 24;
    QCOMPARE(preview.band(), ContentAt(matrix, 4, pairLeft, pairLeft + 15));
}

void TestPreview::fadingColours_data()
{
    QTest::addColumn<int>("colourBits");
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("green, first step: dark") << 0 << 1 << qRgb(0, 0, 0);
    QTest::newRow("green, level 135") << 0 << 9 << qRgb(0, 120, 0);
    QTest::newRow("green, at the pause") << 0 << 18 << qRgb(0, 255, 0);
    QTest::newRow("white, level 135") << 1 << 9 << qRgb(120, 120, 120);
}

void TestPreview::fadingColours()
{
    QFETCH(int, colourBits);
    QFETCH(int, ticks);
    QFETCH(QRgb, colour);
    Preview preview;
    // Bits 0 give a green fade and bit 0 set gives a white fade, as the data rows expect.
    preview.engine.setColourBits(static_cast<std::uint8_t>(colourBits));
    // 08:08: the top-left pixel of the first "0" (glyph row 0 is 7C) is at band column 5, row 4.
    preview.engine.drawTime(QTime(8, 8), 16, Small, 1, 1);
    preview.scheduler.advance(19 * ticks);
    QCOMPARE(preview.engine.grid().cell(5, PreviewGrid::BandTop + 4), colour);
    // The dark neighbour of the lit pixel stays Unlit at every level. The fade touches only cells
    // that belong to the glyph.
    QCOMPARE(preview.engine.grid().cell(4, PreviewGrid::BandTop + 4), PreviewGrid::Unlit);
}

void TestPreview::largeTimeSlides()
{
    Preview preview;
    // Large 09:05 makes 96 columns, twice the band, so effect 7 is replaced by the slide timer
    // with no step motion. Speed step 3 gives 57 ms.
    preview.engine.drawTime(QTime(9, 5), 7, Large, 1, 3);
    QCOMPARE(preview.engine.matrix().columns(), 96);
    QVERIFY(!preview.scheduler.isActive(PreviewTimer::Step));
    QVERIFY(preview.scheduler.isActive(PreviewTimer::Slide));
    QCOMPARE(preview.scheduler.interval(PreviewTimer::Slide), 57);
    QCOMPARE(preview.engine.stepState().motion, 0);
    preview.scheduler.advance(57 * 10);
    // After ten slide steps, part of the time must have entered the band.
    QVERIFY(preview.band().contains(u'o'));
}

void TestPreview::effectsWithoutMovement_data()
{
    QTest::addColumn<int>("effect");
    // These effects start neither timer and draw nothing into the band.
    QTest::newRow("0") << 0;
    QTest::newRow("17") << 17;
    QTest::newRow("19") << 19;
}

void TestPreview::effectsWithoutMovement()
{
    QFETCH(int, effect);
    Preview preview;
    preview.engine.drawTime(QTime(12, 34), effect, Small, 1, 1);
    QVERIFY(!preview.scheduler.isActive(PreviewTimer::Step));
    QVERIFY(!preview.scheduler.isActive(PreviewTimer::Slide));
    QCOMPARE(preview.band(), BlankBand);
}

void TestPreview::staticDateStandsCentred()
{
    Preview preview;
    // With the true flag the date stands still. It is 40 columns wide and centred at band column
    // 4, with 1 × 2 s as its pause.
    preview.engine.drawDate(QDate(2026, 3, 5), true, Small, 2, 1);
    const PreviewMatrix matrix = DrawDateMatrix(QDate(2026, 3, 5), true, Small);
    QCOMPARE(matrix.contentWidth(), 40);
    const QString band = preview.band();
    QCOMPARE(band, ContentAt(matrix, 4));
    // Rows 4..11 only, columns 4..43 only.
    const QStringList rows = band.split(u'\n');
    for (int row = 0; row < 16; ++row) {
        QCOMPARE(rows[row].left(4), QStringLiteral("...."));
        QCOMPARE(rows[row].right(4), QStringLiteral("...."));
        if (row < 4 || row > 11)
            QCOMPARE(rows[row], QString(48, u'.'));
    }
    // Standing content needs no slide timer.
    QVERIFY(!preview.scheduler.isActive(PreviewTimer::Slide));
    preview.scheduler.advance(60000);
    // As an item preview, the date stands for a full minute without calling the next item.
    QCOMPARE(preview.band(), band);
    QCOMPARE(preview.nextItems, 0);
    // In the whole-programme preview it stands for its pause, then the next item follows.
    preview.engine.setPreviewRunning(true);
    // Its pause has already passed, so the next 19 ms tick calls the next item.
    preview.scheduler.advance(19);
    QCOMPARE(preview.nextItems, 1);
}

void TestPreview::slidingDate()
{
    Preview preview;
    // Large, not standing: 160 columns slide at speed step 2, so each step is 38 ms.
    preview.engine.drawDate(QDate(2026, 3, 5), false, Large, 1, 2);
    QCOMPARE(preview.engine.matrix().columns(), 160);
    QVERIFY(preview.scheduler.isActive(PreviewTimer::Slide));
    QCOMPARE(preview.scheduler.interval(PreviewTimer::Slide), 38);
    preview.engine.setPreviewRunning(true);
    // 104 steps bring the position to 208 = 160 + 48, which is not yet past the end. The 105th
    // step reaches 210 and calls the next item.
    preview.scheduler.advance(38 * 104); // 160 + 48 = 208: past it after 105 steps
    QCOMPARE(preview.nextItems, 0);
    preview.scheduler.advance(38);
    QCOMPARE(preview.nextItems, 1);
}

void TestPreview::nextItemMayStartAnotherPreview()
{
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    const QImage standing = Bitmap(48, Columns({10}));
    // The handler stops the running effect and starts a standing text while still inside the
    // engine's own tick. The engine must then continue with the new state rather than the old one.
    engine.setNextItemHandler([&] {
        engine.stopAll();
        engine.startStandingText(1, standing, 1, 1);
    });
    engine.setPreviewRunning(true);
    engine.drawTime(QTime(9, 5), 3, Small, 1, 1);
    // The loop fires ticks until effect 3 has been replaced, capped at 200 ticks.
    for (int i = 0; i < 200 && engine.stepState().effect == 3; ++i)
        scheduler.fireNext();
    // Effect 1 is the standing text started by the handler, shown from position 0 with its bar at
    // band column 10.
    QCOMPARE(engine.stepState().effect, 1);
    QCOMPARE(engine.stepState().position, 0);
    QCOMPARE(engine.grid().bandArt(engine.bandLitColour()),
             Repeat("..........o....................................."));
}

void TestPreview::onlyChangedCellsAreReported()
{
    Preview preview;
    // Each signal carries the rectangle of grid cells that changed, in grid coordinates.
    QSignalSpy changed(&preview.engine, &PreviewEngine::gridChanged);
    preview.engine.resetDisplay();
    QCOMPARE(changed.count(), 0); // the grid starts as the empty cross
    preview.engine.setCrossOutline(true);
    preview.engine.drawArmSquares(true);
    QCOMPARE(changed.count(), 1);
    // Turning the outline on changes only cells inside x 16..31 over all 48 rows, so one rectangle
    // covers them.
    QCOMPARE(changed.takeFirst().at(0).toRect(), QRect(16, 0, 16, 48));

    // Clearing after the start isolates the signals of the slide steps.
    preview.engine.startSlidingText(Bitmap(96, Columns({0})), 3, 1);
    changed.clear();
    preview.scheduler.advance(19);
    QCOMPARE(changed.count(), 1);
    // The first step lights band column 44 only, giving a rectangle one column wide over the 16
    // band rows starting at row 16.
    QCOMPARE(changed.takeFirst().at(0).toRect(), QRect(44, 16, 1, 16));
    preview.scheduler.advance(19);
    // The second step moves column 0 from 44 to 42, lighting 42 and darkening 44. The changed
    // rectangle spans columns 42..44, three wide.
    QCOMPARE(changed.takeFirst().at(0).toRect(), QRect(42, 16, 3, 16));
}

void TestPreview::nextPreviewIndex_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("next");
    // The index wraps from the last item to 0, and with nothing selected (−1) it starts at 0. An
    // empty list gives −1, meaning no item.
    QTest::newRow("last of 5: the first") << 4 << 5 << 0;
    QTest::newRow("first of 5") << 0 << 5 << 1;
    QTest::newRow("middle") << 2 << 5 << 3;
    QTest::newRow("only item") << 0 << 1 << 0;
    QTest::newRow("nothing selected") << -1 << 3 << 0;
    QTest::newRow("empty list") << 0 << 0 << -1;
}

void TestPreview::nextPreviewIndex()
{
    QFETCH(int, current);
    QFETCH(int, count);
    QFETCH(int, next);
    QCOMPARE(NextPreviewIndex(current, count), next);
}

void TestPreview::movieStep_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("inmode");
    QTest::addColumn<int>("fontsize");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("pauseValue");
    QTest::addColumn<int>("loops");
    QTest::addColumn<bool>("running");
    QTest::addColumn<MovieAction>("action");
    QTest::addColumn<int>("loopsAfter");
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("interval");
    // Animation of 10 frames, speed 3, pause step 5: 17 loops in the whole-programme preview,
    // 2501 on its own.
    QTest::newRow("animation, loop 16 of 17")
        << 5 << 0 << 12 << 10 << 3 << 0 << 16 << true << MovieAction::Forward << 16 << 0 << 0;
    QTest::newRow("animation, 17 loops: next item")
        << 5 << 0 << 12 << 10 << 3 << 0 << 17 << true << MovieAction::NextItem << 17 << 0 << 0;
    QTest::newRow("animation alone, loop 2500")
        << 5 << 0 << 12 << 10 << 3 << 0 << 2500 << false << MovieAction::Forward << 2500 << 0 << 0;
    QTest::newRow("animation alone, 2501 loops: stops")
        << 5 << 0 << 12 << 10 << 3 << 0 << 2501 << false << MovieAction::StopTimer << 2501 << 0
        << 0;
    // The last of 10 frames rewinds and adds one loop, taking the count from 3 to 4.
    QTest::newRow("last frame rewinds and counts")
        << 5 << 0 << 12 << 10 << 9 << 0 << 3 << true << MovieAction::Rewind << 4 << 0 << 0;
    // 9 frames, pause value 5: frame 4 in the whole-programme preview, frame 5 alone.
    QTest::newRow("9 frames, running: pause at 4")
        << 139 << 3 << 12 << 9 << 4 << 5 << 0 << true << MovieAction::Pause << 0 << 10000 << 0;
    QTest::newRow("9 frames, running: no pause at 5")
        << 139 << 3 << 12 << 9 << 5 << 5 << 0 << true << MovieAction::Forward << 0 << 0 << 0;
    QTest::newRow("9 frames alone: pause at 5")
        << 139 << 3 << 12 << 9 << 5 << 5 << 0 << false << MovieAction::Pause << 0 << 10000 << 0;
    QTest::newRow("9 frames alone: no pause at 4")
        << 139 << 3 << 12 << 9 << 4 << 5 << 0 << false << MovieAction::Forward << 0 << 0 << 0;
    QTest::newRow("10 frames, running: pause at 0")
        << 140 << 3 << 12 << 10 << 0 << 1 << 0 << true << MovieAction::Pause << 0 << 2000 << 0;
    QTest::newRow("pause value 0: no pause")
        << 139 << 3 << 12 << 9 << 4 << 0 << 0 << true << MovieAction::Forward << 0 << 0 << 0;
    // These items move on after a single loop in the whole-programme preview.
    QTest::newRow("Date after one loop: next item")
        << 138 << 1 << 12 << 9 << 2 << 0 << 1 << true << MovieAction::NextItem << 1 << 0 << 0;
    QTest::newRow("Heure after one loop: next item")
        << 139 << 3 << 12 << 9 << 2 << 0 << 1 << true << MovieAction::NextItem << 1 << 0 << 0;
    // Blinking Heure, speed 3, pause 5: (3 x 105 + 210) = 525 ms a loop, 10000 / 525 + 1 = 20
    // loops at 262 ms a frame.
    QTest::newRow("blinking Heure, loop 19")
        << 139 << 2 << 12 << 2 << 0 << 5 << 19 << true << MovieAction::Forward << 19 << 0 << 262;
    QTest::newRow("blinking Heure, 20 loops: next item")
        << 139 << 2 << 12 << 2 << 0 << 5 << 20 << true << MovieAction::NextItem << 20 << 0 << 0;
    QTest::newRow("blinking Heure alone, 20 loops: stops")
        << 139 << 2 << 12 << 2 << 0 << 5 << 20 << false << MovieAction::StopTimer << 20 << 0 << 0;
    QTest::newRow("blinking Temperature, last frame")
        << 140 << 2 << 9 << 2 << 1 << 5 << 3 << true << MovieAction::Rewind << 4 << 0 << 262;
    QTest::newRow("blinking Text2")
        << 146 << 2 << 12 << 2 << 1 << 5 << 3 << false << MovieAction::Rewind << 4 << 0 << 262;
    QTest::newRow("blinking large Heure: one loop")
        << 139 << 2 << 16 << 2 << 0 << 5 << 1 << true << MovieAction::NextItem << 1 << 0 << 0;
    QTest::newRow("Texte after one loop: stands still")
        << 141 << 5 << 12 << 4 << 1 << 0 << 1 << true << MovieAction::None << 1 << 0 << 0;
    QTest::newRow("Texte alone, 500 loops")
        << 141 << 5 << 12 << 4 << 1 << 0 << 500 << false << MovieAction::Forward << 500 << 0 << 0;
    QTest::newRow("Texte alone, 501 loops: stops")
        << 141 << 5 << 12 << 4 << 1 << 0 << 501 << false << MovieAction::StopTimer << 501 << 0 << 0;
    QTest::newRow("no movie, running: next item")
        << 5 << 0 << 12 << 0 << 0 << 0 << 0 << true << MovieAction::NextItem << 0 << 0 << 0;
    QTest::newRow("no movie alone: stops")
        << 139 << 2 << 12 << 0 << 0 << 5 << 0 << false << MovieAction::StopTimer << 0 << 0 << 0;
}

void TestPreview::movieStep()
{
    QFETCH(int, kind);
    QFETCH(int, inmode);
    QFETCH(int, fontsize);
    QFETCH(int, frames);
    QFETCH(int, frame);
    QFETCH(int, pauseValue);
    QFETCH(int, loops);
    QFETCH(bool, running);
    // Speed step 3 and pause 5 are shared by all rows. The blinking and animation loop limits in
    // the data are derived from them.
    MovieTickInput input;
    input.kind = kind;
    input.inmode = inmode;
    input.inspeed = 3;
    input.stoptime = 5;
    input.fontsize = fontsize;
    input.frameCount = frames;
    input.currentFrame = frame;
    input.pauseValue = pauseValue;
    input.loops = loops;
    input.previewRunning = running;
    const MovieTickResult result = StepMovie(input);
    // QTEST compares each result field with the column of the current data row named in quotes.
    QTEST(result.action, "action");
    QTEST(result.loops, "loopsAfter");
    QTEST(result.pauseMs, "pauseMs");
    QTEST(result.frameIntervalMs, "interval");
}

void TestPreview::pauseOfOneFrameMovieCountsItsLoop()
{
    MovieTickInput input;
    input.kind = ItemKind::Heure;
    input.inmode = 3;
    input.frameCount = 1;
    input.currentFrame = 0;
    input.pauseValue = 2;
    input.previewRunning = true;
    // One frame at index 0 with pause value 2 starts a pause.
    QCOMPARE(StepMovie(input).action, MovieAction::Pause);
    // Ending the pause rewinds the single frame and counts it as a finished loop. Without that
    // count, a one-frame movie would never reach the next item.
    const MovieTickResult afterPause = StepMoviePause(input);
    QCOMPARE(afterPause.action, MovieAction::Rewind);
    QCOMPARE(afterPause.loops, 1);
    input.loops = afterPause.loops;
    QCOMPARE(StepMovie(input).action, MovieAction::NextItem);
}

void TestPreview::moviePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("file");
    QTest::newRow("Date-s.swf") << "/srv/Pharma/video/date/Date-s.swf"
                                << "/srv/Pharma/video/date/date-s.gif";
    QTest::newRow("backslashes, upper-case extension") << "video\\time\\time-x\\Time-X-3.SWF"
                                                       << "video/time/time-x/time-x-3.gif";
    QTest::newRow("a gif stays") << "/a/B/Anim.GIF"
                                 << "/a/B/anim.gif";
    // Only a trailing .swf is replaced. This name is already lower case, so it stays as it is.
    QTest::newRow("swf in the middle stays") << "/a/x.swf.png"
                                             << "/a/x.swf.png";
}

void TestPreview::moviePath()
{
    QFETCH(QString, path);
    QTEST(MovieClip::moviePath(path), "file");
}

void TestPreview::movieClipLoadsFramesAndKeepsThePrevious()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    testing::TinyGif gif(12, 12);
    for (std::uint8_t index : {0, 1, 2, 3})
        gif.addPlainFrame(index);
    QVERIFY(gif.write(dir.filePath("date-s.gif")));
    // The QFile temporary closes when the statement ends, leaving an empty file that cannot decode
    // as a GIF.
    QFile(dir.filePath("broken.gif")).open(QIODevice::WriteOnly);

    MovieClip clip;
    QCOMPARE(clip.frameCount(), 0);
    // Without a movie, forward and rewind change nothing and the current image is null.
    clip.forward(); // no movie: nothing happens
    clip.rewind();
    QVERIFY(clip.currentImage().isNull());

    // The .swf name is mapped with moviePath to the lower-case GIF written above.
    QVERIFY(clip.setMovie(dir.filePath("Date-s.swf")));
    QCOMPARE(clip.path(), dir.filePath("date-s.gif"));
    QCOMPARE(clip.frameCount(), 4);
    QCOMPARE(clip.currentImage().pixel(5, 5), qRgb(0, 0, 0));
    clip.forward();
    clip.forward();
    QCOMPARE(clip.currentFrame(), 2);
    QCOMPARE(clip.currentImage().pixel(5, 5), qRgb(255, 255, 255));
    clip.forward();
    clip.forward();
    // Four forwards from frame 0 wrap back to 0, and the fifth forward leaves frame 1.
    QCOMPARE(clip.currentFrame(), 0); // wraps after the last
    clip.forward();

    QVERIFY(!clip.setMovie(dir.filePath("missing.swf")));
    QVERIFY(!clip.setMovie(dir.filePath("broken.gif")));
    // Both failed loads keep the loaded movie, including its frame count and its position at frame
    // 1.
    QCOMPARE(clip.path(), dir.filePath("date-s.gif"));
    QCOMPARE(clip.frameCount(), 4);
    QCOMPARE(clip.currentFrame(), 1);
    clip.rewind();
    QCOMPARE(clip.currentFrame(), 0);
}

void TestPreview::moviesOverTheirLimitsAreRefused_data()
{
    QTest::addColumn<QByteArray>("gif");
    QTest::addColumn<tessaro::MovieRefusal>("why");

    // Qt reports the size of a GIF's first frame: the picture every frame decodes to is the
    // screen of its header.
    testing::TinyGif wide(1, 1, 2049, 16);
    wide.addPlainFrame(1);
    wide.addPlainFrame(2);
    QTest::newRow("a screen 2049 wide of one-pixel frames")
        << wide.bytes() << MovieRefusal::TooLarge;
    testing::TinyGif tall(1, 1, 16, 5700);
    tall.addPlainFrame(1);
    QTest::newRow("a screen 5700 high") << tall.bytes() << MovieRefusal::TooLarge;
    // Every frame decodes to 16 MB: the third is over what a movie may cost.
    testing::TinyGif screen(1, 1, 2048, 2048);
    for (int i = 0; i < 3; ++i)
        screen.addPlainFrame(std::uint8_t(i + 1));
    QTest::newRow("2048 x 2048 with one-pixel frames") << screen.bytes() << MovieRefusal::TooCostly;
    testing::TinyGif many(1, 1);
    // Writes one frame more than MovieLimits allows, each with the delay argument 1.
    for (int i = 0; i < MovieLimits().maxFrames + 1; ++i)
        many.addPlainFrame(std::uint8_t(i % 4), 1);
    QTest::newRow("one frame too many") << many.bytes() << MovieRefusal::TooManyFrames;
}

// A refused movie shows nothing, says why, and the next one plays again.
void TestPreview::moviesOverTheirLimitsAreRefused()
{
    QFETCH(QByteArray, gif);
    QFETCH(tessaro::MovieRefusal, why);
    QTemporaryDir dir;
    QFile file(dir.filePath("hostile.gif"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(gif);
    file.close();
    testing::TinyGif good(12, 12);
    good.addPlainFrame(1);
    good.addPlainFrame(2);
    QVERIFY(good.write(dir.filePath("good.gif")));

    // The frames are decoded towards 192 × 192. A refusal carries no frame list.
    const DecodedMovie decoded = DecodeMovieFile(dir.filePath("hostile.gif"), QSize(192, 192));
    QCOMPARE(decoded.refusal, why);
    QVERIFY(!decoded.frames);

    MovieClip clip;
    QSignalSpy refused(&clip, &MovieClip::refused);
    QVERIFY(clip.setMovie(dir.filePath("good.gif")));
    // The .swf name maps to hostile.gif. A refused movie clears the clip, unlike a missing or
    // broken file, which keeps the previous one.
    QVERIFY(!clip.setMovie(dir.filePath("hostile.swf")));
    QCOMPARE(clip.frameCount(), 0);
    QVERIFY(clip.currentImage().isNull());
    QCOMPARE(refused.size(), 1);
    // The signal gives the mapped .gif path and the reason.
    QCOMPARE(refused.at(0).at(0).toString(), dir.filePath("hostile.gif"));
    QCOMPARE(refused.at(0).at(1).value<tessaro::MovieRefusal>(), why);
    QVERIFY(clip.setMovie(dir.filePath("good.gif")));
    QCOMPARE(clip.frameCount(), 2);
}

void TestPreview::movieFramesAreReducedToTheControl()
{
    QTemporaryDir dir;
    testing::TinyGif large(400, 300);
    large.addPlainFrame(2);
    large.addPlainFrame(1);
    QVERIFY(large.write(dir.filePath("large.gif")));
    testing::TinyGif small(40, 30);
    small.addPlainFrame(2);
    QVERIFY(small.write(dir.filePath("small.gif")));

    MovieClip clip;
    // Frames larger than this size are reduced to it: the 400 × 300 GIF comes out at exactly 64 ×
    // 64.
    clip.setFrameSize(QSize(64, 64));
    QVERIFY(clip.setMovie(dir.filePath("large.gif")));
    QCOMPARE(clip.currentImage().size(), QSize(64, 64));
    // The centre pixel stays white, so the reduction keeps the frame content.
    QCOMPARE(clip.currentImage().pixel(30, 30), qRgb(255, 255, 255));
    // A smaller frame is kept as it is: the control enlarges it with sharp pixels.
    QVERIFY(clip.setMovie(dir.filePath("small.gif")));
    QCOMPARE(clip.currentImage().size(), QSize(40, 30));
}

// The window never waits: the movie comes when decoded, the previous one showing meanwhile.
void TestPreview::movieDecodesInTheBackground()
{
    QTemporaryDir dir;
    testing::TinyGif first(12, 12);
    first.addPlainFrame(1);
    QVERIFY(first.write(dir.filePath("first.gif")));
    testing::TinyGif second(12, 12);
    for (std::uint8_t index : {0, 1, 2})
        second.addPlainFrame(index);
    QVERIFY(second.write(dir.filePath("second.gif")));
    testing::TinyGif hostile(1, 1, 2048, 2048);
    for (int i = 0; i < 3; ++i)
        hostile.addPlainFrame(1);
    QVERIFY(hostile.write(dir.filePath("hostile.gif")));

    MovieClip clip;
    // From here, setMovie returns before decoding ends and the clip emits loaded when the frames
    // arrive.
    clip.cache().setDecodeInBackground(true);
    QSignalSpy loaded(&clip, &MovieClip::loaded);
    QSignalSpy refused(&clip, &MovieClip::refused);
    QVERIFY(clip.setMovie(dir.filePath("first.gif")));
    QVERIFY(clip.isLoading());
    // With no earlier movie, nothing shows while the first one decodes.
    QCOMPARE(clip.frameCount(), 0);
    QVERIFY(loaded.wait(5000));
    QCOMPARE(clip.frameCount(), 1);

    QVERIFY(clip.setMovie(dir.filePath("second.gif")));
    // Until the second movie is decoded, the first stays the current one.
    QCOMPARE(clip.path(), dir.filePath("first.gif"));
    QVERIFY(loaded.wait(5000));
    QCOMPARE(clip.frameCount(), 3);
    // Decoded once: the same movie again comes at once.
    QVERIFY(clip.setMovie(dir.filePath("first.gif")));
    QVERIFY(!clip.isLoading());
    QCOMPARE(clip.frameCount(), 1);

    // A movie asked for and then replaced by another is not shown when it comes.
    QVERIFY(clip.setMovie(dir.filePath("hostile.gif")));
    // The second movie is cached and shows at once. The hostile decode that finishes later is
    // dropped, so refused stays empty.
    QVERIFY(clip.setMovie(dir.filePath("second.gif")));
    QCOMPARE(clip.frameCount(), 3);
    QTest::qWait(200);
    QVERIFY(refused.isEmpty());

    // Refused at once when decoded already, or when decoded.
    clip.setMovie(dir.filePath("hostile.gif"));
    QTRY_COMPARE_WITH_TIMEOUT(refused.size(), 1, 5000);
    QCOMPARE(clip.frameCount(), 0);
}

void TestPreview::moviePausesOnVirtualTime()
{
    QTemporaryDir dir;
    testing::TinyGif gif(8, 8);
    for (int frame = 0; frame < 9; ++frame)
        gif.addPlainFrame(static_cast<std::uint8_t>(frame + 10));
    QVERIFY(gif.write(dir.filePath("time-x-s.gif")));

    Preview preview;
    preview.engine.setPreviewRunning(true);
    QSignalSpy frames(&preview.engine, &PreviewEngine::movieChanged);
    // The item kind, mode 3, speed step 2 and pause 5 make this movie pause at frame 4 of 9 for 5
    // × 2 s in the whole-programme preview.
    const ProgrammeItem item = MovieItem(ItemKind::Heure, 3, 2, 5);
    QVERIFY(preview.engine.playMovie(dir.filePath("time-x-s.swf"),
                                     PreparedMovieFrameIntervalMs(item.inspeed), 5, item));
    QCOMPARE(preview.scheduler.interval(PreviewTimer::MovieFrame), 20);
    // At 20 ms a frame, four ticks reach frame 4. The fifth tick swaps the frame timer for the
    // pause timer instead of advancing.
    preview.scheduler.advance(4 * 20);
    QCOMPARE(preview.engine.movie().currentFrame(), 4);
    preview.scheduler.advance(20);
    QVERIFY(!preview.scheduler.isActive(PreviewTimer::MovieFrame));
    QVERIFY(preview.scheduler.isActive(PreviewTimer::MoviePause));
    preview.scheduler.advance(10000 - 1);
    QCOMPARE(preview.engine.movie().currentFrame(), 4);
    preview.scheduler.advance(1);
    QCOMPARE(preview.engine.movie().currentFrame(), 5);
    QVERIFY(preview.scheduler.isActive(PreviewTimer::MovieFrame));
    QVERIFY(!preview.scheduler.isActive(PreviewTimer::MoviePause));
    // One change on loading and five frame changes, 0→1 up to 4→5.
    QCOMPARE(frames.count(), 1 + 5);

    // A missing movie keeps the one loaded.
    QVERIFY(!preview.engine.playMovie(dir.filePath("date-x.swf"), 20, 0, item));
    QCOMPARE(preview.engine.movie().path(), dir.filePath("time-x-s.gif"));
}

void TestPreview::animationMovesOnAfterItsLoops()
{
    QTemporaryDir dir;
    testing::TinyGif gif(4, 4);
    for (int frame = 0; frame < 10; ++frame)
        gif.addPlainFrame(static_cast<std::uint8_t>(frame));
    QVERIFY(gif.write(dir.filePath("anim.gif")));
    Preview preview;
    preview.engine.setPreviewRunning(true);
    const ProgrammeItem item = MovieItem(7, 0, 3, 5);
    // At 60 ms a frame, ten frames make one 600 ms loop. Seventeen loops fill 170 × 60 ms, and the
    // next tick calls the next item.
    preview.engine.playMovie(dir.filePath("anim.gif"), AnimationFrameIntervalMs(3), 0, item);
    preview.scheduler.advance(170 * 60);
    QCOMPARE(preview.engine.previewStepCounter(), 17);
    QCOMPARE(preview.nextItems, 0);
    preview.scheduler.advance(60);
    QCOMPARE(preview.nextItems, 1);

    // With no movie at all the control neither paints nor advances.
    Preview empty;
    QSignalSpy frames(&empty.engine, &PreviewEngine::movieChanged);
    // No movie loads, so no frame timer starts and no frame is reported.
    QVERIFY(!empty.engine.playMovie(dir.filePath("none.swf"), 60, 0, item));
    empty.scheduler.advance(600);
    QCOMPARE(frames.count(), 0);
    QVERIFY(!empty.scheduler.isActive(PreviewTimer::MovieFrame));
}

void TestPreview::stopAllRewindsAndStops()
{
    QTemporaryDir dir;
    testing::TinyGif gif(4, 4);
    for (int frame = 0; frame < 3; ++frame)
        gif.addPlainFrame(static_cast<std::uint8_t>(frame));
    QVERIFY(gif.write(dir.filePath("a.gif")));
    Preview preview;
    // The movie runs at 15 ms a frame while a time effect also runs, so two kinds of timer are
    // active.
    preview.engine.playMovie(dir.filePath("a.gif"), 15, 0, MovieItem(1, 0, 0, 1));
    preview.engine.drawTime(QTime(9, 5), 3, Small, 1, 1);
    preview.scheduler.advance(30);
    // Two 15 ms ticks advance the movie from frame 0 to frame 2.
    QCOMPARE(preview.engine.movie().currentFrame(), 2);
    // stopAll rewinds the movie to frame 0 and leaves no timer of any kind active.
    preview.engine.stopAll();
    QCOMPARE(preview.engine.movie().currentFrame(), 0);
    for (int timer = 0; timer < PreviewTimerCount; ++timer)
        QVERIFY(!preview.scheduler.isActive(static_cast<PreviewTimer>(timer)));
}

QTEST_MAIN(TestPreview)
#include "tst_preview.moc"
