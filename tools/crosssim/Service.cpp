#include "Service.h"

#include "StateJson.h"

#include "core/AtomicFile.h"

#include <QDateTime>

#include <unistd.h>

namespace tessaro::crosssim {

namespace {

// The PC writes a frame in one go (5 ms pauses at most); this long a silence inside a frame
// means it gave up on it.
constexpr int QuietMs = 150;

} // namespace

Service::Service(const Options &options, SerialLine &line, QObject *parent)
    : QObject(parent), m_options(options), m_line(line), m_simulator(options.simulator)
{
    m_quietTimer.setSingleShot(true);
    m_quietTimer.setInterval(QuietMs);
    connect(&m_quietTimer, &QTimer::timeout, this, &Service::onQuiet);
    m_sendTimer.setSingleShot(true);
    m_sendTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_sendTimer, &QTimer::timeout, this, &Service::sendDue);
}

bool Service::start(QString *error)
{
    if (!writeState(error))
        return false;
    m_clock.start();
    m_notifier = std::make_unique<QSocketNotifier>(m_line.fd(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &Service::onReadable);
    return true;
}

void Service::onReadable()
{
    bool gone = false;
    const QByteArray bytes = m_line.readAvailable(&gone);
    if (!bytes.isEmpty()) {
        m_decoder.feed(bytes);
        while (!m_stopped) {
            const auto frame = m_decoder.next();
            if (!frame)
                break;
            react(*frame);
        }
    }
    if (m_stopped)
        return;
    if (gone) {
        stop(1, QStringLiteral("the line was closed"));
        return;
    }
    if (m_decoder.hasPartialFrame())
        m_quietTimer.start();
    else
        m_quietTimer.stop();
}

void Service::onQuiet()
{
    const QList<DecodedFrame> frames = m_decoder.expire();
    log(QStringLiteral("partial frame given up after %1 ms of silence").arg(QuietMs));
    for (const DecodedFrame &frame : frames) {
        if (m_stopped)
            return;
        react(frame);
    }
    if (m_decoder.hasPartialFrame())
        m_quietTimer.start();
}

void Service::react(const DecodedFrame &frame)
{
    const qint64 arrivedNs = m_clock.nsecsElapsed();
    const LineReaction reaction = m_simulator.handle(frame, QDateTime::currentDateTime());
    log(reaction.log);
    if (reaction.vanish) {
        stop(0, QStringLiteral("vanished after %1 frames").arg(m_options.simulator.vanishAfter));
        return;
    }
    // The state file is rewritten before the answer leaves, so whoever got the answer reads
    // the new state. The answer's time still counts from the frame's arrival, so with
    // --baud-delay the write costs no time on the line.
    if (reaction.changed) {
        QString error;
        if (!writeState(&error))
            log(QStringLiteral("state file not written: ") + error);
    }
    if (!reaction.bytes.isEmpty())
        schedule(arrivedNs + static_cast<qint64>(reaction.delayMs * 1e6), reaction.bytes);
}

void Service::schedule(qint64 dueNs, const QByteArray &bytes)
{
    // Answers leave in the order of their frames.
    dueNs = std::max(dueNs, m_lastDueNs);
    m_lastDueNs = dueNs;
    m_pending.push_back({dueNs, bytes});
    sendDue();
}

void Service::sendDue()
{
    const qint64 now = m_clock.nsecsElapsed();
    while (!m_pending.empty() && m_pending.front().dueNs <= now) {
        if (!m_line.write(m_pending.front().bytes))
            log(QStringLiteral("answer dropped: the client does not read the line"));
        m_pending.pop_front();
    }
    if (!m_pending.empty()) {
        // Whole milliseconds rounded down; the last fraction is waited out by zero timers, so
        // answers leave within a fraction of a millisecond of their time.
        const qint64 waitNs = m_pending.front().dueNs - now;
        m_sendTimer.start(static_cast<int>(waitNs / 1'000'000));
    }
}

bool Service::writeState(QString *error)
{
    if (m_options.stateFile.isEmpty())
        return true;
    return WriteFileAtomically(m_options.stateFile, StateDocument(m_simulator), error);
}

void Service::stop(int exitCode, const QString &why)
{
    if (m_stopped)
        return;
    m_stopped = true;
    log(why);
    m_notifier.reset();
    m_quietTimer.stop();
    m_sendTimer.stop();
    m_pending.clear();
    m_line.close();
    emit finished(exitCode);
}

void Service::log(const QString &line) const
{
    if (m_options.quiet || line.isEmpty())
        return;
    // Standard error is non-blocking when it is a pipe (see main): a parent that does not read
    // it loses log lines instead of stalling the line.
    const QByteArray text = QStringLiteral("crosssim: %1\n").arg(line).toLocal8Bit();
    [[maybe_unused]] const ssize_t written
        = ::write(STDERR_FILENO, text.constData(), static_cast<size_t>(text.size()));
}

} // namespace tessaro::crosssim
