/*
 * Glue between the crosses' windows and the device worker. RunDeviceOperation starts one operation
 * and routes its single result to a callback. BeginProgress and EndProgress bracket that operation
 * on the shared progress window. AskYesNo and ShowMessage show message-table text in plain boxes.
 */
#include "ui/crosses/DeviceTask.h"

#include "app/Session.h"
#include "ui/link/ProgressWindow.h"
#include "ui/localisation/PlainText.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>

#include <memory>

namespace tessaro {

bool RunDeviceOperation(const DeviceAccess &access, QWidget *context, DeviceOperation operation,
                        std::function<void(const OperationResult &)> done)
{
    // The default refusal covers a missing or busy worker; start() may replace it with its own
    // reason.
    QString refusal = QString::fromLatin1(OperationBusyText);
    if (access.runner && !access.runner->isBusy()) {
        // Connected before the start so the result cannot slip past; it only counts once our
        // own start has been accepted.
        auto connection = std::make_shared<QMetaObject::Connection>();
        auto accepted = std::make_shared<bool>(false);
        *connection = QObject::connect(
            access.runner, &DeviceOperationRunner::finished, context,
            [connection, accepted, done](const OperationResult &result) {
                // A result delivered while the start has not yet been accepted is ignored.
                if (!*accepted)
                    return;
                // The first accepted result cuts the connection, so results of later operations
                // never reach this done.
                QObject::disconnect(*connection);
                if (done)
                    done(result);
            },
            Qt::QueuedConnection);
        if (access.runner->start(std::move(operation), &refusal)) {
            *accepted = true;
            return true;
        }
        // Refused: the connection is dropped so it cannot fire for another caller's operation.
        QObject::disconnect(*connection);
    }
    WarnPlain(context, context ? context->windowTitle() : QString(), refusal);
    return false;
}

void BeginProgress(const DeviceAccess &access, const QString &text, bool closingAllowed)
{
    // Without a progress window these helpers do nothing, so a DeviceAccess with only a runner
    // still works.
    if (!access.progress)
        return;
    access.progress->setClosingAllowed(closingAllowed);
    access.progress->startOperation(text);
    access.progress->show();
    access.progress->setOkEnabled(false);
    access.progress->raise();
}

void EndProgress(const DeviceAccess &access)
{
    if (!access.progress)
        return;
    access.progress->setClosingAllowed(true);
    access.progress->setOkEnabled(true);
}

bool AskYesNo(QWidget *parent, const Session &session, const QString &messageKey)
{
    return AskPlain(parent, session.messages().text(QStringLiteral("SystemMSG")),
                    session.messages().text(messageKey));
}

void ShowMessage(QWidget *parent, const Session &session, const QString &messageKey,
                 std::function<void()> afterwards)
{
    QMessageBox *box = NewPlainMessageBox(
        QMessageBox::Information, parent ? parent->window()->windowTitle() : QString(),
        session.messages().text(messageKey), QMessageBox::Ok, parent);
    // The box frees itself on close. open() returns at once, so afterwards runs from finished,
    // whichever way the box was closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (afterwards)
        QObject::connect(box, &QMessageBox::finished, box, [afterwards](int) { afterwards(); });
    box->open();
}

} // namespace tessaro
