/*
 * Shared behaviour of the schedule dialogs. The base builds the red error line and the
 * Valider/Cancel row, and routes each time a field reports through an entry function supplied by
 * the subclass. Reading, checking and storing are left to the subclass's pure virtuals. A time
 * goes from the field to the connectField lambda and then to enter: a refusal marks the field and
 * the red line, while a taken time clears the line and calls refresh. validate holds back while an
 * enabled field still shows a refusal, then lets validateModel fill m_payloads before accepting.
 * addEntryLineAndButtons must run before the window is shown, since showEvent and the lambdas use
 * m_entryError.
 */
#include "ui/schedules/ScheduleWindow.h"

#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"
#include "ui/looks/Looks.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShowEvent>

namespace tessaro {

ScheduleWindow::ScheduleWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    StyleScheduleWindow(this);
}

void ScheduleWindow::connectField(TimeField *field,
                                  const std::function<TimeRefusal(ClockTime)> &enter)
{
    // Captures field and enter by value. The refusal path returns before clearing the red line, so
    // the reason stays there until a time is taken.
    connect(field, &TimeField::timeEntered, this, [this, field, enter](ClockTime time) {
        const TimeRefusal refusal = enter(time);
        if (refusal != TimeRefusal::None) {
            showRefusal(field, refusal);
            return;
        }
        m_entryError->clear();
        refresh();
    });
    // Refusals found while parsing the typed text never reach enter; they are shown the same way
    // as refusals the model returns.
    connect(field, &TimeField::entryRefused, this,
            [this, field](TimeRefusal refusal) { showRefusal(field, refusal); });
}

void ScheduleWindow::showRefusal(TimeField *field, TimeRefusal refusal)
{
    // RefusalMessage falls back to the built-in French text when m_message is empty or has no
    // entry for the key.
    const QString reason = RefusalMessage(refusal, m_message);
    field->showRefusal(reason);
    m_entryError->setText(reason);
}

QHBoxLayout *ScheduleWindow::addEntryLineAndButtons(QBoxLayout *layout,
                                                    const QString &validateCaption,
                                                    const QString &validateName)
{
    // Why the last time typed was not taken; empty while every time was.
    m_entryError = new QLabel(this);
    m_entryError->setObjectName(QStringLiteral("lblEntryError"));
    m_entryError->setWordWrap(true);
    // Plain text, so a translated reason containing markup is shown as characters.
    m_entryError->setTextFormat(Qt::PlainText);
    QPalette red = m_entryError->palette();
    red.setColor(QPalette::WindowText, StatusTextColour(StatusColour::Red));
    m_entryError->setPalette(red);
    KeepOwnText(m_entryError);
    layout->addWidget(m_entryError);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *valider = new QPushButton(validateCaption, this);
    valider->setObjectName(validateName);
    // Default button: Enter in a time field reaches it only when the field has nothing left to
    // take.
    valider->setDefault(true);
    connect(valider, &QPushButton::clicked, this, &ScheduleWindow::validate);
    buttons->addWidget(valider);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    // Not auto-default, so giving Cancel the focus does not make Enter reject the dialog.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    // Fixed size: the window follows its contents and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return buttons;
}

void ScheduleWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only a show the application asks for reloads the settings; a spontaneous show from the
    // window system keeps what is being edited.
    if (!event->spontaneous()) {
        showStored();
        nameFields();
        m_entryError->clear();
    }
}

void ScheduleWindow::validate()
{
    // A time still refused on screen is not what the user wants sent.
    for (TimeField *field : timeFields()) {
        // A disabled field is skipped even when it is still marked refused; the first enabled
        // refused field gets the focus and nothing is validated.
        if (field->isRefused() && field->isEnabled()) {
            field->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    QString error;
    if (!validateModel(m_payloads, &error)) {
        showError(error);
        return;
    }
    accept();
}

void ScheduleWindow::showError(const QString &text)
{
    QMessageBox *box
        = NewPlainMessageBox(QMessageBox::Warning, windowTitle(), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("ScheduleErrorBox"));
    // open() returns at once and is window-modal; WA_DeleteOnClose frees the box when it is
    // dismissed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void ScheduleWindow::done(int result)
{
    // Every way out (Valider, Cancel, Escape, the close button) ends here, so closeModel runs on
    // each close after the window is hidden.
    QDialog::done(result);
    if (closeModel())
        emit sendCancelled();
    // Both signals can follow one close: sendCancelled depends only on closeModel, validated only
    // on the result.
    if (result == QDialog::Accepted)
        emit validated();
}

} // namespace tessaro
