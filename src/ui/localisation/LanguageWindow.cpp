#include "ui/localisation/LanguageWindow.h"

#include "core/ProgramFolder.h"
#include "localisation/Languages.h"
#include "ui/localisation/ControlKinds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tessaro {

TlanguageForm::TlanguageForm(const ProgramFolder &folder, QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_folder(folder)
{
    setObjectName(QStringLiteral("languageForm"));
    setWindowTitle(QStringLiteral("Language"));
    setModal(true);

    m_list = new QComboBox(this);
    m_list->setObjectName(QStringLiteral("ComboBox1"));
    // The list shows any name, even one without a file ("FRANCAIS" when none is shipped),
    // but the user can only pick: typed keys go nowhere.
    m_list->setEditable(true);
    m_list->lineEdit()->setReadOnly(true);
    m_list->setInsertPolicy(QComboBox::NoInsert);
    m_list->setMinimumWidth(180);
    // Language names are file names, not texts to translate.
    KeepOwnText(m_list);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);

    connect(m_list, &QComboBox::editTextChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(m_ok, &QPushButton::clicked, this, &TlanguageForm::confirm);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_ok);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fill();
}

QString TlanguageForm::chosenLanguage() const
{
    return m_list->currentText();
}

void TlanguageForm::showEvent(QShowEvent *event)
{
    fill();
    QDialog::showEvent(event);
}

void TlanguageForm::fill()
{
    m_list->clear();
    m_list->addItems(ListLanguages(m_folder));
    // The preset is shown even when no file of that name exists; when one does, the arrow
    // keys move on from it.
    m_list->setCurrentIndex(m_list->findText(PresetLanguage, Qt::MatchExactly));
    m_list->setEditText(PresetLanguage);
    m_ok->setEnabled(!m_list->currentText().isEmpty());
}

void TlanguageForm::confirm()
{
    const QString language = chosenLanguage();
    if (language.isEmpty())
        return;
    emit languageChosen(language);
    accept();
}

} // namespace tessaro
