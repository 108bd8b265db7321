/*
 * Exercises the small modal windows that the main window opens from its menu: animation names,
 * skin choice and the contact page. Most tests start the application on a seeded folder, trigger a
 * menu entry by its name, then check both the widgets and the settings file on disk. The
 * Application helper triggers hidden entries too, and reads and writes the folder's settings file
 * directly, so tests can plant or damage content. Tests that change the process-wide skin hold a
 * DesktopSkinAfterwards, so the next test starts from the desktop style. One test builds the
 * windows by hand around a scripted transport and a virtual clock, to check what the contact page
 * writes to the device.
 */
#include "LanguageRows.h"
#include "RecordingStatusSink.h"
#include "ScriptedTransport.h"
#include "SeededFolder.h"
#include "StartedApplication.h"

#include "app/Session.h"
#include "app/Skin.h"
#include "core/IniFile.h"
#include "core/UnsavedSettings.h"
#include "core/Version.h"
#include "editor/AnimationNames.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "link/LinkClock.h"
#include "ui/ApplicationWindows.h"
#include "ui/editor/AnimationNamesWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/looks/Looks.h"
#include "ui/looks/SkinWindow.h"
#include "ui/main/ContactPage.h"
#include "ui/main/MainWindow.h"
#include "ui/main/PeripheralWindows.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace tessaro;
using tessaro::testing::RecordingStatusSink;
using tessaro::testing::ScriptedTransport;
using tessaro::testing::SeededFolder;

namespace {

// The application as it starts on a freshly seeded folder.
struct Application : tessaro::testing::StartedApplication
{
    // Dereferences without a check, so it is only called after start() has succeeded.
    PeripheralWindows &small() const { return *windows->peripheralWindows(); }
    void trigger(const char *entry) const
    {
        // A failing QVERIFY in this void helper returns only from the helper; QtTest still marks
        // the running test as failed.
        QAction *action = windows->mainWindow()->menuAction(QLatin1String(entry));
        QVERIFY(action);
        // A hidden entry keeps its command, but Qt lets nobody trigger it: its signal stands
        // for the command.
        if (action->isVisible()) {
            QVERIFY(action->isEnabled());
            action->trigger();
        } else {
            emit action->triggered();
        }
        // Lets the work posted by the triggered command run before the caller inspects the window
        // it opened.
        QCoreApplication::processEvents();
    }
    // Loads from disk on each call, so it shows what the windows actually saved rather than a
    // cached copy.
    IniFile settings() const { return IniFile::load(seeded.folder.settingsFile()); }
    QByteArray settingsBytes() const
    {
        QFile file(seeded.folder.settingsFile());
        // An unreadable or missing file gives an empty array, which any comparison against
        // expected bytes then fails.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void writeSettingsBytes(const QByteArray &bytes) const
    {
        QFile file(seeded.folder.settingsFile());
        // Truncate makes the new bytes replace the whole file instead of overwriting only its
        // start.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
};

// The skin of every test starts and ends as the desktop's.
struct DesktopSkinAfterwards
{
    // An empty name selects the desktop style; as a destructor it runs even when a QVERIFY leaves
    // the test early.
    ~DesktopSkinAfterwards() { ApplySkin(QString()); }
};

// Answers the next message box with OK as soon as it appears; counts the boxes it answered.
void answerNextMessageBox(int *answered)
{
    // Polls rather than waits, so the answer comes whether the box runs its own event loop inside
    // the click or is shown after it returns.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answered] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(widget);
            // Only a visible box with an OK button is answered; any other box stays open and the
            // timer keeps polling.
            if (box && box->isVisible() && box->button(QMessageBox::Ok)) {
                box->button(QMessageBox::Ok)->click();
                ++*answered;
                // deleteLater, not delete, because this lambda is running inside the timer's own
                // timeout.
                timer->deleteLater();
                return;
            }
        }
    });
    timer->start();
}

// Saves the window as shown when TESSARO_SCREENSHOT_DIR names a folder, to look at by eye.
void saveScreenshot(QWidget *window, const QString &language)
{
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Gives the window time to finish painting before it is grabbed.
    QTest::qWait(100);
    // For example, the skin window in the Fusion row is saved as sknForm_Fusion.png.
    window->grab().save(QStringLiteral("%1/%2_%3.png").arg(folder, window->objectName(), language));
}

} // namespace

// Each slot is one test; a slot with a _data companion runs once per row of its table.
class TestPeripheralWindows : public QObject
{
    Q_OBJECT

private slots:
    void menuEntriesOpenTheirWindows_data();
    void menuEntriesOpenTheirWindows();
    void typedNamesAreKept_data();
    void typedNamesAreKept();
    void namesWindowShowsAndStoresTheSettings();
    void namesNeverRewriteASettingsFileThatDidNotRead();
    void skinAppliesAndStaysForTheNextStart_data();
    void skinAppliesAndStaysForTheNextStart();
    void contactPageGivesTheDeskOfTheLanguage_data();
    void contactPageGivesTheDeskOfTheLanguage();
    void doubleClickWritesTheTransmitterSequenceOnTheWorker();
    void noCaptionIsCutInTheSmallWindows_data();
    void noCaptionIsCutInTheSmallWindows();
};

void TestPeripheralWindows::menuEntriesOpenTheirWindows_data()
{
    // Each row maps a menu entry name to the objectName of the dialog it must open; two entries
    // share each of two dialogs.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::newRow("Contact") << "ORLANE1"
                             << "orlane";
    QTest::newRow("hidden Brevant") << "ORLANE12"
                                    << "orlane";
    QTest::newRow("hidden Set Animation") << "Set1"
                                          << "nameForm";
    QTest::newRow("hidden Style") << "N6"
                                  << "sknForm";
    QTest::newRow("hidden Apparence") << "N7"
                                      << "sknForm";
}

void TestPeripheralWindows::menuEntriesOpenTheirWindows()
{
    QFETCH(QString, entry);
    QFETCH(QString, window);
    Application app;
    QVERIFY(app.start());
    // The dialog already exists, hidden, under the main window, so seeing it become visible proves
    // the trigger showed it.
    auto *opened = app.windows->mainWindow()->findChild<QDialog *>(window);
    QVERIFY(opened);
    QVERIFY(!opened->isVisible());
    // trigger takes a C string, hence the Latin-1 conversion.
    app.trigger(entry.toLatin1().constData());
    QVERIFY(opened->isVisible());
    // Modal over the main window, like the other windows of the menu.
    QVERIFY(opened->isModal());
    opened->reject();
}

void TestPeripheralWindows::typedNamesAreKept_data()
{
    // Each row gives an animation slot number, what the user typed and the form that must be
    // stored.
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("as typed") << 3 << "Croix verte"
                              << "Croix verte";
    QTest::newRow("spaces around") << 3 << "  Soldes  "
                                   << "Soldes";
    QTest::newRow("empty gives the default") << 7 << ""
                                             << "Animation 7";
    QTest::newRow("only spaces give the default") << 29 << "   "
                                                  << "Animation 29";
    // A line break would end the value in the settings file and start a stray key.
    QTest::newRow("line breaks") << 1 << "Garde\r\n[system]\ncheck=0"
                                 << "Garde  [system] check=0";
    // Sixty characters are cut down to MaxAnimationNameLength.
    QTest::newRow("too long") << 2 << QString(60, u'x') << QString(MaxAnimationNameLength, u'x');
}

void TestPeripheralWindows::typedNamesAreKept()
{
    QFETCH(int, number);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    // Checks the cleaning rule on its own first, then again through a store and reload.
    QCOMPARE(CleanAnimationName(number, typed), kept);

    // Through the file: what is read back is what was kept, and nothing else changed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    UnsavedSettings unsaved;
    QStringList names;
    // Every other slot holds its default name, so only the slot under test differs from a default
    // file.
    for (int i = 1; i <= AnimationNameCount; ++i)
        names.append(i == number ? typed : DefaultAnimationName(i));
    // Stores into a fresh file, so the checks below prove that nothing but the name section, with
    // exactly AnimationNameCount keys, gets written.
    QVERIFY(StoreAnimationNames(path, names, unsaved));
    const IniFile stored = IniFile::load(path);
    // Slots count from 1, list indices from 0.
    QCOMPARE(ReadAnimationNames(stored).at(number - 1), kept);
    QCOMPARE(stored.sections(), QStringList {QStringLiteral("name")});
    QCOMPARE(stored.keys(QStringLiteral("name")).size(), AnimationNameCount);
}

void TestPeripheralWindows::namesWindowShowsAndStoresTheSettings()
{
    Application app;
    QVERIFY(app.start());
    IniFile settings = app.settings();
    // Written to disk before the window opens, so the window must read the names from the file
    // when it is shown.
    settings.writeString(QStringLiteral("name"), QStringLiteral("n1"), QStringLiteral("Garde"));
    settings.writeString(QStringLiteral("name"), QStringLiteral("n29"), QStringLiteral("Soldes"));
    QVERIFY(settings.save());

    app.trigger("Set1");
    AnimationNamesWindow *window = app.small().namesWindow();
    QCOMPARE(window->nameEdit(1)->text(), QStringLiteral("Garde"));
    // Slot 2 has no key in the file, so the window shows its default name.
    QCOMPARE(window->nameEdit(2)->text(), QStringLiteral("Animation 2"));
    QCOMPARE(window->nameEdit(29)->text(), QStringLiteral("Soldes"));

    window->nameEdit(2)->setText(QStringLiteral("Promotion"));
    // A cleared slot is stored as its default, as the check on n29 below shows.
    window->nameEdit(29)->clear();
    window->okButton()->click();
    QVERIFY(!window->isVisible());
    const IniFile stored = app.settings();
    QCOMPARE(stored.readString("name", "n1"), QStringLiteral("Garde"));
    QCOMPARE(stored.readString("name", "n2"), QStringLiteral("Promotion"));
    QCOMPARE(stored.readString("name", "n29"), QStringLiteral("Animation 29"));
    // The rest of the file is as it was.
    QCOMPARE(stored.readString("Language", "Language"), QStringLiteral("FRANCAIS"));

    // Cancel keeps what is stored.
    app.trigger("Set1");
    // Edited and then cancelled, so n1 on disk must still read Garde.
    window->nameEdit(1)->setText(QStringLiteral("Oublié"));
    window->reject();
    QCOMPARE(app.settings().readString("name", "n1"), QStringLiteral("Garde"));
}

void TestPeripheralWindows::namesNeverRewriteASettingsFileThatDidNotRead()
{
    Application app;
    QVERIFY(app.start());
    // Damaged while the program runs: not text any more.
    const QByteArray damaged
        = QByteArray("[system]\ncheck=1\n[name]\nn1=Ancien\n") + QByteArray("\0\x01\x02", 3);
    app.writeSettingsBytes(damaged);

    app.trigger("Set1");
    AnimationNamesWindow *window = app.small().namesWindow();
    window->nameEdit(4)->setText(QStringLiteral("Vacances"));
    int warned = 0;
    // Set up before the click, because the warning appears as a result of that click.
    answerNextMessageBox(&warned);
    window->okButton()->click();
    // QTRY waits until the box has been answered, in case that happens after the click returns.
    QTRY_COMPARE(warned, 1);
    // The damaged file is left byte for byte as it was, so nothing readable in it is lost.
    QCOMPARE(app.settingsBytes(), damaged);

    // The names still hold for this run.
    app.trigger("Set1");
    // Reopening shows the typed name, so it is kept in memory for this run even though the file
    // was not written.
    QCOMPARE(window->nameEdit(4)->text(), QStringLiteral("Vacances"));
    window->reject();
}

void TestPeripheralWindows::skinAppliesAndStaysForTheNextStart_data()
{
    // Each row gives the index chosen in the skin list and the name expected in the settings;
    // index 0 stores an empty name, which stands for the desktop's style.
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("stored");
    QTest::newRow("Fusion") << 1 << "Fusion";
    QTest::newRow("Windows") << 2 << "Windows";
    QTest::newRow("the desktop's") << 0 << "";
}

void TestPeripheralWindows::skinAppliesAndStaysForTheNextStart()
{
    QFETCH(int, chosen);
    QFETCH(QString, stored);
    DesktopSkinAfterwards restore;
    Application app;
    QVERIFY(app.start());
    // Another skin first, so that every choice changes something.
    ApplySkin(chosen == 2 ? QStringLiteral("Fusion") : QStringLiteral("Windows"));
    // For the empty row the expected style is the desktop's; the name is lower-cased to compare
    // with CurrentSkinStyle.
    const QString expected = (stored.isEmpty() ? DesktopStyleName() : stored).toLower();

    app.trigger("N7");
    SkinWindow *window = app.small().skinWindow();
    window->skinList()->setCurrentIndex(chosen);
    window->okButton()->click();
    QCOMPARE(CurrentSkinStyle(), expected);
    // The choice is written under [skin] as soon as OK is pressed.
    QCOMPARE(app.settings().readString("skin", "skin"), stored);

    // The next start takes it before the main window shows, and the window offers it.
    ApplySkin(chosen == 2 ? QStringLiteral("Fusion") : QStringLiteral("Windows"));
    // The skin was changed again just before, so matching the expected style here proves that
    // open() reapplies the stored skin.
    app.open();
    QCOMPARE(CurrentSkinStyle(), expected);
    app.trigger("N6");
    // The reopened window preselects the stored choice.
    QCOMPARE(app.small().skinWindow()->skinList()->currentIndex(), chosen);
    saveScreenshot(app.small().skinWindow(), stored.isEmpty() ? QStringLiteral("desktop") : stored);
    app.small().skinWindow()->reject();
}

void TestPeripheralWindows::contactPageGivesTheDeskOfTheLanguage_data()
{
    // Each row gives the language applied, an optional own address for that language, and the
    // address the page must show; a language without a desk of its own shows the same address as
    // English.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("ownAddress"); // [support] <language>, when the folder has one
    QTest::addColumn<QString>("shown");
    QTest::newRow("French") << "FRANCAIS"
                            << ""
                            << "support.fr@tessaro.example";
    QTest::newRow("English") << "ENGLISH"
                             << ""
                             << "support@tessaro.example";
    QTest::newRow("Dutch") << "NEDERLANDS"
                           << ""
                           << "support.nl@tessaro.example";
    QTest::newRow("Italian") << "ITALIANO"
                             << ""
                             << "support.it@tessaro.example";
    QTest::newRow("another language") << "Chinese"
                                      << ""
                                      << "support@tessaro.example";
    QTest::newRow("the installer's own desk") << "ITALIANO"
                                              << "assistenza@farmacia.example"
                                              << "assistenza@farmacia.example";
}

void TestPeripheralWindows::contactPageGivesTheDeskOfTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, ownAddress);
    QFETCH(QString, shown);
    Application app;
    QVERIFY(app.start());
    // Only the last row writes a [support] key named after the language.
    if (!ownAddress.isEmpty()) {
        IniFile settings = app.settings();
        settings.writeString(QStringLiteral("support"), language, ownAddress);
        QVERIFY(settings.save());
    }
    app.windows->applyLanguage(language);
    app.trigger("ORLANE1");
    ContactPage *page = app.small().contactPage();
    QCOMPARE(page->supportAddress(), shown);
    // The label must carry the address as a mailto link.
    QVERIFY(page->addressLabel()->text().contains(QStringLiteral("mailto:") + shown));
    auto *version = page->findChild<QLabel *>(QStringLiteral("lblVersion"));
    QVERIFY(version->text().contains(QLatin1String(ProjectVersion)));
    auto *folder = page->findChild<QLabel *>(QStringLiteral("lblFolder"));
    // The folder is shown with native separators.
    QCOMPARE(folder->text(), QDir::toNativeSeparators(app.seeded.folder.root()));
    page->reject();
}

// The double-click hands the sequence to the device worker: the window goes on at once with the
// panel disabled, and the panel comes back when the twelve writes are done.
void TestPeripheralWindows::doubleClickWritesTheTransmitterSequenceOnTheWorker()
{
    // The settings file is written and saved inside its own scope, before the Session reads the
    // folder.
    QTemporaryDir dir;
    ProgramFolder folder(dir.path());
    {
        IniFile settings(folder.settingsFile());
        settings.writeBool("system", "manualport", true);
        settings.writeString("system", "portpath", "/dev/ttyFAKE0");
        QVERIFY(settings.save());
    }
    Session session(folder);
    // Raw pointers handed to the runner as unique_ptr, so the runner owns both; the test keeps the
    // transport pointer only to read back what was written.
    auto *clock = new VirtualClock(1000);
    auto *transport = new ScriptedTransport(*clock);
    RecordingStatusSink status;
    DeviceOperationRunner runner(std::unique_ptr<Transport>(transport),
                                 std::unique_ptr<LinkClock>(clock), status);
    ProgressWindow progress;
    MainWindow main(session);
    // Gives the windows the runner and the progress window, through which the contact page sends
    // its sequence.
    PeripheralWindows windows(session, main, {&runner, &progress});
    ContactPage *page = windows.contactPage();
    page->show();
    QVERIFY(QTest::qWaitForWindowExposed(page));

    QFrame *panel = page->versionPanel();
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(4, 4));
    // Disabled right after the double-click returns, so the writes have not finished in that call.
    QVERIFY(!panel->isEnabled());
    // A second double-click while the first runs sends nothing more.
    QTest::mouseDClick(panel, Qt::LeftButton, {}, QPoint(4, 4));
    // Waits until the worker has finished and the panel is enabled again.
    QTRY_VERIFY(panel->isEnabled());

    // The same 7-byte frame repeated ContactPageRepeats times; any extra frame from the second
    // double-click would break the comparison below.
    QByteArray expected;
    for (int i = 0; i < ContactPageRepeats; ++i)
        expected += QByteArray("\xA5\x5A\x1A\x33\x32\x31\x54", 7);
    QCOMPARE(QByteArray(transport->written()), expected);
    // One open of the port per repeated write.
    QCOMPARE(transport->openCount(), ContactPageRepeats);
}

void TestPeripheralWindows::noCaptionIsCutInTheSmallWindows_data()
{
    // One row per shipped language, in a language column.
    testing::AddShippedLanguageRows();
}

// A button, label or list narrower than its caption needs is cut.
void TestPeripheralWindows::noCaptionIsCutInTheSmallWindows()
{
    QFETCH(QString, language);
    Application app;
    QVERIFY(app.start());
    app.windows->applyLanguage(language);
    PeripheralWindows &small = app.small();
    // Opened as their menu entries open them, with what they show filled in.
    small.showNames();
    small.showSkin();
    small.showContactPage();
    for (QWidget *window : small.windows()) {
        QVERIFY(window->isVisible());
        QVERIFY(QTest::qWaitForWindowExposed(window));
        saveScreenshot(window, language);
        // The window itself must be at least as wide as its content needs.
        QVERIFY2(window->width() >= window->minimumSizeHint().width(),
                 qPrintable(window->objectName()));
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // Only visible buttons, labels and combo boxes are checked.
            if (!widget->isVisible()
                || !(qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget)
                     || qobject_cast<QComboBox *>(widget)))
                continue;
            const auto *label = qobject_cast<QLabel *>(widget);
            // Word-wrapped labels fit by taking more lines, so their width is not compared with
            // their hint.
            if (label && label->wordWrap())
                continue;
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                     qPrintable(QStringLiteral("%1 of %2 is cut")
                                    .arg(widget->objectName(), window->objectName())));
        }
        // Hidden again before the next window is checked.
        window->hide();
    }
}

// QTEST_MAIN supplies main() with a QApplication; the moc include is needed because the Q_OBJECT
// class is defined in this file.
QTEST_MAIN(TestPeripheralWindows)
#include "tst_peripheral_windows.moc"
