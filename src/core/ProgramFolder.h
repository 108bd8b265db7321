#pragma once

#include <QString>
#include <QStringList>

namespace tessaro {

// The root under which every file of the application lives: the settings file, Regedit\,
// Data1\, Data2\, temp\, language\, video\ and the history. Paths written with backslashes
// ("Data1\HD") are folders under this root on every platform.
class ProgramFolder
{
public:
    ProgramFolder() = default;
    explicit ProgramFolder(QString root);

    const QString &root() const { return m_root; }
    bool isNull() const { return m_root.isEmpty(); }

    // The absolute path of a relative name that may use "\" or "/" as separators.
    QString path(const QString &relative) const;
    QString settingsFile() const { return path(QStringLiteral("tiaoping.ini")); }

    // Chooses the root: `dataDir` when given; else the executable's folder when it holds
    // tiaoping.ini (a portable install); else the per-user data folder.
    static QString chooseRoot(const QString &dataDir, const QString &executableDir,
                              const QString &userDataDir);

    // The shipped data that seeds a new program folder: share/tessaro beside the bin folder of
    // `executableDir`. An installed tree and the build tree (which stages the data there) have
    // the same shape, so one rule serves both and no path of the building machine is compiled in.
    static QString seedDirectory(const QString &executableDir);

    // Copies what `seedDir` holds into the root wherever it is missing (never overwriting) and
    // makes the standard folders. The seed's "demo" folder (the demo's own material) is not a
    // part of a program folder and stays behind. False with a reason when the root cannot be
    // made.
    bool seedFrom(const QString &seedDir, QString *error = nullptr) const;

    // The folders every program folder has.
    static QStringList standardFolders();

private:
    QString m_root;
};

// Splits a stored path on both "\" and "/" (files written on Windows use backslashes).
QStringList SplitStoredPath(const QString &storedPath);
// True for a plain file name: not empty, no separator, not "." or "..", no drive colon.
bool IsPlainFileName(const QString &name);

} // namespace tessaro
