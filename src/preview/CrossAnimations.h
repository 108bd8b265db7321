#pragma once

#include "preview/PreviewGrid.h"

#include <QString>

#include <span>

namespace tessaro {

// The animations our crosses hold, as we draw them for the preview movies and for the simulated
// cross: one table row per animation number, each drawn on the 48 x 48 cross by a small motif
// function. Language animations show a word of the interface language in the band.
struct CrossAnimation
{
    int number = 0;
    const char *motif = ""; // what it shows, for people reading the table
    int frameCount = 0;
    int staticFrame = 0; // the frame its static form stands on
    // The word in French, Italian, English, Dutch (language index order 0, 1, 2, 3); a "|" splits
    // it over two lines. Null for an animation without words.
    const char *words[4] = {nullptr, nullptr, nullptr, nullptr};

    bool hasWords() const { return words[0] != nullptr; }
};

// Every animation, by rising number.
std::span<const CrossAnimation> CrossAnimations();
// Null for a number we do not draw.
const CrossAnimation *FindCrossAnimation(int number);

// The word shown by a language animation in the language of `languageIndex` (0 French,
// 1 Italian and any other language, 2 English, 3 Dutch); empty without words.
QString CrossAnimationWord(const CrossAnimation &animation, int languageIndex);

// One frame (taken modulo the frame count) on the cross: lit cells green or white, unlit cells
// black, the corners outside the cross white. `colourless` lights every cell in green only.
PreviewGrid DrawCrossAnimationFrame(const CrossAnimation &animation, int frame, int languageIndex,
                                    bool colourless);

// The animation a cross is told to play: the base number and the language of a language-variant
// number (81..83 for 6, 84..86 for 11, L + 3 N + 35 for 17..29), the number itself otherwise.
struct AnimationVariant
{
    int number = 0;
    int languageIndex = 0;
};
AnimationVariant AnimationOfVariantNumber(int variant);

} // namespace tessaro
