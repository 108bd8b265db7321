/*
 * Connects the send flow to the application's windows. `send()` builds a `SendRequest` from the
 * session: busy state, registration, paired crosses, an earlier selection, a history resend list
 * and the pending item. It passes the request to `AskSendQuestions`, and a stack-local
 * `WindowQuestions` answers each question by opening the matching dialog. When choices come back,
 * the chosen selection becomes the session's and `launch()` hands the flow a plan and a history
 * record. The flow's progress signals drive the progress window and keep the last finished result,
 * and its finished signal ends the progress and re-emits the outcome. `launch()` reads the
 * `m_port` that `send()` prepared, so it is only called from `send()`.
 */
#include "ui/send/SendController.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "crosses/Selection.h"
#include "history/HistoryStore.h"
#include "history/adapters/HistoryAdapters.h"
#include "link/DeviceOperationRunner.h"
#include "localisation/Languages.h"
#include "localisation/MessageTable.h"
#include "programme/ProgrammeFile.h"
#include "programme/ProgrammeModel.h"
#include "schedules/OpeningHours.h"
#include "schedules/adapters/ProgrammeSchedules.h"
#include "send/SendFlow.h"
#include "send/SendPlanner.h"
#include "ui/crosses/BrightnessWindows.h"
#include "ui/crosses/DeviceTask.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/localisation/PlainText.h"
#include "ui/main/MainWindow.h"
#include "ui/schedules/OpeningHoursWindow.h"
#include "ui/schedules/SpecialPeriodsWindow.h"

#include <QAction>
#include <QMessageBox>

#include <memory>

namespace tessaro {

// The flow's questions, answered with the windows of the application.
class SendController::WindowQuestions final : public SendQuestions
{
public:
    // Holds the controller by reference and reaches into its private members; `send()` creates it
    // on the stack for the length of one `AskSendQuestions` call only.
    explicit WindowQuestions(SendController &controller) : m_c(controller) { }

    // A non-empty message key wins and is shown translated; only an empty key falls back to the
    // plain text, shown under the main window's title.
    void refuse(const QString &messageKey, const QString &text) override
    {
        if (!messageKey.isEmpty())
            ShowMessage(m_c.m_windows.main, m_c.m_session, messageKey);
        else
            WarnPlain(m_c.m_windows.main, m_c.m_windows.main->windowTitle(), text);
    }

    bool addPendingItemFirst() override
    {
        return AskYesNo(m_c.m_windows.main, m_c.m_session, Msg::SendPendingItem);
    }

    // The cancelled flag is cleared before `exec` so that a cancel left from an earlier run is not
    // taken for this one. Rejecting, cancelling or leaving no cross chosen all give `nullopt`. On
    // success a copy of the session selection, as the window left it, is returned.
    std::optional<SelectionState> chooseCrosses(const QStringList &offered) override
    {
        SelectionState &selection = m_c.m_session.selection();
        selection.cancelled = false;
        m_c.m_windows.selection->setCrosses(offered);
        if (m_c.m_windows.selection->exec() != QDialog::Accepted || selection.cancelled
            || selection.crosses.isEmpty())
            return std::nullopt;
        return selection;
    }

    // Any result other than Accepted means no brightness; on OK the window's last pair and its
    // payload are returned together.
    std::optional<BrightnessChoice> chooseBrightness(ProgrammeKind kind) override
    {
        BrightnessLevelWindow *window = m_c.m_windows.brightness;
        window->setProgrammeKind(kind);
        if (window->exec() != QDialog::Accepted)
            return std::nullopt;
        return BrightnessChoice {window->lastPair(), window->payload()};
    }

    // The normal programme is confirmed in the opening-hours window, any other kind in the
    // special-periods window. The dialog's return code is ignored. Only the `validated` signal,
    // caught through a connection made just for this `exec` and removed right after it, decides
    // whether the window's payloads are returned.
    std::optional<SchedulePayloads> confirmSchedule(ProgrammeKind kind) override
    {
        bool validated = false;
        const auto note = [&validated] {
            validated = true;
        };
        if (kind == ProgrammeKind::Normal) {
            const auto connection
                = connect(m_c.m_windows.hours, &OpeningHoursWindow::validated, &m_c, note);
            m_c.m_windows.hours->exec();
            disconnect(connection);
            if (validated)
                return m_c.m_windows.hours->payloads();
            return std::nullopt;
        }
        const auto connection
            = connect(m_c.m_windows.periods, &SpecialPeriodsWindow::validated, &m_c, note);
        m_c.m_windows.periods->exec();
        disconnect(connection);
        if (validated)
            return m_c.m_windows.periods->payloads();
        return std::nullopt;
    }

    // The flow is not told whether the user agreed or whether the save succeeded; the saver's
    // result is dropped here.
    void offerSave(ProgrammeKind kind) override
    {
        if (AskYesNo(m_c.m_windows.main, m_c.m_session, Msg::Savehint))
            m_c.askAndSaveProgramme(kind);
    }

    bool confirmSend() override
    {
        return AskYesNo(m_c.m_windows.main, m_c.m_session, Msg::Sendhint);
    }

private:
    SendController &m_c;
};

// The flow's message lookup captures the session by reference, so the session must outlive the
// flow, which is parented to this controller.
SendController::SendController(Session &session, Schedules &schedules, HistoryStore &history,
                               DeviceOperationRunner &runner, Windows windows, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_schedules(schedules)
    , m_runner(runner)
    , m_windows(windows)
    , m_flow(new SendFlow(
          runner, history, [&session](const QString &key) { return session.messages().text(key); },
          this))
{
    // Every progress step goes to the progress window; the next connection also keeps the last
    // finished step, which `finishSend` shows again if the window was hidden.
    connect(m_flow, &SendFlow::progressed, m_windows.progress, &ProgressWindow::showSendProgress);
    connect(m_flow, &SendFlow::progressed, this, [this](const SendProgress &progress) {
        if (progress.finished)
            m_lastResult = progress;
    });
    // The finished signal's int argument is dropped; only the outcome reaches `finishSend`.
    connect(m_flow, &SendFlow::finished, this,
            [this](const SendOutcome &outcome, int) { finishSend(outcome); });
    // The progress window's cancel button stops the flow itself, not just the window.
    connect(m_windows.progress, &ProgressWindow::cancelRequested, m_flow, &SendFlow::cancel);
}

QString SendController::message(const char *key) const
{
    return m_session.messages().text(QLatin1String(key));
}

bool SendController::isSending() const
{
    return m_flow->isRunning();
}

void SendController::markHistoryResend(const QStringList &crosses)
{
    m_historyCrosses = crosses;
}

void SendController::setTimeMenu()
{
    send(SendType::Clock, ProgrammeKind::Normal);
}

void SendController::brightnessMenu()
{
    send(SendType::Brightness, ProgrammeKind::Normal);
}

void SendController::hoursMenu()
{
    send(SendType::Hours, ProgrammeKind::Normal);
}

// Sends the clock without the send flow: the same busy and availability checks, then one device
// operation that broadcasts the current time, with the progress ended in the completion callback
// whatever the result.
void SendController::setClockOfAllCrosses()
{
    // The refusal starts as the busy text; when the flow is idle, `isAvailable` may replace it
    // with its own reason through the pointer, so the warning always has a reason to show.
    QString refusal = QString::fromLatin1(OperationBusyText);
    if (isSending() || !m_runner.isAvailable(&refusal)) {
        WarnPlain(m_windows.main, m_windows.main->windowTitle(), refusal);
        return;
    }
    const PortSettings port
        = PrepareOperationPort(m_session.folder().settingsFile(), m_session.unsavedSettings());
    const DeviceAccess access {&m_runner, m_windows.progress};
    BeginProgress(access, message("settimeok"));
    RunDeviceOperation(
        access, m_windows.main,
        [port](CrossPort &crossPort) {
            crossPort.setPortSettings(port);
            OperationResult result;
            result.ok = BroadcastClock(crossPort, QDateTime::currentDateTime());
            return result;
        },
        [access](const OperationResult &) { EndProgress(access); });
}

// `std::exchange` both reads and resets the type, so a `setSendType(SendType::Clock)` applies to
// exactly one send and later sends are programme sends again.
void SendController::StartSend(ProgrammeKind kind)
{
    // "SET TIME" asked for the clock; any other send is a programme send.
    send(std::exchange(m_nextType, SendType::Programme), kind);
}

void SendController::send(SendType type, ProgrammeKind kind)
{
    SendRequest request;
    request.type = type;
    request.kind = kind;
    // Whether a send may begin is asked before any window of the send can change a setting.
    QString refusal = QString::fromLatin1(OperationBusyText);
    if (isSending() || !m_runner.isAvailable(&refusal))
        request.refusal = refusal;
    // Any non-zero registration state counts as registered.
    request.registered = m_session.registrationState != 0;
    request.paired = CrossRegistry(m_session.folder()).ListPairedCrosses();
    // An earlier selection is offered again only when one was made and more than one cross is
    // paired.
    if (m_session.selection().made && request.paired.size() > 1)
        request.chosen = m_session.selection();
    // The history resend list is emptied as it is read, so only the one send after
    // `markHistoryResend` offers those crosses.
    request.offered = std::exchange(m_historyCrosses, {});
    request.pending = m_pending;
    // The port is prepared only when the send can go ahead: no refusal, registered, and at least
    // one paired cross.
    if (request.refusal.isEmpty() && request.registered && !request.paired.isEmpty())
        // The transmitter is looked for once per send, before its dialogues.
        m_port
            = PrepareOperationPort(m_session.folder().settingsFile(), m_session.unsavedSettings());

    WindowQuestions questions(*this);
    const std::optional<SendChoices> choices = AskSendQuestions(request, questions);
    // No choices, whether refused or cancelled: the progress window is made closable and its OK
    // enabled again.
    if (!choices) {
        m_windows.progress->setClosingAllowed(true);
        m_windows.progress->setOkEnabled(true);
        return;
    }
    // The crosses of this send are those chosen from now on (one cross: its own family).
    const bool keepMade = m_session.selection().made;
    m_session.selection() = choices->selection;
    m_session.selection().made = keepMade || request.paired.size() == 1;
    launch(*choices);
}

// False when no saver has been set, as well as when the saver reports no file written.
bool SendController::askAndSaveProgramme(ProgrammeKind kind)
{
    // The editor's own Save: the programme is then marked saved and its file listed as recent.
    return m_saveProgramme && m_saveProgramme(kind);
}

void SendController::launch(const SendChoices &choices)
{
    const DeviceAccess access {&m_runner, m_windows.progress};
    BeginProgress(access, message("SendPreparing"));
    m_windows.progress->setCancelShown(true);

    // The programmes are copied into a shared model, so later edits in the editor do not change
    // what this send uploads or records.
    const IniFile settings = m_session.folder().readSettings();
    // What is uploaded and kept in the history is the programme as confirmed with OK.
    auto sent = std::make_shared<ProgrammeModel>(m_session.programmes());
    // When a committed-item hook is set, the chosen kind's programme in the copy is replaced with
    // the confirmed version before planning.
    if (m_pending.committed)
        sent->programme(choices.kind) = m_pending.committed(choices.kind);
    SendPlan plan = PlanSend(choices, *sent, settings);
    plan.portSettings = m_port;
    // The planned port comes from `send()`, and `detectPort` from `RedetectTransmitter` over that
    // port and the settings file.
    plan.detectPort = RedetectTransmitter(m_port, m_session.folder().settingsFile());

    SendHistoryInput record;
    record.sendType = static_cast<int>(choices.type);
    record.programmeKind = static_cast<int>(choices.kind);
    // Synchronisation is recorded only when the selection both allowed it and had it chosen.
    record.synchronise = choices.selection.syncAllowed && choices.selection.syncChosen;
    // Programme and brightness sends record the pair chosen in this send; clock and hours sends
    // record the brightness window's last pair instead.
    const bool levelChosen
        = choices.type == SendType::Programme || choices.type == SendType::Brightness;
    const BrightnessPair brightness
        = levelChosen ? choices.brightnessPair : m_windows.brightness->lastPair();
    record.pending
        = PendingHistory(brightness.autoValue, brightness.bright, m_schedules.snapshots());
    record.names.clock
        = WithoutMnemonic(m_windows.main->menuAction(QStringLiteral("TimeMenu"))->text());
    record.names.brightness = m_windows.brightness->windowTitle();
    record.names.workingHours = m_windows.hours->windowTitle();
    record.names.normalProgramme = message("ProgramName");
    record.names.specialProgramme = message("ProgramCName");
    // The record is written once the send has ended; it keeps the programme as it was sent.
    auto snapshots = std::make_shared<ProgrammeSchedules>(m_schedules);
    const ProgrammeFileContext context {m_session.folder(), snapshots.get(),
                                        ModelFamilyFromInt(choices.selection.family),
                                        &m_session.pictures()};
    // The copy keeps the programme as sent and the schedules its context points at.
    record.writeProgrammeCopy
        = [sent, snapshots, write = ProgrammeCopyWriter(*sent, choices.kind, context)](
              const QString &path, QString *error) {
              return write(path, error);
          };

    const SendLaunch launch = m_flow->launch(std::move(plan), record);
    // A launch that never started undoes the progress state: cancel hidden, the error shown in
    // red, progress ended, and the same error warned in a box.
    if (!launch.started) {
        m_windows.progress->setCancelShown(false);
        m_windows.progress->setStatus(launch.error, StatusColour::Red);
        EndProgress(access);
        WarnPlain(m_windows.main, m_windows.main->windowTitle(), launch.error);
    }
}

void SendController::finishSend(const SendOutcome &outcome)
{
    // A port lost part way hid the window behind the port error window: the result still shows.
    if (!m_windows.progress->isVisible()) {
        m_windows.progress->show();
        m_windows.progress->showSendProgress(m_lastResult);
    }
    // `sendEnded` is emitted before `sendFinished`, both after the progress has ended.
    EndProgress({&m_runner, m_windows.progress});
    emit sendEnded(outcome, QDateTime::currentDateTime());
    emit sendFinished(outcome.ok(), outcome.failedCrosses);
}

} // namespace tessaro
