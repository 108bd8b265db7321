#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

#include <random>

namespace tessaro::crosssim {

// Faults injected into the answers of one cross, or of all.
struct Faults
{
    bool noAnswer = false; // the frame never reaches the cross: no answer, no change
    bool wrongAnswer = false; // the answer arrives garbled
    int noise = 0; // stray bytes on the line just before each answer
    int lateMs = 0; // each answer this much later
    int failFirst = 0; // the first N attempts of each frame get a garbled answer
    int refuseBlock = 0; // the N-th upgrade block (0xE2 or 0xE7) is refused at every attempt
    int silenceAfter = 0; // after N transfer frames the cross answers no more transfer frame

    // Faults named for one cross add to those named for all.
    Faults combinedWith(const Faults &other) const;
};

// Turns a cross's answer into what arrives on the line under the faults asked for.
class FaultInjector
{
public:
    FaultInjector(Faults allFaults, QMap<QString, Faults> crossFaults, quint32 seed);

    // The faults of one cross; an empty number (broadcast, wildcard) gets those of all.
    Faults faultsFor(const QString &crossNumber) const;

    struct Shaped
    {
        QByteArray bytes;
        int extraDelayMs = 0;
        QString note; // for the log: what was done to the answer
    };
    // `frameKey` names the frame (its bytes), so that a retried frame counts its attempts.
    // Transfer replies are garbled in byte 15 (status or version), command answers inverted.
    Shaped shape(const QByteArray &frameKey, QByteArray answer, bool transferReply,
                 const Faults &faults);

private:
    Faults m_all;
    QMap<QString, Faults> m_perCross;
    QHash<QByteArray, int> m_attempts;
    std::minstd_rand m_noise;
};

} // namespace tessaro::crosssim
