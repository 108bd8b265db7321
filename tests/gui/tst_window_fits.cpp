/*
 * Checks, for each shipped language, that every window the application opens lies inside the
 * available screen area, shows its single-line button and label captions uncut, and gives each
 * keyboard-reachable control a name for screen readers. Faults are gathered per run and reported
 * in one QFAIL, so a run names every problem at once. Further tests check that a geometry stored
 * for a larger screen comes back inside, that the main window keeps one width while the editor
 * walks through its pages and the preview, and that FitOnScreenWhenShown wraps an oversized dialog
 * in exactly one scroll area.
 */
#include "LanguageRows.h"
#include "SeededFolder.h"
#include "StartedApplication.h"
#include "TranslatedWindows.h"

#include "app/Session.h"
#include "app/StartupSettings.h"
#include "core/IniFile.h"
#include "editor/ProgrammeEditor.h"
#include "ui/ApplicationWindows.h"
#include "ui/editor/EditorArea.h"
#include "ui/main/MainWindow.h"
#include "ui/main/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

using namespace tessaro;
using tessaro::testing::SeededFolder;
using tessaro::testing::StartedApplication;
using tessaro::testing::TranslatedWindows;

namespace {

// Whether the widget sits in a scrolled area, where being cut is scrolling.
bool isScrolled(QWidget *widget)
{
    // Any ancestor counts, not only the parent: a label inside a panel inside a list view or
    // scroll area is still treated as scrolled.
    for (QWidget *parent = widget->parentWidget(); parent; parent = parent->parentWidget())
        if (qobject_cast<QScrollArea *>(parent) || qobject_cast<QAbstractItemView *>(parent))
            return true;
    return false;
}

// What is wrong with a shown window on `screen`: outside it, or a caption cut.
QStringList faultsOf(QWidget *window, const QRect &available)
{
    QStringList faults;
    const QString name = window->objectName();
    // The frame geometry includes the window frame, so a window whose client area fits but whose
    // title bar sticks out still fails.
    if (!available.contains(window->frameGeometry()))
        faults << QStringLiteral("%1: %2 x %3 at (%4, %5) leaves the screen (%6 x %7)")
                      .arg(name)
                      .arg(window->frameGeometry().width())
                      .arg(window->frameGeometry().height())
                      .arg(window->frameGeometry().x())
                      .arg(window->frameGeometry().y())
                      .arg(available.width())
                      .arg(available.height());
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        // Widgets of windows nested under this one are left to that window's own visit, and hidden
        // or scrolled widgets are not measured.
        if (widget->window() != window || !widget->isVisibleTo(window) || isScrolled(widget))
            continue;
        // A caption narrower than its text is cut.
        const auto *label = qobject_cast<QLabel *>(widget);
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        QString caption;
        // A button showing only its picture has no caption to cut.
        const auto *tool = qobject_cast<const QToolButton *>(widget);
        // An icon-only tool button yields no caption and, not being a label, is skipped below.
        if (button && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
            caption = button->text();
        else if (label && !label->wordWrap() && label->textFormat() != Qt::RichText)
            caption = label->text();
        // The ampersand marks a mnemonic and is not drawn, so "&Open" is measured as "Open".
        caption.remove(QLatin1Char('&'));
        // Multi-line captions are skipped because horizontalAdvance measures a single line.
        if (caption.isEmpty() || caption.contains(QLatin1Char('\n')))
            continue;
        // Measured in the widget's own font against its contents rectangle, without margins; a
        // caption needing 84 points in a 78-point contents rectangle gives "is cut (78 of 84
        // points)".
        const int needed = widget->fontMetrics().horizontalAdvance(caption);
        if (widget->contentsRect().width() < needed)
            faults << QStringLiteral("%1: %2 \"%3\" is cut (%4 of %5 points)")
                          .arg(name, widget->objectName(), caption)
                          .arg(widget->contentsRect().width())
                          .arg(needed);
    }
    return faults;
}

// Formats a rectangle for fault messages, e.g. an 853 by 533 rectangle at the origin as "853 x 533
// at (0, 0)".
QString Placement(const QRect &rect)
{
    return QStringLiteral("%1 x %2 at (%3, %4)")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

// Saves what a window looks like when TESSARO_SCREENSHOT_DIR names a folder.
void Screenshot(QWidget *window, const QString &name, const QString &language)
{
    // The file is named name_language.png, so runs in several languages do not overwrite each
    // other.
    if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty())
        window->grab().save(QStringLiteral("%1/%2_%3.png").arg(folder, name, language));
}

// A first start with one paired cross of the family that has every page (Text2 included) and a
// few animations to choose from.
struct FreshStart : StartedApplication
{
    // Returns false at the first failing step, before any window opens; openWhenReady runs only
    // after both the settings file and the Regedit entry are saved. LDList is given five entries
    // to choose from.
    bool start()
    {
        if (!seeded.seed())
            return false;
        IniFile settings = IniFile::load(seeded.folder.settingsFile());
        settings.writeString("AnimationList", "LDList", "1,2,3,4,5");
        settings.writeInt("system", "check", 1);
        if (!settings.save())
            return false;
        QDir(seeded.dir.path()).mkpath(QStringLiteral("Regedit"));
        IniFile registry(seeded.folder.path(QStringLiteral("Regedit/LD010-0006.ini")));
        registry.writeInt("system", "check", 1);
        return registry.save() && openWhenReady();
    }
    MainWindow *main() const { return windows->mainWindow(); }
    QPushButton *button(const char *name) const
    {
        // QObject::findChild returns null when no child has that object name.
        return main()->findChild<QPushButton *>(QLatin1String(name));
    }
};

// The controls of a shown window that a screen reader reaches with the keyboard but cannot call
// by a name.
QStringList silentControlsOf(QWidget *window)
{
    QStringList silent;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // Disabled, hidden or NoFocus widgets are not reached by the keyboard, and a widget with a
        // focus proxy passes its focus on, so only the proxy itself is checked.
        if (widget->window() != window || !widget->isVisibleTo(window) || !widget->isEnabled()
            || widget->focusPolicy() == Qt::NoFocus || widget->focusProxy())
            continue;
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(widget);
        // The accessible Name is trimmed first, so a name of spaces alone counts as silent.
        if (!spoken || spoken->text(QAccessible::Name).trimmed().isEmpty())
            silent << QStringLiteral("%1: %2 %3")
                          .arg(window->objectName(),
                               QString::fromLatin1(widget->metaObject()->className()),
                               widget->objectName().isEmpty()
                                   ? widget->parentWidget()->objectName() + QStringLiteral("/…")
                                   : widget->objectName());
    }
    return silent;
}

} // namespace

class TestWindowFits : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowFitsTheScreen_data();
    void everyWindowFitsTheScreen();
    void everyControlHasASpokenName_data();
    void everyControlHasASpokenName();
    void rememberedGeometryIsClamped();
    void mainWindowKeepsItsWidthAcrossPages_data();
    void mainWindowKeepsItsWidthAcrossPages();
    void windowTooLargeForTheScreenScrolls();
};

void TestWindowFits::everyWindowFitsTheScreen_data()
{
    // One row per shipped language in a column named language; the other data functions reuse
    // these rows.
    testing::AddShippedLanguageRows();
}

// Run at scale 1 and 1.5 on a 1280 x 800 screen (853 x 533 points at 1.5): every window is on
// the screen whole and shows its captions uncut.
void TestWindowFits::everyWindowFitsTheScreen()
{
    QFETCH(QString, language);
    // Read once for the whole run; the log shows the size in points, e.g. 853 x 533 for a 1280 x
    // 800 screen at scale 1.5.
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    qInfo("screen %d x %d points", available.width(), available.height());
    TranslatedWindows app;
    QVERIFY(app.start(language));

    QStringList faults;
    // Faults accumulate across every visited window rather than stopping at the first.
    app.visit([&](QWidget *window) {
        faults << faultsOf(window, available);
        // TESSARO_SCREENSHOT_DIR names a folder to keep what each window looks like.
        if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
            !folder.isEmpty())
            window->grab().save(
                QStringLiteral("%1/%2_%3.png").arg(folder, window->objectName(), language));
    });
    if (!faults.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1:\n  ").arg(language)
                         + faults.join(QStringLiteral("\n  "))));
}

void TestWindowFits::everyControlHasASpokenName_data()
{
    everyWindowFitsTheScreen_data();
}

// Every control the keyboard reaches has a name a screen reader says, in the language in force.
void TestWindowFits::everyControlHasASpokenName()
{
    QFETCH(QString, language);
    TranslatedWindows app;
    QVERIFY(app.start(language));

    QStringList silent;
    // Silent controls from every window are gathered, then reported together under the language.
    app.visit([&](QWidget *window) { silent << silentControlsOf(window); });
    if (!silent.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1, controls without a spoken name:\n  ").arg(language)
                         + silent.join(QStringLiteral("\n  "))));
}

// A window size kept on a larger screen comes back inside this one.
void TestWindowFits::rememberedGeometryIsClamped()
{
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    {
        // The widget lives in its own scope: only its saved geometry bytes are needed, and it is
        // gone before the application starts; 2200 x 1500 is larger than, for example, a 1280 x
        // 800 screen.
        QWidget large;
        large.setGeometry(300, 200, 2200, 1500);
        // Stored under tpform; the check below expects the started main window to lie inside the
        // screen despite it.
        QVERIFY(StoreWindowGeometry(seeded.folder, QStringLiteral("tpform"), large.saveGeometry()));
    }
    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    MainWindow *main = windows.mainWindow();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    const QRect available = main->screen()->availableGeometry();
    QVERIFY2(available.contains(main->frameGeometry()),
             qPrintable(QStringLiteral("%1 x %2 at (%3, %4)")
                            .arg(main->frameGeometry().width())
                            .arg(main->frameGeometry().height())
                            .arg(main->frameGeometry().x())
                            .arg(main->frameGeometry().y())));
}

void TestWindowFits::mainWindowKeepsItsWidthAcrossPages_data()
{
    everyWindowFitsTheScreen_data();
}

// START on a fresh folder, then every page in turn, then the whole-programme preview: the main
// window stays inside the screen at one width, the editor area keeps its width, and the lists
// and send buttons stay on the window's visible part.
void TestWindowFits::mainWindowKeepsItsWidthAcrossPages()
{
    QFETCH(QString, language);
    FreshStart s;
    QVERIFY(s.start());
    s.windows->applyLanguage(language);
    MainWindow *main = s.main();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    // The reference width is read only after exposure and pending events, so it is the laid-out
    // width rather than a provisional one.
    QCoreApplication::processEvents();
    const QRect available = main->screen()->availableGeometry();
    const int width = main->frameGeometry().width();
    // Stays -1 until the editor area is first seen visible; that first width becomes the reference
    // for every later step.
    int editorWidth = -1;

    QStringList faults;
    // Processes events first so each page change is laid out, then records faults under the step's
    // name instead of failing at once.
    const auto check = [&](const QString &step) {
        QCoreApplication::processEvents();
        if (!available.contains(main->frameGeometry()))
            faults << QStringLiteral("%1: the window, %2, leaves the screen (%3 x %4)")
                          .arg(step, Placement(main->frameGeometry()))
                          .arg(available.width())
                          .arg(available.height());
        if (main->frameGeometry().width() != width)
            faults << QStringLiteral("%1: the window is %2 wide, was %3")
                          .arg(step)
                          .arg(main->frameGeometry().width())
                          .arg(width);
        if (main->areaB()->isVisible()) {
            if (editorWidth < 0)
                editorWidth = main->areaB()->width();
            else if (main->areaB()->width() != editorWidth)
                faults << QStringLiteral("%1: the editor area is %2 wide, was %3")
                              .arg(step)
                              .arg(main->areaB()->width())
                              .arg(editorWidth);
        }
        for (const char *name : {"listview2", "ListView3", "button6", "cxButton5"}) {
            auto *widget = main->findChild<QWidget *>(QLatin1String(name));
            if (!widget->isVisible())
                continue;
            // mapTo gives the widget's top-left in main's coordinates, e.g. a widget at (10, 20)
            // inside a panel at (100, 50) maps to (110, 70); the whole rectangle must lie within
            // main's own rect.
            const QRect shown(widget->mapTo(main, QPoint(0, 0)), widget->size());
            if (!main->rect().contains(shown))
                faults << QStringLiteral("%1: %2 at %3 is outside the window")
                              .arg(step, QLatin1String(name), Placement(shown));
        }
    };
    check(QStringLiteral("before START"));
    QTest::mouseClick(s.button("btn11"), Qt::LeftButton);
    // Confirms that START opened an editor page before the first page check.
    QVERIFY(s.windows->editorArea()->editor().pageState().page.has_value());
    check(QStringLiteral("START"));
    Screenshot(main, QStringLiteral("main_start"), language);
    const auto type = [&](const char *field, const QString &text) {
        QTest::keyClicks(main->findChild<QWidget *>(QLatin1String(field)), text);
    };
    type("Memo2", QStringLiteral("BONJOUR"));
    QTest::mouseClick(s.button("OK"), Qt::LeftButton);
    // btn1 comes last; each page is opened with Space while its button has focus and closed with
    // OK, btn5 and btn6 first typing into their own fields, and each step is named by the button's
    // caption without ampersands.
    for (const char *kind : {"btn2", "btn3", "btn4", "btn5", "btn6", "btn1"}) {
        QPushButton *button = s.button(kind);
        QVERIFY2(button->isEnabled(), kind);
        // The animation button runs from the keyboard; the mouse opens the chooser.
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        if (qstrcmp(kind, "btn5") == 0)
            type("Memo2", QStringLiteral("Pharmacie ouverte"));
        if (qstrcmp(kind, "btn6") == 0)
            type("edt5", QStringLiteral("OUVERT"));
        check(button->text().remove(QLatin1Char('&')));
        if (qstrcmp(kind, "btn3") == 0)
            Screenshot(main, QStringLiteral("main_date"), language);
        QTest::mouseClick(s.button("OK"), Qt::LeftButton);
    }
    // button16 toggles the whole-programme preview: the first click starts it, the second ends it,
    // and the window is checked in both states.
    QTest::mouseClick(s.button("button16"), Qt::LeftButton);
    QVERIFY(s.windows->editorArea()->editor().isPreviewRunning());
    check(QStringLiteral("whole-programme preview"));
    Screenshot(main, QStringLiteral("main_preview"), language);
    QTest::mouseClick(s.button("button16"), Qt::LeftButton);
    check(QStringLiteral("after the preview"));
    if (!faults.isEmpty())
        QFAIL(qPrintable(QStringLiteral("%1:\n  ").arg(language)
                         + faults.join(QStringLiteral("\n  "))));
}

// A dialog larger than the screen shows its controls in a scrolled area, inside the screen;
// one that fits is left as it is.
void TestWindowFits::windowTooLargeForTheScreenScrolls()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    QDialog small;
    (new QVBoxLayout(&small))->addWidget(new QPushButton(QStringLiteral("OK"), &small));
    // Must be called before show; a dialog that fits, like this one, gets no scroll area.
    FitOnScreenWhenShown(&small);
    small.show();
    QVERIFY(QTest::qWaitForWindowExposed(&small));
    QVERIFY(!small.findChild<QScrollArea *>());

    QDialog large;
    auto *layout = new QVBoxLayout(&large);
    auto *board = new QFrame(&large);
    // One and a half times the available size, e.g. 1920 x 1200 on a 1280 x 800 screen, so it
    // cannot fit in either direction.
    board->setMinimumSize(available.size() * 3 / 2);
    auto *last = new QPushButton(QStringLiteral("OK"), &large);
    layout->addWidget(board);
    // The button comes after the board, at its far corner, so reaching it shows that the scroll
    // area holds all the content.
    layout->addWidget(last, 0, Qt::AlignRight);
    FitOnScreenWhenShown(&large);
    large.show();
    QVERIFY(QTest::qWaitForWindowExposed(&large));
    auto *scroll = large.findChild<QScrollArea *>();
    QVERIFY(scroll);
    QVERIFY(scroll->isAncestorOf(last));
    QVERIFY2(available.contains(large.frameGeometry()),
             qPrintable(Placement(large.frameGeometry())));
    // Every control can be scrolled to.
    scroll->ensureWidgetVisible(last);
    // After scrolling to the button and letting events run, its rectangle in dialog coordinates
    // must lie within the dialog.
    QCoreApplication::processEvents();
    const QRect shown(last->mapTo(&large, QPoint(0, 0)), last->size());
    QVERIFY2(large.rect().contains(shown), qPrintable(Placement(shown)));
    // Shown again, it does not wrap itself twice.
    large.hide();
    large.show();
    QCOMPARE(large.findChildren<QScrollArea *>().size(), 1);
}

QTEST_MAIN(TestWindowFits)
#include "tst_window_fits.moc"
