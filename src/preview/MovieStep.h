#pragma once

namespace tessaro {

// What one frame tick of the movie preview needs to know.
struct MovieTickInput
{
    int kind = 0; // item kind code of the item the movie belongs to
    int inmode = 0; // its effect code
    int inspeed = 0; // speed step
    int stoptime = 0; // pause step
    int fontsize = 0;
    int frameCount = 0;
    int currentFrame = 0;
    int pauseValue = 0; // pause steps of 2 s on the pause frame; 0 = none
    int loops = 0; // the preview step counter: loops of the movie completed
    bool previewRunning = false; // the whole-programme preview runs
};

enum class MovieAction {
    None, // the movie stands still this tick
    Forward, // next frame
    Rewind, // back to frame 0; one more loop completed
    Pause, // start the pause timer for pauseMs and stop the frame timer
    StopTimer, // the movie has run long enough on its own: stop the frame timer
    NextItem, // the whole-programme preview moves on
};

struct MovieTickResult
{
    MovieAction action = MovieAction::None;
    int loops = 0; // the preview step counter after the tick
    int pauseMs = 0; // for Pause
    int frameIntervalMs = 0; // when above 0: the frame timer's new interval
};

// One tick of the frame timer. A movie without frames neither paints nor advances: the frame
// timer stops, or the whole-programme preview moves on.
MovieTickResult StepMovie(const MovieTickInput &input);

// The frame on which the movie pauses.
int MoviePauseFrame(int frameCount, bool previewRunning);

// The tick of the pause timer: the frame after the pause frame; the pause frame being the last
// counts the loop as Rewind does, so a one-frame movie still completes its loops.
MovieTickResult StepMoviePause(const MovieTickInput &input);

// Frame intervals the editor uses. Animation items: (speed + 1) x 15 ms.
int AnimationFrameIntervalMs(int inspeed);
// The prepared Date, Heure and Temperature movies: speed x 5 + 10 ms.
int PreparedMovieFrameIntervalMs(int inspeed);

} // namespace tessaro
