#pragma once

#include "core/ProgrammeKind.h"
#include "history/SendHistory.h"
#include "link/PortName.h"
#include "link/SendSequence.h"

#include <QObject>
#include <QStringList>

namespace tessaro {

class DeviceOperationRunner;
struct OperationResult;
class HistoryStore;
class Schedules;
class Session;
class TFRegeditShow;
class Tformerror;
class TfrmNewBright;
class TnewTime;
class Ttpform;
class TtimeForm;

// Turns a request (send this programme, set the time, send the brightness, send the opening
// hours) into a send: the checks, the choice of crosses, the dialogues of a programme send, the
// history record, then the frames on the device worker. The window thread never waits on the
// port; the progress window shows what happens.
class SendController : public QObject
{
    Q_OBJECT

public:
    struct Windows
    {
        Ttpform *main = nullptr;
        Tformerror *progress = nullptr;
        TFRegeditShow *selection = nullptr;
        TfrmNewBright *brightness = nullptr;
        TtimeForm *hours = nullptr;
        TnewTime *periods = nullptr;
    };

    SendController(Session &session, Schedules &schedules, HistoryStore &history,
                   DeviceOperationRunner &runner, Windows windows, QObject *parent = nullptr);

    SendType sendType() const { return m_sendType; }
    void setSendType(SendType type) { m_sendType = type; }
    bool isSending() const { return m_sending; }

    // The send buttons of the normal (Button6Click) and the special programme (cxButton5Click).
    void StartSend(ProgrammeKind kind);
    // "SET TIME": the clock of the selected crosses.
    void setTimeMenu();
    // "BRIGHTNESS CONTROL": the level window; its OK sends the brightness.
    void brightnessMenu();
    // "WORKING HOURS CONTROL": the opening-hours window; "Valider" sends the hours.
    void hoursMenu();
    // "Regler Heure": the clock to every cross at once.
    void N2Click();

    // The next send resends a history record: the selection offers exactly its crosses.
    void markHistoryResend(const QStringList &crosses);

signals:
    // A send ended; `failedCrosses` names every cross for which a frame failed.
    void sendFinished(bool ok, const QStringList &failedCrosses);

private:
    // Whether a send may begin: no send of ours runs and no other program holds the
    // transmitter. Asked before any window of the send can change a setting; says why not.
    bool transmitterFree();
    void FormShowSerial();
    void SendRecord();
    bool chooseCrosses(const QStringList &paired);
    bool askAndSaveProgramme();
    void cancelSend();
    void finishSend(bool ok, const QStringList &failedCrosses);
    void recordSend(const SendHistoryInput &record, const SendPlan &plan,
                    const OperationResult &result, bool portOpened);
    QString message(const char *key) const;

    Session &m_session;
    Schedules &m_schedules;
    HistoryStore &m_history;
    DeviceOperationRunner &m_runner;
    Windows m_windows;
    SendType m_sendType = SendType::Programme;
    ProgrammeKind m_kind = ProgrammeKind::Normal;
    PortSettings m_port;
    QStringList m_historyCrosses;
    bool m_historyResend = false;
    bool m_sending = false;
};

} // namespace tessaro
