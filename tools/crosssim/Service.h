#pragma once

#include "FrameDecoder.h"
#include "Options.h"
#include "SerialLine.h"
#include "Simulator.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <deque>
#include <memory>

namespace tessaro::crosssim {

// Runs the simulator on an open line: reads frames, writes the answers when they are due,
// rewrites the state file, and stops when the line vanishes.
class Service : public QObject
{
    Q_OBJECT

public:
    Service(const Options &options, SerialLine &line, QObject *parent = nullptr);

    // Writes the initial state file; false (with the reason) if it cannot be written.
    bool start(QString *error);

signals:
    // The line is gone (vanished on purpose or closed by the other side); exit code.
    void finished(int exitCode);

private:
    struct Pending
    {
        qint64 dueNs = 0;
        QByteArray bytes;
    };

    void onReadable();
    void onQuiet();
    void react(const DecodedFrame &frame);
    void schedule(qint64 dueNs, const QByteArray &bytes);
    void sendDue();
    bool writeState(QString *error = nullptr);
    void stop(int exitCode, const QString &why);
    void log(const QString &line) const;

    Options m_options;
    SerialLine &m_line;
    Simulator m_simulator;
    FrameDecoder m_decoder;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_quietTimer; // a partial frame with no byte for a while is given up
    QTimer m_sendTimer;
    QElapsedTimer m_clock;
    std::deque<Pending> m_pending;
    qint64 m_lastDueNs = 0;
    bool m_stopped = false;
};

} // namespace tessaro::crosssim
