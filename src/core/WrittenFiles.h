#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace tessaro {

// The files this run of the application wrote and may remove again on exit (the rendered
// bitmaps, the 1 x 1 placeholder). Files that were there before, or that the user put there,
// are never in it.
class WrittenFiles
{
public:
    void record(const QString &path);
    bool contains(const QString &path) const;
    QStringList paths() const;
    // Deletes every recorded file that still exists; returns the paths that could not be deleted.
    QStringList removeAll();

private:
    QSet<QString> m_paths;
};

} // namespace tessaro
