#pragma once

#include <QString>

#include <functional>

namespace tessaro {

class IniFile;

// The section of the settings file that holds the opening hours and the special periods.
inline constexpr char16_t TimeSection[] = u"time";

// Two characters of a field text for payloads and snapshots: a shorter text is left-padded
// with "0"; a longer one (only a hand-edited settings file gives one) keeps its last two, so
// the fixed widths always hold.
QString TwoCharacters(const QString &text);
// A number as two digits with a leading zero where needed.
QString TwoDigits(int value);
// The number a field shows; a text that is not a number counts as 0.
int FieldNumber(const QString &text);

// Reads the settings file at `path`, lets `change` edit it and writes it back atomically.
// A settings file that cannot be read is not rewritten (that would lose its other sections):
// false with the reason, as for a failed write.
bool UpdateSettingsFile(const QString &path, const std::function<void(IniFile &)> &change,
                        QString *error = nullptr);

} // namespace tessaro
