/*
 * Keeps the settings keys the file would not take and lays them over the file on each read. record
 * adds keys when a write failed and drops them when it succeeded. read loads the file, then
 * applyTo overwrites the remembered keys.
 */
#include "core/UnsavedSettings.h"

#include "core/IniFile.h"

namespace tessaro {

void UnsavedSettings::record(const IniFile &changes, bool saved)
{
    for (const QString &section : changes.sections()) {
        for (const QString &key : changes.keys(section)) {
            // Sections and keys compare without regard to case, as in the file.
            m_entries.removeIf([&](const Entry &entry) {
                return entry.section.compare(section, Qt::CaseInsensitive) == 0
                    && entry.key.compare(key, Qt::CaseInsensitive) == 0;
            });
            if (!saved)
                m_entries.append({section, key, changes.readString(section, key)});
        }
    }
}

void UnsavedSettings::applyTo(IniFile &settings) const
{
    // Entries are written in the order they were recorded.
    for (const Entry &entry : m_entries)
        settings.writeString(entry.section, entry.key, entry.value);
}

IniFile UnsavedSettings::read(const QString &path) const
{
    IniFile settings = IniFile::load(path);
    applyTo(settings);
    return settings;
}

} // namespace tessaro
