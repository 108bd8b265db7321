#include "schedules/IniOptions.h"

#include "core/IniFile.h"
#include "schedules/ScheduleSettings.h"

namespace tessaro {

namespace {

const QString Time = QString::fromUtf16(TimeSection);
const QString Bright = QStringLiteral("bright");

struct DayPeriodKey
{
    TIniOptions::DayPeriods TIniOptions::*field;
    const char *name;
    int defaults[2]; // period 1, period 2
};

const DayPeriodKey DayPeriodKeys[] = {
    {&TIniOptions::timestarth, "starth", {9, 14}},
    {&TIniOptions::timestartm, "startm", {0, 0}},
    {&TIniOptions::timeendh, "endh", {12, 18}},
    {&TIniOptions::timeendm, "endm", {0, 0}},
};

struct IntKey
{
    int TIniOptions::*field;
    const QString *section;
    const char *name;
    int defaultValue;
};

const IntKey IntKeys[] = {
    {&TIniOptions::timeNormalCloseth, &Time, "NormalCloseth", 18},
    {&TIniOptions::timeNormalClosetm, &Time, "NormalClosetm", 0},
    {&TIniOptions::timeNormalStartth, &Time, "NormalStartth", 9},
    {&TIniOptions::timeNormalStarttm, &Time, "NormalStarttm", 0},
    {&TIniOptions::brightbrightauto, &Bright, "brightauto", 2},
    {&TIniOptions::brightbright, &Bright, "bright", 2},
    {&TIniOptions::brightSbrightauto, &Bright, "Sbrightauto", 2},
    {&TIniOptions::brightSbright, &Bright, "Sbright", 2},
};

QString dayPeriodKey(const char *name, int day, int period)
{
    return QStringLiteral("%1%2.%3").arg(QLatin1String(name)).arg(day).arg(period);
}

const QString SpecialTimeYearDefault = QStringLiteral("2013-01-01");

QString specialTimeDefault(int n)
{
    if (n <= 3)
        return QStringLiteral("00A");
    if (n == 4)
        return QStringLiteral("00AS");
    return QStringLiteral("00S");
}

} // namespace

TIniOptions::TIniOptions()
{
    LoadSettings(IniFile(QString()));
}

void TIniOptions::LoadSettings(const IniFile &settings)
{
    for (int period = 1; period <= 2; ++period)
        for (int day = 1; day <= 7; ++day)
            for (const DayPeriodKey &key : DayPeriodKeys)
                (this->*key.field)[size_t(day - 1)][size_t(period - 1)] = settings.readInt(
                    Time, dayPeriodKey(key.name, day, period), key.defaults[period - 1]);
    for (int day = 1; day <= 7; ++day)
        timenonstop.at(size_t(day - 1))
            = settings.readBool(Time, QStringLiteral("non-stop%1").arg(day), true);
    for (const IntKey &key : IntKeys)
        this->*key.field
            = settings.readInt(*key.section, QLatin1String(key.name), key.defaultValue);
    timeNormalCheck = settings.readBool(Time, QStringLiteral("NormalCheck"), false);
    for (int i = 1; i <= 6; ++i)
        timeSpecialTimeYear.at(size_t(i - 1)) = settings.readString(
            Time, QStringLiteral("SpecialTimeYear%1").arg(i), SpecialTimeYearDefault);
    for (int n = 1; n <= 12; ++n)
        timeSpecialTime.at(size_t(n - 1)) = settings.readString(
            Time, QStringLiteral("SpecialTime%1").arg(n), specialTimeDefault(n));
}

void TIniOptions::SaveSettings(IniFile &settings) const
{
    // The weekly defaults of the record are not the window's (non-stop against "09"-"17"):
    // written into a file that lacked the keys they would replace the opening hours the window
    // shows with non-stop days. A key the file lacks stays absent while its field is still at
    // the record's default; a key the file has is always rewritten.
    const auto writeTimeInt = [&settings](const QString &key, int value, int defaultValue) {
        if (value != defaultValue || settings.hasKey(Time, key))
            settings.writeInt(Time, key, value);
    };
    const auto writeTimeBool = [&settings](const QString &key, bool value, bool defaultValue) {
        if (value != defaultValue || settings.hasKey(Time, key))
            settings.writeBool(Time, key, value);
    };
    for (int period = 1; period <= 2; ++period)
        for (int day = 1; day <= 7; ++day)
            for (const DayPeriodKey &key : DayPeriodKeys)
                writeTimeInt(dayPeriodKey(key.name, day, period),
                             (this->*key.field)[size_t(day - 1)][size_t(period - 1)],
                             key.defaults[period - 1]);
    for (int day = 1; day <= 7; ++day)
        writeTimeBool(QStringLiteral("non-stop%1").arg(day), timenonstop.at(size_t(day - 1)), true);
    for (const IntKey &key : IntKeys) {
        if (key.section == &Time)
            writeTimeInt(QLatin1String(key.name), this->*key.field, key.defaultValue);
        else
            settings.writeInt(*key.section, QLatin1String(key.name), this->*key.field);
    }
    writeTimeBool(QStringLiteral("NormalCheck"), timeNormalCheck, false);
    // The special-period defaults are no date and no time the special-period window can read
    // ("2013-01-01", "00A"): written into a file that lacked the keys they would break its next
    // load and the payload. A field still at its default leaves its key as it is.
    for (int i = 1; i <= 6; ++i)
        if (timeSpecialTimeYear.at(size_t(i - 1)) != SpecialTimeYearDefault)
            settings.writeString(Time, QStringLiteral("SpecialTimeYear%1").arg(i),
                                 timeSpecialTimeYear.at(size_t(i - 1)));
    for (int n = 1; n <= 12; ++n)
        if (timeSpecialTime.at(size_t(n - 1)) != specialTimeDefault(n))
            settings.writeString(Time, QStringLiteral("SpecialTime%1").arg(n),
                                 timeSpecialTime.at(size_t(n - 1)));
}

bool TIniOptions::LoadFromFile(const QString &path, QString *error)
{
    QString readError;
    const IniFile settings = IniFile::load(path, &readError);
    LoadSettings(settings);
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    return true;
}

bool TIniOptions::SaveToFile(const QString &path, QString *error) const
{
    return UpdateSettingsFile(
        path, [this](IniFile &settings) { SaveSettings(settings); }, error);
}

} // namespace tessaro
