/*
 * Fills the status bar's three labels from the given texts, creating each label on first use and
 * finding it again by object name on later calls. The port and last-send labels turn red when
 * their texts report a problem, while the crosses label keeps the bar's colour.
 */
#include "ui/main/StatusLineView.h"

#include "ui/localisation/ControlKinds.h"
#include "ui/looks/Looks.h"

#include <QLabel>
#include <QStatusBar>

namespace tessaro {

namespace {

QLabel *label(QStatusBar *bar, const char *name, int stretch)
{
    // The lookup by object name lets repeated calls reuse the same label, so the stretch given
    // here takes effect only when the label is first created.
    if (auto *found = bar->findChild<QLabel *>(QLatin1String(name)))
        return found;
    auto *created = new QLabel(bar);
    created->setObjectName(QLatin1String(name));
    created->setTextFormat(Qt::PlainText);
    KeepOwnText(created); // the status line speaks through the message table
    bar->addWidget(created, stretch);
    return created;
}

void paint(QLabel *label, bool wrong)
{
    // Starting from the parent's palette on every call means a label that was red returns to the
    // normal colour once its problem clears.
    QPalette palette = label->parentWidget()->palette();
    if (wrong)
        palette.setColor(QPalette::WindowText, StatusTextColour(StatusColour::Red));
    label->setPalette(palette);
}

} // namespace

void ShowStatusLine(QStatusBar *bar, const StatusLineTexts &texts)
{
    QLabel *port = label(bar, "StatusPort", 2);
    QLabel *crosses = label(bar, "StatusCrosses", 1);
    QLabel *last = label(bar, "StatusLastSend", 2);
    port->setText(texts.port);
    paint(port, texts.portMissing);
    crosses->setText(texts.crosses);
    last->setText(texts.lastSend);
    paint(last, texts.lastSendFailed);
}

} // namespace tessaro
