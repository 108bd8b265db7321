/*
 * Shows the send history of a HistoryStore in a read-only grid, and lets the user reopen one
 * record to send it again, empty the whole history, or set aside a file that cannot be used. The
 * grid views HistoryListModel through a proxy that hides the ID and Bianhao columns, so grid
 * indices must be mapped to model indices before rows are read. The list reloads whenever the
 * window is shown, and whenever the store announces a change while the window is visible. Each
 * reload passes the model's error to showProblem, which chooses the error text, whether the
 * set-aside button appears and whether emptying is allowed. Texts come from an optional message
 * lookup, with built-in fallbacks.
 */
#include "ui/history/HistoryWindow.h"

#include "history/HistoryListModel.h"
#include "history/HistoryRestore.h"
#include "history/HistoryStore.h"
#include "localisation/MessageTable.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaro {

bool RunHistoryFollowUp(MainWindow &mainWindow, HistoryKind kind)
{
    // The follow-up runs the main window's own menu action or button, so it goes through the same
    // path as the user would. It returns false when that control is missing or disabled, so the
    // caller learns that nothing was started.
    const auto trigger = [&](const QString &name) {
        QAction *action = mainWindow.menuAction(name);
        if (!action || !action->isEnabled())
            return false;
        action->trigger();
        return true;
    };
    const auto click = [&](const QString &name) {
        auto *button = mainWindow.findChild<QAbstractButton *>(name);
        if (!button || !button->isEnabled())
            return false;
        button->click();
        return true;
    };
    switch (kind) {
    case HistoryKind::Clock:
        return trigger(QStringLiteral("TimeMenu"));
    case HistoryKind::Brightness:
        return trigger(QStringLiteral("BrightMenu"));
    case HistoryKind::WorkingHours:
        return trigger(QStringLiteral("HourMenu"));
    case HistoryKind::NormalProgramme:
        return click(QStringLiteral("button6"));
    case HistoryKind::SpecialProgramme:
        return click(QStringLiteral("cxButton5"));
    }
    // A kind not listed in the switch starts nothing.
    return false;
}

// The grid is offered only the columns it shows: the record keys (ID, Bianhao) stay in the
// model, out of a screen reader's reach as much as out of sight. Rows are the model's, in order.
class ShownHistoryColumns final : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    // Where a column of the model is in the grid.
    static int shownColumn(int modelColumn)
    {
        // This counts the shown columns that come before modelColumn. Example: with one hidden
        // column before it, model column 3 becomes grid column 2.
        int shown = 0;
        for (int column = 0; column < modelColumn; ++column)
            shown += isShown(column) ? 1 : 0;
        return shown;
    }

protected:
    bool filterAcceptsColumn(int column, const QModelIndex &) const override
    {
        return isShown(column);
    }

private:
    static bool isShown(int column)
    {
        return column != HistoryListModel::IdColumn && column != HistoryListModel::BianhaoColumn;
    }
};

HistoryWindow::HistoryWindow(HistoryStore &store, QWidget *parent) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("History"));
    resize(640, 380);

    m_model = new HistoryListModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    NameAfterCaption(m_grid, this);
    m_shown = new ShownHistoryColumns(this);
    m_shown->setSourceModel(m_model);
    m_grid->setModel(m_shown);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The widths below are given by model column and translated with shownColumn, because the grid
    // counts only the columns the proxy lets through.
    m_model->setStore(&m_store);
    for (const auto &[column, width] : {std::pair {HistoryListModel::DatatimeColumn, 140},
                                        {HistoryListModel::NameColumn, 160},
                                        {HistoryListModel::CrossesColumn, 160}})
        m_grid->setColumnWidth(ShownHistoryColumns::shownColumn(column), width);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Fixed row heights keep a long history quick to show.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("lblError"));
    m_error->setWordWrap(true);
    // The error label is red and plain text, so file paths and store messages are never read as
    // markup.
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, StatusTextColour(StatusColour::Red));
    m_error->setPalette(errorPalette);
    m_error->hide();
    m_error->setTextFormat(Qt::PlainText);
    KeepOwnText(m_error);

    m_setAside
        = new QPushButton(QStringLiteral("Set the file aside and start a new history"), this);
    m_setAside->setObjectName(QStringLiteral("btnSetAside"));
    m_setAside->setAutoDefault(false);
    // The button stays hidden until showProblem finds a file that can be set aside.
    m_setAside->hide();

    m_deleteAll = new QPushButton(this);
    m_deleteAll->setObjectName(QStringLiteral("btn2"));
    m_deleteAll->setIcon(LooksIcon(LookIcon::DeleteAll));
    m_deleteAll->setIconSize(QSize(24, 24));
    NameIconButton(m_deleteAll, QStringLiteral("Delete the whole history"));
    m_deleteAll->setAutoDefault(false);

    m_open = new QPushButton(this);
    m_open->setObjectName(QStringLiteral("btn1"));
    m_open->setIcon(LooksIcon(LookIcon::Open));
    m_open->setIconSize(QSize(24, 24));
    NameIconButton(m_open, QStringLiteral("Open the chosen send and send it again"));

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_deleteAll);
    buttons->addStretch(1);
    buttons->addWidget(m_open);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    layout->addWidget(m_error);
    layout->addWidget(m_setAside, 0, Qt::AlignLeft);
    layout->addLayout(buttons);

    m_ownQuestions = std::make_unique<MessageBoxHistoryQuestions>(
        this, [this](const QString &key) { return m_message ? m_message(key) : QString(); });
    m_questions = m_ownQuestions.get();

    connect(m_open, &QPushButton::clicked, this, &HistoryWindow::restoreSelected);
    connect(m_deleteAll, &QPushButton::clicked, this, &HistoryWindow::emptyHistory);
    connect(m_setAside, &QPushButton::clicked, this, &HistoryWindow::setAsideClick);
    connect(m_grid, &QTableView::doubleClicked, this, &HistoryWindow::restoreSelected);
    connect(&m_store, &HistoryStore::listChanged, this, [this] {
        // Changes made while the window is hidden are ignored, because showEvent reloads the list
        // anyway.
        if (isVisible())
            ShowAllList();
    });
}

HistoryWindow::~HistoryWindow() = default;

void HistoryWindow::setMessageLookup(std::function<QString(const QString &)> lookup)
{
    m_message = std::move(lookup);
    // Each setter reapplies the titles at once, so a lookup or names given while the window is
    // open take effect immediately.
    setColumnTitles();
}

void HistoryWindow::setKindNames(std::function<HistoryNames()> names)
{
    m_kindNames = std::move(names);
    setColumnTitles();
}

void HistoryWindow::languageChanged()
{
    setColumnTitles();
}

QString HistoryWindow::message(const QString &key, const QString &fallback) const
{
    const QString text = m_message ? m_message(key) : QString();
    // The fallback is used both when there is no lookup and when the lookup returns an empty text.
    return text.isEmpty() ? fallback : text;
}

void HistoryWindow::setColumnTitles()
{
    // Without a lookup, the model keeps its current titles and outcome names; the outcomes are
    // passed in the order acknowledged, failed, not reached, cancelled.
    if (m_message) {
        m_model->setTitles(m_message(Msg::HISTORYTIME), m_message(Msg::HISTORYNAME),
                           m_message(Msg::HISTORYCROSSES), m_message(Msg::HISTORYRESULT));
        m_model->setOutcomeNames({m_message(Msg::HistoryAcknowledged),
                                  m_message(Msg::HistoryFailed), m_message(Msg::HistoryNotReached),
                                  m_message(Msg::HistoryCancelled)});
    }
    if (m_kindNames)
        m_model->setKindNames(m_kindNames());
}

void HistoryWindow::showEvent(QShowEvent *event)
{
    // The list is reloaded on every show, so the window never opens on stale records.
    ShowAllList();
    setColumnTitles();
    QDialog::showEvent(event);
}

void HistoryWindow::showError(const QString &error)
{
    // The error is stored in m_lastError so callers can check after a reload whether it reported
    // anything; an empty text hides the label.
    m_lastError = error;
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

QModelIndex HistoryWindow::gridIndex(int row, int modelColumn) const
{
    return m_shown->mapFromSource(m_model->index(row, modelColumn));
}

void HistoryWindow::ShowAllList()
{
    m_model->reload();
    // The first row's date cell is made current through the proxy, so Open acts on the first
    // record without a click.
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(
            m_shown->mapFromSource(m_model->index(0, HistoryListModel::DatatimeColumn)));
    showProblem(m_model->error());
}

void HistoryWindow::showProblem(const QString &error)
{
    // The store is asked about its problem only when the model reported an error; otherwise the
    // problem is None.
    const HistoryProblem problem = error.isEmpty() ? HistoryProblem::None : m_store.problem();
    // Only a file that is there and cannot be used is set aside; one in use waits its turn.
    const bool canSetAside
        = (problem == HistoryProblem::Damaged || problem == HistoryProblem::Unreadable
           || problem == HistoryProblem::Newer)
        && QFileInfo::exists(m_store.filePath());
    m_setAside->setVisible(canSetAside);
    // Delete all is disabled for every problem, including a file that is only locked.
    m_deleteAll->setEnabled(problem == HistoryProblem::None);
    if (problem == HistoryProblem::None) {
        showError(error);
        return;
    }
    // A locked file gets the in-use text and any other problem gets the damaged text; %1 is the
    // store's path with native separators, and the model's error follows on the next line.
    const QString headline = problem == HistoryProblem::Locked
        ? message(Msg::HistoryLocked,
                  QStringLiteral("The history file %1 is in use by another program."))
        : message(Msg::HistoryDamaged,
                  QStringLiteral("The history file %1 is damaged or cannot be read."));
    showError(headline.arg(QDir::toNativeSeparators(m_store.filePath())) + u'\n' + error);
}

void HistoryWindow::setAsideClick()
{
    QString error;
    // The store sets the file aside using today's date; on failure only its error is shown and the
    // list is not reloaded.
    const std::optional<QString> keptAs = m_store.setAside(QDate::currentDate(), &error);
    if (!keptAs) {
        showError(error);
        return;
    }
    ShowAllList();
    // m_lastError now holds the reload's result, so the confirmation replaces the label only when
    // the reload found no problem.
    if (m_lastError.isEmpty())
        showError(message(Msg::HistorySetAsideDone,
                          QStringLiteral("The old history file was kept as %1."))
                      .arg(QDir::toNativeSeparators(*keptAs)));
}

void HistoryWindow::restoreSelected()
{
    const QModelIndex shown = m_shown->mapToSource(m_grid->currentIndex());
    // If the grid has no current index, row 0 is used; rowAt returns null only when that row does
    // not exist.
    const int current = shown.isValid() ? shown.row() : 0;
    const ListRow *row = m_model->rowAt(current);
    if (!row)
        return; // nothing happens with an empty list
    if (!m_targets) {
        showError(QStringLiteral("A send cannot be opened yet: the editor is not ready."));
        return;
    }
    // The row is copied because the list may be read again during the restore, which could leave
    // the pointer from rowAt no longer valid.
    const ListRow chosen = *row; // the list may be read again during the restore
    // The callback clears the error and hides this window; OpenHistoryRecord decides when to call
    // it.
    const RestoreResult result = OpenHistoryRecord(m_store, &chosen, *m_targets, [this] {
        showError(QString());
        hide();
    });
    if (result.restored)
        return;
    // The window stays open and says that nothing was sent.
    showError(result.error);
    // The box is opened window-modal with open() instead of exec(), and deletes itself when
    // closed.
    auto *box = NewPlainMessageBox(QMessageBox::Warning, windowTitle(), result.error,
                                   QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("HistoryErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void HistoryWindow::emptyHistory()
{
    QString error;
    const EmptyHistoryOutcome outcome = EmptyHistory(m_store, *m_questions, &error);
    // A declined question, or a history with nothing in it, leaves the list as it was.
    if (outcome == EmptyHistoryOutcome::Declined || outcome == EmptyHistoryOutcome::NothingToEmpty)
        return;
    ShowAllList();
    // The error is shown after the reload, so it replaces whatever the reload put in the label.
    if (outcome == EmptyHistoryOutcome::Failed)
        showError(error);
}

bool MessageBoxHistoryQuestions::confirmEmptyHistory(int records)
{
    QString text = m_message ? m_message(Msg::HistoryEmptyAsk) : QString();
    // The fallback's %1 is the record count, for example "Delete the 12 records of the history?".
    if (text.isEmpty())
        text = QStringLiteral("Delete the %1 records of the history?");
    QMessageBox box(QMessageBox::Question, m_parent ? m_parent->windowTitle() : QString(),
                    text.arg(records), QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setObjectName(QStringLiteral("HistoryEmptyBox"));
    box.setTextFormat(Qt::PlainText);
    // No is the default button, so pressing Enter does not delete the history; without a parent
    // the box has an empty title.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace tessaro
