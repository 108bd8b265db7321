/*
 * Checks the ten-character cross number format and derives from it the model code, the model
 * letters, the family and the family's folder suffix. The family is found by matching the first
 * three characters against fixed lists. Any code not in them is BC, as is an out-of-range stored
 * integer.
 */
#include "core/CrossNumber.h"

#include <array>

namespace tessaro {

namespace {

bool isUpperLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

bool IsValidCrossNumber(QStringView number)
{
    // Only the exact length passes; the loop then wants letters at 0–1, a hyphen at 5 and digits
    // elsewhere. "LD010-0006" passes; "ld010-0006" fails on case.
    if (number.size() != CrossNumberLength)
        return false;
    for (int i = 0; i < CrossNumberLength; ++i) {
        const QChar c = number[i];
        const bool ok = i < 2 ? isUpperLetter(c) : i == 5 ? c == u'-' : isDigit(c);
        if (!ok)
            return false;
    }
    return true;
}

QString CrossModelCode(QStringView number)
{
    // The number is not validated here, so any text yields its first three characters.
    return number.left(3).toString();
}

QString CrossModelLetters(QStringView number)
{
    return number.left(2).toString();
}

ModelFamily ModelFamilyOfCode(QStringView modelCode)
{
    static constexpr std::array<const char16_t *, 4> fp = {u"FP0", u"FP1", u"FP2", u"FP3"};
    static constexpr std::array<const char16_t *, 2> gb = {u"GB0", u"GB1"};
    static constexpr std::array<const char16_t *, 11> hd
        = {u"LD0", u"LD1", u"LD2", u"LD3", u"HD1", u"HD2", u"HD3", u"HD4", u"GB2", u"GB3", u"CF0"};
    auto in = [modelCode](const auto &codes) {
        for (const char16_t *code : codes)
            if (modelCode == QStringView(code))
                return true;
        return false;
    };
    // The lists are tried as FP, GB, HD in turn. GB2 and GB3 share the GB letters but are in the
    // HD list, and LD4 is in none, so it is BC.
    if (in(fp))
        return ModelFamily::FP;
    if (in(gb))
        return ModelFamily::GB;
    if (in(hd))
        return ModelFamily::HD;
    return ModelFamily::BC;
}

ModelFamily ModelFamilyOf(QStringView crossNumber)
{
    return ModelFamilyOfCode(crossNumber.left(3));
}

QString FolderSuffix(ModelFamily family)
{
    switch (family) {
    case ModelFamily::FP:
        return QStringLiteral("FP");
    case ModelFamily::GB:
        return QStringLiteral("GB");
    case ModelFamily::HD:
        return QStringLiteral("HD");
    case ModelFamily::BC:
        break;
    }
    return QStringLiteral("BC");
}

ModelFamily ModelFamilyFromInt(int value)
{
    // The enum values 0..3 are FP, GB, HD, BC in that order, so the cast holds for them; 5 or -1
    // give BC.
    return value >= 0 && value <= 3 ? static_cast<ModelFamily>(value) : ModelFamily::BC;
}

} // namespace tessaro
