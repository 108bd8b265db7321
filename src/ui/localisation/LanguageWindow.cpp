#include "ui/localisation/LanguageWindow.h"

#include "core/ProgramFolder.h"
#include "localisation/Languages.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/ControlKinds.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace tessaro {

LanguageWindow::LanguageWindow(const ProgramFolder &folder, QWidget *parent)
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
    // Each language is shown by its own name, whatever the interface speaks now.
    KeepOwnText(m_list);
    NameAfterCaption(m_list, this);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("btnCancel"));
    m_cancel->setAutoDefault(false);

    connect(m_list, &QComboBox::editTextChanged, this,
            [this](const QString &text) { m_ok->setEnabled(!text.isEmpty()); });
    connect(m_ok, &QPushButton::clicked, this, &LanguageWindow::confirm);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_ok);
    layout->addWidget(m_cancel);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    fill();
}

QString LanguageWindow::chosenLanguage() const
{
    const QString shown = m_list->currentText();
    const int index = m_list->findText(shown, Qt::MatchExactly);
    if (index >= 0)
        return m_list->itemData(index).toString();
    // The preset is shown by its own name even when no file of it exists.
    return shown == LanguageOwnName(PresetLanguage) ? PresetLanguage : shown;
}

void LanguageWindow::showEvent(QShowEvent *event)
{
    fill();
    QDialog::showEvent(event);
}

void LanguageWindow::fill()
{
    m_list->clear();
    const QStringList languages = ListLanguages(m_folder);
    for (const QString &language : languages)
        m_list->addItem(LanguageOwnName(language), language);
    // The language in force, or before one is known the preset; the preset is shown even when
    // no file of that name exists. The arrow keys move on from it.
    const QString shown = m_current.isEmpty() ? PresetLanguage : m_current;
    m_list->setCurrentIndex(m_list->findData(shown));
    m_list->setEditText(LanguageOwnName(shown));
    m_ok->setEnabled(!m_list->currentText().isEmpty());
}

void LanguageWindow::confirm()
{
    const QString language = chosenLanguage();
    if (language.isEmpty())
        return;
    emit languageChosen(language);
    accept();
}

} // namespace tessaro
