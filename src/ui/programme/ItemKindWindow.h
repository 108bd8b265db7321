#pragma once

#include "programme/ItemBuilder.h"

#include <QDialog>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace tessaro {

// The item type chooser ("Type d'information"): the six kind entries (ComboBox1), the
// animations of the current model family (ComboBox2) and OK (Button1). OK asks for the item;
// the editor builds it (AddItem) in the programme being edited. In normal use the editor's kind
// buttons choose an entry and press OK without showing the window.
class ItemKindWindow : public QDialog
{
    Q_OBJECT

public:
    explicit ItemKindWindow(QWidget *parent = nullptr);

    // The animation list of the current model family (the animation catalogue fills it).
    void setAnimations(const QStringList &names);

    // What the editor's kind buttons do: choose `entry` (and for an animation the animation at
    // `animationIndex`) and press OK. Does nothing when OK would be disabled.
    void chooseAndAccept(ChooserEntry entry, int animationIndex = -1);

    // The request OK makes from the current choice; the editor fills in the kind and family.
    AddItemRequest currentRequest() const;

    QComboBox *kindList() const { return m_kinds; }
    QComboBox *animationList() const { return m_animations; }
    QPushButton *okButton() const { return m_ok; }

signals:
    // confirm: add an item as `request` says, then the chooser closes.
    void addItemRequested(const tessaro::AddItemRequest &request);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();
    void kindChosen();
    void animationChosen();
    void confirm();

    QComboBox *m_kinds = nullptr;
    QComboBox *m_animations = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace tessaro
