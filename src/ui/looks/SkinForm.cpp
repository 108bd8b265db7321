/*
 * Builds a modal appearance dialog with a caption label, a drop-down of three looks, a note, and
 * OK and Cancel. setSkin selects the entry that SkinIndex gives for a style name. chosenSkin maps
 * the current position back through SkinStyles(), so the order of the list's entries has to match
 * that list. OK emits skinChosen with that name before accepting, and Cancel closes without a
 * signal.
 */
#include "ui/looks/SkinForm.h"

#include "editor/Skin.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

TsknForm::TsknForm(QWidget *parent) : QDialog(parent)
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
    // The label's shortcut moves the focus to the list.
    label->setBuddy(m_list);
    auto *note = new QLabel(
        QStringLiteral("The look chosen applies at once and stays for the next starts."), this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setWordWrap(true);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The signal goes out before accept, so receivers act while the dialog is still open.
        emit skinChosen(chosenSkin());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list);
    layout->addWidget(note);
    layout->addStretch(1);
    layout->addWidget(buttons);
    setMinimumWidth(360);
}

void TsknForm::setSkin(const QString &style)
{
    // If SkinIndex gives -1, no entry is selected, and chosenSkin then returns an empty string.
    m_list->setCurrentIndex(SkinIndex(style));
}

QString TsknForm::chosenSkin() const
{
    // A position outside SkinStyles() gives an empty string rather than failing.
    return SkinStyles().value(m_list->currentIndex());
}

} // namespace tessaro
