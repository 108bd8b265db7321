#pragma once

#include "ui/crosses/DeviceTask.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace tessaro {

class Session;
class RegisterFailWindow;

// Pairs a cross by the number printed on its CD: the cross must answer the clock command,
// then it is recorded in the registry. Asks whether to pair another; when not, the application
// starts again.
class PairingWindow : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ProgressStepMs = 50;

    PairingWindow(Session &session, DeviceAccess device, RegisterFailWindow *failWindow,
                  QWidget *parent = nullptr);

    // At start-up with nothing paired: modeless, always on top, centred on the screen.
    void showAtStart();

    QLineEdit *field(int index) const { return m_fields[index]; }
    QPushButton *okButton() const { return m_ok; }
    QProgressBar *progressBar() const { return m_progress; }
    // The number the fields make now.
    QString crossNumber() const;

signals:
    // The cross answered and its registry file is written.
    void paired(const QString &crossNumber);
    // The cross did not answer; the failure window is showing.
    void pairingFailed(const QString &crossNumber);
    // The user is done pairing: the application is to close and start again.
    void restartRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fieldChanged(int index);
    void fieldEdited(int index);
    void okClick();
    void handshakeDone(const QString &number, const OperationResult &result);
    void resetForNext();

    Session &m_session;
    DeviceAccess m_device;
    RegisterFailWindow *m_failWindow;
    QLabel *m_info = nullptr;
    QLineEdit *m_fields[3] = {};
    QPushButton *m_ok = nullptr;
    QProgressBar *m_progress = nullptr;
    // The bar follows the handshake's wait as it passes.
    QTimer m_steps;
    QElapsedTimer m_waited;
};

} // namespace tessaro
