#pragma once

#include "core/ProgramFolder.h"

#include <QString>
#include <QStringList>

namespace tessaro {

// Registry files live in "Regedit\", one "<cross number>.ini" per paired cross.
inline const QString RegistryFolderName = QStringLiteral("Regedit");

// Settings-file keys of [system] that summarise the registry.
inline const QString RegistrationStateKey = QStringLiteral("check"); // 0: nothing paired
inline const QString PairedStyleKey = QStringLiteral("style"); // 1 once an FP cross is paired
// Keys of a registry file, section [system].
inline const QString RegistryCheckKey = QStringLiteral("check");
inline const QString RegistryUsingKey = QStringLiteral("using");

// What the main window keeps of the registry in memory ([system] check and style).
struct RegistrationState
{
    int check = 3; // 3: never written; 1: paired at least once; 0: nothing paired
    int style = 0;
};

// The folder of paired crosses. Every name that becomes a file name is checked first, so a
// number typed or read from a file can never reach outside the folder.
class CrossRegistry
{
public:
    explicit CrossRegistry(ProgramFolder folder);

    QString folderPath() const;
    // The registry file of a cross; empty when the number cannot be a plain file name.
    QString registryFile(const QString &crossNumber) const;

    // The names of the registry files without ".ini", sorted, as the deletion window lists
    // them. Only names that begin with a cross number (IsPairableNumber) and hold no control
    // character count: "x.ini", "ld010-0006.ini" or a name with a line break are not crosses.
    QStringList registryNames() const;
    // The *.ini files of the folder that do not count as crosses, without ".ini", sorted: for a
    // warning, never for a send.
    QStringList ignoredRegistryNames() const;
    // The cross numbers: the first ten characters of each registry file name, each once.
    QStringList ListPairedCrosses() const;

    // Records a cross that acknowledged the pairing handshake: its registry file (check = 1,
    // using = false), then [system] check = 1 and style (1 for an FP cross, or when it was 1
    // already) in the settings file and in `state`. A number the pairing window cannot produce
    // (see IsPairableNumber) is refused and nothing is written.
    bool PairCross(const QString &crossNumber, RegistrationState &state,
                   QString *error = nullptr) const;

    // Removes the registry files of the given names (as registryNames() gives them). Returns the
    // names that could not be removed; names that are not plain file names are never touched.
    QStringList DeleteCrosses(const QStringList &names) const;

    // While the deletion window lists crosses, [system] style says whether an FP cross is among
    // them. Nothing is written for an empty list.
    bool WriteListedStyle(const QStringList &listedNames, RegistrationState &state,
                          QString *error = nullptr) const;
    // The deletion window closed: with no cross left, the registration state and style become 0
    // (in memory and in the settings file); otherwise nothing changes.
    bool CloseDeletion(const QStringList &listedNames, RegistrationState &state,
                       QString *error = nullptr) const;

    // [system] using of a registry file; an unreadable or missing file gives false.
    bool isUsing(const QString &crossNumber) const;
    bool setUsing(const QString &crossNumber, bool ticked, QString *error = nullptr) const;

private:
    QStringList allRegistryNames() const;
    bool writeSettings(const RegistrationState &state, QString *error) const;

    ProgramFolder m_folder;
};

} // namespace tessaro
