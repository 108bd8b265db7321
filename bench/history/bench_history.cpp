// The history window with a long history: how long it takes to show 10,000 records, against
// the same window with an empty history (the cost of the window itself).

#include "history/HistoryStore.h"
#include "ui/history/HistoryWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessaro;

namespace {

constexpr int Records = 10000;
constexpr int Rounds = 15;

bool Fill(HistoryStore &store, int records)
{
    QString error;
    if (!store.beginRecord(&error))
        return false;
    const QString moment = QStringLiteral("2021-12-24 19:05:33");
    for (int i = 0; i < records; ++i) {
        const auto n
            = store.InsertList(i % 2 ? 4 : 0, moment, QStringLiteral("Programme normal"), &error);
        if (!n || !store.InsertSn(*n, QStringLiteral("LD010-0006"), true, false, &error))
            return false;
    }
    return store.commitRecord(&error);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Timing
{
    double show = 0; // show, lay out and paint the window
    double read = 0; // of which: read the list from the file
};

// Shows the window and paints it completely, `Rounds` times; medians in milliseconds.
Timing Measure(HistoryStore &store)
{
    TfrmHistory window(store);
    window.resize(460, 380);
    std::vector<double> shows;
    std::vector<double> reads;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        window.show();
        window.grab(); // lays out and paints every visible row
        shows.push_back(double(timer.nsecsElapsed()) / 1e6);
        window.hide();

        timer.restart();
        (void)store.ShowAllList();
        reads.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return {Median(shows), Median(reads)};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    QTemporaryDir emptyDir;
    QTemporaryDir fullDir;
    HistoryStore empty {ProgramFolder(emptyDir.path())};
    HistoryStore full {ProgramFolder(fullDir.path())};
    if (!empty.open() || !Fill(full, Records)) {
        std::fprintf(stderr, "cannot write the history in the temporary folder\n");
        return 1;
    }

    const Timing none = Measure(empty);
    const Timing many = Measure(full);
    std::printf("history window, median of %d shows\n", Rounds);
    std::printf("  empty history:        %7.2f ms\n", none.show);
    std::printf("  %d records:        %7.2f ms (reading the list: %.2f ms)\n", Records, many.show,
                many.read);
    std::printf("  ratio to the empty window: %.1f\n", many.show / std::max(none.show, 1e-3));
    std::printf("  against the 100 ms target: %.2f\n", many.show / 100.0);
    return many.show < 100.0 ? 0 : 2;
}
