#include "ui/editor/ItemListModel.h"

namespace tessaro {

ItemListModel::ItemListModel(ProgrammeEditor &editor, ProgrammeKind kind, QObject *parent)
    : QAbstractListModel(parent), m_editor(editor), m_kind(kind)
{
    m_rows = m_editor.rows(m_kind);
}

int ItemListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ItemListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const ItemRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return row.caption;
    if (role == Qt::CheckStateRole)
        return row.checked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool ItemListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid())
        return false;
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
    const QList<ItemRow> rows = m_editor.rows(m_kind);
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
        emit dataChanged(index(i), index(i), {Qt::DisplayRole, Qt::CheckStateRole});
    }
}

void ItemListModel::programmeChanged(const ProgrammeChange &change)
{
    const QList<ItemRow> rows = m_editor.rows(m_kind);
    const int first = change.first;
    const int count = change.last - change.first + 1;
    if (change.what == ProgrammeChange::What::RowsInserted && first >= 0 && first <= m_rows.size()
        && rows.size() == m_rows.size() + count) {
        beginInsertRows({}, first, change.last);
        m_rows = rows;
        endInsertRows();
        return;
    }
    if (change.what == ProgrammeChange::What::RowsRemoved && first >= 0
        && change.last < m_rows.size() && rows.size() == m_rows.size() - count) {
        beginRemoveRows({}, first, change.last);
        m_rows = rows;
        endRemoveRows();
        return;
    }
    refresh();
}

} // namespace tessaro
