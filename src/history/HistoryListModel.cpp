/*
 * Presents the stored send history as a read-only six-column table. Rows are either fixed through
 * setRows, which unbinds the store, or paged from a HistoryStore. reload() reads the first
 * PageSize rows, and fetchMore() asks for the next page after the last row's Bianhao, marking the
 * list complete when a page comes back short or fails. The Name, crosses and result cells are
 * built on demand from the row and the localized names, falling back to stored values or fixed
 * keys when a name is empty.
 */
#include "history/HistoryListModel.h"

#include <algorithm>

namespace tessaro {

namespace {

// Shown for a row with no crosses, or with any cross lacking a stored outcome.
const QString NothingStored = QStringLiteral("-");

} // namespace

HistoryListModel::HistoryListModel(QObject *parent) : QAbstractTableModel(parent) { }

void HistoryListModel::setRows(QList<ListRow> rows)
{
    beginResetModel();
    // Dropping the store makes canFetchMore false, so these rows remain the whole list.
    m_store = nullptr;
    m_rows = std::move(rows);
    m_complete = true;
    m_error.clear();
    endResetModel();
}

void HistoryListModel::setStore(HistoryStore *store)
{
    m_store = store;
}

bool HistoryListModel::reload()
{
    beginResetModel();
    m_rows.clear();
    m_error.clear();
    m_complete = true;
    if (m_store) {
        auto page = m_store->ListPage(0, PageSize, &m_error);
        if (page) {
            // A full page of 200 may have more behind it; a page of 150 means the end is reached.
            // Without a page, the list stays empty.
            m_complete = page->size() < PageSize;
            m_rows = std::move(*page);
        }
    }
    endResetModel();
    return m_error.isEmpty();
}

bool HistoryListModel::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && m_store && !m_complete;
}

void HistoryListModel::fetchMore(const QModelIndex &parent)
{
    // Paging continues from the last row's Bianhao, so with no rows there is no key to start from.
    if (!canFetchMore(parent) || m_rows.isEmpty())
        return;
    QString error;
    auto page = m_store->ListPage(m_rows.constLast().Bianhao, PageSize, &error);
    if (!page) {
        // Stop here: the rows read so far stay, and the reason is kept for the window.
        m_complete = true;
        m_error = error;
        return;
    }
    // An empty but successful page still marks the list complete, since 0 < PageSize, and inserts
    // nothing.
    m_complete = page->size() < PageSize;
    if (page->isEmpty())
        return;
    const int first = int(m_rows.size());
    // With 200 rows held and a 50-row page, rows 200 to 249 are announced before the append.
    beginInsertRows({}, first, first + int(page->size()) - 1);
    m_rows.append(std::move(*page));
    endInsertRows();
}

const ListRow *HistoryListModel::rowAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_rows.at(row);
}

void HistoryListModel::setTitles(const QString &datatime, const QString &name,
                                 const QString &crosses, const QString &result)
{
    m_datatimeTitle = datatime;
    m_nameTitle = name;
    m_crossesTitle = crosses;
    m_resultTitle = result;
    // Only the Datatime through Result titles can change; the ID and Bianhao headers are fixed.
    emit headerDataChanged(Qt::Horizontal, DatatimeColumn, ResultColumn);
}

void HistoryListModel::setKindNames(const HistoryNames &names)
{
    m_kindNames = names;
    // Renamed kinds affect only the Name column, so just that column is repainted, for every
    // loaded row.
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, NameColumn), index(int(m_rows.size()) - 1, NameColumn));
}

void HistoryListModel::setOutcomeNames(const OutcomeNames &names)
{
    m_outcomeNames = names;
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, ResultColumn), index(int(m_rows.size()) - 1, ResultColumn));
}

QString HistoryListModel::shownName(const ListRow &row) const
{
    QString name;
    // The stored ID is cast to HistoryKind; any kind other than these five shows the stored Name.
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

QString HistoryListModel::shownCrosses(const ListRow &row) const
{
    if (row.crosses.isEmpty())
        return NothingStored;
    QStringList crosses;
    crosses.reserve(row.crosses.size());
    for (const CrossResult &cross : row.crosses)
        crosses.append(cross.cross);
    return crosses.join(QStringLiteral(", "));
}

QString HistoryListModel::outcomeName(CrossOutcome outcome) const
{
    QString name;
    switch (outcome) {
    case CrossOutcome::Acknowledged:
        name = m_outcomeNames.acknowledged;
        break;
    case CrossOutcome::Failed:
        name = m_outcomeNames.failed;
        break;
    case CrossOutcome::NotReached:
        name = m_outcomeNames.notReached;
        break;
    case CrossOutcome::Cancelled:
        name = m_outcomeNames.cancelled;
        break;
    }
    // With no localized word, the outcome's stored key is shown instead.
    return name.isEmpty() ? CrossOutcomeKey(outcome) : name;
}

QString HistoryListModel::shownResult(const ListRow &row) const
{
    // The outcomes in the order they first appear, each with its crosses.
    QList<std::pair<CrossOutcome, QStringList>> groups;
    for (const CrossResult &cross : row.crosses) {
        // One cross lacking an outcome makes the whole cell "-", even if the others have one.
        if (!cross.outcome)
            return NothingStored;
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto &g) { return g.first == *cross.outcome; });
        if (group == groups.end())
            groups.append({*cross.outcome, {cross.cross}});
        else
            group->second.append(cross.cross);
    }
    if (groups.isEmpty())
        return NothingStored;
    // If crosses A and B both Failed, the cell is just the Failed word. If A Failed and B was
    // Acknowledged, it reads "<failed>: A; <acknowledged>: B", in the order the outcomes were
    // first seen.
    if (groups.size() == 1)
        return outcomeName(groups.first().first);
    QStringList parts;
    for (const auto &[outcome, crosses] : groups)
        parts.append(
            QStringLiteral("%1: %2").arg(outcomeName(outcome), crosses.join(QStringLiteral(", "))));
    return parts.join(QStringLiteral("; "));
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
    // The tooltip shows the same text as the cell; rows outside those loaded, and any other role,
    // give an empty QVariant.
    if (!row || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    switch (index.column()) {
    case IdColumn:
        return row->ID;
    case DatatimeColumn:
        return row->Datatime;
    case NameColumn:
        return shownName(*row);
    case CrossesColumn:
        return shownCrosses(*row);
    case ResultColumn:
        return shownResult(*row);
    case BianhaoColumn:
        return row->Bianhao;
    default:
        return {};
    }
}

QVariant HistoryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and non-display roles keep the base class behaviour.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    // An empty title from setTitles falls back to the column's fixed English name.
    const auto title = [](const QString &given, const char *name) {
        return given.isEmpty() ? QString::fromLatin1(name) : given;
    };
    switch (section) {
    case IdColumn:
        return QStringLiteral("ID");
    case DatatimeColumn:
        return title(m_datatimeTitle, "Datatime");
    case NameColumn:
        return title(m_nameTitle, "Name");
    case CrossesColumn:
        return title(m_crossesTitle, "Crosses");
    case ResultColumn:
        return title(m_resultTitle, "Result");
    case BianhaoColumn:
        return QStringLiteral("Bianhao");
    default:
        return {};
    }
}

} // namespace tessaro
