#pragma once

#include "core/ProgrammeKind.h"
#include "link/PortName.h"
#include "link/SendSequence.h"
#include "send/SendProgress.h"
#include "send/SendQuestions.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <functional>

namespace tessaro {

class DeviceOperationRunner;
class HistoryStore;
class Schedules;
class SendFlow;
class Session;
class SelectionWindow;
class ProgressWindow;
class BrightnessLevelWindow;
class SpecialPeriodsWindow;
class MainWindow;
class OpeningHoursWindow;

// The window over the send flow: it answers the flow's questions with the dialogues (cross
// selection, brightness, schedule, save, confirmation) and shows the flow's progress in the
// progress window. What a send does is decided in the flow, not here.
class SendController : public QObject
{
    Q_OBJECT

public:
    struct Windows
    {
        MainWindow *main = nullptr;
        ProgressWindow *progress = nullptr;
        SelectionWindow *selection = nullptr;
        BrightnessLevelWindow *brightness = nullptr;
        OpeningHoursWindow *hours = nullptr;
        SpecialPeriodsWindow *periods = nullptr;
    };

    SendController(Session &session, Schedules &schedules, HistoryStore &history,
                   DeviceOperationRunner &runner, Windows windows, QObject *parent = nullptr);

    // What the next StartSend sends ("SET TIME" sends the clock through the send button).
    SendType sendType() const { return m_nextType; }
    void setSendType(SendType type) { m_nextType = type; }
    bool isSending() const;
    // The flow every send of the window goes through; its events drive the progress window.
    SendFlow &flow() { return *m_flow; }
    // The editor's item not yet confirmed, asked about before a programme send.
    void setPendingItem(PendingItem pending) { m_pending = std::move(pending); }
    // How the programme is saved when the user says yes to saving it before the send: the
    // editor's Save (its own file, or asks where the first time). True when it was written.
    void setProgrammeSaver(std::function<bool(ProgrammeKind)> save)
    {
        m_saveProgramme = std::move(save);
    }

    // The send buttons of the normal (Button6Click) and the special programme (cxButton5Click).
    void StartSend(ProgrammeKind kind);
    // "SET TIME": the clock of the selected crosses.
    void setTimeMenu();
    // "BRIGHTNESS CONTROL": the level window; its OK sends the brightness.
    void brightnessMenu();
    // "WORKING HOURS CONTROL": the opening-hours window; "Valider" sends the hours.
    void hoursMenu();
    // "Regler Heure": the clock to every cross at once.
    void setClockOfAllCrosses();

    // The next send resends a history record: the selection offers exactly its crosses.
    void markHistoryResend(const QStringList &crosses);

signals:
    // A send ended; `failedCrosses` names every cross not acknowledged.
    void sendFinished(bool ok, const QStringList &failedCrosses);
    // The same end with each cross's outcome and the time it ended (for the status line).
    void sendEnded(const tessaro::SendOutcome &outcome, const QDateTime &at);

private:
    class WindowQuestions;

    void send(SendType type, ProgrammeKind kind);
    void launch(const SendChoices &choices);
    bool askAndSaveProgramme(ProgrammeKind kind);
    void finishSend(const SendOutcome &outcome);
    QString message(const char *key) const;

    Session &m_session;
    Schedules &m_schedules;
    DeviceOperationRunner &m_runner;
    Windows m_windows;
    SendFlow *m_flow = nullptr;
    SendProgress m_lastResult; // the last send's result, with any history warning
    PendingItem m_pending;
    std::function<bool(ProgrammeKind)> m_saveProgramme;
    SendType m_nextType = SendType::Programme;
    PortSettings m_port;
    QStringList m_historyCrosses;
};

} // namespace tessaro
