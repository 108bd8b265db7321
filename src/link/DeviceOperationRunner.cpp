/*
 * Runs device operations one at a time on a dedicated worker thread. claim() takes the atomic busy
 * flag and then the optional device lock. start() queues the operation onto the worker object, and
 * run() executes it against the shared port. After the operation, run() closes the port, ends the
 * transport operation, unlocks and clears the busy flag before emitting finished(). reserve() and
 * release() split the claim from the start so a caller can act in between; the next start() uses a
 * held reservation.
 */
#include "link/DeviceOperationRunner.h"

#include "link/DeviceLock.h"
#include "link/LinkClock.h"
#include "link/Transport.h"

#include <QThread>

#include <exception>

namespace tessaro {

DeviceOperationRunner::DeviceOperationRunner(std::unique_ptr<Transport> transport,
                                             std::unique_ptr<LinkClock> clock, StatusSink &status,
                                             MessageLookup messages, QObject *parent)
    : QObject(parent)
    , m_transport(std::move(transport))
    , m_clock(std::move(clock))
    , m_port(std::make_unique<CrossPort>(*m_transport, *m_clock, status, std::move(messages)))
    , m_thread(new QThread)
    , m_worker(new QObject)
{
    // Registered so that an OperationResult can travel through queued signal connections between
    // threads.
    qRegisterMetaType<tessaro::OperationResult>();
    m_thread->setObjectName(QStringLiteral("device worker"));
    // Calls queued to the worker object run on this thread.
    m_worker->moveToThread(m_thread);
    m_thread->start();
}

DeviceOperationRunner::~DeviceOperationRunner()
{
    // quit() lets the event being run, an operation included, finish first; only after wait()
    // returns are the worker and the port destroyed.
    m_thread->quit();
    m_thread->wait();
    delete m_worker;
    delete m_thread;
    m_port.reset();
}

void DeviceOperationRunner::setDeviceLock(std::unique_ptr<DeviceLock> lock)
{
    m_lock = std::move(lock);
}

bool DeviceOperationRunner::claim(QString *refusal)
{
    bool idle = false;
    // Sets the flag only when it was false, so two callers can never both claim the runner.
    if (!m_busy.compare_exchange_strong(idle, true)) {
        const QString message = QString::fromLatin1(OperationBusyText);
        if (refusal)
            *refusal = message;
        emit refused(message);
        return false;
    }
    if (m_lock) {
        QString message;
        if (!m_lock->tryLock(&message)) {
            // Cleared again so that a lock refusal leaves the runner idle.
            m_busy = false;
            if (refusal)
                *refusal = message;
            emit refused(message);
            return false;
        }
    }
    return true;
}

bool DeviceOperationRunner::reserve(QString *refusal)
{
    if (!claim(refusal))
        return false;
    m_reserved = true;
    return true;
}

void DeviceOperationRunner::release()
{
    if (!m_reserved)
        return;
    m_reserved = false;
    if (m_lock)
        m_lock->unlock();
    m_busy = false;
}

bool DeviceOperationRunner::isAvailable(QString *refusal) const
{
    if (m_busy.load()) {
        if (refusal)
            *refusal = QString::fromLatin1(OperationBusyText);
        return false;
    }
    if (!m_lock || m_lock->isLocked())
        return true;
    // Taken and given back at once: only whether another program holds it counts here.
    if (!m_lock->tryLock(refusal))
        return false;
    m_lock->unlock();
    return true;
}

bool DeviceOperationRunner::start(DeviceOperation operation, QString *refusal)
{
    if (!operation)
        return false;
    // A held reservation already owns the busy flag and the lock, so no second claim is made.
    if (m_reserved)
        m_reserved = false;
    else if (!claim(refusal))
        return false;
    // The queued call makes run() execute on the worker thread, with the operation moved into the
    // lambda.
    QMetaObject::invokeMethod(
        m_worker, [this, operation = std::move(operation)] { run(operation); },
        Qt::QueuedConnection);
    return true;
}

void DeviceOperationRunner::run(const DeviceOperation &operation)
{
    OperationResult result;
    try {
        result = operation(*m_port);
    } catch (const std::exception &error) {
        // Exceptions become a failed result, so the cleanup below runs in every case.
        result = {false, QString::fromLocal8Bit(error.what()), {}};
    } catch (...) {
        result = {false, QStringLiteral("The operation with the crosses failed."), {}};
    }
    // Whatever the operation did, the port is never left open or claimed between operations.
    m_port->close();
    m_transport->endOperation();
    if (m_lock)
        m_lock->unlock();
    m_busy = false;
    emit finished(result);
}

} // namespace tessaro
