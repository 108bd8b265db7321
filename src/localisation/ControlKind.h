#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace tessaro {

class LanguageFile;

// The kinds of control the language files translate, and the keys each one reads:
//
//   kind          texts and keys                                         font turns black
//   Label         ".Caption"                                             yes
//   CheckBox      ".Caption"                                             yes
//   GroupBox      ".Caption"                                             yes
//   RadioButton   ".Caption" (the template writes ".caption")            yes
//   Button        ".Caption" and ".Hint" (push, styled and bit buttons)  yes
//   MenuItem      ".Caption"                                             no
//   LabelledEdit  ".Caption" for the edit's label                        the label
//   ToolButton    ".hint"                                                no
//   List          "Items." + i per entry, then ".Caption" for its text   no
//                 (list boxes, radio groups, combo boxes; no point
//                 between the control name and "Items.")
//
// Keys compare without regard to case, so ".hint" and ".Hint" are one key to the reader.
// Which widget class is which kind is decided where the widgets live (ui/localisation).
enum class ControlKind {
    Label,
    CheckBox,
    GroupBox,
    RadioButton,
    Button,
    MenuItem,
    LabelledEdit,
    ToolButton,
    List,
};

bool HasCaption(ControlKind kind);
bool HasHint(ControlKind kind);
bool HasItems(ControlKind kind);
bool TurnsBlack(ControlKind kind);
// "label", "button", ... for messages.
QString KindName(ControlKind kind);

// The texts of one control as its window shows them.
struct ControlTexts
{
    QString name;
    ControlKind kind = ControlKind::Label;
    QString caption; // caption, title, the label of a labelled edit, or the text of a list
    QString hint;
    QStringList items;
    // For a list whose text is its selected entry (a drop-down list): that entry, so the text
    // follows the entry's translation. -1 otherwise.
    int currentItem = -1;
};

// A window's name (its objectName), caption and translatable controls in creation order.
struct WindowTexts
{
    QString name;
    QString caption;
    // False for a window whose caption comes from elsewhere (the main window's from the
    // settings file): its caption is neither read nor required.
    bool captionTranslated = true;
    QList<ControlTexts> controls;
};

QString WindowCaptionKey(const QString &window);
QString CaptionKey(const QString &window, const QString &control);
QString HintKey(const QString &window, const QString &control, ControlKind kind);
QString ItemKey(const QString &window, const QString &control, int index);

// One text of a window under the key a language file gives it.
struct TranslationEntry
{
    QString key;
    QString text;
    QString control; // empty for the window caption
    ControlKind kind = ControlKind::Label;
};

// Every key a window reads, with the text it shows now, in reading order (caption first).
QList<TranslationEntry> TranslationEntries(const WindowTexts &window);

// The texts after applying a language file: every text with a key takes its translation,
// every other keeps its value. Applying the same file again changes nothing.
ControlTexts Translate(const QString &window, ControlTexts control, const LanguageFile &file);
WindowTexts Translate(WindowTexts window, const LanguageFile &file);

} // namespace tessaro
