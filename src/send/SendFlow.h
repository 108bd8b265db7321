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

// Whether a send could start; when it did, `record` is its history record number.
struct SendLaunch
{
    bool started = false;
    QString error;
    int record = 0;
};

// One send from its plan to its outcome: the history record, then the frames on the device
// worker, reported as progress events on the caller's thread. The window and the command line
// both send through it; a cancel stops the send after the frame on the line.
class SendFlow final : public QObject
{
    Q_OBJECT

public:
    SendFlow(DeviceOperationRunner &runner, HistoryStore &history, MessageLookup messages = {},
             QObject *parent = nullptr);
    ~SendFlow() override;

    // Records the send, then writes its frames on the worker. Nothing is recorded and nothing
    // is sent when the worker is busy, another program holds the transmitter or the history
    // cannot be written: then `started` is false with the reason.
    SendLaunch launch(SendPlan plan, const SendHistoryInput &record);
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
    // The send ended (or was refused once started): its per-cross outcome and record number.
    void finished(const tessaro::SendOutcome &outcome, int record);

private:
    void end(int record);

    DeviceOperationRunner &m_runner;
    HistoryStore &m_history;
    MessageLookup m_messages;
    std::shared_ptr<Shared> m_shared;
    bool m_running = false;
    bool m_frameReports = false;
};

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::SendOutcome)
