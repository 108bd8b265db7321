#pragma once

#include <QString>

#include <functional>

namespace tessaro {

class IniFile;
class UnsavedSettings;

// Writes some keys into the settings file at `path`. A file that did not read cleanly is left
// as it is (rewriting it would lose what it holds); then, or when the write fails, the keys are
// kept in `unsaved` so that they still apply for this run. False with the reason when the file
// did not take them.
bool WriteSettings(const QString &path, const std::function<void(IniFile &)> &write,
                   UnsavedSettings &unsaved, QString *error = nullptr);

} // namespace tessaro
