/*
 * Exercises the programme editor through its public calls, using a fixture that wires one model,
 * picture store, scripted question answers and recording painter into a single editor. Each test
 * drives the editor either with direct calls or with a short space-separated script of window
 * actions. It then checks the model's items and display windows, the page state, the list state
 * and the preview request. Each data-driven slot reads the rows added by its _data partner through
 * QFETCH and QTEST. Text2Edit, PreviewOf and FieldsOfSizeClass are checked on their own without an
 * editor, and the last test swaps in the file painter to check that real bitmaps reach the disk.
 */
#include "core/PictureStore.h"
#include "core/ProgramFolder.h"
#include "core/WrittenFiles.h"
#include "editor/EditorRules.h"
#include "editor/ProgrammeEditor.h"
#include "editor/TextPainting.h"
#include "preview/PreviewEngine.h"
#include "preview/PreviewScheduler.h"
#include "programme/ProgrammeModel.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstring>

using namespace tessaro;

// These registrations let QTest data columns and QFETCH carry the enum and line types; addColumn
// and QFETCH for them would not compile without them.
Q_DECLARE_METATYPE(tessaro::Text2Lines)
Q_DECLARE_METATYPE(tessaro::ProgrammeKind)
Q_DECLARE_METATYPE(tessaro::EditorPage)
Q_DECLARE_METATYPE(tessaro::SizeClass)

namespace {

// Answers the editor's questions without a dialog. Delete-all confirmations come from a queue and
// are counted, selection prompts are counted, the save question always cancels and a pending add
// is always refused.
class ScriptedQuestions : public EditorQuestions
{
public:
    // Consumed front first, one answer per confirmDeleteAll; an empty list makes the answer "no".
    QList<bool> answers;
    // Lets tests check that deleting all or clearing asked exactly once, or not at all when the
    // clear is strong.
    int deleteAllAsked = 0;
    // Grows each time the editor asks the user to select an item, for example on a delete with
    // nothing selected.
    int selectTold = 0;

    bool confirmDeleteAll() override
    {
        ++deleteAllAsked;
        // takeFirst removes the answer, so a second question uses the next one; deleteAllAsksFirst
        // refills the list with {false} and then {true} between the two calls.
        return answers.isEmpty() ? false : answers.takeFirst();
    }
    void tellSelectItem() override { ++selectTold; }
    UnsavedAnswer askSaveChanges(ProgrammeKind) override { return UnsavedAnswer::Cancel; }
    bool askAddPending() override { return false; }
};

// Records what the editor asks to draw; `keep` characters survive the width limit.
class RecordingPainter : public TextItemPainter
{
public:
    // Counts paintTexte calls so tests can check that each text change renders.
    int texteCalls = 0;
    int text2Calls = 0;
    // Negative means the whole text is kept; otherwise paintTexte returns only the first `keep`
    // characters, so keep 5 turns "Bonjour!" into "Bonjo".
    int keep = -1;
    int flushes = 0;
    // Set by every texte rendering and cleared by a successful flush, so it tracks pictures
    // rendered but not yet written.
    bool unwritten = false;
    // A copy of the item last handed to either paint call, so tests can read the fields that
    // reached the painter, such as fontunderline.
    ProgrammeItem last;

    // Counts the call, records the item and marks pictures as unwritten. It returns the kept text,
    // an empty middle member and a white image 16 rows high with 6 columns per character, so "III"
    // gives 18 columns.
    Result paintTexte(const ProgrammeItem &item) override
    {
        ++texteCalls;
        last = item;
        unwritten = true;
        // Six lit columns per character, as a rendering that grows with the text.
        QImage image(std::max<int>(1, 6 * int(item.text.size())), 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        // With keep at -1 the full text comes back; any other value truncates with left().
        return {keep < 0 ? item.text : item.text.left(keep), {}, image};
    }
    // Not empty: the files cannot be written, and stay to be written.
    QString failure;

    // Each flush is counted. It succeeds and clears the unwritten mark when `failure` is empty;
    // otherwise it returns the message and leaves the pictures unwritten.
    QString flush() override
    {
        ++flushes;
        // Unwritten stays true only while a failure message is set, so clearing `failure` lets the
        // next flush succeed.
        unwritten = !failure.isEmpty();
        return failure;
    }
    // Reports the flag set by paintTexte and flush, which the editor can query before a save.
    bool hasUnwritten() const override { return unwritten; }
    // Counts and records the item but returns the text unchanged with an empty image and does not
    // mark anything unwritten, unlike paintTexte.
    Result paintText2(const ProgrammeItem &item) override
    {
        ++text2Calls;
        last = item;
        return {item.text, {}, {}};
    }
};

// 20 animations; position 1 has no colourless form, the others store 7 for it.
AnimationChoices TestAnimations()
{
    // Twenty names plus two callbacks make up the animation choices given to every fixture and to
    // PreviewOf.
    AnimationChoices choices;
    // Names run from "Anim 1" to "Anim 20"; only their count and order matter here.
    for (int i = 1; i <= 20; ++i)
        choices.names.append(QStringLiteral("Anim %1").arg(i));
    // Returns 0 for position 1 and 7 for every other position. In colourVariant,
    // chooseAnimation(1) stores dirtext "7" when colourless, and chooseAnimation(0) finds no
    // colourless form.
    choices.colourlessValue = [](int position) {
        return position == 1 ? 0 : 7;
    };
    // Builds a movie path: dirtext "0" picks "video", any other dirtext picks "video2G", a static
    // item adds "Ani_Static\", and the position plus ".swf" ends it. Position 4, static, dirtext
    // "0" gives "video\Ani_Static\4.swf", as in previewSelection's second row.
    choices.movie = [](int position, bool isStatic, const QString &dirtext) {
        return QStringLiteral("%1\\%2%3.swf")
            .arg(dirtext == QStringLiteral("0") ? QStringLiteral("video")
                                                : QStringLiteral("video2G"))
            .arg(isStatic ? QStringLiteral("Ani_Static\\") : QString())
            .arg(position);
    };
    return choices;
}

// Owns a fresh temporary folder and every collaborator of one editor. The members are declared in
// dependency order because member initializers run in declaration order. The folder uses dir,
// pictures uses folder and written, and the editor uses the four objects before it, so reordering
// would hand it unconstructed objects.
struct Fixture
{
    // QTemporaryDir removes its directory when the fixture is destroyed, so each test starts from
    // an empty folder.
    QTemporaryDir dir;
    ProgramFolder folder {dir.path()};
    // The record of written files, shared through the picture store.
    WrittenFiles written;
    PictureStore pictures {folder, written};
    ProgrammeModel model;
    ScriptedQuestions questions;
    RecordingPainter painter;
    ProgrammeEditor editor {model, pictures, questions, painter};

    // Installs the test animations and a fixed today, then starts editing the chosen kind with the
    // BC family. beginEditing comes after both setters, so editing starts with them in place.
    explicit Fixture(ProgrammeKind kind = ProgrammeKind::Normal)
    {
        editor.setAnimations(TestAnimations());
        // A fixed date keeps date-dependent results the same on every run.
        editor.setToday([] { return QDate(2026, 12, 13); });
        editor.beginEditing(kind, ModelFamily::BC);
    }

    // Falls back to Normal when the editor reports no edited kind, so the helpers below always
    // name a programme.
    ProgrammeKind kind() const { return editor.editedKind().value_or(ProgrammeKind::Normal); }
    const Programme &programme() const { return model.programme(kind()); }
    // Returns a non-const reference so tests can change model fields directly, such as a caption
    // prefix or inspeed, before running editor actions.
    ProgrammeItem &item(int i) { return model.programme(kind()).item(i); }
    // Lists the captions of the displayed rows, which hold committed items only; pendingItem shows
    // a pending item is counted in the model but missing from rows.
    QStringList captions() const
    {
        QStringList list;
        for (const ItemRow &row : editor.rows(kind()))
            list.append(row.caption);
        return list;
    }

    // Presses a kind button and then ok, so each call commits one item unless a limit refuses it.
    void add(EditorPage page)
    {
        editor.addItem(page);
        editor.commit();
    }

    // A small script of window actions: "Text", "Time", "Date", "Temp", "Text2" (kind buttons),
    // "ani:N" (animation list), "ok", "sel:N", "del", "up", "down".
    void run(const QString &script)
    {
        // Splitting on spaces with SkipEmptyParts makes extra spaces harmless; each remaining word
        // becomes one editor call, in order.
        for (const QString &step : script.split(u' ', Qt::SkipEmptyParts)) {
            // Numbers after "ani:" and "sel:" are read with toInt, so "sel:2" selects item 2. A
            // non-number reads as 0. QFAIL on an unknown word returns only from run, so the
            // calling test carries on after the failure is recorded.
            if (step == u"Text")
                editor.addItem(EditorPage::Text);
            else if (step == u"Text2")
                editor.addItem(EditorPage::Text2);
            else if (step == u"Time")
                editor.addItem(EditorPage::Time);
            else if (step == u"Date")
                editor.addItem(EditorPage::Date);
            else if (step == u"Temp")
                editor.addItem(EditorPage::Temperature);
            else if (step.startsWith(u"ani:"))
                editor.chooseAnimation(step.mid(4).toInt());
            else if (step == u"ok")
                editor.commit();
            else if (step.startsWith(u"sel:"))
                editor.selectItem(kind(), step.mid(4).toInt());
            else if (step == u"del")
                editor.deleteItem();
            else if (step == u"up")
                editor.moveUp();
            else if (step == u"down")
                editor.moveDown();
            else
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
        }
    }
};

} // namespace

// QTest runs these private slots one after another, and each slot with a _data partner runs once
// per row that partner adds.
class TestProgrammeEditor : public QObject
{
    Q_OBJECT

private slots:
    void pendingItem_data();
    void pendingItem();
    void commitStopsAtTheLimit_data();
    void commitStopsAtTheLimit();
    void animationLimit_data();
    void animationLimit();
    void moveKeepsPositionsAndPrefixes_data();
    void moveKeepsPositionsAndPrefixes();
    void deleteRenumbers();
    void deleteWithoutSelectionAsks();
    void deleteAllAsksFirst();
    void clearForANewProgramme_data();
    void clearForANewProgramme();
    void effectCodes_data();
    void effectCodes();
    void speedAndPause_data();
    void speedAndPause();
    void staticDate_data();
    void staticDate();
    void staticLockBelongsToItsItem();
    void keystrokeReachesThePreviewGrid();
    void colourVariant_data();
    void colourVariant();
    void fieldEncodings_data();
    void fieldEncodings();
    void pageOffers_data();
    void pageOffers();
    void texteRendersOnEveryChange();
    void text2Lines_data();
    void text2Lines();
    void text2ThroughTheEditor();
    void displayWindowCopy();
    void previewSelection_data();
    void previewSelection();
    void wholeProgrammePreview();
    void failedPictureWriteIsReportedUntilAWriteSucceeds();
    void realPainterWritesTheModelBitmaps();
};

// Each row gives a script, the expected model count ("master"), the displayed row count, whether
// ok is enabled and the numeric kind of the last model item.
void TestProgrammeEditor::pendingItem_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("master");
    QTest::addColumn<int>("displayed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("lastKind");

    // A kind button puts a pending item in the model at once: the count is 1 while no row is
    // displayed and ok stays enabled.
    QTest::newRow("one kind button") << "Time" << 1 << 0 << true << ItemKind::Heure;
    // The second button replaces the first pending item instead of adding one, so only the Heure
    // item remains.
    QTest::newRow("two kind buttons in a row leave one pending")
        << "Text Time" << 1 << 0 << true << ItemKind::Heure;
    // The animation replaces the pending clock. Its stored name is one above the chosen position,
    // so ani:3 gives 4; animationLimit expects 5 for position 4 the same way.
    QTest::newRow("an animation replaces a pending clock") << "Time ani:3" << 1 << 0 << true << 4;
    QTest::newRow("ok commits") << "Date ok" << 1 << 1 << false << ItemKind::Date;
    // Two items are committed and the pending Temperature is dropped by the selection, so the
    // count is 2 and the last item is the committed Heure.
    QTest::newRow("a selection drops the pending item")
        << "Date ok Time ok Temp sel:0" << 2 << 2 << false << ItemKind::Heure;
    // The pending Temperature is dropped and del removes the selected Date at 0, leaving the Heure
    // item alone.
    QTest::newRow("a delete drops the pending item and deletes the selection")
        << "Date ok Time ok sel:0 Temp del" << 1 << 1 << false << ItemKind::Heure;
    // The second ok has nothing pending, so the count stays at one.
    QTest::newRow("ok twice adds one") << "Date ok ok" << 1 << 1 << false << ItemKind::Date;
}

// The model count and masterRows include a pending item while rows does not, which is how the rows
// tell pending from committed.
void TestProgrammeEditor::pendingItem()
{
    QFETCH(QString, script);
    Fixture f;
    f.run(script);
    QFETCH(int, master);
    QFETCH(int, displayed);
    QCOMPARE(f.programme().count, master);
    QCOMPARE(f.editor.masterRows(ProgrammeKind::Normal).size(), master);
    QCOMPARE(f.editor.rows(ProgrammeKind::Normal).size(), displayed);
    QTEST(f.editor.pageState().okEnabled, "ok");
    // item(master - 1) is the last item in the model, pending or not; its name is cast to int to
    // match the integer column.
    QTEST(int(f.programme().item(master - 1).name), "lastKind");
}

// Programme sizes: 44 items for the normal programme and 6 for the special one.
void TestProgrammeEditor::commitStopsAtTheLimit_data()
{
    QTest::addColumn<ProgrammeKind>("kind");
    QTest::addColumn<int>("limit");
    QTest::newRow("normal") << ProgrammeKind::Normal << 44;
    QTest::newRow("special") << ProgrammeKind::Special << 6;
}

// Fills the programme to its limit, alternating Temperature for even i and Time for odd i. Both
// limits are even, so the last item added is a Time; with limit 44, i = 43 adds it and the last
// caption is "44:Heure".
void TestProgrammeEditor::commitStopsAtTheLimit()
{
    QFETCH(ProgrammeKind, kind);
    QFETCH(int, limit);
    Fixture f(kind);
    for (int i = 0; i < limit; ++i)
        f.add(i % 2 ? EditorPage::Time : EditorPage::Temperature);
    QCOMPARE(f.editor.committedCount(kind), limit);
    // One past the limit, the Date button creates nothing: neither count moves and ok stays
    // disabled.
    f.editor.addItem(EditorPage::Date);
    f.editor.commit();
    QCOMPARE(f.editor.committedCount(kind), limit);
    QCOMPARE(f.programme().count, limit);
    QVERIFY(!f.editor.pageState().okEnabled);
    QCOMPARE(f.captions().last(), QStringLiteral("%1:Heure").arg(limit));
}

// Animation caps are separate from the item caps: 15 for normal and 2 for special.
void TestProgrammeEditor::animationLimit_data()
{
    QTest::addColumn<ProgrammeKind>("kind");
    QTest::addColumn<int>("limit");
    QTest::newRow("normal, AniTotal 15") << ProgrammeKind::Normal << 15;
    QTest::newRow("special, SpeAniTotal 2") << ProgrammeKind::Special << 2;
}

// Commits animations up to the cap and checks that one more choice creates nothing while another
// kind still becomes pending, giving limit + 1 items. A second fixture shows that two uncommitted
// choices one below the cap occupy a single slot.
void TestProgrammeEditor::animationLimit()
{
    QFETCH(ProgrammeKind, kind);
    QFETCH(int, limit);
    Fixture f(kind);
    for (int i = 0; i < limit; ++i) {
        f.editor.chooseAnimation(i);
        f.editor.commit();
    }
    QCOMPARE(f.editor.committedCount(kind), limit);
    // At the limit a further animation creates nothing.
    f.editor.chooseAnimation(5);
    QVERIFY(!f.editor.pageState().okEnabled);
    QCOMPARE(f.programme().count, limit);
    // Other kinds are still accepted.
    f.editor.addItem(EditorPage::Time);
    QVERIFY(f.editor.pageState().okEnabled);
    QCOMPARE(f.programme().count, limit + 1);
    // One below the limit, a pending animation is replaced by the next choice.
    Fixture g(kind);
    for (int i = 0; i < limit - 1; ++i) {
        g.editor.chooseAnimation(i);
        g.editor.commit();
    }
    // With limit - 1 animations committed, the second uncommitted choice replaces the first. For
    // limit 15 that leaves 15 items, and item 14 holds name 5 for position 4.
    g.editor.chooseAnimation(3);
    g.editor.chooseAnimation(4);
    QCOMPARE(g.programme().count, limit);
    QCOMPARE(int(g.programme().item(limit - 1).name), 5);
}

// Each row gives a selection-and-move script, the captions expected after it and the item expected
// to be selected.
void TestProgrammeEditor::moveKeepsPositionsAndPrefixes_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("selected");
    // The body writes this prefix into item 0's caption. Each expected list keeps it on the first
    // row while the number and label after it move with the items.
    const QString prefix = QStringLiteral("01/02 To 03/04  ");
    QTest::newRow("first up changes nothing")
        << "sel:0 up" << QStringList {prefix + "1:Date", "2:Heure", "3:Temperature"} << 0;
    QTest::newRow("last down changes nothing")
        << "sel:2 down" << QStringList {prefix + "1:Date", "2:Heure", "3:Temperature"} << 2;
    // The Heure item rises to the first row and takes the prefix shown there, and the selection
    // follows the moved item to 0.
    QTest::newRow("second up: labels swap, the prefix stays")
        << "sel:1 up" << QStringList {prefix + "1:Heure", "2:Date", "3:Temperature"} << 0;
    QTest::newRow("first down") << "sel:0 down"
                                << QStringList {prefix + "1:Heure", "2:Date", "3:Temperature"} << 1;
    QTest::newRow("second down") << "sel:1 down"
                                 << QStringList {prefix + "1:Date", "2:Temperature", "3:Heure"}
                                 << 2;
}

// Three committed items get markers before the move: a caption prefix and a flagged window on
// Date, inspeed 7 on Date, and Heure unticked. Copies taken before the script are compared
// afterwards.
void TestProgrammeEditor::moveKeepsPositionsAndPrefixes()
{
    Fixture f;
    f.run("Date ok Time ok Temp ok");
    f.item(0).caption = QStringLiteral("01/02 To 03/04  1:Date");
    f.model.programme(f.kind()).windows[0].flag = 1;
    f.item(0).inspeed = 7;
    f.item(1).enabled = false;
    // Copies, not references, so the values from before the move survive the swap.
    const ProgrammeItem date = f.item(0);
    const ProgrammeItem heure = f.item(1);
    QFETCH(QString, script);
    f.run(script);
    QTEST(f.captions(), "captions");
    QFETCH(int, selected);
    QCOMPARE(f.editor.currentItem(), selected);
    // The selection in the list state must agree with the editor's current item after every move.
    QCOMPARE(f.editor.lists().selectedNormal, selected);
    // Every field moves with its label, the display window and the check mark too.
    for (int i = 0; i < 3; ++i) {
        // Finds the Date item by name wherever it landed. Its inspeed and its window flag of 1
        // travel with it, while the other positions keep flag 0, even though the caption prefix
        // stayed on the first row.
        const ProgrammeItem &moved = f.item(i);
        if (moved.name == ItemKind::Date) {
            QCOMPARE(moved.inspeed, date.inspeed);
            QCOMPARE(f.model.programme(f.kind()).windows[size_t(i)].flag, 1);
        } else {
            QCOMPARE(f.model.programme(f.kind()).windows[size_t(i)].flag, 0);
        }
        if (moved.name == ItemKind::Heure)
            QCOMPARE(moved.enabled, heure.enabled);
    }
}

// Five items, with a prefix and a flagged window on item 3. Deleting item 2 renumbers the labels
// and shifts the window flag down from 3 to 2. The expected captions carry no prefix.
void TestProgrammeEditor::deleteRenumbers()
{
    Fixture f;
    f.run("Date ok Time ok Temp ok Time ok Date ok");
    f.item(3).caption = QStringLiteral("01/02 To 03/04  4:Heure");
    f.model.programme(f.kind()).windows[3].flag = 1;
    f.run("sel:2 del");
    QCOMPARE(f.captions(), (QStringList {"1:Date", "2:Heure", "3:Heure", "4:Date"}));
    QCOMPARE(f.model.programme(f.kind()).windows[2].flag, 1); // the window moved with its item
    QCOMPARE(f.model.programme(f.kind()).windows[3].flag, 0);
    // Nothing stays selected: a second press asks for an item instead of deleting the next.
    QCOMPARE(f.editor.currentItem(), -1);
    QCOMPARE(f.editor.lists().selectedNormal, -1);
    QCOMPARE(f.editor.preview().show, PreviewRequest::Show::Nothing);
    // The second delete finds no selection: the editor asks once for an item and the count stays
    // at 4.
    f.run("del");
    QCOMPARE(f.questions.selectTold, 1);
    QCOMPARE(f.programme().count, 4);
    // Deleting the last items empties the list and greys the list area.
    f.run("sel:0 del sel:0 del sel:0 del sel:0 del");
    QCOMPARE(f.programme().count, 0);
    QVERIFY(!f.editor.lists().areaEnabled);
    QCOMPARE(f.editor.preview().show, PreviewRequest::Show::Nothing);
}

// Selecting -1 clears the selection explicitly, so deleteItem asks for a selection and removes
// nothing.
void TestProgrammeEditor::deleteWithoutSelectionAsks()
{
    Fixture f;
    f.run("Date ok Time ok");
    f.editor.selectItem(ProgrammeKind::Normal, -1);
    f.editor.deleteItem();
    QCOMPARE(f.questions.selectTold, 1);
    QCOMPARE(f.programme().count, 2);
}

// Refusing the confirmation keeps both items. Accepting clears every committed item and the flags
// of windows 1 and 30, including a window beyond the two items, then runs the animation button.
void TestProgrammeEditor::deleteAllAsksFirst()
{
    Fixture f;
    f.run("Date ok Time ok");
    f.model.programme(f.kind()).windows[1].flag = 1;
    // Window 30 lies beyond both items, which shows that the clear resets windows past the item
    // count too.
    f.model.programme(f.kind()).windows[30].flag = 1;
    f.questions.answers = {false};
    f.editor.deleteAll();
    QCOMPARE(f.questions.deleteAllAsked, 1);
    QCOMPARE(f.programme().count, 2);

    f.questions.answers = {true};
    f.editor.deleteAll();
    QCOMPARE(f.editor.committedCount(ProgrammeKind::Normal), 0);
    QCOMPARE(f.model.programme(f.kind()).windows[1].flag, 0);
    QCOMPARE(f.model.programme(f.kind()).windows[30].flag, 0);
    // The animation button runs: page 0 with the first animation pending.
    QCOMPARE(f.editor.pageState().page, EditorPage::Animation);
    QCOMPARE(f.editor.pageState().animationPosition, 0);
    QVERIFY(f.editor.pageState().okEnabled);
    // The single remaining item is the pending first animation, while committedCount is 0.
    QCOMPARE(f.programme().count, 1);
}

// strong skips the question; otherwise the answer decides between emptying the programme and
// keeping all three items.
void TestProgrammeEditor::clearForANewProgramme_data()
{
    QTest::addColumn<bool>("strong");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<int>("remaining");
    QTest::addColumn<int>("asked");
    QTest::newRow("strong asks nothing") << true << QList<bool> {} << 0 << 0;
    QTest::newRow("asked, yes") << false << QList<bool> {true} << 0 << 1;
    QTest::newRow("asked, no") << false << QList<bool> {false} << 3 << 1;
}

// Marks a window in both the special and the normal programme, then clears the special one. An
// emptied programme loses only its own window flag and, unlike deleteAll, has no pending
// animation. A refused clear leaves the special list enabled and the normal list disabled.
void TestProgrammeEditor::clearForANewProgramme()
{
    Fixture f(ProgrammeKind::Special);
    f.run("Date ok Time ok Temp ok");
    f.model.programme(f.kind()).windows[6].flag = 1;
    f.model.normal.windows[1].flag = 1;
    QFETCH(bool, strong);
    QFETCH(QList<bool>, answers);
    f.questions.answers = answers;
    f.editor.clearProgramme(ProgrammeKind::Special, strong);
    QTEST(f.programme().count, "remaining");
    QTEST(f.questions.deleteAllAsked, "asked");
    if (f.programme().count == 0) {
        // The special programme clears its own windows; the normal programme keeps its own.
        QCOMPARE(f.model.programme(f.kind()).windows[6].flag, 0);
        QCOMPARE(f.model.normal.windows[1].flag, 1);
        QVERIFY(!f.editor.pageState().okEnabled); // no animation button run
    } else {
        QVERIFY(f.editor.lists().specialEnabled);
        QVERIFY(!f.editor.lists().normalEnabled);
    }
}

// Each row maps an effect position to the code stored in inmode and outmode and to the position
// shown on reload. Positions 0 to 15 store position + 1, while 16 and 17 both store 18, which
// reloads as 16.
void TestProgrammeEditor::effectCodes_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("shown");
    QTest::newRow("first") << 0 << 1 << 0;
    QTest::newRow("third") << 2 << 3 << 2;
    QTest::newRow("sixteenth") << 15 << 16 << 15;
    QTest::newRow("position 16 stores 18") << 16 << 18 << 16;
    QTest::newRow("position 17 stores 18 too") << 17 << 18 << 16;
}

// Sets the effect on the committed clock and checks both mode fields. Then the item is selected
// away and back, so the shown position is read back from the stored code rather than from the last
// setEffect.
void TestProgrammeEditor::effectCodes()
{
    QFETCH(int, position);
    Fixture f;
    f.run("Time ok Date ok");
    f.editor.selectItem(ProgrammeKind::Normal, 0);
    f.editor.setEffect(position);
    QTEST(int(f.item(0).inmode), "code");
    QTEST(int(f.item(0).outmode), "code");
    // Speed is enabled for every stored code except 1.
    QCOMPARE(f.editor.pageState().speedEnabled, f.item(0).inmode != 1);
    f.editor.selectItem(ProgrammeKind::Normal, 1);
    // Selecting item 1 and then 0 rebuilds the page from the item, so position 17 comes back as
    // 16.
    f.editor.selectItem(ProgrammeKind::Normal, 0);
    QTEST(f.editor.pageState().effectPosition, "shown");
    QTEST(int(f.item(0).inmode), "code");
}

// Positions 1 to 5 store inspeed 7, 5, 3, 2, 1 and stoptime 2 * position - 1, that is 1, 3, 5, 7,
// 9.
void TestProgrammeEditor::speedAndPause_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("inspeed");
    QTest::addColumn<int>("stoptime");
    QTest::newRow("1") << 1 << 7 << 1;
    QTest::newRow("2") << 2 << 5 << 3;
    QTest::newRow("3") << 3 << 3 << 5;
    QTest::newRow("4") << 4 << 2 << 7;
    QTest::newRow("5") << 5 << 1 << 9;
}

// Works on a committed animation and checks both stored fields, both page positions and the
// restarted preview's frame interval of (inspeed + 1) * 15 ms; position 3 gives inspeed 3 and 60
// ms.
void TestProgrammeEditor::speedAndPause()
{
    QFETCH(int, position);
    Fixture f;
    f.run("ani:2 ok");
    f.editor.setSpeed(position);
    f.editor.setPause(position);
    QTEST(int(f.item(0).inspeed), "inspeed");
    QTEST(int(f.item(0).stoptime), "stoptime");
    QCOMPARE(f.editor.pageState().speedPosition, position);
    QCOMPARE(f.editor.pageState().pausePosition, position);
    // The preview restarts with the stored speed.
    QCOMPARE(f.editor.preview().frameIntervalMs, (f.item(0).inspeed + 1) * 15);
}

// A date set to Large ends as Medium whether static or moving, Small stays Small, and the stored
// inmode is 1 when static and 3 when moving.
void TestProgrammeEditor::staticDate_data()
{
    QTest::addColumn<SizeClass>("size");
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<SizeClass>("after");
    QTest::addColumn<int>("inmode");
    QTest::newRow("static large becomes medium")
        << SizeClass::Large << true << SizeClass::Medium << 1;
    QTest::newRow("moving large becomes medium too")
        << SizeClass::Large << false << SizeClass::Medium << 3;
    QTest::newRow("static small stays small") << SizeClass::Small << true << SizeClass::Small << 1;
}

// Applies the size and then the static flag to a committed date. It checks the resulting size
// class, the fields FieldsOfSizeClass gives for it, the mode, and that static enables pause while
// moving enables speed.
void TestProgrammeEditor::staticDate()
{
    Fixture f;
    f.run("Date ok");
    QFETCH(SizeClass, size);
    QFETCH(bool, isStatic);
    f.editor.setSizeClass(size);
    f.editor.setStatic(isStatic);
    QTEST(f.editor.pageState().sizeClass, "after");
    QFETCH(SizeClass, after);
    QCOMPARE(f.item(0).fontsize, FieldsOfSizeClass(after).fontsize);
    // The high nibble of showlab carries the size part; the low nibble holds the cross option,
    // which the last check expects still at 1.
    QCOMPARE(f.item(0).showlab >> 4, FieldsOfSizeClass(after).showlabHigh);
    QCOMPARE(f.item(0).isStatic, isStatic);
    QTEST(int(f.item(0).inmode), "inmode");
    QCOMPARE(f.editor.pageState().pauseEnabled, isStatic);
    QCOMPARE(f.editor.pageState().speedEnabled, !isStatic);
    // The cross option bits survive the size change.
    QCOMPARE(f.item(0).crossOption(), 1);
}

// What the window does with a keystroke, without the window: the editor's request played by
// the preview engine on virtual time.
void TestProgrammeEditor::keystrokeReachesThePreviewGrid()
{
    // Plays the editor's requests on a virtual scheduler, so the frames can be stepped without a
    // window or real time.
    Fixture f;
    VirtualPreviewScheduler scheduler;
    PreviewEngine engine(scheduler);
    // Steps up to 400 scheduled events and returns the largest number of lit cells seen in any
    // frame; the loop stops early when nothing is left to fire.
    const auto mostLit = [&] {
        int most = 0;
        for (int tick = 0; tick < 400 && scheduler.fireNext(); ++tick) {
            int lit = 0;
            for (int row = 0; row < PreviewEngine::FrameRows; ++row)
                for (int column = 0; column < PreviewEngine::FrameColumns; ++column)
                    lit += engine.frameCell(row, column) ? 1 : 0;
            most = std::max(most, lit);
        }
        return most;
    };
    // The Text button makes a pending texte item; its request serial is the baseline for the
    // keystrokes below.
    f.editor.addItem(EditorPage::Text);
    int serial = f.editor.preview().serial;
    int before = 0;
    // The recording painter gives 6 columns per character, so "I", "II" and "III" give matrices 6,
    // 12 and 18 columns wide, and each longer text must light more cells at its peak than the one
    // before.
    for (const char *text : {"I", "II", "III"}) {
        f.editor.setText(QLatin1String(text));
        const PreviewRequest &request = f.editor.preview();
        QVERIFY(request.serial > serial); // a new request for the window to play
        serial = request.serial;
        QCOMPARE(request.show, PreviewRequest::Show::Text);
        // A fixed date and time keep the engine's result the same on every run.
        QCOMPARE(engine.show(request, QDate(2026, 12, 13), QTime(12, 30)),
                 PreviewEngine::Surface::Cross);
        QCOMPARE(engine.matrix().columns(), 6 * int(strlen(text)));
        const int lit = mostLit();
        // QVERIFY2 names the text that failed.
        QVERIFY2(lit > before, text);
        before = lit;
    }
}

// Making the Date at index 1 static locks its effects while it is loaded, and selecting the clock
// at 0 or the temperature at 2 shows effects enabled again.
void TestProgrammeEditor::staticLockBelongsToItsItem()
{
    Fixture f;
    f.run("Time ok Date ok Temp ok");
    f.editor.selectItem(ProgrammeKind::Normal, 1);
    f.editor.setStatic(true);
    // The Date item's effects are locked while it stays loaded...
    QVERIFY(!f.editor.pageState().effectsEnabled);
    // ...and no other item's.
    for (const int other : {0, 2}) {
        f.editor.selectItem(ProgrammeKind::Normal, other);
        QVERIFY2(f.editor.pageState().effectsEnabled, qPrintable(QString::number(other)));
    }
}

// Each row gives an animation position, the colour choice made, the dirtext stored, whether colour
// shows as ticked and whether the choice can be changed.
void TestProgrammeEditor::colourVariant_data()
{
    QTest::addColumn<int>("animation");
    QTest::addColumn<bool>("inColour");
    QTest::addColumn<QString>("dirtext");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("colourless form, no") << 1 << false << "7" << false << true;
    QTest::newRow("colourless form, yes") << 1 << true << "0" << true << true;
    // chooseAnimation(0) stores name 1, for which TestAnimations returns 0, so colour stays ticked
    // and disabled with dirtext "0".
    QTest::newRow("no colourless form stays on yes") << 0 << false << "0" << true << false;
}

// Commits one animation and sets the colour variant. The stored dirtext feeds the movie callback,
// so the path contains "video2G" only for a colourless choice on an animation that has one;
// animation 1 without colour gives dirtext "7" and a "video2G" path.
void TestProgrammeEditor::colourVariant()
{
    QFETCH(int, animation);
    Fixture f;
    f.editor.chooseAnimation(animation);
    f.editor.commit();
    QFETCH(bool, inColour);
    f.editor.setColourVariant(inColour);
    QTEST(f.item(0).dirtext, "dirtext");
    QTEST(f.editor.pageState().colourVariant, "shown");
    QTEST(f.editor.pageState().colourVariantEnabled, "enabled");
    // The colourless form plays from video2G.
    QCOMPARE(f.editor.preview().path.contains(QLatin1String("video2G")),
             !inColour && animation != 0);
}

// Each row applies a short list of operations to a new clock and gives the stored showlab,
// fontbold, colour bits and fontsize.
void TestProgrammeEditor::fieldEncodings_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<int>("showlab");
    QTest::addColumn<int>("fontbold");
    QTest::addColumn<int>("colourBits");
    QTest::addColumn<int>("fontsize");
    // A new clock: showlab 0x31 (medium, outline green), fontsize 12.
    QTest::newRow("cross option off") << "cross-off" << 0x30 << 0 << 0 << 12;
    QTest::newRow("outline white makes the lit outline white")
        << "outline-white" << 0x32 << 0 << 2 << 12;
    // After off and on, the low nibble returns as 2, so the editor keeps the white outline across
    // the toggle instead of restoring the default 1.
    QTest::newRow("outline white, option off, on again")
        << "outline-white cross-off cross-on" << 0x32 << 0 << 2 << 12;
    QTest::newRow("text white") << "text-white" << 0x31 << 0 << 1 << 12;
    QTest::newRow("inverse") << "inverse" << 0x31 << 0x10 << 0 << 12;
    QTest::newRow("inverse off") << "inverse inverse-off" << 0x31 << 0 << 0 << 12;
    // Small gives showlab 0x21 and fontsize 9; the large row below gives 0x41 and 16, while the
    // low nibble 1 stays in both.
    QTest::newRow("small") << "small" << 0x21 << 0 << 0 << 9;
    QTest::newRow("large") << "large" << 0x41 << 0 << 0 << 16;
}

// Operations are split on single spaces and unknown words are ignored. The page state must agree
// with the stored fields, including the outline movie path.
void TestProgrammeEditor::fieldEncodings()
{
    Fixture f;
    f.run("Time ok");
    QFETCH(QString, operation);
    for (const QString &op : operation.split(u' ')) {
        if (op == u"cross-off")
            f.editor.setCrossOption(false);
        else if (op == u"cross-on")
            f.editor.setCrossOption(true);
        else if (op == u"outline-white")
            f.editor.setOutlineWhite(true);
        else if (op == u"text-white")
            f.editor.setTextWhite(true);
        else if (op == u"inverse")
            f.editor.setInverse(true);
        else if (op == u"inverse-off")
            f.editor.setInverse(false);
        else if (op == u"small")
            f.editor.setSizeClass(SizeClass::Small);
        else if (op == u"large")
            f.editor.setSizeClass(SizeClass::Large);
    }
    QTEST(int(f.item(0).showlab), "showlab");
    QTEST(int(f.item(0).fontbold), "fontbold");
    QTEST(int(f.item(0).colourBits), "colourBits");
    QTEST(int(f.item(0).fontsize), "fontsize");
    const PageState &page = f.editor.pageState();
    QCOMPARE(page.crossOption, f.item(0).crossOption() != 0);
    QCOMPARE(page.outlinePlayersShown, f.item(0).crossOption() != 0);
    QCOMPARE(page.inverse, f.item(0).isInverse());
    // The outline movie path uses "CROSS2" for an inverse item and "_w.SWF" when colour bit 2 is
    // set; outline-white alone gives "video\CROSS\CROSS_w.SWF".
    QCOMPARE(page.outlineMovie,
             QStringLiteral("video\\CROSS\\%1%2")
                 .arg(f.item(0).isInverse() ? "CROSS2" : "CROSS",
                      (f.item(0).colourBits & 2) ? "_w.SWF" : ".SWF"));
    // The large clock offers no effects.
    QCOMPARE(page.effectsEnabled, f.item(0).fontsize != 16);
}

// Each row runs a script and gives what the page then offers: page, effect count, whether options
// are enabled, whether static, pause and size are shown, and the effect position, with -1 for
// none.
void TestProgrammeEditor::pageOffers_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<EditorPage>("page");
    QTest::addColumn<int>("effects");
    QTest::addColumn<bool>("options");
    QTest::addColumn<bool>("staticShown");
    QTest::addColumn<bool>("pauseShown");
    QTest::addColumn<bool>("sizeShown");
    QTest::addColumn<int>("effectPosition");

    QTest::newRow("animation") << "ani:1" << EditorPage::Animation << 0 << true << true << true
                               << false << -1;
    QTest::newRow("clock button opens grey")
        << "Time" << EditorPage::Time << 18 << false << false << true << true << 0;
    QTest::newRow("date button opens enabled")
        << "Date" << EditorPage::Date << 0 << true << true << true << true << -1;
    QTest::newRow("temperature") << "Temp" << EditorPage::Temperature << 18 << false << false
                                 << true << true << 0;
    // The texte page offers four effects at position 2 and hides static, pause and size.
    QTest::newRow("texte shows the third effect, speed in place of pause")
        << "Text" << EditorPage::Text << 4 << false << false << false << false << 2;
    QTest::newRow("text2") << "Text2" << EditorPage::Text2 << 2 << false << false << true << false
                           << 0;
    // A committed clock selected from the list enables the options, unlike the pending clock in
    // the second row.
    QTest::newRow("a selection enables the options")
        << "Time ok Date ok sel:0" << EditorPage::Time << 18 << true << false << true << true << 0;
}

// value_or makes an absent page compare as Animation in the rows.
void TestProgrammeEditor::pageOffers()
{
    Fixture f;
    QFETCH(QString, script);
    f.run(script);
    const PageState &page = f.editor.pageState();
    // The page is compared before the offers because each offer in the rows belongs to that page.
    QTEST(page.page.value_or(EditorPage::Animation), "page");
    QTEST(int(page.effects.size()), "effects");
    QTEST(page.optionsEnabled, "options");
    QTEST(page.staticShown, "staticShown");
    QTEST(page.pauseShown, "pauseShown");
    QTEST(page.sizeShown, "sizeShown");
    QTEST(page.effectPosition, "effectPosition");
}

// Walks one pending texte item through typing, truncation, size, style and effect changes,
// checking each stored field, the renders, the preview and when the pictures are flushed.
void TestProgrammeEditor::texteRendersOnEveryChange()
{
    Fixture f;
    f.run("Text");
    // A new texte item gets caption "1:Texte.0", and its preview bitmap name below starts with the
    // same "Texte.0".
    QCOMPARE(f.item(0).caption, QStringLiteral("1:Texte.0"));
    f.editor.setText(QStringLiteral("Bonjour"));
    QCOMPARE(f.painter.texteCalls, 1);
    QCOMPARE(f.item(0).text, QStringLiteral("Bonjour"));
    QVERIFY(f.editor.pageState().optionsEnabled);
    QCOMPARE(f.editor.preview().show, PreviewRequest::Show::Text);
    QVERIFY(f.editor.preview().path.endsWith(QLatin1String("Texte.0_1_LD0.bmp")));
    const int serial = f.editor.preview().serial;

    // The width limit takes characters back; the box shows what was kept.
    f.painter.keep = 5;
    f.editor.setText(QStringLiteral("Bonjour!"));
    QCOMPARE(f.item(0).text, QStringLiteral("Bonjo"));
    QCOMPARE(f.editor.pageState().text, QStringLiteral("Bonjo"));
    QVERIFY(f.editor.preview().serial > serial);
    f.painter.keep = -1;

    // Size and style change the fields and render again.
    f.editor.setTextSize(3);
    // Text size 3 stores fontsize 17 and size code 0xA0 and shows 16 points.
    QCOMPARE(f.item(0).fontsize, 17);
    QCOMPARE(int(f.item(0).sizeCode), 0xA0);
    QCOMPARE(f.editor.pageState().textPointSize, 16);
    f.editor.setInverse(true);
    f.editor.toggleBold();
    f.editor.toggleItalic();
    f.editor.toggleUnderline();
    // Inverse adds 0x10 to fontbold, so with bold on the value is 0x11.
    QCOMPARE(f.item(0).fontbold, 0x11);
    QCOMPARE(f.item(0).fontitalic, 1);
    QCOMPARE(f.item(0).fontunderline, 1);
    QCOMPARE(f.painter.texteCalls, 6);
    QCOMPARE(f.painter.last.fontunderline, 1);
    // Size -1 stores fontsize 8 and size code 0x50.
    f.editor.setTextSize(-1);
    QCOMPARE(f.item(0).fontsize, 8);
    QCOMPARE(int(f.item(0).sizeCode), 0x50);

    // Standing effects show the pause in place of the speed.
    f.editor.setEffect(0);
    QVERIFY(f.editor.pageState().pauseShown);
    QVERIFY(!f.editor.pageState().speedShown);
    f.editor.setEffect(3);
    QVERIFY(!f.editor.pageState().pauseShown);
    QVERIFY(f.editor.pageState().speedShown);

    // The preview takes the rendering at once; the files wait until the item is committed.
    QVERIFY(!f.editor.preview().image.isNull());
    QCOMPARE(f.painter.flushes, 0);

    // An emptied text greys the options.
    f.editor.setText(QString());
    QVERIFY(!f.editor.pageState().optionsEnabled);
    f.editor.commit();
    QCOMPARE(f.captions(), QStringList {"1:Texte.0"});
    QCOMPARE(f.painter.flushes, 1);
    QVERIFY(!f.painter.unwritten);
}

void TestProgrammeEditor::text2Lines_data()
{
    QTest::addColumn<Text2Lines>("before");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("running");
    QTest::addColumn<Text2Lines>("after");

    QTest::newRow("punctuation refused")
        << Text2Lines {"AB", "", 0, 2} << "!" << false << Text2Lines {"AB", "", 0, 2};
    QTest::newRow("accented letter refused") << Text2Lines {"", "", 0, 0} << QString::fromUtf8("é")
                                             << false << Text2Lines {"", "", 0, 0};
    QTest::newRow("eighth character moves to line 2, the ninth goes there")
        << Text2Lines {} << "ABCDEFGHI" << false << Text2Lines {"ABCDEFGH", "I", 1, 1};
    QTest::newRow("a full line refuses a ninth character")
        << Text2Lines {"ABCDEFGH", "12345678", 1, 8} << "9" << false
        << Text2Lines {"ABCDEFGH", "12345678", 1, 8};
    QTest::newRow("running preview keeps the caret on line 1")
        << Text2Lines {} << "ABCDEFGHI" << true << Text2Lines {"ABCDEFGH", "", 0, 8};
    QTest::newRow("enter moves to line 2")
        << Text2Lines {"AB", "CD", 0, 1} << "\r" << false << Text2Lines {"AB", "CD", 1, 0};
    QTest::newRow("emptied line 2 returns to the end of line 1")
        << Text2Lines {"AB", "C", 1, 1} << "\b" << false << Text2Lines {"AB", "", 0, 2};
    QTest::newRow("right at the end of line 1")
        << Text2Lines {"AB", "CD", 0, 2} << ">" << false << Text2Lines {"AB", "CD", 1, 0};
    QTest::newRow("left at the start of line 2")
        << Text2Lines {"AB", "CD", 1, 0} << "<" << false << Text2Lines {"AB", "CD", 0, 2};
    QTest::newRow("down keeps the column")
        << Text2Lines {"ABC", "DEFG", 0, 3} << "v" << false << Text2Lines {"ABC", "DEFG", 1, 3};
    QTest::newRow("down to a shorter line goes to its start")
        << Text2Lines {"ABCD", "E", 0, 3} << "v" << false << Text2Lines {"ABCD", "E", 1, 0};
    QTest::newRow("up to a shorter line goes to its start")
        << Text2Lines {"A", "BCDE", 1, 3} << "^" << false << Text2Lines {"A", "BCDE", 0, 0};
}

// Replays each key character on a copy of the starting value; "\r" is Enter, "\b" Backspace, ">",
// "<", "v" and "^" are the arrows, and anything else is typed as a character.
void TestProgrammeEditor::text2Lines()
{
    QFETCH(Text2Lines, before);
    QFETCH(QString, keys);
    QFETCH(bool, running);
    Text2Lines lines = before;
    for (const QChar key : keys) {
        switch (key.unicode()) {
        case u'\r':
            lines = Text2Edit(lines, Text2Key::Enter, {}, true, running);
            break;
        case u'\b':
            lines = Text2Edit(lines, Text2Key::Backspace, {}, true, running);
            break;
        case u'>':
            lines = Text2Edit(lines, Text2Key::Right, {}, true, running);
            break;
        case u'<':
            lines = Text2Edit(lines, Text2Key::Left, {}, true, running);
            break;
        case u'v':
            lines = Text2Edit(lines, Text2Key::Down, {}, true, running);
            break;
        case u'^':
            lines = Text2Edit(lines, Text2Key::Up, {}, true, running);
            break;
        default:
            lines = Text2Edit(lines, Text2Key::Character, key, true, running);
        }
    }
    QTEST(lines, "after");
}

// Types into a pending Text2 item through the editor and checks the joined text, one render per
// accepted key, and the lines reloaded after the item is committed and selected again.
void TestProgrammeEditor::text2ThroughTheEditor()
{
    Fixture f;
    f.run("Text2");
    // A new Text2 item holds a single space while the page shows an empty first line.
    QCOMPARE(f.item(0).text, QStringLiteral(" "));
    QVERIFY(f.editor.pageState().lines.first.isEmpty());
    for (const QChar c : QStringLiteral("OUVERT!24h"))
        f.editor.text2Key(Text2Key::Character, c);
    // "!" is refused, so nine of the ten keys are accepted and each renders once; the lines are
    // joined with "\r\n".
    QCOMPARE(f.item(0).text, QStringLiteral("OUVERT24\r\nh"));
    QCOMPARE(f.painter.text2Calls, 9);
    QVERIFY(f.editor.pageState().optionsEnabled);
    f.editor.commit();
    // Committing a clock and then selecting 0 rebuilds the page from the stored Text2 item.
    f.run("Time ok sel:0");
    QCOMPARE(f.editor.pageState().lines.first, QStringLiteral("OUVERT24"));
    QCOMPARE(f.editor.pageState().lines.second, QStringLiteral("h"));
    // A Text2 item shows static ticked and its speed locked after loading.
    QVERIFY(f.editor.pageState().isStatic);
    QVERIFY(!f.editor.pageState().speedEnabled);
}

// Thirteen clocks with a Temperature at 11; window 0 gets a flag, date bytes, a dates string and a
// caption prefix, and is copied to item 11.
void TestProgrammeEditor::displayWindowCopy()
{
    Fixture f;
    for (int i = 0; i < 13; ++i)
        f.add(i == 11 ? EditorPage::Temperature : EditorPage::Time);
    f.item(0).caption = QStringLiteral("01/02 To 28/02  1:Heure");
    f.model.programme(f.kind()).windows[0].flag = 1;
    f.model.programme(f.kind()).windows[0].date_time = {0x26, 0x02, 0x01, 0x26, 0x02, 0x28};
    f.model.programme(f.kind()).windows[0].dates = QStringLiteral("01/02");
    // The target takes the source's prefix with its own number and label, an equal window whose
    // string is 15 characters long, and the selection.
    f.editor.copyDisplayWindow(0, 11);
    QCOMPARE(f.item(11).caption, QStringLiteral("01/02 To 28/02  12:Temperature"));
    QCOMPARE(f.model.programme(f.kind()).windows[11], f.model.programme(f.kind()).windows[0]);
    QCOMPARE(f.model.programme(f.kind()).windows[11].windowString().size(), 15);
    QCOMPARE(f.editor.currentItem(), 11);
    // The source keeps its own.
    QCOMPARE(f.item(0).caption, QStringLiteral("01/02 To 28/02  1:Heure"));
}

// Each row builds one item from a numeric kind, a size nibble, the static flag, inmode and packed
// bits, then gives the expected show kind, path and pause for one preview cause.
void TestProgrammeEditor::previewSelection_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("showlabHigh");
    QTest::addColumn<bool>("isStatic");
    QTest::addColumn<int>("inmode");
    // The low nibble goes to colourBits and 0x10 to fontbold, so 0x11 means colour bit 1 with
    // inverse.
    QTest::addColumn<int>("bits"); // colour bits | 0x10 inverse
    QTest::addColumn<int>("cause");
    QTest::addColumn<int>("show");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("pause");

    using S = PreviewRequest::Show;
    const int load = int(PreviewCause::Load);
    const int effect = int(PreviewCause::EffectChange);
    const int still = int(PreviewCause::StaticChange);
    QTest::newRow("animation") << 4 << 0 << false << 0 << 0 << load << int(S::Movie)
                               << "video\\4.swf" << 0;
    QTest::newRow("static animation")
        << 4 << 0 << true << 0 << 0 << load << int(S::Movie) << "video\\Ani_Static\\4.swf" << 0;
    QTest::newRow("date loads drawn")
        << 138 << 3 << false << 3 << 0 << load << int(S::Date) << "" << 0;
    QTest::newRow("date after static on, medium")
        << 138 << 3 << true << 3 << 0 << still << int(S::Movie) << "video\\date\\date-z-s.swf" << 5;
    QTest::newRow("date static on, small, effect 1")
        << 138 << 2 << true << 1 << 0 << still << int(S::Movie) << "video\\date\\date-x-s.swf" << 5;
    QTest::newRow("date after an effect change to 1")
        << 138 << 3 << true << 1 << 0 << effect << int(S::Movie) << "video\\date\\Date-s.swf" << 0;
    QTest::newRow("date after static off, small")
        << 138 << 2 << false << 3 << 0 << still << int(S::Movie) << "video\\date\\date-x.swf" << 0;
    QTest::newRow("date after an effect change keeps no pause")
        << 138 << 3 << true << 3 << 0 << effect << int(S::Movie) << "video\\date\\date-z.swf" << 0;
    QTest::newRow("clock loads drawn")
        << 139 << 3 << false << 4 << 0 << load << int(S::Time) << "" << 0;
    QTest::newRow("clock after static off") << 139 << 2 << false << 4 << 0 << still << int(S::Movie)
                                            << "video\\time\\time-x\\time-x-4.swf" << 5;
    QTest::newRow("clock large") << 139 << 4 << false << 4 << 0 << still << int(S::Movie)
                                 << "video\\time\\time-d\\time-d.swf" << 0;
    QTest::newRow("clock static large")
        << 139 << 4 << true << 1 << 0 << still << int(S::Movie) << "video\\time\\time-z-s.swf" << 5;
    QTest::newRow("temperature medium") << 140 << 3 << false << 2 << 0 << load << int(S::Movie)
                                        << "video\\temp\\temp-z\\temp-z with c-2.swf" << 5;
    QTest::newRow("temperature white inverse small")
        << 140 << 2 << false << 5 << 0x11 << load << int(S::Movie)
        << "video\\white\\temp2\\temp-x\\temp-x with c-5.swf" << 5;
    QTest::newRow("temperature large") << 140 << 4 << false << 3 << 0 << load << int(S::Movie)
                                       << "video\\temp\\temp-d\\time-d with c.swf" << 0;
    QTest::newRow("temperature static inverse")
        << 140 << 4 << true << 1 << 0x10 << load << int(S::Movie) << "video\\temp2\\Temp-z-c-s.swf"
        << 5;
}

// Builds the item directly and calls PreviewOf without an editor. The showlab low nibble is 1,
// inspeed 3, stoptime 5 and dirtext "0", so the expected pauses are 5 or 0 and animation paths use
// "video".
void TestProgrammeEditor::previewSelection()
{
    QFETCH(int, kind);
    QFETCH(int, showlabHigh);
    QFETCH(int, bits);
    QFETCH(int, cause);
    ProgrammeItem item;
    item.name = std::uint8_t(kind);
    item.showlab = std::uint8_t(showlabHigh << 4 | 1);
    QFETCH(bool, isStatic);
    item.isStatic = isStatic;
    QFETCH(int, inmode);
    item.inmode = std::uint8_t(inmode);
    item.inspeed = 3;
    item.stoptime = 5;
    item.dirtext = QStringLiteral("0");
    item.colourBits = std::uint8_t(bits & 0x0F);
    item.fontbold = bits & 0x10;
    const PreviewRequest request = PreviewOf(item, PreviewCause(cause), TestAnimations());
    QTEST(int(request.show), "show");
    QTEST(request.path, "path");
    QTEST(request.pauseValue, "pause");
    // Non-animation movies expect 3 * 5 + 10 = 25 ms from inspeed 3.
    if (request.show == PreviewRequest::Show::Movie && !IsAnimationKind(kind))
        QCOMPARE(request.frameIntervalMs, 3 * 5 + 10);
}

// Starting the whole-programme preview reloads the first item, steps through the items and wraps
// around, ignores new items while running, and ends with item 0 current.
void TestProgrammeEditor::wholeProgrammePreview()
{
    Fixture f;
    f.run("Date ok Time ok Temp ok sel:0");
    const int serial = f.editor.preview().serial;
    f.editor.startProgrammePreview(ProgrammeKind::Normal);
    QVERIFY(f.editor.isPreviewRunning());
    QCOMPARE(f.editor.currentItem(), 0);
    // The first item was loaded anew: the preview restarted more than once.
    QVERIFY(f.editor.preview().serial >= serial + 2);
    QList<int> visited {f.editor.currentItem()};
    for (int i = 0; i < 3; ++i) {
        f.editor.nextPreviewItem();
        visited.append(f.editor.currentItem());
    }
    // After the third item the next step wraps back to 0.
    QCOMPARE(visited, (QList<int> {0, 1, 2, 0}));
    // Nothing is added while it runs.
    f.editor.addItem(EditorPage::Time);
    QCOMPARE(f.programme().count, 3);
    f.editor.nextPreviewItem();
    // Stopping returns to item 0 even though the last step had moved to item 1.
    f.editor.stopProgrammePreview();
    QVERIFY(!f.editor.isPreviewRunning());
    QCOMPARE(f.editor.currentItem(), 0);
}

// The painter's flush fails, so the typing pause reports the error once, more typing keeps it and
// a flush still fails. Once the failure is cleared, the next pause clears the error and notifies
// again.
void TestProgrammeEditor::failedPictureWriteIsReportedUntilAWriteSucceeds()
{
    Fixture f;
    int notified = 0;
    f.editor.setChangeListener([&](const ProgrammeChange &) { ++notified; });
    f.run("Text");
    f.editor.setText(QStringLiteral("Garde"));
    f.painter.failure = QStringLiteral("disk full");
    // Reset here so only the notification from the typing pause is counted.
    notified = 0;
    f.editor.typingPaused();
    QCOMPARE(f.editor.lastError(), QStringLiteral("disk full"));
    QCOMPARE(notified, 1);
    // More typing does not hide the failure; a save would stop on what is still unwritten.
    f.editor.setText(QStringLiteral("Garde 2"));
    QCOMPARE(f.editor.lastError(), QStringLiteral("disk full"));
    QVERIFY(f.editor.hasUnwrittenPictures());
    // flushPictures returns false while the painter still reports a failure.
    QVERIFY(!f.editor.flushPictures());
    // The disk has room again: the next write clears the failure and says so.
    f.painter.failure.clear();
    notified = 0;
    f.editor.typingPaused();
    QVERIFY(f.editor.lastError().isEmpty());
    QCOMPARE(notified, 1);
    QVERIFY(!f.editor.hasUnwrittenPictures());
}

// Uses FileTextPainter with the HD family, so rendering a texte writes a bitmap for every code
// PictureModelCodes lists and records the LD0 path in the written files.
void TestProgrammeEditor::realPainterWritesTheModelBitmaps()
{
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    WrittenFiles written;
    PictureStore pictures(folder, written);
    ProgrammeModel model;
    ScriptedQuestions questions;
    FileTextPainter painter(pictures);
    ProgrammeEditor editor(model, pictures, questions, painter);
    editor.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    editor.addItem(EditorPage::Text);
    editor.setText(QStringLiteral("Pharmacie"));
    const ProgrammeItem &item = model.normal.item(0);
    for (const QString &code : PictureModelCodes())
        QVERIFY2(QFileInfo::exists(item.modelBitmapPath(code)), qPrintable(code));
    QVERIFY(written.contains(item.modelBitmapPath(QStringLiteral("LD0"))));
    QVERIFY(editor.lastError().isEmpty());
    // The texte item was never committed, so the Text2 button replaces it and index 0 now holds
    // the Text2 item, whose HD1 bitmap must exist after typing.
    editor.addItem(EditorPage::Text2);
    for (const QChar c : QStringLiteral("ABC"))
        editor.text2Key(Text2Key::Character, c);
    QVERIFY(QFileInfo::exists(model.normal.item(0).modelBitmapPath(QStringLiteral("HD1"))));
}

// QTEST_MAIN provides main and runs every slot. The moc include compiles the meta-object code that
// Q_OBJECT needs for a class defined in a .cpp file.
QTEST_MAIN(TestProgrammeEditor)
#include "tst_programme_editor.moc"
