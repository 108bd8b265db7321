/*
 * Drives the started application through its main window's buttons and menu actions and checks
 * what the editor, the session, the send controller and the saved files hold afterwards. Each test
 * builds a Started fixture, which seeds a program folder, writes settings and one registry file
 * per paired cross, and only then opens the application. Modal questions are answered by a
 * ModalAnswers object created before the click that raises them, and its shown list is compared
 * with the questions expected. Screenshots are taken only when TESSARO_SCREENSHOT_DIR is set.
 */
#include "ModalAnswers.h"
#include "SeededFolder.h"
#include "StartedApplication.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "editor/EditorRules.h"
#include "editor/ProgrammeEditor.h"
#include "link/SendSequence.h"
#include "programme/ProgrammeFile.h"
#include "ui/ApplicationWindows.h"
#include "ui/crosses/MasterSlaveWindow.h"
#include "ui/crosses/PairingWindow.h"
#include "ui/editor/AskOpenWindow.h"
#include "ui/editor/EditorArea.h"
#include "ui/editor/EditorCommandsWiring.h"
#include "ui/main/MainWindow.h"
#include "ui/send/SendController.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace tessaro;
using namespace tessaro::testing;

// Registers the enum with the meta-type system so that QTest::addColumn<ModelFamily> and QFETCH
// can carry it in the data-driven tests.
Q_DECLARE_METATYPE(tessaro::ModelFamily)

namespace {

// The application on a seeded program folder with the given crosses paired.
struct Started : StartedApplication
{

    // Returns false at the first step that fails, so the caller's QVERIFY stops the test before
    // the application opens on a half-written folder. The settings are saved before openWhenReady,
    // so the application reads them on start.
    bool start(const QStringList &paired)
    {
        if (!seeded.seed())
            return false;
        IniFile settings = IniFile::load(seeded.folder.settingsFile());
        settings.writeString("AnimationList", "LDList", "1,2,3,4,5");
        settings.writeString("AnimationList", "GBList", "1,2,3,4,5");
        settings.writeInt("system", "check", 1);
        // No transmitter to look for: the send goes no further than its questions.
        settings.writeBool("system", "manualport", true);
        // A port path chosen by hand that names no device.
        settings.writeString("system", "portpath", QStringLiteral("/dev/null-tessaro"));
        if (!settings.save())
            return false;
        // Created first so the per-cross registry files below have a folder to be saved in.
        QDir(seeded.dir.path()).mkpath(QStringLiteral("Regedit"));
        // Each paired cross gets Regedit/<number>.ini with check=1, for example
        // Regedit/LD010-0006.ini.
        for (const QString &cross : paired) {
            IniFile registry(seeded.folder.path(QStringLiteral("Regedit/%1.ini").arg(cross)));
            registry.writeInt("system", "check", 1);
            if (!registry.save())
                return false;
        }
        return openWhenReady();
    }
    MainWindow *main() const { return windows->mainWindow(); }
    ProgrammeEditor &editor() const { return windows->editorArea()->editor(); }
    // Looks the button up by object name among the main window's children.
    QPushButton *button(const char *name) const
    {
        return main()->findChild<QPushButton *>(QLatin1String(name));
    }
    void click(const char *name) { QTest::mouseClick(button(name), Qt::LeftButton); }
    // Committed items of pages without pictures, made for a family.
    void buildProgramme(ProgrammeKind kind, ModelFamily family, int count)
    {
        // Items alternate by index: for a count of 3 they are Date, Time, Date, each committed
        // before the next is added.
        editor().beginEditing(kind, family);
        for (int i = 0; i < count; ++i) {
            editor().addItem(i % 2 ? EditorPage::Time : EditorPage::Date);
            editor().commit();
        }
    }
    void screenshot(QWidget *window, const QString &name)
    {
        // Without this variable the call does nothing, so normal runs leave no images.
        const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        const QString language
            = qEnvironmentVariable("TESSARO_SCREENSHOT_LANGUAGE", QStringLiteral("FRANCAIS"));
        // The file is named folder/name_language.png, for example main_after_start_FRANCAIS.png
        // when no language is given.
        window->grab().save(QStringLiteral("%1/%2_%3.png").arg(folder, name, language));
    }
};

} // namespace

class TestCommands : public QObject
{
    Q_OBJECT

private slots:
    void startWithOneCrossOpensAPendingTexte();
    void startReplacesTheEditedProgramme_data();
    void startReplacesTheEditedProgramme();
    void guideFirstButtonOpensTheNormalProgrammeOfTheFamily();
    void askOpenIsCentredAndBorderless();
    void sendsGoThroughTheSelection_data();
    void sendsGoThroughTheSelection();
    void saveBeforeASendIsTheEditorsSave();
    void hiddenEntriesKeepTheirCommands();
};

void TestCommands::startWithOneCrossOpensAPendingTexte()
{
    Started s;
    QVERIFY(s.start({QStringLiteral("LD010-0006")}));
    // Before START the two-line text button is off.
    QVERIFY(!s.button("btn5")->isEnabled());
    // The programme's title is grey until START, live after it.
    QVERIFY(!s.main()->titleLabel()->isEnabled());
    // btn11 is START; with one cross paired it opens a pending Normal item on the Text page
    // without asking which crosses to use.
    s.click("btn11");
    QVERIFY(s.main()->titleLabel()->isEnabled());
    QCOMPARE(s.editor().pageState().page, std::optional(EditorPage::Text));
    QCOMPARE(s.editor().pendingKind(), std::optional(ProgrammeKind::Normal));
    QVERIFY(s.button("btn5")->isEnabled());
    QVERIFY(s.button("btn6")->isEnabled()); // an HD cross shows two-line texts
    QVERIFY(s.button("OK")->isEnabled());
    // modelFamily is an int in the session, hence the cast on the expected enum.
    QCOMPARE(s.session->modelFamily, static_cast<int>(ModelFamily::HD));
    // The send button comes with the first item in the list.
    QVERIFY(!s.button("button6")->isEnabled());
    // OK commits the pending item, which gives the list its first item and so enables the send
    // button.
    s.click("OK");
    QVERIFY(s.button("button6")->isEnabled());
    QVERIFY(!s.button("cxButton5")->isEnabled());
    s.screenshot(s.main(), QStringLiteral("main_after_start"));
}

void TestCommands::startReplacesTheEditedProgramme_data()
{
    // madeFor is the family the edited programme is built for; questions counts the modal dialogs
    // shown; kept is the number of Normal items left.
    QTest::addColumn<ModelFamily>("madeFor");
    QTest::addColumn<int>("questions");
    QTest::addColumn<int>("kept");
    // Same family: the unsaved changes (don't save), then DeleteALL (no) keeps the items.
    QTest::newRow("same family") << ModelFamily::HD << 2 << 3;
    // Another family: the unsaved changes only, the items go.
    QTest::newRow("other family") << ModelFamily::GB << 1 << 0;
}

void TestCommands::startReplacesTheEditedProgramme()
{
    QFETCH(ModelFamily, madeFor);
    QFETCH(int, questions);
    QFETCH(int, kept);
    Started s;
    QVERIFY(s.start({QStringLiteral("LD010-0006")}));
    s.buildProgramme(ProgrammeKind::Normal, madeFor, 3);
    // Queued before the click because the questions are modal: the first answer picks "don't
    // save", the second answers No.
    ModalAnswers answers(
        {ModalAnswers::clickChild("ButtonDontSave"), ModalAnswers::button(QMessageBox::No)});
    s.click("btn11");
    // With another family only one dialog appears, so the second queued answer goes unused.
    QCOMPARE(answers.shown.size(), questions);
    // The first question is the AskSaveChanges text filled with the ProgramName text.
    QCOMPARE(answers.shown.first(),
             s.session->messages()
                 .text(QStringLiteral("AskSaveChanges"))
                 .arg(s.session->messages().text(QStringLiteral("ProgramName"))));
    if (questions > 1)
        QCOMPARE(answers.shown.at(1), s.session->messages().text(QStringLiteral("DeleteALL")));
    QCOMPARE(s.editor().committedCount(ProgrammeKind::Normal), kept);
    // The list stays usable with what it keeps.
    QCOMPARE(s.main()->findChild<QWidget *>(QStringLiteral("listview2"))->isEnabled(), kept > 0);
    QCOMPARE(s.editor().pageState().page, std::optional(EditorPage::Text));
}

void TestCommands::guideFirstButtonOpensTheNormalProgrammeOfTheFamily()
{
    Started s;
    QVERIFY(s.start({QStringLiteral("LD010-0006")}));
    // A programme of two items saved earlier for the HD family, none for the special one.
    s.buildProgramme(ProgrammeKind::Normal, ModelFamily::HD, 2);
    // The file is written into Data1/HD, the family's folder, so the file dialog opened by Guide
    // can find semaine.db there.
    const QString folder = s.seeded.folder.path(QStringLiteral("Data1/HD"));
    QVERIFY(QDir().mkpath(folder));
    QString error;
    QVERIFY2(SaveProgrammeFile(s.session->programmes(), ProgrammeKind::Normal, {s.seeded.folder},
                               folder + QStringLiteral("/semaine.db"), &error),
             qPrintable(error));
    // Emptying the list after saving leaves an unsaved change for Guide to ask about.
    s.editor().clearProgramme(ProgrammeKind::Normal, true);

    // The emptied list is a change not saved: Guide asks about it first.
    ModalAnswers answers({ModalAnswers::clickChild("Button1"),
                          ModalAnswers::clickChild("ButtonDontSave"),
                          ModalAnswers::chooseFile(QStringLiteral("semaine.db"))});
    s.click("btn13");
    QCOMPARE(answers.shown.first(), QStringLiteral("frmAskOpen"));
    QCOMPARE(answers.shown.size(), 3);
    QVERIFY(!s.main()->isWindowModified()); // what Guide opened is its file
    QCOMPARE(s.editor().editedKind(), std::optional(ProgrammeKind::Normal));
    // Both saved items come back from the file.
    QCOMPARE(s.editor().committedCount(ProgrammeKind::Normal), 2);
    QCOMPARE(s.editor().pageState().page, std::optional(EditorPage::Animation));
    QVERIFY(s.main()->findChild<QWidget *>(QStringLiteral("listview2"))->isEnabled());
}

void TestCommands::askOpenIsCentredAndBorderless()
{
    Started s;
    QVERIFY(s.start({QStringLiteral("LD010-0006")}));
    // The ask-open window is taken from the editor commands wiring and asked directly, without a
    // button click.
    AskOpenWindow *window = s.windows->editorCommands()->askOpenWindow();
    QVERIFY(window->windowFlags() & Qt::FramelessWindowHint);
    QPoint centre;
    // ask() blocks in its own loop, so the check runs from a timer: it records the centre while
    // the window is shown and then clicks the special button to end the loop.
    QTimer::singleShot(50, window, [&] {
        centre = window->geometry().center();
        s.screenshot(window, QStringLiteral("frmAskOpen"));
        window->specialButton()->click();
    });
    // The special button makes ask() return 2.
    QCOMPARE(window->ask(), 2);
    const QPoint screenCentre = window->screen()->availableGeometry().center();
    // A tolerance of 2 pixels in Manhattan distance allows for rounding when the window is
    // centred.
    QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(centre.x()).arg(centre.y())));
}

void TestCommands::sendsGoThroughTheSelection_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("SET TIME") << "TimeMenu";
    QTest::newRow("send button") << "button6";
}

void TestCommands::sendsGoThroughTheSelection()
{
    QFETCH(QString, command);
    Started s;
    // Two crosses are paired, so START cannot pick the crosses alone and the send has to ask for
    // them.
    QVERIFY(s.start({QStringLiteral("LD010-0006"), QStringLiteral("LD010-0007")}));
    s.buildProgramme(ProgrammeKind::Normal, ModelFamily::HD, 2);
    // Selecting item 1 first makes the return to item 0 after the cancelled send observable.
    s.editor().selectItem(ProgrammeKind::Normal, 1);
    // No selection was made at START: the send asks for one; cancelling it sends nothing.
    ModalAnswers answers({ModalAnswers::reject()});
    if (command == u"TimeMenu")
        s.main()->menuAction(command)->trigger();
    else
        s.click("button6");
    // Only the selection window appears, and the single reject() answer cancels it.
    QCOMPARE(answers.shown, QStringList {QStringLiteral("FRegeditShow")});
    // The send type is already set to Programme even though the cancelled selection stops the
    // send.
    QCOMPARE(s.windows->sendController()->sendType(), SendType::Programme);
    QVERIFY(!s.windows->sendController()->isSending());
    // Afterwards the first item is shown again.
    QCOMPARE(s.editor().currentItem(), 0);
    QCOMPARE(s.editor().lists().selectedNormal, 0);
}

void TestCommands::saveBeforeASendIsTheEditorsSave()
{
    Started s;
    QVERIFY(s.start({QStringLiteral("LD010-0006")}));
    // Sets the family that START would have chosen; the save below lands in that family's folder,
    // Data1/HD.
    s.session->selection().family = static_cast<int>(ModelFamily::HD);
    s.buildProgramme(ProgrammeKind::Normal, ModelFamily::HD, 2);
    QVERIFY(s.main()->isWindowModified());
    // The level and the hours confirmed, yes to saving first, where, then no to the send.
    ModalAnswers answers({ModalAnswers::clickChild("Button1"), ModalAnswers::clickChild("Button9"),
                          ModalAnswers::button(QMessageBox::Yes),
                          ModalAnswers::chooseFile(QStringLiteral("avant-envoi")),
                          ModalAnswers::button(QMessageBox::No)});
    s.click("button6");
    QCOMPARE(answers.shown.size(), 5);
    // The dialog was given avant-envoi, and the file is created with the .db extension in
    // Data1/HD.
    const QString saved = s.seeded.folder.path(QStringLiteral("Data1/HD/avant-envoi.db"));
    QVERIFY(QFile::exists(saved));
    // Saved as Save saves: nothing left to save, the file is the programme's and listed first.
    QVERIFY(!s.editor().isModified(ProgrammeKind::Normal));
    QVERIFY(!s.main()->isWindowModified());
    QCOMPARE(s.editor().filePath(ProgrammeKind::Normal), saved);
    // The saved file heads the recent files list.
    QCOMPARE(s.windows->editorCommands()->commands().recentFiles().value(0), saved);
    QVERIFY(!s.windows->sendController()->isSending());
}

void TestCommands::hiddenEntriesKeepTheirCommands()
{
    Started s;
    QVERIFY(s.start({QStringLiteral("LD010-0006")}));
    // Out of the user's reach, still with their windows.
    const struct
    {
        const char *entry;
        QWidget *window;
    } opening[] = {{"mniN4", s.windows->masterSlaveWindow()},
                   {"Register1", s.windows->pairingWindow()},
                   {"mniregister2", s.windows->pairingWindow()}};
    for (const auto &entry : opening) {
        QAction *action = s.main()->menuAction(QLatin1String(entry.entry));
        // The entry is hidden from the menu but still triggerable.
        QVERIFY2(!action->isVisible(), entry.entry);
        action->trigger();
        QVERIFY2(entry.window->isVisible(), entry.entry);
        // Hidden again so that the next entry's check is not met by a window left open; Register1
        // and mniregister2 share the pairing window.
        entry.window->hide();
    }
    // Save1 offers the file dialog in the family's folder of Data1; what it writes opens again.
    s.buildProgramme(ProgrammeKind::Normal, ModelFamily::HD, 2);
    QVERIFY(s.main()->isWindowModified());
    // chooseFile gets "copie" without an extension; the file is written as copie.db.
    ModalAnswers saveAnswers({ModalAnswers::chooseFile(QStringLiteral("copie"))});
    s.main()->menuAction(QStringLiteral("Save1"))->trigger();
    const QString saved = s.seeded.folder.path(QStringLiteral("Data1/HD/copie.db"));
    QVERIFY(QFile::exists(saved));
    QVERIFY(!s.main()->isWindowModified());
    // Clearing the saved programme marks the window modified again, so Open has a change to ask
    // about.
    s.editor().clearProgramme(ProgrammeKind::Normal, true);
    QVERIFY(s.main()->isWindowModified());
    // Open looks in the folder of the crosses chosen, as START would have set it.
    s.session->selection().family = static_cast<int>(ModelFamily::HD);
    // "Don't save" discards the cleared list, then copie.db is picked in the dialog.
    ModalAnswers openAnswers({ModalAnswers::clickChild("ButtonDontSave"),
                              ModalAnswers::chooseFile(QStringLiteral("copie.db"))});
    s.main()->menuAction(QStringLiteral("Open1"))->trigger();
    // Both items written by Save1 are read back by Open1.
    QCOMPARE(s.editor().committedCount(ProgrammeKind::Normal), 2);
    QVERIFY(!s.main()->isWindowModified());
}

// Creates the application object and runs each private slot as a test.
QTEST_MAIN(TestCommands)
#include "tst_commands.moc"
