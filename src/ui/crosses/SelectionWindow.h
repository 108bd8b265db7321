#pragma once

#include "crosses/Selection.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QGroupBox;
class QPushButton;

namespace tessaro {

class Session;
class RadioGroup;

// Chooses the crosses a send goes to, and whether they run in step. Ticks follow the tick
// rule (one model family at a time). OK fills the send record and remembers the ticks in the
// registry; any other close cancels the selection.
class SelectionWindow : public QDialog
{
    Q_OBJECT

public:
    explicit SelectionWindow(Session &session, QWidget *parent = nullptr);

    // The crosses to offer at the next show: the paired crosses, or those of a history record.
    // Without a call the paired crosses are offered.
    void setCrosses(const QStringList &crosses);

    QListWidget *list() const { return m_list; }
    RadioGroup *choice() const { return m_choice; }
    QGroupBox *syncGroup() const { return m_group; }
    QLineEdit *syncField() const { return m_field; }
    QPushButton *okButton() const { return m_ok; }
    const TickRule &ticks() const { return m_ticks; }

    // The user's click on an entry's tick.
    void setTicked(int index, bool ticked);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void itemChanged(QListWidgetItem *item);
    void showTicks();
    void choiceChanged();
    void okClick();
    void rejectedSelection();

    Session &m_session;
    TickRule m_ticks;
    QStringList m_offered;
    bool m_offeredSet = false;
    bool m_updating = false;
    QListWidget *m_list = nullptr;
    QGroupBox *m_group = nullptr;
    RadioGroup *m_choice = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_lbl3 = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};

} // namespace tessaro
