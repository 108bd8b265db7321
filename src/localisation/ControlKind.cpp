/*
 * Maps each control kind to the texts it carries, builds the language-file keys for those texts,
 * and applies a LanguageFile to a window's texts. TranslationEntries and Translate build keys with
 * the same functions, so the keys a window lists match the ones it looks up. Translate works on
 * copies and returns the changed texts.
 */
#include "localisation/ControlKind.h"

#include "localisation/LanguageFile.h"

namespace tessaro {

bool HasCaption(ControlKind kind)
{
    return kind != ControlKind::ToolButton;
}

bool HasHint(ControlKind kind)
{
    return kind == ControlKind::Button || kind == ControlKind::ToolButton;
}

bool HasItems(ControlKind kind)
{
    return kind == ControlKind::List;
}

// Every named kind has a case. The final return covers a value outside the enum's names.
bool TurnsBlack(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
    case ControlKind::CheckBox:
    case ControlKind::GroupBox:
    case ControlKind::RadioButton:
    case ControlKind::Button:
    case ControlKind::LabelledEdit:
        return true;
    case ControlKind::MenuItem:
    case ControlKind::ToolButton:
    case ControlKind::List:
        return false;
    }
    return false;
}

QString KindName(ControlKind kind)
{
    switch (kind) {
    case ControlKind::Label:
        return QStringLiteral("label");
    case ControlKind::CheckBox:
        return QStringLiteral("check box");
    case ControlKind::GroupBox:
        return QStringLiteral("group box");
    case ControlKind::RadioButton:
        return QStringLiteral("radio button");
    case ControlKind::Button:
        return QStringLiteral("button");
    case ControlKind::MenuItem:
        return QStringLiteral("menu item");
    case ControlKind::LabelledEdit:
        return QStringLiteral("labelled edit");
    case ControlKind::ToolButton:
        return QStringLiteral("tool button");
    case ControlKind::List:
        return QStringLiteral("list");
    }
    return {};
}

QString WindowCaptionKey(const QString &window)
{
    return window + QStringLiteral(".Caption");
}

QString CaptionKey(const QString &window, const QString &control)
{
    return window + u'.' + control + QStringLiteral(".Caption");
}

// Tool buttons read ".hint", and every other kind reads ".Hint". For example, window "Main" with
// button "Save" gives "Main.Save.Hint".
QString HintKey(const QString &window, const QString &control, ControlKind kind)
{
    return window + u'.' + control
        + (kind == ControlKind::ToolButton ? QStringLiteral(".hint") : QStringLiteral(".Hint"));
}

// There is no dot before "Items.": window "Main", list "Modes", index 2 gives "Main.ModesItems.2".
QString ItemKey(const QString &window, const QString &control, int index)
{
    return window + u'.' + control + QStringLiteral("Items.") + QString::number(index);
}

// Entries follow reading order: the window caption first, then for each control its items, its
// caption and its hint. The window caption carries kind Label and an empty control name.
QList<TranslationEntry> TranslationEntries(const WindowTexts &window)
{
    QList<TranslationEntry> entries;
    if (window.captionTranslated)
        entries.append({WindowCaptionKey(window.name), window.caption, {}, ControlKind::Label});
    for (const ControlTexts &control : window.controls) {
        // Items are listed for any control that holds them, whatever its kind.
        for (int i = 0; i < control.items.size(); ++i)
            entries.append({ItemKey(window.name, control.name, i), control.items.at(i),
                            control.name, control.kind});
        if (HasCaption(control.kind))
            entries.append({CaptionKey(window.name, control.name), control.caption, control.name,
                            control.kind});
        if (HasHint(control.kind))
            entries.append({HintKey(window.name, control.name, control.kind), control.hint,
                            control.name, control.kind});
    }
    return entries;
}

// Items are translated before the caption, so a drop-down list first copies its translated
// selected entry into the caption. The caption lookup then uses that entry as its default, so an
// explicit ".Caption" key still wins.
ControlTexts Translate(const QString &window, ControlTexts control, const LanguageFile &file)
{
    if (HasItems(control.kind)) {
        for (int i = 0; i < control.items.size(); ++i)
            control.items[i] = file.translation(ItemKey(window, control.name, i), control.items[i]);
        // A drop-down list shows its selected entry, translated by now.
        if (control.currentItem >= 0 && control.currentItem < control.items.size())
            control.caption = control.items.at(control.currentItem);
    }
    if (HasCaption(control.kind))
        control.caption = file.translation(CaptionKey(window, control.name), control.caption);
    if (HasHint(control.kind))
        control.hint = file.translation(HintKey(window, control.name, control.kind), control.hint);
    return control;
}

WindowTexts Translate(WindowTexts window, const LanguageFile &file)
{
    // A window whose caption comes from elsewhere keeps it unchanged. Its controls are still
    // translated one by one, each keyed under the window's name.
    if (window.captionTranslated)
        window.caption = file.translation(WindowCaptionKey(window.name), window.caption);
    for (ControlTexts &control : window.controls)
        control = Translate(window.name, std::move(control), file);
    return window;
}

} // namespace tessaro
