/*
 * Builds a modal dialog with one line edit per animation number, laid out in columns of ten, each
 * showing the numbered default name as a placeholder. setNames fills the edits by position and
 * typedNames reads them back in the same order. OK emits namesChosen with the typed names and then
 * accepts the dialog; Cancel only rejects it.
 */
#include "ui/editor/NameForm.h"

#include "editor/AnimationNames.h"
#include "ui/localisation/ControlKinds.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {
// Numbers 1–10 fill the first column, 11–20 the second, and so on.
constexpr int NamesPerColumn = 10;
} // namespace

TnameForm::TnameForm(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("nameForm"));
    setWindowTitle(QStringLiteral("Animation names"));
    setModal(true);

    auto *intro = new QLabel(QStringLiteral("Give each animation the name you want to see:"), this);
    intro->setObjectName(QStringLiteral("Label1"));
    intro->setWordWrap(true);

    auto *columns = new QHBoxLayout;
    QFormLayout *column = nullptr;
    for (int number = 1; number <= AnimationNameCount; ++number) {
        // The test is true for 1, 11, 21 and so on, so `column` is always set before the first
        // addRow uses it.
        if ((number - 1) % NamesPerColumn == 0) {
            column = new QFormLayout;
            column->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            columns->addLayout(column, 1);
        }
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(number));
        edit->setMaxLength(MaxAnimationNameLength);
        edit->setMinimumWidth(150);
        // An empty edit shows the default name only as a placeholder; typedNames returns an empty
        // string for it, not the default.
        const QString fallback = DefaultAnimationName(number);
        edit->setPlaceholderText(fallback);
        edit->setAccessibleName(fallback);
        KeepOwnText(edit); // the user's names
        auto *label = new QLabel(QString::number(number), this);
        label->setObjectName(QStringLiteral("lblNumber%1").arg(number));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setBuddy(edit);
        KeepOwnText(label);
        column->addRow(label, edit);
        m_edits.append(edit);
    }

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    // Cancel is not an auto-default button, so Enter still reaches OK.
    cancel->setAutoDefault(false);
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_ok, QDialogButtonBox::AcceptRole);
    buttons->addButton(cancel, QDialogButtonBox::RejectRole);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // The signal is emitted before accept(), so its receivers run before the dialog reports
        // itself accepted.
        emit namesChosen(typedNames());
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(columns);
    layout->addStretch(1);
    layout->addWidget(buttons);
}

void TnameForm::setNames(const QStringList &names)
{
    for (int i = 0; i < m_edits.size(); ++i)
        m_edits[i]->setText(names.value(i));
}

QStringList TnameForm::typedNames() const
{
    QStringList names;
    for (const QLineEdit *edit : m_edits)
        names.append(edit->text());
    return names;
}

} // namespace tessaro
