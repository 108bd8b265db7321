// What one preview step costs, and whether the real timers keep the cross's pace.
//
// 1. One step of the step timer plus the repaint of the cells it changed, and one movie frame
//    plus its repaint: median against the shortest step interval in use (5 ms, effects 13, 14
//    and 18 at speed 1). Target: at most a tenth of it (0.5 ms).
// 2. 73 steps of the 57 ms slide (a 96-column Texte at speed 3) on the real timers:
//    elapsed / (73 x 57 ms), target <= 1.02, while the window thread's largest gap stays under
//    20 ms.

#include "ui/preview/CrossView.h"
#include "ui/preview/MoviePlayer.h"

#include "preview/PreviewEngine.h"
#include "preview/PreviewScheduler.h"
#include "programme/ProgrammeModel.h"

#include "MedianTime.h"
#include "TinyGif.h"
#include "WindowStallMeter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessaro;
using bench::MedianMs;

namespace {

constexpr double ShortestIntervalMs = 5.0;
constexpr double StepBudgetMs = ShortestIntervalMs / 10;

// Counts the paint events of a widget, to show that every measured step was painted.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The real timers, measuring how long the engine's work in each tick takes.
class TimedScheduler final : public PreviewScheduler
{
public:
    double longestTickMs = 0;

    void setTickHandler(TickHandler handler) override
    {
        m_timers.setTickHandler([this, handler](PreviewTimer timer) {
            QElapsedTimer clock;
            clock.start();
            if (handler)
                handler(timer);
            longestTickMs
                = std::max(longestTickMs, static_cast<double>(clock.nsecsElapsed()) / 1e6);
        });
    }
    void start(PreviewTimer timer, int intervalMs) override { m_timers.start(timer, intervalMs); }
    void stop(PreviewTimer timer) override { m_timers.stop(timer); }
    bool isActive(PreviewTimer timer) const override { return m_timers.isActive(timer); }
    int interval(PreviewTimer timer) const override { return m_timers.interval(timer); }
    qint64 nowMs() const override { return m_timers.nowMs(); }

private:
    QtPreviewScheduler m_timers;
};

QImage TextBitmap(int width)
{
    QImage image(width, 16, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int row = 2; row < 14; ++row)
        for (int column = 0; column < width; column += 3)
            image.setPixel(column, row, qRgb(255, 0, 0));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);

    // 1a. Stepped movements at their shortest interval, each step painted.
    {
        VirtualPreviewScheduler scheduler;
        PreviewEngine engine(scheduler);
        engine.setCrossOutline(true);
        CrossView view(engine);
        view.show();
        QApplication::processEvents();
        PaintCounter counter;
        view.installEventFilter(&counter);
        for (int effect : {13, 18}) {
            engine.drawTime(QTime(12, 34), effect, 0x20, 0, 1);
            QApplication::processEvents();
            counter.paints = 0;
            const double median = MedianMs(2001, [&](int) {
                scheduler.fireNext();
                QApplication::processEvents();
            });
            std::printf("step timer, effect %d: step + repaint median %.4f ms = %.3f of the "
                        "%.1f ms interval (target <= 0.1); %d of 2001 steps painted\n",
                        effect, median, median / ShortestIntervalMs, ShortestIntervalMs,
                        counter.paints);
        }
    }

    // 1b. A movie frame of the animated preview control at 192 x 192.
    {
        QTemporaryDir dir;
        testing::TinyGif gif(192, 192);
        for (int frame = 0; frame < 12; ++frame) {
            QVector<std::uint8_t> pixels(192 * 192);
            for (int i = 0; i < pixels.size(); ++i)
                pixels[i] = static_cast<std::uint8_t>((i / 4 + frame) % 3);
            gif.addFrame(pixels);
        }
        gif.write(dir.filePath("movie.gif"));
        VirtualPreviewScheduler scheduler;
        PreviewEngine engine(scheduler);
        MoviePlayer player;
        player.setFixedSize(192, 192);
        player.showClip(&engine.movie());
        QObject::connect(&engine, &PreviewEngine::movieChanged, &player, &MoviePlayer::Paint);
        player.show();
        ProgrammeItem item;
        item.name = 3;
        item.stoptime = 9;
        engine.playMovie(dir.filePath("movie.gif"), AnimationFrameIntervalMs(0), 0, item);
        QApplication::processEvents();
        PaintCounter counter;
        player.installEventFilter(&counter);
        const double median = MedianMs(2001, [&](int) {
            scheduler.fireNext();
            QApplication::processEvents();
        });
        std::printf("movie frame: tick + repaint median %.4f ms = %.3f of the %.1f ms interval "
                    "(target <= 0.1); %d of 2001 frames painted\n",
                    median, median / ShortestIntervalMs, ShortestIntervalMs, counter.paints);
    }

    // 2. Timing fidelity of the real timers.
    {
        TimedScheduler scheduler;
        PreviewEngine engine(scheduler);
        CrossView view(engine);
        view.show();
        bench::WindowStallMeter stalls;
        QEventLoop loop;
        QElapsedTimer elapsed;
        qint64 endNs = 0;
        engine.setPreviewRunning(true);
        engine.setNextItemHandler([&] {
            endNs = elapsed.nsecsElapsed();
            engine.stopAll();
            loop.quit();
        });
        QApplication::processEvents();
        stalls.start();
        elapsed.start();
        engine.startSlidingText(TextBitmap(96), 3, 3);
        loop.exec();
        stalls.stop();
        const double expectedMs = 73 * 57.0;
        const double ms = static_cast<double>(endNs) / 1e6;
        std::printf("slide, 73 steps of 57 ms on the real timers: %.1f ms / %.0f ms = %.4f "
                    "(target <= 1.02); window thread's largest gap %.2f ms (target < 20); "
                    "longest tick of the engine %.3f ms\n",
                    ms, expectedMs, ms / expectedMs, stalls.largestGapMs(),
                    scheduler.longestTickMs);
    }
    std::printf("budget per step: %.2f ms\n", StepBudgetMs);
    return 0;
}
