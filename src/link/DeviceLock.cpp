#include "link/DeviceLock.h"

#include <QLockFile>

namespace tessaro {

DeviceLock::DeviceLock(const ProgramFolder &folder)
    : m_lock(std::make_unique<QLockFile>(lockFilePath(folder)))
{
    // A device operation may run for many minutes (an upgrade): only a holder that has gone
    // away makes the lock stale, never its age.
    m_lock->setStaleLockTime(0);
}

DeviceLock::~DeviceLock() = default;

QString DeviceLock::lockFilePath(const ProgramFolder &folder)
{
    return folder.path(QStringLiteral(".device.lock"));
}

bool DeviceLock::tryLock(QString *refusal)
{
    if (m_lock->isLocked())
        return true;
    if (m_lock->tryLock(0))
        return true;
    if (!refusal)
        return false;
    if (m_lock->error() == QLockFile::LockFailedError) {
        qint64 pid = 0;
        QString host;
        QString application;
        QString holder;
        if (m_lock->getLockInfo(&pid, &host, &application))
            holder
                = QStringLiteral(" (%1, process %2)")
                      .arg(application.isEmpty() ? QStringLiteral("unknown program") : application)
                      .arg(pid);
        *refusal = QStringLiteral("The transmitter is in use by another program%1: wait until its "
                                  "operation with the crosses ends, then try again.")
                       .arg(holder);
    } else {
        *refusal = QStringLiteral("Cannot create the lock file \"%1\" of the transmitter.")
                       .arg(m_lock->fileName());
    }
    return false;
}

void DeviceLock::unlock()
{
    m_lock->unlock();
}

bool DeviceLock::isLocked() const
{
    return m_lock->isLocked();
}

} // namespace tessaro
