#pragma once

#include "history/HistoryStore.h"
#include "history/SendHistory.h"

#include <QAbstractTableModel>
#include <QList>

namespace tessaro {

// The words the outcomes of a send are shown with, in the language in force; an empty word
// shows the stored key.
struct OutcomeNames
{
    QString acknowledged;
    QString failed;
    QString notReached;
    QString cancelled;
};

// The List rows as the history grid shows them: the columns ID, Datatime, Name, the crosses,
// the result and Bianhao, the newest record first. Read-only. Bound to a store it reads a page
// of records at a time, as the view scrolls (canFetchMore / fetchMore), so a long history is
// shown at once.
class HistoryListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Column {
        IdColumn,
        DatatimeColumn,
        NameColumn,
        CrossesColumn,
        ResultColumn,
        BianhaoColumn,
        ColumnCount
    };
    static constexpr int PageSize = 200;

    explicit HistoryListModel(QObject *parent = nullptr);

    // Shows these rows and nothing more.
    void setRows(QList<ListRow> rows);
    // Reads from `store` from now on (null: nothing); reload() shows its first page.
    void setStore(HistoryStore *store);
    // Reads the first page again; false, with the reason in error(), when the file cannot be
    // read (the list is then empty).
    bool reload();
    QString error() const { return m_error; }

    const QList<ListRow> &rows() const { return m_rows; }
    // The row at a grid position; null outside the rows read so far.
    const ListRow *rowAt(int row) const;

    // Column titles; an empty title shows the column's name.
    void setTitles(const QString &datatime, const QString &name, const QString &crosses = {},
                   const QString &result = {});
    // The names of the record kinds in the interface language. A record is shown under the name
    // of its kind; a kind without one (unknown, or no name in this language) shows the name
    // stored with the record, which stays as it was written.
    void setKindNames(const HistoryNames &names);
    void setOutcomeNames(const OutcomeNames &names);
    // The name a row is shown under.
    QString shownName(const ListRow &row) const;
    // The crosses of a row ("LD010-0006, LD010-0007"), or "-" for none.
    QString shownCrosses(const ListRow &row) const;
    // How the send ended: one word when every cross ended alike, else the crosses per outcome;
    // "-" for a record written before outcomes were kept.
    QString shownResult(const ListRow &row) const;
    QString outcomeName(CrossOutcome outcome) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    HistoryStore *m_store = nullptr;
    QList<ListRow> m_rows;
    bool m_complete = true;
    QString m_error;
    QString m_datatimeTitle;
    QString m_nameTitle;
    QString m_crossesTitle;
    QString m_resultTitle;
    HistoryNames m_kindNames;
    OutcomeNames m_outcomeNames;
};

} // namespace tessaro
