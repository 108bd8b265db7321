// 50 acknowledged plain-rule commands through the real serial path against crosssim holding
// each answer back for the 9600 baud wire time. Prints the total time over the protocol floor
// (50 x (200 ms + wire time of frame and answer)) and the largest gap of a 1 ms timer on the
// main thread while the device worker runs, beside the same gap over 3 s with the worker idle
// (what the machine's load alone costs).

#include "link/CrossPort.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/SerialTransport.h"
#include "link/StatusRelay.h"

#include "WindowStallMeter.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

#include <cstdio>

using namespace tessaro;

namespace {

constexpr int Commands = 50;
constexpr double BitsPerByte = 10.0; // start, 8 data, stop
constexpr double Baud = 9600.0;

double wireMs(qsizetype bytes)
{
    return static_cast<double>(bytes) * BitsPerByte / Baud * 1000.0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString cross = QStringLiteral("LD010-0006");

    QProcess simulator;
    simulator.start(QStringLiteral(CROSSSIM_PATH),
                    {QStringLiteral("--cross"), cross, QStringLiteral("--baud-delay")});
    if (!simulator.waitForStarted(10000)) {
        std::fprintf(stderr, "crosssim did not start\n");
        return 1;
    }
    QElapsedTimer startup;
    startup.start();
    while (!simulator.canReadLine() && startup.elapsed() < 15000)
        simulator.waitForReadyRead(100);
    const QString path = QString::fromLocal8Bit(simulator.readLine()).trimmed();
    if (path.isEmpty()) {
        std::fprintf(stderr, "crosssim printed no port path\n");
        return 1;
    }

    const ByteString payload
        = BuildCommandPayload(cross, Command::BrightnessNormal, "2" + ToBytes(PayloadEnd));
    const double floorMs
        = Commands * (CrossPort::FrameDelayMs + wireMs(BuildCommandFrame(payload).size() + 1));

    StatusRelay relay;
    DeviceOperationRunner runner(std::make_unique<SerialTransport>(),
                                 std::make_unique<SteadyLinkClock>(), relay);

    bench::WindowStallMeter stalls;

    OperationResult result;
    QEventLoop loop;
    QObject::connect(&runner, &DeviceOperationRunner::finished, &loop,
                     [&](const OperationResult &r) {
                         result = r;
                         loop.quit();
                     });

    // The same timer with the worker idle: what the machine's load alone costs.
    stalls.start();
    QEventLoop idle;
    QTimer::singleShot(3000, &idle, &QEventLoop::quit);
    idle.exec();
    const double idleGapMs = stalls.largestGapMs();
    stalls.reset();

    runner.start([&](CrossPort &port) {
        port.setPortSettings({1, true, {}, path});
        SteadyLinkClock clock;
        const qint64 start = clock.nowMs();
        int acknowledged = 0;
        for (int i = 0; i < Commands; ++i)
            acknowledged += port.SendCommand(payload, AckRule::Plain) ? 1 : 0;
        OperationResult r;
        r.ok = acknowledged == Commands;
        r.value = QVariantList {acknowledged, clock.nowMs() - start};
        return r;
    });
    loop.exec();
    stalls.stop();

    simulator.terminate();
    if (!simulator.waitForFinished(5000))
        simulator.kill();

    const QVariantList values = result.value.toList();
    const int acknowledged = values.value(0).toInt();
    const double totalMs = values.value(1).toDouble();
    std::printf("commands acknowledged: %d of %d\n", acknowledged, Commands);
    std::printf("total: %.1f ms, protocol floor: %.1f ms, ratio: %.4f (target <= 1.03)\n", totalMs,
                floorMs, totalMs / floorMs);
    std::printf("largest gap of the 1 ms timer on the main thread: %.2f ms (target < 20); "
                "with the worker idle: %.2f ms\n",
                stalls.largestGapMs(), idleGapMs);
    return result.ok ? 0 : 1;
}
