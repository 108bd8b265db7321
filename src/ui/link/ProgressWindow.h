#pragma once

#include "core/StatusSink.h"
#include "send/SendProgress.h"

#include <QDialog>
#include <QMap>

class QLabel;
class QProgressBar;
class QPushButton;
class QFrame;

namespace tessaro {

// The stay-on-top window every device operation reports to: a status text in green or red,
// a progress bar, OK, and a help panel in the interface language. It cannot be closed while an
// operation runs. Its StatusSink calls must come from the window's own thread (the link's
// status relay queues them there).
class ProgressWindow : public QDialog, public StatusSink
{
    Q_OBJECT

public:
    explicit ProgressWindow(QWidget *parent = nullptr);

    // The help panel shown is the one of this language; others show none.
    void setLanguage(const QString &language, const QString &supportAddress);

    // A new operation starts: the previous result, its colour, bar and help panel go.
    void startOperation(const QString &text);
    // A send shows its own progress: what is being done, one bar for the whole send, and its
    // Cancel button while it runs.
    void showSendProgress(const SendProgress &progress);
    void setCancelShown(bool shown);
    bool cancelShown() const;

    void setClosingAllowed(bool allowed);
    bool closingAllowed() const { return m_closingAllowed; }
    void setOkEnabled(bool enabled);

    QString statusText() const;
    QColor statusColour() const;
    int progress() const;
    bool helpPanelVisible() const;

    // StatusSink
    void setStatus(const QString &text, StatusColour colour) override;
    void showHelpPanel() override;
    void setProgress(int percent) override;
    void portUnavailable(const PortTrouble &trouble) override;

    // The help texts, exactly as the panels show them before the support address.
    static QString helpText(const QString &language);

signals:
    // The port could not be opened: the port error window takes over.
    void portErrorRaised(const tessaro::PortTrouble &trouble);
    // Cancel during a send.
    void cancelRequested();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void requestClose();

    QLabel *m_status = nullptr;
    QProgressBar *m_progress = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QFrame *m_helpPanel = nullptr;
    QMap<QString, QLabel *> m_languagePanels;
    bool m_closingAllowed = false;
};

} // namespace tessaro
