/*
 * Runs the key-writing callback twice: once on an empty IniFile that collects just the changed
 * keys, and once on the loaded settings file before saving it. The collected keys are always
 * recorded in `unsaved`, together with whether the save succeeded.
 */
#include "editor/SettingsWrite.h"

#include "core/IniFile.h"
#include "core/UnsavedSettings.h"

namespace tessaro {

bool WriteSettings(const QString &path, const std::function<void(IniFile &)> &write,
                   UnsavedSettings &unsaved, QString *error)
{
    // The empty path makes this a scratch file; it only gathers the keys and is never saved here.
    IniFile changes {QString()};
    write(changes);
    const bool saved = [&] {
        QString readError;
        IniFile settings = IniFile::load(path, &readError);
        if (!readError.isEmpty()) {
            if (error)
                *error = readError;
            return false;
        }
        write(settings);
        return settings.save(error);
    }();
    unsaved.record(changes, saved);
    return saved;
}

} // namespace tessaro
