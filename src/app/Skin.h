#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

class IniFile;
class UnsavedSettings;

// The looks the windows can take, [skin] skin of the settings file: the desktop's own style
// (empty), or one of the styles every Qt installation has.
QStringList SkinStyles();
// The place of a stored skin among SkinStyles(), compared without regard to case; an unknown
// or empty one is the desktop's style (0).
int SkinIndex(const QString &stored);

QString ReadSkin(const IniFile &settings);
// Keeps the skin for the next start; as every settings write, never into a file that did not
// read cleanly (then it applies for this run only).
bool StoreSkin(const QString &settingsPath, const QString &skin, UnsavedSettings &unsaved,
               QString *error = nullptr);

} // namespace tessaro
