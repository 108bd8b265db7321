#pragma once

#include "crosses/MasterSlave.h"
#include "ui/crosses/DeviceTask.h"

#include <QDialog>
#include <QList>

class QButtonGroup;
class QLabel;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QWidget;

namespace tessaro {

class Session;

// Makes the paired crosses of one model run in step behind a master, or none: "Set" sends
// every cross its address to follow, "UnSet" clears it, "ReSet" lets the master be chosen.
class MasterSlaveWindow : public QDialog
{
    Q_OBJECT

public:
    MasterSlaveWindow(Session &session, DeviceAccess device, QWidget *parent = nullptr);

    QList<QRadioButton *> choices() const { return m_choices; }
    QList<QLabel *> statusLabels() const { return m_labels; }
    QPushButton *setButton() const { return m_set; }
    QPushButton *unsetButton() const { return m_unset; }
    QPushButton *resetButton() const { return m_reset; }

    void setClick();
    void unsetClick();
    void resetClick();

signals:
    // The commands of "Set" or "UnSet" have all been sent.
    void sent(bool allAnswered);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void listCrosses();
    void clearList();
    void sendPlan(const QList<SyncAssignment> &plan);
    QStringList listed() const;

    Session &m_session;
    DeviceAccess m_device;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_box = nullptr;
    QButtonGroup *m_group = nullptr;
    QList<QRadioButton *> m_choices;
    QList<QLabel *> m_labels;
    QPushButton *m_set = nullptr;
    QPushButton *m_unset = nullptr;
    QPushButton *m_reset = nullptr;
};

} // namespace tessaro
