/*
 * Reads, cleans and stores the names of the 29 animations, kept as keys n1..n29 in the [name]
 * section of the settings file. Both reading and storing pass every value through
 * CleanAnimationName, so a stored name is already in the form that reading it would give.
 */
#include "editor/AnimationNames.h"

#include "core/IniFile.h"
#include "editor/SettingsWrite.h"

namespace tessaro {

namespace {

const QString NameSection = QStringLiteral("name");

QString keyOf(int number)
{
    // Example: number 7 gives the key "n7".
    return QStringLiteral("n%1").arg(number);
}

} // namespace

QString DefaultAnimationName(int number)
{
    return QStringLiteral("Animation %1").arg(number);
}

QString CleanAnimationName(int number, const QString &typed)
{
    QString name = typed;
    // A line break would end the value in the settings file and start a stray key.
    for (QChar &c : name)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    // Trimming before the cut keeps leading spaces from using up the 40 characters; trimming again
    // removes a space the cut leaves at the end.
    name = name.trimmed().left(MaxAnimationNameLength).trimmed();
    // A name of only spaces or control characters falls back to "Animation N".
    return name.isEmpty() ? DefaultAnimationName(number) : name;
}

QStringList ReadAnimationNames(const IniFile &settings)
{
    QStringList names;
    for (int number = 1; number <= AnimationNameCount; ++number)
        names.append(CleanAnimationName(number, settings.readString(NameSection, keyOf(number))));
    return names;
}

bool StoreAnimationNames(const QString &settingsPath, const QStringList &names,
                         UnsavedSettings &unsaved, QString *error)
{
    return WriteSettings(
        settingsPath,
        [&names](IniFile &settings) {
            // names.value gives an empty string past the end of the list, so a short list writes
            // default names for the rest; entries beyond 29 are ignored.
            for (int number = 1; number <= AnimationNameCount; ++number)
                settings.writeString(NameSection, keyOf(number),
                                     CleanAnimationName(number, names.value(number - 1)));
        },
        unsaved, error);
}

} // namespace tessaro
