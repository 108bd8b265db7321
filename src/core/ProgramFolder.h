#pragma once

#include "core/IniFile.h"

#include <QString>
#include <QStringList>

namespace tessaro {

// The root under which every file of the application lives: the settings file, Regedit\,
// Data1\, Data2\, temp\, language\, video\ and the history. Paths written with backslashes
// ("Data1\HD") are folders under this root on every platform.
//
// Shipped data (language files, FAQ documents, movies) is read where it is installed: a file of
// that kind is the program folder's copy when the user changed or added one there, else the
// installed one. So a newer package's files reach every existing folder.
class ProgramFolder
{
public:
    ProgramFolder() = default;
    // `shippedDir`: the installed data read beside the folder (empty: the folder holds it all,
    // as a portable install or a test's folder does).
    explicit ProgramFolder(QString root, QString shippedDir = {});

    const QString &root() const { return m_root; }
    const QString &shippedDir() const { return m_shipped; }
    bool isNull() const { return m_root.isEmpty(); }

    // The absolute path of a relative name that may use "\" or "/" as separators.
    QString path(const QString &relative) const;

    // The file a shipped name stands for: the program folder's copy when there is one, else the
    // installed one when there is one, else the program folder's path (which does not exist).
    QString shippedFile(const QString &relative) const;
    // The names of the files of a shipped folder ("language") matching `nameFilters`: those of
    // the program folder and of the installed data together, each name once.
    QStringList shippedFileNames(const QString &folder, const QStringList &nameFilters) const;
    QString settingsFile() const { return path(QStringLiteral("tiaoping.ini")); }

    // The sections of the settings file that are shipped data, not settings: the animation
    // catalogue and the effect names. The user's file holds them only when the user put them
    // there; otherwise they are read from the installed default settings.
    static QStringList catalogueSections();
    // The settings as the programs read them: the user's settings file, and each catalogue
    // section it lacks from the installed defaults. For reading only: it has no path and
    // cannot be saved (settings are changed through settingsFile()).
    IniFile readSettings() const;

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

    // The program folder both programs start on: chosen by chooseRoot(), made with its standard
    // folders and the default settings file when they are missing, and, the first time, tidied
    // of the copies of shipped files an earlier version seeded and the user never changed. A
    // portable install keeps everything in its own folder and is left as it is. Shipped data is
    // not copied. A null folder with a reason when the folder cannot be made.
    static ProgramFolder open(const QString &dataDir, const QString &executableDir,
                              const QString &userDataDir, QString *error = nullptr);

    // Removes the copies of shipped files that equal the installed file, and the folders that
    // held only those; changed and added files stay. Done once per folder (a marker file
    // remembers it); false with a reason when the marker cannot be written.
    bool tidySeededCopies(QString *error = nullptr) const;
    static QString tidiedMarkerName() { return QStringLiteral(".shipped-data-tidied"); }

private:
    bool makeStandardFolders(QString *error) const;

    QString m_root;
    QString m_shipped;
};

// Splits a stored path on both "\" and "/" (files written on Windows use backslashes).
QStringList SplitStoredPath(const QString &storedPath);
// True for a plain file name: not empty, no separator, not "." or "..", no drive colon.
bool IsPlainFileName(const QString &name);

} // namespace tessaro
