#include "ui/history/HistoryWindow.h"

#include "history/HistoryListModel.h"
#include "history/HistoryRestore.h"
#include "history/HistoryStore.h"
#include "localisation/MessageTable.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaro {

bool RunHistoryFollowUp(Ttpform &mainWindow, HistoryKind kind)
{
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
    return false;
}

TfrmHistory::TfrmHistory(HistoryStore &store, QWidget *parent) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("frmHistory"));
    setWindowTitle(QStringLiteral("History"));
    resize(460, 380);

    m_model = new HistoryListModel(this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setColumnHidden(HistoryListModel::IdColumn, true);
    m_grid->setColumnHidden(HistoryListModel::BianhaoColumn, true);
    m_grid->setColumnWidth(HistoryListModel::DatatimeColumn, 160);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    // Fixed row heights keep a long history quick to show.
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->hide();
    m_grid->setWordWrap(false);

    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("lblError"));
    m_error->setWordWrap(true);
    QPalette errorPalette = m_error->palette();
    errorPalette.setColor(QPalette::WindowText, StatusTextColour(StatusColour::Red));
    m_error->setPalette(errorPalette);
    m_error->hide();
    KeepOwnText(m_error);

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
    layout->addLayout(buttons);

    connect(m_open, &QPushButton::clicked, this, &TfrmHistory::btn1Click);
    connect(m_deleteAll, &QPushButton::clicked, this, &TfrmHistory::btn2Click);
    connect(m_grid, &QTableView::doubleClicked, this, &TfrmHistory::btn1Click);
    connect(&m_store, &HistoryStore::listChanged, this, [this] {
        if (isVisible())
            ShowAllList();
    });
}

TfrmHistory::~TfrmHistory() = default;

void TfrmHistory::setMessageLookup(std::function<QString(const QString &)> lookup)
{
    m_message = std::move(lookup);
    setColumnTitles();
}

void TfrmHistory::setKindNames(std::function<HistoryNames()> names)
{
    m_kindNames = std::move(names);
    setColumnTitles();
}

void TfrmHistory::languageChanged()
{
    setColumnTitles();
}

void TfrmHistory::setColumnTitles()
{
    if (m_message)
        m_model->setTitles(m_message(Msg::HISTORYTIME), m_message(Msg::HISTORYNAME));
    if (m_kindNames)
        m_model->setKindNames(m_kindNames());
}

void TfrmHistory::showEvent(QShowEvent *event)
{
    ShowAllList();
    setColumnTitles();
    QDialog::showEvent(event);
}

void TfrmHistory::showError(const QString &error)
{
    m_lastError = error;
    m_error->setText(error);
    m_error->setVisible(!error.isEmpty());
}

void TfrmHistory::ShowAllList()
{
    QString error;
    auto rows = m_store.ShowAllList(&error);
    m_model->setRows(rows ? std::move(*rows) : QList<ListRow>());
    if (m_model->rowCount() > 0)
        m_grid->setCurrentIndex(m_model->index(0, HistoryListModel::DatatimeColumn));
    showError(rows ? QString() : error);
}

void TfrmHistory::btn1Click()
{
    const int current = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : 0;
    const ListRow *row = m_model->rowAt(current);
    if (!row)
        return; // nothing happens with an empty list
    if (!m_targets) {
        showError(QStringLiteral("A send cannot be opened yet: the editor is not ready."));
        return;
    }
    const ListRow chosen = *row; // the list may be read again during the restore
    const RestoreResult result = OpenHistoryRecord(m_store, &chosen, *m_targets, [this] {
        showError(QString());
        hide();
    });
    if (result.restored)
        return;
    // The window stays open and says that nothing was sent.
    showError(result.error);
    auto *box = NewPlainMessageBox(QMessageBox::Warning, windowTitle(), result.error,
                                   QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("HistoryErrorBox"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void TfrmHistory::btn2Click()
{
    QString error;
    const bool deleted = m_store.DeleteEverything(&error);
    ShowAllList();
    if (!deleted)
        showError(error);
}

} // namespace tessaro
