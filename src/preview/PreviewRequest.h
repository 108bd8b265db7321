#pragma once

#include "programme/ProgrammeModel.h"

#include <QImage>
#include <QString>

namespace tessaro {

// Which preview an item gets.
struct PreviewRequest
{
    enum class Show {
        Nothing, // the empty cross
        Movie, // `path` in the movie player, frame interval and pause value below
        Text, // the rendered LD0 bitmap at `path`: standing, blinking or sliding by `effect`
        Date, // today's date drawn on the cross
        Time, // the time drawn on the cross
    };
    Show show = Show::Nothing;
    QString path;
    int frameIntervalMs = 0;
    int pauseValue = 0;
    ProgrammeItem item; // the item as stored: effect, speed, pause, size, look
    // Text: the rendered LD0 bitmap when it is at hand (its file may follow later).
    QImage image;
    // Counts the restarts, so a window can tell a new request from the one it already plays.
    int serial = 0;

    bool operator==(const PreviewRequest &) const = default;
};

} // namespace tessaro
