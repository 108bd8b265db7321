#pragma once

// What the send and upgrade benchmarks share about simulated crosses: the wire time of a byte,
// the answers a cross gives on virtual time (for the protocol floor), and crosssim started as a
// process with its port read back.

#include "core/ByteString.h"
#include "link/CrossPort.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/SendSequence.h"
#include "send/SendPlanner.h"

#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace tessaro::bench {

inline constexpr double MsPerByte = 10.0 / 9600.0 * 1000.0; // start, 8 data, stop bits at 9600

// The answer a cross gives to what was written since its last answer: the byte sum a block or
// an item carries, 0xAA for the rest. Counts the answers given.
inline std::optional<testing::ScriptedTransport::Reply> CrossAnswer(const ByteString &written,
                                                                    int &answers)
{
    ByteString frame = written;
    if (frame.endsWith(ToBytes(CommandTrailer)))
        frame.chop(2);
    const int start = frame.indexOf(QByteArray::fromHex("FF00"));
    if (start < 0 || frame.size() < start + 13)
        return std::nullopt;
    const quint8 command = static_cast<quint8>(frame.at(start + 12));
    quint8 reply = AcknowledgeByte;
    if (command >= 1 && command <= 0x9F && frame.endsWith(ToBytes(PayloadEnd)))
        reply = static_cast<quint8>(frame.at(frame.size() - 3));
    else if (command == 0xDB || command == 0xDD || command == 0xA5 || command == 0xA6)
        reply = static_cast<quint8>(frame.at(frame.size() - 1));
    ++answers;
    return testing::ScriptedTransport::Reply {ByteString(1, static_cast<char>(reply)), 0};
}

// The protocol floor of a send: the same frames on virtual time, where answers take no time,
// plus the wire time of every byte written and answered. Nothing when the dry run fails.
inline std::optional<double> ProtocolFloorMs(const SendPlan &plan)
{
    VirtualClock clock(0);
    testing::ScriptedTransport transport(clock);
    int answers = 0;
    transport.setResponder(
        [&answers](const ByteString &written) { return CrossAnswer(written, answers); });
    testing::RecordingStatusSink status;
    CrossPort port(transport, clock, status);
    port.setPortSettings({1, true, {}, QStringLiteral("/dev/ttyFAKE0")});
    if (!SendFrames(port, plan).ok())
        return std::nullopt;
    return static_cast<double>(clock.nowMs())
        + static_cast<double>(transport.written().size() + answers) * MsPerByte;
}

// Starts crosssim with `arguments` and returns the port it prints; empty when it did not start.
inline QString StartSimulator(QProcess &simulator, const QString &program,
                              const QStringList &arguments)
{
    simulator.start(program, arguments);
    if (!simulator.waitForStarted(10000) || !simulator.waitForReadyRead(15000))
        return {};
    while (!simulator.canReadLine())
        simulator.waitForReadyRead(100);
    return QString::fromLocal8Bit(simulator.readLine()).trimmed();
}

inline void StopSimulator(QProcess &simulator)
{
    simulator.terminate();
    if (!simulator.waitForFinished(5000))
        simulator.kill();
}

} // namespace tessaro::bench
