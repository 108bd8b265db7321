#pragma once

#include "core/CrossNumber.h"

#include <QList>
#include <QString>

namespace tessaro {

class IniFile;

// The animations a model family offers, as the settings file lists them: catalogue position p
// (from 1) holds animation number numbers[p - 1]; colours[v - 1] is the colourless-form value
// of language-variant number v (0: the animation has none).
struct AnimationNumbers
{
    QList<int> numbers;
    QList<int> colours;
};

// [AnimationList]: HD and BC take SpecilList then LDList; FP takes GBList alone; GB takes
// SpecilList then GBList. ColorList gives the colours. Entries that are not numbers 0..255 are
// left out.
AnimationNumbers ReadAnimationNumbers(const IniFile &settings, ModelFamily family, bool fpFlag);

// Comma-separated decimal numbers 0..255; anything else in the list is skipped.
QList<int> ParseNumberList(const QString &text);

} // namespace tessaro
