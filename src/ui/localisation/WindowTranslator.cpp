/*
 * Translates whole windows from a language file. Each window gets a white background, plain-text
 * labels, its caption, every translatable control rewritten through Translate, and black texts on
 * the kinds TurnsBlack names. The message table is then read from the same file and used for
 * accessible names and for the main window's preview buttons. ApplyLanguageToWindows runs this
 * over a list whose first entry is the main window, then overwrites the yes/no lists with the
 * message YES_NO. WriteWindowsTemplate describes each window and hands the list to the template
 * writer.
 */
#include "ui/localisation/WindowTranslator.h"

#include "localisation/LanguageFile.h"
#include "localisation/Languages.h"
#include "localisation/MessageTable.h"
#include "localisation/TranslationTemplate.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace tessaro {

namespace {

// The editor's controls that take their captions from the message table.
const char *const PreviewButtons[] = {"button16", "cxButton6"};
// Of these, only the ones found on the main window as lists with at least two entries are changed.
const char *const YesNoChoices[] = {"rg1", "rg2", "cxrdgrp1", "cxrdgrp2"};

void paintBlack(QWidget *widget)
{
    QPalette palette = widget->palette();
    // Disabled controls keep their grey, so a command that is not available does not look it.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, Qt::black);
        palette.setColor(group, QPalette::ButtonText, Qt::black);
    }
    widget->setPalette(palette);
}

void paintWhite(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    // Without automatic filling, a plain widget does not paint its Window colour, so the white
    // would not show.
    window->setAutoFillBackground(true);
}

void centreOn(QWidget *window, const QWidget *mainWindow)
{
    // A hidden dialog is centred on its parent by Qt when it is shown; moving it now, before
    // it knows its size, would only misplace it.
    if (!window->isVisible() && qobject_cast<QDialog *>(window)
        && window->parentWidget() == mainWindow)
        return;
    // A shown window has a real frame. A hidden one is measured at no less than its size hint, so
    // a window not yet laid out is not centred as if it were tiny.
    const QSize size = window->isVisible() ? window->frameGeometry().size()
                                           : window->size().expandedTo(window->sizeHint());
    const QPoint centre = mainWindow->frameGeometry().center();
    // Example: if the main window is centred at (500, 400), a window of 200 by 100 gets its
    // top-left corner at (400, 350).
    window->move(centre - QPoint(size.width() / 2, size.height() / 2));
}

} // namespace

void ApplyLanguage(QWidget *window, const LanguageFile &file, MessageTable &messages,
                   QWidget *mainWindow)
{
    paintWhite(window);
    // Captions and messages from files reach labels here and later: none is read as rich text.
    MakeLabelsPlain(window);
    // Windows marked to keep their own text keep their title; for the others, the current title is
    // used when the file has no key.
    if (!KeepsOwnText(window))
        window->setWindowTitle(
            file.translation(WindowCaptionKey(window->objectName()), window->windowTitle()));
    // The main window itself is never moved, since it is its own reference.
    if (mainWindow && window != mainWindow)
        centreOn(window, mainWindow);

    const QString windowName = window->objectName();
    for (QObject *control : TranslatableControls(window)) {
        // The kind is dereferenced without a check, so each control that TranslatableControls
        // yields must have one.
        const ControlKind kind = *ControlKindOf(control);
        WriteControl(control, Translate(windowName, ReadControl(control, kind), file));
        if (!TurnsBlack(kind))
            continue;
        // For a line edit, the labels that name it as their buddy turn black, not the edit itself;
        // controls that are not widgets are left alone.
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            for (QLabel *label : window->findChildren<QLabel *>())
                if (label->buddy() == edit)
                    paintBlack(label);
        } else if (auto *widget = qobject_cast<QWidget *>(control)) {
            paintBlack(widget);
        }
    }

    // Read after the controls, so the accessible names and preview captions below take this file's
    // messages.
    messages.readFrom(file);
    RefreshAccessibleNames(window, messages);
    if (mainWindow)
        for (const char *name : PreviewButtons)
            if (auto *button = mainWindow->findChild<QAbstractButton *>(QLatin1String(name)))
                button->setText(messages.text(Msg::StartPreview));
}

void ApplyLanguageToWindows(const QList<QWidget *> &windows, const LanguageFile &file,
                            const QString &language, MessageTable &messages)
{
    if (windows.isEmpty())
        return;
    QWidget *mainWindow = windows.first();
    // The main window is passed as its own reference, so it is translated but not centred.
    for (QWidget *window : windows)
        ApplyLanguage(window, file, messages, mainWindow);
    // Run after every window, so the YES_NO captions replace whatever the file wrote into those
    // lists.
    ApplyEditorLanguageRules(mainWindow, language, messages);
}

void ApplyEditorLanguageRules(QWidget *mainWindow, const QString &language,
                              const MessageTable &messages)
{
    // Other languages keep the entries their file gave.
    if (!HasYesNoCaptions(language))
        return;
    const YesNoCaptions captions = SplitYesNo(messages.text(Msg::YES_NO));
    for (const char *name : YesNoChoices) {
        QObject *choice = mainWindow->findChild<QObject *>(QLatin1String(name));
        if (!choice || ControlKindOf(choice) != ControlKind::List)
            continue;
        ControlTexts texts = ReadControl(choice, ControlKind::List);
        if (texts.items.size() < 2)
            continue;
        texts.items[0] = captions.yes;
        texts.items[1] = captions.no;
        // The caption follows the checked entry only when it is one of the two replaced entries.
        // With item 1 checked, the caption becomes captions.no.
        if (texts.currentItem == 0 || texts.currentItem == 1)
            texts.caption = texts.items.at(texts.currentItem);
        WriteControl(choice, texts);
    }
}

bool WriteWindowsTemplate(const QList<QWidget *> &windows, const MessageTable &messages,
                          const QString &path, QString *error)
{
    QList<WindowTexts> texts;
    for (QWidget *window : windows)
        texts.append(DescribeWindow(window));
    // The result and any error text come from the template writer.
    return WriteTranslationTemplate(path, texts, messages, error);
}

} // namespace tessaro
