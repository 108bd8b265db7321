/*
 * Maps the four known language names to Qt locale codes and keeps at most one QTranslator for Qt's
 * own strings installed on the application. apply sets the default locale first, then swaps the
 * translator. The destructor removes any translator still installed before the unique_ptr deletes
 * it.
 */
#include "localisation/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace tessaro {

QString QtLanguageCode(const QString &language)
{
    if (language == u"FRANCAIS")
        return QStringLiteral("fr");
    if (language == u"ENGLISH")
        return QStringLiteral("en");
    if (language == u"NEDERLANDS")
        return QStringLiteral("nl");
    if (language == u"ITALIANO")
        return QStringLiteral("it");
    return {};
}

QtTranslations::QtTranslations(QString folder)
    : m_folder(folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                                : std::move(folder))
{
}

QtTranslations::~QtTranslations()
{
    if (m_translator)
        QCoreApplication::removeTranslator(m_translator.get());
}

QLocale InterfaceLocale(const QString &language)
{
    // English as written in Europe: day before month.
    if (language == u"ENGLISH")
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    const QString code = QtLanguageCode(language);
    // Any name outside the four known ones falls back to the system locale; ENGLISH has already
    // returned above with its UK locale.
    return code.isEmpty() ? QLocale::system() : QLocale(code);
}

bool QtTranslations::apply(const QString &language)
{
    // Dates, numbers and sizes in Qt's dialogs follow the language as its words do.
    QLocale::setDefault(InterfaceLocale(language));
    if (m_translator) {
        QCoreApplication::removeTranslator(m_translator.get());
        m_translator.reset();
    }
    const QString code = QtLanguageCode(language);
    // The previous translator is already removed at this point, so an unknown language or a
    // missing qtbase file leaves Qt's untranslated strings rather than the previous language's.
    if (code.isEmpty())
        return false;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_") + code, m_folder))
        return false;
    QCoreApplication::installTranslator(translator.get());
    m_translator = std::move(translator);
    return true;
}

} // namespace tessaro
