#pragma once

#include <QString>

namespace tessaro {

// Some animations show a word and so exist once per interface language; the crosses keep each
// language's copy under its own number. The catalogue, the editor and the upload all find that
// number here.

// The language index of an interface language: FRANCAIS 0, ENGLISH 2, NEDERLANDS 3, any other
// (ITALIANO among them) 1.
int LanguageIndex(const QString &language);

// The language-variant number of animation `number`: French keeps the number; otherwise 6 is
// 80 + index, 11 is 83 + index, 17..29 are index + 3 x number + 35, and the rest keep theirs.
int LanguageVariantNumber(int number, int languageIndex);

// The upload's name for the same: the variant of `number` in the interface language.
int LanguageAnimationNumber(int number, const QString &language);

} // namespace tessaro
