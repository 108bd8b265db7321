/*
 * Shows a frameless modal question with two buttons whose answers are dialog result codes. The
 * constructor wraps every control in a styled frame, so the window has a visible edge without a
 * title bar. Each button ends the dialog with done(1) or done(2). ask() sizes the window, centres
 * it on the parent's screen, or on the primary screen when there is no parent, and returns the
 * result of exec(). That result is 0 when the dialog is rejected, for example with Escape.
 */
#include "ui/editor/AskOpenWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace tessaro {

AskOpenWindow::AskOpenWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAskOpen"));
    setWindowTitle(QStringLiteral("Guide"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    // Without a frame the window draws its own edge, so it stands out from the main window.
    setAutoFillBackground(true);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Panel1"));
    frame->setFrameShape(QFrame::StyledPanel);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    m_question = new QLabel(QStringLiteral("Quel programme voulez-vous ouvrir ?"), frame);
    m_question->setObjectName(QStringLiteral("Label1"));
    m_question->setAlignment(Qt::AlignCenter);
    m_question->setWordWrap(true);
    QFont font = m_question->font();
    // The question is bold and 1.2 times the default size, so 9 pt becomes 10.8 pt.
    font.setPointSizeF(font.pointSizeF() * 1.2);
    font.setBold(true);
    m_question->setFont(font);

    m_normal = new QPushButton(QStringLiteral("CREER UN NOUVEAU PROGRAMME"), frame);
    m_normal->setObjectName(QStringLiteral("Button1"));
    m_special = new QPushButton(QStringLiteral("CREER UN PROGRAMME DE GARDE"), frame);
    m_special->setObjectName(QStringLiteral("Button2"));
    for (QPushButton *button : {m_normal, m_special}) {
        button->setMinimumHeight(40);
        // Neither button becomes the default when focused, so Enter alone does not choose an
        // answer.
        button->setAutoDefault(false);
    }
    // These values are what ask() returns: 1 for a new normal programme, 2 for the special one.
    connect(m_normal, &QPushButton::clicked, this, [this] { done(1); });
    connect(m_special, &QPushButton::clicked, this, [this] { done(2); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    buttons->addWidget(m_normal);
    buttons->addWidget(m_special);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(20);
    layout->addWidget(m_question);
    layout->addLayout(buttons);
    setMinimumWidth(480);
}

int AskOpenWindow::ask()
{
    // The layout must be sized first so that rect() holds the final size; otherwise the centring
    // below would use the size from before the layout ran.
    adjustSize();
    QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    // Moving by the difference of the two centres puts the window's centre on the centre of the
    // screen's available area. With no screen the window stays where the system placed it.
    if (screen)
        move(screen->availableGeometry().center() - rect().center());
    return exec();
}

} // namespace tessaro
