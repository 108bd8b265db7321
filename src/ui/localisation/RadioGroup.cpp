/*
 * Keeps a titled set of radio buttons in an exclusive button group whose ids are the entry
 * positions, so the checked id is the entry index and -1 means none. setItems rebuilds the buttons
 * and checks the same position again if it still exists. layOut places the buttons column by
 * column in a grid. itemIndexChanged is sent for a newly checked entry, or with -1 when
 * setItemIndex clears a choice.
 */
#include "ui/localisation/RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

namespace tessaro {

RadioGroup::RadioGroup(QWidget *parent)
    : QGroupBox(parent), m_group(new QButtonGroup(this)), m_layout(new QGridLayout(this))
{
    m_group->setExclusive(true);
    // Unchecking also toggles, but only the check side is reported, so a switch from entry 0 to
    // entry 2 emits once, with 2.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            emit itemIndexChanged(id);
    });
}

RadioGroup::RadioGroup(const QString &title, const QStringList &items, QWidget *parent)
    : RadioGroup(parent)
{
    setTitle(title);
    setItems(items);
}

void RadioGroup::setItems(const QStringList &items)
{
    // Read before the old buttons go. If entry 3 was checked and five new items arrive, entry 3 is
    // checked again and itemIndexChanged(3) is emitted; with only three new items, none is
    // checked.
    const int checked = itemIndex();
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), this);
        m_group->addButton(button, i);
        m_buttons.append(button);
    }
    if (checked >= 0 && checked < count())
        m_buttons.at(checked)->setChecked(true);
    layOut();
}

QStringList RadioGroup::items() const
{
    QStringList texts;
    for (const QRadioButton *button : m_buttons)
        texts.append(button->text());
    return texts;
}

QString RadioGroup::itemText(int index) const
{
    return index >= 0 && index < count() ? m_buttons.at(index)->text() : QString();
}

void RadioGroup::setItemText(int index, const QString &text)
{
    if (index >= 0 && index < count())
        m_buttons.at(index)->setText(text);
}

int RadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void RadioGroup::setItemIndex(int index)
{
    if (index >= 0 && index < count()) {
        m_buttons.at(index)->setChecked(true);
        return;
    }
    // No entry checked: an exclusive group does not allow that without a detour.
    if (QAbstractButton *checked = m_group->checkedButton()) {
        m_group->setExclusive(false);
        checked->setChecked(false);
        m_group->setExclusive(true);
        // Sent only when an entry was checked before; a group with nothing checked stays silent.
        emit itemIndexChanged(-1);
    }
}

void RadioGroup::setColumns(int columns)
{
    // At least one column, which also keeps the division in layOut from ever being by zero.
    m_columns = std::max(1, columns);
    layOut();
}

QRadioButton *RadioGroup::button(int index) const
{
    return index >= 0 && index < count() ? m_buttons.at(index) : nullptr;
}

void RadioGroup::layOut()
{
    // Rows are the item count divided by the columns, rounded up. With 5 items in 2 columns there
    // are 3 rows, so items 0 to 2 fill column 0 and items 3 and 4 fill column 1.
    const int rows = (count() + m_columns - 1) / m_columns;
    for (int i = 0; i < count(); ++i)
        m_layout->addWidget(m_buttons.at(i), rows ? i % rows : 0, rows ? i / rows : 0);
}

} // namespace tessaro
