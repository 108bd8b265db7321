// A keystroke in the Texte box of the main window with a 40-character text: the editor renders
// the ten model bitmaps and writes them, writes the item's fields, restarts the preview, and the
// window repaints. Reported as the median and the worst of 100 keystrokes against one frame at
// 60 Hz (16.7 ms); the aim is a median under half a frame (8 ms) and a worst under one.

#include "app/Session.h"
#include "editor/ProgrammeEditor.h"
#include "editor/TextPainting.h"
#include "programme/rendering/TextItemRendering.h"
#include "programme/rendering/TexteRenderer.h"
#include "ui/editor/EditorArea.h"
#include "ui/main/MainWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessaro;

int main(int argc, char **argv)
{
    // Measured the same with or without a desktop: offscreen unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Session session {ProgramFolder(dir.path())};
    MainWindow window(session);
    auto *area = new EditorArea(window, session);
    window.resize(1000, 680);
    window.show();
    QApplication::processEvents();

    area->editor().beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    area->editor().addItem(EditorPage::Text);
    auto *memo = window.findChild<QPlainTextEdit *>(QStringLiteral("Memo2"));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("Pharmacie du Centre ouverte 8h30-19h30"));
    QTest::keyClick(memo, Qt::Key_Space);
    QApplication::processEvents();
    const int length = int(session.programmes().normal.item(0).text.size());

    constexpr int Rounds = 100;
    constexpr double FrameMs = 1000.0 / 60.0;
    std::vector<double> times;
    times.reserve(Rounds);
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Type a character, then take it back: the text stays about 40 characters long.
        if (round % 2 == 0)
            QTest::keyClick(memo, Qt::Key_A);
        else
            QTest::keyClick(memo, Qt::Key_Backspace);
        // The window paints what changed (the box, the preview's first step).
        QApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // Where the time goes: the ten renderings alone, and rendering with writing the files.
    const ProgrammeItem item = session.programmes().normal.item(0);
    TexteRenderer renderer;
    TexteStyle style;
    style.fontSize = item.fontsize;
    std::vector<double> render;
    std::vector<double> paint;
    FileTextPainter painter(session.pictures());
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        RenderTexteItem(renderer, item.text, style, 720);
        render.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        painter.paintTexte(item);
        paint.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The editor's operation alone, without the key going through the text box.
    std::vector<double> operation;
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        area->editor().setText(item.text + (round % 2 ? QStringLiteral("b") : QString()));
        operation.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(operation.begin(), operation.end());
    std::printf("of which: the editor's text operation with the window applying it, median "
                "%.2f ms\n",
                operation[operation.size() / 2]);
    std::sort(render.begin(), render.end());
    std::sort(paint.begin(), paint.end());
    std::printf("of which: ten renderings median %.2f ms, renderings and files median %.2f ms\n",
                render[render.size() / 2], paint[paint.size() / 2]);

    std::sort(times.begin(), times.end());
    const double median = times[times.size() / 2];
    const double worst = times.back();
    std::printf("Texte box keystroke (%d characters): median %.2f ms = %.3f of a 60 Hz frame, "
                "worst %.2f ms = %.3f of a frame (aim: median under 0.5, worst under 1)\n",
                length, median, median / FrameMs, worst, worst / FrameMs);
    return 0;
}
