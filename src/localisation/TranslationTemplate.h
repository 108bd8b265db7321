#pragma once

#include "core/IniFile.h"
#include "localisation/ControlKind.h"

#include <QList>
#include <QString>

namespace tessaro {

class MessageTable;

// The file a translator starts from: "example.ini" in the program folder.
inline const QString TranslationTemplateFile = QStringLiteral("example.ini");

// Puts the texts the windows show now into `file` in the language-file format: [Translations]
// with every window's caption and its controls' texts, and [Message] with the messages of the
// link (nofile ... strlenError). Existing keys are overwritten, others stay.
void FillTranslationTemplate(IniFile &file, const QList<WindowTexts> &windows,
                             const MessageTable &messages);

// Loads `path` (if it exists), fills it and writes it back atomically. A template that exists
// but cannot be read is left alone: false, with the reason.
bool WriteTranslationTemplate(const QString &path, const QList<WindowTexts> &windows,
                              const MessageTable &messages, QString *error = nullptr);

} // namespace tessaro
