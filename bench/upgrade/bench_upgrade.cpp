// The upgrade of one simulated cross with a 100 KB firmware and two 20 KB animations; the cross
// holds every reply back for the 9600 baud wire time of the frame and the reply. Prints the
// LOAD's time over the protocol floor: the mandated waits (200 ms before every frame, 5000 ms
// after the firmware, 7000 ms after the animations), measured by the same LOAD on virtual time,
// plus the wire time of every byte written and answered.

#include "link/CrossPort.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/SerialTransport.h"
#include "send/UpgradePlanner.h"

#include "PackageBuilder.h"
#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"
#include "SimulatedCrosses.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

namespace {

const QString Cross = QStringLiteral("LD010-0006");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("UpGrade/bench"));
    const QByteArray firmware = testing::FirmwareImage(100 * 1024, QStringLiteral("140801.2"));
    if (!writeFile(package + "/bin/bench_LD0.bin", firmware)
        || !writeFile(package + "/AnimData/1/LD0/1.txtbin", testing::AnimationData(20 * 1024, 1))
        || !writeFile(package + "/AnimData/2/LD0/2.txtbin", testing::AnimationData(20 * 1024, 2))) {
        std::fprintf(stderr, "the package could not be written\n");
        return 1;
    }
    const QList<UpgradeRow> rows {
        {Cross, QStringLiteral("5.0.53 140711"), QStringLiteral("5.0.53 140801")}};

    // The floor: the same LOAD on virtual time, where replies take no time at all.
    double floorMs = 0;
    int frames = 0;
    {
        VirtualClock clock(0);
        testing::ScriptedTransport transport(clock);
        qint64 replyBytes = 0;
        transport.setResponder([&](const ByteString &written) {
            ++frames;
            // The command byte follows 0x7E, 0x01 and the ten address characters (none escaped).
            const auto command = static_cast<quint8>(written.at(12));
            QByteArray reply(command == TransferCommand::VersionQuery ? VersionReplyLength
                                                                      : TransferReplyLength,
                             '\0');
            reply[0] = char(TransferFlag);
            if (command == TransferCommand::VersionQuery)
                reply.replace(15, 4, firmware.mid(4, 4));
            replyBytes += reply.size();
            return std::optional<testing::ScriptedTransport::Reply>({reply, 0});
        });
        testing::RecordingStatusSink status;
        CrossPort port(transport, clock, status);
        const PortSettings settings {1, true, {}, QStringLiteral("/dev/ttyFAKE0")};
        if (!UpgradeLoadOperation(rows, package, settings)(port).ok) {
            std::fprintf(stderr, "the dry run failed\n");
            return 1;
        }
        floorMs = static_cast<double>(clock.nowMs())
            + static_cast<double>(transport.written().size() + replyBytes) * bench::MsPerByte;
    }

    QProcess simulator;
    const QString path = bench::StartSimulator(
        simulator, QStringLiteral(CROSSSIM_PATH),
        {QStringLiteral("--cross"), Cross, QStringLiteral("--firmware-version"),
         QStringLiteral("140711.5"), QStringLiteral("--baud-delay"), QStringLiteral("--quiet")});
    if (path.isEmpty()) {
        std::fprintf(stderr, "crosssim did not start\n");
        return 1;
    }

    testing::RecordingStatusSink status;
    DeviceOperationRunner runner(std::make_unique<SerialTransport>(),
                                 std::make_unique<SteadyLinkClock>(), status);
    OperationResult result;
    QEventLoop loop;
    QObject::connect(&runner, &DeviceOperationRunner::finished, &loop,
                     [&](const OperationResult &r) {
                         result = r;
                         loop.quit();
                     });
    const PortSettings settings {1, true, {}, path};
    runner.start([&](CrossPort &port) {
        SteadyLinkClock clock;
        const qint64 start = clock.nowMs();
        OperationResult r = UpgradeLoadOperation(rows, package, settings)(port);
        r.detail = QString::number(clock.nowMs() - start);
        return r;
    });
    loop.exec();
    bench::StopSimulator(simulator);

    const double totalMs = result.detail.toDouble();
    std::printf("upgrade of a 100 KB firmware and two 20 KB animations, %d frames: %s\n", frames,
                result.ok ? "the cross reports the new version" : "FAILED");
    std::printf("total: %.1f ms, protocol floor: %.1f ms, ratio: %.4f (target <= 1.03)\n", totalMs,
                floorMs, totalMs / floorMs);
    return result.ok ? 0 : 1;
}
