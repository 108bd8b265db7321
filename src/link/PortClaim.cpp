#include "link/PortClaim.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tessaro {

namespace {

// Empty when there is no such device.
QString canonicalDevice(const QString &device)
{
    const QString path = device.startsWith(u'/') ? device : QStringLiteral("/dev/") + device;
    return QFileInfo(path).canonicalFilePath();
}

// The system's folder for device locks, shared by every user, where there is one.
QString lockFolder()
{
    const QFileInfo runLock(QStringLiteral("/run/lock"));
    return runLock.isDir() && runLock.isWritable() ? runLock.filePath() : QDir::tempPath();
}

QString lockFilePathOf(const QString &canonicalDevice)
{
    return lockFolder() + QStringLiteral("/tessaro-port-")
        + QString::fromLatin1(QUrl::toPercentEncoding(canonicalDevice)) + QStringLiteral(".lock");
}

} // namespace

PortClaim::~PortClaim()
{
    release();
}

QString PortClaim::lockFilePath(const QString &device)
{
    const QString canonical = canonicalDevice(device);
    return canonical.isEmpty() ? QString() : lockFilePathOf(canonical);
}

#ifdef Q_OS_UNIX

bool PortClaim::claim(const QString &device, QString *holder)
{
    if (holder)
        holder->clear();
    const QString canonical = canonicalDevice(device);
    if (m_fd >= 0 && canonical == m_device)
        return true;
    release();
    // No device, nothing to claim: the open says it is missing.
    if (canonical.isEmpty())
        return true;
    const QByteArray path = QFile::encodeName(lockFilePathOf(canonical));
    int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0) // made by another user: locking needs reading only
        fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return true;
    int locked = -1;
    while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) { }
    if (locked != 0) {
        if (holder) {
            char text[256] = {};
            const ssize_t size = ::pread(fd, text, sizeof text - 1, 0);
            const QStringList lines
                = QString::fromUtf8(text, size > 0 ? int(size) : 0).split(u'\n');
            bool isNumber = false;
            const qint64 pid = lines.value(0).toLongLong(&isNumber);
            if (isNumber && pid > 0 && lines.size() > 1 && !lines[1].isEmpty())
                *holder = QStringLiteral(" (%1, process %2)").arg(lines[1]).arg(pid);
        }
        ::close(fd);
        return false;
    }
    // Who holds it, for the refusal of the next one; a file of another user stays as it is.
    const QString program = QCoreApplication::instance()
        ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
        : QString();
    const QByteArray text = QByteArray::number(QCoreApplication::applicationPid()) + '\n'
        + program.toUtf8().left(100) + '\n';
    const bool recorded = ::ftruncate(fd, 0) == 0
        && ::pwrite(fd, text.constData(), size_t(text.size()), 0) == text.size();
    Q_UNUSED(recorded); // only informative
    m_fd = fd;
    m_device = canonical;
    return true;
}

void PortClaim::release()
{
    if (m_fd < 0)
        return;
    // The file stays: removing it could let two claims lock two different files of one name.
    ::close(m_fd);
    m_fd = -1;
    m_device.clear();
}

#else

bool PortClaim::claim(const QString &, QString *holder)
{
    if (holder)
        holder->clear();
    return true;
}

void PortClaim::release() { }

#endif

} // namespace tessaro
