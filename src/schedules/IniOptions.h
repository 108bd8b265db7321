#pragma once

#include <QString>

#include <array>

namespace tessaro {

class IniFile;

// Every schedule and brightness key of the settings file in one record, loaded and saved
// whole. Its defaults are its own, not those of the windows. The special-period disabled flags
// are not part of it. Arrays are indexed [day - 1][period - 1] (timestarth11 is
// timestarth[0][0], timeendm72 is timeendm[6][1]).
class TIniOptions
{
public:
    using DayPeriods = std::array<std::array<int, 2>, 7>;

    DayPeriods timestarth {};
    DayPeriods timestartm {};
    DayPeriods timeendh {};
    DayPeriods timeendm {};
    std::array<bool, 7> timenonstop {};
    int timeNormalCloseth = 18;
    int timeNormalClosetm = 0;
    int timeNormalStartth = 9;
    int timeNormalStarttm = 0;
    bool timeNormalCheck = false;
    std::array<QString, 6> timeSpecialTimeYear;
    std::array<QString, 12> timeSpecialTime;
    int brightbrightauto = 2;
    int brightbright = 2;
    int brightSbrightauto = 2;
    int brightSbright = 2;

    // The record as LoadSettings leaves it for an empty file.
    TIniOptions();

    void LoadSettings(const IniFile &settings);
    // Writes every field under its key; integers without leading zeros. A [time] key the file
    // lacks is not written while its field is still at the record's default (those defaults
    // are not the windows'); a special-period string still at its default is never written
    // (the default is no valid date or time).
    void SaveSettings(IniFile &settings) const;
    // A missing file loads the defaults. False with the reason when the file cannot be read
    // (the record then holds the defaults) or, for SaveToFile, when it cannot be read or
    // written: an unreadable file is never replaced.
    bool LoadFromFile(const QString &path, QString *error = nullptr);
    bool SaveToFile(const QString &path, QString *error = nullptr) const;

    bool operator==(const TIniOptions &) const = default;
};

} // namespace tessaro
