/*
 * Lets the user tick the crosses a send goes to and answer whether they should synchronise. The
 * tick logic lives in TickRule, and the list widget only mirrors it. Each show rebuilds the list,
 * either from the crosses given by setCrosses (used once) or from the registry's paired crosses,
 * and starts with ticks set from the registry's using flags. A click goes from itemChanged to
 * setTicked, then to TickRule, then to showTicks, which rewrites every check box and resets the
 * question. m_updating keeps the widget's own change signals from looping back into that path.
 */
#include "ui/crosses/SelectionWindow.h"

#include "app/Session.h"
#include "crosses/Registry.h"
#include "localisation/MessageTable.h"
#include "ui/localisation/AccessibleNames.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/PlainText.h"
#include "ui/localisation/RadioGroup.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {
// Indices of the "yes" and "no" buttons of m_choice, in the order the buttons are created.
constexpr int Yes = 0;
constexpr int No = 1;
} // namespace

SelectionWindow::SelectionWindow(Session &session, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_session(session)
{
    setObjectName(QStringLiteral("FRegeditShow"));
    setWindowTitle(QStringLiteral("Crosses"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("SELECT THE CROSSES:"), this);
    title->setObjectName(QStringLiteral("Label1"));
    layout->addWidget(title);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("CheckListBox1"));
    m_list->setMinimumHeight(140);
    KeepOwnText(m_list);
    NameAfterCaption(m_list, title);
    layout->addWidget(m_list);
    // Some styles draw the group's title above its frame: a gap keeps it off the list.
    layout->addSpacing(layout->spacing() > 0 ? layout->spacing() : 6);
    connect(m_list, &QListWidget::itemChanged, this, &SelectionWindow::itemChanged);

    m_group = new QGroupBox(QStringLiteral("Synchronization"), this);
    m_group->setObjectName(QStringLiteral("GroupBox1"));
    auto *groupLayout = new QVBoxLayout(m_group);
    auto *question = new QLabel(
        QStringLiteral(
            "YOU HAVE CHOSEN MORE THAN ONE CROSS ,WOULD YOU WANT TO SYNCHRONIZE THEM?  "),
        m_group);
    question->setObjectName(QStringLiteral("Label2"));
    question->setWordWrap(true);
    groupLayout->addWidget(question);
    m_choice = new RadioGroup(QString(), {QStringLiteral("yes"), QStringLiteral("no")}, m_group);
    m_choice->setObjectName(QStringLiteral("RadioGroup1"));
    m_choice->setColumns(2);
    groupLayout->addWidget(m_choice);
    m_field = new QLineEdit(m_group);
    m_field->setObjectName(QStringLiteral("Edit1"));
    m_field->setReadOnly(true);
    groupLayout->addWidget(m_field);
    m_lbl3 = new QLabel(QStringLiteral("WILL BE THE MASTER CROSS"), m_group);
    m_lbl3->setObjectName(QStringLiteral("lbl3"));
    m_lbl3->hide();
    groupLayout->addWidget(m_lbl3);
    layout->addWidget(m_group);
    connect(m_choice, &RadioGroup::itemIndexChanged, this, &SelectionWindow::choiceChanged);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("Button2"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &SelectionWindow::okClick);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Cancel, Escape and the window's close all reject, so each of them marks the selection
    // cancelled. The accept in okClick does not.
    connect(this, &QDialog::rejected, this, &SelectionWindow::rejectedSelection);
    setMinimumWidth(420);
}

void SelectionWindow::setCrosses(const QStringList &crosses)
{
    m_offered = crosses;
    // The flag, not the list, records that a list was given, so an empty list still counts and
    // offers no crosses.
    m_offeredSet = true;
}

void SelectionWindow::showEvent(QShowEvent *event)
{
    const CrossRegistry registry(m_session.folder());
    const QStringList crosses = m_offeredSet ? m_offered : registry.ListPairedCrosses();
    // Cleared at once, so the next show goes back to the paired crosses unless setCrosses is
    // called again.
    m_offeredSet = false;
    QList<bool> usingFlags;
    for (const QString &cross : crosses)
        usingFlags.append(registry.isUsing(cross));
    // The rule is rebuilt on every show, with one using flag per cross in the same order. List row
    // i is therefore always rule index i.
    m_ticks = TickRule(crosses);
    m_ticks.initialise(usingFlags);

    // Setting an item's flags emits itemChanged, so the guard keeps that from counting as a user
    // tick.
    m_updating = true;
    m_list->clear();
    for (const QString &cross : crosses) {
        auto *item = new QListWidgetItem(cross, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    m_updating = false;
    showTicks();
    QDialog::showEvent(event);
}

void SelectionWindow::setTicked(int index, bool ticked)
{
    // The rule may refuse the tick or change other ticks. showTicks redraws every row from the
    // rule, so a refused tick is undone on screen.
    m_ticks.setTicked(index, ticked);
    showTicks();
}

void SelectionWindow::itemChanged(QListWidgetItem *item)
{
    if (m_updating)
        return;
    setTicked(m_list->row(item), item->checkState() == Qt::Checked);
}

void SelectionWindow::showTicks()
{
    // setCheckState would emit itemChanged for each row. The guard stops those signals from
    // feeding back into setTicked.
    m_updating = true;
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(m_ticks.isTicked(i) ? Qt::Checked : Qt::Unchecked);
    // A current index of -1 means no row to highlight, and the current row is then left alone.
    if (m_ticks.currentIndex() >= 0)
        m_list->setCurrentRow(m_ticks.currentIndex());
    m_updating = false;

    // Every change of ticks asks the question again.
    m_choice->setItemIndex(No);
    m_choice->setEnabled(m_ticks.choiceEnabled());
    m_group->setEnabled(m_ticks.syncAllowed());
    // Called directly so the field follows the new ticks even when the answer's index did not
    // change.
    choiceChanged();
}

void SelectionWindow::choiceChanged()
{
    // The caption of the hidden lbl3 is passed in as text for the field. The field is shown only
    // when synchronising is allowed and the answer is yes.
    m_field->setText(SyncFieldText(m_ticks, m_lbl3->text()));
    m_field->setVisible(m_ticks.syncAllowed() && m_choice->itemIndex() == Yes);
}

void SelectionWindow::okClick()
{
    // One send reaches at most 61 crosses: rather than leave some out without a word, the window
    // stays open until no more are ticked.
    if (m_ticks.tickedCount() > MaxSendCrosses) {
        // The arguments are the limit first, then the ticked count. For example, 64 ticked gives
        // MaxSendCrosses and 64.
        WarnPlain(this, windowTitle(),
                  m_session.messages()
                      .text(Msg::TooManyCrosses)
                      .arg(MaxSendCrosses)
                      .arg(m_ticks.tickedCount()));
        return;
    }
    const CrossRegistry registry(m_session.folder());
    // Every offered cross is written, ticked or not, so an unticked cross loses its using flag. A
    // failed write is only logged and does not stop the loop or the accept.
    for (int i = 0; i < m_ticks.size(); ++i) {
        QString error;
        if (!registry.setUsing(m_ticks.crosses()[i], m_ticks.isTicked(i), &error))
            qWarning("%s", qPrintable(error));
    }
    SelectionState &selection = m_session.selection();
    // The selection is filled from the ticks and the answer first. Its family and synchronise
    // answer are then copied into the session and the programme.
    ConfirmSelection(m_ticks, m_choice->itemIndex() == Yes, selection);
    m_session.modelFamily = selection.family;
    // The answer is saved with the programme (its synchronise flag).
    m_session.programmes().isyesorno = selection.syncChosen;
    accept();
}

void SelectionWindow::rejectedSelection()
{
    // Only the cancelled flag is set; the rest of the selection is left as it was.
    m_session.selection().cancelled = true;
}

} // namespace tessaro
