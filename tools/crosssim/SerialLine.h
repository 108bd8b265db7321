#pragma once

#include <QByteArray>
#include <QString>

namespace tessaro::crosssim {

// The simulator's end of the line: the master side of a pseudo-terminal, or a serial device.
// Non-blocking; the owner watches fd() for input.
class SerialLine
{
public:
    SerialLine() = default;
    SerialLine(const SerialLine &) = delete;
    SerialLine &operator=(const SerialLine &) = delete;
    ~SerialLine();

    // A new pseudo-terminal in raw mode. We keep a handle on its slave side open ourselves, so
    // a client can close and reopen the slave (it does for every frame group) without the
    // line hanging up.
    bool openPty(QString *error);
    // A serial device, set to 9600 8N1, raw, no flow control.
    bool openDevice(const QString &path, QString *error);
    // Closing the master makes the slave disappear for the client: the transmitter unplugged.
    void close();

    bool isOpen() const { return m_fd >= 0; }
    int fd() const { return m_fd; }
    // The path a client opens: the pseudo-terminal's slave, or the device.
    QString path() const { return m_path; }

    // Whatever is waiting; empty when nothing is. `gone` is set when the line is closed.
    QByteArray readAvailable(bool *gone);
    // Writes all of `bytes`, waiting briefly while the line is full; false if it could not.
    bool write(const QByteArray &bytes);

private:
    int m_fd = -1;
    int m_slaveFd = -1;
    QString m_path;
};

} // namespace tessaro::crosssim
