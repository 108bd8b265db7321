/*
 * Fakes a transport on virtual time. Writes are logged byte by byte and gathered as unanswered
 * bytes. The next look for input (bytesAvailable, read, waitForData) turns them into at most one
 * scheduled reply, taken from the responder or the front of the reply queue, and then moves every
 * arrival whose time has come into the input buffer. Arrivals stay sorted by time, so delivery
 * only looks at the front. An unplug can happen now or be armed for a virtual moment; it is
 * checked on open, on write and on each input call. Written bytes, the byte log, events and the
 * open count survive close and are reset only by clearRecords.
 */
#include "ScriptedTransport.h"

#include <algorithm>

namespace tessaro::testing {

ScriptedTransport::ScriptedTransport(VirtualClock &clock) : m_clock(clock) { }

void ScriptedTransport::queueReply(const ByteString &bytes, int delayMs)
{
    m_queue.push_back(Reply {bytes, delayMs});
}

void ScriptedTransport::queueSilence()
{
    m_queue.push_back(std::nullopt);
}

void ScriptedTransport::setResponder(Responder responder)
{
    m_responder = std::move(responder);
}

void ScriptedTransport::injectInput(const ByteString &bytes, qint64 atMs)
{
    m_arrivals.append({atMs, bytes});
    // The stable sort keeps arrivals due at the same millisecond in the order they were added, so
    // a reply and injected noise at one moment arrive in insertion order.
    std::stable_sort(m_arrivals.begin(), m_arrivals.end(),
                     [](const Arrival &a, const Arrival &b) { return a.atMs < b.atMs; });
}

void ScriptedTransport::setOpenFailure(TransportError error, const QString &text)
{
    m_openFailure = error;
    m_openFailureText = text;
}

void ScriptedTransport::unplug()
{
    m_unplugged = true;
    // Disarming the armed time also stops checkUnplug from calling unplug again on later checks.
    m_unplugAtMs.reset();
    // Only an open port reports DeviceGone and logs "gone". Unplugging while closed just makes the
    // next open fail with NotFound.
    if (m_open) {
        m_open = false;
        m_error = TransportError::DeviceGone;
        m_errorText = QStringLiteral("device disconnected");
        m_events.append(QStringLiteral("gone"));
    }
    m_input.clear();
    m_arrivals.clear();
}

void ScriptedTransport::unplugAt(qint64 atMs)
{
    m_unplugAtMs = atMs;
}

void ScriptedTransport::plugIn()
{
    m_unplugged = false;
    // Plugging in also cancels a pending unplugAt.
    m_unplugAtMs.reset();
}

void ScriptedTransport::clearRecords()
{
    m_written.clear();
    m_writeLog.clear();
    m_events.clear();
    // The last opened name is kept.
    m_openCount = 0;
}

bool ScriptedTransport::checkUnplug()
{
    // An armed unplug fires once the clock reaches it: with unplugAt(500), a check at 500 unplugs.
    // The result says whether the device is still present.
    if (m_unplugAtMs && m_clock.nowMs() >= *m_unplugAtMs)
        unplug();
    return !m_unplugged;
}

bool ScriptedTransport::open(const QString &name)
{
    // The count and the event come before any failure check, so failed opens are recorded too.
    ++m_openCount;
    m_lastOpened = name;
    m_events.append(QStringLiteral("open ") + name);
    m_error = TransportError::None;
    m_errorText.clear();
    // A due unplugAt takes effect before the open is judged.
    checkUnplug();
    // The checks run in a fixed order: an empty name gives NoName, an unplugged device gives
    // NotFound, and otherwise the configured failure applies, where None means success.
    if (name.isEmpty())
        m_error = TransportError::NoName;
    else if (m_unplugged)
        m_error = TransportError::NotFound;
    else
        m_error = m_openFailure;
    if (m_error != TransportError::None) {
        // The configured text is used for every failure kind, including NoName and NotFound.
        m_errorText = m_openFailureText;
        return false;
    }
    m_open = true;
    // Bytes left unanswered from before an unplug must not trigger a reply in the new session.
    m_unanswered.clear();
    return true;
}

void ScriptedTransport::close()
{
    if (!m_open)
        return;
    m_events.append(QStringLiteral("close"));
    m_open = false;
    // Whatever the radio brings while the port is closed is lost.
    m_input.clear();
    m_arrivals.clear();
    m_unanswered.clear();
}

bool ScriptedTransport::write(const ByteString &bytes)
{
    if (!m_open || !checkUnplug())
        return false;
    const qint64 now = m_clock.nowMs();
    // Every byte of one write carries the same time, because writing does not advance the clock.
    for (char c : bytes)
        m_writeLog.append({static_cast<quint8>(c), now});
    m_written.append(bytes);
    // Writes accumulate until the next input check, so several writes before a read get one
    // combined reply decision.
    m_unanswered.append(bytes);
    // Reply delays count from here, not from when the reply is decided: a write at 100 with delay
    // 10 arrives at 110.
    m_lastWriteMs = now;
    return true;
}

void ScriptedTransport::decideReply()
{
    if (m_unanswered.isEmpty())
        return;
    std::optional<Reply> reply;
    // A responder takes precedence, and the queue is not consumed while one is set.
    if (m_responder) {
        reply = m_responder(m_unanswered);
    } else if (!m_queue.empty()) {
        // The front entry may be a silence from queueSilence, which uses up this turn without an
        // answer.
        reply = m_queue.front();
        m_queue.pop_front();
    }
    // The batch is cleared even without a reply, so silence answers those bytes for good.
    m_unanswered.clear();
    if (reply && !reply->bytes.isEmpty())
        injectInput(reply->bytes, m_lastWriteMs + reply->delayMs);
}

void ScriptedTransport::deliverDue()
{
    const qint64 now = m_clock.nowMs();
    // Because arrivals are sorted, delivery stops at the first one still in the future.
    while (!m_arrivals.isEmpty() && m_arrivals.first().atMs <= now)
        m_input.append(m_arrivals.takeFirst().bytes);
}

qint64 ScriptedTransport::bytesAvailable()
{
    if (!m_open || !checkUnplug())
        return 0;
    decideReply();
    deliverDue();
    return m_input.size();
}

ByteString ScriptedTransport::read(qint64 maxBytes)
{
    if (!m_open || !checkUnplug())
        return {};
    decideReply();
    deliverDue();
    // A maxBytes beyond the buffer returns everything. The event records the count actually
    // returned, which can be 0.
    const ByteString bytes = m_input.left(maxBytes);
    m_input.remove(0, bytes.size());
    m_events.append(QStringLiteral("read %1").arg(bytes.size()));
    return bytes;
}

void ScriptedTransport::discardInput()
{
    if (!m_open)
        return;
    // Only bytes already due are dropped. Later arrivals and still-undecided replies come
    // afterwards.
    deliverDue();
    m_input.clear();
    m_events.append(QStringLiteral("discard"));
}

bool ScriptedTransport::waitForData(int timeoutMs, qint64 minBytes)
{
    if (!m_open || !checkUnplug())
        return false;
    // The reply is scheduled before the deadline is fixed, so its arrival can fall within this
    // wait.
    decideReply();
    // A negative timeout counts as zero, which means a single check with no waiting.
    const qint64 deadline = m_clock.nowMs() + qMax(0, timeoutMs);
    for (;;) {
        deliverDue();
        if (m_input.size() >= minBytes)
            return true;
        // Nothing happens between events, so the clock jumps to the earliest of the deadline, the
        // next arrival and an armed unplug. For example, with now at 100, a timeout of 50 and an
        // arrival at 110, the clock goes to 110 and the arrival is delivered.
        qint64 next = deadline;
        if (!m_arrivals.isEmpty())
            next = qMin(next, m_arrivals.first().atMs);
        if (m_unplugAtMs)
            next = qMin(next, *m_unplugAtMs);
        m_clock.advanceTo(next);
        // An unplug reached while waiting ends the wait with false, even if bytes are buffered.
        if (!checkUnplug())
            return false;
        // A final delivery at the deadline still counts arrivals due exactly then.
        if (m_clock.nowMs() >= deadline) {
            deliverDue();
            return m_input.size() >= minBytes;
        }
    }
}

} // namespace tessaro::testing
