#include "Simulator.h"

#include "Protocol.h"

namespace tessaro::crosssim {

Faults Faults::combinedWith(const Faults &other) const
{
    Faults f = *this;
    f.noAnswer = noAnswer || other.noAnswer;
    f.wrongAnswer = wrongAnswer || other.wrongAnswer;
    f.noise = std::max(noise, other.noise);
    f.lateMs = std::max(lateMs, other.lateMs);
    f.failFirst = std::max(failFirst, other.failFirst);
    return f;
}

Simulator::Simulator(SimulatorConfig config)
    : m_config(std::move(config)), m_noise(m_config.noiseSeed)
{
    for (const QString &number : std::as_const(m_config.crosses)) {
        CrossState cross;
        cross.number = number;
        cross.firmwareVersion
            = m_config.crossFirmwareVersions.value(number, m_config.firmwareVersion);
        m_crosses.append(cross);
    }
}

CrossState *Simulator::served(QByteArrayView address)
{
    for (CrossState &cross : m_crosses)
        if (cross.number.toLatin1() == address)
            return &cross;
    return nullptr;
}

CrossState *Simulator::servedTransfer(QByteArrayView address)
{
    for (CrossState &cross : m_crosses)
        if (TransferAddress(cross.number) == address)
            return &cross;
    return nullptr;
}

Faults Simulator::faultsFor(const QString &crossNumber) const
{
    return m_config.allFaults.combinedWith(m_config.crossFaults.value(crossNumber));
}

LineReaction Simulator::handle(const DecodedFrame &frame, const QDateTime &now)
{
    using Kind = DecodedFrame::Kind;
    if (frame.kind == Kind::Malformed)
        return {{}, 0, false, false, QStringLiteral("skipped: ") + frame.problem};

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
    if (m_config.vanishAfter >= 0 && m_frames > m_config.vanishAfter)
        return {{}, 0, true, false, what + QStringLiteral(": the line vanishes")};

    // Frames for every cross: the clock broadcast and the wildcard command are answered once.
    if (frame.kind == Kind::Broadcast
        || (frame.kind == Kind::Command && frame.command == CommandWildcard
            && frame.address == WildcardAddress)) {
        if (m_crosses.isEmpty())
            return {{}, 0, false, false, what + QStringLiteral(": no cross served")};
        const Faults &faults = m_config.allFaults;
        if (faults.noAnswer)
            return {{}, 0, false, false, what + QStringLiteral(": not answered (fault)")};
        bool changed = false;
        QString note;
        if (frame.kind == Kind::Broadcast) {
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
    const Faults faults = faultsFor(cross->number);
    if (faults.noAnswer)
        return {{}, 0, false, false, what + QStringLiteral(": not answered (fault)")};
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
    if (!answer) {
        reaction.log = QStringLiteral(" (no answer)");
        return reaction;
    }
    QByteArray bytes = *answer;
    const int attempt = ++m_attempts[frame.address + frame.payload];
    if (faults.wrongAnswer || attempt <= faults.failFirst) {
        if (transfer) {
            // Byte 15 carries the status or the first version byte; 0xFF fails both.
            bytes[15] = '\xFF';
        } else {
            bytes[0] = static_cast<char>(~static_cast<quint8>(bytes[0]));
        }
        reaction.log += QStringLiteral(" (garbled, attempt %1)").arg(attempt);
    }
    if (faults.noise > 0) {
        // Stray bytes that are neither an acknowledgement nor a reply start.
        QByteArray noise;
        while (noise.size() < faults.noise) {
            const auto b = static_cast<quint8>(m_noise() & 0xFF);
            if (b != Acknowledge && b != TransferFlag && b != static_cast<quint8>(bytes[0]))
                noise.append(static_cast<char>(b));
        }
        bytes.prepend(noise);
        reaction.log += QStringLiteral(" (%1 noise bytes)").arg(faults.noise);
    }
    reaction.bytes = bytes;
    reaction.delayMs = faults.lateMs;
    if (m_config.baudDelay)
        reaction.delayMs += WireTimeMs(frame.wireBytes + bytes.size());
    reaction.log
        += QStringLiteral(" -> ") + Hex(bytes.first(std::min<qsizetype>(bytes.size(), 24)));
    return reaction;
}

} // namespace tessaro::crosssim
