#include "LanguageRows.h"
#include "TranslatedWindows.h"

#include "app/Session.h"
#include "ui/ApplicationWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

#include <map>

using namespace tessaro;
using tessaro::testing::TranslatedWindows;

namespace {

// The letter Alt gives a caption ("&Outils" gives "O"), empty for none.
QString mnemonicOf(const QString &caption)
{
    return QKeySequence::mnemonic(caption).toString(QKeySequence::PortableText).toUpper();
}

QString describe(const QObject *object, const QString &caption)
{
    return QStringLiteral("%1 \"%2\"").arg(object->objectName(), caption);
}

// Adds one caption to the letters of a window; a letter taken already is a clash.
void take(std::map<QString, QString> &letters, QStringList &clashes, const QString &where,
          const QString &what, const QString &caption)
{
    const QString letter = mnemonicOf(caption);
    if (letter.isEmpty())
        return;
    const auto [it, inserted] = letters.emplace(letter, what);
    if (!inserted)
        clashes << QStringLiteral("%1: %2 and %3 both use %4").arg(where, it->second, what, letter);
}

// Every mnemonic of a window: its controls and its menu bar share one set of letters (Alt+letter
// reaches both); each menu's entries share one set of their own.
QStringList clashesOf(QWidget *window)
{
    QStringList clashes;
    const QString where = window->objectName();
    std::map<QString, QString> letters;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Another window parented here, or a part hidden for good, holds no keys of this one.
        if (widget->window() != window || widget->isHidden())
            continue;
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            take(letters, clashes, where, describe(button, button->text()), button->text());
        else if (auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
            take(letters, clashes, where, describe(label, label->text()), label->text());
        else if (auto *group = qobject_cast<QGroupBox *>(widget))
            take(letters, clashes, where, describe(group, group->title()), group->title());
        else if (auto *tabs = qobject_cast<QTabBar *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                take(letters, clashes, where, describe(tabs, tabs->tabText(i)), tabs->tabText(i));
        else if (auto *bar = qobject_cast<QMenuBar *>(widget))
            for (QAction *action : bar->actions())
                if (action->isVisible())
                    take(letters, clashes, where, describe(action, action->text()), action->text());
    }
    const QList<QMenu *> menus = window->findChildren<QMenu *>();
    for (QMenu *menu : menus) {
        std::map<QString, QString> entries;
        for (QAction *action : menu->actions())
            if (action->isVisible() && !action->isSeparator())
                take(entries, clashes, where + QStringLiteral(", menu ") + menu->objectName(),
                     describe(action, action->text()), action->text());
    }
    return clashes;
}

// The progress window stays while the crosses are written and closes itself. The question of
// which programme to open has two equal answers and, for now, no default one.
const QStringList Exempt {QStringLiteral("formerror"), QStringLiteral("frmAskOpen")};

} // namespace

class TestWindowKeys : public QObject
{
    Q_OBJECT

private slots:
    void mnemonicsDoNotClash_data();
    void mnemonicsDoNotClash();
    void enterAndEscapeActInEveryDialog();
};

void TestWindowKeys::mnemonicsDoNotClash_data()
{
    testing::AddShippedLanguageRows();
}

// Alt and a letter reaches one control only, in every window and every shipped language.
void TestWindowKeys::mnemonicsDoNotClash()
{
    QFETCH(QString, language);
    TranslatedWindows app;
    QVERIFY(app.start(language));

    QStringList clashes;
    const int walked = app.visit([&](QWidget *window) { clashes << clashesOf(window); });
    QVERIFY(walked > 10);
    if (!clashes.isEmpty())
        QFAIL(qPrintable(QStringLiteral("mnemonic clashes in %1:\n  ").arg(language)
                         + clashes.join(QStringLiteral("\n  "))));
}

// Every dialog has a button Enter presses, and Escape closes it.
void TestWindowKeys::enterAndEscapeActInEveryDialog()
{
    TranslatedWindows app;
    QVERIFY(app.start());

    QStringList faults;
    for (QWidget *window : app.windows().translatableWindows()) {
        auto *dialog = qobject_cast<QDialog *>(window);
        if (!dialog || dialog->isVisible() || Exempt.contains(dialog->objectName()))
            continue;
        dialog->show();
        QCoreApplication::processEvents();
        bool enterPresses = false;
        const QList<QPushButton *> buttons = dialog->findChildren<QPushButton *>();
        for (QPushButton *button : buttons)
            if (button->window() == dialog && button->isVisibleTo(dialog)
                && (button->isDefault() || button->autoDefault()))
                enterPresses = true;
        if (!enterPresses)
            faults << QStringLiteral("%1: no button for Enter").arg(dialog->objectName());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCoreApplication::processEvents();
        if (dialog->isVisible()) {
            faults << QStringLiteral("%1: Escape leaves it open").arg(dialog->objectName());
            dialog->hide();
        }
    }
    if (!faults.isEmpty())
        QFAIL(qPrintable(faults.join(QStringLiteral("\n"))));
}

QTEST_MAIN(TestWindowKeys)
#include "tst_window_keys.moc"
