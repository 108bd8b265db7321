/*
 * Maps an interface language name to its FAQ document and support address. The lookups scan small
 * static tables by exact, case-sensitive match. The readers reload the settings file on every call
 * and fall back to a default when a key is absent.
 */
#include "app/Faq.h"

#include "app/StartupSettings.h"
#include "core/IniFile.h"

namespace tessaro {

// "francais" in lower case matches no entry and gives an empty path, like an unknown language.
QString FaqDocument(const ProgramFolder &folder, const QString &language)
{
    static const struct
    {
        const char *language;
        const char *file;
    } documents[] = {{"FRANCAIS", "FAQ_fr.pdf"},
                     {"ENGLISH", "FAQ_en.pdf"},
                     {"NEDERLANDS", "FAQ_hol.pdf"},
                     {"ITALIANO", "FAQ_it.pdf"}};
    for (const auto &entry : documents)
        if (language == QLatin1String(entry.language))
            return folder.shippedFile(QStringLiteral("FAQ\\") + QLatin1String(entry.file));
    return {};
}

QString CurrentLanguage(const ProgramFolder &folder)
{
    return IniFile::load(folder.settingsFile())
        .readString(QStringLiteral("Language"), QStringLiteral("Language"), DefaultLanguage);
}

QString DefaultSupportAddress(const QString &language)
{
    // Each language has its own desk; the others write to the English one.
    static const struct
    {
        const char *language;
        const char *address;
    } desks[] = {{"FRANCAIS", "support.fr@tessaro.example"},
                 {"NEDERLANDS", "support.nl@tessaro.example"},
                 {"ITALIANO", "support.it@tessaro.example"}};
    for (const auto &desk : desks)
        if (language == QLatin1String(desk.language))
            return QLatin1String(desk.address);
    return QStringLiteral("support@tessaro.example");
}

// The key under [support] is the language name itself, so a value in the settings overrides the
// built-in desk.
QString SupportAddress(const ProgramFolder &folder, const QString &language)
{
    return IniFile::load(folder.settingsFile())
        .readString(QStringLiteral("support"), language, DefaultSupportAddress(language));
}

} // namespace tessaro
