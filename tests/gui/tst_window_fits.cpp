#include "SeededFolder.h"

#include "app/Session.h"
#include "app/StartupSettings.h"
#include "ui/ApplicationWindows.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

using namespace tessaro;
using tessaro::testing::SeededFolder;

namespace {

// Whether the widget sits in a scrolled area, where being cut is scrolling.
bool isScrolled(QWidget *widget)
{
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
        if (widget->window() != window || !widget->isVisibleTo(window) || isScrolled(widget))
            continue;
        // A caption narrower than its text is cut.
        const auto *label = qobject_cast<QLabel *>(widget);
        const auto *button = qobject_cast<QAbstractButton *>(widget);
        QString caption;
        // A button showing only its picture has no caption to cut.
        const auto *tool = qobject_cast<const QToolButton *>(widget);
        if (button && !(tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly))
            caption = button->text();
        else if (label && !label->wordWrap() && label->textFormat() != Qt::RichText)
            caption = label->text();
        caption.remove(QLatin1Char('&'));
        if (caption.isEmpty() || caption.contains(QLatin1Char('\n')))
            continue;
        const int needed = widget->fontMetrics().horizontalAdvance(caption);
        if (widget->contentsRect().width() < needed)
            faults << QStringLiteral("%1: %2 \"%3\" is cut (%4 of %5 points)")
                          .arg(name, widget->objectName(), caption)
                          .arg(widget->contentsRect().width())
                          .arg(needed);
    }
    return faults;
}

// The controls of a shown window that a screen reader reaches with the keyboard but cannot call
// by a name.
QStringList silentControlsOf(QWidget *window)
{
    QStringList silent;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (widget->window() != window || !widget->isVisibleTo(window) || !widget->isEnabled()
            || widget->focusPolicy() == Qt::NoFocus || widget->focusProxy())
            continue;
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(widget);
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
};

void TestWindowFits::everyWindowFitsTheScreen_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"FRANCAIS", "ENGLISH", "NEDERLANDS", "ITALIANO"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

// Run at scale 1 and 1.5 on a 1280 x 800 screen (853 x 533 points at 1.5): every window is on
// the screen whole and shows its captions uncut.
void TestWindowFits::everyWindowFitsTheScreen()
{
    QFETCH(QString, language);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    qInfo("screen %d x %d points", available.width(), available.height());
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    windows.applyLanguage(language);

    QStringList faults;
    for (QWidget *window : windows.translatableWindows()) {
        const bool wasVisible = window->isVisible();
        window->show();
        QCoreApplication::processEvents();
        faults << faultsOf(window, available);
        // TESSARO_SCREENSHOT_DIR names a folder to keep what each window looks like.
        if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
            !folder.isEmpty())
            window->grab().save(
                QStringLiteral("%1/%2_%3.png").arg(folder, window->objectName(), language));
        if (!wasVisible)
            window->hide();
    }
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
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    windows.applyLanguage(language);

    QStringList silent;
    for (QWidget *window : windows.translatableWindows()) {
        const bool wasVisible = window->isVisible();
        window->show();
        QCoreApplication::processEvents();
        silent << silentControlsOf(window);
        if (!wasVisible)
            window->hide();
    }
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
        QWidget large;
        large.setGeometry(300, 200, 2200, 1500);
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

QTEST_MAIN(TestWindowFits)
#include "tst_window_fits.moc"
