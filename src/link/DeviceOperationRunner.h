#pragma once

#include "link/CrossPort.h"

#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace tessaro {

class DeviceLock;
class LinkClock;
class StatusSink;
class Transport;

// What a device operation hands back: success, a text for the user, and any value (versions,
// the crosses that failed).
struct OperationResult
{
    bool ok = false;
    QString detail;
    QVariant value;
};

// A send, a pairing, an upgrade: sequential port steps, run on the device worker thread.
using DeviceOperation = std::function<OperationResult(CrossPort &port)>;

inline constexpr char OperationBusyText[]
    = "Another operation with the crosses is running; wait until it ends.";

// Owns the port on one worker thread and runs one device operation at a time on it. The
// caller's thread never waits on the port: outcomes reach the status sink (give it a
// StatusRelay) and the finished() signal.
class DeviceOperationRunner final : public QObject
{
    Q_OBJECT

public:
    DeviceOperationRunner(std::unique_ptr<Transport> transport, std::unique_ptr<LinkClock> clock,
                          StatusSink &status, MessageLookup messages = {},
                          QObject *parent = nullptr);
    // Lets a running operation end, then stops the worker.
    ~DeviceOperationRunner() override;

    // Queues `operation` on the worker. While another one runs it is refused: false, the
    // reason in `refusal` and the refused() signal. A reservation, when one is held, is used.
    bool start(DeviceOperation operation, QString *refusal = nullptr);
    bool isBusy() const { return m_busy.load(); }

    // Claims the worker and the device lock for an operation about to start, so that what the
    // caller writes first (a history record) is written only when the operation will run.
    // False, with the reason and the refused() signal, when start() would refuse. release()
    // gives back a reservation that will not be used.
    bool reserve(QString *refusal = nullptr);
    void release();

    // Whether an operation could start now, without claiming anything: false, with the reason,
    // while one runs or another program holds the transmitter. Lets a caller refuse before its
    // dialogues change any setting.
    bool isAvailable(QString *refusal = nullptr) const;

    // Every operation also holds this lock while it runs, so that another program on the same
    // program folder (tessaroctl) never writes on the port at the same time; an operation the
    // lock refuses is refused like a second operation.
    void setDeviceLock(std::unique_ptr<DeviceLock> lock);

signals:
    // Emitted from the worker thread; connect with queued (or automatic) connections.
    void finished(const tessaro::OperationResult &result);
    void refused(const QString &message);

private:
    bool claim(QString *refusal);
    void run(const DeviceOperation &operation);

    std::unique_ptr<Transport> m_transport;
    std::unique_ptr<LinkClock> m_clock;
    std::unique_ptr<CrossPort> m_port;
    std::unique_ptr<DeviceLock> m_lock;
    QThread *m_thread = nullptr;
    QObject *m_worker = nullptr;
    std::atomic<bool> m_busy {false};
    bool m_reserved = false; // touched only by the caller's thread
};

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::OperationResult)
