/*
 * Drives the editor window through its real widgets, which it finds by object name under the main
 * window, and checks the results in the programme model, the item list, the menus, undo and redo,
 * accessibility, captions and saved files. Each test builds its own Started fixture. start() seeds
 * a folder, appends an animation list to its settings file and opens the application. beginEditing
 * must then run before any kind button is enabled. BuildEveryKind adds six items in a fixed order
 * (Heure, Date, Temperature, Texte, Text2, Animation), and several tests rely on that order for
 * their row numbers.
 */
#include "LanguageRows.h"
#include "SeededFolder.h"
#include "StartedApplication.h"

#include "app/Session.h"
#include "editor/EditorRules.h"
#include "editor/ProgrammeEditor.h"
#include "localisation/LanguageFile.h"
#include "programme/ProgrammeFile.h"
#include "ui/ApplicationWindows.h"
#include "ui/editor/AnimationChooserWindow.h"
#include "ui/editor/EditorArea.h"
#include "ui/editor/ItemListModel.h"
#include "ui/localisation/RadioGroup.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

using namespace tessaro;
using namespace tessaro::testing;

namespace {

// A first start with five animations, two of them with a colourless form.
struct Started : StartedApplication
{

    // Returns false at the first step that fails, so each test wraps it in QVERIFY. The settings
    // are written after seeding and before openWhenReady, so the extra section is already in the
    // file when the application opens.
    bool start()
    {
        // Seeding has to come first: the settings file it writes is the one the animation list is
        // appended to.
        if (!seeded.seed())
            return false;
        QFile settings(seeded.folder.settingsFile());
        // Append keeps every seeded key and adds the new section after them.
        if (!settings.open(QIODevice::Append))
            return false;
        // The leading newline keeps the section header off the end of the last seeded line, in
        // case the file does not end with a newline. The two lists have five entries each and are
        // read side by side.
        settings.write("\n[AnimationList]\nLDList=1,2,3,4,5\nColorList=0,9,0,11,0\n");
        settings.close();
        return openWhenReady();
    }
    // What START does once the crosses are known: the catalogue of their family, then editing.
    void beginEditing(ProgrammeKind kind, ModelFamily family)
    {
        // The second argument is true only for the FP family.
        session->GetAnimationList(family, family == ModelFamily::FP);
        windows->editorArea()->readSettings();
        // The catalogue and the editor area's settings are loaded before editing begins, so the
        // pages built from here on can use them.
        editor().beginEditing(kind, family);
    }
    MainWindow *main() const { return windows->mainWindow(); }
    ProgrammeEditor &editor() const { return windows->editorArea()->editor(); }
    template<typename T>
    T *find(const char *name) const
    {
        // Returns null and logs the control's name, so a renamed or missing widget is named in the
        // test output.
        T *widget = main()->findChild<T *>(QLatin1String(name));
        if (!widget)
            qWarning("no control %s", name);
        return widget;
    }
    // A real mouse click rather than a direct click() call, so a disabled button ignores it as it
    // would for a user.
    void click(const char *name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void clickRow(const char *list, int row)
    {
        auto *widget = find<QListWidget>(list);
        QListWidgetItem *item = widget->item(row);
        // Scrolling first brings the item's rectangle inside the viewport; otherwise the click at
        // its centre could land outside the visible list.
        widget->scrollToItem(item);
        // The click goes to the viewport, which is the widget that receives item clicks in a list
        // widget.
        QTest::mouseClick(widget->viewport(), Qt::LeftButton, {},
                          widget->visualItemRect(item).center());
    }
    void choose(const char *group, int entry)
    {
        QTest::mouseClick(find<RadioGroup>(group)->button(entry), Qt::LeftButton);
    }
    void chooseIn(const char *combo, int entry)
    {
        auto *box = find<QComboBox>(combo);
        // setCurrentIndex alone does not emit activated, which Qt emits only for user interaction.
        // The signal is emitted by hand so that handlers connected to activated run.
        box->setCurrentIndex(entry);
        emit box->activated(entry);
    }
    void slide(const char *slider, int steps)
    {
        auto *control = find<QSlider>(slider);
        // Focus is set first so the key presses reach the slider as a user's would.
        control->setFocus();
        // Each Right arrow moves the slider by one single step; with steps 2 it ends two single
        // steps above where it began.
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(control, Qt::Key_Right);
        // Lets queued reactions to the slider finish before the caller reads any state.
        QCoreApplication::processEvents();
    }

    // Saves a picture of the main window when TESSARO_SCREENSHOT_DIR names a folder.
    void screenshot(const QString &name)
    {
        // An unset or empty variable turns every screenshot into a no-op, so ordinary runs save
        // nothing.
        const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
        if (folder.isEmpty())
            return;
        const QString language
            = qEnvironmentVariable("TESSARO_SCREENSHOT_LANGUAGE", QStringLiteral("FRANCAIS"));
        QTest::qWait(600); // the preview moves a little
        // For example, name page_heure with no language set saves editor_page_heure_FRANCAIS.png
        // in the folder.
        main()->grab().save(QStringLiteral("%1/editor_%2_%3.png").arg(folder, name, language));
    }
};

// Builds a programme of every kind through the window's controls.
void BuildEveryKind(Started &s)
{
    // Heure: effect 5, large.
    s.click("btn2");
    // The committed effect is the row plus one: row 4 here gives inmode 5, and rows 1 and 3 below
    // give 2 and 4, as the round-trip test checks.
    s.clickRow("lst2", 4);
    s.click("Button9");
    s.screenshot(QStringLiteral("page_heure"));
    // OK commits the page as a new item at the end of the normal programme; the next kind button
    // opens a fresh page.
    s.click("OK");
    // Date: static, outline white.
    s.click("btn3");
    // Entry 0 of rg1 is the choice the round-trip test later finds as isStatic on the date item.
    s.choose("rg1", 0);
    s.chooseIn("img7", 1);
    s.screenshot(QStringLiteral("page_date"));
    s.click("OK");
    // Temperature: small, text white, inverse, pause 5.
    s.click("btn4");
    s.clickRow("lst2", 1);
    s.click("Button7");
    s.chooseIn("img3", 1);
    s.choose("cxrdgrp1", 0);
    // Two steps of the pause slider; the round-trip test expects a stoptime of 9 on this item.
    s.slide("stoptb", 2);
    s.screenshot(QStringLiteral("page_temperature"));
    s.click("OK");
    // Texte: typed, medium, bold, sliding to the right, no cross outline.
    s.click("btn5");
    // Typed key by key into the memo, so the editor sees the same edits a user's typing would
    // make.
    QTest::keyClicks(s.find<QPlainTextEdit>("Memo2"), QStringLiteral("Pharmacie ouverte"));
    s.chooseIn("cbb1", 1);
    s.click("Button4");
    s.clickRow("lst2", 3);
    s.choose("rg2", 1);
    s.screenshot(QStringLiteral("page_texte"));
    s.click("OK");
    // Text2: two lines typed through the first line.
    s.click("btn6");
    // Each key goes to the line the caret is in, as the focus follows it.
    for (const QChar c : QStringLiteral("OUVERT!24h"))
        QTest::keyClicks(s.editor().pageState().lines.line == 0 ? s.find<QLineEdit>("edt5")
                                                                : s.find<QLineEdit>("edt6"),
                         QString(c));
    // The stored text ends up as OUVERT24, a CR LF, then h: the first line keeps eight characters
    // and the '!' is not kept.
    s.clickRow("lst2", 1);
    s.screenshot(QStringLiteral("page_text2"));
    s.click("OK");
    // Animation: the keyboard runs the button, the list picks the second, no colour, faster.
    auto *animation = s.find<QPushButton>("btn1");
    // The button needs focus for Space to reach it, and Space on a focused push button clicks it.
    animation->setFocus();
    QTest::keyClick(animation, Qt::Key_Space);
    // Row 1 of lst1 is the second entry of the animation list; the round-trip test expects name 2
    // and dirtext 9 for the item it makes.
    s.clickRow("lst1", 1);
    s.choose("cxrdgrp2", 1);
    s.slide("inTb", 1);
    s.screenshot(QStringLiteral("page_animation"));
    s.click("OK");
}

} // namespace

// Qt Test runs each private slot as a test, in order. A slot ending in _data fills the rows of the
// test with the same name, and that test then runs once per row, reading its columns with QFETCH
// or QTEST.
class TestEditorWindow : public QObject
{
    Q_OBJECT

private slots:
    void programmeOfEveryKindRoundTrips();
    void wholeProgrammePreviewVisitsEveryItem();
    void listButtonsWorkOnTheModel();
    void animationButtonOpensTheChooser();
    void noCaptionIsCutOnAnyPage_data();
    void noCaptionIsCutOnAnyPage();
    void fileAndEditMenus_data();
    void fileAndEditMenus();
    void itemListsNameTheKindInTheInterfaceLanguage_data();
    void itemListsNameTheKindInTheInterfaceLanguage();
    void shownItemLabels_data();
    void shownItemLabels();
    void styleTogglesAnswerAScreenReadersActions();
    void text2LinesShowWhenTheyAreFull_data();
    void text2LinesShowWhenTheyAreFull();
    void failedPictureWriteShowsInRed_data();
    void failedPictureWriteShowsInRed();
};

void TestEditorWindow::programmeOfEveryKindRoundTrips()
{
    Started s;
    // Each test starts its own application and seeded folder, so one test's programme does not
    // carry over into the next.
    QVERIFY(s.start());
    // No programme yet: nothing to add to.
    QVERIFY(!s.find<QPushButton>("btn2")->isEnabled());
    // After beginEditing the kind buttons are enabled; with the HD family the two-line text button
    // is one of them, while with GB it stays disabled (see listButtonsWorkOnTheModel).
    s.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    QVERIFY(s.find<QPushButton>("btn6")->isEnabled());
    BuildEveryKind(s);
    s.screenshot(QStringLiteral("programme"));

    const Programme &built = s.session->programmes().normal;
    // Six items, one for each page committed by BuildEveryKind.
    QCOMPARE(built.count, 6);
    auto *list = s.find<QListView>("listview2");
    QCOMPARE(list->model()->rowCount(), 6);
    // Rows are numbered from 1, so row 3 is item 4. The text item shows its kind followed by an em
    // dash and the words that were typed.
    QCOMPARE(list->model()->index(3, 0).data().toString(),
             QString::fromUtf8("4: Texte \u2014 Pharmacie ouverte"));
    // A newly committed item is ticked as active in the list.
    QCOMPARE(list->model()->index(3, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));

    // What the controls wrote.
    const ProgrammeItem &heure = built.item(0);
    QCOMPARE(int(heure.name), ItemKind::Heure);
    QCOMPARE(int(heure.inmode), 5);
    QCOMPARE(heure.fontsize, 16);
    QCOMPARE(heure.showlab, 0x41);
    const ProgrammeItem &date = built.item(1);
    QVERIFY(date.isStatic);
    QCOMPARE(int(date.colourBits), 2);
    // Only the low four bits are checked here; the upper bits of showlab hold other settings.
    QCOMPARE(date.showlab & 0x0F, 2); // the lit outline is white
    const ProgrammeItem &temperature = built.item(2);
    QCOMPARE(int(temperature.inmode), 2);
    QCOMPARE(temperature.showlab, 0x21);
    QCOMPARE(temperature.fontbold, 0x10);
    QCOMPARE(int(temperature.colourBits), 1);
    QCOMPARE(int(temperature.stoptime), 9);
    const ProgrammeItem &texte = built.item(3);
    QCOMPARE(texte.text, QStringLiteral("Pharmacie ouverte"));
    QCOMPARE(texte.fontsize, 12);
    QCOMPARE(texte.fontbold & 0x0F, 1);
    QCOMPARE(int(texte.inmode), 4);
    QCOMPARE(texte.crossOption(), 0);
    // Committing a text item writes a picture file for the HD4 model, and the test checks that it
    // exists on disk.
    QVERIFY(QFile::exists(texte.modelBitmapPath(QStringLiteral("HD4"))));
    const ProgrammeItem &text2 = built.item(4);
    QCOMPARE(text2.text, QStringLiteral("OUVERT24\r\nh"));
    QCOMPARE(int(text2.inmode), 2);
    const ProgrammeItem &animation = built.item(5);
    QCOMPARE(int(animation.name), 2);
    QCOMPARE(animation.dirtext, QStringLiteral("9"));
    QCOMPARE(int(animation.inspeed), 2);

    // Saved with the programme-file operations and loaded back: field by field the same.
    ProgrammeFileContext context {s.seeded.folder, nullptr, ModelFamily::HD,
                                  &s.session->pictures()};
    QString error;
    // The file is placed inside the seeded folder, so the test writes nothing outside it.
    const QString path = s.seeded.folder.path(QStringLiteral("Data1/HD/every-kind.db"));
    QVERIFY2(
        SaveProgrammeFile(s.session->programmes(), ProgrammeKind::Normal, context, path, &error),
        qPrintable(error));
    ProgrammeModel reloaded;
    // Loads into a fresh model, so every value compared below comes from the file and none is left
    // over from the session.
    const LoadResult result = LoadProgramme(reloaded, ProgrammeKind::Normal, context, path);
    QVERIFY2(result.loaded, qPrintable(result.error));
    QCOMPARE(reloaded.normal.count, 6);
    // Compares the stored fields one by one. dirtext is checked only for animations, for the
    // reason given in the loop.
    for (int i = 0; i < 6; ++i) {
        const ProgrammeItem &a = built.item(i);
        const ProgrammeItem &b = reloaded.normal.item(i);
        QCOMPARE(b.caption, a.caption);
        QCOMPARE(b.enabled, a.enabled);
        QCOMPARE(b.text, a.text);
        QCOMPARE(b.inmode, a.inmode);
        QCOMPARE(b.outmode, a.outmode);
        QCOMPARE(b.inspeed, a.inspeed);
        QCOMPARE(b.isStatic, a.isStatic);
        QCOMPARE(b.stoptime, a.stoptime);
        QCOMPARE(b.outspeed, a.outspeed);
        QCOMPARE(b.name, a.name);
        QCOMPARE(b.showlab, a.showlab);
        QCOMPARE(b.fontsize, a.fontsize);
        QCOMPARE(b.fontbold, a.fontbold);
        QCOMPARE(b.fontitalic, a.fontitalic);
        QCOMPARE(b.fontunderline, a.fontunderline);
        QCOMPARE(b.flag5x7, a.flag5x7);
        QCOMPARE(b.colourBits, a.colourBits);
        QCOMPARE(b.GB_HDID, a.GB_HDID);
        // An empty dirtext is stored as the text; text items are re-rooted on loading.
        if (IsAnimationKind(a.name))
            QCOMPARE(b.dirtext, a.dirtext);
    }
}

void TestEditorWindow::wholeProgrammePreviewVisitsEveryItem()
{
    Started s;
    QVERIFY(s.start());
    s.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    BuildEveryKind(s);
    auto *preview = s.find<QPushButton>("button16");
    const QString startCaption = preview->text();
    QVERIFY(preview->isEnabled());
    // The same button starts and stops the whole-programme preview, and its caption changes while
    // it runs.
    s.click("button16");
    QVERIFY(s.editor().isPreviewRunning());
    QVERIFY(s.main()->areaB()->isHidden());
    QVERIFY(s.find<QPushButton>("btn11")->isHidden());
    QVERIFY(s.find<QListView>("listview2")->isHidden());
    QVERIFY(!preview->isHidden());
    QVERIFY(preview->text() != startCaption);
    s.screenshot(QStringLiteral("whole_preview"));

    // The cross stands in the middle of the room the editor left, its caption under it.
    QCoreApplication::processEvents();
    QWidget *cross = s.find<QWidget>("Pnll2");
    auto *caption = s.find<QLabel>("lblPreviewItem");
    // Both the cross centre and the room are mapped to main-window coordinates, so they can be
    // compared in one frame. The 2-pixel tolerance allows for rounding when a width is odd.
    const QPoint crossCentre = cross->mapTo(s.main(), cross->rect().center());
    const QRect room(s.main()->areaA()->mapTo(s.main(), QPoint(0, 0)), s.main()->areaA()->size());
    QVERIFY2(qAbs(crossCentre.x() - room.center().x()) <= 2, qPrintable(caption->text()));
    QVERIFY(caption->isVisible());
    // The caption's top must be at or below the bottom of the cross's parent, so the caption never
    // covers it.
    QVERIFY(caption->geometry().top() >= cross->parentWidget()->geometry().bottom());

    // The preview's Next item walks the list and returns to the first; the caption says which
    // item plays and what it shows.
    auto *list = s.find<QListView>("listview2");
    QList<int> visited {list->currentIndex().row()};
    QStringList captions {caption->text()};
    // Starting on row 0, six steps visit rows 1 to 5 and then wrap back to 0, which gives seven
    // recorded rows.
    for (int i = 0; i < 6; ++i) {
        s.editor().nextPreviewItem();
        visited.append(list->currentIndex().row());
        captions.append(caption->text());
    }
    QCOMPARE(visited, (QList<int> {0, 1, 2, 3, 4, 5, 0}));
    const QString playing = s.session->messages().text(QStringLiteral("PreviewPlaying"));
    QVERIFY(!playing.isEmpty());
    for (int i = 0; i < captions.size(); ++i)
        QVERIFY2(captions.at(i).startsWith(playing.arg(visited.at(i) + 1).arg(6).arg(QString())),
                 qPrintable(captions.at(i)));
    // The ampersands are removed because the button's text holds keyboard mnemonic markers that
    // are not part of the caption.
    const QString texte = s.find<QPushButton>("btn5")->text().remove(QLatin1Char('&'));
    QVERIFY2(captions.at(3).contains(texte) && captions.at(3).contains(u"Pharmacie ouverte"),
             qPrintable(captions.at(3)));
    QVERIFY2(captions.at(4).contains(u"OUVERT24"), qPrintable(captions.at(4)));

    // Stopping the preview brings the editor back: the panels show again, the list returns to row
    // 0 and the caption hides.
    s.click("button16");
    QVERIFY(!s.editor().isPreviewRunning());
    QVERIFY(!s.main()->areaB()->isHidden());
    QVERIFY(!list->isHidden());
    QCOMPARE(preview->text(), startCaption);
    QCOMPARE(list->currentIndex().row(), 0);
    QVERIFY(caption->isHidden());
}

void TestEditorWindow::listButtonsWorkOnTheModel()
{
    Started s;
    QVERIFY(s.start());
    // The GB family here leaves the two-line text button disabled, unlike HD.
    s.beginEditing(ProgrammeKind::Normal, ModelFamily::GB);
    QVERIFY(!s.find<QPushButton>("btn6")->isEnabled());
    // Three items, each committed with its page's default settings.
    for (const char *kind : {"btn2", "btn3", "btn4"}) {
        s.click(kind);
        s.click("OK");
    }
    auto *list = s.find<QListView>("listview2");
    // A click in the list selects; down moves it; the captions keep their numbers.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualRect(list->model()->index(0, 0)).center());
    QCOMPARE(s.editor().currentItem(), 0);
    // Labels are read before moving anything, so the checks below can show that each label moved
    // while the numbers stayed with their positions.
    const auto label = [list](int row) {
        return CaptionLabel(list->model()->index(row, 0).data().toString());
    };
    const QStringList labels {label(0), label(1), label(2)};
    // BitBtn2 moves the selected row 0 down one place. Its label now sits in row 1 under number 2,
    // the former row 1 becomes number 1, and the selection follows to row 1.
    s.click("BitBtn2");
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("2:") + labels[0]);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("1:") + labels[1]);
    QCOMPARE(list->currentIndex().row(), 1);
    // Button3 removes the selected row 1, which holds the first item's label. Two rows remain, and
    // the third item is renumbered 2.
    s.click("Button3");
    QCOMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("2:") + labels[2]);
    // Unticking in the list clears the item's active mark.
    list->model()->setData(list->model()->index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
    QVERIFY(!s.session->programmes().normal.item(0).enabled);
}

// The mouse on the Animation button opens the chooser; its OK replaces the programme's
// animations, drops the pending item and leaves the last new animation selected.
void TestEditorWindow::animationButtonOpensTheChooser()
{
    Started s;
    QVERIFY(s.start());
    s.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    s.click("btn2");
    s.click("OK");
    s.click("btn3");
    // The Date page is open but not committed, so a pending item exists.
    QVERIFY(s.editor().hasPending());

    bool shown = false;
    // The timer can only fire inside an event loop that runs while the press is being handled. If
    // no loop ran or the chooser was not visible, shown stays false and the check after the press
    // fails.
    QTimer::singleShot(0, [&] {
        AnimationChooserWindow *chooser = s.windows->animationChooser();
        shown = chooser && chooser->isVisible();
        if (!shown)
            return;
        // Ticks catalogue rows 0 and 2 and leaves row 2 current. After OK the programme holds
        // Heure plus these two animations, the Date page is dropped and item 2 is selected.
        chooser->checkList()->item(0)->setCheckState(Qt::Checked);
        chooser->checkList()->item(2)->setCheckState(Qt::Checked);
        chooser->checkList()->setCurrentRow(2);
        if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
            !folder.isEmpty()) {
            QTest::qWait(400); // the movie plays a few frames
            chooser->grab().save(QStringLiteral("%1/chooser_%2.png")
                                     .arg(folder,
                                          qEnvironmentVariable("TESSARO_SCREENSHOT_LANGUAGE",
                                                               QStringLiteral("FRANCAIS"))));
        }
        QTest::mouseClick(chooser->okButton(), Qt::LeftButton);
    });
    // A press alone, with no release, is enough to open the chooser.
    QTest::mousePress(s.find<QPushButton>("btn1"), Qt::LeftButton);
    QVERIFY(shown);

    const Programme &normal = s.session->programmes().normal;
    QCOMPARE(normal.count, 3);
    QCOMPARE(normal.item(0).kind(), int(ItemKind::Heure));
    QVERIFY(IsAnimationKind(normal.item(1).kind()));
    QVERIFY(IsAnimationKind(normal.item(2).kind()));
    QVERIFY(!s.editor().hasPending());
    QCOMPARE(s.editor().currentItem(), 2);
    QCOMPARE(s.find<QListView>("listview2")->model()->rowCount(), 3);
    // The animation page lists the catalogue by its names in the interface language.
    QCOMPARE(s.editor().animations().names, s.session->catalogue().names());

    // So does the effect list, whatever language the settings file names the effects in.
    s.click("btn2");
    // The language changes while the effect page is open. The list's first row must then show the
    // Italian file's entry for tpform.ComboBox1Items.0.
    s.windows->applyLanguage(QStringLiteral("ITALIANO"));
    const LanguageFile italian = LanguageFile::load(s.seeded.folder, QStringLiteral("ITALIANO"));
    const QString still = italian.translation(QStringLiteral("tpform.ComboBox1Items.0"), QString());
    QVERIFY(!still.isEmpty());
    QCOMPARE(s.find<QListWidget>("lst2")->item(0)->text(), still);
}

void TestEditorWindow::noCaptionIsCutOnAnyPage_data()
{
    // Adds one row for each shipped language, all under the column named language.
    testing::AddShippedLanguageRows();
}

// Every page in every language: a button or label narrower than its caption needs is cut.
void TestEditorWindow::noCaptionIsCutOnAnyPage()
{
    QFETCH(QString, language);
    Started s;
    QVERIFY(s.start());
    s.windows->applyLanguage(language);
    s.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    for (const char *kind : {"btn2", "btn3", "btn4", "btn5", "btn6"}) {
        s.click(kind);
        QCoreApplication::processEvents();
        // Checks every visible button and label under the main window after each page opens,
        // including controls outside the page itself.
        for (QWidget *widget : s.main()->findChildren<QWidget *>()) {
            if (!widget->isVisible()
                || !(qobject_cast<QAbstractButton *>(widget) || qobject_cast<QLabel *>(widget)))
                continue;
            // Wrapping labels and the fixed-width style buttons (one letter) take other sizes.
            const auto *label = qobject_cast<QLabel *>(widget);
            if ((label && label->wordWrap()) || widget->minimumWidth() == widget->maximumWidth())
                continue;
            // minimumSizeHint is the width the caption needs; a narrower widget cuts its text.
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                     qPrintable(QStringLiteral("%1 on the page of %2 is cut")
                                    .arg(widget->objectName(), QLatin1String(kind))));
        }
    }
}

void TestEditorWindow::fileAndEditMenus_data()
{
    testing::AddShippedLanguageRows();
}

// The File and Edit menus in the language, Ctrl+Z and Ctrl+Shift+Z on the window, the title's
// mark of unsaved changes, and the question when the window closes over them.
void TestEditorWindow::fileAndEditMenus()
{
    QFETCH(QString, language);
    Started s;
    QVERIFY(s.start());
    s.windows->applyLanguage(language);
    const LanguageFile file = LanguageFile::load(s.seeded.folder, language);
    // The empty default means a missing key gives an empty caption, which then fails the isEmpty
    // checks below.
    const auto caption = [&](const char *name) {
        return file.translation(QStringLiteral("tpform.%1.Caption").arg(QLatin1String(name)),
                                QString());
    };
    for (const char *menu : {"mnuFile", "mnuEdit", "mnuRecent"}) {
        QVERIFY2(!caption(menu).isEmpty(), menu);
        QCOMPARE(s.main()->menu(QLatin1String(menu))->title(), caption(menu));
    }
    for (const char *entry : {"mnuNew", "Open1", "Save1", "SaveAs1", "N9"}) {
        QVERIFY2(!caption(entry).isEmpty(), entry);
        QCOMPARE(s.main()->menuAction(QLatin1String(entry))->text(), caption(entry));
        QVERIFY2(s.main()->menuAction(QLatin1String(entry))->isVisible(), entry);
    }
    // Save uses the platform's standard Save key, while quitting is bound to Ctrl+Q explicitly.
    QCOMPARE(s.main()->menuAction(QStringLiteral("Save1"))->shortcut(),
             QKeySequence(QKeySequence::Save));
    QCOMPARE(s.main()->menuAction(QStringLiteral("N9"))->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_Q));
    QAction *undo = s.main()->menuAction(QStringLiteral("Undo1"));
    QAction *redo = s.main()->menuAction(QStringLiteral("Redo1"));
    // A freshly opened window has nothing to undo and no unsaved changes.
    QVERIFY(!undo->isEnabled());
    QVERIFY(!s.main()->isWindowModified());

    s.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    s.click("btn2");
    s.click("OK");
    s.click("btn4");
    s.click("OK");
    const Programme &normal = s.session->programmes().normal;
    QCOMPARE(normal.count, 2);
    QVERIFY(undo->isEnabled());
    QVERIFY(s.main()->isWindowModified());
    // "Undo add 2: Temperature" in the language.
    const QString format = s.session->messages().text(QStringLiteral("EditUndo"));
    // The stored caption has no space after the colon. Adding one turns, for example,
    // 2:Temperature into 2: Temperature, which is the form used in the undo text.
    QString item = s.editor().rows(ProgrammeKind::Normal).at(1).caption;
    item.replace(u':', QStringLiteral(": "));
    const QString name = s.session->messages().text(QStringLiteral("EditAdd")).arg(item);
    QCOMPARE(undo->text(), format.arg(name));
    // Another language names the same edit in its own words, and back.
    const QString other
        = language == u"ENGLISH" ? QStringLiteral("ITALIANO") : QStringLiteral("ENGLISH");
    s.windows->applyLanguage(other);
    QString otherItem = s.editor().rows(ProgrammeKind::Normal).at(1).caption;
    otherItem.replace(u':', QStringLiteral(": "));
    QCOMPARE(undo->text(),
             s.session->messages()
                 .text(QStringLiteral("EditUndo"))
                 .arg(s.session->messages().text(QStringLiteral("EditAdd")).arg(otherItem)));
    // Proves that the other language really renamed the edit and did not leave the same text in
    // place.
    QVERIFY(undo->text() != format.arg(name));
    s.windows->applyLanguage(language);
    QCOMPARE(undo->text(), format.arg(name));
    s.main()->activateWindow();
    // The window must be active for the key shortcuts below to reach its actions.
    QVERIFY(QTest::qWaitForWindowActive(s.main()));
    if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty()) {
        for (const char *menu : {"mnuFile", "mnuEdit"}) {
            QMenu *shown = s.main()->menu(QLatin1String(menu));
            shown->popup(s.main()->mapToGlobal(QPoint(20, 30)));
            QTest::qWait(200);
            shown->grab().save(
                QStringLiteral("%1/menu_%2_%3.png").arg(folder, QLatin1String(menu), language));
            shown->hide();
        }
    }

    // Ctrl+Z undoes the last add, and the list loses the row along with the programme.
    QTest::keyClick(s.main(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(normal.count, 1);
    QCOMPARE(s.find<QListView>("listview2")->model()->rowCount(), 1);
    // Ctrl+Shift+Z redoes it. Afterwards redo is disabled because nothing is left to redo.
    QTest::keyClick(s.main(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(normal.count, 2);
    QVERIFY(redo->isEnabled() == false);
    QTest::keyClick(s.main(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(s.main(), Qt::Key_Z, Qt::ControlModifier);
    // Two undos remove both adds, which empties the programme.
    QCOMPARE(normal.count, 0);
    QVERIFY(!s.main()->isWindowModified()); // back where the programme started
    // Ctrl+Y also redoes, and the change marks the window as modified again.
    QTest::keyClick(s.main(), Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(normal.count, 1);
    QVERIFY(s.main()->isWindowModified());

    // Closing asks; Cancel keeps the window and the programme.
    QString asked;
    // Fires inside the message box's own modal loop while close() waits. It records the question,
    // then presses Cancel.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = box->text();
        if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
            !folder.isEmpty())
            box->grab().save(QStringLiteral("%1/unsaved_%2.png").arg(folder, language));
        box->findChild<QPushButton *>(QStringLiteral("ButtonCancel"))->click();
    });
    // close() returns false when the question is answered with Cancel.
    QVERIFY(!s.main()->close());
    QCOMPARE(asked,
             s.session->messages()
                 .text(QStringLiteral("AskSaveChanges"))
                 .arg(s.session->messages().text(QStringLiteral("ProgramName"))));
    QVERIFY(s.main()->isVisible());
    QCOMPARE(normal.count, 1);
}

void TestEditorWindow::itemListsNameTheKindInTheInterfaceLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("animation");
    // Kinds are named in the row's language. A colon and a space follow the number, an em dash
    // comes before a text's words, and the two lines of a two-line text are joined by a slash. The
    // animation row is checked only up to its dash.
    QTest::newRow("FRANCAIS")
        << "FRANCAIS"
        << QStringList {"1: Heure", "2: Date", QString::fromUtf8("3: Température"),
                        QString::fromUtf8("4: Texte \u2014 Pharmacie ouverte"),
                        QString::fromUtf8("5: Texte sur deux lignes \u2014 OUVERT24 / h")}
        << QString::fromUtf8("6: Animation \u2014 ");
    QTest::newRow("ENGLISH") << "ENGLISH"
                             << QStringList {"1: Time", "2: Date", "3: Temperature",
                                             QString::fromUtf8("4: Text \u2014 Pharmacie ouverte"),
                                             QString::fromUtf8(
                                                 "5: Two-line text \u2014 OUVERT24 / h")}
                             << QString::fromUtf8("6: Animation \u2014 ");
}

// The lists show each item's kind in the interface language and a text's words; the captions
// stored in the programme and its file stay as they are.
void TestEditorWindow::itemListsNameTheKindInTheInterfaceLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, shown);
    QFETCH(QString, animation);
    Started s;
    QVERIFY(s.start());
    s.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    BuildEveryKind(s);
    const Programme &built = s.session->programmes().normal;
    QStringList stored;
    // The stored captions are recorded before the language changes, so they can be compared
    // afterwards.
    for (const ProgrammeItem &item : built.items())
        stored << item.caption;
    QCOMPARE(stored.size(), 6);

    s.windows->applyLanguage(language);
    auto *list = s.find<QListView>("listview2");
    QStringList listed;
    for (int row = 0; row < list->model()->rowCount(); ++row)
        listed << list->model()->index(row, 0).data().toString();
    QCOMPARE(listed.mid(0, 5), shown);
    QVERIFY2(listed.value(5).startsWith(animation), qPrintable(listed.value(5)));
    // A screen reader is given the same string the list shows.
    QCOMPARE(list->model()->index(3, 0).data(Qt::AccessibleTextRole).toString(), shown.at(3));
    s.screenshot(QStringLiteral("lists_") + language);

    QStringList kept;
    for (const ProgrammeItem &item : built.items())
        kept << item.caption;
    // Changing the interface language leaves the captions in the programme as they were.
    QCOMPARE(kept, stored);
    ProgrammeFileContext context {s.seeded.folder, nullptr, ModelFamily::HD,
                                  &s.session->pictures()};
    QString error;
    const QString path = s.seeded.folder.path(QStringLiteral("Data1/HD/kinds.db"));
    QVERIFY2(
        SaveProgrammeFile(s.session->programmes(), ProgrammeKind::Normal, context, path, &error),
        qPrintable(error));
    ProgrammeModel reloaded;
    const LoadResult result = LoadProgramme(reloaded, ProgrammeKind::Normal, context, path);
    QVERIFY2(result.loaded, qPrintable(result.error));
    QStringList saved;
    for (const ProgrammeItem &item : reloaded.normal.items())
        saved << item.caption;
    // Saving and reloading keeps the stored captions, not the translated ones shown in the list.
    QCOMPARE(saved, stored);
}

void TestEditorWindow::shownItemLabels_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    const QString dash = QString::fromUtf8(" \u2014 ");
    // The part after the kind word, such as .0 or _0, is dropped; the number gets a space after
    // its colon, and the kind takes the name from ItemKindNames.
    QTest::newRow("text") << ItemKind::Texte << "1:Texte.0"
                          << "HELLO"
                          << "1: Text" + dash + "HELLO";
    QTest::newRow("on-call text") << ItemKind::Texte << "2:Texte_0"
                                  << "BONJOUR"
                                  << "2: Text" + dash + "BONJOUR";
    // The CR LF between the two lines is shown as a slash with spaces around it.
    QTest::newRow("text of two lines") << ItemKind::Text2 << "1:Text2.1"
                                       << "OPEN\r\n24H"
                                       << "1: Two lines" + dash + "OPEN / 24H";
    // With no text, both the dash and the words are left out.
    QTest::newRow("empty text") << ItemKind::Texte << "1:Texte.0"
                                << ""
                                << "1: Text";
    // Text before the number, such as a display window, is kept as it is.
    QTest::newRow("display window kept") << ItemKind::Heure << "01/06 To 30/06  3:Heure"
                                         << "Heure"
                                         << "01/06 To 30/06  3: Time";
    QTest::newRow("date") << ItemKind::Date << "4:Date"
                          << "Date"
                          << "4: Date";
    QTest::newRow("temperature") << ItemKind::Temperature << "5:Temperature"
                                 << "Temperature"
                                 << "5: Temperature";
    QTest::newRow("animation") << 7 << "6:Pluie"
                               << "Pluie"
                               << "6: Animation" + dash + "Pluie";
    // An unknown kind leaves the caption exactly as stored, with no space added after the colon.
    QTest::newRow("unknown kind") << 143 << "7:Something"
                                  << "x"
                                  << "7:Something";
}

// One rule for both lists, whatever the programme file holds.
void TestEditorWindow::shownItemLabels()
{
    QFETCH(int, kind);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    ProgrammeItem item;
    // Every kind in the rows fits in eight bits, so the cast keeps its value.
    item.name = std::uint8_t(kind);
    item.caption = caption;
    item.text = text;
    ItemKindNames names;
    names.text = QStringLiteral("Text");
    names.text2 = QStringLiteral("Two lines");
    names.time = QStringLiteral("Time");
    // QTEST compares the label with the row's shown column.
    QTEST(ShownItemLabel(item, names), "shown");
}

// A screen reader's actions on B, I or U (toggle, and press where offered) do what a click does:
// the style of the text changes with the check mark.
void TestEditorWindow::styleTogglesAnswerAScreenReadersActions()
{
    Started s;
    QVERIFY(s.start());
    s.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    s.click("btn5");
    const struct
    {
        const char *button;
        // A pointer to member, so one loop can read whichever PageState flag each button drives.
        bool PageState::*style;
    } toggles[] = {{"Button4", &PageState::bold},
                   {"Button10", &PageState::italic},
                   {"Button11", &PageState::underline}};
    for (const auto &toggle : toggles) {
        auto *button = s.find<QPushButton>(toggle.button);
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(button);
        QVERIFY(spoken && spoken->actionInterface());
        const QStringList offered = spoken->actionInterface()->actionNames();
        QVERIFY2(offered.contains(QAccessibleActionInterface::toggleAction()),
                 qPrintable(offered.join(u',')));
        for (const QString &action : {QAccessibleActionInterface::toggleAction(),
                                      QAccessibleActionInterface::pressAction()}) {
            // Toggle must be offered (checked above); press is tried only where the button offers
            // it.
            if (!offered.contains(action))
                continue;
            const bool before = s.editor().pageState().*toggle.style;
            // Each action runs twice, once to flip the style and once to restore it. The button
            // therefore ends as it began, and the next action starts from the same state.
            for (const bool expected : {!before, before}) {
                spoken->actionInterface()->doAction(action);
                // QTRY_COMPARE polls, because the action may only take effect once events have
                // been processed.
                QTRY_COMPARE(s.editor().pageState().*toggle.style, expected);
                QCOMPARE(button->isChecked(), expected);
            }
        }
    }
}

void TestEditorWindow::text2LinesShowWhenTheyAreFull_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("lineName");
    QTest::newRow("NEDERLANDS") << "NEDERLANDS"
                                << "Regel 1";
    QTest::newRow("ITALIANO") << "ITALIANO"
                              << "Riga 1";
}

// Each line of a two-line text counts its characters; a full line says so in red, and to a
// screen reader, in the interface language.
void TestEditorWindow::text2LinesShowWhenTheyAreFull()
{
    QFETCH(QString, language);
    Started s;
    QVERIFY(s.start());
    s.windows->applyLanguage(language);
    s.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    s.click("btn6");
    auto *line = s.find<QLineEdit>("edt5");
    auto *count = s.find<QLabel>("lblLine1Count");
    // Each line of a two-line text holds eight characters, and its counter shows how many are used
    // out of that limit.
    QCOMPARE(count->text(), QStringLiteral("0/8"));
    QTest::keyClicks(line, QStringLiteral("OUVERT"));
    QCOMPARE(count->text(), QStringLiteral("6/8"));
    QVERIFY(count->toolTip().isEmpty());
    const QColor normal = count->palette().color(QPalette::WindowText);
    // Two more characters reach 8/8. The counter turns a different colour, and both its tooltip
    // and the line's accessible description carry Text2LineFull filled with 8.
    QTest::keyClicks(line, QStringLiteral("24"));
    QCOMPARE(count->text(), QStringLiteral("8/8"));
    QVERIFY(count->palette().color(QPalette::WindowText) != normal);
    const QString full = s.session->messages().text(QStringLiteral("Text2LineFull")).arg(8);
    QVERIFY(!full.isEmpty());
    QCOMPARE(count->toolTip(), full);
    QCOMPARE(line->accessibleDescription(), full);
    // The second line's counter is separate from the first and still shows 0/8.
    QCOMPARE(s.find<QLabel>("lblLine2Count")->text(), QStringLiteral("0/8"));
    QTEST(line->accessibleName(), "lineName");
    s.screenshot(QStringLiteral("text2_full_") + language);
}

void TestEditorWindow::failedPictureWriteShowsInRed_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("French") << "FRANCAIS";
    QTest::newRow("Dutch") << "NEDERLANDS";
}

void TestEditorWindow::failedPictureWriteShowsInRed()
{
    QFETCH(QString, language);
    Started s;
    QVERIFY(s.start());
    s.windows->applyLanguage(language);
    s.beginEditing(ProgrammeKind::Normal, ModelFamily::HD);
    s.click("btn5");
    // A folder stands where a picture of the item goes: its write fails, whoever runs this.
    const QString blocked
        = s.session->programmes().normal.item(0).modelBitmapPath(QStringLiteral("LD0"));
    // A directory at the picture's path makes writing the file fail no matter what permissions the
    // user running the test has.
    QVERIFY(QDir().mkpath(blocked));
    auto *memo = s.find<QPlainTextEdit>("Memo2");
    QTest::keyClicks(memo, QStringLiteral("Garde"));
    auto *line = s.find<QLabel>("lblPictureError");
    QVERIFY(!line->isVisible()); // the typing holds its pictures back
    s.editor().typingPaused(); // what the window's pause timer does
    QVERIFY(line->isVisible());
    const QString format = s.session->messages().text(QStringLiteral("PictureNotWritten"));
    QVERIFY(!format.isEmpty());
    // The red line shows the PictureNotWritten format filled with the editor's last error.
    QCOMPARE(line->text(), format.arg(s.editor().lastError()));
    QCOMPARE(line->palette().color(QPalette::WindowText), StatusTextColour(StatusColour::Red));
    if (const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR"); !folder.isEmpty())
        s.main()->grab().save(QStringLiteral("%1/picture_error_%2.png").arg(folder, language));

    // The way is clear again: the next write succeeds and the line goes.
    QVERIFY(QDir().rmdir(blocked));
    QTest::keyClicks(memo, QStringLiteral("s"));
    s.editor().typingPaused();
    // The successful write clears the stored error, and with it the red line.
    QVERIFY(s.editor().lastError().isEmpty());
    QVERIFY(!line->isVisible());
    // The picture now exists as an ordinary file where the directory used to be.
    QVERIFY(QFileInfo(blocked).isFile());
}

// QTEST_MAIN creates the application object and runs every test slot of TestEditorWindow.
QTEST_MAIN(TestEditorWindow)
#include "tst_editor_window.moc"
