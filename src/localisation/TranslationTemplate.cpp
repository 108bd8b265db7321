/*
 * Writes the texts the windows show now, plus a fixed list of link messages, into an INI file laid
 * out like a language file. WriteTranslationTemplate loads the existing file, fills it through
 * FillTranslationTemplate and saves it, so keys not written here survive.
 */
#include "localisation/TranslationTemplate.h"

#include "localisation/LanguageFile.h"
#include "localisation/MessageTable.h"

namespace tessaro {

void FillTranslationTemplate(IniFile &file, const QList<WindowTexts> &windows,
                             const MessageTable &messages)
{
    for (const WindowTexts &window : windows) {
        for (const TranslationEntry &entry : TranslationEntries(window)) {
            QString key = entry.key;
            // Radio buttons have always been written with a small "caption" here.
            if (entry.kind == ControlKind::RadioButton && key.endsWith(QLatin1String(".Caption")))
                key.replace(key.size() - 7, 1, u'c');
            file.writeString(TranslationsSection, key, entry.text);
        }
    }
    for (const QString *key :
         {&Msg::nofile, &Msg::Sending, &Msg::NoAnswer, &Msg::AnswerError, &Msg::SetError,
          &Msg::SendingOk, &Msg::portSetError, &Msg::portopenError, &Msg::strlenError})
        file.writeString(MessageSection, *key, messages.text(*key));
}

bool WriteTranslationTemplate(const QString &path, const QList<WindowTexts> &windows,
                              const MessageTable &messages, QString *error)
{
    QString readError;
    IniFile file = IniFile::load(path, &readError);
    // A read error stops before filling, so an existing file that cannot be read is never
    // overwritten.
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    FillTranslationTemplate(file, windows, messages);
    return file.save(error);
}

} // namespace tessaro
