#pragma once

#include "GifWriter.h"

#include "preview/PreviewGrid.h"

#include <QDate>
#include <QList>
#include <QTime>

#include <functional>

namespace tessaro {
class PreviewEngine;
}

namespace tessaro::moviegen {

// What the prepared movies show: the preview engine run offline on a fixed moment.
struct MovieMoment
{
    QTime time {12, 30};
    QDate date {2026, 6, 15};
    int degrees = 25;
    int inspeed = 3; // the speed step a new item gets
};

// How the engine lights the cross for a movie.
struct MovieLook
{
    bool inverse = false;
    bool white = false; // the band lit in white
};

// A grid the engine painted and when.
struct CapturedGrid
{
    PreviewGrid grid;
    qint64 atMs = 0;
};

// Runs the engine on virtual time from `start` through one cycle of its movement, as the
// whole-programme preview does before it moves on: the grid after the start, then every grid
// a tick changed. The pause is left out (the movie player makes its own). A last grid equal to
// the first is dropped, so the movie loops without a double frame.
QList<CapturedGrid> CaptureEngine(const MovieLook &look,
                                  const std::function<void(PreviewEngine &)> &start);

// The 48 x 48 grid as the preview picture paints it: 192 x 192 pixels, each cell a 3 x 3 square
// on a 4-pixel pitch, black gaps on the cross and white ones in the corners.
QImage GridImage(const PreviewGrid &grid);
// One arm square (columns 16..31 of rows 0..15) in the same way: 64 x 64 pixels.
QImage ArmSquareImage(const PreviewGrid &grid);

// The captured grids as GIF frames, each held until the next one was painted.
QList<GifFrame> FramesOfCapture(const QList<CapturedGrid> &captured);

// One movie file: its name as the preview asks for it (backslashes, ".swf") and how to draw it.
struct MovieJob
{
    QString name;
    std::function<QList<GifFrame>()> draw;
};

// The whole shipped set: the Date, Heure and Temperature movies, the cross outlines, and the
// colour, colourless, static and language forms of every animation we draw.
QList<MovieJob> MovieJobs(const MovieMoment &moment = {});

// The file below the output folder that a movie name is played from.
QString MovieFilePath(const QString &name);

// The names of an animation's movies: colour and colourless, moving and static, and for a
// language animation the English, Dutch (Belgium) and Italian forms.
struct AnimationMovie
{
    QString name;
    int number = 0;
    int languageIndex = 0;
    bool colourless = false;
    bool isStatic = false;
};
QList<AnimationMovie> AnimationMovies();

} // namespace tessaro::moviegen
