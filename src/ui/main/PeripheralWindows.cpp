/*
 * Builds the contact page, the animation names window and the skin window as children of the main
 * window, and gives their menu entries their commands. The names and skin windows are refilled
 * from the session's unsaved settings each time they open. What they choose is written back to the
 * settings file, and a warning opens when that write fails. The contact page's request for the
 * transmitter sequence becomes a device operation, and the version panel stays marked as running
 * until that operation reports back.
 */
#include "ui/main/PeripheralWindows.h"

#include "app/Faq.h"
#include "app/Session.h"
#include "app/Skin.h"
#include "crosses/DeviceOperations.h"
#include "crosses/PortDetection.h"
#include "editor/AnimationNames.h"
#include "localisation/MessageTable.h"
#include "ui/editor/AnimationNamesWindow.h"
#include "ui/localisation/PlainText.h"
#include "ui/looks/Looks.h"
#include "ui/looks/SkinWindow.h"
#include "ui/main/ContactPage.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPointer>

namespace tessaro {

PeripheralWindows::PeripheralWindows(Session &session, MainWindow &main, DeviceAccess device,
                                     QObject *parent)
    : QObject(parent), m_session(session), m_main(main), m_device(device)
{
    m_contact = new ContactPage(&main);
    m_contact->setProgramFolder(QDir::toNativeSeparators(session.folder().root()));
    connect(m_contact, &ContactPage::transmitterSequenceRequested, this,
            &PeripheralWindows::sendTransmitterSequence);
    m_names = new AnimationNamesWindow(&main);
    connect(m_names, &AnimationNamesWindow::namesChosen, this, &PeripheralWindows::storeNames);
    m_skin = new SkinWindow(&main);
    connect(m_skin, &SkinWindow::skinChosen, this, &PeripheralWindows::storeSkin);

    // Menu entry names paired with the method that opens their window; both contact entries open
    // the same page, and so do both skin entries.
    const struct
    {
        const char *entry;
        void (PeripheralWindows::*show)();
    } entries[] = {{"ORLANE1", &PeripheralWindows::showContactPage},
                   {"ORLANE12", &PeripheralWindows::showContactPage},
                   {"Set1", &PeripheralWindows::showNames},
                   {"N6", &PeripheralWindows::showSkin},
                   {"N7", &PeripheralWindows::showSkin}};
    for (const auto &entry : entries) {
        QAction *action = main.menuAction(QLatin1String(entry.entry));
        // An entry the main window does not have is skipped, not treated as an error.
        if (!action)
            continue;
        connect(action, &QAction::triggered, this, entry.show);
        // addEntry creates every entry disabled, so an entry only becomes usable once it has a
        // command here.
        action->setEnabled(true);
    }

    // The stored skin is applied while the main window is being built, before it is first shown.
    ApplySkin(ReadSkin(session.unsavedSettings().read(session.folder().settingsFile())));
}

QList<QWidget *> PeripheralWindows::windows() const
{
    return {m_names, m_skin, m_contact};
}

void PeripheralWindows::languageApplied(const QString &language)
{
    m_contact->setSupportAddress(SupportAddress(m_session.folder(), language));
}

void PeripheralWindows::showContactPage()
{
    m_contact->open();
}

void PeripheralWindows::showNames()
{
    // The names are read again on each open, so the window shows the latest stored values, unsaved
    // ones included.
    m_names->setNames(
        ReadAnimationNames(m_session.unsavedSettings().read(m_session.folder().settingsFile())));
    m_names->open();
}

void PeripheralWindows::showSkin()
{
    m_skin->setSkin(ReadSkin(m_session.unsavedSettings().read(m_session.folder().settingsFile())));
    m_skin->open();
}

void PeripheralWindows::storeNames(const QStringList &names)
{
    QString error;
    if (!StoreAnimationNames(m_session.folder().settingsFile(), names, m_session.unsavedSettings(),
                             &error))
        warnNotSaved(m_names, error);
}

void PeripheralWindows::storeSkin(const QString &style)
{
    // The skin is applied before it is stored, so the choice takes effect for this run even when
    // the write fails.
    ApplySkin(style);
    QString error;
    if (!StoreSkin(m_session.folder().settingsFile(), style, m_session.unsavedSettings(), &error))
        warnNotSaved(m_skin, error);
}

void PeripheralWindows::warnNotSaved(QWidget *window, const QString &reason)
{
    // The choice holds for this run; the user learns that the next start will not have it.
    QMessageBox *box
        = NewPlainMessageBox(QMessageBox::Warning, window->windowTitle(),
                             m_session.messages().text(Msg::SetError), QMessageBox::Ok, &m_main);
    box->setInformativeText(EscapedPlainText(reason));
    // The box deletes itself when closed, so each failed write creates and frees its own box.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void PeripheralWindows::sendTransmitterSequence()
{
    const PortSettings port
        = PrepareOperationPort(m_session.folder().settingsFile(), m_session.unsavedSettings());
    m_contact->setSequenceRunning(true);
    const bool started
        = RunDeviceOperation(m_device, m_contact, TransmitterSequenceOperation(port),
                             [page = QPointer<ContactPage>(m_contact)](const OperationResult &) {
                                 if (page)
                                     page->setSequenceRunning(false);
                             });
    // When the operation does not start, the panel is released here; otherwise it would stay
    // disabled.
    if (!started)
        m_contact->setSequenceRunning(false);
}

} // namespace tessaro
