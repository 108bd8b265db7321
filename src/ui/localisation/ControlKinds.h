#pragma once

#include "localisation/ControlKind.h"

#include <QList>

#include <optional>

class QObject;
class QWidget;

namespace tessaro {

// Which widget is which kind of translated control (the keys of each kind are listed in
// localisation/ControlKind.h). Only controls with an objectName are translated; Qt's own
// inner parts ("qt_..." and "_q_..." names) never are.
//
//   widget                                   kind
//   QLabel                                   Label (a panel's caption is a QLabel too)
//   QCheckBox                                CheckBox
//   QRadioButton                             RadioButton (not the entries of a RadioGroup)
//   RadioGroup                               List: title ".Caption", entries "Items." + i
//   QGroupBox                                GroupBox: its title
//   QPushButton (any, with or without icon)  Button: text ".Caption", tool tip ".Hint"
//   QToolButton                              ToolButton: tool tip ".hint"
//   QMenu, QAction                           MenuItem: title or text
//   QComboBox, QListWidget                   List: entries, then the shown text
//   QLineEdit with a buddy QLabel            LabelledEdit: the buddy's text (the buddy
//                                            itself is not translated apart from the edit)
//   anything else                            not translated
std::optional<ControlKind> ControlKindOf(const QObject *object);

// Marks a control whose text is not the language files' business: texts the code fills at run
// time (programme items, language names, the caption from the settings file) or that carry
// fixed texts in their own language (the help panels). On a window it keeps the window's
// caption; the window's controls are still translated.
void KeepOwnText(QObject *object);
bool KeepsOwnText(const QObject *object);

// The translated controls of a window in creation order. Windows inside it (dialogs whose
// parent it is) are walked on their own, not as part of it; its menus belong to it.
QList<QObject *> TranslatableControls(QWidget *window);

// The texts a window shows now, as the language files see them.
WindowTexts DescribeWindow(QWidget *window);

// Reads and writes the texts of one control of the given kind.
ControlTexts ReadControl(QObject *control, ControlKind kind);
void WriteControl(QObject *control, const ControlTexts &texts);

} // namespace tessaro
