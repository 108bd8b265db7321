/*
 * Merges the faults named for all crosses with those for one cross, then shapes each answer before
 * it goes on the line. Each frame's attempts are counted by its exact bytes, and the answer may be
 * garbled, given stray noise bytes in front and held back by a delay.
 */
#include "Faults.h"

#include "Protocol.h"

namespace tessaro::crosssim {

Faults Faults::combinedWith(const Faults &other) const
{
    Faults f = *this;
    f.noAnswer = noAnswer || other.noAnswer;
    f.wrongAnswer = wrongAnswer || other.wrongAnswer;
    // The larger count wins: noise 3 for all and 5 for one cross gives that cross 5.
    f.noise = std::max(noise, other.noise);
    f.lateMs = std::max(lateMs, other.lateMs);
    f.failFirst = std::max(failFirst, other.failFirst);
    f.refuseBlock = std::max(refuseBlock, other.refuseBlock);
    f.silenceAfter = std::max(silenceAfter, other.silenceAfter);
    return f;
}

// A seed of 0 is turned into 1.
FaultInjector::FaultInjector(Faults allFaults, QMap<QString, Faults> crossFaults, quint32 seed)
    : m_all(allFaults), m_perCross(std::move(crossFaults)), m_noise(seed == 0 ? 1 : seed)
{
}

Faults FaultInjector::faultsFor(const QString &crossNumber) const
{
    return m_all.combinedWith(m_perCross.value(crossNumber));
}

FaultInjector::Shaped FaultInjector::shape(const QByteArray &frameKey, QByteArray answer,
                                           bool transferReply, const Faults &faults)
{
    Shaped shaped;
    // The first call for a key gives 1, so failFirst 2 garbles attempts 1 and 2 and lets the third
    // through; counts are never reset.
    const int attempt = ++m_attempts[frameKey];
    if (!answer.isEmpty() && (faults.wrongAnswer || attempt <= faults.failFirst)) {
        if (transferReply && answer.size() > 15)
            answer[15] = '\xFF'; // fails the status and the version alike
        else
            answer[0] = static_cast<char>(~static_cast<quint8>(answer[0]));
        shaped.note += QStringLiteral(" (garbled, attempt %1)").arg(attempt);
    }
    if (faults.noise > 0 && !answer.isEmpty()) {
        // Stray bytes that are neither an acknowledgement nor a reply start.
        QByteArray noise;
        while (noise.size() < faults.noise) {
            const auto b = static_cast<quint8>(m_noise() & 0xFF);
            // The loop keeps drawing until enough bytes pass this filter.
            if (b != Acknowledge && b != TransferFlag && b != static_cast<quint8>(answer[0]))
                noise.append(static_cast<char>(b));
        }
        answer.prepend(noise);
        shaped.note += QStringLiteral(" (%1 noise bytes)").arg(faults.noise);
    }
    shaped.bytes = answer;
    // The delay applies whether or not the answer was garbled.
    shaped.extraDelayMs = faults.lateMs;
    return shaped;
}

} // namespace tessaro::crosssim
