#pragma once

#include "history/HistoryStore.h"
#include "history/SendHistory.h"

#include <QAbstractTableModel>
#include <QList>

namespace tessaro {

// The List rows as the history grid shows them: the columns ID, Datatime, Name and Bianhao, the
// newest record first. Read-only.
class HistoryListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column { IdColumn, DatatimeColumn, NameColumn, BianhaoColumn, ColumnCount };

    explicit HistoryListModel(QObject *parent = nullptr);

    void setRows(QList<ListRow> rows);
    const QList<ListRow> &rows() const { return m_rows; }
    // The row at a grid position; null outside the list.
    const ListRow *rowAt(int row) const;

    // Column titles; an empty title shows the column's name.
    void setTitles(const QString &datatime, const QString &name);
    // The names of the record kinds in the interface language. A record is shown under the name
    // of its kind; a kind without one (unknown, or no name in this language) shows the name
    // stored with the record, which stays as it was written.
    void setKindNames(const HistoryNames &names);
    // The name a row is shown under.
    QString shownName(const ListRow &row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<ListRow> m_rows;
    QString m_datatimeTitle;
    QString m_nameTitle;
    HistoryNames m_kindNames;
};

} // namespace tessaro
