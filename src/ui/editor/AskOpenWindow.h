#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tessaro {

// Guide's question: which programme to open. A borderless window centred on the screen; the
// first button answers 1 (the normal programme), the second 2 (the special one).
class AskOpenWindow : public QDialog
{
    Q_OBJECT

public:
    explicit AskOpenWindow(QWidget *parent = nullptr);

    // Shows the question modally, centred on the screen of the parent; the answer, or 0 when
    // the window was closed otherwise.
    int ask();

    QPushButton *normalButton() const { return m_normal; }
    QPushButton *specialButton() const { return m_special; }

private:
    QLabel *m_question = nullptr;
    QPushButton *m_normal = nullptr;
    QPushButton *m_special = nullptr;
};

} // namespace tessaro
