/*
 * Builds the list of movie files to generate and the drawing function for each one. Engine movies
 * run a PreviewEngine on a VirtualPreviewScheduler and record each distinct grid it paints, with
 * its virtual time. These recordings become frames, each held until the next grid appeared.
 * Animation and outline movies are drawn straight from the animation table or from one engine
 * frame. Every grid becomes an 8-bit picture through CellImage, and jobs are keyed by file name,
 * so a name already added keeps its first drawing function.
 */
#include "MovieSet.h"

#include "preview/CrossAnimations.h"
#include "preview/MovieClip.h"
#include "preview/PreparedMovies.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewScheduler.h"

#include <QSet>

#include <cstring>

namespace tessaro::moviegen {

namespace {

// Pixels per cell in each direction: three of cell colour and one of gap, so 48 cells make 192
// pixels.
constexpr int Pitch = 4;
// No movement of the engine takes this many ticks; a runaway stops here.
constexpr int MaxTicks = 5000;
constexpr int DateKind = 138;
constexpr int HeureKind = 139;
constexpr int TemperatureKind = 140;
constexpr int SmallSize = 0x20;
constexpr int MediumSize = 0x30;
constexpr int LargeSize = 0x40;
// The effect codes an item can hold: the list gives 1..16 and 18, never 17.
constexpr int EffectCodes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18};

// Paints cells as the preview picture does, into an 8-bit picture: one palette entry per colour
// the cells use. Each row of cells is four lines: three with the cells, one of gaps.
QImage CellImage(const PreviewGrid &grid, int left, int top, int columns, int rows)
{
    QImage image(columns * Pitch, rows * Pitch, QImage::Format_Indexed8);
    QList<QRgb> colours;
    // The colour table grows as colours first appear, found by a linear search, so palette indices
    // follow the order in which colours are met.
    const auto indexOf = [&](QRgb colour) {
        qsizetype index = colours.indexOf(colour);
        if (index < 0) {
            index = colours.size();
            colours.append(colour);
        }
        return static_cast<uchar>(index);
    };
    // One pixel line is built for the cell rows and one for the gap row; each row of cells then
    // copies them into its four pixel lines.
    QByteArray cellLine(columns * Pitch, 0);
    QByteArray gapLine(columns * Pitch, 0);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const int c = left + column;
            const int r = top + row;
            // Gap pixels take the Outside colour for cells outside the cross and the Unlit colour
            // on it, whatever the cell itself shows.
            const uchar gap = indexOf(PreviewGrid::isOutsideCross(c, r) ? PreviewGrid::Outside
                                                                        : PreviewGrid::Unlit);
            const uchar cell = indexOf(grid.cell(c, r));
            const int x = column * Pitch;
            // Pixel 0 of every four is the gap, and pixels 1 to 3 show the cell.
            cellLine[x] = static_cast<char>(gap);
            for (int i = 1; i < Pitch; ++i)
                cellLine[x + i] = static_cast<char>(cell);
            for (int i = 0; i < Pitch; ++i)
                gapLine[x + i] = static_cast<char>(gap);
        }
        for (int y = 0; y < Pitch; ++y)
            std::memcpy(image.scanLine(row * Pitch + y), (y <= 2 ? cellLine : gapLine).constData(),
                        cellLine.size());
    }
    image.setColorTable(colours);
    return image;
}

QList<GifFrame> EngineMovie(const MovieLook &look,
                            const std::function<void(PreviewEngine &)> &start)
{
    return FramesOfCapture(CaptureEngine(look, start));
}

// A single still of one arm square, held for a second; the settings are applied and the display
// reset before the grid is read.
QList<GifFrame> CrossOutlineMovie(bool inverse, bool white)
{
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    engine.setInverse(inverse);
    engine.setColourBits(white ? 0x02 : 0x00);
    engine.setCrossOutline(true);
    engine.resetDisplay();
    return {GifFrame {ArmSquareImage(engine.grid()), 1000}};
}

QList<GifFrame> AnimationFrames(const AnimationMovie &movie)
{
    const CrossAnimation *animation = FindCrossAnimation(movie.number);
    // An unknown animation number gives no frames, which main reports as nothing to draw.
    if (!animation)
        return {};
    // The frame time the preview plays animations with at the default speed: (3 + 1) x 15 ms.
    constexpr int FrameMs = 60;
    QList<GifFrame> frames;
    // A static movie is only the animation's static frame, held one second; otherwise every frame
    // plays at the fixed frame time.
    if (movie.isStatic) {
        frames.append({GridImage(DrawCrossAnimationFrame(*animation, animation->staticFrame,
                                                         movie.languageIndex, movie.colourless)),
                       1000});
        return frames;
    }
    for (int f = 0; f < animation->frameCount; ++f)
        frames.append({GridImage(DrawCrossAnimationFrame(*animation, f, movie.languageIndex,
                                                         movie.colourless)),
                       FrameMs});
    return frames;
}

} // namespace

QList<CapturedGrid> CaptureEngine(const MovieLook &look,
                                  const std::function<void(PreviewEngine &)> &start)
{
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    engine.setInverse(look.inverse);
    engine.setColourBits(look.white ? 0x01 : 0x00);
    engine.setCrossOutline(false);
    // The whole-programme preview's cycle end is where the movie ends.
    bool cycleEnded = false;
    engine.setPreviewRunning(true);
    // The engine calls this handler when it would move on to the next item, which ends the loop
    // after the tick that ran it.
    engine.setNextItemHandler([&] { cycleEnded = true; });
    bool changed = false;
    QObject::connect(&engine, &PreviewEngine::gridChanged, [&] { changed = true; });

    // The start callback sets up the movement; each tick then fires one scheduled event on virtual
    // time, so seconds of movement are captured without waiting.
    start(engine);
    QList<CapturedGrid> captured {{engine.grid(), scheduler.nowMs()}};
    for (int tick = 0; tick < MaxTicks && !cycleEnded; ++tick) {
        // Reset on each tick so that only a gridChanged emitted during this event counts; a signal
        // that leaves the grid as last captured adds nothing.
        changed = false;
        // No event left means the movement stopped on its own.
        if (!scheduler.fireNext())
            break;
        if (changed && !(engine.grid() == captured.last().grid))
            captured.append({engine.grid(), scheduler.nowMs()});
    }
    // The size check keeps a single-grid capture intact, so a still movement still yields one
    // frame.
    if (captured.size() > 1 && captured.last().grid == captured.first().grid)
        captured.removeLast();
    return captured;
}

QImage GridImage(const PreviewGrid &grid)
{
    return CellImage(grid, 0, 0, PreviewGrid::Size, PreviewGrid::Size);
}

QImage ArmSquareImage(const PreviewGrid &grid)
{
    return CellImage(grid, PreviewGrid::ArmLeft, 0, PreviewGrid::ArmColumns,
                     PreviewGrid::ArmColumns);
}

// Each frame lasts until the next capture's time: captures at 0, 60 and 150 ms give 60, 90 and 90
// ms, because the last frame repeats the delay before it. A lone frame gets 100 ms, and 10 ms is
// the floor.
QList<GifFrame> FramesOfCapture(const QList<CapturedGrid> &captured)
{
    QList<GifFrame> frames;
    for (qsizetype i = 0; i < captured.size(); ++i) {
        int delay = 100;
        if (i + 1 < captured.size())
            delay = static_cast<int>(captured[i + 1].atMs - captured[i].atMs);
        else if (i > 0)
            delay = frames.last().delayMs;
        frames.append({GridImage(captured[i].grid), std::max(delay, 10)});
    }
    return frames;
}

QString MovieFilePath(const QString &name)
{
    return MovieClip::moviePath(name);
}

// For each animation this yields four names (colour or colourless, moving or static), plus three
// language forms of each of those when the animation has words: 4 or 16 names in all.
QList<AnimationMovie> AnimationMovies()
{
    // The folders of the language forms and the language index each shows.
    struct LanguageFolder
    {
        const char *folder;
        int languageIndex;
    };
    static constexpr LanguageFolder Languages[] = {{"English", 2}, {"Belgium", 3}, {"Italian", 1}};
    QList<AnimationMovie> movies;
    for (const CrossAnimation &animation : CrossAnimations()) {
        for (const bool colourless : {false, true}) {
            const QString root = colourless ? QStringLiteral("video2G") : QStringLiteral("video");
            for (const bool isStatic : {false, true}) {
                const QString number = QString::number(animation.number);
                // Animation 12 gives video\12.swf, and its static colourless form is
                // video2G\Ani_Static\12.swf.
                movies.append(
                    {QStringLiteral("%1\\%2%3.swf")
                         .arg(root, isStatic ? QStringLiteral("Ani_Static\\") : QString(), number),
                     animation.number, 0, colourless, isStatic});
                if (!animation.hasWords())
                    continue;
                for (const LanguageFolder &language : Languages)
                    movies.append({QStringLiteral("%1\\SAnimination\\%2\\%3%4.swf")
                                       .arg(root, QLatin1String(language.folder),
                                            isStatic ? QStringLiteral("S\\") : QString(), number),
                                   animation.number, language.languageIndex, colourless, isStatic});
            }
        }
    }
    return movies;
}

// Every drawing function captures what it needs by value, since it runs only when the caller
// invokes it, after this function has returned.
QList<MovieJob> MovieJobs(const MovieMoment &moment)
{
    QList<MovieJob> jobs;
    QSet<QString> names;
    // The first function added under a name wins; any later one for that name is dropped without
    // being drawn.
    const auto add = [&](const QString &name, std::function<QList<GifFrame>()> draw) {
        // Choices that share a file (the static forms have no white variant) draw it once.
        if (names.contains(name))
            return;
        names.insert(name);
        jobs.append({name, std::move(draw)});
    };
    // The new-item speed from the moment drives every engine movement below.
    const int speed = moment.inspeed;

    // Date: standing after effect 1, sliding, and the static day and month.
    add(PreparedMovieName(
            {DateKind, SmallSize, 1, false, false, false, PreparedMovieCause::EffectChanged}),
        [=] {
            return EngineMovie(
                {}, [=](PreviewEngine &e) { e.drawDate(moment.date, true, SmallSize, 0, speed); });
        });
    for (const int size : {SmallSize, MediumSize, LargeSize}) {
        add(PreparedMovieName({DateKind, static_cast<std::uint8_t>(size), 3, false}), [=] {
            return EngineMovie({}, [=](PreviewEngine &e) {
                e.drawDate(moment.date, false, static_cast<std::uint8_t>(size), 0, speed);
            });
        });
        add(PreparedMovieName({DateKind, static_cast<std::uint8_t>(size), 1, true}), [=] {
            return EngineMovie({}, [=](PreviewEngine &e) {
                e.drawDate(moment.date, true, static_cast<std::uint8_t>(size), 0, speed);
            });
        });
    }

    // Heure and Temperature: every effect in the small and medium sizes, the large size sliding,
    // and the static forms (effect 1; the large size stands in the medium font).
    const auto timeOrTemperature = [&](int kind, const MovieLook &look) {
        // Chooses the time or the temperature picture for a size; copied into each job that uses
        // it.
        const auto matrix = [=](std::uint8_t size) {
            return kind == HeureKind ? DrawTimeMatrix(moment.time, size)
                                     : DrawTemperatureMatrix(moment.degrees, size);
        };
        for (const int size : {SmallSize, MediumSize, LargeSize}) {
            const auto code = static_cast<std::uint8_t>(size);
            // Every listed effect code, in each of the three sizes.
            for (const int effect : EffectCodes) {
                add(PreparedMovieName({kind, code, effect, false, look.inverse, look.white}), [=] {
                    return EngineMovie(look, [=](PreviewEngine &e) {
                        e.startMovement(matrix(code), effect, code, 0, speed);
                    });
                });
            }
            // The static large form uses the medium matrix and size, and its look keeps only
            // inverse, with white always off.
            const auto standing = static_cast<std::uint8_t>(size == LargeSize ? MediumSize : size);
            add(PreparedMovieName({kind, code, 1, true, look.inverse, look.white}), [=] {
                return EngineMovie({look.inverse, false}, [=](PreviewEngine &e) {
                    e.startMovement(matrix(standing), 1, standing, 0, speed);
                });
            });
        }
    };
    // Heure is generated once in the default look, and Temperature in all four combinations of
    // inverse and white.
    timeOrTemperature(HeureKind, {});
    for (const bool white : {false, true})
        for (const bool inverse : {false, true})
            timeOrTemperature(TemperatureKind, {inverse, white});

    // The cross outline players: plain or inverse, green or white.
    for (const bool inverse : {false, true})
        for (const bool white : {false, true})
            add(QStringLiteral("video\\CROSS\\%1%2")
                    .arg(inverse ? QStringLiteral("CROSS2") : QStringLiteral("CROSS"),
                         white ? QStringLiteral("_w.SWF") : QStringLiteral(".SWF")),
                [=] { return CrossOutlineMovie(inverse, white); });

    // Each job holds its own copy of the animation descriptor.
    for (const AnimationMovie &movie : AnimationMovies())
        add(movie.name, [=] { return AnimationFrames(movie); });
    return jobs;
}

} // namespace tessaro::moviegen
