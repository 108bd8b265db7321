/*
 * Routes each decoded frame to the crosses it names and turns their answers into the bytes, delay
 * and log line the service acts on. handle skips malformed frames and counts raw ones, counts the
 * rest, and checks the vanish limit. It then takes one of two paths. Frames for every cross get a
 * single acknowledge. Addressed frames go to the matching cross, with per-cross faults such as
 * silence and refused upgrade blocks checked first. deliver is the shared exit: it applies the
 * fault injector's shaping and the optional wire time.
 */
#include "Simulator.h"

#include "Protocol.h"

namespace tessaro::crosssim {

// m_faults is built from fields of m_config, which works because m_config is declared first and so
// is initialised before it. Each cross takes its own configured version, or the shared one when
// its number has none.
Simulator::Simulator(SimulatorConfig config)
    : m_config(std::move(config))
    , m_faults(m_config.allFaults, m_config.crossFaults, m_config.noiseSeed)
{
    for (const QString &number : std::as_const(m_config.crosses)) {
        CrossState cross;
        cross.number = number;
        cross.firmwareVersion
            = m_config.crossFirmwareVersions.value(number, m_config.firmwareVersion);
        m_crosses.append(cross);
    }
}

// The first cross whose Latin-1 number equals the address wins, so a duplicated number only ever
// reaches the first.
CrossState *Simulator::served(QByteArrayView address)
{
    for (CrossState &cross : m_crosses)
        if (cross.number.toLatin1() == address)
            return &cross;
    return nullptr;
}

// Transfer frames carry the address TransferAddress derives from a cross number, so they are
// matched against that form.
CrossState *Simulator::servedTransfer(QByteArrayView address)
{
    for (CrossState &cross : m_crosses)
        if (TransferAddress(cross.number) == address)
            return &cross;
    return nullptr;
}

LineReaction Simulator::handle(const DecodedFrame &frame, const QDateTime &now)
{
    using Kind = DecodedFrame::Kind;
    if (frame.kind == Kind::Malformed)
        return {{}, 0, false, false, QStringLiteral("skipped: ") + frame.problem};

    // Raw frames do not increase m_frames, so they never trigger the vanish limit. They still mark
    // the state as changed.
    if (frame.kind == Kind::Raw) {
        // Nothing answers the raw writes; they are counted for the state file.
        const bool start = frame.body == "Startdisplay";
        ++(start ? m_startDisplays : m_transmitterSequences);
        return {{},
                0,
                false,
                true,
                start ? QStringLiteral("Startdisplay") : QStringLiteral("transmitter sequence")};
    }
    ++m_frames;
    const QString address = QString::fromLatin1(frame.address);
    const QString what = frame.kind == Kind::Transfer
        ? QStringLiteral("transfer 0x%1 to %2")
              .arg(frame.command, 2, 16, QLatin1Char('0'))
              .arg(address)
        : frame.kind == Kind::Broadcast ? QStringLiteral("clock broadcast")
        : frame.kind == Kind::Item
        ? QStringLiteral("item frame %1 to %2").arg(frame.command).arg(address)
        : QStringLiteral("command 0x%1 to %2")
              .arg(frame.command, 2, 16, QLatin1Char('0'))
              .arg(address);
    // Example: with vanishAfter 3, frames 1 to 3 are handled and the fourth closes the line. With
    // 0, the very first frame does.
    if (m_config.vanishAfter >= 0 && m_frames > m_config.vanishAfter)
        return {{}, 0, true, false, what + QStringLiteral(": the line vanishes")};

    // Frames for every cross: the clock broadcast and the wildcard command are answered once.
    if (frame.kind == Kind::Broadcast
        || (frame.kind == Kind::Command && frame.command == CommandWildcard
            && frame.address == WildcardAddress)) {
        if (m_crosses.isEmpty())
            return {{}, 0, false, false, what + QStringLiteral(": no cross served")};
        // Faults are looked up under an empty cross number, since this frame has no single cross.
        const Faults faults = m_faults.faultsFor(QString());
        if (faults.noAnswer)
            return {{}, 0, false, false, what + QStringLiteral(": not answered (fault)")};
        bool changed = false;
        QString note;
        if (frame.kind == Kind::Broadcast) {
            // The first cross whose clock update yields no answer leaves the whole broadcast
            // unanswered. Otherwise the note of the last cross is logged.
            for (CrossState &cross : m_crosses) {
                const CrossReaction r = ApplyClock(cross, frame.body, now);
                if (!r.answer)
                    return {{}, 0, false, false, what + QStringLiteral(": ") + r.note};
                changed = true;
                note = r.note;
            }
        } else {
            ++m_wildcards;
            changed = true;
            note = QStringLiteral("wildcard");
        }
        // One acknowledge byte answers for all crosses, shaped as a non-transfer answer.
        LineReaction reaction
            = deliver(frame, faults, QByteArray(1, static_cast<char>(Acknowledge)), false);
        reaction.changed = changed;
        reaction.log = what + QStringLiteral(": ") + note + reaction.log;
        return reaction;
    }

    CrossState *cross
        = frame.kind == Kind::Transfer ? servedTransfer(frame.address) : served(frame.address);
    if (!cross)
        return {{}, 0, false, false, what + QStringLiteral(": not a cross served here")};
    const Faults faults = m_faults.faultsFor(cross->number);
    if (faults.noAnswer)
        return {{}, 0, false, false, what + QStringLiteral(": not answered (fault)")};
    if (frame.kind == Kind::Transfer) {
        // Every transfer frame is counted, including silenced ones. Example: with silenceAfter 5,
        // the sixth transfer and every later one go unanswered.
        const int transfers = ++m_transfers[cross->number];
        if (faults.silenceAfter > 0 && transfers > faults.silenceAfter)
            return {{}, 0, false, false, what + QStringLiteral(": silent (fault)")};
        if (faults.refuseBlock > 0
            && (frame.command == TransferFirmwareBlock
                || frame.command == TransferAnimationBlock)) {
            // Blocks are numbered by first arrival under the key of command byte plus payload, so
            // a resent block keeps its number. Example: with refuseBlock 2, the second distinct
            // block is refused every time it arrives.
            QList<QByteArray> &blocks = m_blocks[cross->number];
            const QByteArray key = QByteArray(1, static_cast<char>(frame.command)) + frame.payload;
            qsizetype index = blocks.indexOf(key);
            if (index < 0) {
                blocks.append(key);
                index = blocks.size() - 1;
            }
            if (index + 1 == faults.refuseBlock) {
                if (frame.command == TransferFirmwareBlock && cross->firmwareTransferOpen)
                    cross->firmwareBlockRefused = true;
                // The refusal is delivered with no faults, so noise or delay settings do not alter
                // it.
                LineReaction refused
                    = deliver(frame, Faults {},
                              TransferStatusReply(frame.address, frame.command, 0x02), true);
                refused.log = what + QStringLiteral(": block refused (fault)") + refused.log;
                return refused;
            }
        }
    }
    const CrossReaction r = frame.kind == Kind::Transfer ? ApplyTransfer(*cross, frame)
                                                         : ApplyCommand(*cross, frame, now);
    LineReaction reaction = deliver(frame, faults, r.answer, frame.kind == Kind::Transfer);
    reaction.changed = r.changed;
    reaction.log = what + QStringLiteral(": ") + r.note + reaction.log;
    return reaction;
}

LineReaction Simulator::deliver(const DecodedFrame &frame, const Faults &faults,
                                std::optional<QByteArray> answer, bool transfer)
{
    LineReaction reaction;
    // Without an answer there are no bytes and no delay, only a log suffix.
    if (!answer) {
        reaction.log = QStringLiteral(" (no answer)");
        return reaction;
    }
    const FaultInjector::Shaped shaped
        = m_faults.shape(frame.address + frame.payload, *answer, transfer, faults);
    reaction.bytes = shaped.bytes;
    reaction.delayMs = shaped.extraDelayMs;
    // Example: a 10-byte frame and a 6-byte answer add 16 × 10000 / 9600 ≈ 16.67 ms to the
    // injector's extra delay.
    if (m_config.baudDelay)
        reaction.delayMs += WireTimeMs(frame.wireBytes + reaction.bytes.size());
    // At most the first 24 answer bytes are logged in hex.
    reaction.log = shaped.note + QStringLiteral(" -> ")
        + Hex(reaction.bytes.first(std::min<qsizetype>(reaction.bytes.size(), 24)));
    return reaction;
}

} // namespace tessaro::crosssim
