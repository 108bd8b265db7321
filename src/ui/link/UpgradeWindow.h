#pragma once

#include "send/UpgradePlanner.h"
#include "ui/crosses/DeviceTask.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QHash>
#include <QSet>

#include <functional>

class QGroupBox;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;

namespace tessaro {

class Session;
class StatusRelay;

// The three columns CROSS, VERSION, UPGRADE over the upgrade's rows; a cross the upgrade failed
// on is drawn in red.
class UpgradeListModel final : public QAbstractTableModel
{
    Q_OBJECT

public:
    using QAbstractTableModel::QAbstractTableModel;

    // `failed` crosses are drawn in red; a cross with a note and no version shows the note in
    // the VERSION column ("not confirmed").
    void setRows(const QList<UpgradeRow> &rows, const QSet<QString> &failed = {},
                 const QHash<QString, QString> &versionNotes = {});
    const QList<UpgradeRow> &rows() const { return m_rows; }
    void setTitles(const QStringList &titles);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QList<UpgradeRow> m_rows;
    QSet<QString> m_failed;
    QHash<QString, QString> m_versionNotes;
    QStringList m_titles {QStringLiteral("CROSS"), QStringLiteral("VERSION"),
                          QStringLiteral("UPGRADE")};
};

// "UpGrade": reads the crosses' versions, unpacks a package, and sends its firmware and
// animations. Every step runs on the device worker; the window only starts them and shows what
// they hand back.
class UpgradeWindow : public QDialog
{
    Q_OBJECT

public:
    UpgradeWindow(Session &session, DeviceAccess device, StatusRelay *relay,
                  QWidget *parent = nullptr);

    // Where the transfer lines go (the main window's redt2); called on the device worker.
    void setTransferLog(TransferLogSink log) { m_log = std::move(log); }

    UpgradeListModel *model() const { return m_model; }
    QTableView *list() const { return m_list; }
    QPushButton *checkButton() const { return m_check; }
    QPushButton *upgradeButton() const { return m_upgrade; }
    QPushButton *loadButton() const { return m_load; }
    QLineEdit *fileField() const { return m_file; }
    QProgressBar *progressBar() const { return m_progress; }
    // The last message shown, for tests.
    QString lastMessage() const { return m_lastMessage; }
    // Messages open in their own box unless this is off (tests).
    void setMessagesShown(bool shown) { m_showMessages = shown; }

    // Step1: asks every listed cross for its version.
    void checkVersions();
    // Step2: asks for a package and offers it.
    void choosePackage();
    // Unpacks `file` and fills the UPGRADE column; a refused package is said.
    void offerPackage(const QString &file);
    // LOAD.
    void load();
    // Lists the paired crosses again with empty columns.
    void reset();

signals:
    // A device step ended (the tests wait for it).
    void stepFinished();
    // The package replaces the program too: the application ends and the updater starts.
    void closeApplicationRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void setBusy(bool busy);
    PortSettings operationPort() const;
    void versionsChecked(QList<UpgradeRow> rows);
    void applyTexts();
    QString text(const QString &key, const QString &fallback) const;
    void showMessage(const QString &message, bool failure, std::function<void()> afterwards = {});
    void loadFinished(const UpgradeLoadResult &result);

    Session &m_session;
    DeviceAccess m_device;
    StatusRelay *m_relay = nullptr;
    TransferLogSink m_log;
    UpgradeListModel *m_model = nullptr;
    QGroupBox *m_step1 = nullptr;
    QGroupBox *m_step2 = nullptr;
    QTableView *m_list = nullptr;
    QPushButton *m_check = nullptr;
    QPushButton *m_upgrade = nullptr;
    QPushButton *m_load = nullptr;
    QLineEdit *m_file = nullptr;
    QProgressBar *m_progress = nullptr;
    QString m_packageFolder;
    QString m_lastMessage;
    bool m_showMessages = true;
    bool m_busy = false;
    QMetaObject::Connection m_progressConnection;
};

} // namespace tessaro
