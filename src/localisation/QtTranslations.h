#pragma once

#include <QLocale>
#include <QString>

#include <memory>

class QTranslator;

namespace tessaro {

// The locale code of Qt's own translations for a language file: "fr" for FRANCAIS, "en",
// "nl", "it"; empty for any other language (Qt's strings then stay as Qt writes them).
QString QtLanguageCode(const QString &language);

// The locale of a language file: dates, numbers and sizes as its speakers write them; the
// system's for any other language.
QLocale InterfaceLocale(const QString &language);

// Qt's own strings (message box buttons, file dialogs, the context menus of text fields) in
// the interface language: qtbase_<code>.qm from the folder of Qt's translations, installed on
// the application and replaced when the language changes. A missing file leaves Qt's English.
class QtTranslations
{
public:
    // `folder` defaults to where the system keeps Qt's translations.
    explicit QtTranslations(QString folder = QString());
    ~QtTranslations();
    QtTranslations(const QtTranslations &) = delete;
    QtTranslations &operator=(const QtTranslations &) = delete;

    // Removes the translation of the previous language and installs that of `language`; makes
    // its locale the default one.
    // False when there is none to install (an unknown language, or the file is absent).
    bool apply(const QString &language);

private:
    QString m_folder;
    std::unique_ptr<QTranslator> m_translator;
};

} // namespace tessaro
