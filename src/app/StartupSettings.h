#pragma once

#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "core/Version.h"

#include <QString>

namespace tessaro {

inline const QString DefaultCaption
    = QStringLiteral("Tessaro ") + QLatin1String(ProjectShortVersion);
inline const QString DefaultLanguage = QStringLiteral("Chinese");
inline const QString CorruptedRegistryMessage
    = QStringLiteral("Registration information has been corrupted, please try again! ");

// What the main window reads from [system] when it is created.
struct CreationSettings
{
    int commPort = 1;
    int registrationState = 3; // 0: no cross paired yet
    int style = 0;
    bool fontAlreadyInstalled = false; // [system] font was 1 before this start
};

// Reads the creation keys and marks the font and administrator keys as done (font=1,
// Aministrator=1) in `settings`; the caller saves the file.
CreationSettings ApplyCreationSettings(IniFile &settings);

// What the main window reads when it is first shown.
struct ShowSettings
{
    QString skin;
    int aniTotal = 15;
    int speAniTotal = 2;
    QString caption = DefaultCaption;
    QString language = DefaultLanguage;
};

ShowSettings ReadShowSettings(const IniFile &settings);

// The registry check at first show.
enum class RegistryCheck {
    Paired, // crosses are paired: nothing to do
    Corrupted, // the settings say paired but no registry file exists: tell the user
    OpenPairing, // nothing paired yet: the pairing window opens
};

RegistryCheck CheckRegistry(int registrationState, int registryFileCount);

// The number of registry files Regedit\*.ini that count as crosses (CrossRegistry::registryNames;
// folders and names that are not cross numbers are not counted).
int CountRegistryFiles(const ProgramFolder &folder);

// Where and how large a window was when it last closed: the bytes of Qt's window geometry, kept
// under [Window] in the settings file. Empty when none was stored or the value is damaged.
QByteArray ReadWindowGeometry(const ProgramFolder &folder, const QString &window);
// Keeps the geometry for the next start. A settings file that cannot be read is left alone.
bool StoreWindowGeometry(const ProgramFolder &folder, const QString &window,
                         const QByteArray &geometry, QString *error = nullptr);

} // namespace tessaro
