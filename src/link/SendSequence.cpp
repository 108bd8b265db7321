#include "link/SendSequence.h"

#include "core/StatusSink.h"
#include "link/CrossPort.h"
#include "link/Frames.h"

namespace tessaro {

namespace {

// Runs the schedule blocks of the plan's programme kind for one cross.
bool uploadScheduleBlocks(CrossPort &port, const SendPlan &plan, const QString &cross)
{
    bool ok
        = UploadBlock(port, ScheduleBlock::Hours, plan.record.Timeness, cross, plan.programmeKind);
    if (plan.programmeKind == 0) {
        ok = UploadBlock(port, ScheduleBlock::SwitchOff, plan.record.TimeStop, cross, 0) && ok;
        ok = UploadBlock(port, ScheduleBlock::SwitchOn, plan.record.TimeStart, cross, 0) && ok;
    }
    return ok;
}

bool sendClockTo(CrossPort &port, const SendPlan &plan, const QString &cross)
{
    if (plan.detectPort)
        plan.detectPort(port);
    return SendClock(port, cross, plan.now());
}

} // namespace

bool SendClock(CrossPort &port, const QString &crossNumber, const QDateTime &localTime)
{
    return port.SendCommand(
        BuildCommandPayload(crossNumber, Command::Clock, BuildClockPayload(localTime)),
        AckRule::Echo);
}

bool BroadcastClock(CrossPort &port, const QDateTime &localTime)
{
    return port.SendCommand(
        BuildCommandPayload(QString(), Command::Clock, BuildClockPayload(localTime)),
        AckRule::Plain);
}

bool SendBrightness(CrossPort &port, const QString &crossNumber, const ByteString &brightness)
{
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

SendOutcome SendFrames(CrossPort &port, const SendPlan &plan)
{
    SendOutcome outcome;
    auto note = [&outcome](const QString &cross, bool ok) {
        if (!ok && !outcome.failedCrosses.contains(cross))
            outcome.failedCrosses.append(cross);
    };
    if (plan.portSettings)
        port.setPortSettings(*plan.portSettings);
    const QStringList &crosses = plan.record.Number;
    switch (plan.type) {
    case SendType::Programme: {
        const QString address
            = plan.syncAddress.isEmpty() ? QString::fromLatin1(NoSyncAddress) : plan.syncAddress;
        for (const QString &cross : crosses)
            note(cross, SendSyncAddress(port, cross, address));
        for (const QString &cross : crosses) {
            port.status().setProgress(0);
            note(cross, sendClockTo(port, plan, cross));
            note(cross, SendBrightness(port, cross, plan.record.Brightness));
            note(cross, uploadScheduleBlocks(port, plan, cross));
            UploadContext context = plan.upload;
            context.crossNumber = cross;
            context.programmeKind = plan.programmeKind;
            const UploadOutcome items = UploadItems(port, plan.items, context);
            note(cross, items.ok);
            for (const QString &problem : items.problems)
                outcome.problems.append(cross + QStringLiteral(": ") + problem);
        }
        port.SendRaw(QByteArray(StartDisplayText));
        break;
    }
    case SendType::Clock:
        for (const QString &cross : crosses)
            note(cross, sendClockTo(port, plan, cross));
        break;
    case SendType::Brightness:
        for (const QString &cross : crosses)
            note(cross, SendBrightness(port, cross, plan.record.Brightness));
        break;
    case SendType::Hours:
        for (const QString &cross : crosses)
            note(cross, uploadScheduleBlocks(port, plan, cross));
        break;
    }

    if (!outcome.ok()) {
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
