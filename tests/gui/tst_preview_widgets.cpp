/*
 * Checks the widgets that draw the preview: CrossView painting a PreviewEngine's grid of cells,
 * and MoviePlayer showing GIF movies. Engines run on a VirtualPreviewScheduler, so tests move time
 * with advance() instead of waiting. VerifyPicture walks every cell of a grab and checks the
 * cell-and-gap pattern at scale 1 or with doubled pixels. When an environment variable names a
 * folder, shots are also saved there to be looked at by eye.
 */
#include "ui/preview/CrossView.h"
#include "ui/preview/MoviePlayer.h"

#include "preview/PreviewEngine.h"
#include "preview/PreviewScheduler.h"
#include "programme/ProgrammeModel.h"
#include "programme/rendering/ModelCodes.h"
#include "programme/rendering/TexteRenderer.h"

#include "TinyGif.h"

#include <QApplication>
#include <QDir>
#include <QPaintEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// Records the rectangles a widget is asked to repaint.
class PaintRecorder : public QObject
{
public:
    QRegion painted;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // Collects every region the widget is asked to paint, across all its paint events.
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        // Returning false lets the paint go ahead as usual.
        return false;
    }
};

QImage TextBitmap(int width, const QString &pattern)
{
    // `pattern` is one line of '#' and '.', repeated on rows 3..12.
    QImage image(width, 16, QImage::Format_RGB32);
    // Lit pixels are red on black; columns past the pattern stay black, so for example width 96
    // with ##..## lights only columns 0, 1, 4 and 5.
    image.fill(Qt::black);
    for (int row = 3; row <= 12; ++row)
        for (int column = 0; column < std::min<int>(width, pattern.size()); ++column)
            if (pattern[column] == u'#')
                image.setPixel(column, row, qRgb(255, 0, 0));
    return image;
}

// Every cell's 3 x 3 square has the grid's colour and the gaps are black on the cross, white
// outside it.
void VerifyPicture(const QImage &shot, const PreviewGrid &grid, int scale)
{
    for (int row = 0; row < PreviewGrid::Size; ++row) {
        for (int column = 0; column < PreviewGrid::Size; ++column) {
            // The colour expected in a cell's gap depends on whether the cell lies on the cross.
            const QRgb gap = PreviewGrid::isOutsideCross(column, row) ? PreviewGrid::Outside
                                                                      : PreviewGrid::Unlit;
            for (int y = 0; y < 4 * scale; ++y) {
                for (int x = 0; x < 4 * scale; ++x) {
                    // Each cell takes a square 4 x scale pixels wide; the lit part leaves out the
                    // left column and the bottom row, so at scale 1 it covers x 1 to 3 and y 0 to
                    // 2, and at scale 2 it covers x 2 to 7 and y 0 to 5.
                    const bool inCell = x >= scale && y < 3 * scale;
                    const QRgb expected = inCell ? grid.cell(column, row) : gap;
                    const QRgb actual
                        = shot.pixel(column * 4 * scale + x, row * 4 * scale + y) | 0xFF000000;
                    if (actual != expected)
                        QFAIL(qPrintable(QStringLiteral("cell %1,%2 pixel %3,%4: %5 instead of %6")
                                             .arg(column)
                                             .arg(row)
                                             .arg(x)
                                             .arg(y)
                                             .arg(actual, 8, 16)
                                             .arg(expected, 8, 16)));
                }
            }
        }
    }
}

void SaveScreenshot(const QImage &image, const QString &name)
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    // Creates the folder if needed; nothing is saved when the variable is unset.
    if (!folder.isEmpty() && QDir().mkpath(folder))
        image.save(QDir(folder).filePath(name));
}

} // namespace

class TestPreviewWidgets : public QObject
{
    Q_OBJECT

private slots:
    void crossViewShowsTheSlidingText();
    void crossViewShowsInverseStandingText();
    void crossViewStaysSharpWhenScaled();
    void crossViewRepaintsOnlyTheBand();
    void gifPlayerShowsFramesScaled();
    void gifPlayerShowsTheEnginesMovie();
};

void TestPreviewWidgets::crossViewShowsTheSlidingText()
{
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    engine.setCrossOutline(true);
    CrossView view(engine);
    // The LD0 bitmap the renderer draws for a Texte item, sliding to the left.
    const TexteBitmap text = TexteRenderer().render(QStringLiteral("Pharmacie ouverte"),
                                                    TexteStyle {}, u"LD0", NarrowTextWidthLimit);
    QVERIFY(!text.image.isNull());
    engine.startSlidingText(text.image, 3, 3);
    // Moves virtual time on, so the text has already slid before the view is first shown.
    scheduler.advance(57 * 40);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCOMPARE(view.size(), QSize(192, 192));
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    VerifyPicture(shot, engine.grid(), 1);
    QVERIFY(engine.grid().bandArt(engine.bandLitColour()).contains(u'o'));
    SaveScreenshot(shot, QStringLiteral("preview-sliding-text.png"));
}

void TestPreviewWidgets::crossViewShowsInverseStandingText()
{
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    ProgrammeItem item;
    // Sets the item's look before the view is made, so the standing text below uses inverse on a
    // white band.
    item.fontbold = 0x10; // inverse
    item.colourBits = 0x01; // band in white
    engine.setItemLook(item);
    CrossView view(engine);
    engine.startStandingText(
        1, TextBitmap(48, QStringLiteral("....####..#..#..####..#....####..#..#..####....")), 1, 1);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    VerifyPicture(shot, engine.grid(), 1);
    // The arm squares of a cross option that is off are fully lit, in green.
    QCOMPARE(shot.pixel(4 * 20 + 2, 4 * 5 + 1), PreviewGrid::Green);
    // A letter cell is dark on the white band.
    QCOMPARE(shot.pixel(4 * 4 + 2, 4 * (16 + 3) + 1), PreviewGrid::Unlit);
    QCOMPARE(shot.pixel(4 * 0 + 2, 4 * (16 + 3) + 1), PreviewGrid::White);
    SaveScreenshot(shot, QStringLiteral("preview-inverse-standing-text.png"));
}

void TestPreviewWidgets::crossViewStaysSharpWhenScaled()
{
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    engine.setCrossOutline(true);
    engine.resetDisplay();
    engine.drawTime(QTime(9, 5), 1, 0x30, 1, 1);
    CrossView view(engine);
    // What a screen of device pixel ratio 2 gets: every logical pixel as 2 x 2 of the same
    // colour, never a blend.
    QImage doubled(384, 384, QImage::Format_RGB32);
    // A device pixel ratio of 2 makes the 192-pixel view render into the 384-pixel image; the red
    // fill makes any pixel left undrawn fail.
    doubled.setDevicePixelRatio(2);
    doubled.fill(Qt::red);
    view.render(&doubled);
    // Reset to 1 so that pixel() addresses physical pixels at the doubled scale.
    doubled.setDevicePixelRatio(1);
    VerifyPicture(doubled, engine.grid(), 2);
}

void TestPreviewWidgets::crossViewRepaintsOnlyTheBand()
{
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    CrossView view(engine);
    engine.startSlidingText(TextBitmap(96, QStringLiteral("##..##")), 3, 1);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Flushes the first full paint before the recorder is installed, so only the repaints from
    // sliding are recorded.
    QApplication::processEvents();
    PaintRecorder recorder;
    view.installEventFilter(&recorder);
    for (int step = 0; step < 5; ++step) {
        scheduler.advance(19);
        QApplication::processEvents();
    }
    QVERIFY(!recorder.painted.isEmpty());
    // Cell rows 16 to 31 at 4 pixels per cell, the full width of the view.
    const QRect band(0, 16 * 4, 192, 16 * 4);
    QVERIFY2(band.contains(recorder.painted.boundingRect()),
             qPrintable(QStringLiteral("painted %1,%2 %3x%4")
                            .arg(recorder.painted.boundingRect().x())
                            .arg(recorder.painted.boundingRect().y())
                            .arg(recorder.painted.boundingRect().width())
                            .arg(recorder.painted.boundingRect().height())));
    const QImage shot = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    VerifyPicture(shot, engine.grid(), 1);
}

void TestPreviewWidgets::gifPlayerShowsFramesScaled()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    testing::TinyGif gif(16, 16);
    gif.addPlainFrame(1); // green
    gif.addPlainFrame(3); // red
    QVERIFY(gif.write(dir.filePath("cross-up.gif")));

    MoviePlayer player;
    player.setObjectName(QStringLiteral("Cross_UP"));
    player.setFixedSize(64, 64);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    // No movie: dark, and Forward does nothing.
    player.Forward();
    QCOMPARE(player.currentFrame(), 0);
    // Forcing alpha on, as in VerifyPicture, before comparing with an opaque colour.
    QCOMPARE(player.grab().toImage().pixel(32, 32) | 0xFF000000, qRgb(0, 0, 0));

    // Decoded in the background: the window does not wait for it.
    QVERIFY(player.SetMovie(dir.filePath("Cross-UP.SWF")));
    // QTRY, because the frames arrive only when the background decoding ends.
    QTRY_COMPARE(player.frameCount(), 2);
    QCOMPARE(player.moviePath(), dir.filePath("cross-up.gif"));
    QImage shot = player.grab().toImage();
    QCOMPARE(shot.size(), QSize(64, 64));
    // Both corners are green, so the 16-pixel frame is scaled to fill the whole 64-pixel widget.
    QCOMPARE(shot.pixel(0, 0) | 0xFF000000, qRgb(0, 255, 0));
    QCOMPARE(shot.pixel(63, 63) | 0xFF000000, qRgb(0, 255, 0));
    player.Forward();
    QCOMPARE(player.grab().toImage().pixel(40, 20) | 0xFF000000, qRgb(255, 0, 0));
    player.Play();
    player.Stop();
    // Stopped right after Play, the player stays on frame 1.
    QCOMPARE(player.currentFrame(), 1);

    // A movie that does not exist is refused and the previous one is kept.
    QVERIFY(!player.SetMovie(dir.filePath("cross-down.swf")));
    QCOMPARE(player.moviePath(), dir.filePath("cross-up.gif"));
    player.Rewind();
    QCOMPARE(player.grab().toImage().pixel(40, 20) | 0xFF000000, qRgb(0, 255, 0));
}

void TestPreviewWidgets::gifPlayerShowsTheEnginesMovie()
{
    QTemporaryDir dir;
    // A small cross movie drawn as LED cells: a green square growing from the middle over three
    // frames, 192 x 192.
    testing::TinyGif gif(192, 192);
    for (int frame = 0; frame < 3; ++frame) {
        // Palette index 1 reads back as green, 0 as black and 2 as white, as the checks at the end
        // show.
        QVector<std::uint8_t> pixels(192 * 192, 0);
        for (int y = 0; y < 192; ++y)
            for (int x = 0; x < 192; ++x) {
                const int column = x / 4;
                const int row = y / 4;
                const bool inCell = x % 4 >= 1 && y % 4 <= 2;
                const int reach = 8 + 8 * frame;
                // reach grows from 8 in frame 0 to 24 in frame 2, so in the last frame the columns
                // with |column - 24| < 24, from 1 to 47, are lit.
                const bool lit = std::abs(column - 24) < reach && std::abs(row - 24) < reach;
                pixels[y * 192 + x] = PreviewGrid::isOutsideCross(column, row) ? 2
                    : inCell && lit                                            ? 1
                                                                               : 0;
            }
        gif.addFrame(pixels);
    }
    QVERIFY(gif.write(dir.filePath("anim.gif")));

    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    MoviePlayer player;
    player.setObjectName(QStringLiteral("ShockwaveFlash1"));
    player.setFixedSize(192, 192);
    player.showClip(&engine.movie());
    // Repaints the player each time the engine's movie changes.
    connect(&engine, &PreviewEngine::movieChanged, &player, &MoviePlayer::Paint);
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));

    ProgrammeItem item;
    item.name = 12;
    item.inspeed = 1;
    item.stoptime = 1;
    QVERIFY(engine.playMovie(dir.filePath("Anim.swf"), AnimationFrameIntervalMs(1), 0, item));
    // Virtual time is advanced far enough for the movie to reach its third frame, index 2.
    scheduler.advance(2 * 30);
    QCOMPARE(player.currentFrame(), 2);
    const QImage shot = player.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shot.pixel(4 * 24 + 2, 4 * 24 + 1), qRgb(0, 255, 0)); // the middle cell
    QCOMPARE(shot.pixel(4 * 24, 4 * 24 + 1), qRgb(0, 0, 0)); // the gap beside it
    QCOMPARE(shot.pixel(4 * 1 + 2, 4 * 24 + 1), qRgb(0, 255, 0)); // near the end of the band
    QCOMPARE(shot.pixel(4 * 2, 4 * 2), qRgb(255, 255, 255)); // a corner outside the cross
    SaveScreenshot(shot, QStringLiteral("preview-movie-frame.png"));
}

QTEST_MAIN(TestPreviewWidgets)
#include "tst_preview_widgets.moc"
