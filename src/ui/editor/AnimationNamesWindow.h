#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLineEdit;
class QPushButton;

namespace tessaro {

// The animation naming window: one line per animation (29), OK and Cancel. It shows the names it
// is given and hands on what was typed; what is kept of it is decided elsewhere.
class AnimationNamesWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AnimationNamesWindow(QWidget *parent = nullptr);

    void setNames(const QStringList &names);
    QStringList typedNames() const;
    // The line of animation `number` (1 to 29).
    QLineEdit *nameEdit(int number) const { return m_edits.value(number - 1); }
    QPushButton *okButton() const { return m_ok; }

signals:
    void namesChosen(const QStringList &names);

private:
    QList<QLineEdit *> m_edits;
    QPushButton *m_ok = nullptr;
};

} // namespace tessaro
