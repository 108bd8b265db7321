#pragma once

#include "core/ProgrammeKind.h"
#include "editor/ProgrammeEditor.h"

#include <QAbstractListModel>

namespace tessaro {

struct ProgrammeItem;

// The names of the item kinds in the interface language.
struct ItemKindNames
{
    QString text = QStringLiteral("Texte");
    QString text2 = QStringLiteral("Texte sur deux lignes");
    QString animation = QStringLiteral("Animation");
    QString date = QStringLiteral("Date");
    QString time = QStringLiteral("Heure");
    QString temperature = QStringLiteral("Temperature");
};

// How a list shows an item: its display window and position as stored ("1:"), then its kind in
// the interface language and, for texts and animations, what it shows ("1: Text — HELLO").
// An item of no known kind shows its stored caption. The stored caption is not changed.
QString ShownItemLabel(const ProgrammeItem &item, const ItemKindNames &names);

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

    // The kind names of the language applied; the rows are shown again with them.
    void setKindNames(const ItemKindNames &names);
    // Takes the editor's rows again; only what changed is announced.
    void refresh();
    // The editor changed the programme: rows inserted or removed are announced as such, the
    // rest as changed data.
    void programmeChanged(const ProgrammeChange &change);

private:
    QList<ItemRow> shownRows() const;

    ProgrammeEditor &m_editor;
    ProgrammeKind m_kind;
    ItemKindNames m_names;
    QList<ItemRow> m_rows;
};

} // namespace tessaro
