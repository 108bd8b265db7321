/*
 * Builds a modal dialog with one numbered name line per animation, laid out in columns of ten,
 * plus OK and Cancel. The constructor creates a QLineEdit for each number from 1 to
 * AnimationNameCount and stores them in m_edits in number order. setNames and typedNames both work
 * by position, so index i belongs to animation i + 1. OK emits namesChosen with the typed names
 * and then accepts; the dialog keeps nothing itself.
 */
#include "ui/editor/AnimationNamesWindow.h"

#include "editor/AnimationNames.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/looks/Looks.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {
// Rows per column, so new form layouts start at numbers 1, 11, 21 and so on.
constexpr int NamesPerColumn = 10;
} // namespace

AnimationNamesWindow::AnimationNamesWindow(QWidget *parent) : QDialog(parent)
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
        // On the first pass number is 1, so this branch runs before column is used. With 29 names
        // the columns hold 10, 10 and 9 lines.
        if ((number - 1) % NamesPerColumn == 0) {
            column = new QFormLayout;
            column->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            columns->addLayout(column, 1);
        }
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("Edit%1").arg(number));
        edit->setMaxLength(MaxAnimationNameLength);
        edit->setMinimumWidth(150);
        // The default name appears as grey placeholder text in an empty line and serves as its
        // accessible name, so an empty line still tells which animation it is.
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

    QDialogButtonBox *buttons = OkCancelButtons(this, &m_ok);
    // The signal goes out before accept(), so a receiver gets the names while the dialog is still
    // open.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        emit namesChosen(typedNames());
        accept();
    });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(columns);
    layout->addStretch(1);
    layout->addWidget(buttons);
}

void AnimationNamesWindow::setNames(const QStringList &names)
{
    // QStringList::value gives an empty string past the end of names, so missing names leave lines
    // empty with their placeholder showing. Names beyond the last line are ignored.
    for (int i = 0; i < m_edits.size(); ++i)
        m_edits[i]->setText(names.value(i));
}

// One entry per line in number order, empty lines included as empty strings.
QStringList AnimationNamesWindow::typedNames() const
{
    QStringList names;
    for (const QLineEdit *edit : m_edits)
        names.append(edit->text());
    return names;
}

} // namespace tessaro
