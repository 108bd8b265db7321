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
#include "programme/ProgrammeFile.h"
#include "schedules/OpeningHours.h"
#include "schedules/adapters/ProgrammeSchedules.h"
#include "send/SendPlanner.h"
#include "ui/crosses/BrightnessWindows.h"
#include "ui/crosses/DeviceTask.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/schedules/NewTime.h"
#include "ui/schedules/TimeForm.h"

#include <QAction>
#include <QFileDialog>
#include <QMessageBox>

#include <memory>

namespace tessaro {

SendController::SendController(Session &session, Schedules &schedules, HistoryStore &history,
                               DeviceOperationRunner &runner, Windows windows, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_schedules(schedules)
    , m_history(history)
    , m_runner(runner)
    , m_windows(windows)
{
}

QString SendController::message(const char *key) const
{
    return m_session.messages().text(QLatin1String(key));
}

void SendController::markHistoryResend(const QStringList &crosses)
{
    m_historyResend = true;
    m_historyCrosses = crosses;
}

bool SendController::transmitterFree()
{
    QString refusal = QString::fromLatin1(OperationBusyText);
    if (!m_sending && m_runner.isAvailable(&refusal))
        return true;
    QMessageBox::warning(m_windows.main, m_windows.main->windowTitle(), refusal);
    return false;
}

void SendController::setTimeMenu()
{
    m_sendType = SendType::Clock;
    StartSend(ProgrammeKind::Normal);
}

void SendController::brightnessMenu()
{
    if (!transmitterFree())
        return;
    m_sendType = SendType::Brightness;
    if (m_windows.brightness->exec() == QDialog::Accepted && m_sendType == SendType::Brightness)
        StartSend(ProgrammeKind::Normal);
    m_sendType = SendType::Programme;
}

void SendController::hoursMenu()
{
    if (!transmitterFree())
        return;
    m_sendType = SendType::Hours;
    bool validated = false;
    const auto connection
        = connect(m_windows.hours, &TtimeForm::validated, this, [&validated] { validated = true; });
    m_windows.hours->exec();
    disconnect(connection);
    if (validated && m_sendType == SendType::Hours)
        StartSend(ProgrammeKind::Normal);
    m_sendType = SendType::Programme;
}

void SendController::N2Click()
{
    if (!transmitterFree())
        return;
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

void SendController::StartSend(ProgrammeKind kind)
{
    if (!transmitterFree()) {
        cancelSend();
        return;
    }
    m_kind = kind;
    m_session.programmeKind = static_cast<int>(kind);
    const QStringList paired = CrossRegistry(m_session.folder()).ListPairedCrosses();
    if (m_session.registrationState == 0 || paired.isEmpty()) {
        ShowMessage(m_windows.main, m_session, QStringLiteral("Registerfirst"));
        cancelSend();
        return;
    }
    m_session.selection().cancelled = false;
    // The transmitter is looked for once per send, before its dialogues.
    m_port = PrepareOperationPort(m_session.folder().settingsFile(), m_session.unsavedSettings());

    if (!chooseCrosses(paired)) {
        cancelSend();
        return;
    }
    FormShowSerial();
}

bool SendController::chooseCrosses(const QStringList &paired)
{
    SelectionState &selection = m_session.selection();
    SendDatabase &record = m_session.sendDatabase();
    const bool resend = m_historyResend;
    m_historyResend = false;
    const bool ask = paired.size() > 1 ? resend || !selection.made : resend;
    if (!ask) {
        if (paired.size() == 1) {
            record.clearSelection();
            record.addCross(paired.first());
            const SelectionFamily family = FamilyOfSelection(record.Number);
            selection.nonHd = family.nonHd;
            selection.fp = family.fp;
            // The family of the send is that cross's, whatever an earlier selection left.
            if (family.fp && m_kind == ProgrammeKind::Normal)
                selection.family = static_cast<int>(ModelFamily::FP);
            else
                selection.family = family.family;
            selection.syncAllowed = false;
        }
        return true;
    }
    m_windows.selection->setCrosses(resend ? m_historyCrosses : paired);
    const bool confirmed = m_windows.selection->exec() == QDialog::Accepted;
    return confirmed && !selection.cancelled && record.Count > 0;
}

void SendController::FormShowSerial()
{
    if (m_sendType == SendType::Programme) {
        if (m_windows.brightness->exec() != QDialog::Accepted) {
            cancelSend();
            return;
        }
        bool validated = false;
        QDialog *schedule = m_kind == ProgrammeKind::Normal
            ? static_cast<QDialog *>(m_windows.hours)
            : static_cast<QDialog *>(m_windows.periods);
        const auto connection = m_kind == ProgrammeKind::Normal
            ? connect(m_windows.hours, &TtimeForm::validated, this,
                      [&validated] { validated = true; })
            : connect(m_windows.periods, &TnewTime::validated, this,
                      [&validated] { validated = true; });
        schedule->exec();
        disconnect(connection);
        if (!validated) {
            cancelSend();
            return;
        }
        if (AskYesNo(m_windows.main, m_session, QStringLiteral("Savehint")))
            askAndSaveProgramme();
        if (!AskYesNo(m_windows.main, m_session, QStringLiteral("Sendhint"))) {
            cancelSend();
            return;
        }
    }
    SendRecord();
}

bool SendController::askAndSaveProgramme()
{
    ProgrammeSchedules snapshots(m_schedules);
    const ModelFamily family = ModelFamilyFromInt(m_session.selection().family);
    const ProgrammeFileContext context {m_session.folder(), &snapshots, family,
                                        &m_session.pictures()};
    ProgrammeModel &model = m_session.programmes();
    const QString folder = m_session.folder().path(SaveNewDATAFolder(model, m_kind, family));
    const QString path
        = QFileDialog::getSaveFileName(m_windows.main, QString(), folder, QStringLiteral("*.db"));
    if (path.isEmpty())
        return false;
    QString error;
    if (!SaveProgrammeFile(model, m_kind, context, path, &error)) {
        QMessageBox::warning(m_windows.main, m_windows.main->windowTitle(), error);
        return false;
    }
    return true;
}

void SendController::SendRecord()
{
    const DeviceAccess access {&m_runner, m_windows.progress};
    // Until the first frame reports, the window says the send is under way.
    BeginProgress(access, QStringLiteral("patientez svp..."));
    if (m_sendType == SendType::Brightness)
        m_windows.progress->setOkEnabled(true);

    const IniFile settings = IniFile::load(m_session.folder().settingsFile());
    SendPlan plan = PlanSend(m_sendType, m_kind, m_session.programmes(), m_session.sendDatabase(),
                             m_session.selection(), settings);
    plan.portSettings = m_port;
    plan.detectPort = RedetectTransmitter(m_port, m_session.folder().settingsFile());

    SendHistoryInput record;
    record.sendType = static_cast<int>(m_sendType);
    record.programmeKind = static_cast<int>(m_kind);
    record.synchronise = m_session.selection().syncAllowed && m_session.selection().syncChosen;
    const BrightnessPair brightness = m_windows.brightness->lastPair();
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
    auto programmes = std::make_shared<ProgrammeModel>(m_session.programmes());
    const ProgrammeFileContext context {m_session.folder(), snapshots.get(),
                                        ModelFamilyFromInt(m_session.selection().family),
                                        &m_session.pictures()};
    auto writer = ProgrammeCopyWriter(*programmes, m_kind, context);
    record.writeProgrammeCopy
        = [writer, snapshots, programmes](const QString &path, QString *error) {
              return writer(path, error);
          };

    // Only the result of our own operation counts.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto accepted = std::make_shared<bool>(false);
    auto portOpened = std::make_shared<std::shared_ptr<std::atomic<bool>>>();
    *connection = connect(
        &m_runner, &DeviceOperationRunner::finished, this,
        [this, connection, accepted, portOpened, plan, record](const OperationResult &result) {
            if (!*accepted)
                return;
            disconnect(*connection);
            recordSend(record, plan, result, (*portOpened)->load());
            finishSend(result.ok, result.value.toStringList());
        },
        Qt::QueuedConnection);
    m_sending = true;
    const SendLaunch launch = LaunchSend(m_runner, plan);
    if (!launch.started) {
        disconnect(*connection);
        m_sending = false;
        m_windows.progress->setStatus(launch.error, StatusColour::Red);
        EndProgress(access);
        QMessageBox::warning(m_windows.main, m_windows.main->windowTitle(), launch.error);
        cancelSend();
        return;
    }
    *portOpened = launch.portOpened;
    *accepted = true;
}

void SendController::recordSend(const SendHistoryInput &record, const SendPlan &plan,
                                const OperationResult &result, bool portOpened)
{
    const SendHistoryResult recorded
        = RecordFinishedSend(m_history, record, plan, result, portOpened);
    if (recorded.ok)
        return;
    // The send went out all the same; the window says, below its outcome, what was not kept.
    QString warning = message("HistoryNotRecorded");
    if (warning.isEmpty())
        warning = QStringLiteral("The history could not be recorded: %1");
    const QString shown = m_windows.progress->statusText();
    m_windows.progress->setStatus((shown.isEmpty() ? QString() : shown + u'\n')
                                      + warning.arg(recorded.error),
                                  StatusColour::Red);
}

void SendController::cancelSend()
{
    m_windows.progress->setClosingAllowed(true);
    m_windows.progress->setOkEnabled(true);
    // Whatever way a send ends, the next one is a programme send with a selection of its own.
    m_sendType = SendType::Programme;
    m_historyResend = false;
    m_historyCrosses.clear();
}

void SendController::finishSend(bool ok, const QStringList &failedCrosses)
{
    m_sending = false;
    EndProgress({&m_runner, m_windows.progress});
    m_sendType = SendType::Programme;
    m_historyResend = false;
    m_historyCrosses.clear();
    emit sendFinished(ok, failedCrosses);
}

} // namespace tessaro
