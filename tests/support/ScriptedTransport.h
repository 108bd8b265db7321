#pragma once

#include "link/LinkClock.h"
#include "link/Transport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace tessaro::testing {

// An in-memory transmitter on virtual time. Whatever the link writes is recorded with the
// virtual time of each byte; when the link next looks for input, the responder (or the queue of
// replies) decides what the cross answers and after how long. Waiting for data moves the
// virtual clock on to the next arrival, so time-outs cost nothing.
class ScriptedTransport final : public Transport
{
public:
    struct Reply
    {
        ByteString bytes;
        int delayMs = 10; // after the last byte written
    };
    // `written` holds the bytes written since the previous answer was decided (a whole frame,
    // or one payload inside a group). No reply: the cross stays silent.
    using Responder = std::function<std::optional<Reply>(const ByteString &written)>;

    struct WrittenByte
    {
        quint8 value;
        qint64 atMs;
    };

    explicit ScriptedTransport(VirtualClock &clock);

    // Replies handed out in order, one per frame; an empty queue is silence.
    void queueReply(const ByteString &bytes, int delayMs = 10);
    void queueSilence();
    // Replaces the queue by a function of the written frame.
    void setResponder(Responder responder);
    // Bytes arriving at a given virtual time (noise, a late second byte).
    void injectInput(const ByteString &bytes, qint64 atMs);

    // Every open fails with this error until cleared (TransportError::None).
    void setOpenFailure(TransportError error, const QString &text = {});
    // The transmitter is pulled out now, or when virtual time reaches `atMs`.
    void unplug();
    void unplugAt(qint64 atMs);
    void plugIn();

    const ByteString &written() const { return m_written; }
    const QList<WrittenByte> &writeLog() const { return m_writeLog; }
    // "open NAME", "discard", "read N", "close", in order.
    const QStringList &events() const { return m_events; }
    QString lastOpenedName() const { return m_lastOpened; }
    int openCount() const { return m_openCount; }
    void clearRecords();

    bool open(const QString &name) override;
    bool isOpen() const override { return m_open; }
    void close() override;
    bool write(const ByteString &bytes) override;
    qint64 bytesAvailable() override;
    ByteString read(qint64 maxBytes) override;
    void discardInput() override;
    bool waitForData(int timeoutMs, qint64 minBytes = 1) override;
    TransportError error() const override { return m_error; }
    QString errorText() const override { return m_errorText; }

private:
    struct Arrival
    {
        qint64 atMs;
        ByteString bytes;
    };
    void decideReply();
    void deliverDue();
    bool checkUnplug();

    VirtualClock &m_clock;
    Responder m_responder;
    std::deque<std::optional<Reply>> m_queue;
    QList<Arrival> m_arrivals;
    ByteString m_input;
    ByteString m_unanswered;
    qint64 m_lastWriteMs = 0;

    bool m_open = false;
    bool m_unplugged = false;
    std::optional<qint64> m_unplugAtMs;
    TransportError m_openFailure = TransportError::None;
    QString m_openFailureText;
    TransportError m_error = TransportError::None;
    QString m_errorText;

    ByteString m_written;
    QList<WrittenByte> m_writeLog;
    QStringList m_events;
    QString m_lastOpened;
    int m_openCount = 0;
};

} // namespace tessaro::testing
