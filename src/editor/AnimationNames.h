#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

class IniFile;
class UnsavedSettings;

// The names the pharmacy gives its animations, [name] n1 ... n29 of the settings file.
inline constexpr int AnimationNameCount = 29;
// Longer names are cut: they are labels, not texts for the crosses.
inline constexpr int MaxAnimationNameLength = 40;

// "Animation 7": the name of an animation nobody named.
QString DefaultAnimationName(int number);
// What is kept of a typed name: one line (line breaks and tabs become spaces), trimmed, at most
// MaxAnimationNameLength characters; nothing left gives the default name.
QString CleanAnimationName(int number, const QString &typed);

// The 29 names, n1 first; a missing or empty key gives the default name.
QStringList ReadAnimationNames(const IniFile &settings);
// Writes the names (cleaned; missing ones as defaults) into the settings file. A file that did
// not read cleanly is not rewritten: the names then apply for this run only, and the reason is
// returned in `error`.
bool StoreAnimationNames(const QString &settingsPath, const QStringList &names,
                         UnsavedSettings &unsaved, QString *error = nullptr);

} // namespace tessaro
