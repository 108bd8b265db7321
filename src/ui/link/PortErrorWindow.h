#pragma once

#include <QDialog>
#include <QMap>

class QLabel;

namespace tessaro {

// Shown when the transmitter's port cannot be opened: a headline that says what happened (no
// such port, no permission, in use), or, when the driver is the likely cause, the driver panel
// of the interface language with one link word that opens the questions-and-answers document.
// A detail line below says what to do and what the system reported.
class PortErrorWindow : public QDialog
{
    Q_OBJECT

public:
    explicit PortErrorWindow(QWidget *parent = nullptr);

    // Shows the panel of `language`; any other value shows none.
    void setLanguage(const QString &language);
    // A headline replaces the driver panel; an empty one brings the panel back.
    void setHeadline(const QString &headline);
    void setDetail(const QString &detail);

    QString visiblePanelText() const;
    QString headline() const;
    QString detail() const;

    // The panel text and its link word, exactly as shown, for one language.
    struct PanelText
    {
        QString text;
        QString linkWord;
    };
    static PanelText panelText(const QString &language);

signals:
    void faqRequested();

private:
    void showPanels();

    QMap<QString, QLabel *> m_panels;
    QString m_language;
    QLabel *m_headline = nullptr;
    QLabel *m_detail = nullptr;
};

} // namespace tessaro
