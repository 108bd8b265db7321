/*
 * Runs a two-step cross upgrade around a table of the paired crosses with their current and
 * offered versions, plus a progress bar. The first step reads the versions from the devices; the
 * second chooses a package file and loads it. UpgradeListModel holds the rows, a set of crosses
 * drawn in red, and per-cross notes shown where no version is known. checkVersions and load start
 * device operations through RunDeviceOperation and end in versionsChecked and loadFinished.
 * Meanwhile setBusy locks the buttons and wires the relay's progress to the bar. Texts come from
 * the language file under this dialog's object name, with English fallbacks.
 */
#include "ui/link/UpgradeWindow.h"

#include "app/Faq.h"
#include "app/Session.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "link/StatusRelay.h"
#include "link/UpgradePackage.h"
#include "localisation/LanguageFile.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/PlainText.h"
#include "ui/looks/Looks.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace tessaro {

void UpgradeListModel::setRows(const QList<UpgradeRow> &rows, const QSet<QString> &failed,
                               const QHash<QString, QString> &versionNotes)
{
    // A full reset rather than row signals, since the row count, the red marks and the notes may
    // all change at once.
    beginResetModel();
    m_rows = rows;
    m_failed = failed;
    m_versionNotes = versionNotes;
    endResetModel();
}

void UpgradeListModel::setTitles(const QStringList &titles)
{
    m_titles = titles;
    // Only the horizontal header is refreshed. Titles beyond the three columns are kept but never
    // shown, and missing ones fall back to the base class header.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int UpgradeListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int UpgradeListModel::columnCount(const QModelIndex &parent) const
{
    // Three columns: cross, version, offered upgrade.
    return parent.isValid() ? 0 : 3;
}

QVariant UpgradeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const UpgradeRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case 0:
            return row.cross;
        case 1:
            // An empty version shows the cross's note instead, such as the not-confirmed mark from
            // loadFinished; with no note the cell stays empty.
            return row.version.isEmpty() ? m_versionNotes.value(row.cross) : row.version;
        case 2:
            return row.upgrade;
        }
    }
    // Red text marks every column of a cross that failed or did not confirm.
    if (role == Qt::ForegroundRole && m_failed.contains(row.cross))
        return StatusTextColour(StatusColour::Red);
    return {};
}

QVariant UpgradeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0
        && section < m_titles.size())
        return m_titles.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

UpgradeWindow::UpgradeWindow(Session &session, DeviceAccess device, StatusRelay *relay,
                             QWidget *parent)
    : QDialog(parent), m_session(session), m_device(device), m_relay(relay)
{
    setObjectName(QStringLiteral("frmUpgrade"));
    setWindowTitle(QStringLiteral("UpGrade"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto *layout = new QVBoxLayout(this);

    m_step1 = new QGroupBox(QStringLiteral("Step1"), this);
    m_step1->setObjectName(QStringLiteral("GroupBox1"));
    auto *step1 = new QVBoxLayout(m_step1);
    m_check = new QPushButton(QStringLiteral("CHECK MY CURRENT VERSION"), m_step1);
    m_check->setObjectName(QStringLiteral("Button1"));
    step1->addWidget(m_check);
    m_model = new UpgradeListModel(this);
    m_list = new QTableView(m_step1);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setModel(m_model);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    m_list->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_list->setMinimumSize(420, 160);
    NameAfterCaption(m_list, m_step1);
    step1->addWidget(m_list, 1);
    layout->addWidget(m_step1, 1);

    m_step2 = new QGroupBox(QStringLiteral("Step2"), this);
    m_step2->setObjectName(QStringLiteral("GroupBox2"));
    auto *step2 = new QGridLayout(m_step2);
    m_upgrade = new QPushButton(QStringLiteral("UPGRADE MY VERSION "), m_step2);
    m_upgrade->setObjectName(QStringLiteral("Button2"));
    step2->addWidget(m_upgrade, 0, 0, 1, 2);
    auto *fileLabel = new QLabel(QStringLiteral("Package"), m_step2);
    fileLabel->setObjectName(QStringLiteral("Label1"));
    m_file = new QLineEdit(m_step2);
    m_file->setObjectName(QStringLiteral("Edit1"));
    m_file->setReadOnly(true);
    m_file->setMinimumWidth(260);
    fileLabel->setBuddy(m_file);
    step2->addWidget(fileLabel, 1, 0);
    step2->addWidget(m_file, 1, 1);
    m_load = new QPushButton(QStringLiteral("LOAD"), m_step2);
    m_load->setObjectName(QStringLiteral("Button3"));
    step2->addWidget(m_load, 2, 0, 1, 2);
    step2->setColumnStretch(1, 1);
    layout->addWidget(m_step2);

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    layout->addWidget(m_progress);

    connect(m_check, &QPushButton::clicked, this, &UpgradeWindow::checkVersions);
    connect(m_upgrade, &QPushButton::clicked, this, &UpgradeWindow::choosePackage);
    connect(m_load, &QPushButton::clicked, this, &UpgradeWindow::load);
    // LOAD follows the package field: it is enabled only while a file name is shown and no
    // operation runs, so clearing the field turns it off.
    connect(m_file, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_load->setEnabled(!m_busy && !text.isEmpty()); });
    // reset runs at construction too, so the list is filled from the registry before the first
    // showing.
    reset();
}

QString UpgradeWindow::text(const QString &key, const QString &fallback) const
{
    // The language file is loaded again on every lookup, so applyTexts picks up a changed
    // language. Example: key Column1.Caption is looked up as frmUpgrade.Column1.Caption, and an
    // empty translation gives the fallback CROSS.
    const LanguageFile language
        = LanguageFile::load(m_session.folder(), CurrentLanguage(m_session.folder()));
    const QString translated
        = language.translation(objectName() + QLatin1Char('.') + key, QString());
    return translated.isEmpty() ? fallback : translated;
}

void UpgradeWindow::applyTexts()
{
    m_model->setTitles({text(QStringLiteral("Column1.Caption"), QStringLiteral("CROSS")),
                        text(QStringLiteral("Column2.Caption"), QStringLiteral("VERSION")),
                        text(QStringLiteral("Column3.Caption"), QStringLiteral("UPGRADE"))});
    m_file->setAccessibleName(text(QStringLiteral("Edit1.Caption"), QStringLiteral("Package")));
    m_progress->setAccessibleName(
        text(QStringLiteral("ProgressBar1.Caption"), QStringLiteral("Progress")));
}

void UpgradeWindow::reset()
{
    // Each reset starts again from the paired crosses in the registry, dropping any chosen package
    // and any progress.
    m_model->setRows(UpgradeRowsOf(CrossRegistry(m_session.folder()).ListPairedCrosses()));
    m_file->clear();
    m_packageFolder.clear();
    m_progress->setValue(0);
    m_upgrade->setEnabled(true);
    m_load->setEnabled(false);
}

void UpgradeWindow::showEvent(QShowEvent *event)
{
    // While an operation runs, showing the window again keeps the rows, the package and the bar as
    // they are.
    if (!m_busy) {
        reset();
        applyTexts();
    }
    QDialog::showEvent(event);
}

void UpgradeWindow::setBusy(bool busy)
{
    m_busy = busy;
    m_check->setEnabled(!busy);
    m_upgrade->setEnabled(!busy);
    m_load->setEnabled(!busy && !m_file->text().isEmpty());
    // While busy, the relay's progress reaches the bar through a queued connection, so the value
    // is set on the bar's thread; leaving busy drops that connection.
    if (busy && m_relay)
        m_progressConnection = connect(m_relay, &StatusRelay::progressChanged, m_progress,
                                       &QProgressBar::setValue, Qt::QueuedConnection);
    else
        disconnect(m_progressConnection);
}

void UpgradeWindow::showMessage(const QString &message, bool failure,
                                std::function<void()> afterwards)
{
    m_lastMessage = message;
    // With messages turned off, the text is only kept in m_lastMessage and afterwards runs at
    // once, as if OK had been pressed.
    if (!m_showMessages) {
        if (afterwards)
            afterwards();
        return;
    }
    QMessageBox *box = NewPlainMessageBox(failure ? QMessageBox::Warning : QMessageBox::Information,
                                          windowTitle(), message, QMessageBox::Ok, this);
    // open() does not block: the box deletes itself when closed, and afterwards runs from its
    // finished signal. Code after a showMessage call therefore runs before the user answers.
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (afterwards)
        connect(box, &QMessageBox::finished, this, [afterwards](int) { afterwards(); });
    box->open();
}

void UpgradeWindow::checkVersions()
{
    // The port is read before the window goes busy. When RunDeviceOperation returns false, the
    // buttons are unlocked again at once.
    const PortSettings port = operationPort();
    setBusy(true);
    m_progress->setValue(0);
    if (!RunDeviceOperation(m_device, this, VersionCheckOperation(m_model->rows(), port),
                            [this](const OperationResult &result) {
                                versionsChecked(result.value.value<QList<UpgradeRow>>());
                            }))
        setBusy(false);
}

PortSettings UpgradeWindow::operationPort() const
{
    // The port settings this run chose count too where the settings file could not take them.
    return PrepareOperationPort(m_session.folder().settingsFile(), m_session.unsavedSettings());
}

void UpgradeWindow::versionsChecked(QList<UpgradeRow> rows)
{
    // A package chosen before keeps offering its versions against the versions just read.
    QString error;
    // A chosen package is checked again against the fresh rows. If it no longer fits, the package
    // and its field are dropped and the error is shown, but the fresh rows are still taken.
    if (!m_packageFolder.isEmpty() && !OfferedVersions(m_packageFolder, rows, &error)) {
        m_packageFolder.clear();
        m_file->clear();
        showMessage(error, true);
    }
    m_model->setRows(rows);
    setBusy(false);
    emit stepFinished();
}

void UpgradeWindow::choosePackage()
{
    const QString file
        = QFileDialog::getOpenFileName(this, windowTitle(), m_session.folder().root(),
                                       QStringLiteral("*.%1 (*.%1)").arg(UpgradePackageSuffix));
    if (!file.isEmpty())
        offerPackage(file);
}

void UpgradeWindow::offerPackage(const QString &file)
{
    // The name is shown before the check, which enables LOAD through textChanged; a failed check
    // clears it again.
    m_file->setText(file);
    QList<UpgradeRow> rows = m_model->rows();
    QString error;
    // OfferPackage works on a copy of the model's rows, and that copy goes back into the model
    // only when a package folder is returned.
    const std::optional<QString> folder = OfferPackage(m_session.folder(), file, rows, &error);
    if (!folder) {
        m_packageFolder.clear();
        m_file->clear();
        showMessage(error, true);
        emit stepFinished();
        return;
    }
    m_packageFolder = *folder;
    m_model->setRows(rows);
    emit stepFinished();
}

void UpgradeWindow::load()
{
    // Without a package folder from offerPackage there is nothing to load.
    if (m_packageFolder.isEmpty())
        return;
    const PortSettings port = operationPort();
    setBusy(true);
    m_progress->setValue(0);
    m_model->setRows(m_model->rows());
    if (!RunDeviceOperation(m_device, this,
                            UpgradeLoadOperation(m_model->rows(), m_packageFolder, port, m_log),
                            [this](const OperationResult &result) {
                                // Busy is left before the result is shown, so the buttons work
                                // again when the message appears; stepFinished follows once the
                                // message has been opened.
                                setBusy(false);
                                loadFinished(result.value.value<UpgradeLoadResult>());
                                emit stepFinished();
                            }))
        setBusy(false);
}

void UpgradeWindow::loadFinished(const UpgradeLoadResult &result)
{
    // Example: with B and C not confirmed and A failed, all three are drawn red. B and C also get
    // the not-confirmed note in their version column wherever their version is empty.
    QSet<QString> failed(result.notConfirmed.cbegin(), result.notConfirmed.cend());
    if (!result.failedCross.isEmpty())
        failed.insert(result.failedCross);
    QHash<QString, QString> notes;
    const QString notConfirmed
        = text(QStringLiteral("NotConfirmedMark.Caption"), QStringLiteral("not confirmed"));
    for (const QString &cross : result.notConfirmed)
        notes.insert(cross, notConfirmed);
    m_model->setRows(result.rows, failed, notes);
    // The bar is filled for any result that is not ok; an ok result keeps whatever value the relay
    // last set.
    if (!result.ok())
        m_progress->setValue(100);

    const QString failedText = text(QStringLiteral("Failed.Caption"),
                                    QStringLiteral("UPGRADE FAILED. PLEASE TRY AGAIN!"));
    // What went wrong with the package's files (a damaged image or settings file), when known.
    const QString why = result.failedDetail.isEmpty() || result.ending == UpgradeEnding::NotTaken
        ? QString()
        : QStringLiteral(": ") + result.failedDetail;
    switch (result.ending) {
    case UpgradeEnding::NothingUpgraded:
        showMessage(text(QStringLiteral("Latest.Caption"),
                         QStringLiteral("THE CURRENT VERSION IS THE LATEST VERSION . ")),
                    false);
        return;
    case UpgradeEnding::NothingCompared:
        showMessage(text(QStringLiteral("NothingCompared.Caption"),
                         QStringLiteral("No cross has both a VERSION and an UPGRADE: check the "
                                        "versions, then choose a package.")),
                    false);
        return;
    case UpgradeEnding::NotConfirmed:
        showMessage(text(QStringLiteral("NotConfirmed.Caption"),
                         QStringLiteral("Not confirmed: %1 did not answer the version query "
                                        "after the upgrade. Check the versions again in a "
                                        "moment."))
                        .arg(result.notConfirmed.join(QStringLiteral(", "))),
                    true);
        return;
    case UpgradeEnding::FirmwareFailed:
    case UpgradeEnding::Unreadable:
        // FirmwareFailed and Unreadable share the general failure text; only AnimationFailed has a
        // text of its own.
        showMessage(failedText + QStringLiteral("\n") + result.failedCross + why, true);
        return;
    case UpgradeEnding::AnimationFailed:
        showMessage(text(QStringLiteral("AnimationFailed.Caption"),
                         QStringLiteral("UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!"))
                        + QStringLiteral("\n") + result.failedCross + why,
                    true);
        return;
    case UpgradeEnding::NotTaken: {
        // An empty detail means the cross gave no version at all; otherwise %2 is the version it
        // still reports.
        const QString detail = result.failedDetail.isEmpty()
            ? text(QStringLiteral("NoAnswer.Caption"),
                   QStringLiteral("%1 no longer answers the version query."))
                  .arg(result.failedCross)
            : text(QStringLiteral("NotTaken.Caption"),
                   QStringLiteral("%1 still reports version %2."))
                  .arg(result.failedCross, result.failedDetail);
        showMessage(failedText + QStringLiteral("\n") + detail, true);
        return;
    }
    case UpgradeEnding::Complete:
        break;
    }
    // Only a Complete ending reaches this point; without a program update among the package's
    // contents, the run ends with this message.
    if (!result.willUpdate) {
        showMessage(
            text(QStringLiteral("Complete.Caption"), QStringLiteral("THE UPGRADE IS COMPLETE!")),
            false);
        return;
    }
    const QString updater = UpdaterPath(m_session.folder());
    // When the updater path is not a file, the program keeps running and the message names the
    // path it looked for.
    if (!QFileInfo(updater).isFile()) {
        // Where no updater is installed the program cannot replace itself: it keeps running.
        showMessage(text(QStringLiteral("NoUpdater.Caption"),
                         QStringLiteral("THE UPGRADE IS COMPLETE! The package also brings a new "
                                        "version of this program, but no updater program is "
                                        "installed beside it (%1). Install the new version of "
                                        "the program yourself."))
                        .arg(updater),
                    false);
        return;
    }
    showMessage(text(QStringLiteral("TurnOff.Caption"),
                     QStringLiteral("TO TURN OFF THE SOFTWARE IN ORDER TO CONTINUE THE UPGRADE.")),
                false, [this] {
                    m_session.relaunch().requestUpgrade(UpdaterParameters(m_packageFolder));
                    emit closeApplicationRequested();
                });
}

} // namespace tessaro
