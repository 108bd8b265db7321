/*
 * Builds the pairing and wildcard payloads and the device operations that send them. Each
 * operation is a closure that captures its inputs and is run later with a CrossPort. It first
 * applies its port settings, then sends, and returns an OperationResult whose ok says whether the
 * sends were acknowledged or written.
 */
#include "crosses/DeviceOperations.h"

#include "link/Frames.h"

#include <QVariantList>

namespace tessaro {

ByteString PairingPayload(const QString &crossNumber, const QDateTime &localTime)
{
    return BuildCommandPayload(crossNumber, Command::Clock, BuildClockPayload(localTime));
}

ByteString WildcardPayload()
{
    return BuildCommandPayload(QString::fromLatin1(WildcardAddress), Command::Wildcard, {});
}

DeviceOperation CommandOperation(ByteString payload, AckRule rule, PortSettings port)
{
    // The payload and port settings are moved into the closure, so the operation owns them and can
    // run after the caller's values are gone.
    return [payload = std::move(payload), rule, port = std::move(port)](CrossPort &crossPort) {
        crossPort.setPortSettings(port);
        OperationResult result;
        result.ok = crossPort.SendCommand(payload, rule);
        return result;
    };
}

DeviceOperation PairingOperation(QString crossNumber, PortSettings port, LocalTimeSource now)
{
    return [crossNumber = std::move(crossNumber), port = std::move(port),
            now = std::move(now)](CrossPort &crossPort) {
        crossPort.setPortSettings(port);
        OperationResult result;
        // now() is called when the operation runs, not when it is built, so the clock sent is the
        // time of sending.
        result.ok = crossPort.SendCommand(PairingPayload(crossNumber, now()), AckRule::Echo);
        return result;
    };
}

DeviceOperation SyncOperation(QList<SyncAssignment> plan, PortSettings port)
{
    return [plan = std::move(plan), port = std::move(port)](CrossPort &crossPort) {
        crossPort.setPortSettings(port);
        OperationResult result;
        // ok starts true, so an empty plan succeeds with an empty answer list.
        result.ok = true;
        QVariantList answered;
        for (const SyncAssignment &assignment : plan) {
            // Each assignment is sent even after an earlier one failed; its answer is stored in
            // the plan's order.
            const bool ok = crossPort.SendCommand(SyncCommandPayload(assignment), AckRule::Plain);
            answered.append(ok);
            result.ok = result.ok && ok;
        }
        result.value = answered;
        return result;
    };
}

DeviceOperation TransmitterSequenceOperation(PortSettings port)
{
    return [port = std::move(port)](CrossPort &crossPort) {
        crossPort.setPortSettings(port);
        const ByteString sequence = ToBytes(ContactPageSequence);
        OperationResult result;
        result.ok = true;
        // The loop condition stops at the first write that fails, and that failure is left in
        // result.ok.
        for (int i = 0; i < ContactPageRepeats && result.ok; ++i)
            result.ok = crossPort.SendRaw(sequence);
        return result;
    };
}

} // namespace tessaro
