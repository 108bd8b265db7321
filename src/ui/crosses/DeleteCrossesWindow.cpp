/*
 * A dialog lists the crosses held in the registry of the session folder and deletes the selected
 * ones after a confirmation. A double click on the cross picture sends a wildcard command to the
 * device, with the progress window opened and closed around it. Every show rebuilds the list and
 * writes the listed style back. A real close hands the final list to CloseDeletion. The session's
 * registration state and style pass through a RegistrationState on each of these steps and are
 * copied back afterwards.
 */
#include "ui/crosses/DeleteCrossesWindow.h"

#include "app/Session.h"
#include "crosses/DeviceOperations.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "link/Frames.h"
#include "localisation/MessageTable.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// A small cross, as the crosses are drawn everywhere in the application.
QPixmap crossPicture(int size)
{
    QPixmap picture(size, size);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    // For size 48, third is 16 and both bars span pixels 16 to 31; for size 16, third is 5 and the
    // bars are 5 pixels wide.
    const int third = size / 3;
    painter.fillRect(third, 0, third, size, QColor(0, 160, 0));
    painter.fillRect(0, third, size, third, QColor(0, 160, 0));
    return picture;
}

} // namespace

DeleteCrossesWindow::DeleteCrossesWindow(Session &session, DeviceAccess device, QWidget *parent)
    : QDialog(parent), m_session(session), m_device(device)
{
    setObjectName(QStringLiteral("frmdel"));
    setWindowTitle(QStringLiteral("Delete"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *layout = new QHBoxLayout(this);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListView1"));
    m_list->setViewMode(QListView::ListMode);
    m_list->setFlow(QListView::TopToBottom);
    // With top-to-bottom flow, wrapping lays the names out in columns.
    m_list->setWrapping(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setMinimumSize(300, 200);
    KeepOwnText(m_list);
    NameAfterCaption(m_list, this);
    layout->addWidget(m_list, 1);

    auto *side = new QVBoxLayout;
    m_picture = new QLabel(this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setPixmap(crossPicture(48));
    // The filter catches double clicks, which a label has no signal for.
    m_picture->installEventFilter(this);
    side->addWidget(m_picture, 0, Qt::AlignHCenter);
    side->addStretch();
    m_delete = new QPushButton(QStringLiteral("Del"), this);
    m_delete->setObjectName(QStringLiteral("Button1"));
    side->addWidget(m_delete);
    layout->addLayout(side);
    connect(m_delete, &QPushButton::clicked, this, &DeleteCrossesWindow::deleteSelected);
}

void DeleteCrossesWindow::refresh()
{
    const CrossRegistry registry(m_session.folder());
    const QStringList names = registry.registryNames();
    // Clearing also drops the old selection; the list always mirrors the registry as read now.
    m_list->clear();
    const QIcon icon(crossPicture(16));
    for (const QString &name : names)
        m_list->addItem(new QListWidgetItem(icon, name));
    RegistrationState state {m_session.registrationState, m_session.style};
    QString error;
    // A failed write is only logged; the style that may have changed is still copied into the
    // session.
    if (!registry.WriteListedStyle(names, state, &error))
        qWarning("%s", qPrintable(error));
    m_session.style = state.style;
}

void DeleteCrossesWindow::deleteSelected()
{
    QStringList names;
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    for (const QListWidgetItem *item : selected)
        names.append(item->text());
    // With nothing selected, no question is asked.
    if (names.isEmpty() || !confirmDeletion(names))
        return;
    const QStringList failed = CrossRegistry(m_session.folder()).DeleteCrosses(names);
    // The list is rebuilt before the warning, so it already shows what remains; the failed names
    // are joined with ", " into the message.
    refresh();
    if (!failed.isEmpty())
        WarnPlain(
            this, windowTitle(),
            m_session.messages().text(Msg::DeleteFailed).arg(failed.join(QStringLiteral(", "))));
}

bool DeleteCrossesWindow::confirmDeletion(const QStringList &names)
{
    // A deleted cross is unpaired: it needs the pairing again before it takes any send, so one
    // slip of the button is not enough.
    QString question = m_session.messages().text(Msg::AskDeleteCrosses);
    // This text is used when the message table has no entry; %1 receives the number of selected
    // crosses.
    if (question.isEmpty())
        question = QStringLiteral("Supprimer %1 croix ? Elles ne recevront plus rien avant "
                                  "d'être enregistrées de nouveau.");
    QMessageBox box(QMessageBox::Question, windowTitle(), question.arg(names.size()),
                    QMessageBox::Yes | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("AskDeleteCrossesBox"));
    box.setTextFormat(Qt::PlainText);
    box.setInformativeText(names.join(QLatin1Char('\n')));
    // Yes takes the delete button's caption; Cancel as default and escape button means Enter or
    // Esc keeps the crosses.
    box.button(QMessageBox::Yes)->setText(m_delete->text());
    box.setDefaultButton(QMessageBox::Cancel);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Yes;
}

void DeleteCrossesWindow::sendWildcard()
{
    // The port comes from the settings file combined with the session's unsaved settings.
    const PortSettings port
        = PrepareOperationPort(m_session.folder().settingsFile(), m_session.unsavedSettings());
    BeginProgress(m_device, PleaseWaitText);
    // The callback ends the progress when the operation finishes; when RunDeviceOperation returns
    // false, the progress is ended here.
    if (!RunDeviceOperation(m_device, this,
                            CommandOperation(WildcardPayload(), AckRule::Echo, port),
                            [this](const OperationResult &) { EndProgress(m_device); }))
        EndProgress(m_device);
}

void DeleteCrossesWindow::showEvent(QShowEvent *event)
{
    refresh();
    QDialog::showEvent(event);
}

void DeleteCrossesWindow::hideEvent(QHideEvent *event)
{
    // Only a real close counts, not the window being minimised with the application.
    if (event->spontaneous()) {
        QDialog::hideEvent(event);
        return;
    }
    QStringList listed;
    for (int i = 0; i < m_list->count(); ++i)
        listed.append(m_list->item(i)->text());
    RegistrationState state {m_session.registrationState, m_session.style};
    QString error;
    // A failure is only logged; the state is still copied back into the session.
    if (!CrossRegistry(m_session.folder()).CloseDeletion(listed, state, &error))
        qWarning("%s", qPrintable(error));
    m_session.registrationState = state.check;
    m_session.style = state.style;
    QDialog::hideEvent(event);
}

bool DeleteCrossesWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_picture && event->type() == QEvent::MouseButtonDblClick) {
        sendWildcard();
        // Returning true keeps the double click from reaching the label.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tessaro
