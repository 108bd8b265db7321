#pragma once

#include "history/SendHistory.h"
#include "link/CrossPort.h"
#include "link/SendSequence.h"
#include "send/SendProgress.h"

#include <QObject>

#include <memory>

namespace tessaro {

class DeviceOperationRunner;
class HistoryStore;

// Whether a send could start.
struct SendLaunch
{
    bool started = false;
    QString error;
};

// One send from its plan to its outcome: the frames on the device worker, reported as progress
// events on the caller's thread, then the history record with how the send ended for each cross.
// The window and the command line both send through it; a cancel stops the send after the frame
// on the line.
class SendFlow final : public QObject
{
    Q_OBJECT

public:
    SendFlow(DeviceOperationRunner &runner, HistoryStore &history, MessageLookup messages = {},
             QObject *parent = nullptr);
    ~SendFlow() override;

    // Writes the plan's frames on the worker; once they are through, records the send with each
    // cross's outcome (its `crosses` are filled then). Nothing is sent when the worker is busy or
    // another program holds the transmitter: then `started` is false with the reason. A send
    // whose port never opened leaves no record; a history that cannot be written never holds a
    // send back: the result says it in red and historyNotRecorded() gives the reason.
    SendLaunch launch(SendPlan plan, SendHistoryInput record);
    // Asks the running send to stop after the frame on the line; the crosses not reached are
    // named in its outcome.
    void cancel();
    bool isRunning() const { return m_running; }
    bool isStopping() const;
    // The port's own report of each frame passes on to the runner's status sink (the command
    // line prints one line per frame group). By default the flow speaks for the whole send.
    void setFrameReports(bool pass) { m_frameReports = pass; }

    struct Shared; // what the worker and this thread both touch

signals:
    // What is being done now; the first event comes from launch() itself, the last one with
    // `finished` set carries the result.
    void progressed(const tessaro::SendProgress &progress);
    // The send's record could not be written (the reason names the file); comes before
    // finished().
    void historyNotRecorded(const QString &reason);
    // The send ended (or was refused once started): its per-cross outcome and record number (0:
    // no record).
    void finished(const tessaro::SendOutcome &outcome, int record);

private:
    void end();
    int record(const SendOutcome &outcome, QString *failure);

    DeviceOperationRunner &m_runner;
    HistoryStore &m_history;
    MessageLookup m_messages;
    std::shared_ptr<Shared> m_shared;
    SendHistoryInput m_record; // the running send's record, written when it ends
    bool m_running = false;
    bool m_frameReports = false;
};

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::SendOutcome)
