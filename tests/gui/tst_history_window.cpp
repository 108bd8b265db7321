/*
 * Qt Test suite for the history window. Each test writes sends into a HistoryStore in a temporary
 * folder through Record, then builds a HistoryWindow over that store and drives its grid, its
 * buttons and restoreSelected. A Targets object is passed as the window's RestoreTargets and logs
 * the saves, marks and follow-ups a restore asks for. Tests read that log to check the order of
 * the calls and what happens when a save is refused. The last two tests go through
 * ApplicationWindows and MainWindow to check that the window opens from the menu and that a
 * follow-up triggers the matching main window menu entry.
 */
#include "app/Session.h"
#include "core/IniFile.h"
#include "history/HistoryListModel.h"
#include "history/HistoryRestore.h"
#include "history/HistoryStore.h"
#include "history/SendHistory.h"
#include "ui/ApplicationWindows.h"
#include "ui/history/HistoryWindow.h"
#include "ui/link/PortErrorWindow.h"
#include "ui/main/MainWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tessaro;

namespace {

// Records what a restore asks for.
class Targets : public RestoreTargets
{
public:
    // Log of requests in the order they arrive: saveBrightness adds "brightness kind level
    // automatic" and setRestoreMark adds "mark". Tests compare the whole list, so both the order
    // and the count matter.
    QStringList calls;
    // When true, saveBrightness writes an error text and returns false, so a test can drive the
    // failure path of a restore.
    bool refuseBrightness = false;
    // Stays empty until runFollowUp is called, so an empty value after a restore proves that no
    // follow-up ran.
    std::optional<HistoryKind> followUp;

    // The call is logged before the refusal is checked, so a refused save still shows in calls.
    bool saveBrightness(int kind, int level, int automatic, QString *error) override
    {
        calls.append(QStringLiteral("brightness %1 %2 %3").arg(kind).arg(level).arg(automatic));
        if (refuseBrightness)
            *error = QStringLiteral("settings file locked");
        return !refuseBrightness;
    }
    // These restore steps always succeed and leave nothing in calls, so only brightness saves and
    // marks appear in the log.
    bool restoreWorkingHours(const QString &, QString *) override { return true; }
    bool restoreSpecialPeriods(const QString &, QString *) override { return true; }
    bool loadProgrammeCopy(int, const QString &, QString *) override { return true; }
    void setRestoreMark(const OpenHistory &) override { calls.append(QStringLiteral("mark")); }
    void runFollowUp(HistoryKind kind) override { followUp = kind; }
};

// Writes one send through RecordSend with a single cross, brightness 2, auto brightness 2, the
// same name in all five name slots, and a programme-copy writer that always succeeds. It returns
// the record number, or -1 when RecordSend reports failure, so callers can check the result with >
// 0.
int Record(HistoryStore &store, int sendType, const QString &name)
{
    const QStringList crosses {QStringLiteral("LD010-0006")};
    SendHistoryInput input;
    input.sendType = sendType;
    input.crosses = CrossResultsOf(crosses, {});
    input.pending.Bright = 2;
    input.pending.BrightAuto = 2;
    input.names = {name, name, name, name, name};
    input.writeProgrammeCopy = [](const QString &, QString *) {
        return true;
    };
    const SendHistoryResult result = RecordSend(store, input);
    return result.ok ? result.number : -1;
}

} // namespace

class TestHistoryWindow : public QObject
{
    Q_OBJECT

private slots:
    void gridShowsDateAndNameNewestFirst();
    void openSendsTheCurrentRecordAgain();
    void openThatFailsSaysSoAndKeepsTheWindow();
    void openWithEmptyListDoesNothing();
    void deleteAllAsksFirst_data();
    void deleteAllAsksFirst();
    void damagedFileIsSaidAndSetAside();
    void applicationOpensItFromTheMenu();
    void followUpRunsTheMainWindowCommand_data();
    void followUpRunsTheMainWindowCommand();
};

// Two sends are recorded, with "Luminosité" second, so newest first puts it in row 0.
void TestHistoryWindow::gridShowsDateAndNameNewestFirst()
{
    QTemporaryDir dir;
    HistoryStore store {ProgramFolder(dir.path())};
    Record(store, 1, QStringLiteral("SET TIME"));
    Record(store, 2, QStringLiteral("Luminosité"));

    HistoryWindow window(store);
    const QMap<QString, QString> messages {{"HISTORYTIME", "Date d'envoi"},
                                           {"HISTORYNAME", "Programme"},
                                           {"HISTORYCROSSES", "Croix"},
                                           {"HISTORYRESULT", "Résultat"},
                                           {"HistoryAcknowledged", "Reçu"}};
    // Header titles and the result text come from this lookup. A key missing from the map gives an
    // empty string through QMap::value.
    window.setMessageLookup([&messages](const QString &key) { return messages.value(key); });
    QCOMPARE(window.objectName(), QStringLiteral("frmHistory"));
    QCOMPARE(window.windowTitle(), QStringLiteral("History"));
    // Both buttons must exist under their object names and carry a tooltip.
    for (const char *name : {"btn1", "btn2"}) {
        auto *button = window.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(button);
        QVERIFY(!button->toolTip().isEmpty());
    }
    window.show();

    QTableView *grid = window.grid();
    QCOMPARE(grid->objectName(), QStringLiteral("DBGrid1"));
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    // The grid, and a screen reader reading it, is offered the shown columns only: no record
    // keys (ID, Bianhao).
    QAbstractItemModel *shown = grid->model();
    QStringList titles;
    for (int column = 0; column < shown->columnCount(); ++column) {
        // Every column the grid's model offers must be visible. Any record key therefore has to be
        // left out of the model itself, not hidden in the view.
        QVERIFY(!grid->isColumnHidden(column));
        titles << shown->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(titles, QStringList({"Date d'envoi", "Programme", "Croix", "Résultat"}));
    QAccessibleInterface *table = QAccessible::queryAccessibleInterface(grid);
    QVERIFY(table && table->tableInterface());
    // The accessible table reports the same 4 visible columns and the 2 recorded rows.
    QCOMPARE(table->tableInterface()->columnCount(), 4);
    QCOMPARE(table->tableInterface()->rowCount(), 2);
    QCOMPARE(table->text(QAccessible::Name), window.windowTitle());
    QAbstractItemModel *model = window.model();
    QCOMPARE(model->headerData(HistoryListModel::CrossesColumn, Qt::Horizontal).toString(),
             QStringLiteral("Croix"));
    QCOMPARE(model->headerData(HistoryListModel::ResultColumn, Qt::Horizontal).toString(),
             QStringLiteral("Résultat"));
    // Row 0 shows the single cross that Record passes in, and the result text is the
    // "HistoryAcknowledged" lookup value.
    QCOMPARE(model->index(0, HistoryListModel::CrossesColumn).data().toString(),
             QStringLiteral("LD010-0006"));
    QCOMPARE(model->index(0, HistoryListModel::ResultColumn).data().toString(),
             QStringLiteral("Reçu"));
    QCOMPARE(model->headerData(HistoryListModel::DatatimeColumn, Qt::Horizontal).toString(),
             QStringLiteral("Date d'envoi"));
    QCOMPARE(model->headerData(HistoryListModel::NameColumn, Qt::Horizontal).toString(),
             QStringLiteral("Programme"));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, HistoryListModel::NameColumn).data().toString(),
             QStringLiteral("Luminosité"));

    // A record written while the window is open shows at once, at the top.
    Record(store, 1, QStringLiteral("Newest"));
    // No reload is called: the model follows the store, so the count goes from 2 to 3 and the new
    // record takes row 0.
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, HistoryListModel::NameColumn).data().toString(),
             QStringLiteral("Newest"));
}

void TestHistoryWindow::openSendsTheCurrentRecordAgain()
{
    QTemporaryDir dir;
    HistoryStore store {ProgramFolder(dir.path())};
    Record(store, 2, QStringLiteral("Luminosité"));
    Record(store, 1, QStringLiteral("SET TIME"));
    Targets targets;
    HistoryWindow window(store);
    window.setRestoreTargets(&targets);
    window.show();

    // Rows run newest first, so row 1 is the first record written, the brightness send of type 2.
    window.grid()->setCurrentIndex(window.gridIndex(1, HistoryListModel::NameColumn));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    // "brightness 0 2 2" carries kind 0 and the level and auto values of 2 that Record stored. The
    // mark is set after the save succeeds.
    QCOMPARE(targets.calls, QStringList({"brightness 0 2 2", "mark"}));
    QCOMPARE(targets.followUp, std::optional(HistoryKind::Brightness));
    // A restore that succeeds hides the window and leaves no error text.
    QVERIFY(!window.isVisible());
    QVERIFY(window.lastError().isEmpty());
}

void TestHistoryWindow::openThatFailsSaysSoAndKeepsTheWindow()
{
    QTemporaryDir dir;
    HistoryStore store {ProgramFolder(dir.path())};
    Record(store, 2, QStringLiteral("Luminosité"));
    Targets targets;
    targets.refuseBrightness = true;
    HistoryWindow window(store);
    window.setRestoreTargets(&targets);
    window.show();

    // The store holds only one record, so the restore reaches saveBrightness, which refuses.
    window.restoreSelected();
    QVERIFY(window.isVisible());
    QVERIFY(!targets.followUp);
    // The error joins the window's own wording with the text that saveBrightness wrote into its
    // error argument.
    QVERIFY(window.lastError().contains(QStringLiteral("nothing was sent")));
    QVERIFY(window.lastError().contains(QStringLiteral("settings file locked")));
    // The error box is a child of the window named HistoryErrorBox and shows lastError word for
    // word. It is closed at the end so it does not stay open past the test.
    auto *box = window.findChild<QMessageBox *>(QStringLiteral("HistoryErrorBox"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    QCOMPARE(box->text(), window.lastError());
    box->close();
}

void TestHistoryWindow::openWithEmptyListDoesNothing()
{
    QTemporaryDir dir;
    HistoryStore store {ProgramFolder(dir.path())};
    Targets targets;
    HistoryWindow window(store);
    window.setRestoreTargets(&targets);
    window.show();
    // With nothing to restore, no target is called, no error is set, and the window stays open.
    window.restoreSelected();
    QVERIFY(window.isVisible());
    QVERIFY(targets.calls.isEmpty());
    QVERIFY(window.lastError().isEmpty());
}

void TestHistoryWindow::deleteAllAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    // One row answers Yes to the confirmation and the other answers No.
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void TestHistoryWindow::deleteAllAsksFirst()
{
    QFETCH(bool, yes);
    QTemporaryDir dir;
    HistoryStore store {ProgramFolder(dir.path())};
    Record(store, 1, QStringLiteral("SET TIME"));
    Record(store, 0, QStringLiteral("Programme normal"));
    HistoryWindow window(store);
    window.setMessageLookup([](const QString &key) {
        // Only the confirmation key has text; %1 takes the number of records to be deleted.
        return key == QStringLiteral("HistoryEmptyAsk")
            ? QStringLiteral("Supprimer les %1 envois de l'historique ?")
            : QString();
    });
    window.show();
    QCOMPARE(window.model()->rowCount(), 2);

    // The question names how many records go, and answers no unless told yes.
    QString asked;
    // The confirmation box is modal, so the test answers it from a zero-delay timer that runs
    // inside the box's own event loop. The timer saves the question, checks that No is the
    // default, then clicks the answer for this row.
    QTimer::singleShot(0, this, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(box);
        QCOMPARE(box->objectName(), QStringLiteral("HistoryEmptyBox"));
        asked = box->text();
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
        box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
    });
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btn2")), Qt::LeftButton);
    // With two records in the store, %1 becomes "2".
    QCOMPARE(asked, QStringLiteral("Supprimer les 2 envois de l'historique ?"));
    QCOMPARE(window.model()->rowCount(), yes ? 0 : 2);
    // A Yes answer empties the store itself, not just the model; a No answer leaves both rows.
    QCOMPARE(store.ShowAllList()->size(), yes ? 0 : 2);
}

void TestHistoryWindow::damagedFileIsSaidAndSetAside()
{
    QTemporaryDir dir;
    HistoryStore store {ProgramFolder(dir.path())};
    // 400 copies of a 14-character phrase give 5600 bytes that do not form a valid history file.
    const QByteArray damaged = QByteArray("not a history ").repeated(400);
    {
        QFile file(store.filePath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    HistoryWindow window(store);
    window.setMessageLookup([](const QString &key) {
        if (key == QStringLiteral("HistoryDamaged"))
            return QStringLiteral("Le fichier d'historique %1 est endommagé.");
        if (key == QStringLiteral("HistorySetAsideDone"))
            return QStringLiteral("L'ancien fichier est conservé sous %1.");
        return QString();
    });
    window.show();
    // The message must name the file path with native separators.
    QVERIFY2(
        window.lastError().startsWith(QStringLiteral("Le fichier d'historique %1 est endommagé.")
                                          .arg(QDir::toNativeSeparators(store.filePath()))),
        qPrintable(window.lastError()));
    QPushButton *setAside = window.setAsideButton();
    QVERIFY(setAside->isVisible());
    // Delete all stays disabled while the file is damaged.
    QVERIFY(!window.findChild<QPushButton *>(QStringLiteral("btn2"))->isEnabled());

    QTest::mouseClick(setAside, Qt::LeftButton);
    QVERIFY(!setAside->isVisible());
    QVERIFY(window.lastError().startsWith(QStringLiteral("L'ancien fichier est conservé sous")));
    // Setting aside keeps the damaged file under a new name that matches this pattern, with its
    // bytes unchanged.
    const QStringList kept
        = QDir(dir.path()).entryList({QStringLiteral("history-set-aside-*.sqlite3")});
    QCOMPARE(kept.size(), 1);
    QFile file(dir.filePath(kept.first()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll() == damaged);
    // A new history begins.
    QVERIFY(Record(store, 1, QStringLiteral("SET TIME")) > 0);
    QCOMPARE(window.model()->rowCount(), 1);
    QVERIFY(window.findChild<QPushButton *>(QStringLiteral("btn2"))->isEnabled());
}

void TestHistoryWindow::applicationOpensItFromTheMenu()
{
    QTemporaryDir dir;
    Session session {ProgramFolder(dir.path())};
    ApplicationWindows windows(session);
    windows.start(false);
    HistoryWindow *history = windows.historyWindow();
    QVERIFY(history);
    QVERIFY(windows.historyStore());

    // A change of language reaches it after the language window and before the port error
    // window.
    const QList<QWidget *> translatable = windows.translatableWindows();
    // A position above 0 means the history window is not the first window to be translated.
    const qsizetype at = translatable.indexOf(history);
    QVERIFY(at > 0);
    QVERIFY(at < translatable.indexOf(windows.portErrorWindow()));

    // The window is reached through the main window's menu action named "History1".
    QAction *entry = windows.mainWindow()->menuAction(QStringLiteral("History1"));
    QVERIFY(entry->isEnabled());
    entry->trigger();
    QVERIFY(history->isVisible());

    // Opening a brightness record writes its [bright] keys and opens the brightness window.
    QVERIFY(Record(*windows.historyStore(), 2, QStringLiteral("Luminosité")) > 0);
    history->ShowAllList();
    auto *brightness = windows.mainWindow()->findChild<QDialog *>(QStringLiteral("frmNewBright"));
    QVERIFY(brightness);
    // The brightness window runs modally: note that it opened, then cancel it.
    bool brightnessShown = false;
    // The brightness window is modal, so a zero-delay timer notes that it became visible and then
    // rejects it, which lets restoreSelected return.
    QTimer::singleShot(0, this, [&] {
        brightnessShown = brightness->isVisible();
        brightness->reject();
    });
    history->restoreSelected();
    QVERIFY2(history->lastError().isEmpty(), qPrintable(history->lastError()));
    QVERIFY(!history->isVisible());
    QVERIFY(brightnessShown);
    // The restore wrote the recorded brightness and auto brightness, both 2, into the [bright]
    // section of the settings file.
    const IniFile settings = IniFile::load(session.folder().settingsFile());
    QCOMPARE(settings.readInt(QStringLiteral("bright"), QStringLiteral("bright"), 0), 2);
    QCOMPARE(settings.readInt(QStringLiteral("bright"), QStringLiteral("brightauto"), 0), 2);
    windows.mainWindow()->close();
}

void TestHistoryWindow::followUpRunsTheMainWindowCommand_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("entry");
    // Each history kind is paired with the name of the main window menu entry its follow-up should
    // trigger.
    QTest::newRow("clock") << int(HistoryKind::Clock) << QStringLiteral("TimeMenu");
    QTest::newRow("brightness") << int(HistoryKind::Brightness) << QStringLiteral("BrightMenu");
    QTest::newRow("working hours") << int(HistoryKind::WorkingHours) << QStringLiteral("HourMenu");
}

void TestHistoryWindow::followUpRunsTheMainWindowCommand()
{
    QFETCH(int, kind);
    QFETCH(QString, entry);
    QTemporaryDir dir;
    Session session {ProgramFolder(dir.path())};
    MainWindow main(session);
    QAction *action = main.menuAction(entry);
    QVERIFY(action);
    int triggered = 0;
    // Counts every trigger of the entry, so the test can tell a real trigger from a call that
    // returns without doing anything.
    connect(action, &QAction::triggered, this, [&] { ++triggered; });

    // An entry that is not wired yet does nothing, and says so.
    action->setEnabled(false);
    // While the entry is disabled, RunHistoryFollowUp returns false and does not trigger it. Once
    // enabled, it returns true and triggers the entry exactly once.
    QVERIFY(!RunHistoryFollowUp(main, HistoryKind(kind)));
    QCOMPARE(triggered, 0);
    action->setEnabled(true);
    QVERIFY(RunHistoryFollowUp(main, HistoryKind(kind)));
    QCOMPARE(triggered, 1);
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_history_window.moc"
