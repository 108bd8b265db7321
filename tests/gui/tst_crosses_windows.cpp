/*
 * Tests the windows that manage crosses: pairing and its failure window, crosses selection,
 * deletion, master/slave setup, brightness and port settings. Each test builds a Rig, a temporary
 * program folder holding tiaoping.ini and Regedit/<cross>.ini files, with a Session over it and a
 * DeviceOperationRunner driving a ScriptedTransport on a VirtualClock. A test queues the
 * transmitter's replies (0xAA or silence) before pressing a button, waits for the window's signal,
 * then checks the bytes written, the settings file and the registry folder. Modal message boxes
 * are answered by polling timers or single-shot timers that run inside the box's own event loop.
 */
#include "Bytes.h"
#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "link/DeviceOperationRunner.h"
#include "localisation/LanguageFile.h"
#include "localisation/MessageTable.h"
#include "ui/crosses/BrightnessWindows.h"
#include "ui/crosses/DeleteCrossesWindow.h"
#include "ui/crosses/MasterSlaveWindow.h"
#include "ui/crosses/PairingWindow.h"
#include "ui/crosses/PortSettingsWindow.h"
#include "ui/crosses/RegisterFailWindow.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/localisation/RadioGroup.h"
#include "ui/localisation/WindowTranslator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace tessaro;
using tessaro::testing::bytes;
using tessaro::testing::RecordingStatusSink;
using tessaro::testing::ScriptedTransport;

namespace {

// A program folder with paired crosses, a manual port, and a scripted transmitter behind a
// real device worker.
struct Rig
{
    // Declared first because members are built in declaration order: folder needs dir's path, and
    // session needs folder.
    QTemporaryDir dir;
    ProgramFolder folder {dir.path()};
    Session session {folder};
    // Clock and transport are created with new and handed to the runner as unique_ptrs below; the
    // Rig keeps raw pointers only to queue replies and read what was written.
    VirtualClock *clock = new VirtualClock(1000);
    ScriptedTransport *transport = new ScriptedTransport(*clock);
    RecordingStatusSink status;
    // Takes ownership of transport and clock, so the Rig never deletes them itself.
    DeviceOperationRunner runner {std::unique_ptr<Transport>(transport),
                                  std::unique_ptr<LinkClock>(clock), status};
    ProgressWindow progress;
    // Device access built on the runner and the progress window, as the windows under test take
    // it.
    DeviceAccess device {&runner, &progress};

    // Settings start with check=1, style=0, a manual port at /dev/ttyFAKE0 and ENGLISH; each
    // paired cross gets a registry file with using=0.
    explicit Rig(const QStringList &paired = {})
    {
        QDir(dir.path()).mkpath(QStringLiteral("Regedit"));
        writeFile(QStringLiteral("tiaoping.ini"),
                  "[system]\ncheck=1\nstyle=0\nmanualport=1\nportpath=/dev/ttyFAKE0\n"
                  "[Language]\nLanguage=ENGLISH\n");
        for (const QString &cross : paired)
            writeFile(QStringLiteral("Regedit/%1.ini").arg(cross), "[system]\ncheck=1\nusing=0\n");
        // Starts as already registered; a pairing test resets it to 0 to see it set again.
        session.registrationState = 1;
        // Short status texts that the master/slave test compares against its status labels.
        session.messages().setText(QStringLiteral("SendingOk"), QStringLiteral("ok"));
        session.messages().setText(QStringLiteral("AnswerError"), QStringLiteral("no answer"));
    }
    void writeFile(const QString &name, const QByteArray &text) const
    {
        QFile file(folder.path(name));
        // QVERIFY returns only from writeFile on failure; the failure is still recorded against
        // the running test.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    IniFile settings() const { return IniFile::load(folder.settingsFile()); }
    QStringList registry() const
    {
        // File names come back sorted by name, so tests can compare exact ordered lists.
        return QDir(folder.path(QStringLiteral("Regedit"))).entryList(QDir::Files, QDir::Name);
    }
};

// Answers the next modal message box with `button` as soon as it appears.
void answerNextMessageBox(QMessageBox::StandardButton button, QString *informative = nullptr)
{
    // Polls every 10 ms until a visible box with that button exists; because the box is modal, the
    // click happens inside its event loop and unblocks the call that opened it.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, button, informative] {
        const QWidgetList widgets = QApplication::topLevelWidgets();
        for (QWidget *widget : widgets) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            // Boxes without the requested button are passed over and polling continues.
            if (box && box->isVisible() && box->button(button)) {
                // The informative text, not the main text, is what the deletion test compares.
                if (informative)
                    *informative = box->informativeText();
                box->button(button)->click();
                // The timer removes itself after its one answer; informative must still be alive
                // when the box appears.
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start();
}

// Saves what a window looks like when TESSARO_SCREENSHOT_DIR names a folder: as built, and in
// the shipped language TESSARO_SCREENSHOT_LANGUAGE names.
void screenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Shown and given time to paint so that grab() captures a laid-out window.
    window->show();
    QTest::qWait(100);
    window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
    const QString language = qEnvironmentVariable("TESSARO_SCREENSHOT_LANGUAGE");
    if (language.isEmpty())
        return;
    MessageTable messages;
    const LanguageFile file
        = LanguageFile::load(ProgramFolder(qEnvironmentVariable("TESSARO_SEED_DIR")), language);
    ApplyLanguage(window, file, messages, nullptr);
    // Translated texts can change the window's size, so it is resized before the second image.
    window->adjustSize();
    QTest::qWait(100);
    window->grab().save(folder + u'/' + name + u'_' + language + QStringLiteral(".png"));
}

} // namespace

class TestCrossesWindows : public QObject
{
    Q_OBJECT

private slots:
    void pairingFieldsTakeCapitalsAndMoveOn();
    void pairingWritesTheRegistryAndAsksForAnother();
    void pairingWithoutAnswerShowsTheFailureWindow();
    void failureWindowShowsThePanelOfTheLanguage();
    void selectionTicksAndConfirms();
    void selectionSyncAnswerIsSavedWithTheProgramme();
    void selectionClosedOtherwiseIsCancelled();
    void selectionRefusesMoreCrossesThanASendReaches();
    void deletionListsDeletesAndResetsWhenEmpty();
    void masterSlaveSetSendsEveryCrossItsAddress();
    void brightnessLevelWindowAndSettingsForm();
    void portSettingsStoreAndSendTheOptions();
};

void TestCrossesWindows::pairingFieldsTakeCapitalsAndMoveOn()
{
    Rig rig;
    PairingWindow window(rig.session, rig.device, nullptr);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // "l1d" becomes "LD": the digit is dropped, lower case is raised, and two letters fill the
    // field, so focus moves on.
    QTest::keyClicks(window.field(0), QStringLiteral("l1d"));
    QCOMPARE(window.field(0)->text(), QStringLiteral("LD"));
    QCOMPARE(window.focusWidget(), window.field(1));
    // "0x1f" becomes "01F": the x is dropped and three characters fill the second field.
    QTest::keyClicks(window.field(1), QStringLiteral("0x1f"));
    QCOMPARE(window.field(1)->text(), QStringLiteral("01F"));
    QCOMPARE(window.focusWidget(), window.field(2));
    // OK stays off until the third field holds four characters.
    QVERIFY(!window.okButton()->isEnabled());
    QTest::keyClicks(window.field(2), QStringLiteral("0006"));
    QVERIFY(window.okButton()->isEnabled());
    QTest::keyClick(window.field(2), Qt::Key_Backspace);
    QVERIFY(!window.okButton()->isEnabled());
    // Backspace leaves "000", so OK goes off; crossNumber joins the fields with a dash, giving
    // LD01F-000.
    QCOMPARE(window.crossNumber(), QStringLiteral("LD01F-000"));
    screenshot(&window, QStringLiteral("RER"));
}

void TestCrossesWindows::pairingWritesTheRegistryAndAsksForAnother()
{
    Rig rig;
    // Unregistered, so the test can see a successful pairing set it to 1.
    rig.session.registrationState = 0;
    // One acknowledgement byte answers the handshake.
    rig.transport->queueReply(bytes({0xAA}));
    PairingWindow window(rig.session, rig.device, nullptr);
    window.show();
    window.field(0)->setText(QStringLiteral("FP"));
    window.field(1)->setText(QStringLiteral("010"));
    window.field(2)->setText(QStringLiteral("0001"));
    QSignalSpy paired(&window, &PairingWindow::paired);
    // Queued before the click; Yes answers the question that follows a successful pairing.
    answerNextMessageBox(QMessageBox::Yes);
    window.okButton()->click();
    // OK is disabled while the pairing is under way.
    QVERIFY(!window.okButton()->isEnabled());
    QVERIFY(paired.wait(5000));
    QCOMPARE(paired.first().first().toString(), QStringLiteral("FP010-0001"));
    QCOMPARE(rig.registry(), QStringList {"FP010-0001.ini"});
    QCOMPARE(rig.settings().readInt("system", "check", -1), 1);
    QCOMPARE(rig.settings().readInt("system", "style", -1), 1);
    QCOMPARE(rig.session.registrationState, 1);
    // The handshake is the clock command, sent to the path chosen by hand.
    QCOMPARE(rig.transport->lastOpenedName(), QStringLiteral("/dev/ttyFAKE0"));
    // Eleven bytes from offset 5 are the cross number followed by one command byte.
    QCOMPARE(rig.transport->written().mid(5, 11), QByteArray("FP010-0001\xDA"));

    // Yes: the window empties itself for the next number.
    QTRY_COMPARE(window.field(0)->text(), QString());
    QCOMPARE(window.progressBar()->value(), 0);
    QVERIFY(window.isVisible());
    QVERIFY(!rig.session.relaunch().restartRequested());
}

void TestCrossesWindows::pairingWithoutAnswerShowsTheFailureWindow()
{
    Rig rig;
    // Silence stands for a transmitter that never answers.
    rig.transport->queueSilence();
    RegisterFailWindow fail;
    PairingWindow window(rig.session, rig.device, &fail);
    window.show();
    window.field(0)->setText(QStringLiteral("LD"));
    window.field(1)->setText(QStringLiteral("010"));
    window.field(2)->setText(QStringLiteral("0009"));
    QSignalSpy failed(&window, &PairingWindow::pairingFailed);
    window.okButton()->click();
    QVERIFY(failed.wait(5000));
    // The failure window passed to the pairing window is shown, in the language of the settings.
    QVERIFY(fail.isVisible());
    QCOMPARE(fail.shownLanguage(), QStringLiteral("ENGLISH"));
    QVERIFY(rig.registry().isEmpty());
    // Nothing is registered and style was not set: either the key is absent or it keeps the 0 the
    // Rig wrote.
    QVERIFY(!rig.settings().hasKey("system", "style")
            || rig.settings().readInt("system", "style", 0) == 0);
    // OK comes back on and the progress bar is reset for another try.
    QVERIFY(window.okButton()->isEnabled());
    QCOMPARE(window.progressBar()->value(), 0);
}

void TestCrossesWindows::failureWindowShowsThePanelOfTheLanguage()
{
    RegisterFailWindow fail;
    // The address given here ends up in the panel as a mailto link.
    fail.setLanguage(QStringLiteral("FRANCAIS"), QStringLiteral("support@example.org"));
    QCOMPARE(fail.shownLanguage(), QStringLiteral("FRANCAIS"));
    auto *panel = fail.findChild<QLabel *>(QStringLiteral("Panel1"));
    QVERIFY(panel->text().contains(QStringLiteral("mailto:support@example.org")));
    QVERIFY(panel->text().contains(QStringLiteral("doivent être en MAJUSCULES.")));
    // A message window has its OK button.
    auto *ok = fail.findChild<QDialogButtonBox *>();
    QVERIFY(ok && ok->button(QDialogButtonBox::Ok));
    screenshot(&fail, QStringLiteral("RegisterFail"));
    // For Chinese shownLanguage is empty.
    fail.setLanguage(QStringLiteral("Chinese"), QString());
    QCOMPARE(fail.shownLanguage(), QString());
}

void TestCrossesWindows::selectionSyncAnswerIsSavedWithTheProgramme()
{
    Rig rig({"LD010-0006", "LD010-0007"});
    SelectionWindow window(rig.session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Ticking the second LD cross enables the sync group.
    window.list()->item(1)->setCheckState(Qt::Checked);
    QVERIFY(window.syncGroup()->isEnabled());
    // Choice 0 with OK sets syncChosen in the selection and isyesorno in the programmes.
    window.choice()->setItemIndex(0);
    window.okButton()->click();
    QVERIFY(rig.session.selection().syncChosen);
    QVERIFY(rig.session.programmes().isyesorno);
}

void TestCrossesWindows::selectionTicksAndConfirms()
{
    Rig rig({"LD010-0006", "LD010-0007", "FP010-0001"});
    // LD010-0007 is rewritten with using=1, so it starts marked as in use.
    rig.writeFile(QStringLiteral("Regedit/LD010-0007.ini"), "[system]\ncheck=1\nusing=1\n");
    SelectionWindow window(rig.session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Listed by name: FP010-0001, LD010-0006, LD010-0007; the FP cross comes first and is
    // ticked, then LD010-0007's "using" takes the LD family.
    QCOMPARE(window.list()->count(), 3);
    QCOMPARE(window.list()->item(0)->checkState(), Qt::Unchecked);
    QCOMPARE(window.list()->item(1)->checkState(), Qt::Checked);
    QCOMPARE(window.list()->item(2)->checkState(), Qt::Checked);
    QVERIFY(window.syncGroup()->isEnabled());
    // Choice 1 is the default and hides the sync field; choice 0 shows it, starting with the first
    // LD cross's number and a space.
    QCOMPARE(window.choice()->itemIndex(), 1);
    QVERIFY(window.syncField()->isHidden());
    window.choice()->setItemIndex(0);
    QVERIFY(!window.syncField()->isHidden());
    QVERIFY(window.syncField()->text().startsWith(QStringLiteral("LD010-0006 ")));
    screenshot(&window, QStringLiteral("FRegeditShow"));

    // The user ticks the FP cross: the LD crosses go.
    window.list()->item(0)->setCheckState(Qt::Checked);
    QCOMPARE(window.list()->item(1)->checkState(), Qt::Unchecked);
    QVERIFY(!window.syncGroup()->isEnabled());
    // Ticking the FP cross unticks the LD crosses, disables the sync group and sets the choice
    // back to 1.
    QCOMPARE(window.choice()->itemIndex(), 1);

    window.okButton()->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(rig.session.selection().crosses, QStringList {"FP010-0001"});
    QVERIFY(rig.session.selection().fp);
    QVERIFY(!rig.session.selection().syncChosen);
    // With the FP cross chosen, the session's modelFamily is 0.
    QCOMPARE(rig.session.modelFamily, 0);
    // OK moves the using flag: on for the chosen FP cross, off for LD010-0007.
    QVERIFY(IniFile::load(rig.folder.path("Regedit/FP010-0001.ini"))
                .readBool("system", "using", false));
    QVERIFY(!IniFile::load(rig.folder.path("Regedit/LD010-0007.ini"))
                 .readBool("system", "using", true));
}

void TestCrossesWindows::selectionClosedOtherwiseIsCancelled()
{
    Rig rig({"LD010-0006", "LD010-0007"});
    SelectionWindow window(rig.session);
    // setCrosses limits the list to the crosses named, here one of the two paired.
    window.setCrosses({"LD010-0007"});
    window.show();
    QCOMPARE(window.list()->count(), 1);
    // Closing by reject marks the selection cancelled and leaves it with no crosses.
    window.reject();
    QVERIFY(rig.session.selection().cancelled);
    QCOMPARE(rig.session.selection().crosses.size(), 0);
}

void TestCrossesWindows::selectionRefusesMoreCrossesThanASendReaches()
{
    QStringList paired;
    // One cross more than a send reaches, numbered with four padded digits: LD010-0001 to
    // LD010-0062 when MaxSendCrosses is 61.
    for (int n = 1; n <= MaxSendCrosses + 1; ++n)
        paired.append(QStringLiteral("LD010-%1").arg(n, 4, 10, QLatin1Char('0')));
    Rig rig(paired);
    // The two placeholders are filled with the limit and the number ticked.
    rig.session.messages().setText(Msg::TooManyCrosses, QStringLiteral("at most %1, not %2"));
    SelectionWindow window(rig.session);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (int i = 0; i < window.list()->count(); ++i)
        window.list()->item(i)->setCheckState(Qt::Checked);

    // OK says why and leaves the window open: no cross is left out without a word.
    QString said;
    // A zero-delay timer runs once the box's modal loop starts; it reads the text and closes the
    // box so the click returns.
    QTimer::singleShot(0, [&said] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            said = box->text();
            box->close();
        }
    });
    window.okButton()->click();
    QCOMPARE(said, QStringLiteral("at most 61, not 62"));
    QVERIFY(window.isVisible());
    // Refused: no crosses are stored and the window stays open.
    QCOMPARE(rig.session.selection().crosses.size(), 0);

    // With one unticked, the other 61 are taken.
    window.list()->item(0)->setCheckState(Qt::Unchecked);
    window.okButton()->click();
    QCOMPARE(window.result(), int(QDialog::Accepted));
    // The remaining crosses are taken in list order, which equals paired without its first entry.
    QCOMPARE(rig.session.selection().crosses, paired.mid(1));
}

void TestCrossesWindows::deletionListsDeletesAndResetsWhenEmpty()
{
    Rig rig({"LD010-0006", "FP010-0001"});
    DeleteCrossesWindow window(rig.session, rig.device);
    window.show();
    QCOMPARE(window.list()->count(), 2);
    // Rig wrote style=0; it reads 1 once the window is shown with two crosses.
    QCOMPARE(rig.settings().readInt("system", "style", -1), 1);
    screenshot(&window, QStringLiteral("frmdel"));

    // Deleting asks first, naming the crosses; Cancel keeps them.
    window.list()->item(0)->setSelected(true); // FP010-0001
    window.list()->item(1)->setSelected(true);
    QString asked;
    answerNextMessageBox(QMessageBox::Cancel, &asked);
    window.deleteButton()->click();
    // The informative text names every selected cross, one per line, in list order.
    QCOMPARE(asked, QStringLiteral("FP010-0001\nLD010-0006"));
    QCOMPARE(rig.registry().size(), 2);
    window.list()->clearSelection();
    window.list()->item(0)->setSelected(true);
    answerNextMessageBox(QMessageBox::Yes, &asked);
    window.deleteButton()->click();
    QCOMPARE(asked, QStringLiteral("FP010-0001"));
    QCOMPARE(rig.registry(), QStringList {"LD010-0006.ini"});
    // Deleting the FP cross sets style back to 0.
    QCOMPARE(rig.settings().readInt("system", "style", -1), 0);

    // One cross left: closing keeps check.
    window.close();
    // Closing with a cross still registered leaves check at 1.
    QCOMPARE(rig.settings().readInt("system", "check", -1), 1);

    window.show();
    window.list()->item(0)->setSelected(true);
    answerNextMessageBox(QMessageBox::Yes);
    window.deleteButton()->click();
    QCOMPARE(window.list()->count(), 0);
    window.close();
    // Once the last cross is deleted, closing sets check to 0 and the registration state to 0.
    QCOMPARE(rig.settings().readInt("system", "check", -1), 0);
    QCOMPARE(rig.session.registrationState, 0);
}

void TestCrossesWindows::masterSlaveSetSendsEveryCrossItsAddress()
{
    Rig rig({"GB105-0001", "LD010-0006", "LD110-0001"});
    // The settings are rewritten: a manual port, and the master feature off with no master.
    rig.writeFile(
        QStringLiteral("tiaoping.ini"),
        "[system]\nmanualport=1\nportpath=/dev/ttyFAKE0\n[mainled]\nisenable=0\nmaster=0\n");
    // Two acknowledgements and then silence: the third cross in order, LD110-0001, does not
    // answer.
    rig.transport->queueReply(bytes({0xAA}));
    rig.transport->queueReply(bytes({0xAA}));
    rig.transport->queueSilence();
    MasterSlaveWindow window(rig.session, rig.device);
    window.show();
    QCOMPARE(window.choices().size(), 3);
    // With isenable=0 the choices are disabled and the first one is checked.
    QVERIFY(!window.choices()[0]->isEnabled());
    QVERIFY(window.choices()[0]->isChecked());
    screenshot(&window, QStringLiteral("FormSetMain"));

    // Reset enables the choices so a master can be picked.
    window.resetButton()->click();
    QVERIFY(window.choices()[1]->isEnabled());
    // Choice 1 is LD010-0006, the second cross in name order.
    window.choices()[1]->setChecked(true);
    QSignalSpy sent(&window, &MasterSlaveWindow::sent);
    window.setButton()->click();
    QVERIFY(sent.wait(5000));
    // The signal carries false because one cross did not answer.
    QCOMPARE(sent.first().first().toBool(), false);
    QCOMPARE(window.statusLabels()[0]->text(), QStringLiteral("ok"));
    QCOMPARE(window.statusLabels()[2]->text(), QStringLiteral("no answer"));
    // The master is stored by cross number, and the feature is turned on.
    QCOMPARE(rig.settings().readInt("mainled", "isenable", 0), 1);
    QCOMPARE(rig.settings().readString("mainled", "master"), QStringLiteral("LD010-0006"));
    const ByteString written = rig.transport->written();
    // The GB cross is sent the all-zero address rather than the LD master, while LD110-0001 is
    // sent LD010-0006.
    QVERIFY(written.contains("GB105-0001\xA0"
                             "00000-0000\xDD"));
    QVERIFY(written.contains("LD110-0001\xA0LD010-0006"));
    // The progress window can be closed once the sends are done.
    QVERIFY(rig.progress.closingAllowed());

    // UnSet: every cross follows no one, and the choices are disabled on the next show.
    rig.transport->clearRecords();
    for (int i = 0; i < 3; ++i)
        rig.transport->queueReply(bytes({0xAA}));
    window.unsetButton()->click();
    QVERIFY(sent.wait(5000));
    // UnSet sends the all-zero address to each of the three crosses.
    QCOMPARE(rig.transport->written().count("00000-0000"), 3);
    window.hide();
    window.show();
    QVERIFY(!window.choices()[1]->isEnabled());
    QVERIFY(window.choices()[0]->isChecked());
}

void TestCrossesWindows::brightnessLevelWindowAndSettingsForm()
{
    Rig rig;
    // The settings hold brightauto=2 and bright=3, so level 3 is marked on show.
    rig.writeFile(QStringLiteral("tiaoping.ini"), "[bright]\nbrightauto=2\nbright=3\n");
    BrightnessWindow form(rig.session);
    BrightnessLevelWindow window(rig.session, &form);
    window.show();
    QCOMPARE(window.markedLevel(), 3);
    screenshot(&window, QStringLiteral("frmNewBright"));
    window.levelButton(0)->click();
    // The payload carries the chosen level as an ASCII digit between fixed bytes; level 0 gives
    // '0'.
    QCOMPARE(window.payload(), bytes({0xDC, '0', 0xFF, 0x27}));
    // Closed without OK: nothing stored, the dialog is rejected (the send is cancelled).
    window.reject();
    // Rejecting stores nothing: brightauto is still 2.
    QCOMPARE(rig.settings().readInt("bright", "brightauto", 0), 2);
    QCOMPARE(window.result(), int(QDialog::Rejected));

    window.show();
    window.levelButton(1)->click();
    window.okButton()->click();
    QVERIFY(window.confirmed());
    QCOMPARE(rig.settings().readInt("bright", "brightauto", 0), 2);
    // OK stores the level chosen, 1, under bright and leaves brightauto at 2.
    QCOMPARE(rig.settings().readInt("bright", "bright", 0), 1);
    QCOMPARE(window.payload(), bytes({0xDC, '1', 0xFF, 0x27}));

    // "Automatique" keeps the level; the form shows it again under "Manuelle".
    window.setProgrammeKind(ProgrammeKind::Special);
    form.show();
    QVERIFY(form.automatic()->isChecked());
    // With automatic checked the level buttons are disabled.
    QVERIFY(!form.level(1)->isEnabled());
    screenshot(&form, QStringLiteral("brightform"));
    form.setLevel(2);
    QVERIFY(form.store());
    QCOMPARE(rig.settings().readInt("bright", "Sbright", 0), 2);
    form.setLevel(0);
    QVERIFY(form.store());
    // Level 0 stores Sbrightauto=1 while Sbright keeps 2, which is why manual mode shows level 2
    // checked again.
    QCOMPARE(rig.settings().readInt("bright", "Sbrightauto", 0), 1);
    form.hide();
    form.show();
    form.manual()->setChecked(true);
    QVERIFY(form.level(2)->isChecked());
}

void TestCrossesWindows::portSettingsStoreAndSendTheOptions()
{
    Rig rig({"LD010-0006"});
    // commport, Outline=1, HardSN=XX and a manual port path are set before the window reads them.
    rig.writeFile(QStringLiteral("tiaoping.ini"),
                  "[system]\ncommport=3\nOutline=1\nHardStyle=1\nHardSN=XX\nmanualport=1\n"
                  "portpath=/dev/ttyFAKE0\n");
    PortSettingsWindow window(rig.session, rig.device);
    window.show();
    // The driver type is hidden until the driver picture is clicked.
    QVERIFY(window.driverType()->isHidden());
    // Outline=1 appears as display option 1.
    QCOMPARE(window.displayOption()->itemIndex(), 1);
    QVERIFY(window.manualFlag()->isChecked());
    QCOMPARE(window.portPath()->text(), QStringLiteral("/dev/ttyFAKE0"));
    // A single cross is chosen even when HardSN names another.
    QCOMPARE(window.crossList()->currentText(), QStringLiteral("LD010-0006"));
    screenshot(&window, QStringLiteral("setform"));

    QSignalSpy sent(&window, &PortSettingsWindow::optionSent);
    rig.transport->queueReply(bytes({0xAA}));
    // The temperature goes to the chosen cross with its own command bytes, and on success is
    // stored as regulateTem.
    window.temperature()->setValue(-10);
    window.temperatureButton()->click();
    QVERIFY(sent.wait(5000));
    QVERIFY(sent.takeFirst().first().toBool());
    QVERIFY(rig.transport->written().contains("LD010-0006\xE1\xF6\xF6"));
    QCOMPARE(rig.settings().readInt("system", "regulateTem", 0), -10);
    // HardSN is rewritten to the cross the option was sent to.
    QCOMPARE(rig.settings().readString("system", "HardSN"), QStringLiteral("LD010-0006"));

    window.driverPicture()->click();
    QVERIFY(!window.driverType()->isHidden());
    window.driverType()->setItemIndex(1);
    rig.transport->clearRecords();
    rig.transport->queueReply(bytes({0xAA})); // not the echo of 595
    window.driverOk()->click();
    QVERIFY(sent.wait(5000));
    // The reply is a lone 0xAA, and optionSent carries false.
    QVERIFY(!sent.takeFirst().first().toBool());
    QVERIFY(rig.transport->written().contains("LD010-0006\xA3\x02\x02"));

    rig.transport->queueReply(bytes({0xAA}));
    window.displayOption()->setItemIndex(0);
    window.manualFlag()->setChecked(false);
    window.okButton()->click();
    // OK hides the window at once; the send still finishes afterwards, and Outline and manualport
    // are stored.
    QVERIFY(!window.isVisible());
    QVERIFY(sent.wait(5000));
    QCOMPARE(rig.settings().readInt("system", "Outline", -1), 0);
    QVERIFY(!rig.settings().readBool("system", "manualport", true));
}

// Creates the application object and runs each private slot as a test.
QTEST_MAIN(TestCrossesWindows)
#include "tst_crosses_windows.moc"
