#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace tessaro {

// The skin window: which look the windows take (the desktop's style or one of Qt's own), with OK
// and Cancel. It only shows the choice; OK hands it on.
class SkinWindow : public QDialog
{
    Q_OBJECT

public:
    explicit SkinWindow(QWidget *parent = nullptr);

    // Shows `style` (a name of SkinStyles()) as the current choice.
    void setSkin(const QString &style);
    QString chosenSkin() const;
    QComboBox *skinList() const { return m_list; }
    QPushButton *okButton() const { return m_ok; }

signals:
    void skinChosen(const QString &style);

private:
    QComboBox *m_list = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace tessaro
