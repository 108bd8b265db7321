/*
 * Lets the user pick one paired cross as master and sends synchronisation commands to every listed
 * cross. Each non-spontaneous show rebuilds a scrollable box with one radio button per paired
 * cross and a status label beside each. The settings file holds whether the master choice is
 * enabled and which cross it is. Set and UnSet write those settings and build a plan from the
 * listed names. sendPlan runs that plan on the worker and writes each answer into the label on the
 * same row.
 */
#include "ui/crosses/MasterSlaveWindow.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "crosses/DeviceOperations.h"
#include "crosses/MasterSlave.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "link/Frames.h"
#include "localisation/MessageTable.h"
#include "ui/link/ProgressWindow.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/PlainText.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tessaro {

MasterSlaveWindow::MasterSlaveWindow(Session &session, DeviceAccess device, QWidget *parent)
    : QDialog(parent), m_session(session), m_device(device)
{
    setObjectName(QStringLiteral("FormSetMain"));
    setWindowTitle(QStringLiteral("Master / slave"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    NameAfterCaption(m_scroll, this); // the crosses to choose from
    m_scroll->setMinimumSize(260, 200);
    // Not resizable: the box keeps the size listCrosses gives it, and the area scrolls when the
    // box is taller.
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);

    auto *buttons = new QHBoxLayout;
    m_set = new QPushButton(QStringLiteral("Set"), this);
    m_set->setObjectName(QStringLiteral("Button1"));
    m_unset = new QPushButton(QStringLiteral("UnSet"), this);
    m_unset->setObjectName(QStringLiteral("Button2"));
    m_reset = new QPushButton(QStringLiteral("ReSet"), this);
    m_reset->setObjectName(QStringLiteral("Button3"));
    for (QPushButton *button : {m_set, m_unset, m_reset})
        buttons->addWidget(button);
    layout->addLayout(buttons);
    connect(m_set, &QPushButton::clicked, this, &MasterSlaveWindow::setClick);
    connect(m_unset, &QPushButton::clicked, this, &MasterSlaveWindow::unsetClick);
    connect(m_reset, &QPushButton::clicked, this, &MasterSlaveWindow::resetClick);
}

QStringList MasterSlaveWindow::listed() const
{
    QStringList crosses;
    // Names are in row order; sendPlan matches answers to labels by this same index.
    for (const QRadioButton *choice : m_choices)
        crosses.append(choice->text());
    return crosses;
}

void MasterSlaveWindow::clearList()
{
    // The taken box is the parent of the group, the buttons and the labels, so deleting it frees
    // them all and the stored pointers must be dropped. On the first call there is no widget yet
    // and null is deleted.
    delete m_scroll->takeWidget();
    m_box = nullptr;
    m_group = nullptr;
    m_choices.clear();
    m_labels.clear();
}

void MasterSlaveWindow::listCrosses()
{
    clearList();
    const MasterSettings master
        = ReadMasterSettings(IniFile::load(m_session.folder().settingsFile()));
    const QStringList crosses = CrossRegistry(m_session.folder()).ListPairedCrosses();

    m_box = new QWidget;
    m_group = new QButtonGroup(m_box);
    for (int i = 0; i < crosses.size(); ++i) {
        auto *choice = new QRadioButton(crosses[i], m_box);
        choice->setObjectName(QStringLiteral("Choice%1").arg(i + 1));
        choice->setGeometry(10, i * 20, 100, 20);
        // Rows are clickable only while the stored master setting is enabled. UnSet and ReSet
        // change this until the next rebuild.
        choice->setEnabled(master.isEnable != 0);
        m_group->addButton(choice, i);
        auto *label = new QLabel(m_box);
        label->setObjectName(QStringLiteral("Status%1").arg(i + 1));
        label->setTextFormat(Qt::PlainText); // it shows messages of the language file
        label->setGeometry(110, i * 20 + 2, 160, 18);
        m_choices.append(choice);
        m_labels.append(label);
    }
    const int chosen = InitialMasterChoice(crosses, master.master);
    if (chosen >= 0)
        m_choices[chosen]->setChecked(true);
    // Height is 20 px per row plus 4, with a minimum of 20: three crosses give a box 64 px high,
    // and none gives 20.
    m_box->resize(240, std::max(20, static_cast<int>(crosses.size()) * 20 + 4));
    m_scroll->setWidget(m_box);
}

void MasterSlaveWindow::showEvent(QShowEvent *event)
{
    // Only shows requested by the application rebuild the list, so a window restored by the system
    // keeps its status texts.
    if (!event->spontaneous())
        listCrosses();
    QDialog::showEvent(event);
}

void MasterSlaveWindow::setClick()
{
    QAbstractButton *chosen = m_group ? m_group->checkedButton() : nullptr;
    // With no row checked, an empty master name is stored and no commands are sent, but the
    // settings are still written.
    MasterSettings master {1, chosen ? chosen->text() : QString()};
    IniFile settings = IniFile::load(m_session.folder().settingsFile());
    WriteMasterSettings(settings, master);
    QString error;
    // A save error is shown but does not stop what follows.
    if (!settings.save(&error))
        WarnPlain(this, windowTitle(), error);
    if (!chosen)
        return;
    sendPlan(MasterSlavePlan(listed(), master.master));
}

void MasterSlaveWindow::unsetClick()
{
    for (QRadioButton *choice : std::as_const(m_choices))
        choice->setEnabled(false);
    IniFile settings = IniFile::load(m_session.folder().settingsFile());
    // Stored as disabled with NoSyncAddress as master, then every listed cross is sent the clear
    // plan.
    WriteMasterSettings(settings, {0, QString::fromLatin1(NoSyncAddress)});
    QString error;
    if (!settings.save(&error))
        WarnPlain(this, windowTitle(), error);
    sendPlan(ClearMasterPlan(listed()));
}

void MasterSlaveWindow::resetClick()
{
    // Only the screen is reset here: no settings are written and nothing is sent.
    for (QRadioButton *choice : std::as_const(m_choices))
        choice->setEnabled(true);
    for (QLabel *label : std::as_const(m_labels))
        label->clear();
}

void MasterSlaveWindow::sendPlan(const QList<SyncAssignment> &plan)
{
    // An empty plan opens no progress window and starts nothing.
    if (plan.isEmpty())
        return;
    const PortSettings port
        = PrepareOperationPort(m_session.folder().settingsFile(), m_session.unsavedSettings());
    // Closing the progress window is refused until EndProgress runs.
    BeginProgress(m_device, PleaseWaitText);
    const bool started = RunDeviceOperation(
        m_device, this, SyncOperation(plan, port), [this](const OperationResult &result) {
            const QVariantList answered = result.value.toList();
            const QString ok = m_session.messages().text(Msg::SendingOk);
            const QString failed = m_session.messages().text(Msg::AnswerError);
            // Answer i goes to row i; rows beyond the answers keep their old text.
            for (int i = 0; i < m_labels.size() && i < answered.size(); ++i)
                m_labels[i]->setText(answered[i].toBool() ? ok : failed);
            EndProgress(m_device);
            emit sent(result.ok);
        });
    // A refused start has already been reported; the progress window is unlocked so it is not left
    // disabled.
    if (!started)
        EndProgress(m_device);
}

} // namespace tessaro
