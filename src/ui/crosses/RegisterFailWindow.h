#pragma once

#include <QDialog>
#include <QMap>
#include <QStringList>

class QLabel;

namespace tessaro {

// "ÉCHEC DE L'ENREGISTREMENT": what to check when a cross did not answer the pairing, in the
// interface language, with the support address as a mail link. Its texts are its own, in
// each language, and are not translated further.
class RegisterFailWindow : public QDialog
{
    Q_OBJECT

public:
    explicit RegisterFailWindow(QWidget *parent = nullptr);

    // Shows the panel of this language (none for another language).
    void setLanguage(const QString &language, const QString &supportAddress);
    // The panel shown, by language name; empty when none.
    QString shownLanguage() const;

    // The fixed lines of a language's panel, before the address.
    static QStringList panelLines(const QString &language);

private:
    QMap<QString, QLabel *> m_panels;
};

} // namespace tessaro
