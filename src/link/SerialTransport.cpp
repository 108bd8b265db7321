#include "link/SerialTransport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QSerialPort>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <termios.h>
#include <unistd.h>
#endif

namespace tessaro {

namespace {

constexpr int WriteTimeoutMs = 2000;

// Qt reports a refused open, a port held by another program (its lock file, the exclusive
// mode) and a missing permission alike. A device we may read and write is held by someone else.
TransportError permissionErrorOf(const QString &name)
{
#ifdef Q_OS_UNIX
    const QString path = name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name;
    return ::access(QFile::encodeName(path).constData(), R_OK | W_OK) == 0
        ? TransportError::Busy
        : TransportError::PermissionDenied;
#else
    // Windows refuses a second open of a COM port with "access denied".
    Q_UNUSED(name);
    return TransportError::Busy;
#endif
}

} // namespace

SerialTransport::SerialTransport() = default;

SerialTransport::~SerialTransport()
{
    endOperation();
}

void SerialTransport::fail(TransportError error, const QString &text)
{
    m_error = error;
    m_errorText = text;
}

bool SerialTransport::open(const QString &name)
{
    close();
    m_error = TransportError::None;
    m_errorText.clear();
    m_stash.clear();
    if (name.isEmpty()) {
        fail(TransportError::NoName, QStringLiteral("no port name"));
        return false;
    }
    QString holder;
    if (!m_claim.claim(name, &holder)) {
        fail(TransportError::Busy,
             QStringLiteral("the port is in use by another program%1").arg(holder));
        return false;
    }
    m_port = std::make_unique<QSerialPort>();
    m_port->setPortName(name);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const auto code = m_port->error();
        const TransportError error = code == QSerialPort::PermissionError ? permissionErrorOf(name)
            : code == QSerialPort::DeviceNotFoundError                    ? TransportError::NotFound
                                                       : TransportError::OpenFailed;
        fail(error, m_port->errorString());
        m_port.reset();
        return false;
    }
    const bool configured = m_port->setBaudRate(QSerialPort::Baud9600)
        && m_port->setDataBits(QSerialPort::Data8) && m_port->setParity(QSerialPort::NoParity)
        && m_port->setStopBits(QSerialPort::OneStop)
        && m_port->setFlowControl(QSerialPort::NoFlowControl);
    if (!configured) {
        fail(TransportError::ConfigurationFailed, m_port->errorString());
        close();
        return false;
    }
    m_port->clearError();
    return true;
}

bool SerialTransport::isOpen() const
{
    return m_port && m_port->isOpen();
}

void SerialTransport::close()
{
    if (!m_port)
        return;
    if (m_port->isOpen())
        m_port->close();
    m_port.reset();
}

void SerialTransport::endOperation()
{
    close();
    m_claim.release();
}

bool SerialTransport::checkPort()
{
    if (!m_port)
        return false;
    const auto code = m_port->error();
    switch (code) {
    case QSerialPort::NoError:
        return true;
    case QSerialPort::TimeoutError:
        m_port->clearError();
        return true;
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::DeviceNotFoundError:
        // Unplugged: Qt would repeat the error for ever while the port stays open. What the
        // cross sent before stays readable.
        fail(TransportError::DeviceGone, m_port->errorString());
        m_stash += m_port->readAll();
        close();
        return false;
    default:
        fail(TransportError::IoFailed, m_port->errorString());
        m_port->clearError();
        return false;
    }
}

bool SerialTransport::write(const ByteString &bytes)
{
    if (!isOpen())
        return false;
    if (m_port->write(bytes) != bytes.size()) {
        if (checkPort())
            fail(TransportError::IoFailed, m_port->errorString());
        return false;
    }
    while (m_port->bytesToWrite() > 0) {
        if (!m_port->waitForBytesWritten(WriteTimeoutMs)) {
            if (checkPort())
                fail(TransportError::IoFailed, QStringLiteral("write timed out"));
            return false;
        }
    }
#ifdef Q_OS_UNIX
    // Out of the driver's buffer too, so a pause that follows is a pause on the line.
    while (::tcdrain(static_cast<int>(m_port->handle())) != 0 && errno == EINTR) { }
#endif
    return checkPort();
}

qint64 SerialTransport::bytesAvailable()
{
    if (!isOpen())
        return m_stash.size();
    // Without a running event loop Qt only reads the line when asked to wait.
    if (m_port->bytesAvailable() == 0) {
        m_port->waitForReadyRead(0);
        if (!checkPort())
            return 0;
    }
    return m_port->bytesAvailable();
}

ByteString SerialTransport::read(qint64 maxBytes)
{
    if (maxBytes <= 0)
        return {};
    if (!isOpen()) {
        const ByteString stashed = m_stash.left(maxBytes);
        m_stash.remove(0, stashed.size());
        return stashed;
    }
    const ByteString bytes = m_port->read(maxBytes);
    checkPort();
    return bytes;
}

void SerialTransport::discardInput()
{
    m_stash.clear();
    if (!isOpen())
        return;
    // Drops what the driver holds and what Qt has already read.
    m_port->clear(QSerialPort::Input);
    m_port->readAll();
    checkPort();
}

bool SerialTransport::waitForData(int timeoutMs, qint64 minBytes)
{
    if (!isOpen())
        return m_stash.size() >= minBytes;
    QDeadlineTimer deadline(qMax(0, timeoutMs), Qt::PreciseTimer);
    while (m_port->bytesAvailable() < minBytes) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining <= 0)
            break;
        m_port->waitForReadyRead(static_cast<int>(remaining));
        if (!checkPort())
            return false;
    }
    return m_port->bytesAvailable() >= minBytes;
}

} // namespace tessaro
