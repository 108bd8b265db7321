#pragma once

#include <QList>
#include <QString>

namespace tessaro {

class IniFile;

// Settings this run chose that the settings file would not take (read-only, or a file that did
// not read cleanly and is therefore never rewritten). They apply until the program ends: every
// later read of the file lays them over what the file says.
class UnsavedSettings
{
public:
    // Remembers every key of `changes` (a file holding only the keys a window writes) when
    // `saved` is false; forgets them when the file took them.
    void record(const IniFile &changes, bool saved);
    // Writes the remembered keys over `settings`.
    void applyTo(IniFile &settings) const;
    // The settings file as this run sees it.
    IniFile read(const QString &path) const;
    bool isEmpty() const { return m_entries.isEmpty(); }

private:
    struct Entry
    {
        QString section;
        QString key;
        QString value;
    };
    QList<Entry> m_entries;
};

} // namespace tessaro
