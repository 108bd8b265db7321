#pragma once

#include <QStringView>

#include <array>

namespace tessaro {

// The cross model codes a text item is rendered for, in the order of its picture fields.
inline constexpr std::array<QStringView, 10> TextBitmapModelCodes {
    u"LD0", u"LD1", u"GB0", u"GB1", u"HD1", u"HD2", u"HD3", u"HD4", u"CF0", u"FP0"};

// A model code counts as an HD code when it contains "HD".
inline bool IsHdModelCode(QStringView modelCode)
{
    return modelCode.contains(u"HD");
}

// The widest text a Texte item may be, in pixels: 720 when any selected cross is not of the HD
// family, else 1080.
inline constexpr int NarrowTextWidthLimit = 720;
inline constexpr int WideTextWidthLimit = 1080;

} // namespace tessaro
