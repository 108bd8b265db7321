#pragma once

#include "link/DeviceOperationRunner.h"

#include <QString>

#include <functional>

class QWidget;

namespace tessaro {

class Session;
class ProgressWindow;

// What the crosses' windows need to talk to the crosses: the one worker that owns the port and
// the progress window every device operation reports to.
struct DeviceAccess
{
    DeviceOperationRunner *runner = nullptr;
    ProgressWindow *progress = nullptr;
};

// Starts `operation` on the worker and calls `done` on the thread of `context` with its result.
// A refusal (another operation runs, or no worker) is shown to the user; then false.
bool RunDeviceOperation(const DeviceAccess &access, QWidget *context, DeviceOperation operation,
                        std::function<void(const OperationResult &)> done);

// The progress window while an operation runs: the text in green, OK disabled, and closing
// refused unless `closingAllowed`.
void BeginProgress(const DeviceAccess &access, const QString &text, bool closingAllowed = false);
// The operation ended: OK enabled, closing allowed.
void EndProgress(const DeviceAccess &access);

// A yes/no question with the title of the message SystemMSG and No as the default button.
bool AskYesNo(QWidget *parent, const Session &session, const QString &messageKey);
// A message of the message table in a plain box, not blocking the caller.
void ShowMessage(QWidget *parent, const Session &session, const QString &messageKey,
                 std::function<void()> afterwards = {});

// "patientez svp...": the progress text while the crosses are being sent to.
inline const QString PleaseWaitText = QStringLiteral("patientez svp...");

} // namespace tessaro
