#pragma once

#include <QString>

namespace tessaro {

class IniFile;

// The Config.ini of one animation folder in an upgrade package: the frame the cross holds when
// the animation is shown static, the animation it mirrors, and its name in the four languages.
// The upgrade hands settingMirrorID and settingStaticFrame to the cross with the animation;
// the names travel with the file and are not otherwise used.
class TAnmiConfigIniOptions
{
public:
    int settingStaticFrame = 3;
    int settingMirrorID = 126;
    QString CountryENGLISH = QStringLiteral("Animation 126");
    QString CountryFRANCAIS = QStringLiteral("Animation 126");
    QString CountryITALIANO = QStringLiteral("Animation 126");
    QString CountryNEDERLANDS = QStringLiteral("Animation 126");

    // A missing key reads as its default; a value that is not an integer reads as the default
    // too. Nothing happens when no file is given.
    void LoadSettings(const IniFile *ini);
    // Writes every property under its key; the file's other sections and keys stay.
    void SaveSettings(IniFile *ini) const;

    // A missing file loads the defaults. False with the reason when the file cannot be read
    // (the record then holds the defaults) or, for SaveToFile, when it cannot be read or
    // written: a file that did not read cleanly is never replaced.
    bool LoadFromFile(const QString &path, QString *error = nullptr);
    bool SaveToFile(const QString &path, QString *error = nullptr) const;

    bool operator==(const TAnmiConfigIniOptions &) const = default;
};

} // namespace tessaro
