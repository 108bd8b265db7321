/*
 * Builds the always-on-top dialog that device operations report to through the StatusSink calls.
 * It has a coloured status line, a 0 to 100 bar, OK and a hidden Cancel button, and a framed help
 * area holding one mail-linked help label per language. startOperation resets the window for a new
 * run; setStatus, setProgress and showSendProgress update it. portUnavailable hides the window and
 * passes the trouble on by signal. OK, the title-bar close and Escape all lead to requestClose,
 * which does nothing unless setClosingAllowed(true) was called, and each close clears that flag
 * again.
 */
#include "ui/link/ProgressWindow.h"

#include "ui/localisation/ControlKinds.h"
#include "ui/looks/Looks.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The two arrays are paired by index, so the FRANCAIS panel is named PanelFR and so on; they must
// keep the same length and order.
const char *const HelpLanguages[] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};
const char *const HelpPanelNames[] = {"PanelFR", "PanelEN", "PanelNL", "PanelIT"};

// The colour is set through the label's palette, which statusColour reads back.
void paintText(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

QString ProgressWindow::helpText(const QString &language)
{
    if (language == u"FRANCAIS")
        return QString::fromUtf8(
            "Vérifier que la croix est sous tension (allumée) \r\nDéplacer l'antenne en direction "
            "de la croix et réessayer\r\n\r\nSi le problème persiste, l'émetteur peut être "
            "défectueux, nous écrire: \r\n");
    if (language == u"ENGLISH")
        return QStringLiteral("Check that the cross is energized (on)\nMove the antenna in the "
                              "direction of the cross "
                              "and try again\n\nIf the problem persists, the transmitter may be "
                              "defective, we write: ");
    if (language == u"NEDERLANDS")
        return QStringLiteral(
            "Controleer of het kruis wordt geactiveerd (aan)\nZet de antenne in de richting van "
            "het "
            "kruis en probeer het opnieuw\n\nAls het probleem zich blijft voordoen, de zender "
            "mogelijk defect is, schrijven we: \r\n");
    if (language == u"ITALIANO")
        return QString::fromUtf8(
            "Verificare che la croce sia collegata( accesa) \nSpostare l'antenna in direzione "
            "della "
            "croce e riprovare-\nSe il problema persiste l'emettitore di segnale può essere "
            "difettoso, scrivere : \r\n");
    return {};
}

ProgressWindow::ProgressWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint
                  | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                  | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("formerror"));
    setWindowTitle(QStringLiteral("Tessaro"));
    m_status = new QLabel(QString::fromUtf8("通信中……"), this);
    m_status->setObjectName(QStringLiteral("Label1"));
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    m_status->setMinimumHeight(40);
    m_status->setMinimumWidth(380);
    m_status->setFont(StatusFont(font()));
    paintText(m_status, StatusTextColour(StatusColour::Green));

    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("Button1"));
    connect(m_ok, &QPushButton::clicked, this, &ProgressWindow::requestClose);

    m_cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("BtnCancel"));
    m_cancel->hide();
    // The button disables itself at once, so repeated clicks raise a single cancelRequested;
    // setCancelShown re-enables it for the next send.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        m_cancel->setEnabled(false);
        emit cancelRequested();
    });

    m_helpPanel = new QFrame(this);
    m_helpPanel->setObjectName(QStringLiteral("Panel1"));
    m_helpPanel->setFrameShape(QFrame::StyledPanel);
    auto *helpLayout = new QVBoxLayout(m_helpPanel);
    for (std::size_t i = 0; i < std::size(HelpLanguages); ++i) {
        auto *panel = new QLabel(m_helpPanel);
        panel->setObjectName(QLatin1String(HelpPanelNames[i]));
        panel->setWordWrap(true);
        panel->setTextFormat(Qt::RichText);
        panel->setOpenExternalLinks(true);
        KeepOwnText(panel); // each panel speaks its own language
        panel->hide();
        helpLayout->addWidget(panel);
        m_languagePanels.insert(QLatin1String(HelpLanguages[i]), panel);
    }
    // The help area starts hidden, and showEvent hides it again each time the window appears. Only
    // showHelpPanel, or a send progress with helpPanel set, brings it back.
    m_helpPanel->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    layout->addWidget(m_helpPanel);
    // With a fixed size constraint the dialog resizes to its content whenever the help area or the
    // Cancel button appears or disappears.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void ProgressWindow::setLanguage(const QString &language, const QString &supportAddress)
{
    // Only the chosen panel gets text, and all others are hidden. Both line-end forms become a
    // single <br>: "a\r\nb" is first made "a\nb" and then "a<br>b", never two breaks.
    for (auto it = m_languagePanels.begin(); it != m_languagePanels.end(); ++it) {
        const bool chosen = it.key() == language;
        if (chosen) {
            QString html = helpText(language).toHtmlEscaped();
            html.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            html.replace(u'\n', QStringLiteral("<br>"));
            // The escaped address serves both as the mailto target and as the link text; the label
            // opens it through the system because external links are on.
            const QString mail = supportAddress.toHtmlEscaped();
            it.value()->setText(html + QStringLiteral("<a href=\"mailto:%1\">%1</a>").arg(mail));
        }
        it.value()->setVisible(chosen);
    }
}

void ProgressWindow::startOperation(const QString &text)
{
    setStatus(text, StatusColour::Green);
    // The bar goes back to 0 here because showSendProgress never moves it backwards.
    m_progress->setValue(0);
    m_helpPanel->hide();
    setCancelShown(false);
}

void ProgressWindow::showSendProgress(const SendProgress &progress)
{
    setStatus(progress.text, progress.colour);
    // A send's bar only moves forward; a cancel leaves it where it is.
    if (progress.percent >= 0)
        m_progress->setValue(std::clamp(progress.percent, m_progress->value(), 100));
    if (progress.helpPanel)
        m_helpPanel->show();
    // showSendProgress never shows Cancel itself; only setCancelShown(true) does, and a finished
    // send hides and disables it here.
    if (progress.finished)
        setCancelShown(false);
}

void ProgressWindow::setCancelShown(bool shown)
{
    m_cancel->setVisible(shown);
    m_cancel->setEnabled(shown);
}

bool ProgressWindow::cancelShown() const
{
    // This reads the visibility flag against the dialog, so it stays true while the dialog is
    // hidden if Cancel was shown.
    return m_cancel->isVisibleTo(this);
}

void ProgressWindow::setClosingAllowed(bool allowed)
{
    // The OK button is left alone here; showEvent copies the flag to it when the window appears,
    // and setOkEnabled changes it directly.
    m_closingAllowed = allowed;
}

void ProgressWindow::setOkEnabled(bool enabled)
{
    m_ok->setEnabled(enabled);
}

QString ProgressWindow::statusText() const
{
    return m_status->text();
}

QColor ProgressWindow::statusColour() const
{
    return m_status->palette().color(QPalette::WindowText);
}

int ProgressWindow::progress() const
{
    return m_progress->value();
}

bool ProgressWindow::helpPanelVisible() const
{
    return m_helpPanel->isVisibleTo(this);
}

void ProgressWindow::setStatus(const QString &text, StatusColour colour)
{
    m_status->setText(text);
    paintText(m_status, StatusTextColour(colour));
}

void ProgressWindow::showHelpPanel()
{
    m_helpPanel->show();
}

void ProgressWindow::setProgress(int percent)
{
    // Unlike showSendProgress, this can move the bar backwards; values outside 0 to 100 are pinned
    // to the nearest end.
    m_progress->setValue(std::clamp(percent, 0, 100));
}

void ProgressWindow::portUnavailable(const PortTrouble &trouble)
{
    // The window is hidden before the signal goes out, so receivers find it already off screen.
    hide();
    emit portErrorRaised(trouble);
}

void ProgressWindow::showEvent(QShowEvent *event)
{
    // OK follows the closing flag as it stands at the moment the window appears.
    m_ok->setEnabled(m_closingAllowed);
    m_helpPanel->hide();
    QDialog::showEvent(event);
}

void ProgressWindow::requestClose()
{
    if (!m_closingAllowed)
        return;
    // The flag is cleared on the way out, so the next showing cannot be closed until
    // setClosingAllowed(true) is called again.
    m_closingAllowed = false;
    hide();
    // done() is not called here; the dialog is hidden and only its result is set.
    setResult(QDialog::Accepted);
}

void ProgressWindow::closeEvent(QCloseEvent *event)
{
    // The system close is always refused and handled like OK, so the title bar cannot close the
    // window while closing is not allowed.
    event->ignore();
    requestClose();
}

void ProgressWindow::reject()
{
    // Escape arrives here, and routing it through requestClose keeps it from closing the window
    // during an operation.
    requestClose();
}

} // namespace tessaro
