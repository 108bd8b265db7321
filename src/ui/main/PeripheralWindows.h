#pragma once

#include "ui/crosses/DeviceTask.h"

#include <QList>
#include <QObject>

class QWidget;

namespace tessaro {

class Session;
class Ttpform;
class Torlane;
class TnameForm;
class TsknForm;

// The small windows of the main window's menu: the contact page (Contact, and the hidden
// ORLANE12), the animation names (hidden Set1) and the skin (hidden N6 / N7). Creates them, gives
// their menu entries their commands, and keeps what they choose in the settings file.
class PeripheralWindows : public QObject
{
    Q_OBJECT

public:
    // Applies the stored skin at once, before the main window is first shown.
    PeripheralWindows(Session &session, Ttpform &main, DeviceAccess device,
                      QObject *parent = nullptr);

    Torlane *contactPage() const { return m_contact; }
    TnameForm *namesWindow() const { return m_names; }
    TsknForm *skinWindow() const { return m_skin; }
    // In the order a change of language applies them.
    QList<QWidget *> windows() const;
    // A language was applied: the contact page shows the support desk of that language.
    void languageApplied(const QString &language);

    void showContactPage();
    void showNames();
    void showSkin();

private:
    void storeNames(const QStringList &names);
    void storeSkin(const QString &style);
    void sendTransmitterSequence();
    void warnNotSaved(QWidget *window, const QString &reason);

    Session &m_session;
    Ttpform &m_main;
    DeviceAccess m_device;
    Torlane *m_contact = nullptr;
    TnameForm *m_names = nullptr;
    TsknForm *m_skin = nullptr;
};

} // namespace tessaro
