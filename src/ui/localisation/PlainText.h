#pragma once

#include <QMessageBox>
#include <QString>

class QWidget;

namespace tessaro {

// Texts that come from files (language files, file names, what the system says) are shown as
// written, never read as rich text: a caption `<img src="/dev/zero">` would make Qt read that file
// to lay the label out.

// A tooltip shown as written: Qt shows any tooltip that looks like rich text as such, so one
// that does is escaped. PlainToolTip gives the text as written back.
void SetPlainToolTip(QWidget *widget, const QString &text);
QString PlainToolTip(const QWidget *widget);

// Every label of `window` whose format is left to Qt's guess becomes plain text; labels made
// rich on purpose (their texts escaped) stay rich.
void MakeLabelsPlain(QWidget *window);

// Message boxes whose texts are plain text.
QMessageBox *NewPlainMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons, QWidget *parent);
// Shows a warning or an information and waits for it to be closed.
void WarnPlain(QWidget *parent, const QString &title, const QString &text);
void InformPlain(QWidget *parent, const QString &title, const QString &text);
// A yes/no question, No by default; true for Yes.
bool AskPlain(QWidget *parent, const QString &title, const QString &text);
// A text for a rich-text place (the informative text of a message box) that shows as written.
QString EscapedPlainText(const QString &text);

} // namespace tessaro
