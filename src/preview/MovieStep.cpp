/*
 * Decides what the movie preview does on each tick of the frame timer or the pause timer, as a
 * pure function of a MovieTickInput. StepMovie first checks a loop budget chosen by the item's
 * kind, then whether the current frame is the pause frame, and only then moves one frame on.
 * Advance counts a completed loop whenever it rewinds from the last frame. The caller must store
 * the returned loops and pass them back in the next tick's input, because the budgets compare
 * against that counter.
 */
#include "preview/MovieStep.h"

#include "programme/ProgrammeModel.h"

namespace tessaro {

namespace {

// Heure and Temperature items blinking in the medium or small size, and blinking Text2 items:
// the movie runs a counted number of double-speed loops.
bool IsCountedBlink(const MovieTickInput &input)
{
    // Only effect code 2 counts as blinking here.
    if (input.inmode != 2)
        return false;
    // For these two kinds, fontsize 16 is left out and falls through to the ordinary paths of
    // StepMovie.
    if (input.kind == ItemKind::Heure || input.kind == ItemKind::Temperature)
        return input.fontsize != 16;
    return input.kind == ItemKind::Text2;
}

MovieTickResult Advance(const MovieTickInput &input, int frameIntervalMs = 0)
{
    MovieTickResult result;
    // 0 leaves the frame timer's interval as it is.
    result.frameIntervalMs = frameIntervalMs;
    // At or past the last frame the movie rewinds and the loop counter grows. A one-frame movie is
    // on its last frame at every tick, so each tick counts one loop.
    if (input.currentFrame >= input.frameCount - 1) {
        result.action = MovieAction::Rewind;
        result.loops = input.loops + 1;
    } else {
        result.action = MovieAction::Forward;
        result.loops = input.loops;
    }
    return result;
}

// A result that keeps the loop counter and sets neither a pause nor a new interval.
MovieTickResult Only(MovieAction action, const MovieTickInput &input)
{
    MovieTickResult result;
    result.action = action;
    result.loops = input.loops;
    return result;
}

} // namespace

// A running preview pauses on frame 0 when the count is even and on the middle frame when it is
// odd: 10 frames gives 0 and 9 frames gives 4. Otherwise (10 + 1) / 2 = 5 and (9 + 1) / 2 = 5.
int MoviePauseFrame(int frameCount, bool previewRunning)
{
    if (previewRunning)
        return frameCount % 2 == 0 ? 0 : frameCount / 2;
    return (frameCount + 1) / 2;
}

MovieTickResult StepMovie(const MovieTickInput &input)
{
    const int frames = input.frameCount;
    if (frames <= 0)
        return Only(input.previewRunning ? MovieAction::NextItem : MovieAction::StopTimer, input);

    const MovieAction limitReached
        = input.previewRunning ? MovieAction::NextItem : MovieAction::StopTimer;
    if (IsAnimationKind(input.kind)) {
        // Example: 20 frames at speed 2 last 20 x 3 x 15 = 900 ms. Stoptime 3 in a running preview
        // gives 6000 ms, and 6000 / 900 + 1 = 7 loops.
        const int perLoopMs = frames * (input.inspeed + 1) * 15;
        const int budgetMs = input.stoptime * (input.previewRunning ? 2000 : 300000);
        if (input.loops >= budgetMs / perLoopMs + 1)
            return Only(limitReached, input);
    } else if (IsCountedBlink(input)) {
        // Speed 2 gives a 420 ms period. Stoptime 3 then allows 6000 / 420 + 1 = 15 loops, at a
        // 210 ms frame interval.
        const int periodMs = input.inspeed * 105 + 210;
        if (input.loops >= input.stoptime * 2000 / periodMs + 1)
            return Only(limitReached, input);
        return Advance(input, periodMs / 2);
    } else if (input.previewRunning) {
        const bool movesOn = input.kind == ItemKind::Date || input.kind == ItemKind::Heure
            || input.kind == ItemKind::Temperature;
        // After the first loop, Date, Heure and Temperature hand over to the next item. Any other
        // kind stands still, with its frame timer left running.
        if (input.loops > 0)
            return Only(movesOn ? MovieAction::NextItem : MovieAction::None, input);
    } else if (input.loops > 500) {
        return Only(MovieAction::StopTimer, input);
    }

    // The pause is tested only after the budgets, so an exhausted movie never pauses again.
    if (input.pauseValue != 0
        && input.currentFrame == MoviePauseFrame(frames, input.previewRunning)) {
        MovieTickResult result = Only(MovieAction::Pause, input);
        result.pauseMs = input.pauseValue * 2000;
        return result;
    }
    return Advance(input);
}

MovieTickResult StepMoviePause(const MovieTickInput &input)
{
    if (input.frameCount <= 0)
        return Only(MovieAction::None, input);
    return Advance(input);
}

int AnimationFrameIntervalMs(int inspeed)
{
    return (inspeed + 1) * 15;
}

int PreparedMovieFrameIntervalMs(int inspeed)
{
    return inspeed * 5 + 10;
}

} // namespace tessaro
