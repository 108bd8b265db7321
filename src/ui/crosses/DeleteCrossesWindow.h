#pragma once

#include "ui/crosses/DeviceTask.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace tessaro {

class Session;

// Lists the paired crosses and deletes the chosen ones. Closed with none left, nothing is
// paired any more and the pairing window opens at the next start. A double-click on its
// picture sends the wildcard command.
class DeleteCrossesWindow : public QDialog
{
    Q_OBJECT

public:
    DeleteCrossesWindow(Session &session, DeviceAccess device, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *deleteButton() const { return m_delete; }
    QLabel *picture() const { return m_picture; }

    // Lists the registry again.
    void refresh();
    // "Del": asks, naming the selected crosses, then removes their registry files.
    void deleteSelected();
    // The double-click on the picture.
    void sendWildcard();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool confirmDeletion(const QStringList &names);

    Session &m_session;
    DeviceAccess m_device;
    QListWidget *m_list = nullptr;
    QPushButton *m_delete = nullptr;
    QLabel *m_picture = nullptr;
};

} // namespace tessaro
