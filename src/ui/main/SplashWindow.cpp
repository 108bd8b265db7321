/*
 * Shows a frameless splash window that stays on top, 618 by 206, centred on the primary screen. A
 * timer advances a frame counter through 0 to 11 every 120 ms and repaints. Each paint draws a
 * cross of LED dots whose arms light up one after another, followed by the title and subtitle.
 */
#include "ui/main/SplashWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tessaro {

SplashWindow::SplashWindow(QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmStart"));
    setFixedSize(618, 206);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    auto *animation = new QTimer(this);
    connect(animation, &QTimer::timeout, this, [this] {
        m_frame = (m_frame + 1) % 12;
        update();
    });
    animation->start(120);
}

void SplashWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor(12, 24, 16));
    painter.setRenderHint(QPainter::Antialiasing);

    // A pharmacy cross of LED dots, lit arm by arm.
    const int cell = 9;
    // The 9-by-9 grid starts at y = 103 - 36 - 4 = 63, so its centre row sits at 99, close to the
    // middle of the 206-pixel height.
    const QPoint origin(60, 103 - 4 * cell - cell / 2);
    for (int row = 0; row < 9; ++row) {
        for (int column = 0; column < 9; ++column) {
            const bool inCross = (row >= 3 && row <= 5) || (column >= 3 && column <= 5);
            if (!inCross)
                continue;
            // Top rows are arm 0, the right columns 1, the bottom rows 2, the left columns 3, and
            // the centre square 4.
            const int arm = row < 3 ? 0 : row > 5 ? 2 : column < 3 ? 3 : column > 5 ? 1 : 4;
            // The centre is always lit. Frames 0–2 light arm 0, 3–5 arms 0–1, 6–8 arms 0–2, and
            // 9–11 the whole cross.
            const bool lit = arm == 4 || arm <= m_frame / 3 % 4 || m_frame >= 9;
            painter.setBrush(lit ? QColor(40, 220, 90) : QColor(30, 70, 40));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(origin + QPoint(column * cell, row * cell), 4, 4);
        }
    }
    painter.setPen(QColor(230, 240, 230));
    QFont title = font();
    title.setPixelSize(44);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(170, 50, 420, 60), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Tessaro"));
    QFont subtitle = font();
    subtitle.setPixelSize(16);
    painter.setFont(subtitle);
    painter.setPen(QColor(150, 200, 160));
    painter.drawText(QRect(172, 110, 420, 30), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromUtf8("Croix de pharmacie · programmation"));
}

} // namespace tessaro
