#pragma once

#include "ui/crosses/DeviceTask.h"

#include <QList>
#include <QObject>

class QWidget;

namespace tessaro {

class Session;
class MainWindow;
class ContactPage;
class AnimationNamesWindow;
class SkinWindow;

// The small windows of the main window's menu: the contact page (Contact, and the hidden
// ORLANE12), the animation names (hidden Set1) and the skin (hidden N6 / N7). Creates them, gives
// their menu entries their commands, and keeps what they choose in the settings file.
class PeripheralWindows : public QObject
{
    Q_OBJECT

public:
    // Applies the stored skin at once, before the main window is first shown.
    PeripheralWindows(Session &session, MainWindow &main, DeviceAccess device,
                      QObject *parent = nullptr);

    ContactPage *contactPage() const { return m_contact; }
    AnimationNamesWindow *namesWindow() const { return m_names; }
    SkinWindow *skinWindow() const { return m_skin; }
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
    MainWindow &m_main;
    DeviceAccess m_device;
    ContactPage *m_contact = nullptr;
    AnimationNamesWindow *m_names = nullptr;
    SkinWindow *m_skin = nullptr;
};

} // namespace tessaro
