/*
 * Runs one send as a Qt object. launch() reserves the device runner, writes the history record,
 * then starts a worker job that drives SendFrames through a SendWatch. The watch turns step and
 * frame reports into progress events queued back to the flow's thread. The worker and this thread
 * share one Shared block: the stop flag set by cancel() and read by the watch, and the outcome
 * written under its mutex. The runner's finished signal, connected anew for each launch, calls
 * end(), which reads the outcome, clears the running state and emits the result.
 */
#include "send/SendFlow.h"

#include "history/HistoryStore.h"
#include "link/DeviceOperationRunner.h"
#include "localisation/MessageTable.h"

#include <atomic>
#include <mutex>

namespace tessaro {

// Held through shared_ptr by both the flow and the worker's job, so the block lives until the last
// of them lets go, even after end() resets m_shared.
struct SendFlow::Shared
{
    // Set only by cancel() and polled by the watch's stopRequested(); it is never cleared, because
    // each launch makes a fresh Shared.
    std::atomic<bool> stop {false};
    std::mutex mutex;
    SendOutcome outcome; // written by the worker before the runner reports the end
};

namespace {

// Follows the frames on the worker and posts what the user should see to the flow's thread.
// The port's per-frame reports are kept from the progress window: they would show a success
// while most of the send is still to come.
class SendWatch final : public SendObserver, public StatusSink
{
public:
    // When frameReports is false the port's own status, help panel and progress calls are dropped;
    // portUnavailable always reaches inner.
    SendWatch(SendFlow *flow, std::shared_ptr<SendFlow::Shared> shared, MessageLookup messages,
              StatusSink &inner, bool frameReports)
        : m_flow(flow)
        , m_shared(std::move(shared))
        , m_messages(std::move(messages))
        , m_inner(inner)
        , m_frameReports(frameReports)
    {
    }

    void stepStarted(const SendStep &step) override
    {
        m_step = SendStepText(step, m_messages);
        post();
    }
    // A failed step posts once per cross. A second failure for a cross already in m_silent posts
    // nothing, and successful steps post nothing at all.
    void stepFinished(const SendStep &step, bool ok) override
    {
        if (ok || m_silent.contains(step.cross))
            return;
        m_silent.append(step.cross);
        post();
    }
    // Posts only when the whole percent changes, so 1000 frames give at most about 100 events.
    // m_percent starts at -1, so the first report posts even at 0.
    void framesDone(int done, int total) override
    {
        const int percent = SendPercent(done, total);
        if (percent == m_percent)
            return;
        m_percent = percent;
        post();
    }
    bool stopRequested() override { return m_shared->stop.load(); }

    void setStatus(const QString &text, StatusColour colour) override
    {
        if (m_frameReports)
            m_inner.setStatus(text, colour);
    }
    void showHelpPanel() override
    {
        if (m_frameReports)
            m_inner.showHelpPanel();
    }
    void setProgress(int percent) override
    {
        if (m_frameReports)
            m_inner.setProgress(percent);
    }
    void portUnavailable(const PortTrouble &trouble) override { m_inner.portUnavailable(trouble); }

private:
    void post()
    {
        SendProgress progress;
        progress.text = m_step;
        // Before any frame report m_percent is still -1, which is shown as 0.
        progress.percent = std::max(m_percent, 0);
        if (!m_silent.isEmpty()) {
            // A cross that did not answer is said at once, while the others are sent to.
            const QString failed = m_messages ? m_messages(Msg::SendFailedCrosses) : QString();
            progress.text += QLatin1Char('\n')
                + (failed.isEmpty() ? QStringLiteral("No answer from: %1") : failed)
                      .arg(m_silent.join(QStringLiteral(", ")));
            progress.colour = StatusColour::Red;
            progress.helpPanel = true;
        }
        // The event is captured by value and emitted on m_flow's thread by a queued call, so later
        // changes on the worker do not reach it.
        QMetaObject::invokeMethod(
            m_flow, [flow = m_flow, progress] { emit flow->progressed(progress); },
            Qt::QueuedConnection);
    }

    SendFlow *m_flow;
    std::shared_ptr<SendFlow::Shared> m_shared;
    MessageLookup m_messages;
    StatusSink &m_inner;
    bool m_frameReports;
    QString m_step;
    QStringList m_silent;
    int m_percent = -1;
};

} // namespace

SendFlow::SendFlow(DeviceOperationRunner &runner, HistoryStore &history, MessageLookup messages,
                   QObject *parent)
    : QObject(parent), m_runner(runner), m_history(history), m_messages(std::move(messages))
{
    // Registered so these values can travel through queued connections between the worker and this
    // thread.
    qRegisterMetaType<SendProgress>();
    qRegisterMetaType<SendOutcome>();
}

SendFlow::~SendFlow() = default;

bool SendFlow::isStopping() const
{
    return m_running && m_shared && m_shared->stop.load();
}

void SendFlow::cancel()
{
    // exchange returns the old flag, so a second cancel returns without emitting another stopping
    // event.
    if (!m_running || !m_shared || m_shared->stop.exchange(true))
        return;
    SendProgress progress;
    const QString text = m_messages ? m_messages(Msg::SendStopping) : QString();
    progress.text = text.isEmpty() ? QStringLiteral("Stopping after the frame being sent…") : text;
    progress.stopping = true;
    progress.percent = -1; // the bar stays where it is
    emit progressed(progress);
}

SendLaunch SendFlow::launch(SendPlan plan, const SendHistoryInput &record)
{
    SendLaunch launch;
    // A second launch while one runs is refused before the runner is touched.
    if (m_running) {
        launch.error = QString::fromLatin1(OperationBusyText);
        return launch;
    }
    // The worker and the transmitter are claimed before the record is written: a send refused
    // because another operation holds them leaves no record behind.
    if (!m_runner.reserve(&launch.error))
        return launch;
    const SendHistoryResult recorded = RecordSend(m_history, record);
    if (!recorded.ok) {
        // The reservation is handed back, so a failed history write leaves the runner free.
        m_runner.release();
        launch.error = recorded.error;
        return launch;
    }
    launch.record = recorded.number;

    auto shared = std::make_shared<Shared>();
    m_shared = shared;
    m_running = true;
    SendProgress preparing;
    const QString text = m_messages ? m_messages(Msg::SendPreparing) : QString();
    preparing.text = text.isEmpty() ? QStringLiteral("Preparing the send…") : text;
    emit progressed(preparing);

    // Only the result of our own operation counts.
    auto connection = std::make_shared<QMetaObject::Connection>();
    auto accepted = std::make_shared<bool>(false);
    const int number = launch.record;
    *connection = connect(
        &m_runner, &DeviceOperationRunner::finished, this,
        [this, connection, accepted, number](const OperationResult &) {
            if (!*accepted)
                return;
            disconnect(*connection);
            end(number);
        },
        Qt::QueuedConnection);
    // Copied at launch, so a later setFrameReports or message table does not change a send already
    // running.
    const MessageLookup messages = m_messages;
    const bool frameReports = m_frameReports;
    launch.started = m_runner.start(
        [this, shared, plan = std::move(plan), messages, frameReports](CrossPort &port) {
            SendWatch watch(this, shared, messages, port.status(), frameReports);
            // The port's current route is saved and put back after SendFrames, so the watch
            // receives the port's reports only during this send.
            StatusSink *before = port.statusRoute();
            port.routeStatus(&watch);
            const SendOutcome outcome = SendFrames(port, plan, &watch);
            port.routeStatus(before);
            {
                // Stored before the result is returned to the runner, so end(), which runs on its
                // finished signal, reads the final outcome.
                const std::lock_guard<std::mutex> guard(shared->mutex);
                shared->outcome = outcome;
            }
            OperationResult result;
            result.ok = outcome.ok();
            result.detail = outcome.problems.join(QLatin1Char('\n'));
            result.value = outcome.failedCrosses;
            return result;
        },
        &launch.error);
    // When the runner refuses, the connection, running flag and shared block are undone;
    // launch.error holds the runner's reason.
    if (!launch.started) {
        disconnect(*connection);
        m_running = false;
        m_shared.reset();
        return launch;
    }
    *accepted = true;
    return launch;
}

void SendFlow::end(int record)
{
    SendOutcome outcome;
    {
        // The same mutex the worker held when it wrote the outcome.
        const std::lock_guard<std::mutex> guard(m_shared->mutex);
        outcome = m_shared->outcome;
    }
    m_running = false;
    m_shared.reset();
    // The result progress comes before finished, so the progress window shows the final text
    // before listeners of finished act.
    emit progressed(SendResultProgress(outcome, m_messages));
    emit finished(outcome, record);
}

} // namespace tessaro
