#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace tessaro {

class LanguageFile;
class MessageTable;

// Applies a language file to one window: its caption and every translated control by name and
// kind, the white background with black control texts, centring on the main window; then the
// message table and the captions of the main window's preview buttons. A text without a key
// keeps its value, so applying the same file twice changes nothing further.
void ApplyLanguage(QWidget *window, const LanguageFile &file, MessageTable &messages,
                   QWidget *mainWindow);

// A change of language (and the start-up): applies `language` to every window in order (the
// main window first), then the editor's rules for the language (the yes/no captions from
// YES_NO for the four shipped languages).
void ApplyLanguageToWindows(const QList<QWidget *> &windows, const LanguageFile &file,
                            const QString &language, MessageTable &messages);

// The editor's rules for a language, on the main window: for the four shipped languages the
// entries of every yes/no choice from the message YES_NO, so they read alike on every page.
void ApplyEditorLanguageRules(QWidget *mainWindow, const QString &language,
                              const MessageTable &messages);

// Writes the translation template of `windows` to `path` (Ctrl+0).
bool WriteWindowsTemplate(const QList<QWidget *> &windows, const MessageTable &messages,
                          const QString &path, QString *error = nullptr);

} // namespace tessaro
