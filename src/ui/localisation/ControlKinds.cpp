/*
 * Decides which objects of a window take translated texts, and moves those texts in and out.
 * ControlKindOf sorts an object into a ControlKind or none. collect walks the object tree depth
 * first, skips nested windows other than menus, and keeps named, unmarked objects that have a
 * kind. DescribeWindow pairs each kept object with what ReadControl reads from it, and
 * WriteControl puts texts back by widget type with signals blocked. The KeepsOwnText property
 * removes an object from the walk; on a window it only keeps the window's caption out of
 * translation.
 */
#include "ui/localisation/ControlKinds.h"

#include "ui/localisation/PlainText.h"
#include "ui/localisation/RadioGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace tessaro {

namespace {

// Dynamic property; while it reads true, the object is left out of the walk and, on a window, its
// caption is not translated.
const char KeepsOwnTextProperty[] = "tessaroKeepsOwnText";

bool isNamed(const QObject *object)
{
    const QString name = object->objectName();
    // Qt names some inner parts of its widgets ("qt_spinbox_lineedit", the line edit's
    // "_q_qlineeditclearaction"): they are not ours to translate.
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"))
        && !name.startsWith(QLatin1String("_q_"));
}

// The label that names a line edit: a QLabel of the same window whose buddy it is.
QLabel *labelOf(const QLineEdit *edit)
{
    const QWidget *window = edit->window();
    // A linear search over every label of the window, repeated each time a line edit is
    // classified, read or written; the first label whose buddy is the edit is returned.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->buddy() == edit)
            return label;
    return nullptr;
}

bool isLabelOfNamedEdit(const QLabel *label)
{
    // A label that names a translated line edit is carried by that edit as LabelledEdit, so it
    // gets no kind of its own and its text is not listed twice.
    const auto *edit = qobject_cast<const QLineEdit *>(label->buddy());
    return edit && isNamed(edit) && !KeepsOwnText(edit);
}

// A button that shows only a picture is called by its hint, in the language of the hint.
void nameByHint(QAbstractButton *button)
{
    const auto *tool = qobject_cast<QToolButton *>(button);
    // Any button without text counts as picture only, and so does an icon-only tool button that
    // has an icon, even when it has text.
    const bool pictureOnly = button->text().isEmpty()
        || (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly && !tool->icon().isNull());
    if (pictureOnly)
        button->setAccessibleName(PlainToolTip(button));
}

void collect(QObject *parent, QList<QObject *> &controls)
{
    for (QObject *child : parent->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // Another window inside this one is walked on its own; a menu is part of its window.
        if (widget && widget->isWindow() && !qobject_cast<QMenu *>(widget))
            continue;
        if (isNamed(child) && !KeepsOwnText(child) && ControlKindOf(child))
            controls.append(child);
        // Recursion runs for every child, whether kept or not, so controls inside unnamed
        // containers are found; each parent comes before its children.
        collect(child, controls);
    }
}

} // namespace

std::optional<ControlKind> ControlKindOf(const QObject *object)
{
    if (const auto *label = qobject_cast<const QLabel *>(object))
        return isLabelOfNamedEdit(label) ? std::nullopt : std::optional(ControlKind::Label);
    if (qobject_cast<const QCheckBox *>(object))
        return ControlKind::CheckBox;
    if (qobject_cast<const QRadioButton *>(object)) {
        // A radio button inside a RadioGroup is left out because its text travels as one of the
        // group's items.
        if (qobject_cast<const RadioGroup *>(object->parent()))
            return std::nullopt;
        return ControlKind::RadioButton;
    }
    if (qobject_cast<const RadioGroup *>(object))
        return ControlKind::List;
    if (qobject_cast<const QGroupBox *>(object))
        return ControlKind::GroupBox;
    if (qobject_cast<const QPushButton *>(object))
        return ControlKind::Button;
    if (qobject_cast<const QToolButton *>(object))
        return ControlKind::ToolButton;
    if (qobject_cast<const QMenu *>(object))
        return ControlKind::MenuItem;
    if (const auto *action = qobject_cast<const QAction *>(object))
        return action->isSeparator() ? std::nullopt : std::optional(ControlKind::MenuItem);
    if (qobject_cast<const QComboBox *>(object) || qobject_cast<const QListWidget *>(object))
        return ControlKind::List;
    if (const auto *edit = qobject_cast<const QLineEdit *>(object))
        return labelOf(edit) ? std::optional(ControlKind::LabelledEdit) : std::nullopt;
    return std::nullopt;
}

void KeepOwnText(QObject *object)
{
    object->setProperty(KeepsOwnTextProperty, true);
}

bool KeepsOwnText(const QObject *object)
{
    return object->property(KeepsOwnTextProperty).toBool();
}

QList<QObject *> TranslatableControls(QWidget *window)
{
    QList<QObject *> controls;
    collect(window, controls);
    return controls;
}

WindowTexts DescribeWindow(QWidget *window)
{
    WindowTexts texts;
    texts.name = window->objectName();
    texts.caption = window->windowTitle().remove(QStringLiteral("[*]"));
    texts.captionTranslated = !KeepsOwnText(window);
    for (QObject *control : TranslatableControls(window))
        texts.controls.append(ReadControl(control, *ControlKindOf(control)));
    return texts;
}

ControlTexts ReadControl(QObject *control, ControlKind kind)
{
    ControlTexts texts;
    texts.name = control->objectName();
    texts.kind = kind;
    // Branch order matters: QToolButton is tested before QAbstractButton, so tool buttons give
    // only their hint, while check boxes and radio buttons fall to the QAbstractButton branch,
    // where a hint is read only for the Button kind.
    if (auto *radioGroup = qobject_cast<RadioGroup *>(control)) {
        texts.caption = radioGroup->title();
        texts.items = radioGroup->items();
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        for (int i = 0; i < combo->count(); ++i)
            texts.items.append(combo->itemText(i));
        // An editable combo reports -1 because the text it shows need not be one of its entries;
        // the caption keeps that text instead.
        texts.currentItem = combo->isEditable() ? -1 : combo->currentIndex();
        texts.caption = combo->currentText();
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        for (int i = 0; i < list->count(); ++i)
            texts.items.append(list->item(i)->text());
        texts.currentItem = list->currentRow();
        // With no current item, currentRow is -1 and the caption is empty.
        texts.caption = list->currentItem() ? list->currentItem()->text() : QString();
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        texts.caption = label->text();
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (QLabel *buddy = labelOf(edit))
            texts.caption = buddy->text();
    } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
        texts.caption = group->title();
    } else if (auto *toolButton = qobject_cast<QToolButton *>(control)) {
        texts.hint = PlainToolTip(toolButton);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        texts.caption = button->text();
        if (kind == ControlKind::Button)
            texts.hint = PlainToolTip(button);
    } else if (auto *menu = qobject_cast<QMenu *>(control)) {
        texts.caption = menu->title();
    } else if (auto *action = qobject_cast<QAction *>(control)) {
        texts.caption = action->text();
    }
    return texts;
}

void WriteControl(QObject *control, const ControlTexts &texts)
{
    // Texts change without firing the handlers that react to a choice of the user.
    const QSignalBlocker blocker(control);
    if (auto *radioGroup = qobject_cast<RadioGroup *>(control)) {
        // Only as many entries as exist on both sides are written, so surplus texts are ignored
        // and surplus items keep their text.
        for (int i = 0; i < texts.items.size() && i < radioGroup->count(); ++i)
            radioGroup->setItemText(i, texts.items.at(i));
        radioGroup->setTitle(texts.caption);
    } else if (auto *combo = qobject_cast<QComboBox *>(control)) {
        for (int i = 0; i < texts.items.size() && i < combo->count(); ++i)
            combo->setItemText(i, texts.items.at(i));
        if (combo->isEditable()) {
            combo->setEditText(texts.caption);
        } else if (const int index = combo->findText(texts.caption, Qt::MatchExactly); index >= 0) {
            combo->setCurrentIndex(index);
        }
    } else if (auto *list = qobject_cast<QListWidget *>(control)) {
        for (int i = 0; i < texts.items.size() && i < list->count(); ++i)
            list->item(i)->setText(texts.items.at(i));
        // The current item is moved only when its text differs from the caption, so among
        // duplicate texts the one already shown stays current.
        const bool shown = list->currentItem() && list->currentItem()->text() == texts.caption;
        if (!shown)
            if (const QList<QListWidgetItem *> found
                = list->findItems(texts.caption, Qt::MatchExactly);
                !found.isEmpty())
                list->setCurrentItem(found.first());
    } else if (auto *label = qobject_cast<QLabel *>(control)) {
        // A caption from a file is shown as written, never read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setText(texts.caption);
    } else if (auto *edit = qobject_cast<QLineEdit *>(control)) {
        if (QLabel *buddy = labelOf(edit)) {
            buddy->setTextFormat(Qt::PlainText);
            buddy->setText(texts.caption);
        }
    } else if (auto *group = qobject_cast<QGroupBox *>(control)) {
        group->setTitle(texts.caption);
    } else if (auto *toolButton = qobject_cast<QToolButton *>(control)) {
        SetPlainToolTip(toolButton, texts.hint);
        // This runs after the hint is set, so a picture-only button is named by its new hint.
        nameByHint(toolButton);
    } else if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        button->setText(texts.caption);
        if (texts.kind == ControlKind::Button)
            SetPlainToolTip(button, texts.hint);
        nameByHint(button);
    } else if (auto *menu = qobject_cast<QMenu *>(control)) {
        menu->setTitle(texts.caption);
    } else if (auto *action = qobject_cast<QAction *>(control)) {
        action->setText(texts.caption);
    }
}

} // namespace tessaro
