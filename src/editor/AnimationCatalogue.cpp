#include "editor/AnimationCatalogue.h"

#include "core/IniFile.h"

namespace tessaro {

QList<int> ParseNumberList(const QString &text)
{
    QList<int> numbers;
    for (const QString &part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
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
    if (family == ModelFamily::FP && fpFlag)
        catalogue.numbers = list("GBList");
    else if (family == ModelFamily::GB || family == ModelFamily::FP)
        catalogue.numbers = list("SpecilList") + list("GBList");
    else
        catalogue.numbers = list("SpecilList") + list("LDList");
    catalogue.colours = list("ColorList");
    return catalogue;
}

} // namespace tessaro
