#pragma once

#include "link/PortClaim.h"
#include "link/Transport.h"

#include <memory>

class QSerialPort;

namespace tessaro {

// The real transmitter port. The QSerialPort lives only between open() and close(), so the
// transport belongs to whichever thread opens it (the device worker). The device stays claimed
// from the first open until endOperation(), so no other program's frames come between.
class SerialTransport final : public Transport
{
public:
    SerialTransport();
    ~SerialTransport() override;

    bool open(const QString &name) override;
    bool isOpen() const override;
    void close() override;
    void endOperation() override;
    bool write(const ByteString &bytes) override;
    qint64 bytesAvailable() override;
    ByteString read(qint64 maxBytes) override;
    void discardInput() override;
    bool waitForData(int timeoutMs, qint64 minBytes = 1) override;
    TransportError error() const override { return m_error; }
    QString errorText() const override { return m_errorText; }

private:
    // Judges the port's last error; a vanished device closes the port. False on a failure.
    bool checkPort();
    void fail(TransportError error, const QString &text);

    std::unique_ptr<QSerialPort> m_port;
    PortClaim m_claim; // from the first open of an operation to its end
    ByteString m_stash; // received before the device went away
    TransportError m_error = TransportError::None;
    QString m_errorText;
};

} // namespace tessaro
