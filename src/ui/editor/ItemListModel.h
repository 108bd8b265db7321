#pragma once

#include "core/ProgrammeKind.h"
#include "editor/ProgrammeEditor.h"

#include <QAbstractListModel>

namespace tessaro {

// A displayed item list (`listview2`, `ListView3`): a view over the editor's committed rows, the
// check mark being the item's active mark. Holds no copy of the items beyond what it shows.
class ItemListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    ItemListModel(ProgrammeEditor &editor, ProgrammeKind kind, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Takes the editor's rows again; only what changed is announced.
    void refresh();
    // The editor changed the programme: rows inserted or removed are announced as such, the
    // rest as changed data.
    void programmeChanged(const ProgrammeChange &change);

private:
    ProgrammeEditor &m_editor;
    ProgrammeKind m_kind;
    QList<ItemRow> m_rows;
};

} // namespace tessaro
