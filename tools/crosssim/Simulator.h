#pragma once

#include "CrossState.h"
#include "FrameDecoder.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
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

    // Faults named for one cross add to those named for all.
    Faults combinedWith(const Faults &other) const;
};

struct SimulatorConfig
{
    QStringList crosses; // the cross numbers served, in order
    Faults allFaults;
    QMap<QString, Faults> crossFaults;
    QByteArray firmwareVersion; // 4 bytes of the version reply
    QMap<QString, QByteArray> crossFirmwareVersions;
    bool baudDelay = false; // hold answers back by the 9600 baud time of frame and answer
    int vanishAfter = -1; // close the line when frame N + 1 arrives; -1 never
    quint32 noiseSeed = 1;
};

// What to do on the line about one frame.
struct LineReaction
{
    QByteArray bytes; // noise and answer, written after `delayMs`; empty: nothing
    double delayMs = 0; // from the moment the frame was complete
    bool vanish = false; // close the line and stop instead
    bool changed = false; // a cross's state changed: rewrite the state file
    QString log;
};

// The crosses behind the transmitter: routes each frame to the crosses it addresses, applies
// it, and turns the crosses' answers into bytes on the line, with the faults asked for.
class Simulator
{
public:
    explicit Simulator(SimulatorConfig config);

    LineReaction handle(const DecodedFrame &frame, const QDateTime &now);

    const QList<CrossState> &crosses() const { return m_crosses; }
    int framesReceived() const { return m_frames; }
    int wildcardCommands() const { return m_wildcards; }
    int startDisplays() const { return m_startDisplays; }
    int transmitterSequences() const { return m_transmitterSequences; }

    // The 9600 baud, 10 bits a byte, time of this many bytes.
    static double WireTimeMs(qsizetype bytes)
    {
        return static_cast<double>(bytes) * 10000.0 / 9600.0;
    }

private:
    CrossState *served(QByteArrayView address);
    CrossState *servedTransfer(QByteArrayView address);
    Faults faultsFor(const QString &crossNumber) const;
    LineReaction deliver(const DecodedFrame &frame, const Faults &faults,
                         std::optional<QByteArray> answer, bool transfer);

    SimulatorConfig m_config;
    QList<CrossState> m_crosses;
    QHash<QByteArray, int> m_attempts; // per frame content: how often it came
    std::minstd_rand m_noise;
    int m_frames = 0;
    int m_wildcards = 0;
    int m_startDisplays = 0;
    int m_transmitterSequences = 0;
};

} // namespace tessaro::crosssim
