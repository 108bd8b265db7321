#pragma once

#include "core/IniFile.h"
#include "core/ProgramFolder.h"

#include <QString>

namespace tessaro {

// A language file "language\" + name + ".ini": [Translations] holds the captions, hints and
// list entries of the windows, [Message] and [NewMessage] the message table. A missing file,
// or a name that is not a plain file name, reads as empty: every text keeps its current value.
class LanguageFile
{
public:
    LanguageFile();
    static LanguageFile load(const ProgramFolder &folder, const QString &language);
    static LanguageFile fromIni(IniFile ini);

    // The file of a language; empty for a name that would leave the language folder.
    static QString pathOf(const ProgramFolder &folder, const QString &language);

    bool exists() const { return m_exists; }
    const IniFile &ini() const { return m_ini; }

    // The translation of `key`, or `current` when the file has none.
    QString translation(const QString &key, const QString &current) const;
    bool hasTranslation(const QString &key) const;
    // A message of [Message] or [NewMessage], or `current` when the file has none.
    QString message(const QString &section, const QString &key, const QString &current) const;

private:
    explicit LanguageFile(IniFile ini, bool exists);

    IniFile m_ini;
    bool m_exists = false;
};

inline const QString TranslationsSection = QStringLiteral("Translations");
inline const QString MessageSection = QStringLiteral("Message");
inline const QString NewMessageSection = QStringLiteral("NewMessage");

} // namespace tessaro
