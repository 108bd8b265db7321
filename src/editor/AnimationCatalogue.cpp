/*
 * Turns settings-file lists into the animation numbers the editor offers, and answers by 1-based
 * position with the number, a display name, a colour value or a preview movie path. buildStartup
 * fills the numbers from the [Animination] lines, keeps the GB lists shifted by GBADD and gives
 * generic names. GetAnimationList instead takes the numbers and colours from [AnimationList] by
 * model family and names each entry from the language file. The lookups read whatever the fills
 * left: previewMovie uses the per-language list that only buildStartup sets and the language that
 * only GetAnimationList sets.
 */
#include "editor/AnimationCatalogue.h"

#include "core/AnimationLanguage.h"
#include "core/IniFile.h"
#include "localisation/LanguageFile.h"

namespace tessaro {

namespace {

const QString GbSection = QStringLiteral("GBAnimination");
// These defaults are used when the settings file has no GB or LanguageAni key.
const QString DefaultGbList
    = QStringLiteral("01,02,04,05,06,21,22,24,25,26,28,29,30,31,32,33,34,35,36,37,38,39,40,41");
const QString DefaultLanguageAni = QStringLiteral("14,15,16,17,19,20,21,23,24,25");

constexpr int MaxStartupEntries = 255;
// The key of an [Animination] line is nine characters, then the number.
constexpr int StartupKeyPrefix = 9;

QString TwoDigitText(int number)
{
    // Pads to two digits: 5 gives "05", while 123 stays "123".
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

QStringList Shifted(const QString &list, int gbAdd)
{
    QStringList shifted;
    // Empty parts and parts that are not integers are dropped. With gbAdd 2, "01, 05" gives "03"
    // and "07".
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = part.trimmed().toInt(&ok);
        if (ok)
            shifted.append(TwoDigitText(number + gbAdd));
    }
    return shifted;
}

} // namespace

QList<int> ParseNumberList(const QString &text)
{
    QList<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        // Values outside 0 to 255 are dropped silently: " 7,x,300" gives [7].
        if (ok && value >= 0 && value <= 255)
            numbers.append(value);
    }
    return numbers;
}

AnimationNumbers ReadAnimationNumbers(const IniFile &settings, ModelFamily family, bool fpFlag)
{
    const QString section = QStringLiteral("AnimationList");
    auto list = [&](const char *key) {
        return ParseNumberList(settings.readString(section, QLatin1String(key)));
    };
    AnimationNumbers catalogue;
    // FP with the flag reads GBList alone. GB, or FP without the flag, puts SpecilList before
    // GBList. Any other family puts SpecilList before LDList.
    if (family == ModelFamily::FP && fpFlag)
        catalogue.numbers = list("GBList");
    else if (family == ModelFamily::GB || family == ModelFamily::FP)
        catalogue.numbers = list("SpecilList") + list("GBList");
    else
        catalogue.numbers = list("SpecilList") + list("LDList");
    catalogue.colours = list("ColorList");
    return catalogue;
}

GbAnimationLists ShiftGbAnimationLists(const QString &gb, const QString &languageAni, int gbAdd)
{
    // With no shift, the lists come back exactly as read, neither sorted nor reformatted.
    if (gbAdd == 0)
        return {gb, languageAni};
    QStringList gbList = Shifted(gb, gbAdd);
    QStringList languageList = Shifted(languageAni, gbAdd);
    // The numbers 01 up to gbAdd are added, then everything is sorted. For example, gb "01,02"
    // with gbAdd 2 shifts to "03,04", gains "01,02" and becomes "01,02,03,04". The sort compares
    // text, which matches number order while every entry has two digits.
    for (int number = 1; number <= gbAdd; ++number)
        gbList.append(TwoDigitText(number));
    gbList.sort();
    languageList.sort();
    return {gbList.join(QLatin1Char(',')), languageList.join(QLatin1Char(','))};
}

QList<int> StartupAnimationNumbers(const QStringList &sectionLines)
{
    QList<int> numbers;
    // Index 0 of sectionLines is skipped, and at most 255 numbers are taken.
    for (qsizetype i = 1; i < sectionLines.size() && numbers.size() < MaxStartupEntries; ++i) {
        const QString &line = sectionLines.at(i);
        // Only lines whose text ends in "1" count. The number is what lies between the
        // nine-character prefix and "=", so "Animation12=1" gives 12; a line with "=" at index 9
        // or before is skipped.
        if (!line.endsWith(QLatin1Char('1')))
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= StartupKeyPrefix)
            continue;
        bool ok = false;
        const int number = line.mid(StartupKeyPrefix, equals - StartupKeyPrefix).toInt(&ok);
        if (ok && number >= 0 && number <= 255)
            numbers.append(number);
    }
    return numbers;
}

QString AnimationNameKey(const QString &language, int number, int position)
{
    // FRANCAIS indexes names by animation number, other languages by list position. Number 21 at
    // position 3 gives item 20 in FRANCAIS and item 2 otherwise.
    const int index = language == u"FRANCAIS" ? number - 1 : position - 1;
    return QStringLiteral("filetypeForm.ComboBox2Items.") + QString::number(index);
}

void AnimationCatalogue::buildStartup(const IniFile &settings)
{
    const GbAnimationLists lists = ShiftGbAnimationLists(
        settings.readString(GbSection, QStringLiteral("GB"), DefaultGbList),
        settings.readString(GbSection, QStringLiteral("LanguageAni"), DefaultLanguageAni),
        settings.readInt(GbSection, QStringLiteral("GBADD"), 0));
    m_gbList = lists.gb;
    m_languageAni = lists.languageAni;
    // buildStartup leaves m_colours and m_language as they were.
    m_numbers = StartupAnimationNumbers(settings.sectionLines(QStringLiteral("Animination")));
    m_names.clear();
    for (int n = 1; n <= count(); ++n)
        m_names.append(QStringLiteral("Animination ") + QString::number(n));
}

void AnimationCatalogue::GetAnimationList(const IniFile &settings, const LanguageFile &languageFile,
                                          const QString &language, ModelFamily family, bool fpFlag)
{
    const AnimationNumbers numbers = ReadAnimationNumbers(settings, family, fpFlag);
    m_numbers = numbers.numbers;
    m_colours = numbers.colours;
    m_language = language;
    // m_numbers is replaced before the names are built, because each name's key reads numberAt.
    m_names.clear();
    for (int position = 1; position <= count(); ++position)
        m_names.append(languageFile.translation(
            AnimationNameKey(language, numberAt(position), position), QString()));
}

int AnimationCatalogue::numberAt(int position) const
{
    // Positions are 1-based; any position outside the list gives -1.
    return position >= 1 && position <= count() ? m_numbers.at(position - 1) : -1;
}

QString AnimationCatalogue::nameAt(int position) const
{
    return position >= 1 && position <= m_names.size() ? m_names.at(position - 1) : QString();
}

int AnimationCatalogue::colourValueAt(int position) const
{
    const int number = numberAt(position);
    if (number < 0)
        return 0;
    // The colour list is indexed, 1-based, by the language variant of the number. An unknown
    // position or a variant out of range gives 0.
    const int variant = LanguageVariantNumber(number, LanguageIndex(m_language));
    return variant >= 1 && variant <= m_colours.size() ? m_colours.at(variant - 1) : 0;
}

QString AnimationCatalogue::previewMovie(bool isStatic, int position, const QString &dirtext) const
{
    const int number = numberAt(position);
    if (number < 0)
        return {};
    // Paths use backslashes. A dirtext of "0" picks "video"; any other value picks "video2G".
    const QString folder = dirtext == u"0" ? QStringLiteral("video") : QStringLiteral("video2G");
    const QString file = QString::number(number) + QStringLiteral(".swf");
    // Spaces are removed, so "21, 22" still matches. The test compares the two-digit form, so 5 is
    // found only as "05".
    const QStringList perLanguage = m_languageAni.split(QLatin1Char(','), Qt::SkipEmptyParts)
                                        .replaceInStrings(QStringLiteral(" "), QString());
    // A number listed per language gets a country folder unless the language is FRANCAIS. With
    // ENGLISH, dirtext "0", number 21 and not static, the path is
    // "video\SAnimination\English\21.swf". A language not named here gives an empty path.
    if (perLanguage.contains(TwoDigitText(number)) && m_language != u"FRANCAIS") {
        QString country;
        if (m_language == u"ENGLISH")
            country = QStringLiteral("English");
        else if (m_language == u"NEDERLANDS")
            country = QStringLiteral("Belgium");
        else if (m_language == u"ITALIANO")
            country = QStringLiteral("Italian");
        else
            return {};
        const QString base = folder + QStringLiteral("\\SAnimination\\") + country + u'\\';
        return isStatic ? base + QStringLiteral("S\\") + file : base + file;
    }
    // Otherwise the shared file is used: "video\Ani_Static\21.swf" when static, "video\21.swf"
    // when not.
    return isStatic ? folder + QStringLiteral("\\Ani_Static\\") + file : folder + u'\\' + file;
}

} // namespace tessaro
