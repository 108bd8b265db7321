#pragma once

#include "core/ByteString.h"
#include "core/ProgrammeKind.h"

#include <QString>

namespace tessaro {

class IniFile;

inline const QString BrightnessSection = QStringLiteral("bright");

// The stored pair of a programme kind: [bright] brightauto/bright (normal) or
// Sbrightauto/Sbright (special).
struct BrightnessPair
{
    int autoValue = 1; // 1 automatic, 2 manual
    int bright = 1; // 1 low, 2 normal, 3 strong
};

// 0 automatic, 1 low, 2 normal, 3 strong.
enum class BrightnessLevel { Automatic = 0, Low = 1, Normal = 2, Strong = 3 };

QString BrightnessAutoKey(ProgrammeKind kind);
QString BrightnessLevelKey(ProgrammeKind kind);

// Automatic gives 0 whatever the level holds; manual gives the stored level. A pair outside the
// values the window writes (a hand-edited file) reads as automatic.
int BrightnessLevelOf(const BrightnessPair &pair);

BrightnessPair LoadBrightness(const IniFile &settings, ProgrammeKind kind);
// "Automatique" (level 0) writes only the auto key, so the former manual level survives;
// levels 1..3 write manual and the level.
void SaveBrightness(IniFile &settings, ProgrammeKind kind, int level);

// Normal programme: 0xDC, the level digit, 0xFF 0x27. Special: 0xDE, the level digit.
ByteString BrightnessPayload(ProgrammeKind kind, int level);

} // namespace tessaro
