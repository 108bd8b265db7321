/*
 * Shows texts from files exactly as written. Message boxes get the plain-text format before any
 * text goes in. Tool tips that Qt would read as rich text are escaped, and the unescaped text is
 * kept in a dynamic property so PlainToolTip can return it. Labels whose format is left to Qt's
 * guess are switched to plain text. WarnPlain and InformPlain share one modal helper, while
 * AskPlain and callers of NewPlainMessageBox get a box they can adjust before it runs.
 */
#include "ui/localisation/PlainText.h"

#include <QLabel>
#include <QTextDocument>
#include <QWidget>

#include <memory>

namespace tessaro {

namespace {

// Dynamic property name under which SetPlainToolTip keeps the text as given, before any escaping.
const char PlainToolTipProperty[] = "tessaroPlainToolTip";

void showPlain(QMessageBox::Icon icon, QWidget *parent, const QString &title, const QString &text)
{
    // The format first: a text set before it would already be read as rich text.
    QMessageBox box(icon, title, QString(), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    box.exec();
}

} // namespace

bool AskPlain(QWidget *parent, const QString &title, const QString &text)
{
    // The box is owned by the pointer, so it is deleted once exec returns; any answer but Yes,
    // closing the box included, gives false.
    std::unique_ptr<QMessageBox> box(NewPlainMessageBox(
        QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent));
    box->setDefaultButton(QMessageBox::No);
    return box->exec() == QMessageBox::Yes;
}

QString EscapedPlainText(const QString &text)
{
    return Qt::convertFromPlainText(text);
}

void SetPlainToolTip(QWidget *widget, const QString &text)
{
    widget->setProperty(PlainToolTipProperty, text);
    // Escaping happens only when Qt would guess rich text; otherwise the text is set unchanged.
    widget->setToolTip(Qt::mightBeRichText(text) ? EscapedPlainText(text) : text);
}

QString PlainToolTip(const QWidget *widget)
{
    const QVariant plain = widget->property(PlainToolTipProperty);
    // Falls back on the widget's own tool tip when SetPlainToolTip was never called on it.
    return plain.isValid() ? plain.toString() : widget->toolTip();
}

void MakeLabelsPlain(QWidget *window)
{
    // Labels whose code set RichText or PlainText are left as they are.
    for (QLabel *label : window->findChildren<QLabel *>())
        if (label->textFormat() == Qt::AutoText)
            label->setTextFormat(Qt::PlainText);
}

QMessageBox *NewPlainMessageBox(QMessageBox::Icon icon, const QString &title, const QString &text,
                                QMessageBox::StandardButtons buttons, QWidget *parent)
{
    // The box is made on the heap with parent as its Qt parent; the caller runs it and deletes it.
    auto *box = new QMessageBox(icon, title, QString(), buttons, parent);
    box->setTextFormat(Qt::PlainText);
    box->setText(text);
    return box;
}

void WarnPlain(QWidget *parent, const QString &title, const QString &text)
{
    showPlain(QMessageBox::Warning, parent, title, text);
}

void InformPlain(QWidget *parent, const QString &title, const QString &text)
{
    showPlain(QMessageBox::Information, parent, title, text);
}

} // namespace tessaro
