/*
 * End-to-end tests that run the application's session and windows against a crosssim process over
 * its pseudo-terminal. Each test seeds a program folder, starts the simulator with a state file
 * and writes its port path into the folder's settings. It then pairs the cross through the pairing
 * window and starts the application again. Items are composed with clicks and keystrokes, then
 * sent, and what the simulator recorded in its state file is compared with the items and bitmaps
 * the application produced. The ModalAnswers lists follow the order in which the dialogs are
 * expected during pairing and sending.
 */
#include "ModalAnswers.h"
#include "SeededFolder.h"
#include "SimulatorProcess.h"
#include "SimulatorState.h"

#include "app/Session.h"
#include "app/StatusLine.h"
#include "core/IniFile.h"
#include "editor/EditorRules.h"
#include "editor/ProgrammeEditor.h"
#include "history/HistoryListModel.h"
#include "localisation/MessageTable.h"
#include "programme/rendering/LedBitmap.h"
#include "programme/rendering/TextBitmapFiles.h"
#include "ui/ApplicationWindows.h"
#include "ui/crosses/PairingWindow.h"
#include "ui/editor/EditorArea.h"
#include "ui/history/HistoryWindow.h"
#include "ui/main/MainWindow.h"
#include "ui/send/SendController.h"

#include <QAction>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// The three pairing fields take parts of this: "LD", "010" and "0006". The '-' at index 5 is
// skipped.
const QString Cross = QStringLiteral("LD010-0006");

QString simulatorPath()
{
    // An empty or unset variable falls back to the path fixed at build time.
    const QString fromEnvironment = qEnvironmentVariable("TESSARO_CROSSSIM");
    return fromEnvironment.isEmpty() ? QStringLiteral(CROSSSIM_PATH) : fromEnvironment;
}

// The application as a user starts it on the program folder.
struct Application
{
    std::unique_ptr<Session> session;
    std::unique_ptr<ApplicationWindows> windows;

    explicit Application(const ProgramFolder &folder)
    {
        session = std::make_unique<Session>(folder);
        windows = std::make_unique<ApplicationWindows>(*session);
        // The spy is created before start, so a ready signal emitted inside start is counted. In
        // that case size() is already 1 and no wait happens.
        QSignalSpy ready(windows.get(), &ApplicationWindows::ready);
        windows->start(false);
        QVERIFY(ready.size() == 1 || ready.wait(5000));
    }
    ~Application()
    {
        // The windows were built on *session, so they are destroyed before the session shuts down.
        windows.reset();
        session->shutdown();
    }
    MainWindow *main() const { return windows->mainWindow(); }
    ProgrammeEditor &editor() const { return windows->editorArea()->editor(); }
    QString message(const QString &key) const { return session->messages().text(key); }
    // A label of the status line at the foot of the main window.
    QString status(const char *name) const
    {
        // Labels are found by object name. A missing label yields "(no Name)", so a comparison
        // fails and shows which label was absent.
        auto *label = main()->statusBar()->findChild<QLabel *>(QLatin1String(name));
        return label ? label->text() : QStringLiteral("(no %1)").arg(QLatin1String(name));
    }
    void click(const char *name)
    {
        auto *button = main()->findChild<QPushButton *>(QLatin1String(name));
        // A failed check returns from click only. The test stops at its next check or at the end
        // of the slot.
        QVERIFY2(button && button->isEnabled(), name);
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// Points the application at the simulator and pairs its cross through the pairing window, as a
// user does on a fresh folder.
void PairTheSimulatedCross(const SeededFolder &seeded, SimulatorProcess &simulator)
{
    {
        // The settings are saved and released in this inner scope, before Application loads the
        // folder.
        IniFile settings = IniFile::load(seeded.folder.settingsFile());
        settings.writeBool("system", "manualport", true);
        settings.writeString("system", "portpath", simulator.portPath());
        QVERIFY(settings.save());
    }
    Application first(seeded.folder);
    PairingWindow *pairing = first.windows->pairingWindow();
    pairing->show();
    // Cross "LD010-0006" becomes "LD", then mid(2,3) "010", then mid(6,4) "0006".
    pairing->field(0)->setText(Cross.left(2));
    pairing->field(1)->setText(Cross.mid(2, 3));
    pairing->field(2)->setText(Cross.mid(6, 4));
    QSignalSpy paired(pairing, &PairingWindow::paired);
    QSignalSpy restart(pairing, &PairingWindow::restartRequested);
    ModalAnswers answers(
        {ModalAnswers::button(QMessageBox::No), ModalAnswers::button(QMessageBox::Ok)});
    pairing->okButton()->click();
    // On a timeout the simulator's error output becomes the failure message.
    QVERIFY2(paired.wait(15000), qPrintable(simulator.diagnostics()));
    // Leaving the function destroys this first Application, as the requested restart would.
    QVERIFY(restart.wait(5000));
}

} // namespace

class TestE2eCommands : public QObject
{
    Q_OBJECT

private slots:
    void pairStartComposeSend();
    void pendingItemIsSentOnlyWhenAdded_data();
    void pendingItemIsSentOnlyWhenAdded();
};

void TestE2eCommands::pairStartComposeSend()
{
    // Every test gets a fresh folder, so nothing is paired at the start.
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    const QString statePath = seeded.dir.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(
        simulatorPath(), {QStringLiteral("--cross"), Cross, QStringLiteral("--state"), statePath});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    {
        IniFile settings = IniFile::load(seeded.folder.settingsFile());
        settings.writeBool("system", "manualport", true);
        settings.writeString("system", "portpath", simulator.portPath());
        QVERIFY(settings.save());
    }

    // A fresh folder: nothing paired, START does nothing; the pairing window pairs the cross,
    // then the application starts again.
    {
        Application first(seeded.folder);
        // The status line names the port chosen by hand, and no cross yet.
        QCOMPARE(first.status("StatusCrosses"), first.message(Msg::StatusCrosses).arg(0));
        // The contains check runs before the exact comparison so that a mismatch prints the
        // label's actual text.
        QVERIFY2(first.status("StatusPort").contains(simulator.portPath()),
                 qPrintable(first.status("StatusPort")));
        QCOMPARE(first.status("StatusPort"),
                 first.message(Msg::StatusPortManual).arg(simulator.portPath()));
        QCOMPARE(first.status("StatusLastSend"), first.message(Msg::StatusNoSend));
        first.click("btn11");
        // With no cross paired, the item kind buttons stay disabled.
        QVERIFY(!first.editor().pageState().kindButtonsEnabled);
        PairingWindow *pairing = first.windows->pairingWindow();
        pairing->show();
        pairing->field(0)->setText(Cross.left(2));
        pairing->field(1)->setText(Cross.mid(2, 3));
        pairing->field(2)->setText(Cross.mid(6, 4));
        QSignalSpy paired(pairing, &PairingWindow::paired);
        QSignalSpy restart(pairing, &PairingWindow::restartRequested);
        // Two dialogs during pairing: No to the first, Ok to the second.
        ModalAnswers answers(
            {ModalAnswers::button(QMessageBox::No), ModalAnswers::button(QMessageBox::Ok)});
        pairing->okButton()->click();
        QVERIFY2(paired.wait(15000), qPrintable(simulator.diagnostics()));
        // Pairing shows at once in the status line.
        QCOMPARE(first.status("StatusCrosses"), first.message(Msg::StatusCrosses).arg(1));
        QVERIFY(restart.wait(5000));
    }

    // The second Application reads the pairing that the first one stored.
    Application app(seeded.folder);
    app.click("btn11");
    QCOMPARE(app.editor().pageState().page, std::optional(EditorPage::Text));
    auto *memo = app.main()->findChild<QPlainTextEdit *>(QStringLiteral("Memo2"));
    QTest::keyClicks(memo, QStringLiteral("Pharmacie"));
    app.click("OK");
    app.click("btn3");
    app.click("OK");
    // The Animation button from the keyboard: the first animation of the catalogue.
    auto *animation = app.main()->findChild<QPushButton *>(QStringLiteral("btn1"));
    animation->setFocus();
    // Space activates the focused button, which tests the keyboard path rather than a mouse click.
    QTest::keyClick(animation, Qt::Key_Space);
    app.click("OK");
    // Three items are committed; the state file later shows them as picture, date and animation.
    QCOMPARE(app.editor().committedCount(ProgrammeKind::Normal), 3);
    // The item is copied now so that its dirtext can locate the bitmap after the send.
    const ProgrammeItem texte = app.session->programmes().normal.item(0);

    // The send: brightness, opening hours, no save, yes send.
    QSignalSpy finished(app.windows->sendController(), &SendController::sendFinished);
    ModalAnswers answers({ModalAnswers::clickChild("Button1"), ModalAnswers::clickChild("Button9"),
                          ModalAnswers::button(QMessageBox::No),
                          ModalAnswers::button(QMessageBox::Yes)});
    app.click("button6");
    QVERIFY2(finished.size() == 1 || finished.wait(60000),
             qPrintable(answers.shown.join(u'|') + simulator.diagnostics()));
    // The first signal argument is the send's success flag.
    QVERIFY2(finished.first().at(0).toBool(), qPrintable(simulator.diagnostics()));
    // The first item is shown again.
    QCOMPARE(app.editor().currentItem(), 0);
    // The status line tells how the send ended.
    const QString ok = app.message(Msg::StatusLastSendOk);
    // The ok message is a template with %1. Only the text before and after it is compared, because
    // the filled-in value is not known. For "A %1 B" the label must start with "A " and end with "
    // B".
    QVERIFY2(app.status("StatusLastSend").startsWith(ok.left(ok.indexOf(QLatin1String("%1")))),
             qPrintable(app.status("StatusLastSend")));
    // Adding 2 skips the two characters of "%1".
    QVERIFY(app.status("StatusLastSend").endsWith(ok.mid(ok.indexOf(QLatin1String("%1")) + 2)));

    const QJsonArray items
        = SimulatedItems(SimulatedCrossState(statePath, Cross), QStringLiteral("normal"));
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0].toObject().value(QStringLiteral("kind")).toString(),
             QStringLiteral("picture"));
    QCOMPARE(items[1].toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("date"));
    QCOMPARE(items[2].toObject().value(QStringLiteral("kind")).toString(),
             QStringLiteral("animation"));
    // The cross holds the pixels the application drew for its model.
    const QImage drawn(TextBitmapPath(texte.dirtext, u"LD0"));
    QVERIFY(!drawn.isNull());
    // Each lit pixel must match row for row between the state file and the bitmap the application
    // wrote.
    QCOMPARE(SimulatedPictureRows(items[0].toObject()).join(u'\n'), LitPixelArt(drawn).trimmed());

    // The history window lists the send.
    app.main()->menuAction(QStringLiteral("History1"))->trigger();
    HistoryWindow *history = app.windows->historyWindow();
    // The window may appear after the trigger returns, so the check is polled.
    QTRY_VERIFY(history->isVisible());
    QCOMPARE(history->model()->rowCount(), 1);

    // The transmitter goes away: the status line says so within its refresh.
    simulator.stop();
    // Three refresh periods give the status line time to notice that the port is gone.
    QTRY_COMPARE_WITH_TIMEOUT(app.status("StatusPort"),
                              app.message(Msg::StatusPortMissing).arg(simulator.portPath()),
                              3 * StatusLine::RefreshMs);
}

void TestE2eCommands::pendingItemIsSentOnlyWhenAdded_data()
{
    QTest::addColumn<bool>("add");
    QTest::addColumn<QStringList>("sent");
    // Each row gives the texts expected on the cross, in order.
    QTest::newRow("not added: only the item confirmed with OK") << false << QStringList {"UN"};
    QTest::newRow("added first: both") << true << QStringList {"UN", "DEUX"};
}

void TestE2eCommands::pendingItemIsSentOnlyWhenAdded()
{
    QFETCH(bool, add);
    QFETCH(QStringList, sent);
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    const QString statePath = seeded.dir.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(
        simulatorPath(), {QStringLiteral("--cross"), Cross, QStringLiteral("--state"), statePath});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    PairTheSimulatedCross(seeded, simulator);
    // Checks inside the helper return only from the helper, so a failure there is caught here.
    if (QTest::currentTestFailed())
        return;

    Application app(seeded.folder);
    app.click("btn11");
    auto *memo = app.main()->findChild<QPlainTextEdit *>(QStringLiteral("Memo2"));
    QTest::keyClicks(memo, QStringLiteral("UN"));
    app.click("OK");
    // A second text item, typed and never confirmed with OK.
    app.click("btn5");
    QTest::keyClicks(memo, QStringLiteral("DEUX"));
    QVERIFY(app.editor().hasPending());
    QCOMPARE(app.editor().committedCount(ProgrammeKind::Normal), 1);

    // The send asks about it first, then brightness, opening hours, no save, yes send.
    QSignalSpy finished(app.windows->sendController(), &SendController::sendFinished);
    // The first answer decides whether the pending item is added to the list before the send.
    ModalAnswers answers({ModalAnswers::button(add ? QMessageBox::Yes : QMessageBox::No),
                          ModalAnswers::clickChild("Button1"), ModalAnswers::clickChild("Button9"),
                          ModalAnswers::button(QMessageBox::No),
                          ModalAnswers::button(QMessageBox::Yes)});
    app.click("button6");
    QVERIFY2(finished.size() == 1 || finished.wait(60000),
             qPrintable(answers.shown.join(u'|') + simulator.diagnostics()));
    QVERIFY2(finished.first().at(0).toBool(), qPrintable(simulator.diagnostics()));
    // Either way no pending item remains after the send: it was added or it was dropped.
    QVERIFY(!app.editor().hasPending());
    // With add false one item is committed, with add true two.
    QCOMPARE(app.editor().committedCount(ProgrammeKind::Normal), sent.size());

    // The cross holds exactly the items of the list, each with the pixels of its own text.
    const QJsonArray items
        = SimulatedItems(SimulatedCrossState(statePath, Cross), QStringLiteral("normal"));
    QCOMPARE(items.size(), sent.size());
    for (int i = 0; i < sent.size(); ++i) {
        // Items are matched by index, so the order on the cross must equal the order in the list.
        const ProgrammeItem &item = app.session->programmes().normal.item(i);
        QCOMPARE(item.text, sent.at(i));
        const QImage drawn(TextBitmapPath(item.dirtext, u"LD0"));
        QVERIFY(!drawn.isNull());
        QCOMPARE(SimulatedPictureRows(items[i].toObject()).join(u'\n'),
                 LitPixelArt(drawn).trimmed());
    }
}

QTEST_MAIN(TestE2eCommands)
#include "tst_e2e_commands.moc"
