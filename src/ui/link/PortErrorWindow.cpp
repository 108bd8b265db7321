/*
 * Builds the port error dialog: four driver-help labels, one per interface language, plus a bold
 * headline and a selectable detail line, stacked above an OK button. Each label's fixed text
 * becomes rich text with one link. setLanguage and setHeadline both go through showPanels, which
 * decides what is visible. A non-empty headline hides every panel; otherwise only the panel whose
 * key equals the chosen language shows. Clicking the link in any panel emits faqRequested. The
 * getters check visibility against the dialog itself, so they answer the same before the window is
 * on screen.
 */
#include "ui/link/PortErrorWindow.h"

#include "ui/localisation/ControlKinds.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

namespace {

// The keys of the panels and the names panelText answers to; a language outside this list shows no
// panel at all.
const char *const Languages[] = {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"};

// The link lies over the link word of the second line.
QString withLink(const PortErrorWindow::PanelText &panel)
{
    QString text = panel.text;
    // The search for the link word starts at the first line break, so a matching word on the first
    // line is passed over, and the word must stand between spaces. With no line break the start is
    // -1, which Qt reads as the last character, so no link is found.
    const int secondLine = text.indexOf(QLatin1Char('\n'));
    const int at = text.indexOf(QLatin1Char(' ') + panel.linkWord + QLatin1Char(' '), secondLine);
    QString html;
    if (at < 0) {
        html = text.toHtmlEscaped();
    } else {
        // start skips the leading space of the match. For the English text the match " here "
        // follows "Click", so only "here" is wrapped in the anchor, and the text on either side is
        // escaped on its own.
        const int start = at + 1;
        html = text.left(start).toHtmlEscaped()
            + QStringLiteral("<a href=\"faq\"><u>%1</u></a>").arg(panel.linkWord.toHtmlEscaped())
            + text.mid(start + panel.linkWord.size()).toHtmlEscaped();
    }
    // Escaping leaves line breaks alone, so the CR LF pairs of the panel texts become <br> only
    // here; a lone LF is not converted.
    html.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
    return html;
}

} // namespace

PortErrorWindow::PanelText PortErrorWindow::panelText(const QString &language)
{
    if (language == u"FRANCAIS")
        return {QString::fromUtf8("Le pilote (ou driver) de l'émetteur n'a pas été installé "
                                  "correctement. \r\nCliquez ici pour ouvrir la procédure "
                                  "d'installation du pilote"),
                QStringLiteral("ici")};
    if (language == u"ENGLISH")
        return {QStringLiteral("The pilot (or driver) of the transmitter has not been installed "
                               "correctly. \r\nClick here to open the procedure for installing "
                               "the driver.\r\n"),
                QStringLiteral("here")};
    if (language == u"NEDERLANDS")
        return {QString::fromUtf8("De piloot (of bestuurder) van de zender is niet correct "
                                  "geïnstalleerd. \r\nKlik hier om de driver installatie "
                                  "procedure te openen"),
                QStringLiteral("hier")};
    if (language == u"ITALIANO")
        return {QString::fromUtf8("Il pilota o driver dell'emettitore di segnale non è stato "
                                  "installato correttamente. \r\nCliccate qui per aprire la "
                                  "procedura di installazione del driver"),
                QStringLiteral("qui")};
    // Unknown languages give empty text and an empty link word; withLink then finds nothing and
    // the label stays empty.
    return {};
}

PortErrorWindow::PortErrorWindow(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint
                  | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmPortErr"));
    setWindowTitle(QStringLiteral("Port de communication"));
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    // The windows' font, a little larger: this window has one thing to say.
    QFont larger = font();
    larger.setPointSizeF(larger.pointSizeF() * 1.25);
    setFont(larger);

    auto *layout = new QVBoxLayout(this);
    // Object names run Panel1 to Panel4 in the order of Languages.
    int index = 1;
    for (const char *language : Languages) {
        auto *panel = new QLabel(withLink(panelText(QLatin1String(language))), this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(index++));
        panel->setTextFormat(Qt::RichText);
        panel->setWordWrap(true);
        panel->hide();
        KeepOwnText(panel); // each panel speaks its own language
        // All four panels are connected, but only a visible one can be clicked; the href value
        // itself is never looked at.
        connect(panel, &QLabel::linkActivated, this, &PortErrorWindow::faqRequested);
        layout->addWidget(panel);
        m_panels.insert(QLatin1String(language), panel);
    }
    m_headline = new QLabel(this);
    m_headline->setObjectName(QStringLiteral("lblHeadline"));
    KeepOwnText(m_headline); // from the message table, by what happened
    m_headline->setTextFormat(Qt::PlainText); // it names the port, which may hold anything
    m_headline->setWordWrap(true);
    QFont bold = m_headline->font();
    bold.setBold(true);
    m_headline->setFont(bold);
    m_headline->hide();
    layout->addWidget(m_headline);
    m_detail = new QLabel(this);
    m_detail->setObjectName(QStringLiteral("lblDetail"));
    KeepOwnText(m_detail); // what the system reported
    m_detail->setTextFormat(Qt::PlainText);
    m_detail->setWordWrap(true);
    m_detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_detail->setFont(QApplication::font());
    m_detail->hide();
    layout->addWidget(m_detail);
    // A message window closes with OK, Enter or Escape.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->setFont(QApplication::font());
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    // The width is fixed and the labels wrap, so adjustSize in showPanels and setDetail only
    // changes the height.
    setFixedWidth(560);
}

void PortErrorWindow::setLanguage(const QString &language)
{
    m_language = language;
    showPanels();
}

void PortErrorWindow::setHeadline(const QString &headline)
{
    m_headline->setText(headline);
    showPanels();
}

void PortErrorWindow::showPanels()
{
    // Example: with language ENGLISH and an empty headline, only the ENGLISH panel shows. After
    // setHeadline with any text, the headline shows and all four panels are hidden. setHeadline
    // with an empty string brings the ENGLISH panel back.
    const bool headline = !m_headline->text().isEmpty();
    m_headline->setVisible(headline);
    for (auto it = m_panels.begin(); it != m_panels.end(); ++it)
        it.value()->setVisible(!headline && it.key() == m_language);
    adjustSize();
}

void PortErrorWindow::setDetail(const QString &detail)
{
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    adjustSize();
}

QString PortErrorWindow::visiblePanelText() const
{
    // isVisibleTo checks the visibility flags against this dialog rather than the screen, so the
    // answer holds while the dialog is hidden; showPanels leaves at most one panel visible.
    for (QLabel *panel : m_panels)
        if (panel->isVisibleTo(this))
            return panel->text();
    return {};
}

QString PortErrorWindow::headline() const
{
    return m_headline->isVisibleTo(this) ? m_headline->text() : QString();
}

QString PortErrorWindow::detail() const
{
    // Unlike headline(), this returns the text even while the label is hidden; setDetail hides the
    // label only for empty text, so the two agree.
    return m_detail->text();
}

} // namespace tessaro
