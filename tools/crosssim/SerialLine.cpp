/*
 * Opens and drives the simulator's end of a serial line: either a fresh pseudo-terminal, whose
 * slave handle is kept open beside the master, or a real device. Both are set to raw 9600 8N1 and
 * made non-blocking. Each open first closes whatever was open, so one object holds at most one
 * line. m_fd is the handle that is read and written, and m_slaveFd is set only for a
 * pseudo-terminal. readAvailable drains the handle until it would block, and write retries until
 * every byte is out or the line stays full.
 */
#include "SerialLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace tessaro::crosssim {

namespace {

// Formats "what: reason" from the current errno, so it has to run before any other system call can
// overwrite errno.
QString systemError(const QString &what)
{
    return QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(errno)));
}

// Sets raw bytes at 9600 baud with one stop bit, no parity and no hardware or software flow
// control. CLOCAL makes the modem lines ignored. Returns false when the attributes cannot be read
// or written, leaving errno for systemError.
bool makeRaw(int fd)
{
    termios tio {};
    if (tcgetattr(fd, &tio) != 0)
        return false;
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS);
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With VMIN 0 a tty read returns 0 when nothing waits, which looks like a hang-up; with
    // VMIN 1 and O_NONBLOCK it says EAGAIN, and 0 means the device is gone.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    return tcsetattr(fd, TCSANOW, &tio) == 0;
}

} // namespace

SerialLine::~SerialLine()
{
    close();
}

bool SerialLine::openPty(QString *error)
{
    close();
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        *error = systemError(QStringLiteral("cannot open a pseudo-terminal"));
        return false;
    }
    // ptsname_r writes the slave's path here and fails rather than truncate a longer name.
    char name[128] = {};
    if (grantpt(master) != 0 || unlockpt(master) != 0
        || ptsname_r(master, name, sizeof name) != 0) {
        *error = systemError(QStringLiteral("cannot set up the pseudo-terminal"));
        ::close(master);
        return false;
    }
    // Raw mode is set on the slave, the terminal a client will open at m_path. On failure both
    // handles are released, so no half-built pair is kept.
    const int slave = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (slave < 0 || !makeRaw(slave)) {
        *error = systemError(QStringLiteral("cannot open %1").arg(QString::fromLocal8Bit(name)));
        if (slave >= 0)
            ::close(slave);
        ::close(master);
        return false;
    }
    // Non-blocking mode and close-on-exec are applied only once setup has succeeded, so an
    // executed child program does not inherit either handle.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    fcntl(master, F_SETFD, FD_CLOEXEC);
    fcntl(slave, F_SETFD, FD_CLOEXEC);
    m_fd = master;
    m_slaveFd = slave;
    m_path = QString::fromLocal8Bit(name);
    return true;
}

bool SerialLine::openDevice(const QString &path, QString *error)
{
    close();
    // O_NONBLOCK keeps open from waiting on the modem lines, and reads and writes then return
    // EAGAIN instead of blocking.
    const int fd
        = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *error = systemError(QStringLiteral("cannot open %1").arg(path));
        return false;
    }
    if (!makeRaw(fd)) {
        *error = systemError(QStringLiteral("cannot set %1 to 9600 8N1").arg(path));
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_path = path;
    return true;
}

// Handles are reset to -1, so calling this again closes nothing. m_path keeps the last path.
void SerialLine::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_slaveFd >= 0)
        ::close(m_slaveFd);
    m_fd = -1;
    m_slaveFd = -1;
}

QByteArray SerialLine::readAvailable(bool *gone)
{
    *gone = false;
    QByteArray bytes;
    if (m_fd < 0) {
        *gone = true;
        return bytes;
    }
    char buffer[4096];
    for (;;) {
        // Loops in 4096-byte chunks until the handle reports nothing more, so a single call
        // returns everything already waiting.
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n > 0) {
            bytes.append(buffer, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // With our own slave handle open, a pseudo-terminal never reports a hang-up; a device
        // that does was unplugged.
        *gone = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        return bytes;
    }
}

bool SerialLine::write(const QByteArray &bytes)
{
    qsizetype done = 0;
    while (m_fd >= 0 && done < bytes.size()) {
        const ssize_t n
            = ::write(m_fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        // Each stall waits up to 200 ms for room. A timeout or poll error abandons the rest, even
        // though part of `bytes` may already be on the line.
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The client does not read: give it a moment, then drop the answer.
            pollfd p {m_fd, POLLOUT, 0};
            if (poll(&p, 1, 200) > 0)
                continue;
        }
        return false;
    }
    // Reached only through the loop condition. It is false when the line was closed, except that
    // an empty array always counts as written.
    return done == bytes.size();
}

} // namespace tessaro::crosssim
