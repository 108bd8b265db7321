#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace tessaro {

// The contact page: who to call, the support address of the interface language, the version
// of the program and its folder. A double-click on the version panel asks for the transmitter
// sequence; the panel stays disabled until the sequence has been written.
class ContactPage : public QDialog
{
    Q_OBJECT

public:
    explicit ContactPage(QWidget *parent = nullptr);

    void setSupportAddress(const QString &address);
    void setProgramFolder(const QString &path);
    QString supportAddress() const { return m_address; }
    QFrame *versionPanel() const { return m_panel; }
    QLabel *addressLabel() const { return m_mail; }
    // While the sequence is being written the panel takes no double-click.
    void setSequenceRunning(bool running);

signals:
    void transmitterSequenceRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_address;
    QLabel *m_mail = nullptr;
    QLabel *m_folder = nullptr;
    QFrame *m_panel = nullptr;
};

} // namespace tessaro
