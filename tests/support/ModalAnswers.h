#pragma once

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace tessaro::testing {

// Answers the modal windows as they come up, one answer each, and records what each showed:
// a message box's text, or another window's object name.
class ModalAnswers : public QObject
{
public:
    using Answer = std::function<void(QWidget *)>;
    QStringList shown;

    explicit ModalAnswers(QList<Answer> answers) : m_answers(std::move(answers))
    {
        connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::poll);
        m_timer.start(20);
    }

    static Answer button(QMessageBox::StandardButton which)
    {
        return [which](QWidget *widget) {
            if (auto *box = qobject_cast<QMessageBox *>(widget))
                box->button(which)->click();
        };
    }
    static Answer reject()
    {
        return [](QWidget *widget) {
            qobject_cast<QDialog *>(widget)->reject();
        };
    }
    static Answer clickChild(const char *name)
    {
        return [name](QWidget *widget) {
            widget->findChild<QPushButton *>(QLatin1String(name))->click();
        };
    }
    static Answer chooseFile(const QString &name)
    {
        return [name](QWidget *widget) {
            auto *dialog = qobject_cast<QFileDialog *>(widget);
            // selectFile() leaves the name field alone while it has the focus, which the dialog
            // may or may not have been given yet: the name is typed into the field instead.
            if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
                edit->setText(name);
            else
                dialog->selectFile(name);
            QMetaObject::invokeMethod(dialog, "accept");
        };
    }

private:
    void poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last || m_answers.isEmpty())
            return;
        m_last = modal;
        auto *box = qobject_cast<QMessageBox *>(modal);
        shown.append(box ? box->text() : modal->objectName());
        m_answers.takeFirst()(modal);
    }

    QList<Answer> m_answers;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

} // namespace tessaro::testing
