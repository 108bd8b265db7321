// The history with a long past: 100,000 records of one or two crosses each. How long the window
// takes to show them, against the same window with an empty history (the cost of the window
// itself); and `tessaroctl history`, plain and --json, as whole processes: wall time and peak
// memory (the child's maximum resident set).

#include "history/HistoryStore.h"
#include "ui/history/HistoryWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableView>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessaro;

namespace {

constexpr int Records = 100000;
constexpr int Rounds = 15;
constexpr int ProcessRounds = 5;

// Writes every record inside one beginRecord/commitRecord pair and gives up at the first failed
// insert, leaving that record uncommitted. Each record takes one moment and one programme name,
// and its first argument alternates between 0 for even i and 4 for odd i.
bool Fill(HistoryStore &store, int records)
{
    QString error;
    if (!store.beginRecord(&error))
        return false;
    const QString moment = QStringLiteral("2021-12-24 19:05:33");
    for (int i = 0; i < records; ++i) {
        const auto n
            = store.InsertList(i % 2 ? 4 : 0, moment, QStringLiteral("Programme normal"), &error);
        if (!n
            || !store.InsertSn(*n, QStringLiteral("LD010-0006"), true, false, &error,
                               CrossOutcome::Acknowledged))
            return false;
        // Every third record (i = 0, 3, 6, …) gets a second cross whose outcome is Failed. For
        // 100,000 records that is 33,334 records with two crosses.
        if (i % 3 == 0
            && !store.InsertSn(*n, QStringLiteral("LD010-0007"), true, false, &error,
                               CrossOutcome::Failed))
            return false;
    }
    return store.commitRecord(&error);
}

// Takes the vector by value, so sorting leaves the caller's order alone. It returns the element at
// size/2: index 7 of 15 values, and the upper middle value for an even count. The vector must not
// be empty.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Shows the window and paints it completely, `Rounds` times; median in milliseconds.
double MeasureWindow(HistoryStore &store)
{
    HistoryWindow window(store);
    window.resize(640, 380);
    std::vector<double> shows;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        window.show();
        window.grab(); // lays out and paints every visible row
        shows.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Hiding the window makes the next round's show start again from a hidden window, so every
        // round measures the same work.
        window.hide();
    }
    return Median(shows);
}

// ok stays false unless the run completed with exit status 0. A failed run keeps its zero figures.
struct ProcessCost
{
    double wallMs = 0;
    double peakMb = 0;
    qint64 outputBytes = 0;
    bool ok = false;
};

#ifdef TESSAROCTL_PATH
// Runs tessaroctl once with its output into a file; the wall time from fork to exit, and the
// child's own peak memory.
ProcessCost RunOnce(const QString &folder, bool json, const QString &output)
{
    ProcessCost cost;
    const QByteArray program = TESSAROCTL_PATH;
    const QByteArray dataDir = folder.toLocal8Bit();
    const QByteArray out = output.toLocal8Bit();
    QElapsedTimer timer;
    timer.start();
    // The timer starts before the fork, so the wall time includes the fork, the exec and
    // tessaroctl's own start.
    const pid_t child = ::fork();
    if (child == 0) {
        // Opening with O_TRUNC makes each run replace the previous output. dup2 onto descriptor 1
        // sends the child's standard output into that file.
        const int fd = ::open(out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(fd, 1);
        std::vector<const char *> arguments {program.constData(), "--data-dir", dataDir.constData(),
                                             "history"};
        if (json)
            arguments.push_back("--json");
        // execv needs the argument array to end with a null pointer.
        arguments.push_back(nullptr);
        ::execv(program.constData(), const_cast<char *const *>(arguments.data()));
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage
    {
    };
    // wait4 also fills the child's resource usage. A failed fork or wait returns the cost with ok
    // still false.
    if (child < 0 || ::wait4(child, &status, 0, &usage) != child)
        return cost;
    cost.wallMs = double(timer.nsecsElapsed()) / 1e6;
    // ru_maxrss is read as kilobytes, so dividing by 1024 gives the megabytes that are printed.
    cost.peakMb = double(usage.ru_maxrss) / 1024.0;
    cost.outputBytes = QFileInfo(output).size();
    // An exec that fails ends the child with status 127, which counts as a failed run.
    cost.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return cost;
}

// Runs the command ProcessRounds times and keeps the median wall time, the highest peak memory and
// the output size of the last run. The first failed run is returned as it stands.
ProcessCost MeasureCommand(const QString &folder, bool json, const QString &output)
{
    std::vector<double> walls;
    ProcessCost worst;
    for (int round = 0; round < ProcessRounds; ++round) {
        const ProcessCost cost = RunOnce(folder, json, output);
        if (!cost.ok)
            return cost;
        walls.push_back(cost.wallMs);
        worst.peakMb = std::max(worst.peakMb, cost.peakMb);
        worst.outputBytes = cost.outputBytes;
    }
    worst.wallMs = Median(walls);
    worst.ok = true;
    return worst;
}
#endif

} // namespace

int main(int argc, char **argv)
{
    // The platform is forced to offscreen whatever QT_QPA_PLATFORM already held.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir emptyDir;
    QTemporaryDir fullDir;
    HistoryStore empty {ProgramFolder(emptyDir.path())};
    HistoryStore full {ProgramFolder(fullDir.path())};
    // The empty store is only opened, while the full one gets all the records. Failing either ends
    // the run with status 1, before anything is measured.
    if (!empty.open() || !Fill(full, Records)) {
        std::fprintf(stderr, "cannot write the history in the temporary folder\n");
        return 1;
    }

    bool met = true;
    const double none = MeasureWindow(empty);
    const double many = MeasureWindow(full);
    std::printf("history window, median of %d shows\n", Rounds);
    std::printf("  empty history:        %7.2f ms\n", none);
    std::printf("  %d records:      %7.2f ms\n", Records, many);
    // Clamping the divisor to 1e-3 keeps the ratio finite if the empty window measures as zero.
    std::printf("  ratio to the empty window: %.1f\n", many / std::max(none, 1e-3));
    std::printf("  against the 100 ms target: %.2f\n", many / 100.0);
    // met gathers every target. Missing any of them ends with status 2, kept apart from the status
    // 1 of a setup or command failure.
    met = met && many < 100.0;

#ifdef TESSAROCTL_PATH
    const QString output = fullDir.filePath(QStringLiteral("out.txt"));
    const struct
    {
        bool json;
        const char *name;
        double wallTarget;
        double memoryTarget; // 0: none
    } commands[] = {{false, "tessaroctl history", 1000.0, 0.0},
                    {true, "tessaroctl history --json", 1500.0, 60.0}};
    std::printf("%s, %d records, median wall of %d runs, highest peak memory\n", "tessaroctl",
                Records, ProcessRounds);
    for (const auto &command : commands) {
        const ProcessCost cost = MeasureCommand(fullDir.path(), command.json, output);
        if (!cost.ok) {
            std::fprintf(stderr, "%s failed\n", command.name);
            return 1;
        }
        std::printf("  %-26s %7.1f ms wall (target %.0f: %.2f), %6.1f MB peak", command.name,
                    cost.wallMs, command.wallTarget, cost.wallMs / command.wallTarget, cost.peakMb);
        if (command.memoryTarget > 0)
            std::printf(" (target %.0f: %.2f)", command.memoryTarget,
                        cost.peakMb / command.memoryTarget);
        std::printf(", %.1f MB written\n", double(cost.outputBytes) / 1e6);
        // A memory target of zero or less is not checked, so the plain command is judged on wall
        // time alone.
        met = met && cost.wallMs < command.wallTarget
            && (command.memoryTarget <= 0 || cost.peakMb < command.memoryTarget);
    }
#endif
    return met ? 0 : 2;
}
