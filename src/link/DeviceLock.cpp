#include "link/DeviceLock.h"

#include <QDateTime>
#include <QFileInfo>
#include <QLockFile>

#include <cstdlib>

namespace tessaro {

DeviceLock::DeviceLock(const ProgramFolder &folder, std::chrono::milliseconds unreadableStaleTime)
    : m_lock(std::make_unique<QLockFile>(lockFilePath(folder)))
    , m_unreadableStaleTime(unreadableStaleTime)
{
    // A device operation may run for many minutes (an upgrade): only a holder that has gone
    // away makes the lock stale, never its age. A file that names no holder is judged by its
    // age (removeUnreadableLock).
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
    if (m_lock->error() == QLockFile::LockFailedError && removeUnreadableLock()
        && m_lock->tryLock(0))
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

bool DeviceLock::removeUnreadableLock()
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application))
        return false;
    // A modification time ahead of the clock (the clock was set back) counts as old too.
    const QDateTime modified = QFileInfo(m_lock->fileName()).lastModified();
    if (!modified.isValid())
        return false;
    const qint64 age = std::abs(modified.msecsTo(QDateTime::currentDateTime()));
    // The removal itself fails while a live holder keeps the file locked.
    return age >= m_unreadableStaleTime.count() && m_lock->removeStaleLockFile();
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
