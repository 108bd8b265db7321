#pragma once

#include "core/ByteString.h"

#include <QString>

namespace tessaro {

// Why the byte pipe failed, in terms the port layer reacts to.
enum class TransportError {
    None,
    NoName, // no port name to open
    NotFound, // no such device
    PermissionDenied, // no access
    Busy, // another program holds the port (its claim, its lock file, or the exclusive mode)
    OpenFailed, // any other open failure
    ConfigurationFailed, // the line could not be set to 9600 8N1
    DeviceGone, // the transmitter was unplugged while open; the port is closed
    IoFailed, // a read or write failed
};

// The byte pipe to the transmitter. One owner thread uses it; the port is opened and closed
// around every frame group.
class Transport
{
public:
    virtual ~Transport() = default;

    // Opens and configures the line (9600 baud, 8N1, no flow control).
    virtual bool open(const QString &name) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // The device operation that opened the port has ended: another program may use the port
    // now. Until then the port stays claimed for this one across close() and open().
    virtual void endOperation() { }

    // Puts every byte on the line before returning; false when the port is gone.
    virtual bool write(const ByteString &bytes) = 0;
    // Bytes received before a vanished port closed stay readable until the next open.
    virtual qint64 bytesAvailable() = 0;
    virtual ByteString read(qint64 maxBytes) = 0;
    virtual void discardInput() = 0;
    // Blocks until at least `minBytes` bytes wait or `timeoutMs` has passed; true when they
    // wait. Returns at once (false) when the port is closed or gone.
    virtual bool waitForData(int timeoutMs, qint64 minBytes = 1) = 0;

    // The last failure and its text from the system (for the user's detail message).
    virtual TransportError error() const = 0;
    virtual QString errorText() const = 0;
};

} // namespace tessaro
