#pragma once

#include <QGroupBox>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QGridLayout;
class QRadioButton;

namespace tessaro {

// A titled group of mutually exclusive choices given as a list of entries (the yes/no
// choices of the editor, the port choice, ...). The language files translate it as a list:
// its title under ".Caption", entry i under "Items." + i. Its buttons have no names of their
// own and are never translated apart from the group.
class RadioGroup : public QGroupBox
{
    Q_OBJECT

public:
    explicit RadioGroup(QWidget *parent = nullptr);
    RadioGroup(const QString &title, const QStringList &items, QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    QStringList items() const;
    int count() const { return static_cast<int>(m_buttons.size()); }
    QString itemText(int index) const;
    void setItemText(int index, const QString &text);

    // The checked entry, -1 for none.
    int itemIndex() const;
    void setItemIndex(int index);

    // Entries are laid out in this many columns, filled column by column.
    void setColumns(int columns);
    int columns() const { return m_columns; }

    QRadioButton *button(int index) const;

signals:
    // The user or setItemIndex checked another entry.
    void itemIndexChanged(int index);

private:
    void layOut();

    QList<QRadioButton *> m_buttons;
    QButtonGroup *m_group = nullptr;
    QGridLayout *m_layout = nullptr;
    int m_columns = 1;
};

} // namespace tessaro
