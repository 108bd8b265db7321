/*
 * Maps an animation number to the copy the crosses keep for the interface language, by way of a
 * language index.
 */
#include "core/AnimationLanguage.h"

namespace tessaro {

int LanguageIndex(const QString &language)
{
    if (language == u"FRANCAIS")
        return 0;
    if (language == u"ENGLISH")
        return 2;
    if (language == u"NEDERLANDS")
        return 3;
    return 1;
}

int LanguageVariantNumber(int number, int languageIndex)
{
    if (languageIndex == 0)
        return number;
    if (number == 6)
        return 80 + languageIndex;
    if (number == 11)
        return 83 + languageIndex;
    // Example: 20 in ENGLISH (index 2) gives 2 + 60 + 35 = 97; 6 in NEDERLANDS gives 83.
    if (number >= 17 && number <= 29)
        return languageIndex + 3 * number + 35;
    return number;
}

int LanguageAnimationNumber(int number, const QString &language)
{
    return LanguageVariantNumber(number, LanguageIndex(language));
}

} // namespace tessaro
