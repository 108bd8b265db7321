/*
 * Carries out one send plan over its crosses through a CrossPort and reports what each cross got.
 * For a programme, every cross first gets its sync address; then each cross in turn gets clock,
 * brightness, schedule blocks and items. The other plan types send only their own groups. Frame
 * counts are worked out beforehand from the same item frames the upload builds, so the observer
 * sees progress against a known total. PortLossWatch sits between the port and its status sink for
 * the whole send to notice a lost transmitter, and a final pass turns each cross's flags into one
 * CrossOutcome.
 */
#include "link/SendSequence.h"

#include "core/StatusSink.h"
#include "link/CrossPort.h"
#include "link/Frames.h"

namespace tessaro {

namespace {

using StepKind = SendStep::Kind;

QList<StepKind> scheduleSteps(int programmeKind)
{
    // A normal programme has three schedule blocks; any other kind has only the special periods.
    if (programmeKind == 0)
        return {StepKind::OpeningHours, StepKind::SwitchOff, StepKind::SwitchOn};
    return {StepKind::SpecialPeriods};
}

bool uploadScheduleStep(CrossPort &port, const SendPlan &plan, const QString &cross, StepKind kind)
{
    switch (kind) {
    case StepKind::SwitchOff:
        return UploadBlock(port, ScheduleBlock::SwitchOff, plan.schedule.switchOff, cross, 0);
    case StepKind::SwitchOn:
        return UploadBlock(port, ScheduleBlock::SwitchOn, plan.schedule.switchOn, cross, 0);
    default:
        // The hours block carries the plan's programme kind, while the switch blocks always go as
        // kind 0.
        return UploadBlock(port, ScheduleBlock::Hours, plan.schedule.hours, cross,
                           plan.programmeKind);
    }
}

bool sendClockTo(CrossPort &port, const SendPlan &plan, const QString &cross)
{
    // Port detection, when the plan has it, runs right before each clock group.
    if (plan.detectPort)
        plan.detectPort(port);
    return SendClock(port, cross, plan.now());
}

// The picture bytes of every per-model picture file the plan's crosses need: those the plan
// holds, the others read once each from the disk (a file that cannot be read is left out; the
// upload names it).
QHash<QString, ByteString> preparePictures(const SendPlan &plan)
{
    // The plan's own pictures are kept, and only a programme plan reads any more.
    QHash<QString, ByteString> pictures = plan.pictures;
    if (plan.type != SendType::Programme)
        return pictures;
    for (const QString &cross : plan.crosses) {
        for (const UploadItem &item : plan.items) {
            // Only the text kinds 141 and 146 carry bitmaps. The file is looked up per cross
            // because its name depends on the model.
            if (item.kindCode != 141 && item.kindCode != 146)
                continue;
            const QString file = PerModelPictureFile(item.dirtext, cross);
            if (pictures.contains(file))
                continue;
            QString why;
            // An unreadable file is left out, so that UploadItems skips the item and names it.
            if (const std::optional<QImage> image = ReadItemPicture(file, &why))
                pictures.insert(file, PictureToBytes(*image));
        }
    }
    return pictures;
}

int itemFramesFor(const SendPlan &plan, const QString &cross,
                  const QHash<QString, ByteString> &pictures)
{
    UploadContext context = plan.upload;
    context.crossNumber = cross;
    context.programmeKind = plan.programmeKind;
    context.pictures = &pictures;
    // The counter is local, so building frames here for counting does not touch the numbering of
    // the real upload.
    int sequence = 0;
    int frames = 0;
    for (const UploadItem &item : plan.items) {
        ByteString picture;
        if (item.kindCode == 141 || item.kindCode == 146) {
            const auto held = pictures.constFind(PerModelPictureFile(item.dirtext, cross));
            // A picture missing from the table is skipped here as UploadItems skips it, so it adds
            // no frames.
            if (held == pictures.constEnd())
                continue;
            picture = *held;
        }
        // The count comes from building the frames: a picture of 10 frames counts 10, and a kind
        // without a layout counts 0.
        frames += static_cast<int>(BuildItemFrames(item, context, sequence, picture).size());
    }
    return frames;
}

// The frames of one cross after the synchronization.
int crossFrames(const SendPlan &plan, const QString &cross,
                const QHash<QString, ByteString> &pictures)
{
    const int blocks = static_cast<int>(scheduleSteps(plan.programmeKind).size());
    switch (plan.type) {
    case SendType::Programme:
        // Clock and brightness make 2: a normal programme with five one-frame items counts 2 + 3 +
        // 5 = 10.
        return 2 + blocks + itemFramesFor(plan, cross, pictures);
    case SendType::Hours:
        return blocks;
    default:
        // Clock and brightness plans send one frame per cross.
        return 1;
    }
}

// Passes every report on, and notes when the port could not be opened.
class PortLossWatch final : public StatusSink
{
public:
    // The constructor routes the port's reports to this watch and keeps the previous route, which
    // the destructor puts back; the watch must therefore outlive every use of the port during the
    // send.
    explicit PortLossWatch(CrossPort &port)
        : m_port(port), m_inner(port.status()), m_previous(port.statusRoute())
    {
        m_port.routeStatus(this);
    }
    ~PortLossWatch() override { m_port.routeStatus(m_previous); }
    PortLossWatch(const PortLossWatch &) = delete;
    PortLossWatch &operator=(const PortLossWatch &) = delete;

    void setStatus(const QString &text, StatusColour colour) override
    {
        m_inner.setStatus(text, colour);
    }
    void showHelpPanel() override { m_inner.showHelpPanel(); }
    void setProgress(int percent) override { m_inner.setProgress(percent); }
    void portUnavailable(const PortTrouble &trouble) override
    {
        // Only portUnavailable sets the flag, and nothing clears it.
        m_lost = true;
        m_inner.portUnavailable(trouble);
    }
    bool lost() const { return m_lost; }

private:
    CrossPort &m_port;
    StatusSink &m_inner;
    StatusSink *m_previous = nullptr;
    bool m_lost = false;
};

} // namespace

bool SendClock(CrossPort &port, const QString &crossNumber, const QDateTime &localTime)
{
    // A clock sent to one cross is acknowledged by its echo.
    return port.SendCommand(
        BuildCommandPayload(crossNumber, Command::Clock, BuildClockPayload(localTime)),
        AckRule::Echo);
}

bool BroadcastClock(CrossPort &port, const QDateTime &localTime)
{
    // The empty address gives a clock frame with no cross number, taken with a plain
    // acknowledgement.
    return port.SendCommand(
        BuildCommandPayload(QString(), Command::Clock, BuildClockPayload(localTime)),
        AckRule::Plain);
}

bool SendBrightness(CrossPort &port, const QString &crossNumber, const ByteString &brightness)
{
    // The brightness frame is put together directly, without BuildCommandPayload: start bytes, the
    // cross number in Latin-1, then the brightness bytes as given.
    ByteString payload = ToBytes(PayloadStart);
    payload.append(crossNumber.toLatin1());
    payload.append(brightness);
    return port.SendCommand(payload, AckRule::Plain);
}

bool SendSyncAddress(CrossPort &port, const QString &crossNumber, const QString &address)
{
    return port.SendCommand(
        BuildCommandPayload(crossNumber, Command::SyncAddress, BuildSyncAddressPayload(address)),
        AckRule::Plain);
}

QStringList SendOutcome::crossesWith(CrossOutcome outcome) const
{
    QStringList found;
    // Crosses and outcomes are paired by index, up to the end of the shorter list.
    for (qsizetype i = 0; i < crosses.size() && i < outcomes.size(); ++i)
        if (outcomes.at(i) == outcome)
            found.append(crosses.at(i));
    return found;
}

int PlannedFrames(const SendPlan &plan, const QHash<QString, ByteString> &pictures)
{
    int frames = 0;
    // A programme adds each cross's sync address frame to that cross's own frames.
    for (const QString &cross : plan.crosses)
        frames += crossFrames(plan, cross, pictures) + (plan.type == SendType::Programme ? 1 : 0);
    return frames;
}

SendOutcome SendFrames(CrossPort &port, const SendPlan &plan, SendObserver *observer)
{
    // A default observer stands in when none is given, so the code below can always call `watch`.
    SendObserver silent;
    SendObserver &watch = observer ? *observer : silent;
    // The loss watch is set up before the port settings are applied, so any later failed open is
    // noticed.
    PortLossWatch loss(port);
    if (plan.portSettings)
        port.setPortSettings(*plan.portSettings);

    const QStringList &crosses = plan.crosses;
    const int crossCount = static_cast<int>(crosses.size());
    // Pictures are read once for all crosses, then shared by the counting and by each upload
    // through a pointer to this local table.
    const QHash<QString, ByteString> pictures = preparePictures(plan);
    QList<int> framesOf;
    for (const QString &cross : crosses)
        framesOf.append(crossFrames(plan, cross, pictures));
    // The sync frames come first in the count, so the first cross's own frames start after them.
    const int syncFrames = plan.type == SendType::Programme ? crossCount : 0;
    const int total = PlannedFrames(plan, pictures);

    SendOutcome outcome;
    outcome.crosses = crosses;
    QList<bool> failed(crossCount, false);
    QList<bool> reached(crossCount, false);
    QList<bool> complete(crossCount, false);
    // Frame groups of a cross's own turn that found the port: a cross whose turn found the
    // transmitter gone was not reached.
    QList<int> groupsWritten(crossCount, 0);
    int done = 0;
    // Progress only moves forward: advanceTo(3) when `done` is 5 reports nothing.
    auto advanceTo = [&](int frames) {
        if (frames <= done)
            return;
        done = frames;
        watch.framesDone(done, total);
    };
    bool stoppedByUser = false;
    // A lost port ends the send without counting as a user stop. A user stop, once seen, stays in
    // force even if stopRequested later says no.
    auto mustStop = [&] {
        if (loss.lost())
            return true;
        if (watch.stopRequested())
            stoppedByUser = true;
        return stoppedByUser;
    };
    // One frame group: false when the send must end before it.
    auto group = [&](int index, StepKind kind, const std::function<bool()> &run) {
        // Returns false only when the send must stop before the group runs. A group that runs and
        // fails returns true, so its cross goes on with its next group while marked failed.
        if (mustStop())
            return false;
        SendStep step;
        step.kind = kind;
        step.cross = crosses.at(index);
        step.crossIndex = index;
        step.crossCount = crossCount;
        watch.stepStarted(step);
        const bool ok = run();
        if (!ok)
            failed[index] = true;
        // Only the cross's own groups that ran with the port still present count; a sync frame
        // does not show the cross was reached.
        if (kind != StepKind::Synchronisation && !loss.lost())
            ++groupsWritten[index];
        watch.stepFinished(step, ok);
        // Each group is one frame of progress.
        advanceTo(done + 1);
        return true;
    };

    watch.framesDone(0, total);
    const auto scheduleKinds = scheduleSteps(plan.programmeKind);
    bool ended = false;
    if (plan.type == SendType::Programme) {
        const QString address
            = plan.syncAddress.isEmpty() ? QString::fromLatin1(NoSyncAddress) : plan.syncAddress;
        // Every sync address goes out before any cross's own turn.
        for (int i = 0; i < crossCount && !ended; ++i)
            ended = !group(i, StepKind::Synchronisation,
                           [&] { return SendSyncAddress(port, crosses.at(i), address); });
    }
    int crossStart = syncFrames;
    for (int i = 0; i < crossCount && !ended; ++i) {
        const QString &cross = crosses.at(i);
        const int crossEnd = crossStart + framesOf.at(i);
        // A stop or a lost port between crosses leaves every remaining cross unreached.
        if (mustStop())
            break;
        reached[i] = true;
        switch (plan.type) {
        case SendType::Programme: {
            // The port's own bar restarts for each cross.
            port.status().setProgress(0);
            // The || chain stops at the first group that could not start, so no later group runs
            // after a stop.
            ended = !group(i, StepKind::Clock, [&] { return sendClockTo(port, plan, cross); })
                || !group(i, StepKind::Brightness,
                          [&] { return SendBrightness(port, cross, plan.brightness); });
            for (StepKind kind : scheduleKinds)
                ended = ended
                    || !group(i, kind, [&] { return uploadScheduleStep(port, plan, cross, kind); });
            // A stop asked for right after the schedule blocks skips the items of this cross.
            if (ended || mustStop()) {
                ended = true;
                break;
            }
            UploadContext context = plan.upload;
            context.crossNumber = cross;
            context.programmeKind = plan.programmeKind;
            context.pictures = &pictures;
            SendStep step;
            step.kind = StepKind::Items;
            step.cross = cross;
            step.crossIndex = i;
            step.crossCount = crossCount;
            step.itemCount = static_cast<int>(plan.items.size());
            // Item numbers reach the observer counted from 1.
            context.itemStarted = [&](int item) {
                step.item = item + 1;
                watch.stepStarted(step);
            };
            context.frameFinished = [&] {
                advanceTo(done + 1);
            };
            // The upload uses the same stop check before every frame, so a lost port stops it too.
            context.stopRequested = mustStop;
            watch.stepStarted(step);
            const UploadOutcome items = UploadItems(port, plan.items, context);
            // A stopped upload is not a failure of the cross, but a skipped item or an unanswered
            // frame is.
            if (!items.ok && !items.stopped)
                failed[i] = true;
            if (!loss.lost())
                ++groupsWritten[i];
            watch.stepFinished(step, items.ok);
            for (const QString &problem : items.problems)
                outcome.problems.append(cross + QStringLiteral(": ") + problem);
            ended = items.stopped || loss.lost();
            break;
        }
        case SendType::Clock:
            ended = !group(i, StepKind::Clock, [&] { return sendClockTo(port, plan, cross); });
            break;
        case SendType::Brightness:
            ended = !group(i, StepKind::Brightness,
                           [&] { return SendBrightness(port, cross, plan.brightness); });
            break;
        case SendType::Hours:
            for (StepKind kind : scheduleKinds)
                ended = ended
                    || !group(i, kind, [&] { return uploadScheduleStep(port, plan, cross, kind); });
            break;
        }
        if (loss.lost())
            ended = true;
        // A cross is complete whenever nothing ended during its turn; a failed group alone does
        // not prevent that, and the failure takes priority later.
        if (!ended)
            complete[i] = true;
        // Frames given up with the rest of a cross count as done: the bar moves to its end.
        if (!ended || failed[i])
            advanceTo(crossEnd);
        crossStart = crossEnd;
    }
    outcome.portLost = loss.lost();
    // A stop that comes together with a lost port is reported as the loss only.
    outcome.stopped = stoppedByUser && !outcome.portLost;
    // The crosses are told to show what they hold, unless the transmitter is gone.
    if (plan.type == SendType::Programme && !outcome.portLost)
        port.SendRaw(QByteArray(StartDisplayText));

    for (int i = 0; i < crossCount; ++i) {
        // Outcomes are chosen in this order. With the port lost and none of the cross's own groups
        // written, the cross is NotReached. Next comes a failure, then completion, then a turn
        // that began but ended early: Failed when the port went, Cancelled after a user stop. For
        // example, a port lost during cross 2's clock leaves cross 1 Acknowledged and crosses 2
        // and 3 NotReached.
        CrossOutcome result = CrossOutcome::NotReached;
        if (outcome.portLost && groupsWritten[i] == 0)
            result = CrossOutcome::NotReached;
        else if (failed[i])
            result = CrossOutcome::Failed;
        else if (complete[i])
            result = CrossOutcome::Acknowledged;
        else if (reached[i])
            result = outcome.portLost ? CrossOutcome::Failed : CrossOutcome::Cancelled;
        outcome.outcomes.append(result);
        // Every cross that is not acknowledged is listed, whether it failed, was cancelled or was
        // not reached.
        if (result != CrossOutcome::Acknowledged)
            outcome.failedCrosses.append(crosses.at(i));
    }

    if (!outcome.ok()) {
        // The message comes from the port's texts. Without one, the built-in text is used, and a
        // text without %1 gets the list appended; crosses A and B give "No answer from: A, B".
        QString text = port.message(SendFailedCrossesMessage);
        if (text.isEmpty())
            text = QStringLiteral("No answer from: %1");
        else if (!text.contains(QLatin1String("%1")))
            text += QStringLiteral(" %1");
        port.status().setStatus(text.arg(outcome.failedCrosses.join(QStringLiteral(", "))),
                                StatusColour::Red);
        port.status().showHelpPanel();
    }
    return outcome;
}

} // namespace tessaro
