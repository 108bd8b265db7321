#pragma once

#include "core/ProgramFolder.h"

#include <QString>

namespace tessaro {

// The questions-and-answers document of an interface language ("FAQ\FAQ_fr.pdf" for
// "FRANCAIS"); empty for a language that has none.
QString FaqDocument(const ProgramFolder &folder, const QString &language);

// [Language] Language of the settings file, "Chinese" when absent.
QString CurrentLanguage(const ProgramFolder &folder);

// The support desk of a language (support.fr@tessaro.example for "FRANCAIS"); the English
// desk for a language that has none of its own.
QString DefaultSupportAddress(const QString &language);
// The support address shown by the help panel and the contact page for a language:
// [support] <language> of the settings file, or the desk of the language.
QString SupportAddress(const ProgramFolder &folder, const QString &language);

} // namespace tessaro
