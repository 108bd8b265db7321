#include "ui/crosses/RegisterFailWindow.h"

#include "ui/localisation/ControlKinds.h"

#include <QLabel>
#include <QVBoxLayout>

namespace tessaro {

QStringList TRegisterFail::panelLines(const QString &language)
{
    if (language == u"ENGLISH")
        return {QStringLiteral("Check well have typed the number of the cross (which is on the "
                               "CD), the first two letters must be "),
                QStringLiteral("in UPPERCASE"),
                QStringLiteral("Check that the cross is energized (on)"),
                QStringLiteral("Move the antenna in the direction of the cross and try again"),
                QStringLiteral("If the problem persists, the transmitter may be defective, we "
                               "write: ")};
    if (language == u"FRANCAIS")
        return {QString::fromUtf8("Vérifier avoir bien tapé le numéro de la croix (qui se situe "
                                  "sur le CD), les deux premières lettres "),
                QStringLiteral("doivent être en MAJUSCULE"),
                QString::fromUtf8("Vérifier que la croix est sous tension (allumée) "),
                QString::fromUtf8("Déplacer l'antenne en direction de la croix et réessayer"),
                QString(),
                QString::fromUtf8("Si le problème persiste, l'émetteur peut être défectueux, nous "
                                  "écrire: ")};
    if (language == u"NEDERLANDS")
        return {QStringLiteral("CONTROLEER OF U GOED HET NUMMER VAN HET KRUIS HEEFT GETYPT MET "
                               "DE 2 "),
                QStringLiteral("EERSTE LETTERS IN HOOFDLETTERS."),
                QStringLiteral("Controleer of het kruis wordt geactiveerd (aan)"),
                QStringLiteral("Zet de antenne in de richting van het kruis en probeer het "
                               "opnieuw"),
                QStringLiteral("Als het probleem zich blijft voordoen, de zender mogelijk defect "
                               "is, schrijven we: ")};
    if (language == u"ITALIANO")
        return {QStringLiteral("Al nostro servizio clienti ; verificare di aver digitato "
                               "correttamente il numero della croce( situato sul CD), "),
                QStringLiteral("le due prime lettere devono essere MAIUSCOLE; se appare il "
                               "messaggio : ")};
    return {};
}

TRegisterFail::TRegisterFail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RegisterFail"));
    setWindowTitle(QStringLiteral("ECHEC ENREGISTREMENT"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);

    auto *layout = new QVBoxLayout(this);
    int index = 1;
    for (const char *language : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"}) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QStringLiteral("Panel%1").arg(index++));
        QFont font = panel->font();
        font.setPointSizeF(font.pointSizeF() * 1.25);
        panel->setFont(font);
        panel->setTextFormat(Qt::RichText);
        panel->setTextInteractionFlags(Qt::TextBrowserInteraction);
        panel->setOpenExternalLinks(true);
        panel->setWordWrap(true);
        panel->hide();
        KeepOwnText(panel);
        layout->addWidget(panel);
        m_panels.insert(QString::fromLatin1(language), panel);
    }
    setMinimumWidth(640);
}

void TRegisterFail::setLanguage(const QString &language, const QString &supportAddress)
{
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it) {
        if (it.key() != language) {
            it.value()->hide();
            continue;
        }
        QStringList html;
        const QStringList lines = panelLines(language);
        for (const QString &line : lines)
            html.append(line.toHtmlEscaped());
        const QString address = supportAddress.toHtmlEscaped();
        html.last() += QStringLiteral("<a href=\"mailto:%1\"><u>%1</u></a>").arg(address);
        it.value()->setText(html.join(QStringLiteral("<br>")));
        it.value()->show();
    }
    adjustSize();
}

QString TRegisterFail::shownLanguage() const
{
    for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
        if (!it.value()->isHidden())
            return it.key();
    return {};
}

} // namespace tessaro
