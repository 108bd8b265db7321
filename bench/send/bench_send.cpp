// A 20-item programme of text pictures sent to two simulated crosses that hold every answer back
// for the 9600 baud wire time. Prints the send's time over the protocol floor (the mandated
// waits, measured by the same send on virtual time, plus the wire time of every byte written and
// answered), and the largest gap of a 1 ms timer on the main thread during the real send.

#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "crosses/Selection.h"
#include "link/CrossPort.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/SendSequence.h"
#include "link/SerialTransport.h"
#include "link/StatusRelay.h"
#include "programme/ProgrammeModel.h"
#include "programme/rendering/TextBitmapFiles.h"
#include "programme/rendering/TextItemRendering.h"
#include "programme/rendering/TexteRenderer.h"
#include "send/SendPlanner.h"

#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"
#include "SimulatedCrosses.h"
#include "WindowStallMeter.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace tessaro;

namespace {

constexpr int Items = 20;
const QStringList Crosses {QStringLiteral("LD010-0006"), QStringLiteral("LD010-0007")};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    // The programme: twenty text items, rendered as the editor renders them.
    QTemporaryDir dir;
    WrittenFiles bitmapFiles;
    PictureStore pictures(ProgramFolder(dir.path()), bitmapFiles);
    ProgrammeModel model;
    const TexteRenderer renderer;
    for (int i = 0; i < Items; ++i) {
        ProgrammeItem &item = model.normal.item(model.normal.count++);
        item.name = 141;
        item.inmode = 1;
        item.inspeed = 3;
        item.stoptime = 5;
        item.dirtext = dir.filePath(QStringLiteral("Texte.%1_%1.bmp").arg(i));
        WriteTextBitmaps(
            pictures, item.dirtext,
            RenderTexteItem(renderer, QStringLiteral("Garde %1").arg(i), TexteStyle {9}, 1080)
                .bitmaps);
    }
    SendChoices choices;
    choices.selection.crosses = Crosses;
    choices.selection.family = 2;
    choices.brightness = QByteArray::fromHex("DC32FF27");
    choices.schedule = {QByteArray(112, '0'), "2300", "0700"};
    const SendPlan plan
        = PlanSend(choices, model, IniFile(dir.filePath(QStringLiteral("none.ini"))));

    // The floor: the same send on virtual time, where answers take no time at all.
    const std::optional<double> floor = bench::ProtocolFloorMs(plan);
    if (!floor) {
        std::fprintf(stderr, "the dry run failed\n");
        return 1;
    }
    const double floorMs = *floor;

    QProcess simulator;
    const QString path = bench::StartSimulator(
        simulator, QStringLiteral(CROSSSIM_PATH),
        {QStringLiteral("--cross"), Crosses[0], QStringLiteral("--cross"), Crosses[1],
         QStringLiteral("--baud-delay"), QStringLiteral("--quiet")});
    if (path.isEmpty()) {
        std::fprintf(stderr, "crosssim did not start\n");
        return 1;
    }

    testing::RecordingStatusSink status;
    DeviceOperationRunner runner(std::make_unique<SerialTransport>(),
                                 std::make_unique<SteadyLinkClock>(), status);
    bench::WindowStallMeter stalls;

    OperationResult result;
    QEventLoop loop;
    QObject::connect(&runner, &DeviceOperationRunner::finished, &loop,
                     [&](const OperationResult &r) {
                         result = r;
                         loop.quit();
                     });
    stalls.start();
    runner.start([&](CrossPort &port) {
        port.setPortSettings({1, true, {}, path});
        SteadyLinkClock clock;
        const qint64 start = clock.nowMs();
        OperationResult r;
        r.ok = SendFrames(port, plan).ok();
        r.value = clock.nowMs() - start;
        return r;
    });
    loop.exec();
    stalls.stop();
    bench::StopSimulator(simulator);

    const double totalMs = result.value.toDouble();
    std::printf("programme of %d text items to %d crosses: %s\n", Items,
                static_cast<int>(Crosses.size()), result.ok ? "acknowledged" : "FAILED");
    std::printf("total: %.1f ms, protocol floor: %.1f ms, ratio: %.4f (target <= 1.03)\n", totalMs,
                floorMs, totalMs / floorMs);
    std::printf("largest gap of the 1 ms timer on the main thread: %.2f ms (target < 20)\n",
                stalls.largestGapMs());
    return result.ok ? 0 : 1;
}
