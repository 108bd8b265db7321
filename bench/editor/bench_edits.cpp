// Undo and redo, and opening a programme: 100 mixed edits on a 44-item programme (a quarter of
// them text items, drawn by the real painter, which holds their pictures back as the editor
// window has it), then every edit undone and redone; the median and the worst step are
// reported against 2 ms and 16 ms. Then the same programme, saved, is opened into the editor
// the first time (its pictures are new) and again (every picture is already there and
// compared): the median of each against 20 ms, and their ratio. The display font, loaded once
// per process by the first text drawn, is timed on its own.

#include "app/Session.h"
#include "core/PictureStore.h"
#include "editor/ProgrammeEditor.h"
#include "editor/TextPainting.h"
#include "programme/ProgrammeFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tessaro;

namespace {

class Answers : public EditorQuestions
{
public:
    bool confirmDeleteAll() override { return true; }
    void tellSelectItem() override { }
    UnsavedAnswer askSaveChanges(ProgrammeKind) override { return UnsavedAnswer::Discard; }
    bool askAddPending() override { return false; }
};

struct Figures
{
    double median = 0;
    double worst = 0;
};

Figures Summary(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.back()};
}

template<typename Step>
double Timed(Step step)
{
    QElapsedTimer timer;
    timer.start();
    step();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    // Measured the same with or without a desktop: offscreen unless a platform is asked for.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    if (!WritePlaceholderBitmap(folder)) {
        std::fprintf(stderr, "cannot write the placeholder picture\n");
        return 1;
    }
    Session session {folder};
    Answers answers;
    FileTextPainter painter(session.pictures());
    painter.setDeferred(true); // as the editor window has it
    ProgrammeEditor editor(session.programmes(), session.pictures(), answers, painter);
    editor.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);

    // The first text drawn in the process loads the display font (once per process).
    editor.addItem(EditorPage::Text);
    const double fontLoad = Timed([&] { editor.setText(QStringLiteral("Pharmacie")); });
    editor.dropPending();
    std::printf("first text drawn in the process (loads the display font): %.2f ms\n", fontLoad);

    // 44 items: text, clock, date, temperature in turn.
    const EditorPage pages[]
        = {EditorPage::Text, EditorPage::Time, EditorPage::Date, EditorPage::Temperature};
    for (int i = 0; i < MaxNormalItems; ++i) {
        editor.addItem(pages[i % 4]);
        if (pages[i % 4] == EditorPage::Text)
            editor.setText(QStringLiteral("Pharmacie %1 ouverte").arg(i));
        editor.commit();
    }

    // 100 mixed edits: typing, effects, speeds, sizes, moves, marks.
    for (int n = 0; n < 100; ++n) {
        const int row = (n * 7) % MaxNormalItems;
        editor.selectItem(ProgrammeKind::Normal, row);
        switch (n % 6) {
        case 0:
            editor.setText(QStringLiteral("Garde %1").arg(n)); // a no-op on other kinds
            editor.setSpeed(1 + n % 5);
            break;
        case 1:
            editor.setEffect(n % 4);
            break;
        case 2:
            editor.setInverse(n % 4 == 2);
            editor.setTextWhite(true);
            break;
        case 3:
            editor.moveUp();
            break;
        case 4:
            editor.setActive(ProgrammeKind::Normal, row, n % 8 != 4);
            editor.setCrossOption(true);
            break;
        default:
            editor.setSizeClass(SizeClass::Large);
            editor.setPause(1 + n % 5);
            break;
        }
    }
    QUndoStack &stack = editor.undoStack(ProgrammeKind::Normal);
    std::vector<double> steps;
    while (stack.canUndo())
        steps.push_back(Timed([&] { editor.undo(); }));
    const std::size_t undone = steps.size();
    while (stack.canRedo())
        steps.push_back(Timed([&] { editor.redo(); }));
    const Figures undo = Summary(steps);
    std::printf("undo/redo: %zu edits on %d items, %zu steps: median %.3f ms (aim < 2), worst "
                "%.3f ms (aim < 16)\n",
                undone, session.programmes().normal.count, steps.size(), undo.median, undo.worst);

    // Opening the saved programme, first into a fresh folder, then again.
    QString error;
    const QString path = folder.path(QStringLiteral("Data1/HD/bench.db"));
    QDir().mkpath(folder.path(QStringLiteral("Data1/HD")));
    if (!editor.flushPictures()
        || !SaveProgrammeFile(session.programmes(), ProgrammeKind::Normal, {folder}, path,
                              &error)) {
        std::fprintf(stderr, "cannot save: %s\n", qPrintable(error));
        return 1;
    }
    // Each round opens into an editor of its own over a fresh folder (the file's pictures are
    // new there), then again (the first open's pictures written in between, as the next click
    // on an item does: they are on disk and compared), then once more straight away (the
    // pictures the open before still holds are written first).
    constexpr int Opens = 15;
    std::vector<double> first;
    std::vector<double> again;
    std::vector<double> unwritten;
    for (int round = 0; round < Opens; ++round) {
        QTemporaryDir other;
        const ProgramFolder fresh(other.path());
        WritePlaceholderBitmap(fresh);
        Session reader {fresh};
        Answers readerAnswers;
        FileTextPainter readerPainter(reader.pictures());
        readerPainter.setDeferred(true);
        ProgrammeEditor opener(reader.programmes(), reader.pictures(), readerAnswers,
                               readerPainter);
        const ProgrammeFileContext context {fresh, nullptr, ModelFamily::HD, &reader.pictures(),
                                            &opener.heldPictures()};
        const auto open = [&] {
            opener.replaceProgramme(ProgrammeKind::Normal, [&](ProgrammeModel &model) {
                model.normal = Programme();
                return OpenProgrammeFile(model, ProgrammeKind::Normal, context, path).loaded;
            });
        };
        first.push_back(Timed(open));
        if (!opener.flushPictures()) {
            std::fprintf(stderr, "cannot write the pictures: %s\n", qPrintable(opener.lastError()));
            return 1;
        }
        again.push_back(Timed(open));
        unwritten.push_back(Timed(open));
        if (reader.programmes().normal.count != MaxNormalItems) {
            std::fprintf(stderr, "the programme did not load\n");
            return 1;
        }
    }
    const Figures opened = Summary(first);
    const Figures reopened = Summary(again);
    std::printf("open 44 items: first median %.2f ms, again median %.2f ms (aim < 20 each); "
                "again / first %.2f (aim <= 1)\n",
                opened.median, reopened.median, reopened.median / opened.median);
    std::printf("open again before the pictures of the open before were written (they are "
                "written first): median %.2f ms\n",
                Summary(unwritten).median);
    return 0;
}
