#pragma once

#include "CrossState.h"
#include "Faults.h"
#include "FrameDecoder.h"

#include <QDateTime>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaro::crosssim {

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
    LineReaction deliver(const DecodedFrame &frame, const Faults &faults,
                         std::optional<QByteArray> answer, bool transfer);

    SimulatorConfig m_config;
    QList<CrossState> m_crosses;
    FaultInjector m_faults;
    int m_frames = 0;
    int m_wildcards = 0;
    // Upgrade blocks per cross in the order they first arrived, and transfer frames per cross,
    // for the faults that name them.
    QHash<QString, QList<QByteArray>> m_blocks;
    QHash<QString, int> m_transfers;
    int m_startDisplays = 0;
    int m_transmitterSequences = 0;
};

} // namespace tessaro::crosssim
