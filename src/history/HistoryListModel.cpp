#include "history/HistoryListModel.h"

namespace tessaro {

HistoryListModel::HistoryListModel(QObject *parent) : QAbstractTableModel(parent) { }

void HistoryListModel::setRows(QList<ListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

const ListRow *HistoryListModel::rowAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_rows.at(row);
}

void HistoryListModel::setTitles(const QString &datatime, const QString &name)
{
    m_datatimeTitle = datatime;
    m_nameTitle = name;
    emit headerDataChanged(Qt::Horizontal, DatatimeColumn, NameColumn);
}

int HistoryListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int HistoryListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant HistoryListModel::data(const QModelIndex &index, int role) const
{
    const ListRow *row = rowAt(index.row());
    if (!row || role != Qt::DisplayRole)
        return {};
    switch (index.column()) {
    case IdColumn:
        return row->ID;
    case DatatimeColumn:
        return row->Datatime;
    case NameColumn:
        return row->Name;
    case BianhaoColumn:
        return row->Bianhao;
    default:
        return {};
    }
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case IdColumn:
        return QStringLiteral("ID");
    case DatatimeColumn:
        return m_datatimeTitle.isEmpty() ? QStringLiteral("Datatime") : m_datatimeTitle;
    case NameColumn:
        return m_nameTitle.isEmpty() ? QStringLiteral("Name") : m_nameTitle;
    case BianhaoColumn:
        return QStringLiteral("Bianhao");
    default:
        return {};
    }
}

} // namespace tessaro
