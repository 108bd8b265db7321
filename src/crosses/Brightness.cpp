/*
 * Maps brightness between three forms: the two keys in the settings file, the single 0..3 level of
 * the window, and the payload sent to the crosses. Each programme kind has its own keys and its
 * own command byte.
 */
#include "crosses/Brightness.h"

#include "core/IniFile.h"
#include "link/Frames.h"

namespace tessaro {

QString BrightnessAutoKey(ProgrammeKind kind)
{
    return kind == ProgrammeKind::Normal ? QStringLiteral("brightauto")
                                         : QStringLiteral("Sbrightauto");
}

QString BrightnessLevelKey(ProgrammeKind kind)
{
    return kind == ProgrammeKind::Normal ? QStringLiteral("bright") : QStringLiteral("Sbright");
}

int BrightnessLevelOf(const BrightnessPair &pair)
{
    // Auto 1 gives 0*(bright-1)+0 = 0 whatever bright holds. Auto 2 with bright 3 gives 1*2+1 = 3.
    // Auto 3 with bright 3 gives 2*2+2 = 6, which is out of range and falls to 0.
    const int level = (pair.autoValue - 1) * (pair.bright - 1) + pair.autoValue - 1;
    return level >= 0 && level <= 3 ? level : 0;
}

BrightnessPair LoadBrightness(const IniFile &settings, ProgrammeKind kind)
{
    BrightnessPair pair;
    pair.autoValue = settings.readInt(BrightnessSection, BrightnessAutoKey(kind), 1);
    pair.bright = settings.readInt(BrightnessSection, BrightnessLevelKey(kind), 1);
    return pair;
}

void SaveBrightness(IniFile &settings, ProgrammeKind kind, int level)
{
    // Levels outside 1..3 are stored as automatic, and the level key is left untouched.
    if (level <= 0 || level > 3) {
        settings.writeInt(BrightnessSection, BrightnessAutoKey(kind), 1);
        return;
    }
    settings.writeInt(BrightnessSection, BrightnessAutoKey(kind), 2);
    settings.writeInt(BrightnessSection, BrightnessLevelKey(kind), level);
}

ByteString BrightnessPayload(ProgrammeKind kind, int level)
{
    // A level outside 0..3 is sent as digit '0', the same as automatic.
    const char digit = static_cast<char>('0' + (level >= 0 && level <= 3 ? level : 0));
    ByteString payload;
    if (kind == ProgrammeKind::Normal) {
        payload.append(static_cast<char>(Command::BrightnessNormal));
        payload.append(digit);
        // Only the normal programme's payload ends with the PayloadEnd bytes.
        payload.append(ToBytes(PayloadEnd));
    } else {
        payload.append(static_cast<char>(Command::BrightnessSpecial));
        payload.append(digit);
    }
    return payload;
}

} // namespace tessaro
