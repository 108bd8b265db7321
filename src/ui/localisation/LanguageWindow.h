#pragma once

#include "core/ProgramFolder.h"

#include <QDialog>

class QComboBox;
class QPushButton;

namespace tessaro {

// The language window: a drop-down list of the languages found in the language folder, each
// shown by its own name, preset to French each time the window shows, OK and Cancel. Typing
// into the list is discarded; OK is enabled while the list shows a text and hands the chosen
// file name on.
class LanguageWindow : public QDialog
{
    Q_OBJECT

public:
    explicit LanguageWindow(const ProgramFolder &folder, QWidget *parent = nullptr);

    QString chosenLanguage() const;
    // The language in force: the window opens on it, so OK without a look changes nothing.
    void setCurrentLanguage(const QString &language) { m_current = language; }
    QComboBox *languageList() const { return m_list; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }

signals:
    // OK was pressed: apply the language and store it. The window closes afterwards.
    void languageChosen(const QString &language);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fill();
    void confirm();

    ProgramFolder m_folder;
    QString m_current;
    QComboBox *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tessaro
