/*
 * Free helpers around the language files: listing the names on offer, showing them, reading
 * captions without mnemonics, splitting yes/no captions, collecting effect names, and storing the
 * chosen language. StoreLanguage loads the whole settings file before writing one entry, so the
 * other entries are saved back as they were read.
 */
#include "localisation/Languages.h"

#include "core/IniFile.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace tessaro {

QStringList ListLanguages(const ProgramFolder &folder)
{
    // The program folder's language files and the installed ones. Name filters match without
    // regard to case, as "*.ini" does on Windows.
    const QStringList files
        = folder.shippedFileNames(QStringLiteral("language"), {QStringLiteral("*.ini")});
    QStringList names;
    for (const QString &file : files) {
        const QString name = QFileInfo(file).completeBaseName();
        // Besides the two excluded spellings, a file named just ".ini" gives an empty base name
        // and is skipped.
        if (name.isEmpty() || name == u"Marbletix" || name == u"marbletix")
            continue;
        names.append(name);
    }
    names.removeDuplicates(); // the folder's copy of an installed file
    // Sorts without regard to case first, then falls back to the case-sensitive compare for names
    // equal but for case, so the order is strict: "english" and "ENGLISH" sort as "ENGLISH",
    // "english".
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

QString LanguageOwnName(const QString &language)
{
    if (language == u"FRANCAIS")
        return QString::fromUtf8("Français");
    if (language == u"ENGLISH")
        return QStringLiteral("English");
    if (language == u"NEDERLANDS")
        return QStringLiteral("Nederlands");
    if (language == u"ITALIANO")
        return QStringLiteral("Italiano");
    return language;
}

QString WithoutMnemonic(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // "R&&D": at i=1 the '&' moves i to 2, which appends the second '&', giving "R&D". A
        // trailing '&' has no character after it and is kept.
        if (caption.at(i) == u'&' && i + 1 < caption.size())
            ++i; // the next character stands as it is, a second '&' included
        text.append(caption.at(i));
    }
    return text;
}

bool HasYesNoCaptions(const QString &language)
{
    return language == u"FRANCAIS" || language == u"ENGLISH" || language == u"ITALIANO"
        || language == u"NEDERLANDS";
}

YesNoCaptions SplitYesNo(const QString &yesNo)
{
    // "OUI NON": left(3) gives "OUI", and mid(4) skips the separator at index 3 to give "NON". A
    // string of four characters or fewer yields an empty no word.
    return {yesNo.left(3), yesNo.mid(4)};
}

QStringList LanguageEffectNames(const LanguageFile &language, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name
            = language.translation(QStringLiteral("tpform.ComboBox1Items.%1").arg(i), QString());
        if (name.isEmpty())
            name = language.translation(QStringLiteral("tpform.lst2Items.%1").arg(i), QString());
        names.append(name);
    }
    return names;
}

bool StoreLanguage(const ProgramFolder &folder, const QString &language, QString *error)
{
    QString readError;
    IniFile settings = IniFile::load(folder.settingsFile(), &readError);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    settings.writeString(QStringLiteral("Language"), QStringLiteral("Language"), language);
    return settings.save(error);
}

} // namespace tessaro
