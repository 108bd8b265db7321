/*
 * Builds the modal appearance dialog: a caption label, a drop-down of three looks, a note, and the
 * shared OK/Cancel pair from OkCancelButtons, which fills m_ok. List positions are mapped to style
 * names through SkinStyles() in both directions, so the order of the entries must match that list.
 * OK sends skinChosen with the chosen name, then accepts.
 */
#include "ui/looks/SkinWindow.h"

#include "app/Skin.h"
#include "ui/looks/Looks.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

SkinWindow::SkinWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("sknForm"));
    setWindowTitle(QStringLiteral("Appearance"));
    setModal(true);

    auto *label = new QLabel(QStringLiteral("Look of the windows:"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ComboBox1"));
    // The entries follow SkinStyles(); the language files name them.
    m_list->addItems({QStringLiteral("Style of the desktop"), QStringLiteral("Fusion"),
                      QStringLiteral("Windows")});
    m_list->setMinimumWidth(220);
    label->setBuddy(m_list);
    auto *note = new QLabel(
        QStringLiteral("The look chosen applies at once and stays for the next starts."), this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setWordWrap(true);

    // OkCancelButtons already makes Cancel reject the dialog, so only OK's action is added here.
    QDialogButtonBox *buttons = OkCancelButtons(this, &m_ok);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        emit skinChosen(chosenSkin());
        accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(note);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void SkinWindow::setSkin(const QString &style)
{
    m_list->setCurrentIndex(SkinIndex(style));
}

QString SkinWindow::chosenSkin() const
{
    // With no entry selected, the index is -1 and the name is empty.
    return SkinStyles().value(m_list->currentIndex());
}

} // namespace tessaro
