#include "SeededFolder.h"

#include "app/EditorCommands.h"
#include "app/Session.h"
#include "core/IniFile.h"
#include "editor/EditorRules.h"
#include "editor/ProgrammeEditor.h"
#include "programme/ProgrammeFile.h"
#include "programme/paradox/ParadoxTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>

using namespace tessaro;
using namespace tessaro::testing;

Q_DECLARE_METATYPE(tessaro::ModelFamily)

namespace {

// Every question answered from a script, and every window recorded.
class ScriptedQuestions : public EditorQuestions, public CommandQuestions
{
public:
    QStringList asked;
    bool saveAnswer = false;
    bool deleteAnswer = false;
    QString saveChoice; // a file name, put in the folder the dialog starts in
    QString openChoice; // likewise
    int whichProgramme = 1;
    QString dialogFolder;
    QStringList listed; // the programme files the open dialog showed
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
    bool askSaveProgramme() override
    {
        asked.append(QStringLiteral("AskSavetext"));
        return saveAnswer;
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
    void tellError(const QString &text) override { errors.append(text); }
};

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
    NoPainter painter;
    std::unique_ptr<ProgrammeEditor> editor;
    std::unique_ptr<EditorCommands> commands;
    QStringList hooks;
    int widthLimit = 0;

    explicit Rig(const QStringList &paired)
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
        for (const QString &cross : paired) {
            IniFile registry(seeded.folder.path(QStringLiteral("Regedit/%1.ini").arg(cross)));
            registry.writeInt("system", "check", 1);
            QVERIFY(registry.save());
        }
        session = std::make_unique<Session>(seeded.folder);
        editor = std::make_unique<ProgrammeEditor>(session->programmes(), session->pictures(),
                                                   questions, painter);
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
};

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
    Rig rig({QStringLiteral("LD010-0006"), QStringLiteral("GB010-0007")});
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

void TestEditorCommands::newProgrammeReplacesTheEditedOne_data()
{
    QTest::addColumn<QString>("cross"); // paired now; the programme was made for HD
    QTest::addColumn<bool>("save");
    QTest::addColumn<bool>("deleteAll");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<int>("kept");
    const QString hd = QStringLiteral("LD010-0006");
    const QString gb = QStringLiteral("GB010-0001");
    const QStringList saveAndDelete {"AskSavetext", "save dialog", "DeleteALL"};
    QTest::newRow("same family, keep")
        << hd << false << false << QStringList {"AskSavetext", "DeleteALL"} << 2;
    QTest::newRow("same family, delete")
        << hd << false << true << QStringList {"AskSavetext", "DeleteALL"} << 0;
    QTest::newRow("same family, save") << hd << true << true << saveAndDelete << 0;
    QTest::newRow("other family") << gb << false << false << QStringList {"AskSavetext"} << 0;
    QTest::newRow("other family, save")
        << gb << true << false << QStringList {"AskSavetext", "save dialog"} << 0;
}

void TestEditorCommands::newProgrammeReplacesTheEditedOne()
{
    QFETCH(QString, cross);
    QFETCH(bool, save);
    QFETCH(bool, deleteAll);
    QFETCH(QStringList, asked);
    QFETCH(int, kept);
    Rig rig({cross});
    rig.editor->beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    rig.addItem(EditorPage::Date);
    rig.addItem(EditorPage::Time);
    rig.questions.saveAnswer = save;
    rig.questions.deleteAnswer = deleteAll;
    rig.questions.saveChoice = QStringLiteral("garde");
    rig.commands->start();
    QCOMPARE(rig.questions.asked, asked);
    QCOMPARE(rig.committed(ProgrammeKind::Normal), kept);
    // The new Texte item waits after what is left.
    QCOMPARE(rig.editor->pendingKind(), std::optional(ProgrammeKind::Normal));
    if (kept > 0) // "no" gives the normal list back
        QVERIFY(rig.editor->lists().normalEnabled);
    if (save) {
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
            QVERIFY(QFile::rename(path, path + paradox::NewFileSuffix));
        }
    }
    rig.questions.whichProgramme = answer;
    rig.questions.openChoice = QStringLiteral("last.db");
    rig.commands->guide();
    QCOMPARE(rig.questions.asked, QStringList({"AskOpen", "open dialog"}));
    QCOMPARE(rig.questions.dialogFolder, rig.seeded.folder.path(folder));
    QCOMPARE(rig.questions.listed, QStringList {QStringLiteral("last.db")});
    QVERIFY2(rig.questions.errors.isEmpty(), qPrintable(rig.questions.errors.join(u'\n')));
    QCOMPARE(rig.editor->editedKind(), std::optional(kind));
    QCOMPARE(rig.committed(kind), 3);
    // Guide ends on the animation page with a pending animation.
    QCOMPARE(rig.editor->pageState().page, std::optional(EditorPage::Animation));
    QCOMPARE(rig.editor->pendingKind(), std::optional(kind));
}

void TestEditorCommands::guideNeverLosesTheProgramme_data()
{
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
    QFile broken(rig.seeded.folder.path(QStringLiteral("Data1/HD/broken.db")));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a table");
    broken.close();
    rig.questions.whichProgramme = 1;
    rig.questions.openChoice = choice;
    rig.commands->guide();
    // The programme being replaced is offered for saving, as START does.
    QCOMPARE(rig.questions.asked.first(2), QStringList({"AskOpen", "AskSavetext"}));
    QCOMPARE(rig.committed(ProgrammeKind::Normal), 2);
    QCOMPARE(PageOfKind(rig.session->programmes().normal.item(1).kind()), EditorPage::Time);
    QCOMPARE(rig.questions.errors.size(), error ? 1 : 0);
}

void TestEditorCommands::sendStopsThePreviewThenShowsTheFirstItem()
{
    Rig rig({QStringLiteral("LD010-0006")});
    rig.commands->sendProgramme(ProgrammeKind::Special);
    QCOMPARE(rig.hooks, QStringList({"stop preview", "send 1"}));
    QCOMPARE(rig.editor->currentItem(), -1);

    rig.hooks.clear();
    rig.editor->beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    rig.addTexte(QStringLiteral("Un"));
    rig.addTexte(QStringLiteral("Deux"));
    rig.commands->sendProgramme(ProgrammeKind::Normal);
    QCOMPARE(rig.hooks, QStringList({"stop preview", "send 0"}));
    QCOMPARE(rig.editor->currentItem(), 0);
    QCOMPARE(rig.editor->lists().selectedNormal, 0);
    QCOMPARE(rig.editor->pageState().text, QStringLiteral("Un"));
}

QTEST_MAIN(TestEditorCommands)
#include "tst_editor_commands.moc"
