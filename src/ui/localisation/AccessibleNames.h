#pragma once

#include <QString>

class QWidget;

namespace tessaro {

class MessageTable;

// What a screen reader calls a control that has no caption of its own. The name follows the
// language: each language applied to the window names the control again.

// Called by the caption of another widget of its window: a label's text, a group box's or a
// button's caption, or the window's title when `captionHolder` is the window.
void NameAfterCaption(QWidget *control, QWidget *captionHolder);
// Called by a message of the message table, `argument` standing for its %1 when given.
void NameAfterMessage(QWidget *control, const QString &key, const QString &argument = {});

// Names the marked controls of `window` in the language now applied; the line edit inside a
// spin box or an editable combo box takes the name of its box, which is what it edits.
void RefreshAccessibleNames(QWidget *window, const MessageTable &messages);

// A caption as it is spoken: without its mnemonic marks.
QString SpokenCaption(const QString &caption);

} // namespace tessaro
