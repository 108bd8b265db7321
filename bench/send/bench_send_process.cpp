// `tessaroctl send` as a whole process, from its start to its exit, against simulated crosses
// that hold every answer back for the 9600 baud wire time: 11 items to one cross and 44 items to
// ten crosses. Prints each run's time over the protocol floor (the waits the protocol mandates,
// measured by the same send on virtual time, plus the wire time of every byte written and
// answered).

#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "crosses/Brightness.h"
#include "crosses/Registry.h"
#include "link/CrossPort.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "link/SendSequence.h"
#include "programme/ProgrammeFile.h"
#include "programme/ProgrammeModel.h"
#include "schedules/WeeklyHours.h"
#include "send/SendPlanner.h"

#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"
#include "SimulatedCrosses.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

using namespace tessaro;

namespace {

// `count` items cycling through the demo programme's kinds (texts, an animation, date, time,
// temperature), as a programme JSON that `tessaroctl programme import` takes.
QByteArray programmeJson(int count)
{
    QFile demo(QStringLiteral(DEMO_PROGRAMME));
    demo.open(QIODevice::ReadOnly);
    QJsonObject programme = QJsonDocument::fromJson(demo.readAll()).object();
    const QJsonArray kinds = programme.value(QStringLiteral("items")).toArray();
    QJsonArray items;
    // Items cycle through the demo's kinds. With five kinds, item 7 is a copy of kind 2.
    for (int i = 0; i < count; ++i) {
        QJsonObject item = kinds.at(i % kinds.size()).toObject();
        // Captions are numbered from 1: "1:item", "2:item" and so on.
        item[QStringLiteral("caption")] = QStringLiteral("%1:item").arg(i + 1);
        const QString dirtext = item.value(QStringLiteral("dirtext")).toString();
        // Only an item whose dirtext names a .bmp gets a new name, so that item points at its own
        // picture file. Item 3, for example, gets Item.3_3.bmp. Any other dirtext is kept as the
        // demo has it.
        if (dirtext.endsWith(QLatin1String(".bmp")))
            item[QStringLiteral("dirtext")] = QStringLiteral("Item.%1_%1.bmp").arg(i);
        items.append(item);
    }
    programme[QStringLiteral("items")] = items;
    return QJsonDocument(programme).toJson();
}

// Runs tessaroctl with its standard output and error merged and waits up to thirty minutes. It
// returns the exit code, or -1 when the process did not exit normally, for example when it
// crashed.
int runProcess(const QStringList &arguments, QString *output = nullptr)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(TESSAROCTL_PATH), arguments);
    process.waitForFinished(30 * 60 * 1000);
    // The output is read only after the wait, so it holds everything both channels printed.
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// What measure reports for one run. The fields stay false and zero until the matching step
// succeeds, so a run that stops early keeps floorMs at 0.
struct Figures
{
    bool ok = false;
    double totalMs = 0;
    double floorMs = 0;
};

// Builds a fresh program folder and pairs the crosses. It imports a programme of itemCount items
// and computes the protocol floor in-process from that programme. It then times `tessaroctl send`
// against crosssim. Each step that fails prints its output and returns with ok still false.
Figures measure(int itemCount, int crossCount)
{
    Figures figures;
    QTemporaryDir dir;
    const ProgramFolder folder(dir.filePath(QStringLiteral("folder")));
    QStringList crosses;
    QStringList simulatorArguments {QStringLiteral("--baud-delay"), QStringLiteral("--quiet")};
    for (int i = 0; i < crossCount; ++i) {
        // Cross names are numbered from 6 and padded to four digits. With crossCount 10 this gives
        // LD010-0006 to LD010-0015, and each name is also passed to crosssim as a --cross.
        crosses.append(QStringLiteral("LD010-%1").arg(6 + i, 4, 10, QLatin1Char('0')));
        simulatorArguments << QStringLiteral("--cross") << crosses.last();
    }
    // The same root is passed as --data-dir to every tessaroctl run, so the import, the send and
    // the settings read below all see one folder.
    const QString data = folder.root();
    // A first command seeds the folder; then the crosses are recorded as paired.
    QString said;
    if (runProcess({QStringLiteral("--data-dir"), data, QStringLiteral("crosses")}, &said) != 0) {
        std::fprintf(stderr, "tessaroctl did not start: %s\n", qPrintable(said));
        return figures;
    }
    RegistrationState state;
    for (const QString &cross : std::as_const(crosses))
        CrossRegistry(folder).PairCross(cross, state);

    const QString json = dir.filePath(QStringLiteral("programme.json"));
    const QString db = dir.filePath(QStringLiteral("programme.db"));
    {
        QFile file(json);
        file.open(QIODevice::WriteOnly);
        file.write(programmeJson(itemCount));
    }
    if (runProcess({QStringLiteral("--data-dir"), data, QStringLiteral("programme"),
                    QStringLiteral("import"), json, db},
                   &said)
        != 0) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(said));
        return figures;
    }

    // The floor: the same send on virtual time, where answers take no time at all.
    {
        ProgrammeModel model;
        QHash<QString, QByteArray> bitmaps;
        // The hash is handed to the load through the context and later to TakePicturesFromMemory,
        // so the plan takes its pictures from what the load put there.
        ProgrammeFileContext context {folder, nullptr, ModelFamily::HD, nullptr};
        context.bitmapsInMemory = &bitmaps;
        const LoadResult loaded = OpenProgrammeFile(model, ProgrammeKind::Normal, context, db);
        if (!loaded.loaded) {
            std::fprintf(stderr, "the programme did not load: %s\n", qPrintable(loaded.error));
            return figures;
        }
        // Brightness and the weekly hours come from the settings file of the folder the send
        // process is given. The dry run therefore plans from the same values.
        const IniFile settings = IniFile::load(folder.settingsFile());
        SendChoices choices;
        choices.selection.crosses = crosses;
        choices.selection.family = static_cast<int>(ModelFamily::HD);
        const BrightnessPair pair = LoadBrightness(settings, ProgrammeKind::Normal);
        choices.brightness = BrightnessPayload(ProgrammeKind::Normal, BrightnessLevelOf(pair));
        const WeeklyHours hours = ReadWeeklyHours(settings);
        choices.schedule
            = {WeeklyHoursPayload(hours), SwitchOffPayload(hours), SwitchOnPayload(hours)};
        SendPlan plan = PlanSend(choices, model, settings);
        TakePicturesFromMemory(plan, bitmaps);
        const std::optional<double> floor = bench::ProtocolFloorMs(plan);
        if (!floor) {
            std::fprintf(stderr, "the dry run failed\n");
            return figures;
        }
        figures.floorMs = *floor;
    }

    QProcess simulator;
    const QString path
        = bench::StartSimulator(simulator, QStringLiteral(CROSSSIM_PATH), simulatorArguments);
    if (path.isEmpty()) {
        std::fprintf(stderr, "crosssim did not start\n");
        return figures;
    }

    QElapsedTimer timer;
    // The timer starts before the process does, so the total covers its whole start, send and
    // exit, not only the send.
    timer.start();
    const int status = runProcess({QStringLiteral("--data-dir"), data, QStringLiteral("--port"),
                                   path, QStringLiteral("send"), db},
                                  &said);
    figures.totalMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    figures.ok = status == 0;
    if (!figures.ok)
        std::fprintf(stderr, "tessaroctl send exited with %d:\n%s\n", status, qPrintable(said));
    // The simulator is stopped after the time is taken, so its shutdown is not counted.
    bench::StopSimulator(simulator);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    struct Case
    {
        int items;
        int crosses;
        // The largest ratio wanted for the run. It is only printed next to the ratio and does not
        // affect the exit status.
        double target;
    };
    bool allOk = true;
    // Two runs: 11 items to one cross with a target of 1.05, and 44 items to ten crosses with a
    // target of 1.03. The second run still happens when the first fails.
    for (const Case &run : {Case {11, 1, 1.05}, Case {44, 10, 1.03}}) {
        const Figures figures = measure(run.items, run.crosses);
        allOk = allOk && figures.ok;
        // The ratio is printed as 0 when floorMs is 0, which happens when measure stopped before
        // the dry run.
        std::printf("tessaroctl send, %d items to %d cross(es): %s; whole process %.1f ms, "
                    "protocol floor %.1f ms, ratio %.4f (target <= %.2f)\n",
                    run.items, run.crosses, figures.ok ? "acknowledged" : "FAILED", figures.totalMs,
                    figures.floorMs, figures.floorMs > 0 ? figures.totalMs / figures.floorMs : 0.0,
                    run.target);
        // Flushing prints the first run's line before the second, longer run starts.
        std::fflush(stdout);
    }
    // The exit status reflects only whether every send was acknowledged. A ratio over its target
    // does not fail the benchmark.
    return allOk ? 0 : 1;
}
