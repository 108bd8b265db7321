#pragma once

#include "core/ByteString.h"
#include "core/StatusSink.h"
#include "link/Frames.h"
#include "link/PortName.h"
#include "link/Transport.h"

#include <QString>

#include <functional>

namespace tessaro {

class LinkClock;
class StatusSink;

// Translated message texts by key; the link only knows the keys. No lookup gives empty text.
using MessageLookup = std::function<QString(const QString &key)>;
inline constexpr char SendingOkMessage[] = "SendingOk";
inline constexpr char AnswerErrorMessage[] = "AnswerError";

// Outcome of one transfer frame; `version` is the answer of a version query (0 when none).
struct TransferResult
{
    bool ok = false;
    double version = 0.0;
};

// Why a port could not be opened, in the terms the port error window speaks.
PortTrouble DescribeOpenFailure(TransportError error, const QString &portName,
                                const QString &systemText);

// The port layer: names and opens the port, writes frames, waits for the cross's answers and
// closes the port again; every frame group opens and closes it. Blocking: it runs on the device
// worker thread, never on the thread that runs the windows.
class CrossPort
{
public:
    static constexpr int FrameDelayMs = 200; // before every frame group
    static constexpr int PausedByteDelayMs = 5; // before each 0xF0 payload byte
    static constexpr int AnswerTimeoutMs = 5000; // acknowledgements and transfer replies
    static constexpr int PollIntervalMs = 50;
    static constexpr int MaxAnswerBytes = 11; // more is not an answer to a command frame
    static constexpr int PollDiscardThreshold = 63; // the poll drops a queue this long

    CrossPort(Transport &transport, LinkClock &clock, StatusSink &status,
              MessageLookup messages = {}, PortPlatform platform = CurrentPortPlatform());
    ~CrossPort();
    CrossPort(const CrossPort &) = delete;
    CrossPort &operator=(const CrossPort &) = delete;

    void setPortSettings(const PortSettings &settings) { m_settings = settings; }
    const PortSettings &portSettings() const { return m_settings; }
    QString portName() const;

    // Opens and configures the port; on failure tells the status sink why (the port error
    // window) and writes nothing.
    bool OpenCrossPort();
    // The start of every frame group: the 200 ms frame delay, with the port opened during it
    // so that opening costs no time on the line; then pending input is discarded when asked.
    // False (after the delay) when the port could not be opened.
    bool openAfterFrameDelay(bool discard = true);
    bool isOpen() const;
    void close();
    void discardInput();
    // Writes the bytes in order, waiting 5 ms before each 0xF0 when asked (payload bytes).
    // False when the port failed; a vanished transmitter leaves it closed.
    bool writeBytes(const ByteString &bytes, bool pauseBeforeF0 = true);

    // One command frame (preamble, payload, trailer) and its acknowledgement; reports
    // SendingOk in green, or AnswerError in red with the help panel.
    bool SendCommand(const ByteString &payload, AckRule rule);
    // Up to 5000 ms for the answer; true when its first byte is `code`. More than 11 waiting
    // bytes fail at once. With the poll running, a byte the poll takes ends the wait at once.
    bool WaitAcknowledge(quint8 code);
    // Bytes with no envelope and no answer; false when the port could not be used.
    bool SendRaw(const ByteString &bytes);
    // A transfer frame and its 19-byte (version query: 20-byte) reply.
    TransferResult SendTransfer(const ByteString &frame, quint8 command);

    // The 50 ms answer poll of plain-rule waits.
    void startPoll();
    void stopPoll();
    bool pollRunning() const { return m_pollEnabled; }
    // One tick of the poll: takes one waiting byte as the answer, or drops a flooded queue.
    void Timer1Timer();

    void reportSendingOk();
    void reportAnswerError();
    QString message(const char *key) const;

    Transport &transport() { return m_transport; }
    LinkClock &clock() { return m_clock; }
    StatusSink &status() { return m_statusRoute ? *m_statusRoute : m_status; }
    // Sends what the port reports to `sink` instead, until called again with none: one
    // operation may present its frames its own way (a send shows one bar for all its crosses).
    void routeStatus(StatusSink *sink) { m_statusRoute = sink; }
    StatusSink *statusRoute() const { return m_statusRoute; }

private:
    bool transportFailed() const;

    Transport &m_transport;
    LinkClock &m_clock;
    StatusSink &m_status;
    StatusSink *m_statusRoute = nullptr;
    MessageLookup m_messages;
    PortPlatform m_platform;
    PortSettings m_settings;

    // Shared by the wait and the poll.
    bool m_acknowledged = false;
    bool m_pollTookAnswer = false;
    bool m_pollEnabled = false;
    qint64 m_nextPollMs = 0;
};

} // namespace tessaro
