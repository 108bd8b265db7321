/*
 * Maps a stored skin name onto a fixed list of widget styles, where entry 0 (empty) is the
 * desktop's own style, and reads or writes it under [skin] skin.
 */
#include "app/Skin.h"

#include "core/IniFile.h"
#include "editor/SettingsWrite.h"

namespace tessaro {

namespace {
const QString SkinSection = QStringLiteral("skin");
const QString SkinKey = QStringLiteral("skin");
} // namespace

QStringList SkinStyles()
{
    // Both are built into Qt Widgets, so they exist wherever the program runs.
    return {QString(), QStringLiteral("Fusion"), QStringLiteral("Windows")};
}

int SkinIndex(const QString &stored)
{
    const QStringList styles = SkinStyles();
    // Starting at 1 means the empty entry is never matched: " fusion " trims and matches index 1,
    // while "Motif" falls back to 0.
    for (int i = 1; i < styles.size(); ++i)
        if (styles.at(i).compare(stored.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

QString ReadSkin(const IniFile &settings)
{
    return SkinStyles().at(SkinIndex(settings.readString(SkinSection, SkinKey)));
}

bool StoreSkin(const QString &settingsPath, const QString &skin, UnsavedSettings &unsaved,
               QString *error)
{
    // The skin is normalised before writing, so an unknown name is stored as empty and the
    // spelling follows the list.
    const QString style = SkinStyles().at(SkinIndex(skin));
    return WriteSettings(
        settingsPath,
        [&style](IniFile &settings) { settings.writeString(SkinSection, SkinKey, style); }, unsaved,
        error);
}

} // namespace tessaro
