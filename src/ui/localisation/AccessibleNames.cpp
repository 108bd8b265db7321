/*
 * Gives controls accessible names that follow the applied language. NameAfterCaption and
 * NameAfterMessage record, as dynamic properties on the control, where its name comes from:
 * another widget's caption, or a message key with an optional argument. RefreshAccessibleNames
 * later reads those properties on every child of a window, resolves them and sets the names, then
 * copies each spin box's or combo box's name onto its inner line edit. SpokenCaption removes
 * mnemonic ampersands so the name is said the way the caption reads.
 */
#include "ui/localisation/AccessibleNames.h"

#include "localisation/MessageTable.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>

namespace tessaro {

namespace {

constexpr char NameHolderProperty[] = "tessaroNameHolder";
constexpr char NameMessageProperty[] = "tessaroNameMessage";
constexpr char NameArgumentProperty[] = "tessaroNameArgument";

QString captionOf(const QWidget *holder)
{
    if (holder->isWindow())
        return holder->windowTitle().remove(QStringLiteral("[*]"));
    if (const auto *label = qobject_cast<const QLabel *>(holder))
        return label->text();
    if (const auto *group = qobject_cast<const QGroupBox *>(holder))
        return group->title();
    if (const auto *button = qobject_cast<const QAbstractButton *>(holder))
        return button->text();
    return {};
}

QString nameOf(const QWidget *control, const MessageTable &messages)
{
    // A caption holder takes precedence over a message key, and its caption is read again on each
    // refresh, so a retranslated label also renames the control it names.
    if (const auto *holder = control->property(NameHolderProperty).value<QObject *>())
        return SpokenCaption(captionOf(static_cast<const QWidget *>(holder)));
    const QString key = control->property(NameMessageProperty).toString();
    if (key.isEmpty())
        return {};
    QString text = messages.text(key);
    if (text.isEmpty()) // no language applied yet
        return {};
    if (const QString argument = control->property(NameArgumentProperty).toString();
        !argument.isEmpty())
        text = text.arg(argument);
    return text;
}

void nameNow(QWidget *control, const QString &name)
{
    // An empty name never overwrites one already set, so a control keeps its earlier name while
    // its source yields nothing.
    if (!name.isEmpty())
        control->setAccessibleName(name);
}

// The line edit a box edits through: the focus goes to it, so a screen reader says its name.
QLineEdit *innerEdit(QWidget *box)
{
    if (auto *combo = qobject_cast<QComboBox *>(box))
        return combo->lineEdit();
    if (qobject_cast<QAbstractSpinBox *>(box))
        return box->findChild<QLineEdit *>();
    return nullptr;
}

} // namespace

void NameAfterCaption(QWidget *control, QWidget *captionHolder)
{
    // The holder is stored so later refreshes read its caption again; the name is also set at
    // once, before any language has been applied.
    control->setProperty(NameHolderProperty, QVariant::fromValue<QObject *>(captionHolder));
    nameNow(control, SpokenCaption(captionOf(captionHolder)));
}

void NameAfterMessage(QWidget *control, const QString &key, const QString &argument)
{
    // Only the key is recorded here; the name appears at the next RefreshAccessibleNames, once a
    // message table can resolve it.
    control->setProperty(NameMessageProperty, key);
    control->setProperty(NameArgumentProperty, argument);
}

void RefreshAccessibleNames(QWidget *window, const MessageTable &messages)
{
    // findChildren searches recursively, so marked controls at any depth are named.
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets)
        nameNow(widget, nameOf(widget, messages));
    // The boxes first have their names, then their edits take them.
    for (QWidget *widget : widgets) {
        QLineEdit *edit = innerEdit(widget);
        if (!edit)
            continue;
        // The box's name comes back through its accessible interface, which includes the name the
        // first loop just gave it.
        QAccessibleInterface *box = QAccessible::queryAccessibleInterface(widget);
        const QString name = box ? box->text(QAccessible::Name) : QString();
        if (!name.isEmpty())
            edit->setAccessibleName(name);
    }
}

QString SpokenCaption(const QString &caption)
{
    QString spoken;
    spoken.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption.at(i) == QLatin1Char('&')) {
            // "&&" is a written ampersand; a single one marks the letter after it.
            if (i + 1 < caption.size() && caption.at(i + 1) == QLatin1Char('&'))
                spoken.append(caption.at(++i));
            continue;
        }
        spoken.append(caption.at(i));
    }
    return spoken.trimmed();
}

} // namespace tessaro
