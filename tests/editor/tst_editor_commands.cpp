/*
 * Tests of EditorCommands and ProgrammeEditor working together over a seeded program folder:
 * starting and guiding programmes, choosing crosses, saving and opening files, undo and redo, edit
 * names, pending items, deferred pictures and display windows. Rig builds the folder, the Session,
 * the scripted questions, a painter, the editor and the commands, in that order. The editor and
 * the commands hold references to the earlier members, and members are destroyed in reverse order,
 * so the declaration order must be kept. ScriptedQuestions answers every dialog from preset fields
 * and appends each question to `asked`, so tests can compare the exact sequence of dialogs.
 * SavedBytes turns the committed programme into file bytes, so edits, undo and redo can be
 * compared byte for byte.
 */
#include "SeededFolder.h"

#include "app/EditorCommands.h"
#include "app/Session.h"
#include "core/IniFile.h"
#include "editor/AnimationChooser.h"
#include "editor/EditorRules.h"
#include "editor/ProgrammeEditor.h"
#include "editor/TextPainting.h"
#include "programme/ProgrammeFile.h"
#include "programme/paradox/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QUndoGroup>
#include <QUndoStack>
#include <functional>

using namespace tessaro;
using namespace tessaro::testing;

// These declarations let the enums serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(tessaro::ModelFamily)
Q_DECLARE_METATYPE(tessaro::UnsavedAnswer)
Q_DECLARE_METATYPE(tessaro::ProgrammeKind)

namespace {

// Every question answered from a script, and every window recorded.
class ScriptedQuestions : public EditorQuestions, public CommandQuestions
{
public:
    // The order matters, because tests compare the whole list, such as {"AskSaveChanges 0", "save
    // dialog", "DeleteALL"}.
    QStringList asked;
    // The default answer is Cancel, so any test that does not set it stops at the unsaved-changes
    // question.
    UnsavedAnswer unsaved = UnsavedAnswer::Cancel;
    bool addPending = false;
    bool deleteAnswer = false;
    // An empty name stands for a cancelled dialog, and chooseSaveFile then returns an empty
    // string.
    QString saveChoice; // a file name, put in the folder the dialog starts in
    QString openChoice; // likewise
    // This is the answer to askWhichProgramme. The guide rows use 1 for Normal, 2 for Special and
    // 0 for a closed window.
    int whichProgramme = 1;
    // This is the folder the last dialog started in, which tests use to find and load the file
    // that was saved.
    QString dialogFolder;
    QStringList listed; // the programme files the open dialog showed
    // By default the selection window refuses, so any test that reaches it without a script gets a
    // cancelled selection.
    std::function<bool(const QStringList &)> selection = [](const QStringList &) {
        return false;
    };
    QStringList errors;

    bool confirmDeleteAll() override
    {
        asked.append(QStringLiteral("DeleteALL"));
        return deleteAnswer;
    }
    void tellSelectItem() override { asked.append(QStringLiteral("selectAfun")); }
    UnsavedAnswer askSaveChanges(ProgrammeKind kind) override
    {
        // The kind is recorded as an int. The tests expect 0 for the Normal programme, matching
        // the "send 0" hook.
        asked.append(QStringLiteral("AskSaveChanges %1").arg(int(kind)));
        return unsaved;
    }
    bool askAddPending() override
    {
        asked.append(QStringLiteral("AskAddPending"));
        return addPending;
    }
    QString chooseSaveFile(const QString &startFolder) override
    {
        asked.append(QStringLiteral("save dialog"));
        dialogFolder = startFolder;
        return saveChoice.isEmpty() ? QString() : startFolder + u'/' + saveChoice;
    }
    QString chooseOpenFile(const QString &startFolder) override
    {
        asked.append(QStringLiteral("open dialog"));
        dialogFolder = startFolder;
        // Only *.db files count, so a programme whose files still carry another suffix would not
        // be listed.
        listed = QDir(startFolder).entryList({QStringLiteral("*.db")}, QDir::Files);
        return openChoice.isEmpty() ? QString() : startFolder + u'/' + openChoice;
    }
    int askWhichProgramme() override
    {
        asked.append(QStringLiteral("AskOpen"));
        return whichProgramme;
    }
    bool selectCrosses(const QStringList &crosses) override
    {
        asked.append(QStringLiteral("selection"));
        return selection(crosses);
    }
    // Errors go to their own list, not to `asked`, so an error does not change the sequence of
    // questions being compared.
    void tellError(const QString &text) override { errors.append(text); }
};

// Returns the item's text with no pictures, so a programme saves without writing any bitmaps.
class NoPainter : public TextItemPainter
{
public:
    Result paintTexte(const ProgrammeItem &item) override { return {item.text, {}, {}}; }
    Result paintText2(const ProgrammeItem &item) override { return {item.text, {}, {}}; }
};

// A seeded program folder with five animations, the given paired crosses, and the commands
// over its session.
struct Rig
{
    SeededFolder seeded;
    std::unique_ptr<Session> session;
    ScriptedQuestions questions;
    std::unique_ptr<TextItemPainter> painter;
    std::unique_ptr<ProgrammeEditor> editor;
    std::unique_ptr<EditorCommands> commands;
    // The hook calls are recorded in the order they came, e.g. "stop preview" then "send 1".
    QStringList hooks;
    int widthLimit = 0;

    // `drawn`: text items are drawn by the real painter, which holds their pictures back as
    // the editor window has it; otherwise they have no pictures.
    enum Painter { NoPictures, Drawn };
    // QVERIFY in a constructor only leaves the constructor, so a failed seed shows up as a test
    // failure with a half-built Rig.
    explicit Rig(const QStringList &paired, Painter drawn = NoPictures)
    {
        QVERIFY(seeded.seed());
        IniFile settings = IniFile::load(seeded.folder.settingsFile());
        // Five animations whatever the family.
        settings.writeString("AnimationList", "LDList", "1,2,3,4,5");
        settings.writeString("AnimationList", "GBList", "1,2,3,4,5");
        settings.writeString("AnimationList", "SpecilList", "");
        QVERIFY(settings.save());
        QVERIFY(WritePlaceholderBitmap(seeded.folder));
        QDir(seeded.dir.path()).mkpath(QStringLiteral("Regedit"));
        // Each paired cross gets Regedit/<cross>.ini with check=1. An empty list leaves Regedit
        // empty, which means nothing is paired.
        for (const QString &cross : paired) {
            IniFile registry(seeded.folder.path(QStringLiteral("Regedit/%1.ini").arg(cross)));
            registry.writeInt("system", "check", 1);
            QVERIFY(registry.save());
        }
        // The session is only constructed after the settings, the placeholder bitmap and the
        // registry files are in place.
        session = std::make_unique<Session>(seeded.folder);
        if (drawn == Drawn) {
            auto real = std::make_unique<FileTextPainter>(session->pictures());
            // Deferred painting holds pictures back until a write point, such as flushPictures(),
            // a save or a selection. picturesWaitForTheNextWrite relies on this.
            real->setDeferred(true);
            painter = std::move(real);
        } else {
            painter = std::make_unique<NoPainter>();
        }
        editor = std::make_unique<ProgrammeEditor>(session->programmes(), session->pictures(),
                                                   questions, *painter);
        // The hook lambdas capture `this`, so a Rig must stay where it was built and not be moved.
        CommandHooks commandHooks;
        commandHooks.stopPreview = [this] {
            hooks.append(QStringLiteral("stop preview"));
        };
        commandHooks.startSend = [this](ProgrammeKind kind) {
            hooks.append(QStringLiteral("send %1").arg(static_cast<int>(kind)));
        };
        commandHooks.setTextWidthLimit = [this](int limit) {
            widthLimit = limit;
        };
        commands = std::make_unique<EditorCommands>(*session, *editor, questions, nullptr,
                                                    std::move(commandHooks));
    }

    // A committed Texte item in the programme being edited.
    void addTexte(const QString &text)
    {
        editor->addItem(EditorPage::Text);
        editor->setText(text);
        // Without commit() the item stays pending: it is not counted by committedCount() and is
        // not saved unless the add is confirmed.
        editor->commit();
    }
    // A committed item of a page without pictures, so the programme saves without bitmaps.
    void addItem(EditorPage page)
    {
        editor->addItem(page);
        editor->commit();
    }
    int committed(ProgrammeKind kind) const { return editor->committedCount(kind); }
};

} // namespace

Q_DECLARE_METATYPE(std::function<void(Rig &)>)

class TestEditorCommands : public QObject
{
    Q_OBJECT

private slots:
    void oneCrossGivesTheFamily_data();
    void oneCrossGivesTheFamily();
    void severalCrossesAskTheSelection_data();
    void severalCrossesAskTheSelection();
    void nothingPairedDoesNothing();
    void newProgrammeReplacesTheEditedOne_data();
    void newProgrammeReplacesTheEditedOne();
    void guideOpensTheLastSavedProgramme_data();
    void guideOpensTheLastSavedProgramme();
    void guideNeverLosesTheProgramme_data();
    void guideNeverLosesTheProgramme();
    void sendStopsThePreviewThenShowsTheFirstItem();
    void everyEditUndoesAndRedoesExactly_data();
    void everyEditUndoesAndRedoesExactly();
    void editsAreNamedInTheLanguage_data();
    void editsAreNamedInTheLanguage();
    void aPendingItemIsNeverSaved_data();
    void aPendingItemIsNeverSaved();
    void picturesWaitForTheNextWrite();
    void saveAsAndOpenRoundTrip();
    void unsavedChangesAreAskedAbout_data();
    void unsavedChangesAreAskedAbout();
    void eachProgrammeKeepsItsDisplayWindows();
};

// Each row gives a cross and what START must derive from it: the family, the fp flag, the text
// width limit and whether the Text2 button is enabled. For example, LD010-0006 gives HD, a limit
// of 1080 and Text2 enabled, while FP010-0001 gives fp true, 720 and no Text2.
void TestEditorCommands::oneCrossGivesTheFamily_data()
{
    QTest::addColumn<QString>("cross");
    QTest::addColumn<ModelFamily>("family");
    QTest::addColumn<bool>("fp");
    QTest::addColumn<int>("widthLimit");
    QTest::addColumn<bool>("text2");
    QTest::newRow("FP") << "FP010-0001" << ModelFamily::FP << true << 720 << false;
    QTest::newRow("GB") << "GB010-0001" << ModelFamily::GB << false << 720 << false;
    QTest::newRow("HD") << "LD010-0006" << ModelFamily::HD << false << 1080 << true;
    QTest::newRow("BC") << "BC010-0001" << ModelFamily::BC << false << 720 << true;
}

void TestEditorCommands::oneCrossGivesTheFamily()
{
    QFETCH(QString, cross);
    QFETCH(ModelFamily, family);
    QFETCH(bool, fp);
    QFETCH(int, widthLimit);
    QFETCH(bool, text2);
    Rig rig({cross});
    // An earlier selection of several crosses left its flags behind.
    rig.session->selection().fp = true;
    rig.session->selection().family = 0;
    rig.commands->start();
    // With a single paired cross, the selection window is never asked.
    QVERIFY(!rig.questions.asked.contains(QStringLiteral("selection")));
    QCOMPARE(rig.session->modelFamily, static_cast<int>(family));
    QCOMPARE(rig.session->selection().family, static_cast<int>(family));
    QCOMPARE(rig.session->selection().fp, fp);
    QCOMPARE(rig.widthLimit, widthLimit);
    QCOMPARE(rig.editor->editedKind(), std::optional(ProgrammeKind::Normal));
    // START runs the Texte button: a pending Texte item on the Texte page.
    QCOMPARE(rig.editor->pageState().page, std::optional(EditorPage::Text));
    QCOMPARE(rig.editor->pendingKind(), std::optional(ProgrammeKind::Normal));
    QCOMPARE(rig.editor->pageState().text2ButtonEnabled, text2);
    QVERIFY(rig.editor->pageState().kindButtonsEnabled);
    // The catalogue was built for the family: the editor offers its animations.
    QCOMPARE(rig.editor->animations().names.size(), 5);
}

void TestEditorCommands::severalCrossesAskTheSelection_data()
{
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("made");
    QTest::newRow("confirmed") << true << true;
    QTest::newRow("cancelled") << false << false;
}

void TestEditorCommands::severalCrossesAskTheSelection()
{
    QFETCH(bool, confirmed);
    QFETCH(bool, made);
    // The crosses are paired LD then GB, but the window is expected to list them sorted, with
    // GB010-0007 first.
    Rig rig({QStringLiteral("LD010-0006"), QStringLiteral("GB010-0007")});
    // Because the script refuses a non-empty selection, this stale entry must be cleared by
    // openSpecial() before the window opens.
    rig.session->selection().crosses = {QStringLiteral("LD010-0009")};
    QStringList listed;
    rig.questions.selection = [&](const QStringList &crosses) {
        listed = crosses;
        // The window sees an empty selection; its OK fills it and sets the family.
        if (!rig.session->selection().crosses.isEmpty())
            return false;
        if (confirmed) {
            rig.session->selection().crosses = {crosses.first()};
            rig.session->selection().family = 1;
            rig.session->selection().nonHd = true;
        }
        return confirmed;
    };
    // Whether confirmed or cancelled, openSpecial() must leave the Special programme being edited
    // with a pending item.
    rig.commands->openSpecial();
    QCOMPARE(listed, QStringList({QStringLiteral("GB010-0007"), QStringLiteral("LD010-0006")}));
    QCOMPARE(rig.session->selection().made, made);
    QCOMPARE(rig.editor->editedKind(), std::optional(ProgrammeKind::Special));
    QCOMPARE(rig.editor->pendingKind(), std::optional(ProgrammeKind::Special));
    if (confirmed) {
        QCOMPARE(rig.session->modelFamily, 1);
        QCOMPARE(rig.widthLimit, 720);
        QVERIFY(!rig.editor->pageState().text2ButtonEnabled);
    }
}

// With no paired cross, START, Special and Guide must all do nothing: no question is asked,
// nothing is edited and no page is shown.
void TestEditorCommands::nothingPairedDoesNothing()
{
    Rig rig({});
    rig.commands->start();
    rig.commands->openSpecial();
    rig.commands->guide();
    QVERIFY(rig.questions.asked.isEmpty());
    QCOMPARE(rig.editor->editedKind(), std::nullopt);
    QVERIFY(!rig.editor->pageState().kindButtonsEnabled);
    QVERIFY(!rig.editor->pageState().page);
}

// Each row gives the cross paired now, the unsaved-changes answer, the answer to DeleteALL, the
// expected questions and the number of items kept. The programme was built for HD, so a GB cross
// skips DeleteALL and the programme is always cleared. An HD cross with Discard and "no" to
// deletion keeps both items.
void TestEditorCommands::newProgrammeReplacesTheEditedOne_data()
{
    QTest::addColumn<QString>("cross"); // paired now; the programme was made for HD
    QTest::addColumn<UnsavedAnswer>("answer");
    QTest::addColumn<bool>("deleteAll");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("kept");
    const QString hd = QStringLiteral("LD010-0006");
    const QString gb = QStringLiteral("GB010-0001");
    const QString unsaved = QStringLiteral("AskSaveChanges 0");
    const auto discard = UnsavedAnswer::Discard;
    QTest::newRow("same family, keep")
        << hd << discard << false << QStringList {unsaved, "DeleteALL"} << 2;
    QTest::newRow("same family, delete")
        << hd << discard << true << QStringList {unsaved, "DeleteALL"} << 0;
    QTest::newRow("same family, save") << hd << UnsavedAnswer::Save << true
                                       << QStringList {unsaved, "save dialog", "DeleteALL"} << 0;
    QTest::newRow("other family") << gb << discard << false << QStringList {unsaved} << 0;
    QTest::newRow("other family, save")
        << gb << UnsavedAnswer::Save << false << QStringList {unsaved, "save dialog"} << 0;
    QTest::newRow("cancel") << hd << UnsavedAnswer::Cancel << true << QStringList {unsaved} << 2;
}

void TestEditorCommands::newProgrammeReplacesTheEditedOne()
{
    QFETCH(QString, cross);
    QFETCH(UnsavedAnswer, answer);
    QFETCH(bool, deleteAll);
    QFETCH(QStringList, asked);
    QFETCH(int, kept);
    Rig rig({cross});
    // Two committed items, not yet saved, make the programme modified, so START must ask about
    // saving it.
    rig.editor->beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    rig.addItem(EditorPage::Date);
    rig.addItem(EditorPage::Time);
    rig.questions.unsaved = answer;
    rig.questions.deleteAnswer = deleteAll;
    // This name is used only in the rows that answer Save.
    rig.questions.saveChoice = QStringLiteral("garde");
    rig.commands->start();
    QCOMPARE(rig.questions.asked, asked);
    QCOMPARE(rig.committed(ProgrammeKind::Normal), kept);
    // After a Cancel, the programme must keep its items, stay modified and get no new pending
    // item.
    if (answer == UnsavedAnswer::Cancel) {
        // Everything as it was: no new item, the changes still to save.
        QVERIFY(!rig.editor->hasPending());
        QVERIFY(rig.editor->isModified(ProgrammeKind::Normal));
        return;
    }
    // The new Texte item waits after what is left.
    QCOMPARE(rig.editor->pendingKind(), std::optional(ProgrammeKind::Normal));
    // A kept list must be re-enabled. A cleared one is a new programme: it has nothing to undo and
    // nothing to save.
    if (kept > 0) // "no" gives the normal list back
        QVERIFY(rig.editor->lists().normalEnabled);
    else // a new programme: nothing to undo, nothing to save
        QVERIFY(!rig.editor->isModified(ProgrammeKind::Normal));
    // The dialog must start in the HD folder even for the GB row, and the file loaded back must
    // hold both items. This shows the save happened before the clear.
    if (answer == UnsavedAnswer::Save) {
        // Saved in the folder of the programme's own family, before it was cleared.
        QCOMPARE(QFileInfo(rig.questions.dialogFolder).fileName(), QStringLiteral("HD"));
        ProgrammeModel loaded;
        const LoadResult result
            = LoadProgramme(loaded, ProgrammeKind::Normal, {rig.seeded.folder},
                            rig.questions.dialogFolder + QStringLiteral("/garde.db"));
        QVERIFY2(result.loaded, qPrintable(result.error));
        QCOMPARE(loaded.normal.count, 2);
    }
}

// Each row gives the AskOpen answer, the kind that must be opened and its folder, and whether the
// save was cut short. For example, answer 2 opens Special from Data2/HD, and answer 0 still ends
// in Data2/HD with Special.
void TestEditorCommands::guideOpensTheLastSavedProgramme_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<ProgrammeKind>("kind");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("killed"); // the save stopped before its files took their names
    QTest::newRow("normal") << 1 << ProgrammeKind::Normal << "Data1/HD" << false;
    QTest::newRow("special") << 2 << ProgrammeKind::Special << "Data2/HD" << false;
    QTest::newRow("closed") << 0 << ProgrammeKind::Special << "Data2/HD" << false;
    QTest::newRow("normal, save killed") << 1 << ProgrammeKind::Normal << "Data1/HD" << true;
}

void TestEditorCommands::guideOpensTheLastSavedProgramme()
{
    QFETCH(int, answer);
    QFETCH(ProgrammeKind, kind);
    QFETCH(QString, folder);
    QFETCH(bool, killed);
    Rig rig({QStringLiteral("LD010-0006")});
    // A programme of three items saved earlier in the family's folder.
    {
        ProgrammeModel saved;
        NoPainter painter;
        ScriptedQuestions questions;
        ProgrammeEditor maker(saved, rig.session->pictures(), questions, painter);
        maker.setAnimations(CatalogueAnimationChoices(rig.session->catalogue()));
        maker.beginEditing(kind, ModelFamily::HD);
        for (EditorPage page : {EditorPage::Date, EditorPage::Time, EditorPage::Temperature}) {
            maker.addItem(page);
            maker.commit();
        }
        QDir().mkpath(rig.seeded.folder.path(folder));
        QString error;
        QVERIFY2(SaveProgrammeFile(saved, kind, {rig.seeded.folder},
                                   rig.seeded.folder.path(folder + QStringLiteral("/last.db")),
                                   &error),
                 qPrintable(error));
    }
    if (killed) {
        // Its files complete under the names they have until they take their place.
        for (const QString &name : {QStringLiteral("/last.db"), QStringLiteral("/last.mb")}) {
            const QString path = rig.seeded.folder.path(folder + name);
            // Both files of the programme, the .db and the .mb, are renamed to carry
            // NewFileSuffix.
            QVERIFY(QFile::rename(path, path + paradox::NewFileSuffix));
        }
    }
    rig.questions.whichProgramme = answer;
    rig.questions.openChoice = QStringLiteral("last.db");
    rig.commands->guide();
    // The dialog lists the folder when it opens. Listing last.db in the killed row means the
    // suffixed files must be back under their own names before the dialog is shown.
    QCOMPARE(rig.questions.asked, QStringList({"AskOpen", "open dialog"}));
    QCOMPARE(rig.questions.dialogFolder, rig.seeded.folder.path(folder));
    QCOMPARE(rig.questions.listed, QStringList {QStringLiteral("last.db")});
    QVERIFY2(rig.questions.errors.isEmpty(), qPrintable(rig.questions.errors.join(u'\n')));
    QCOMPARE(rig.editor->editedKind(), std::optional(kind));
    // Three items: Date, Time and Temperature, as saved.
    QCOMPARE(rig.committed(kind), 3);
    // Guide ends on the animation page with a pending animation.
    QCOMPARE(rig.editor->pageState().page, std::optional(EditorPage::Animation));
    QCOMPARE(rig.editor->pendingKind(), std::optional(kind));
}

void TestEditorCommands::guideNeverLosesTheProgramme_data()
{
    // Each row gives the file chosen (empty means the dialog was cancelled) and whether an error
    // must be reported.
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("error");
    QTest::newRow("open dialog cancelled") << QString() << false;
    QTest::newRow("file not a programme") << QStringLiteral("broken.db") << true;
}

void TestEditorCommands::guideNeverLosesTheProgramme()
{
    QFETCH(QString, choice);
    QFETCH(bool, error);
    Rig rig({QStringLiteral("LD010-0006")});
    rig.editor->beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    rig.addItem(EditorPage::Date);
    rig.addItem(EditorPage::Time);
    QDir().mkpath(rig.seeded.folder.path(QStringLiteral("Data1/HD")));
    // broken.db contains bytes that are not a table, so loading it must fail.
    QFile broken(rig.seeded.folder.path(QStringLiteral("Data1/HD/broken.db")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a table");
    broken.close();
    rig.questions.whichProgramme = 1;
    rig.questions.openChoice = choice;
    // Discard is answered, so the programme could only survive if it is not cleared before an open
    // succeeds.
    rig.questions.unsaved = UnsavedAnswer::Discard;
    rig.commands->guide();
    // The programme being replaced is offered for saving, as START does.
    QCOMPARE(rig.questions.asked.first(2), QStringList({"AskOpen", "AskSaveChanges 0"}));
    // Both items are still there and item 1 is still a Time item, whichever way the open failed.
    QCOMPARE(rig.committed(ProgrammeKind::Normal), 2);
    QCOMPARE(PageOfKind(rig.session->programmes().normal.item(1).kind()), EditorPage::Time);
    QCOMPARE(rig.questions.errors.size(), error ? 1 : 0);
}

void TestEditorCommands::sendStopsThePreviewThenShowsTheFirstItem()
{
    Rig rig({QStringLiteral("LD010-0006")});
    // An empty Special programme still stops the preview and then starts the send, but leaves no
    // item current.
    rig.commands->sendProgramme(ProgrammeKind::Special);
    QCOMPARE(rig.hooks, QStringList({"stop preview", "send 1"}));
    QCOMPARE(rig.editor->currentItem(), -1);

    rig.hooks.clear();
    rig.editor->beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    rig.addTexte(QStringLiteral("Un"));
    rig.addTexte(QStringLiteral("Deux"));
    // With two Texte items, the send selects item 0, and the text page shows its text "Un".
    rig.commands->sendProgramme(ProgrammeKind::Normal);
    QCOMPARE(rig.hooks, QStringList({"stop preview", "send 0"}));
    QCOMPARE(rig.editor->currentItem(), 0);
    QCOMPARE(rig.editor->lists().selectedNormal, 0);
    QCOMPARE(rig.editor->pageState().text, QStringLiteral("Un"));
}

namespace {

// The bytes of the programme file a save would write now (committed items only, the pictures
// held back written first), without touching the programme's clean state.
QByteArray SavedBytes(Rig &rig, ProgrammeKind kind)
{
    // Pictures held back are written first, so the bytes include the bitmaps as they stand. An
    // empty result signals any failure.
    if (!rig.editor->flushPictures()) {
        qWarning("%s", qPrintable(rig.editor->lastError()));
        return {};
    }
    ProgrammeModel copy = rig.session->programmes();
    // Only the committed programme is placed in the copy, so a pending item never reaches the
    // bytes.
    copy.programme(kind) = rig.editor->committedProgramme(kind);
    // Every call overwrites the same compare.db, so the bytes must be read before the next call.
    const QString path = rig.seeded.folder.path(QStringLiteral("compare.db"));
    QString error;
    if (!SaveProgrammeFile(copy, kind, {rig.seeded.folder}, path, &error)) {
        qWarning("%s", qPrintable(error));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A normal programme of five committed items: Date, Heure, Texte "Un", Temperature, Anim 2.
void FiveItems(Rig &rig)
{
    // Animation 2 has a form without colour.
    IniFile settings = IniFile::load(rig.seeded.folder.settingsFile());
    // ColorList gives one entry per animation. The second entry, 9, belongs to the animation
    // picked below.
    settings.writeString("AnimationList", "ColorList", "0,9,0,11,0");
    QVERIFY(settings.save());
    // The catalogue is rebuilt for HD after ColorList changed; the editor is then given choices
    // made from it.
    rig.session->GetAnimationList(ModelFamily::HD, false);
    rig.session->selection().family = int(ModelFamily::HD);
    rig.editor->setAnimations(CatalogueAnimationChoices(rig.session->catalogue()));
    rig.editor->beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    rig.addItem(EditorPage::Date);
    rig.addItem(EditorPage::Time);
    rig.addTexte(QStringLiteral("Un"));
    rig.addItem(EditorPage::Temperature);
    // Index 1 is the second of the five animations.
    rig.editor->chooseAnimation(1);
    rig.editor->commit();
    // Window 0 of the normal programme gets flag 1, which eachProgrammeKeepsItsDisplayWindows
    // checks is still there.
    rig.session->programmes().normal.window(0).flag = 1;
}

} // namespace

void TestEditorCommands::everyEditUndoesAndRedoesExactly_data()
{
    // Items are Date 0, Heure 1, Texte "Un" 2, Temperature 3 and the animation 4. So "static
    // (animation)" selects 4, and the text edits select 2.
    QTest::addColumn<int>("select"); // the item selected before the edit; -1 none
    QTest::addColumn<std::function<void(Rig &)>>("edit");
    using E = std::function<void(Rig &)>;
    const auto editor = [](Rig &rig) -> ProgrammeEditor & {
        return *rig.editor;
    };
    QTest::newRow("add (OK)") << -1 << E([](Rig &rig) { rig.addTexte(QStringLiteral("Deux")); });
    QTest::newRow("delete") << 1 << E([=](Rig &rig) { editor(rig).deleteItem(); });
    QTest::newRow("move up") << 2 << E([=](Rig &rig) { editor(rig).moveUp(); });
    QTest::newRow("move down") << 0 << E([=](Rig &rig) { editor(rig).moveDown(); });
    QTest::newRow("delete all") << 0 << E([=](Rig &rig) {
        rig.questions.deleteAnswer = true;
        editor(rig).deleteAll();
    });
    QTest::newRow("active mark") << -1 << E([=](Rig &rig) {
        editor(rig).setActive(ProgrammeKind::Normal, 3, false);
    });
    QTest::newRow("display window")
        << -1 << E([=](Rig &rig) { editor(rig).copyDisplayWindow(0, 3); });
    QTest::newRow("effect") << 1 << E([=](Rig &rig) { editor(rig).setEffect(4); });
    // Two speed changes in a row must form a single undo entry, as must the four typing steps
    // below.
    QTest::newRow("speed") << 1 << E([=](Rig &rig) {
        editor(rig).setSpeed(1);
        editor(rig).setSpeed(5); // one drag, one edit
    });
    QTest::newRow("pause") << 0 << E([=](Rig &rig) { editor(rig).setPause(5); });
    QTest::newRow("static (Date)") << 0 << E([=](Rig &rig) { editor(rig).setStatic(true); });
    QTest::newRow("static (animation)") << 4 << E([=](Rig &rig) { editor(rig).setStatic(true); });
    QTest::newRow("cross option") << 1 << E([=](Rig &rig) { editor(rig).setCrossOption(false); });
    QTest::newRow("inverse") << 1 << E([=](Rig &rig) { editor(rig).setInverse(true); });
    QTest::newRow("text white") << 2 << E([=](Rig &rig) { editor(rig).setTextWhite(true); });
    QTest::newRow("outline white") << 3 << E([=](Rig &rig) { editor(rig).setOutlineWhite(true); });
    QTest::newRow("size") << 1 << E([=](Rig &rig) { editor(rig).setSizeClass(SizeClass::Large); });
    QTest::newRow("text size") << 2 << E([=](Rig &rig) { editor(rig).setTextSize(2); });
    QTest::newRow("bold") << 2 << E([=](Rig &rig) { editor(rig).toggleBold(); });
    QTest::newRow("italic") << 2 << E([=](Rig &rig) { editor(rig).toggleItalic(); });
    QTest::newRow("underline") << 2 << E([=](Rig &rig) { editor(rig).toggleUnderline(); });
    QTest::newRow("typing") << 2 << E([=](Rig &rig) {
        for (const char *text : {"Un ", "Un d", "Un de", "Un deux"})
            editor(rig).setText(QLatin1String(text));
    });
    QTest::newRow("colour variant")
        << 4 << E([=](Rig &rig) { editor(rig).setColourVariant(false); });
    // The chooser changes are applied inside replaceProgramme, so the whole accept counts as one
    // edit.
    QTest::newRow("chooser OK") << -1 << E([](Rig &rig) {
        AnimationChooser chooser;
        chooser.open(rig.session->catalogue(), rig.session->programmes().normal, 15);
        chooser.setTicked(1, false);
        chooser.setTicked(3, true);
        rig.editor->replaceProgramme(ProgrammeKind::Normal, [&](ProgrammeModel &model) {
            chooser.accept(model, ProgrammeKind::Normal, ModelFamily::HD, false);
            return true;
        });
    });
    // Only the Temperature item (index 3) is kept, renamed, as an open or restore would replace
    // the programme.
    QTest::newRow("replace (open, restore)") << -1 << E([](Rig &rig) {
        rig.editor->replaceProgramme(ProgrammeKind::Normal, [](ProgrammeModel &model) {
            Programme replacement;
            replacement.count = 1;
            replacement.item(0) = model.normal.item(3);
            replacement.item(0).caption = QStringLiteral("1:Temperature");
            model.normal = replacement;
            return true;
        });
    });
}

void TestEditorCommands::everyEditUndoesAndRedoesExactly()
{
    QFETCH(int, select);
    QFETCH(std::function<void(Rig &)>, edit);
    // The pictures of the text items are part of the file: undo and redo give them back too.
    Rig rig({QStringLiteral("LD010-0006")}, Rig::Drawn);
    FiveItems(rig);
    // An empty path marks the current state as clean without naming a file, so isModified() starts
    // false.
    rig.editor->markSaved(ProgrammeKind::Normal, QString());
    if (select >= 0)
        rig.editor->selectItem(ProgrammeKind::Normal, select);
    const QByteArray before = SavedBytes(rig, ProgrammeKind::Normal);
    QVERIFY(!before.isEmpty());
    QVERIFY(!rig.editor->isModified(ProgrammeKind::Normal));
    QUndoStack &stack = rig.editor->undoStack(ProgrammeKind::Normal);
    // FiveItems already pushed entries, so the edit is measured against this depth.
    const int depth = stack.count();

    edit(rig);
    const QByteArray after = SavedBytes(rig, ProgrammeKind::Normal);
    QVERIFY(after != before);
    QCOMPARE(stack.count(), depth + 1); // one edit, however many steps it took
    QVERIFY(!stack.undoText().isEmpty());
    QVERIFY(rig.editor->isModified(ProgrammeKind::Normal));

    // The sequence undo, redo, undo must give back exactly the bytes from before and after, with
    // the modified flag following the clean state each time.
    rig.editor->undo();
    QCOMPARE(SavedBytes(rig, ProgrammeKind::Normal), before);
    QVERIFY(!rig.editor->isModified(ProgrammeKind::Normal));
    rig.editor->redo();
    QCOMPARE(SavedBytes(rig, ProgrammeKind::Normal), after);
    QVERIFY(rig.editor->isModified(ProgrammeKind::Normal));
    rig.editor->undo();
    QCOMPARE(SavedBytes(rig, ProgrammeKind::Normal), before);
}

namespace {

// The edit names of a language, each "<language> <what> %1".
EditNames NamesIn(const QString &language)
{
    // The names for "add", "delete", "move", "change" and "typing" keep a %1 for the item. For
    // example, NamesIn("B").add is "B add %1", which becomes "B add 6: Date". The clear and
    // replace names have no placeholder.
    EditNames names;
    const auto name = [&](const char *what) {
        return QStringLiteral("%1 %2 %3").arg(language, QLatin1String(what), QStringLiteral("%1"));
    };
    names.add = name("add");
    names.remove = name("delete");
    names.move = name("move");
    names.change = name("change");
    names.typing = name("typing");
    names.clear = language + QStringLiteral(" clear");
    names.replace = language + QStringLiteral(" replace");
    return names;
}

} // namespace

void TestEditorCommands::editsAreNamedInTheLanguage_data()
{
    QTest::addColumn<int>("select");
    QTest::addColumn<std::function<void(Rig &)>>("edit");
    // The test makes the name for language A by replacing every B with A, so B may appear in an
    // expected name only as the language mark.
    QTest::addColumn<QString>("name"); // after the language changed to "B"
    using E = std::function<void(Rig &)>;
    // Five items already exist, so the added Date is named as item 6.
    QTest::newRow("add") << -1 << E([](Rig &rig) { rig.addItem(EditorPage::Date); })
                         << "B add 6: Date";
    QTest::newRow("delete") << 2 << E([](Rig &rig) { rig.editor->deleteItem(); })
                            << "B delete 3: Texte.2";
    QTest::newRow("move") << 2 << E([](Rig &rig) { rig.editor->moveUp(); }) << "B move 2: Texte.2";
    QTest::newRow("change") << 1 << E([](Rig &rig) { rig.editor->setInverse(true); })
                            << "B change 2: Heure";
    QTest::newRow("typing") << 2 << E([](Rig &rig) { rig.editor->setText(QStringLiteral("Deux")); })
                            << "B typing 3: Texte.2";
    QTest::newRow("clear") << -1 << E([](Rig &rig) {
        rig.editor->clearProgramme(ProgrammeKind::Normal, true);
    }) << "B clear";
    QTest::newRow("replace") << -1 << E([](Rig &rig) {
        rig.editor->replaceProgramme(ProgrammeKind::Normal, [](ProgrammeModel &model) {
            model.normal.count = 1;
            return true;
        });
    }) << "B replace";
    // A replacement named by whoever made it asks for its name again.
    QTest::newRow("replace, named") << -1 << E([](Rig &rig) {
        ProgrammeReplacement how;
        // The name is asked again from the messages each time, so it follows a change of the
        // ProgramName text.
        how.name = [&rig] {
            return rig.session->messages().text(QStringLiteral("ProgramName"));
        };
        rig.editor->replaceProgramme(
            ProgrammeKind::Normal,
            [](ProgrammeModel &model) {
                model.normal.count = 1;
                return true;
            },
            how);
    }) << "named B";
}

void TestEditorCommands::editsAreNamedInTheLanguage()
{
    QFETCH(int, select);
    QFETCH(std::function<void(Rig &)>, edit);
    QFETCH(QString, name);
    Rig rig({QStringLiteral("LD010-0006")});
    FiveItems(rig);
    EditorSettings settings;
    settings.editNames = NamesIn(QStringLiteral("A"));
    // The names of language A are set before the edit, so the edit is first named in A.
    rig.editor->setSettings(settings);
    rig.session->messages().setText(QStringLiteral("ProgramName"), QStringLiteral("named A"));
    if (select >= 0)
        rig.editor->selectItem(ProgrammeKind::Normal, select);
    edit(rig);
    QString inA = name;
    inA.replace(QStringLiteral("B"), QStringLiteral("A"));
    QCOMPARE(rig.editor->undoGroup().undoText(), inA);

    // The language changes: the edit is named in the new one, on the stack and in the menu,
    // and so are the edits made before it (the five items added).
    rig.session->messages().setText(QStringLiteral("ProgramName"), QStringLiteral("named B"));
    // Changing the names must rename the entries already on the stack, including the five adds
    // from FiveItems, and not only the newest one.
    settings.editNames = NamesIn(QStringLiteral("B"));
    rig.editor->setSettings(settings);
    QCOMPARE(rig.editor->undoGroup().undoText(), name);
    const QUndoStack &stack = rig.editor->undoStack(ProgrammeKind::Normal);
    for (int i = 0; i < stack.count(); ++i)
        QVERIFY2(stack.text(i).startsWith(QStringLiteral("B "))
                     || stack.text(i) == QStringLiteral("named B"),
                 qPrintable(stack.text(i)));
    // After undo, the same name must appear as the redo text.
    rig.editor->undo();
    QCOMPARE(rig.editor->undoGroup().redoText(), name);
}

// Each row gives the answer to AskAddPending and the texts expected in the saved file. Yes saves
// UN and DEUX; no drops DEUX.
void TestEditorCommands::aPendingItemIsNeverSaved_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("added first") << true << QStringList {"UN", "DEUX"};
    QTest::newRow("dropped") << false << QStringList {"UN"};
}

void TestEditorCommands::aPendingItemIsNeverSaved()
{
    QFETCH(bool, add);
    QFETCH(QStringList, texts);
    Rig rig({QStringLiteral("LD010-0006")});
    rig.editor->beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    rig.addTexte(QStringLiteral("UN"));
    rig.editor->addItem(EditorPage::Text);
    rig.editor->setText(QStringLiteral("DEUX")); // never confirmed with OK
    rig.questions.addPending = add;
    rig.questions.saveChoice = QStringLiteral("pending");
    // Saving must ask about the pending item before the save dialog, and must leave no item
    // pending in either case.
    QVERIFY(rig.commands->saveFile());
    QCOMPARE(rig.questions.asked, QStringList({"AskAddPending", "save dialog"}));
    QVERIFY(!rig.editor->hasPending());
    ProgrammeModel loaded;
    const QString path = rig.questions.dialogFolder + QStringLiteral("/pending.db");
    const LoadResult result
        = LoadProgramme(loaded, ProgrammeKind::Normal, {rig.seeded.folder}, path);
    QVERIFY2(result.loaded, qPrintable(result.error));
    QStringList saved;
    for (const ProgrammeItem &item : loaded.normal.items())
        saved.append(item.text);
    QCOMPARE(saved, texts);
    QVERIFY(!rig.editor->isModified(ProgrammeKind::Normal));
    // After the save, the programme is clean and remembers the path it was saved to.
    QCOMPARE(rig.editor->filePath(ProgrammeKind::Normal), path);
}

namespace {

// A missing or unreadable file gives an empty array, so any comparison with real content fails.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

void TestEditorCommands::picturesWaitForTheNextWrite()
{
    Rig rig({QStringLiteral("LD010-0006")}, Rig::Drawn);
    rig.editor->beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    rig.addTexte(QStringLiteral("Un"));
    rig.addTexte(QStringLiteral("Deux"));
    rig.questions.saveChoice = QStringLiteral("textes");
    // The save writes the held-back bitmaps, so item 0's picture exists afterwards.
    QVERIFY(rig.commands->saveFile());
    const QString first
        = rig.session->programmes().normal.item(0).modelBitmapPath(QStringLiteral("LD0"));
    const QByteArray un = FileBytes(first);
    QVERIFY(!un.isEmpty());

    // Typing is written when it pauses; its undo writes nothing until the next write, and
    // then what is written is the item as the undo left it.
    rig.editor->selectItem(ProgrammeKind::Normal, 0);
    rig.editor->setText(QStringLiteral("Un deux trois"));
    // typingPaused() is the point where the typed text is written, so the file changes.
    rig.editor->typingPaused();
    const QByteArray typed = FileBytes(first);
    QVERIFY(typed != un);
    // Undo writes nothing: the file keeps the typed picture, while the preview is drawn from
    // memory.
    rig.editor->undo();
    QCOMPARE(FileBytes(first), typed);
    QVERIFY(rig.editor->hasUnwrittenPictures());
    QVERIFY(!rig.editor->preview().image.isNull()); // the row shown is drawn from memory
    // The flush writes the item as the undo left it, which gives back the bytes of "Un".
    QVERIFY(rig.editor->flushPictures());
    QCOMPARE(FileBytes(first), un);

    // Opening the file into another folder writes no picture; the first write point does,
    // with the file's own bytes.
    Rig other({QStringLiteral("LD010-0006")}, Rig::Drawn);
    other.editor->beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    // The programme is opened into a second rig's folder. Opening writes no bitmap, so the picture
    // path does not exist yet.
    QVERIFY(other.commands->openRecent(rig.questions.dialogFolder + QStringLiteral("/textes.db")));
    QCOMPARE(other.committed(ProgrammeKind::Normal), 2);
    const QString opened
        = other.session->programmes().normal.item(0).modelBitmapPath(QStringLiteral("LD0"));
    QVERIFY(!QFileInfo::exists(opened));
    // Selecting an item is a write point: item 0's picture must appear with the same bytes as in
    // the first folder.
    other.editor->selectItem(ProgrammeKind::Normal, 1);
    QCOMPARE(FileBytes(opened), un);
    QVERIFY(!other.editor->hasUnwrittenPictures());
}

void TestEditorCommands::saveAsAndOpenRoundTrip()
{
    Rig rig({QStringLiteral("LD010-0006")});
    FiveItems(rig);
    QVERIFY(rig.editor->isModified(ProgrammeKind::Normal));
    rig.questions.saveChoice = QStringLiteral("first");
    QVERIFY(rig.commands->saveFile());
    // The choice "first" has no extension, yet the saved path ends in first.db. The choice
    // "second.db" below must not get a second .db.
    const QString first = rig.questions.dialogFolder + QStringLiteral("/first.db");
    QCOMPARE(rig.editor->filePath(ProgrammeKind::Normal), first);
    QVERIFY(!rig.editor->isModified(ProgrammeKind::Normal));

    // Save again writes the same file without asking where.
    rig.questions.asked.clear();
    rig.editor->selectItem(ProgrammeKind::Normal, 1);
    rig.editor->setSpeed(1);
    // The programme already has a path, so a second saveFile() writes there without asking
    // anything.
    QVERIFY(rig.commands->saveFile());
    QVERIFY(rig.questions.asked.isEmpty());
    const QByteArray saved = SavedBytes(rig, ProgrammeKind::Normal);
    // Save As asks; a cancelled dialog saves nothing and keeps the changes to save.
    rig.editor->setSpeed(5);
    rig.questions.saveChoice.clear();
    // A cancelled Save As returns false and leaves the speed change still to be saved.
    QVERIFY(!rig.commands->saveFileAs());
    QVERIFY(rig.editor->isModified(ProgrammeKind::Normal));
    rig.questions.saveChoice = QStringLiteral("second.db");
    QVERIFY(rig.commands->saveFileAs());
    const QString second = rig.questions.dialogFolder + QStringLiteral("/second.db");
    QVERIFY(!rig.editor->isModified(ProgrammeKind::Normal));

    // Open the first file back over the edited programme: it is what was saved, and clean.
    rig.editor->deleteItem();
    rig.questions.unsaved = UnsavedAnswer::Discard;
    rig.questions.openChoice = QStringLiteral("first.db");
    rig.questions.asked.clear();
    QVERIFY(rig.commands->openFile());
    QCOMPARE(rig.questions.asked, QStringList({"AskSaveChanges 0", "open dialog"}));
    QVERIFY(!rig.editor->isModified(ProgrammeKind::Normal));
    QCOMPARE(rig.editor->filePath(ProgrammeKind::Normal), first);
    QCOMPARE(rig.committed(ProgrammeKind::Normal), 5);
    // The programme opened must be byte for byte what the second save wrote to first.db.
    QCOMPARE(SavedBytes(rig, ProgrammeKind::Normal), saved);
    // The open is an edit too: undone, the programme is the one before.
    rig.editor->undo();
    QCOMPARE(rig.committed(ProgrammeKind::Normal), 4);
    rig.editor->redo();
    QVERIFY(!rig.editor->isModified(ProgrammeKind::Normal));

    // The recent files: newest first, five at most, no duplicates.
    QCOMPARE(rig.commands->recentFiles(), QStringList({first, second}));
    // Five more saves overflow the list: it holds RecentFileCount entries, with more4.db first.
    for (int n = 0; n < 5; ++n) {
        rig.questions.saveChoice = QStringLiteral("more%1").arg(n);
        QVERIFY(rig.commands->saveFileAs());
    }
    QCOMPARE(rig.commands->recentFiles().size(), EditorCommands::RecentFileCount);
    QVERIFY(rig.commands->recentFiles().first().endsWith(QStringLiteral("/more4.db")));
}

// Each row gives the answer, the save file name (empty means the dialog was cancelled), whether
// leaving may go on, and whether the programme is still modified. Save with a cancelled dialog
// refuses and stays modified. Don't save goes on but clears nothing.
void TestEditorCommands::unsavedChangesAreAskedAbout_data()
{
    QTest::addColumn<UnsavedAnswer>("answer");
    QTest::addColumn<QString>("saveChoice");
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("modifiedAfter");
    QTest::newRow("save") << UnsavedAnswer::Save << "kept" << true << false;
    QTest::newRow("save, dialog cancelled") << UnsavedAnswer::Save << "" << false << true;
    QTest::newRow("don't save") << UnsavedAnswer::Discard << "" << true << true;
    QTest::newRow("cancel") << UnsavedAnswer::Cancel << "" << false << true;
}

void TestEditorCommands::unsavedChangesAreAskedAbout()
{
    QFETCH(UnsavedAnswer, answer);
    QFETCH(QString, saveChoice);
    QFETCH(bool, goesOn);
    QFETCH(bool, modifiedAfter);
    // Quit, closing the window and a change of language ask through mayLeaveProgrammes();
    // START and Guide through the same question (see the tests above).
    Rig rig({QStringLiteral("LD010-0006")});
    // With nothing edited, leaving is allowed without any question.
    QVERIFY(rig.commands->mayLeaveProgrammes()); // nothing edited: nothing asked
    QVERIFY(rig.questions.asked.isEmpty());
    FiveItems(rig);
    rig.questions.unsaved = answer;
    rig.questions.saveChoice = saveChoice;
    QCOMPARE(rig.commands->mayLeaveProgrammes(), goesOn);
    QCOMPARE(rig.questions.asked.first(), QStringLiteral("AskSaveChanges 0"));
    QCOMPARE(rig.editor->isModified(ProgrammeKind::Normal), modifiedAfter);
    // Whatever the answer, all five items are still there: asking never clears the programme.
    QCOMPARE(rig.committed(ProgrammeKind::Normal), 5);

    // Guide with Cancel: nothing asked further, nothing opened.
    if (answer == UnsavedAnswer::Cancel) {
        rig.questions.asked.clear();
        rig.commands->guide();
        // Guide asks which programme, then asks about saving, and stops at the Cancel without
        // opening a dialog.
        QCOMPARE(rig.questions.asked, QStringList({"AskOpen", "AskSaveChanges 0"}));
        QCOMPARE(rig.committed(ProgrammeKind::Normal), 5);
    }
}

void TestEditorCommands::eachProgrammeKeepsItsDisplayWindows()
{
    Rig rig({QStringLiteral("LD010-0006")});
    FiveItems(rig);
    rig.questions.saveChoice = QStringLiteral("normal");
    QVERIFY(rig.commands->saveFile());
    // These bytes are taken after the save, so the later comparison shows that the Normal file is
    // unchanged.
    const QByteArray saved = SavedBytes(rig, ProgrammeKind::Normal);
    // The on-call programme: an item added, then every item deleted.
    rig.editor->beginEditing(ProgrammeKind::Special, ModelFamily::HD);
    rig.addItem(EditorPage::Date);
    rig.editor->selectItem(ProgrammeKind::Special, 0);
    rig.questions.deleteAnswer = true;
    rig.editor->deleteAll();
    rig.editor->selectItem(ProgrammeKind::Special, 0);
    rig.editor->addItem(EditorPage::Time);
    rig.editor->commit();
    rig.editor->selectItem(ProgrammeKind::Special, 0);
    rig.editor->deleteItem();
    // The normal programme saves as before, its first item's window there.
    QCOMPARE(rig.session->programmes().normal.window(0).flag, 1);
    // The Normal programme must still save the same bytes and stay clean, so none of the Special
    // edits reached it.
    QCOMPARE(SavedBytes(rig, ProgrammeKind::Normal), saved);
    QVERIFY(!rig.editor->isModified(ProgrammeKind::Normal));
}

QTEST_MAIN(TestEditorCommands)
#include "tst_editor_commands.moc"
