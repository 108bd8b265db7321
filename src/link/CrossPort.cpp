/*
 * Sends frames to crosses over a transport and waits for their answers. SendCommand, SendRaw and
 * SendTransfer each open the port, wait out the frame delay, write and close the port again, so
 * the port stays open for one exchange only. SendCommand waits for a one-byte acknowledgement,
 * optionally helped by a poll that checks waiting bytes at a fixed interval, and reports the
 * verdict to the status sink. SendTransfer reads a fixed-length reply whose length depends on the
 * command. Open failures become a PortTrouble for the status sink.
 */
#include "link/CrossPort.h"

#include "core/StatusSink.h"
#include "link/LinkClock.h"

namespace tessaro {

PortTrouble DescribeOpenFailure(TransportError error, const QString &portName,
                                const QString &systemText)
{
    // The trouble starts as Other with the port name and the system text. None, OpenFailed and
    // IoFailed keep Other, and DeviceGone is reported like NotFound.
    PortTrouble trouble {PortProblem::Other, portName, systemText};
    switch (error) {
    case TransportError::NoName:
        trouble.problem = PortProblem::NoPort;
        break;
    case TransportError::NotFound:
        trouble.problem = PortProblem::NotFound;
        break;
    case TransportError::PermissionDenied:
        trouble.problem = PortProblem::NoPermission;
        break;
    case TransportError::Busy:
        trouble.problem = PortProblem::Busy;
        break;
    case TransportError::ConfigurationFailed:
        trouble.problem = PortProblem::LineSettings;
        break;
    case TransportError::DeviceGone:
        trouble.problem = PortProblem::NotFound;
        break;
    case TransportError::None:
    case TransportError::OpenFailed:
    case TransportError::IoFailed:
        break;
    }
    return trouble;
}

CrossPort::CrossPort(Transport &transport, LinkClock &clock, StatusSink &status,
                     MessageLookup messages, PortPlatform platform)
    : m_transport(transport)
    , m_clock(clock)
    , m_status(status)
    , m_messages(std::move(messages))
    , m_platform(platform)
{
}

CrossPort::~CrossPort()
{
    // close() also stops any poll.
    close();
}

QString CrossPort::portName() const
{
    return CrossPortName(m_settings, m_platform);
}

// The caller only gets false; the transport's error and text are read right after the failed open
// and reported to the status sink.
bool CrossPort::OpenCrossPort()
{
    const QString name = portName();
    if (m_transport.open(name))
        return true;
    status().portUnavailable(
        DescribeOpenFailure(m_transport.error(), name, m_transport.errorText()));
    return false;
}

bool CrossPort::openAfterFrameDelay(bool discard)
{
    // The open time counts against the frame delay. If the clock shows 5 ms for the open, spent is
    // 4 and the pump waits FrameDelayMs - 4; an open slower than the delay adds no wait. The delay
    // is kept even when the open failed, and input is discarded only after a successful open.
    const qint64 start = m_clock.nowMs();
    const bool opened = OpenCrossPort();
    // Whole milliseconds may hide up to one of the time the open took: count one less, so the
    // line never sees the first byte sooner than the full delay.
    const qint64 spent = qMax<qint64>(0, m_clock.nowMs() - start - 1);
    PumpDelay(m_clock, static_cast<int>(qMax<qint64>(0, FrameDelayMs - spent)));
    if (opened && discard)
        discardInput();
    return opened;
}

bool CrossPort::isOpen() const
{
    return m_transport.isOpen();
}

void CrossPort::close()
{
    stopPoll();
    m_transport.close();
}

void CrossPort::discardInput()
{
    m_transport.discardInput();
}

// A closed transport always counts as failed; an open one counts as failed only when its last
// error is DeviceGone or IoFailed.
bool CrossPort::transportFailed() const
{
    if (!m_transport.isOpen())
        return true;
    const TransportError error = m_transport.error();
    return error == TransportError::DeviceGone || error == TransportError::IoFailed;
}

bool CrossPort::writeBytes(const ByteString &bytes, bool pauseBeforeF0)
{
    // With pauseBeforeF0, each chunk starts at a PausedByte and is preceded by a pause. For the
    // bytes A B P C P (P being PausedByte), this writes "AB", then pauses and writes "PC", then
    // pauses and writes "P". Without pauseBeforeF0 the buffer is written in one go. Empty input
    // writes nothing and returns true, and the first failed write stops.
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = start;
        if (pauseBeforeF0 && static_cast<quint8>(bytes.at(start)) == PausedByte) {
            // The transmitter needs the pause to pass this byte on.
            PumpDelay(m_clock, PausedByteDelayMs);
            ++end;
        }
        while (end < bytes.size()
               && !(pauseBeforeF0 && static_cast<quint8>(bytes.at(end)) == PausedByte))
            ++end;
        if (!m_transport.write(bytes.mid(start, end - start)))
            return false;
        start = end;
    }
    return true;
}

bool CrossPort::SendCommand(const ByteString &payload, AckRule rule)
{
    if (!openAfterFrameDelay())
        return false;
    // Progress is set to 100 once writing ends, whether it succeeded or not. Only the Plain rule
    // arms the poll, and a failed write counts as an answer error.
    const bool written = writeBytes(BuildCommandFrame(payload));
    status().setProgress(100);
    bool acknowledged = false;
    if (written) {
        if (rule == AckRule::Plain)
            startPoll();
        acknowledged = WaitAcknowledge(ExpectedAcknowledge(payload, rule));
    }
    close();
    if (acknowledged)
        reportSendingOk();
    else
        reportAnswerError();
    return acknowledged;
}

bool CrossPort::WaitAcknowledge(quint8 code)
{
    // Both flags are reset so that an earlier exchange cannot decide this one.
    m_acknowledged = false;
    m_pollTookAnswer = false;
    const qint64 deadline = m_clock.nowMs() + AnswerTimeoutMs;
    while (m_clock.nowMs() < deadline) {
        // The wait ends at the deadline, or at the next poll time if that comes first.
        const qint64 wakeAt = m_pollEnabled ? qMin(deadline, m_nextPollMs) : deadline;
        m_transport.waitForData(static_cast<int>(qMax<qint64>(0, wakeAt - m_clock.nowMs())));
        if (m_pollEnabled && m_clock.nowMs() >= m_nextPollMs) {
            Timer1Timer();
            // The poll took the answer: waiting on would only delay the verdict.
            if (m_pollTookAnswer)
                break;
        }
        const qint64 waiting = m_transport.bytesAvailable();
        // More than MaxAnswerBytes waiting is dropped and counted as no acknowledgement. Otherwise
        // only the first byte is checked against the expected code.
        if (waiting > MaxAnswerBytes) {
            discardInput();
            m_acknowledged = false;
            break;
        }
        if (waiting > 0) {
            const ByteString answer = m_transport.read(waiting);
            m_acknowledged = !answer.isEmpty() && static_cast<quint8>(answer.at(0)) == code;
            break;
        }
        // A vanished transmitter answers no more.
        if (transportFailed())
            break;
    }
    // The poll is stopped on every exit; a deadline passing with no answer returns false.
    stopPoll();
    return m_acknowledged;
}

void CrossPort::startPoll()
{
    m_pollEnabled = true;
    m_nextPollMs = m_clock.nowMs() + PollIntervalMs;
}

void CrossPort::stopPoll()
{
    m_pollEnabled = false;
}

void CrossPort::Timer1Timer()
{
    // The poll is off while this runs. At PollDiscardThreshold bytes or more the input is dropped
    // and polling resumes. With fewer bytes, one byte is read and compared against
    // AcknowledgeByte, not the expected code, and the poll ends. With no bytes, the poll is
    // re-armed for another PollIntervalMs.
    m_pollEnabled = false;
    const qint64 waiting = m_transport.bytesAvailable();
    if (waiting >= PollDiscardThreshold) {
        discardInput();
    } else if (waiting > 0) {
        const ByteString byte = m_transport.read(1);
        m_acknowledged = !byte.isEmpty() && static_cast<quint8>(byte.at(0)) == AcknowledgeByte;
        m_pollTookAnswer = true;
        return;
    }
    startPoll();
}

bool CrossPort::SendRaw(const ByteString &bytes)
{
    // No acknowledgement is awaited; the result only says whether every byte was written.
    if (!openAfterFrameDelay())
        return false;
    const bool written = writeBytes(bytes);
    close();
    return written;
}

TransferResult CrossPort::SendTransfer(const ByteString &frame, quint8 command)
{
    TransferResult result;
    if (!openAfterFrameDelay())
        return result;
    if (!writeBytes(frame, false)) {
        close();
        return result;
    }
    const int length = TransferReplyLengthFor(command);
    const qint64 deadline = m_clock.nowMs() + AnswerTimeoutMs;
    while (m_clock.nowMs() < deadline) {
        // The wait asks for a full reply of `length` bytes. A wait that ends without one loops on
        // until the deadline, unless the transport has failed.
        if (!m_transport.waitForData(static_cast<int>(deadline - m_clock.nowMs()), length)) {
            if (transportFailed())
                break;
            continue;
        }
        const ByteString reply = m_transport.read(length);
        // Stray bytes from the radio: drop them and wait for a real reply.
        if (reply.size() < length || static_cast<quint8>(reply.at(0)) != TransferFlag)
            continue;
        // For a version query, ok means the reply parsed, and version is 0.0 otherwise. For any
        // other command, ok means the status byte is zero. A deadline passing leaves ok false, and
        // no status is reported here.
        if (command == TransferCommand::VersionQuery) {
            const std::optional<double> version = ParseVersionReply(reply);
            result.ok = version.has_value();
            result.version = version.value_or(0.0);
        } else {
            result.ok = static_cast<quint8>(reply.at(TransferReplyStatusIndex)) == 0x00;
        }
        break;
    }
    close();
    return result;
}

void CrossPort::reportSendingOk()
{
    status().setStatus(message(SendingOkMessage), StatusColour::Green);
}

void CrossPort::reportAnswerError()
{
    status().setStatus(message(AnswerErrorMessage), StatusColour::Red);
    status().showHelpPanel();
}

QString CrossPort::message(const char *key) const
{
    // Without a message lookup, the status text is empty.
    return m_messages ? m_messages(QString::fromLatin1(key)) : QString();
}

} // namespace tessaro
