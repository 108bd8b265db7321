/*
 * Helpers shared by the schedule code: two-character field texts, field numbers that read
 * non-numbers as 0, and a load, edit and save cycle on the settings file.
 */
#include "schedules/ScheduleSettings.h"

#include "core/IniFile.h"

namespace tessaro {

QString TwoCharacters(const QString &text)
{
    if (text.size() >= 2)
        return text.right(2);
    return text.rightJustified(2, QLatin1Char('0'));
}

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

int FieldNumber(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

bool UpdateSettingsFile(const QString &path, const std::function<void(IniFile &)> &change,
                        QString *error)
{
    QString readError;
    IniFile settings = IniFile::load(path, &readError);
    // Failure is judged by the reported text, not by the returned object; when there is one,
    // `change` never runs and nothing is saved.
    if (!readError.isEmpty()) {
        if (error)
            *error = readError;
        return false;
    }
    change(settings);
    return settings.save(error);
}

} // namespace tessaro
