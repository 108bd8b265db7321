/*
 * Moves the properties of TAnmiConfigIniOptions between an IniFile and the object: StaticFrame and
 * MirrorID under [setting], the four names under [Country]. The file wrappers always load the file
 * first. LoadFromFile applies whatever was read even when reading reported an error. SaveToFile
 * returns before writing when reading reported an error, and otherwise writes into the file as it
 * was loaded, so its other sections and keys stay.
 */
#include "editor/AnmiConfigIniOptions.h"

#include "core/IniFile.h"

namespace tessaro {

namespace {

const QString SettingSection = QStringLiteral("setting");
const QString CountrySection = QStringLiteral("Country");

} // namespace

void TAnmiConfigIniOptions::LoadSettings(const IniFile *ini)
{
    if (!ini)
        return;
    // A default-constructed object supplies the fallbacks, so the default values live only in the
    // class's initialisers.
    const TAnmiConfigIniOptions defaults;
    settingStaticFrame
        = ini->readInt(SettingSection, QStringLiteral("StaticFrame"), defaults.settingStaticFrame);
    settingMirrorID
        = ini->readInt(SettingSection, QStringLiteral("MirrorID"), defaults.settingMirrorID);
    CountryENGLISH
        = ini->readString(CountrySection, QStringLiteral("ENGLISH"), defaults.CountryENGLISH);
    CountryFRANCAIS
        = ini->readString(CountrySection, QStringLiteral("FRANCAIS"), defaults.CountryFRANCAIS);
    CountryITALIANO
        = ini->readString(CountrySection, QStringLiteral("ITALIANO"), defaults.CountryITALIANO);
    CountryNEDERLANDS
        = ini->readString(CountrySection, QStringLiteral("NEDERLANDS"), defaults.CountryNEDERLANDS);
}

void TAnmiConfigIniOptions::SaveSettings(IniFile *ini) const
{
    if (!ini)
        return;
    ini->writeInt(SettingSection, QStringLiteral("StaticFrame"), settingStaticFrame);
    ini->writeInt(SettingSection, QStringLiteral("MirrorID"), settingMirrorID);
    ini->writeString(CountrySection, QStringLiteral("ENGLISH"), CountryENGLISH);
    ini->writeString(CountrySection, QStringLiteral("FRANCAIS"), CountryFRANCAIS);
    ini->writeString(CountrySection, QStringLiteral("ITALIANO"), CountryITALIANO);
    ini->writeString(CountrySection, QStringLiteral("NEDERLANDS"), CountryNEDERLANDS);
}

bool TAnmiConfigIniOptions::LoadFromFile(const QString &path, QString *error)
{
    QString readError;
    const IniFile ini = IniFile::load(path, &readError);
    // The settings are applied before the error is checked, so even a failed read replaces every
    // property with what the loaded file gives or with its default.
    LoadSettings(&ini);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    return true;
}

bool TAnmiConfigIniOptions::SaveToFile(const QString &path, QString *error) const
{
    QString readError;
    IniFile ini = IniFile::load(path, &readError);
    // On a read error the function returns before SaveSettings, so nothing is written.
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    SaveSettings(&ini);
    // The error from saving goes to `error`.
    return ini.save(error);
}

} // namespace tessaro
