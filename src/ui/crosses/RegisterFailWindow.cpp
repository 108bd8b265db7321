/*
 * Builds a white message window holding one rich-text label per known language, all hidden until
 * setLanguage shows at most one of them. A label's text comes from panelLines: each fixed line is
 * HTML-escaped and becomes its own paragraph, and the escaped support address is added to the last
 * line as a mailto link. shownLanguage reads back which label is visible. The constructor creates
 * every label that setLanguage can show, so a language with no label leaves the window with no
 * text.
 */
#include "ui/crosses/RegisterFailWindow.h"

#include "ui/localisation/ControlKinds.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tessaro {

// The language name must match exactly, case included. Any other name, the empty one too, gives an
// empty list. Each known language gives four lines, and the last one ends with a colon and a space
// so that the address link follows it directly.
QStringList RegisterFailWindow::panelLines(const QString &language)
{
    // One line per thing to check; a line wraps where the window is narrow, not by hand.
    if (language == u"ENGLISH")
        return {QStringLiteral("Check that you typed the number of the cross (it is on the CD) "
                               "correctly: its first two letters must be in UPPERCASE."),
                QStringLiteral("Check that the cross is powered (switched on)."),
                QStringLiteral("Turn the antenna towards the cross and try again."),
                QStringLiteral("If the problem persists, the transmitter may be faulty; write "
                               "to us: ")};
    if (language == u"FRANCAIS")
        return {QString::fromUtf8("Vérifiez que vous avez bien tapé le numéro de la croix (il se "
                                  "trouve sur le CD) : ses deux premières lettres doivent être "
                                  "en MAJUSCULES."),
                QString::fromUtf8("Vérifiez que la croix est sous tension (allumée)."),
                QString::fromUtf8("Tournez l'antenne vers la croix et réessayez."),
                QString::fromUtf8("Si le problème persiste, l'émetteur est peut-être "
                                  "défectueux ; écrivez-nous : ")};
    if (language == u"NEDERLANDS")
        return {QStringLiteral("Controleer of u het nummer van het kruis (het staat op de cd) "
                               "goed hebt getypt: de eerste twee letters moeten HOOFDLETTERS "
                               "zijn."),
                QStringLiteral("Controleer of het kruis onder spanning staat (aan)."),
                QStringLiteral("Richt de antenne op het kruis en probeer het opnieuw."),
                QStringLiteral("Blijft het probleem, dan is de zender misschien defect; schrijf "
                               "ons: ")};
    if (language == u"ITALIANO")
        return {QStringLiteral("Verificate di aver digitato correttamente il numero della croce "
                               "(si trova sul CD): le prime due lettere devono essere "
                               "MAIUSCOLE."),
                QStringLiteral("Verificate che la croce sia alimentata (accesa)."),
                QStringLiteral("Orientate l'antenna verso la croce e riprovate."),
                QString::fromUtf8("Se il problema persiste, il trasmettitore potrebbe essere "
                                  "guasto; scriveteci: ")};
    // setLanguage asks only for names that are keys of m_panels, and each of those returns four
    // lines, so html is never empty when its last line is extended.
    return {};
}

RegisterFailWindow::RegisterFailWindow(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RegisterFail"));
    setWindowTitle(QString::fromUtf8("ÉCHEC DE L'ENREGISTREMENT"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    auto *layout = new QVBoxLayout(this);
    int index = 1;
    // Object names follow this loop order (FRANCAIS is Panel1, ITALIANO Panel4). The map's own
    // order is alphabetical, whatever order the labels are inserted in.
    for (const char *language : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"}) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(index++));
        QFont font = panel->font();
        // A quarter larger than the default: for example, 8 pt becomes 10 pt.
        font.setPointSizeF(font.pointSizeF() * 1.25);
        panel->setFont(font);
        panel->setTextFormat(Qt::RichText);
        panel->setTextInteractionFlags(Qt::TextBrowserInteraction);
        // Together with rich text and browser-style interaction, this makes a click on the mailto
        // link go to the system's mail handler rather than stay inside the label.
        panel->setOpenExternalLinks(true);
        panel->setWordWrap(true);
        panel->hide();
        KeepOwnText(panel);
        layout->addWidget(panel);
        m_panels.insert(QString::fromLatin1(language), panel);
    }
    // A message window closes with OK, Enter or Escape.
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
    // Being the default button, OK is what Enter presses.
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    setMinimumWidth(480);
}

void RegisterFailWindow::setLanguage(const QString &language, const QString &supportAddress)
{
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        // Every panel but the chosen one is hidden. A name that is not a key hides them all.
        if (it.key() != language) {
            it.value()->hide();
            continue;
        }
        QStringList html;
        const QStringList lines = panelLines(language);
        for (const QString &line : lines)
            html.append(line.toHtmlEscaped());
        // The address is escaped once and fills both %1 places, the href and the visible text.
        // Escaping keeps a quote or an ampersand in it from breaking the attribute.
        const QString address = supportAddress.toHtmlEscaped();
        html.last() += QStringLiteral("<a href=\"mailto:%1\"><u>%1</u></a>").arg(address);
        // The result has the shape <p>line1</p><p>line2</p><p>line3</p><p>line4<a
        // …>address</a></p>.
        it.value()->setText(QStringLiteral("<p>") + html.join(QStringLiteral("</p><p>"))
                            + QStringLiteral("</p>"));
        it.value()->show();
    }
    // Resizes the window to fit the panel now visible.
    adjustSize();
}

QString RegisterFailWindow::shownLanguage() const
{
    // isHidden, not isVisible, so the answer holds even before the window itself is shown. Because
    // setLanguage leaves at most one panel shown, the first one found is the only one.
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
        if (!it.value()->isHidden())
            return it.key();
    return {};
}

} // namespace tessaro
