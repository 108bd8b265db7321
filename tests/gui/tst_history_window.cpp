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

#include <QAction>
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
    QStringList calls;
    bool refuseBrightness = false;
    std::optional<HistoryKind> followUp;

    bool saveBrightness(int kind, int level, int automatic, QString *error) override
    {
        calls.append(QStringLiteral("brightness %1 %2 %3").arg(kind).arg(level).arg(automatic));
        if (refuseBrightness)
            *error = QStringLiteral("settings file locked");
        return !refuseBrightness;
    }
    bool restoreWorkingHours(const QString &, QString *) override { return true; }
    bool restoreSpecialPeriods(const QString &, QString *) override { return true; }
    bool loadProgrammeCopy(int, const QString &, QString *) override { return true; }
    void setRestoreMark(const OpenHistory &) override { calls.append(QStringLiteral("mark")); }
    void runFollowUp(HistoryKind kind) override { followUp = kind; }
};

int Record(HistoryStore &store, int sendType, const QString &name)
{
    const QStringList crosses {QStringLiteral("LD010-0006")};
    SendHistoryInput input;
    input.sendType = sendType;
    input.crosses = crosses;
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
    void deleteAllEmptiesTheGrid();
    void applicationOpensItFromTheMenu();
    void followUpRunsTheMainWindowCommand_data();
    void followUpRunsTheMainWindowCommand();
};

void TestHistoryWindow::gridShowsDateAndNameNewestFirst()
{
    QTemporaryDir dir;
    HistoryStore store {ProgramFolder(dir.path())};
    Record(store, 1, QStringLiteral("SET TIME"));
    Record(store, 2, QStringLiteral("Luminosité"));

    TfrmHistory window(store);
    window.setMessageLookup([](const QString &key) {
        return key == QStringLiteral("HISTORYTIME") ? QStringLiteral("Date d'envoi")
                                                    : QStringLiteral("Programme");
    });
    QCOMPARE(window.objectName(), QStringLiteral("frmHistory"));
    QCOMPARE(window.windowTitle(), QStringLiteral("History"));
    for (const char *name : {"btn1", "btn2"}) {
        auto *button = window.findChild<QPushButton *>(QLatin1String(name));
        QVERIFY(button);
        QVERIFY(!button->toolTip().isEmpty());
    }
    window.show();

    QTableView *grid = window.grid();
    QCOMPARE(grid->objectName(), QStringLiteral("DBGrid1"));
    QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(grid->isColumnHidden(HistoryListModel::IdColumn));
    QVERIFY(grid->isColumnHidden(HistoryListModel::BianhaoColumn));
    QVERIFY(!grid->isColumnHidden(HistoryListModel::DatatimeColumn));
    QVERIFY(!grid->isColumnHidden(HistoryListModel::NameColumn));
    QAbstractItemModel *model = grid->model();
    QCOMPARE(model->headerData(HistoryListModel::DatatimeColumn, Qt::Horizontal).toString(),
             QStringLiteral("Date d'envoi"));
    QCOMPARE(model->headerData(HistoryListModel::NameColumn, Qt::Horizontal).toString(),
             QStringLiteral("Programme"));
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->index(0, HistoryListModel::NameColumn).data().toString(),
             QStringLiteral("Luminosité"));

    // A record written while the window is open shows at once, at the top.
    Record(store, 1, QStringLiteral("Newest"));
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
    TfrmHistory window(store);
    window.setRestoreTargets(&targets);
    window.show();

    window.grid()->setCurrentIndex(window.model()->index(1, HistoryListModel::NameColumn));
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btn1")), Qt::LeftButton);
    QCOMPARE(targets.calls, QStringList({"brightness 0 2 2", "mark"}));
    QCOMPARE(targets.followUp, std::optional(HistoryKind::Brightness));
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
    TfrmHistory window(store);
    window.setRestoreTargets(&targets);
    window.show();

    window.btn1Click();
    QVERIFY(window.isVisible());
    QVERIFY(!targets.followUp);
    QVERIFY(window.lastError().contains(QStringLiteral("nothing was sent")));
    QVERIFY(window.lastError().contains(QStringLiteral("settings file locked")));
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
    TfrmHistory window(store);
    window.setRestoreTargets(&targets);
    window.show();
    window.btn1Click();
    QVERIFY(window.isVisible());
    QVERIFY(targets.calls.isEmpty());
    QVERIFY(window.lastError().isEmpty());
}

void TestHistoryWindow::deleteAllEmptiesTheGrid()
{
    QTemporaryDir dir;
    HistoryStore store {ProgramFolder(dir.path())};
    Record(store, 1, QStringLiteral("SET TIME"));
    Record(store, 0, QStringLiteral("Programme normal"));
    TfrmHistory window(store);
    window.show();
    QCOMPARE(window.model()->rowCount(), 2);
    QTest::mouseClick(window.findChild<QPushButton *>(QStringLiteral("btn2")), Qt::LeftButton);
    QCOMPARE(window.model()->rowCount(), 0);
    QVERIFY(store.ShowAllList()->isEmpty());
}

void TestHistoryWindow::applicationOpensItFromTheMenu()
{
    QTemporaryDir dir;
    Session session {ProgramFolder(dir.path())};
    ApplicationWindows windows(session);
    windows.start(false);
    TfrmHistory *history = windows.historyWindow();
    QVERIFY(history);
    QVERIFY(windows.historyStore());

    // A change of language reaches it after the language window and before the port error
    // window.
    const QList<QWidget *> translatable = windows.translatableWindows();
    const qsizetype at = translatable.indexOf(history);
    QVERIFY(at > 0);
    QVERIFY(at < translatable.indexOf(windows.portErrorWindow()));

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
    QTimer::singleShot(0, this, [&] {
        brightnessShown = brightness->isVisible();
        brightness->reject();
    });
    history->btn1Click();
    QVERIFY2(history->lastError().isEmpty(), qPrintable(history->lastError()));
    QVERIFY(!history->isVisible());
    QVERIFY(brightnessShown);
    const IniFile settings = IniFile::load(session.folder().settingsFile());
    QCOMPARE(settings.readInt(QStringLiteral("bright"), QStringLiteral("bright"), 0), 2);
    QCOMPARE(settings.readInt(QStringLiteral("bright"), QStringLiteral("brightauto"), 0), 2);
    windows.mainWindow()->close();
}

void TestHistoryWindow::followUpRunsTheMainWindowCommand_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("entry");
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
    Ttpform main(session);
    QAction *action = main.menuAction(entry);
    QVERIFY(action);
    int triggered = 0;
    connect(action, &QAction::triggered, this, [&] { ++triggered; });

    // An entry that is not wired yet does nothing, and says so.
    action->setEnabled(false);
    QVERIFY(!RunHistoryFollowUp(main, HistoryKind(kind)));
    QCOMPARE(triggered, 0);
    action->setEnabled(true);
    QVERIFY(RunHistoryFollowUp(main, HistoryKind(kind)));
    QCOMPARE(triggered, 1);
}

QTEST_MAIN(TestHistoryWindow)
#include "tst_history_window.moc"
