/*
 * Checks how the application's windows look and read in each shipped language: the main window's
 * size and remembered place, names a screen reader can say, one font family, status colours, the
 * application's own icons replacing the theme, menu mnemonics and the port settings window's
 * captions. Each test starts its own StartedApplication, often switches its language, and walks
 * the windows from everyWindow, showing each through whileShown so controls filled on show are
 * present. Data functions supply a "language" column, and later tests reuse the rows of the first.
 */
#include "LanguageRows.h"
#include "SeededFolder.h"
#include "StartedApplication.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "localisation/Languages.h"
#include "ui/ApplicationWindows.h"
#include "ui/crosses/PortSettingsWindow.h"
#include "ui/history/HistoryWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace tessaro;
using tessaro::testing::SeededFolder;

// Lets QTest::addColumn and QFETCH carry LookIcon values in the icon test's rows.
Q_DECLARE_METATYPE(tessaro::LookIcon)

namespace {

using Application = tessaro::testing::StartedApplication;

// Every window of the application: the main window and each dialog it owns.
QList<QWidget *> everyWindow(const ApplicationWindows &windows)
{
    // findChildren searches the whole tree, so nested dialogs are found too; those without an
    // object name are left out, and the object name also names screenshot files.
    QList<QWidget *> all {windows.mainWindow()};
    for (QDialog *dialog : windows.mainWindow()->findChildren<QDialog *>())
        if (dialog->isWindow() && !dialog->objectName().isEmpty())
            all.append(dialog);
    return all;
}

// Shows a window as the user opens it (some fill their controls when they show), runs `check`,
// and leaves it as it was.
template<typename Check>
void whileShown(QWidget *window, Check check)
{
    // Remembered so a window that was already open stays open after the check.
    const bool wasVisible = window->isVisible();
    window->show();
    // Lets the show take effect before the check looks at sizes and contents.
    QCoreApplication::processEvents();
    check();
    if (!wasVisible)
        window->hide();
}

// Saves the window as shown when TESSARO_SCREENSHOT_DIR names a folder (to look at by eye,
// e.g. under Xvfb with QT_SCALE_FACTOR=1.5).
void saveScreenshot(QWidget *window, const QString &language)
{
    // An unset or empty variable turns screenshots off.
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Gives the shown window a short time to settle before it is grabbed.
    QTest::qWait(100);
    // Writes folder/objectName_language.png, so each window and language gets its own file.
    window->grab().save(QStringLiteral("%1/%2_%3.png").arg(folder, window->objectName(), language));
}

QString describe(const QWidget *widget)
{
    // Gives text such as: QPushButton "name" of windowName, naming the widget's class, object name
    // and the object name of its top-level window.
    return QStringLiteral("%1 \"%2\" of %3")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(),
             widget->window()->objectName());
}

// The entries of a menu bar or menu that the user can reach.
QList<QAction *> reachable(const QWidget *menu)
{
    QList<QAction *> actions;
    // Hidden entries and separators can't be chosen by the user, so they are neither checked nor
    // counted as repeats.
    for (QAction *action : menu->actions())
        if (action->isVisible() && !action->isSeparator())
            actions.append(action);
    return actions;
}

void checkMnemonics(const QWidget *menu, const QString &where, QStringList &faults)
{
    QStringList keys;
    for (QAction *action : reachable(menu)) {
        // QKeySequence::mnemonic reads the key after '&' in the caption; an empty result means the
        // entry has none.
        const QKeySequence key = QKeySequence::mnemonic(action->text());
        if (key.isEmpty())
            faults.append(QStringLiteral("%1: \"%2\" has no mnemonic").arg(where, action->text()));
        else if (keys.contains(key.toString()))
            faults.append(
                QStringLiteral("%1: \"%2\" repeats %3").arg(where, action->text(), key.toString()));
        // Every key is recorded, so a third entry sharing one key is reported again.
        keys.append(key.toString());
        // Submenus are checked on their own, with a path such as "GERMAN/File" (language, then
        // captions without '&') so a fault says where it is.
        if (action->menu())
            checkMnemonics(action->menu(), where + u'/' + WithoutMnemonic(action->text()), faults);
    }
}

} // namespace

class TestLooks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void mainWindowFitsASmallScreen_data();
    void mainWindowFitsASmallScreen();
    void mainWindowRemembersItsPlace_data();
    void mainWindowRemembersItsPlace();
    void everyEnabledButtonHasASpokenName_data();
    void everyEnabledButtonHasASpokenName();
    void windowsShareOneFontAndOneSetOfStatusColours();
    void ownPicturesStandInForTheTheme_data();
    void ownPicturesStandInForTheTheme();
    void menusHaveMnemonicsInEveryLanguage_data();
    void menusHaveMnemonicsInEveryLanguage();
    void portWindowSaysWhatEachControlSends_data();
    void portWindowSaysWhatEachControlSends();
};

// Runs once before every test, so each icon lookup finds nothing in the theme.
void TestLooks::initTestCase()
{
    // A theme that has none of the pictures: ours must stand in.
    QIcon::setThemeName(QStringLiteral("tessaro-test-no-theme"));
    // The fallback is set to the same empty theme so lookups can't fall through to a real one.
    QIcon::setFallbackThemeName(QStringLiteral("tessaro-test-no-theme"));
}

// A laptop screen of 1280 x 800 at 150 % leaves about 853 x 533 points, less a panel and the
// title bar.
void TestLooks::mainWindowFitsASmallScreen_data()
{
    testing::AddShippedLanguageRows();
}

void TestLooks::mainWindowFitsASmallScreen()
{
    QFETCH(QString, language);
    Application app;
    QVERIFY(app.start());
    // The longest captions decide: every editing page counts, shown or not.
    app.windows->applyLanguage(language);
    QCoreApplication::processEvents(); // the window takes the size the language asks
    MainWindow *main = app.windows->mainWindow();
    // Takes the larger of the size hint and any explicit minimum in each direction, since the
    // window can't shrink below either.
    const QSize smallest = main->minimumSizeHint().expandedTo(main->minimumSize());
    // 533 less two bars of 32 points (panel and title bar) leaves 469 points of height; the width
    // has only the 853 limit.
    QVERIFY2(smallest.width() <= 853 && smallest.height() <= 533 - 2 * 32,
             qPrintable(QStringLiteral("the main window needs at least %1 x %2")
                            .arg(smallest.width())
                            .arg(smallest.height())));
    // A maximum above the minimum in both directions means the user can still enlarge the window.
    QVERIFY(main->maximumSize().height() > main->minimumSize().height());
    QVERIFY(main->maximumSize().width() > main->minimumSize().width());

    // The first start opens it whole on the screen.
    const QRect available = main->screen()->availableGeometry();
    // The available geometry excludes panels, so the window must open fully inside the usable
    // area.
    QVERIFY(available.contains(main->geometry()));
    QVERIFY(main->width() >= smallest.width() && main->height() >= smallest.height());
}

void TestLooks::mainWindowRemembersItsPlace_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("restored");
    // An empty value leaves the settings as the close wrote them, so the next start should bring
    // back 780 x 540.
    QTest::newRow("closed at 780 x 540") << QByteArray() << true;
    // The other rows overwrite the stored place; a value that isn't valid base64 or isn't a
    // geometry must be ignored, leaving the starting size.
    QTest::newRow("damaged value") << QByteArray("%%not base64%%") << false;
    QTest::newRow("not a geometry") << QByteArray("aGVsbG8=") << false;
}

void TestLooks::mainWindowRemembersItsPlace()
{
    QFETCH(QByteArray, stored);
    QFETCH(bool, restored);
    Application app;
    QVERIFY(app.start());
    // Taken before any resize, as the size expected when nothing usable was stored.
    const QSize startSize = app.windows->mainWindow()->size();
    app.windows->mainWindow()->show();
    app.windows->mainWindow()->resize(780, 540);
    QCoreApplication::processEvents();
    QVERIFY(app.windows->mainWindow()->close());
    // Writes only after the close, so the test's value replaces whatever the close stored under
    // Window/tpform.
    if (!stored.isEmpty()) {
        IniFile settings = IniFile::load(app.seeded.folder.settingsFile());
        settings.writeString(QStringLiteral("Window"), QStringLiteral("tpform"),
                             QString::fromLatin1(stored));
        QVERIFY(settings.save());
    }

    // Opening again reads the settings back, which decides the size compared below.
    app.open();
    QCOMPARE(app.windows->mainWindow()->size(), restored ? QSize(780, 540) : startSize);
}

void TestLooks::everyEnabledButtonHasASpokenName_data()
{
    testing::AddShippedLanguageRows();
}

// A screen reader says a button by its accessible name, or its text: a button that shows only a
// picture must have the name, in the language of the window.
void TestLooks::everyEnabledButtonHasASpokenName()
{
    QFETCH(QString, language);
    Application app;
    QVERIFY(app.start());
    app.windows->applyLanguage(language);
    QStringList silent;
    QStringList names;
    for (QWidget *window : everyWindow(*app.windows)) {
        whileShown(window, [&] {
            saveScreenshot(window, language);
            for (QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
                // Disabled or hidden buttons are skipped, and so are buttons of nested windows,
                // which are checked when their own window comes round.
                if (!button->isEnabled() || !button->isVisibleTo(window)
                    || button->window() != window)
                    continue;
                QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(button);
                // Without an accessible interface the name is taken as empty, so the button counts
                // as silent.
                const QString name = spoken ? spoken->text(QAccessible::Name) : QString();
                if (name.trimmed().isEmpty())
                    silent.append(describe(button));
                // Buttons with no caption rely wholly on the accessible name; those names are
                // gathered for the language check below.
                if (button->text().isEmpty())
                    names.append(name);
            }
        });
    }
    if (!silent.isEmpty())
        QFAIL(qPrintable(QStringLiteral("buttons without a name a screen reader can say:\n  ")
                         + silent.join(QStringLiteral("\n  "))));
    // The picture buttons speak the window's language, not the built-in English.
    if (language != u"ENGLISH")
        QVERIFY2(!names.contains(QStringLiteral("Delete the whole history")),
                 qPrintable(names.join(u',')));
}

void TestLooks::windowsShareOneFontAndOneSetOfStatusColours()
{
    Application app;
    QVERIFY(app.start());
    const QString family = QApplication::font().family();
    QStringList others;
    for (QWidget *window : everyWindow(*app.windows)) {
        whileShown(window, [&] {
            QList<QWidget *> widgets = window->findChildren<QWidget *>();
            // The window itself is added, since findChildren returns only its descendants.
            widgets.prepend(window);
            for (QWidget *widget : widgets)
                if (widget->window() == window && widget->font().family() != family)
                    others.append(describe(widget) + QStringLiteral(": ")
                                  + widget->font().family());
        });
    }
    if (!others.isEmpty())
        QFAIL(qPrintable(
            QStringLiteral("windows with a font family of their own (not %1):\n  ").arg(family)
            + others.join(QStringLiteral("\n  "))));

    ProgressWindow *progress = app.windows->progressWindow();
    // Each status colour set on the progress window must come back as the colour StatusTextColour
    // gives, so both windows use one set.
    for (const StatusColour colour : {StatusColour::Green, StatusColour::Red}) {
        progress->setStatus(QStringLiteral("status"), colour);
        QCOMPARE(progress->statusColour(), StatusTextColour(colour));
    }
    // The progress window's status text must be bold.
    auto *status = progress->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(status->font().bold());
    auto *historyError
        = app.windows->historyWindow()->findChild<QLabel *>(QStringLiteral("lblError"));
    // The history window's error text must be drawn in the same red as a red status.
    QCOMPARE(historyError->palette().color(QPalette::WindowText),
             StatusTextColour(StatusColour::Red));
}

void TestLooks::ownPicturesStandInForTheTheme_data()
{
    QTest::addColumn<LookIcon>("icon");
    // Stored as int, not as QStyle::StandardPixmap, and cast back when the test uses it.
    QTest::addColumn<int>("standard"); // the QStyle picture it replaces, -1 for none
    QTest::newRow("question") << LookIcon::Question << int(QStyle::SP_MessageBoxQuestion);
    QTest::newRow("information") << LookIcon::Information << int(QStyle::SP_MessageBoxInformation);
    QTest::newRow("warning") << LookIcon::Warning << int(QStyle::SP_MessageBoxWarning);
    QTest::newRow("error") << LookIcon::Error << int(QStyle::SP_MessageBoxCritical);
    QTest::newRow("delete all") << LookIcon::DeleteAll << int(QStyle::SP_TrashIcon);
    QTest::newRow("open") << LookIcon::Open << int(QStyle::SP_DialogOpenButton);
    // The LED driver picture has no QStyle counterpart, so only the application's own icon is
    // checked for it.
    QTest::newRow("LED driver") << LookIcon::LedDriver << -1;
}

void TestLooks::ownPicturesStandInForTheTheme()
{
    QFETCH(LookIcon, icon);
    QFETCH(int, standard);
    // Installed before the lookups below, so the style and LooksIcon can serve the application's
    // own pictures.
    InstallLooks();
    const QImage own = QIcon(OwnIconPath(icon)).pixmap(32, 32).toImage();
    // A null image means the picture at OwnIconPath could not be loaded; the path is shown in the
    // failure.
    QVERIFY2(!own.isNull(), qPrintable(OwnIconPath(icon)));
    // Drawn, not empty.
    bool painted = false;
    // The scan stops at the first pixel that isn't fully transparent.
    for (int y = 0; y < own.height() && !painted; ++y)
        for (int x = 0; x < own.width() && !painted; ++x)
            painted = qAlpha(own.pixel(x, y)) > 0;
    QVERIFY(painted);
    // LooksIcon must give exactly the same 32 x 32 image as the file itself.
    QCOMPARE(LooksIcon(icon).pixmap(32, 32).toImage(), own);
    if (standard >= 0) {
        const QIcon shown
            = QApplication::style()->standardIcon(static_cast<QStyle::StandardPixmap>(standard));
        // With the theme empty, the style's standard picture must match the application's own,
        // pixel for pixel.
        QCOMPARE(shown.pixmap(32, 32).toImage(), own);
    }
}

void TestLooks::menusHaveMnemonicsInEveryLanguage_data()
{
    // Reuses the shipped-language rows, so each language is checked.
    everyEnabledButtonHasASpokenName_data();
}

void TestLooks::menusHaveMnemonicsInEveryLanguage()
{
    QFETCH(QString, language);
    Application app;
    QVERIFY(app.start());
    app.windows->applyLanguage(language);
    QStringList faults;
    // Starts at the menu bar with the language as the path's first part.
    checkMnemonics(app.windows->mainWindow()->menuBar(), language, faults);
    if (!faults.isEmpty())
        QFAIL(qPrintable(faults.join(u'\n')));
}

void TestLooks::portWindowSaysWhatEachControlSends_data()
{
    everyEnabledButtonHasASpokenName_data();
}

void TestLooks::portWindowSaysWhatEachControlSends()
{
    QFETCH(QString, language);
    Application app;
    QVERIFY(app.start());
    app.windows->applyLanguage(language);
    PortSettingsWindow *window = app.windows->portSettingsWindow();
    window->show();
    // The checks below run after a click on the driver picture, with events handled.
    window->driverPicture()->click();
    QCoreApplication::processEvents();

    // One OK: it closes the window; the other buttons say what they send.
    int oks = 0;
    // Counts buttons whose caption without '&' reads "OK" across the window and its children;
    // exactly one may.
    for (QAbstractButton *button : window->findChildren<QAbstractButton *>())
        if (WithoutMnemonic(button->text()) == u"OK")
            ++oks;
    QCOMPARE(oks, 1);
    for (QAbstractButton *button : {static_cast<QAbstractButton *>(window->temperatureButton()),
                                    static_cast<QAbstractButton *>(window->driverOk()),
                                    static_cast<QAbstractButton *>(window->okButton())})
        QVERIFY2(!button->toolTip().isEmpty(), qPrintable(describe(button)));

    // The cross, the temperature correction and the driver type are named by a label.
    for (QWidget *control : {static_cast<QWidget *>(window->crossList()),
                             static_cast<QWidget *>(window->temperature()),
                             static_cast<QWidget *>(window->driverPicture())}) {
        const QLabel *named = nullptr;
        for (const QLabel *label : window->findChildren<QLabel *>())
            if (label->buddy() == control)
                named = label;
        // If no label names the control this check fails and the test returns at once, so the next
        // line never uses a null label.
        QVERIFY2(named && !named->text().isEmpty(), qPrintable(describe(control)));
        QVERIFY(named->isVisibleTo(window));
    }

    // Room for the caption beside the title bar's buttons, and no control cut short.
    QVERIFY(window->width() >= window->fontMetrics().horizontalAdvance(window->windowTitle()) + 96);
    // Only visible labels and buttons are checked; each must be at least as wide as its minimum
    // size hint, or its text would be cut.
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->isVisibleTo(window)
            && (qobject_cast<QLabel *>(widget) || qobject_cast<QAbstractButton *>(widget)))
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                     qPrintable(describe(widget)));
    // Closes the window without accepting it.
    window->reject();
}

QTEST_MAIN(TestLooks)
#include "tst_looks.moc"
