/*
 * Lets the user choose an item kind and, for the animation entry, one animation. OK is enabled for
 * any other kind, or for the animation kind once an animation is picked. Confirming emits the
 * request built from the current choice and then accepts the dialog. Each show resets the choice
 * to the first entry, and chooseAndAccept runs the same steps without showing the window.
 */
#include "ui/programme/ItemKindWindow.h"

#include "ui/localisation/ControlKinds.h"

#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

ItemKindWindow::ItemKindWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                  | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("filetypeForm"));
    setWindowTitle(QString::fromUtf8("Type d'information"));

    m_kinds = new QComboBox(this);
    m_kinds->setObjectName(QStringLiteral("ComboBox1"));
    // The language files give the entries their captions; the kind depends on the position.
    m_kinds->addItems({QStringLiteral("Texte"), QStringLiteral("Texte sur deux lignes"),
                       QStringLiteral("Animation"), QStringLiteral("Date"), QStringLiteral("Heure"),
                       QString::fromUtf8("Température")});
    m_animations = new QComboBox(this);
    m_animations->setObjectName(QStringLiteral("ComboBox2"));
    m_animations->setMinimumWidth(220);
    // Filled from the animation catalogue, which names the animations in the language in use.
    KeepOwnText(m_animations);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    m_ok->setDefault(true);
    for (QComboBox *list : {m_kinds, m_animations})
        list->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_kinds);
    layout->addWidget(m_animations);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);

    // activated fires only on a user's choice, not on setCurrentIndex, so refresh, setAnimations
    // and chooseAndAccept call kindChosen themselves.
    connect(m_kinds, &QComboBox::activated, this, [this] { kindChosen(); });
    connect(m_animations, &QComboBox::activated, this, [this] { animationChosen(); });
    connect(m_ok, &QPushButton::clicked, this, [this] { confirm(); });
    // Sets the first entry and the matching state of OK before the window is ever shown.
    refresh();
}

void ItemKindWindow::setAnimations(const QStringList &names)
{
    m_animations->clear();
    m_animations->addItems(names);
    // After a refill no animation is chosen, so if the animation kind is current, kindChosen
    // disables OK until the user picks one.
    m_animations->setCurrentIndex(-1);
    kindChosen();
}

void ItemKindWindow::chooseAndAccept(ChooserEntry entry, int animationIndex)
{
    m_kinds->setCurrentIndex(int(entry));
    kindChosen();
    // kindChosen has just cleared the animation and disabled OK; only a valid animationIndex
    // re-enables it, so the default -1 leaves OK disabled and nothing is confirmed.
    if (entry == ChooserEntry::Animation) {
        m_animations->setCurrentIndex(animationIndex);
        if (m_animations->currentIndex() >= 0)
            animationChosen();
    }
    // Any other kind has OK enabled by kindChosen, so it is confirmed at once.
    if (m_ok->isEnabled())
        confirm();
}

AddItemRequest ItemKindWindow::currentRequest() const
{
    AddItemRequest request;
    // An empty choice (-1) is clamped to entry 0, and an index past the last entry is clamped to
    // the last entry.
    request.entry = ChooserEntry(qBound(0, m_kinds->currentIndex(), ChooserEntryCount - 1));
    request.entryCaption = m_kinds->currentText();
    // For any other kind the animation fields keep their AddItemRequest defaults.
    if (request.entry == ChooserEntry::Animation) {
        request.animationIndex = m_animations->currentIndex();
        request.animationName = m_animations->currentText();
    }
    return request;
}

void ItemKindWindow::showEvent(QShowEvent *event)
{
    // The reset comes before the base show, so the window appears with the first entry chosen and
    // no animation.
    refresh();
    QDialog::showEvent(event);
}

// Typing into the lists is ignored, as choosing happens with the mouse or the kind buttons.
bool ItemKindWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the key events before the combo boxes see them.
    if ((watched == m_kinds || watched == m_animations)
        && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease))
        return true;
    return QDialog::eventFilter(watched, event);
}

void ItemKindWindow::refresh()
{
    m_kinds->setCurrentIndex(0);
    m_animations->setCurrentIndex(-1);
    kindChosen();
}

void ItemKindWindow::kindChosen()
{
    const bool animation = m_kinds->currentIndex() == int(ChooserEntry::Animation);
    m_animations->setEnabled(animation);
    // Switching to the animation kind drops any earlier animation, so OK waits for a fresh pick.
    if (animation)
        m_animations->setCurrentIndex(-1);
    m_ok->setEnabled(!animation);
}

void ItemKindWindow::animationChosen()
{
    m_ok->setEnabled(m_animations->currentIndex() >= 0);
}

void ItemKindWindow::confirm()
{
    // The request is emitted while the dialog is still open; accept closes it afterwards.
    emit addItemRequested(currentRequest());
    accept();
}

} // namespace tessaro
