/*
 * Turns a language name into a file in the program folder's language directory, loads it as an
 * IniFile, and answers lookups that fall back to the caller's current text. load goes through
 * pathOf, so a name that is not a plain file name, or a path that is not a file, yields the
 * default object, whose exists() is false.
 */
#include "localisation/LanguageFile.h"

#include <QFileInfo>

namespace tessaro {

LanguageFile::LanguageFile() : m_ini(QString()) { }

LanguageFile::LanguageFile(IniFile ini, bool exists) : m_ini(std::move(ini)), m_exists(exists) { }

QString LanguageFile::pathOf(const ProgramFolder &folder, const QString &language)
{
    // The name comes from the settings file: it must not reach outside the language folder.
    if (!IsPlainFileName(language))
        return {};
    return folder.shippedFile(QStringLiteral("language\\") + language + QStringLiteral(".ini"));
}

LanguageFile LanguageFile::load(const ProgramFolder &folder, const QString &language)
{
    const QString path = pathOf(folder, language);
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return LanguageFile();
    QString error;
    IniFile ini = IniFile::load(path, &error);
    // An unreadable file translates nothing, like a missing one.
    if (!error.isEmpty())
        qWarning("%s", qPrintable(error));
    // exists() is true only when the load reported no error, but the IniFile returned alongside an
    // error is still kept and used for lookups.
    return LanguageFile(std::move(ini), error.isEmpty());
}

LanguageFile LanguageFile::fromIni(IniFile ini)
{
    return LanguageFile(std::move(ini), true);
}

QString LanguageFile::translation(const QString &key, const QString &current) const
{
    return m_ini.readString(TranslationsSection, key, current);
}

bool LanguageFile::hasTranslation(const QString &key) const
{
    return m_ini.hasKey(TranslationsSection, key);
}

QString LanguageFile::message(const QString &section, const QString &key,
                              const QString &current) const
{
    return m_ini.readString(section, key, current);
}

} // namespace tessaro
