/*
 * Presents one programme kind's committed rows from the editor as a checkable list, and replaces
 * each row's caption with a label built from the item's kind name and its text. The model keeps a
 * copy of the rows it last showed, so that refresh and programmeChanged tell the view only what
 * differs. Inserted or removed rows are announced as such when the editor's change notice agrees
 * with the new count; otherwise each differing row gets a data change, or the whole model is reset
 * if the count changed. Checking a row goes straight to the editor's setActive.
 */
#include "ui/editor/ItemListModel.h"

#include "editor/EditorRules.h"
#include "programme/ProgrammeModel.h"

namespace tessaro {

namespace {

// A text as one line: its lines joined, as the list has one line per item.
QString OneLine(const QString &text)
{
    // Example: "  HELLO \n\n WORLD " splits into "HELLO", "" and "WORLD"; the empty line is
    // dropped, giving "HELLO / WORLD". A text made only of blank lines gives an empty string.
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &line : lines)
        line = line.trimmed();
    lines.removeAll(QString());
    return lines.join(QStringLiteral(" / "));
}

} // namespace

// Date, Heure and Temperature items show only the head and the kind name; texts and animations
// also show their text after a dash. Example: head "3:" and a Texte item reading "HI" give "3:
// Texte — HI".
QString ShownItemLabel(const ProgrammeItem &item, const ItemKindNames &names)
{
    QString kind;
    bool withText = false;
    switch (item.kind()) {
    case ItemKind::Texte:
        kind = names.text;
        withText = true;
        break;
    case ItemKind::Text2:
        kind = names.text2;
        withText = true;
        break;
    case ItemKind::Date:
        kind = names.date;
        break;
    case ItemKind::Heure:
        kind = names.time;
        break;
    case ItemKind::Temperature:
        kind = names.temperature;
        break;
    default:
        if (!IsAnimationKind(item.kind()))
            return item.caption;
        kind = names.animation;
        withText = true;
    }
    // The head keeps the display window and the position: "01/06 To 30/06  3:".
    QString shown = CaptionHead(item.caption);
    // With an empty head, the label begins directly with the kind name and has no leading space.
    if (!shown.isEmpty())
        shown += QLatin1Char(' ');
    shown += kind;
    if (const QString text = withText ? OneLine(item.text) : QString(); !text.isEmpty())
        shown += QStringLiteral(" \u2014 ") + text;
    return shown;
}

ItemListModel::ItemListModel(ProgrammeEditor &editor, ProgrammeKind kind, QObject *parent)
    : QAbstractListModel(parent), m_editor(editor), m_kind(kind)
{
    m_rows = shownRows();
}

QList<ItemRow> ItemListModel::shownRows() const
{
    QList<ItemRow> rows = m_editor.rows(m_kind);
    const Programme programme = m_editor.committedProgramme(m_kind);
    const auto items = programme.items();
    // Rows and items are paired by index; if the two lists differ in length, the extra rows keep
    // the caption the editor gave them.
    for (qsizetype i = 0; i < rows.size() && i < qsizetype(items.size()); ++i)
        rows[i].caption = ShownItemLabel(items[size_t(i)], m_names);
    return rows;
}

void ItemListModel::setKindNames(const ItemKindNames &names)
{
    m_names = names;
    refresh();
}

int ItemListModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat, so a valid parent has no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    // The row check guards against an index left over from a longer list.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ItemRow &row = m_rows.at(index.row());
    // The whole label as a tip too: a long text runs past the list's edge.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole || role == Qt::ToolTipRole)
        return row.caption;
    if (role == Qt::CheckStateRole)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ItemListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
    // This returns true without touching m_rows or emitting dataChanged; the shown check changes
    // only when refresh or programmeChanged reads the editor's rows again.
    m_editor.setActive(m_kind, index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags ItemListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable
        | Qt::ItemNeverHasChildren;
}

void ItemListModel::refresh()
{
    const QList<ItemRow> rows = shownRows();
    // A change in count resets the whole view. With the same count, rows are compared one by one:
    // if five rows stay five and only row 2 changes, one dataChanged is sent for row 2.
    if (rows.size() != m_rows.size()) {
        beginResetModel();
        m_rows = rows;
        endResetModel();
        return;
    }
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.at(i) == m_rows.at(i))
            continue;
        m_rows[i] = rows.at(i);
        emit dataChanged(
            index(i), index(i),
            {Qt::DisplayRole, Qt::AccessibleTextRole, Qt::ToolTipRole, Qt::CheckStateRole});
    }
}

void ItemListModel::programmeChanged(const ProgrammeChange &change)
{
    const QList<ItemRow> rows = shownRows();
    const int first = change.first;
    // The range is inclusive: first 2 and last 4 give a count of 3.
    const int count = change.last - change.first + 1;
    // An insertion is announced only when `first` lies within 0..size and the new count equals the
    // old one plus `count`. Example: with 4 rows, first 4 and last 5 require 6 new rows.
    if (change.what == ProgrammeChange::What::RowsInserted && first >= 0 && first <= m_rows.size()
        && rows.size() == m_rows.size() + count) {
        beginInsertRows({}, first, change.last);
        m_rows = rows;
        endInsertRows();
        return;
    }
    // A removal requires `last` to be an existing row and the count to shrink by exactly `count`.
    if (change.what == ProgrammeChange::What::RowsRemoved && first >= 0
        && change.last < m_rows.size() && rows.size() == m_rows.size() - count) {
        beginRemoveRows({}, first, change.last);
        m_rows = rows;
        endRemoveRows();
        return;
    }
    // Any other change, or a notice that does not match the counts, falls back to comparing rows.
    refresh();
}

} // namespace tessaro
