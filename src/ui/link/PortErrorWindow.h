#pragma once

#include <QDialog>
#include <QMap>

class QLabel;

namespace tessaro {

// Shown when the transmitter's port cannot be opened: says the driver may be missing, in the
// interface language, with one link word that opens the questions-and-answers document. A
// detail line below says what the system reported (e.g. how to get permission on Linux).
class TfrmPortErr : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPortErr(QWidget *parent = nullptr);

    // Shows the panel of `language`; any other value shows none.
    void setLanguage(const QString &language);
    void setDetail(const QString &detail);

    QString visiblePanelText() const;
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
    QMap<QString, QLabel *> m_panels;
    QLabel *m_detail = nullptr;
};

} // namespace tessaro
