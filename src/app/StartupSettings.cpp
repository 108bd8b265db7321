/*
 * Reads the [system], [skin] and [Language] keys the main window needs when it is created and
 * first shown. It also decides, from the registration state and the registry file count, what the
 * first show does about pairing. Window geometry is kept as base64 under [Window]. Only
 * ApplyCreationSettings changes the IniFile it is given; StoreWindowGeometry loads and saves the
 * settings file itself.
 */
#include "app/StartupSettings.h"

#include "crosses/Registry.h"

namespace tessaro {

namespace {
const QString System = QStringLiteral("system");
}

CreationSettings ApplyCreationSettings(IniFile &settings)
{
    CreationSettings read;
    read.commPort = settings.readInt(System, QStringLiteral("commport"), 1);
    // Any non-zero value counts as installed, and it is read before the writes below set it to 1,
    // so the result reflects the file as it was before this start.
    read.fontAlreadyInstalled = settings.readInt(System, QStringLiteral("font"), 0) != 0;
    // A missing check key gives 3, which CheckRegistry treats like any non-zero state.
    read.registrationState = settings.readInt(System, QStringLiteral("check"), 3);
    read.style = settings.readInt(System, QStringLiteral("style"), 0);
    settings.writeInt(System, QStringLiteral("font"), 1);
    settings.writeInt(System, QStringLiteral("Aministrator"), 1);
    return read;
}

ShowSettings ReadShowSettings(const IniFile &settings)
{
    ShowSettings read;
    read.skin = settings.readString(QStringLiteral("skin"), QStringLiteral("skin"));
    read.aniTotal = settings.readInt(System, QStringLiteral("AniTotal"), 15);
    read.speAniTotal = settings.readInt(System, QStringLiteral("SpeAniTotal"), 2);
    read.caption = settings.readString(System, QStringLiteral("Caption"), DefaultCaption);
    read.language = settings.readString(QStringLiteral("Language"), QStringLiteral("Language"),
                                        DefaultLanguage);
    return read;
}

RegistryCheck CheckRegistry(int registrationState, int registryFileCount)
{
    // Only state 0 opens pairing; any other value depends on the count: state 3 with 0 files →
    // Corrupted, state 3 with 2 files → Paired.
    if (registrationState == 0)
        return RegistryCheck::OpenPairing;
    return registryFileCount == 0 ? RegistryCheck::Corrupted : RegistryCheck::Paired;
}

int CountRegistryFiles(const ProgramFolder &folder)
{
    return static_cast<int>(CrossRegistry(folder).registryNames().size());
}

namespace {
const QString WindowSection = QStringLiteral("Window");
} // namespace

QByteArray ReadWindowGeometry(const ProgramFolder &folder, const QString &window)
{
    const IniFile settings = IniFile::load(folder.settingsFile());
    const QByteArray stored = settings.readString(WindowSection, window).toLatin1();
    const auto decoded
        = QByteArray::fromBase64Encoding(stored, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? *decoded : QByteArray();
}

bool StoreWindowGeometry(const ProgramFolder &folder, const QString &window,
                         const QByteArray &geometry, QString *error)
{
    QString readError;
    IniFile settings = IniFile::load(folder.settingsFile(), &readError);
    // The file is written only when it loaded without error, so a file that failed to read is
    // never overwritten with just this key.
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    settings.writeString(WindowSection, window, QString::fromLatin1(geometry.toBase64()));
    return settings.save(error);
}

} // namespace tessaro
