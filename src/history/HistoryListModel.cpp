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

void HistoryListModel::setKindNames(const HistoryNames &names)
{
    m_kindNames = names;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, NameColumn), index(int(m_rows.size()) - 1, NameColumn));
}

QString HistoryListModel::shownName(const ListRow &row) const
{
    QString name;
    switch (HistoryKind(row.ID)) {
    case HistoryKind::Clock:
        name = m_kindNames.clock;
        break;
    case HistoryKind::Brightness:
        name = m_kindNames.brightness;
        break;
    case HistoryKind::WorkingHours:
        name = m_kindNames.workingHours;
        break;
    case HistoryKind::NormalProgramme:
        name = m_kindNames.normalProgramme;
        break;
    case HistoryKind::SpecialProgramme:
        name = m_kindNames.specialProgramme;
        break;
    default:
        break;
    }
    return name.isEmpty() ? row.Name : name;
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
        return shownName(*row);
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
