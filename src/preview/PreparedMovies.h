#pragma once

#include "programme/rendering/PreviewMatrix.h"

#include <QString>

#include <cstdint>

namespace tessaro {

// Why a prepared Date movie is asked for: a Date item shows one movie after its effect changed
// and another after its static option was switched.
enum class PreparedMovieCause {
    StaticSwitched,
    EffectChanged,
};

// What chooses the prepared movie of a Date (138), Heure (139) or Temperature (140) item.
struct PreparedMovieChoice
{
    int kind = 0;
    std::uint8_t sizeCode = 0x20; // 0x30 medium, 0x40 large, anything else small
    int effect = 1; // the item's entry effect code
    bool isStatic = false;
    bool inverse = false; // Temperature: the temp2 folder
    bool white = false; // Temperature: the text lit in white, the white\ folder
    PreparedMovieCause cause = PreparedMovieCause::StaticSwitched; // Date only
};

// The movie as the preview names it below the program folder, with backslashes and ".swf"
// ("video\time\time-x\time-x-3.swf"); the player plays MovieClip::moviePath of it. Empty for
// another kind.
QString PreparedMovieName(const PreparedMovieChoice &choice);

// The temperature the preview shows, "25°C", in the font of the size code: the characters stand
// centred in 40 columns with one empty cell after them for the small and medium fonts (48
// columns, content 40), as a time does; the large font takes 64 columns.
PreviewMatrix DrawTemperatureMatrix(int degrees, std::uint8_t sizeCode);

} // namespace tessaro
