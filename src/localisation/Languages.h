#pragma once

#include "core/ProgramFolder.h"

#include "localisation/LanguageFile.h"

#include <QString>
#include <QStringList>

namespace tessaro {

// The language the language window offers first.
inline const QString PresetLanguage = QStringLiteral("FRANCAIS");

// The languages offered: the base names of language\*.ini, except "Marbletix" and
// "marbletix" (compared exactly; other spellings are offered). Sorted by name without regard
// to case, as the file system of the original platform lists them.
QStringList ListLanguages(const ProgramFolder &folder);

// How the language window shows a language: the shipped ones by their own name ("Français"),
// any other by its file name.
QString LanguageOwnName(const QString &language);

// A menu caption as it reads, without its mnemonic: "&Quitter" is "Quitter", "R&&D" is "R&D".
QString WithoutMnemonic(const QString &caption);

// The four shipped languages, whose message YES_NO gives the editor's yes/no captions.
bool HasYesNoCaptions(const QString &language);

// The yes/no captions held by the message YES_NO: a three-character yes word, one separator,
// then the no word ("OUI NON").
struct YesNoCaptions
{
    QString yes;
    QString no;
};
YesNoCaptions SplitYesNo(const QString &yesNo);

// The editor's effect names in a language, by position (empty where the file names none):
// `tpform.ComboBox1Items.i`, the hidden effect selector's entries that every language file
// carries, or `tpform.lst2Items.i` where a file holds only that older key.
QStringList LanguageEffectNames(const LanguageFile &language, int count);

// Writes [Language] Language to the settings file. An unreadable settings file is left alone
// (false, with the reason), so a language change never loses the other settings.
bool StoreLanguage(const ProgramFolder &folder, const QString &language, QString *error = nullptr);

} // namespace tessaro
