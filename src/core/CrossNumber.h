#pragma once

#include <QString>
#include <QStringView>

namespace tessaro {

// A cross is addressed by its ten-character number, e.g. "LD010-0006":
// two upper-case letters, three digits, a hyphen, four digits.
inline constexpr int CrossNumberLength = 10;

bool IsValidCrossNumber(QStringView number);

// "LD0" for "LD010-0006": the first three characters.
QString CrossModelCode(QStringView number);
// "LD" for "LD010-0006": the first two characters.
QString CrossModelLetters(QStringView number);

// The family decides the programme folder suffix, the animation list and the text limits.
enum class ModelFamily { FP = 0, GB = 1, HD = 2, BC = 3 };

ModelFamily ModelFamilyOfCode(QStringView modelCode);
ModelFamily ModelFamilyOf(QStringView crossNumber);
// "FP", "GB", "HD" or "BC": the sub-folder of Data1\ and Data2\ for the family.
QString FolderSuffix(ModelFamily family);
// The family from a stored integer 0..3; anything else is BC, like an unknown model.
ModelFamily ModelFamilyFromInt(int value);

} // namespace tessaro
