/*
 * Qt Test GUI checks of the animation chooser window on a seeded program folder. ChooserFolder
 * prepares the folder: it removes the shipped catalogue sections from the settings and appends a
 * list of animations numbered 1 to n. It writes three GIF movies per animation (moving, one-frame
 * static and colourless) and appends French, Italian and Dutch names for them to the language
 * files. Each test builds a Session on that folder, loads the catalogue with GetAnimationList and
 * fills the normal programme with items. It then opens the chooser, either directly with an
 * AnimationChoice or through ApplicationWindows. Clicks that must happen while chooseAnimations
 * waits for the window are queued with a zero-time single shot, so they run inside that call's
 * wait.
 */
#include "SeededFolder.h"
#include "TinyGif.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "localisation/LanguageFile.h"
#include "localisation/Languages.h"
#include "ui/ApplicationWindows.h"
#include "ui/crosses/SelectionWindow.h"
#include "ui/editor/AnimationChooserWindow.h"
#include "ui/localisation/RadioGroup.h"
#include "ui/preview/MoviePlayer.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace tessaro;
using tessaro::testing::SeededFolder;
using tessaro::testing::TinyGif;

namespace {

// Creates any missing parent folders, then opens in append mode, so the text lands after what the
// file already holds; a failed open records a test failure with the path and returns without
// writing.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Append), qPrintable(path));
    file.write(bytes);
}

// A movie of the cross shape: `frames` frames in which the lit cells sweep down the cross, in
// green, or in white for the colourless form.
void writeCrossMovie(const QString &path, int frames, bool white = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Each frame is 48 by 48 palette indices: 0 for unlit cells, 1 for the green form and 2 for
    // the white form.
    TinyGif gif(48, 48);
    for (int f = 0; f < frames; ++f) {
        QVector<std::uint8_t> cells(48 * 48, 0);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x) {
                // A cell is on the cross when its column or its row lies in the middle band
                // 16..31. It is lit when its 3-by-3 block's diagonal index plus twice the frame
                // falls in the first half of each 6. For example, x=3, y=16 gives 1+5=6 at frame 0
                // (6%6=0, lit), 8%6=2 at frame 1 (lit) and 10%6=4 at frame 2 (dark).
                const bool cross = (x >= 16 && x < 32) || (y >= 16 && y < 32);
                const bool lit = ((y / 3 + x / 3 + 2 * f) % 6) < 3;
                if (cross && lit)
                    cells[y * 48 + x] = white ? 2 : 1;
            }
        gif.addFrame(cells);
    }
    // A movie that cannot be written fails the running test here, before any chooser looks for the
    // file.
    QVERIFY(gif.write(path));
}

// The names our test catalogue gives its animations, in French and in Italian.
const QStringList FrenchNames {QString::fromUtf8("Cœur qui bat"),
                               QStringLiteral("Pluie d'étoiles"),
                               QStringLiteral("Spirale"),
                               QStringLiteral("Vague verte"),
                               QString::fromUtf8("Étincelles"),
                               QStringLiteral("Croix tournante"),
                               QStringLiteral("Bras qui s'allument"),
                               QStringLiteral("Ouvert"),
                               QStringLiteral("Battement lent"),
                               QString::fromUtf8("Éclair"),
                               QStringLiteral("Cercles"),
                               QStringLiteral("Damier"),
                               QStringLiteral("Balayage"),
                               QStringLiteral("Pluie"),
                               QStringLiteral("Croix pleine"),
                               QStringLiteral("Contour"),
                               QStringLiteral("Feu d'artifice"),
                               QStringLiteral("Respiration")};
// Same order as the French names, so one position names the same animation in every language.
const QStringList ItalianNames {QStringLiteral("Cuore che batte"),
                                QStringLiteral("Pioggia di stelle"),
                                QStringLiteral("Spirale"),
                                QStringLiteral("Onda verde"),
                                QStringLiteral("Scintille"),
                                QStringLiteral("Croce rotante"),
                                QStringLiteral("Bracci che si accendono"),
                                QStringLiteral("Aperto"),
                                QStringLiteral("Battito lento"),
                                QStringLiteral("Lampo"),
                                QStringLiteral("Cerchi"),
                                QStringLiteral("Scacchiera"),
                                QStringLiteral("Spazzata"),
                                QStringLiteral("Pioggia"),
                                QStringLiteral("Croce piena"),
                                QStringLiteral("Contorno"),
                                QStringLiteral("Fuochi d'artificio"),
                                QStringLiteral("Respiro")};

// Each list holds 18 names; make() indexes them with a modulo, so a catalogue of more than 18
// would reuse names from the start.
const QStringList DutchNames {QStringLiteral("Kloppend hart"),
                              QStringLiteral("Sterrenregen"),
                              QStringLiteral("Spiraal"),
                              QStringLiteral("Groene golf"),
                              QStringLiteral("Vonken"),
                              QStringLiteral("Draaiend kruis"),
                              QStringLiteral("Oplichtende armen"),
                              QStringLiteral("Open"),
                              QStringLiteral("Trage hartslag"),
                              QStringLiteral("Bliksem"),
                              QStringLiteral("Cirkels"),
                              QStringLiteral("Dambord"),
                              QStringLiteral("Veeg"),
                              QStringLiteral("Regen"),
                              QStringLiteral("Vol kruis"),
                              QStringLiteral("Omtrek"),
                              QStringLiteral("Vuurwerk"),
                              QStringLiteral("Ademhaling")};

// A seeded program folder with a catalogue of `count` animations numbered 1.., their movies, and
// their names in the French and Italian files (by number and by position: the numbers are
// the positions here).
struct ChooserFolder
{
    // Seeded on make(); its folder is the one each test opens a Session on.
    SeededFolder seeded;
    // How many animations make() wrote; set only after seeding and the settings save have
    // succeeded.
    int count = 0;

    bool make(int animations)
    {
        if (!seeded.seed())
            return false;
        // The catalogue of the test replaces the shipped one.
        IniFile settings = IniFile::load(seeded.folder.settingsFile());
        // Removing these sections leaves the list appended below as the only animation catalogue
        // in the settings.
        for (const char *section : {"Animination", "AnimationList", "GBAnimination"})
            settings.removeSection(QString::fromLatin1(section));
        // Saved before the appends below, which write to the file on disk rather than through this
        // IniFile.
        if (!settings.save())
            return false;
        count = animations;
        QByteArray numbers;
        QByteArray colours;
        QByteArray french("\n[Translations]\n");
        QByteArray italian("\n[Translations]\n");
        QByteArray dutch("\n[Translations]\n");
        for (int n = 1; n <= count; ++n) {
            // For make(4) this gives LDList=1,2,3,4 and ColorList=0,0,50,0: only animation 3 gets
            // 50, the value the tests treat as having a colourless form.
            numbers += (n > 1 ? "," : "") + QByteArray::number(n);
            // Every third animation has a colourless form.
            colours += (n > 1 ? "," : "") + QByteArray(n % 3 == 0 ? "50" : "0");
            // Names are keyed by position from 0, so animation 1 is filetypeForm.ComboBox2Items.0.
            const QByteArray key = "filetypeForm.ComboBox2Items." + QByteArray::number(n - 1) + '=';
            french += key + FrenchNames.at((n - 1) % FrenchNames.size()).toUtf8() + '\n';
            italian += key + ItalianNames.at((n - 1) % ItalianNames.size()).toUtf8() + '\n';
            dutch += key + DutchNames.at((n - 1) % DutchNames.size()).toUtf8() + '\n';
            // The moving movie has 4 + n % 5 frames: 5 for animation 1, 9 for animation 4 and 4
            // for animation 5.
            writeCrossMovie(seeded.folder.path(QStringLiteral("video/%1.gif").arg(n)), 4 + n % 5);
            writeCrossMovie(seeded.folder.path(QStringLiteral("video/Ani_Static/%1.gif").arg(n)),
                            1);
            writeCrossMovie(seeded.folder.path(QStringLiteral("video2G/%1.gif").arg(n)), 4, true);
        }
        // Each language text starts with a newline, so its section header begins a line of its own
        // whatever the file ended with.
        writeAll(seeded.folder.settingsFile(),
                 "\n[AnimationList]\nLDList=" + numbers + "\nColorList=" + colours + "\n");
        writeAll(seeded.folder.path(QStringLiteral("language/FRANCAIS.ini")), french);
        writeAll(seeded.folder.path(QStringLiteral("language/ITALIANO.ini")), italian);
        writeAll(seeded.folder.path(QStringLiteral("language/NEDERLANDS.ini")), dutch);
        return true;
    }
};

// Animation items carry their animation number in name, which decides the rows the chooser starts
// ticked. The caption has the number:label form, so index 0 with label Pluie gives 1:Pluie.
ProgrammeItem itemOfKind(int kind, const QString &label, int index)
{
    ProgrammeItem item;
    item.name = std::uint8_t(kind);
    item.caption = QString::number(index + 1) + u':' + label;
    item.text = label;
    item.inspeed = 3;
    item.stoptime = 5;
    item.dirtext = QStringLiteral("0");
    return item;
}

// The limit message box, once it shows.
QMessageBox *limitBox(QWidget *window)
{
    // Polls until a box with this object name exists under the window and is visible; on timeout
    // it returns null, so the caller's QVERIFY fails instead of dereferencing.
    QMessageBox *box = nullptr;
    const bool shown = QTest::qWaitFor([&] {
        box = window->findChild<QMessageBox *>(QStringLiteral("AnimationLimitBox"));
        return box && box->isVisible();
    });
    return shown ? box : nullptr;
}

void saveScreenshot(QWidget *window, const QString &name)
{
    // Screenshots are taken only when this variable names a folder; otherwise the test runs
    // without them.
    const QString folder = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    // Lets pending events, such as painting, run before the grab.
    QTest::qWait(150);
    window->grab().save(folder + u'/' + name + QStringLiteral(".png"));
}

} // namespace

// Each private slot is one test, and each makes its own folder and Session, so no test depends on
// another's state.
class TestAnimationChooser : public QObject
{
    Q_OBJECT

private slots:
    void tickingPastTheLimitIsUndoneWithTheMessage();
    void okReplacesTheProgrammesAnimations();
    void selectedEntryPlaysItsMovie();
    void opensFromTheApplicationInTheInterfaceLanguage_data();
    void opensFromTheApplicationInTheInterfaceLanguage();
    void crossSelectionRebuildsTheCatalogue();
};

void TestAnimationChooser::tickingPastTheLimitIsUndoneWithTheMessage()
{
    ChooserFolder folder;
    QVERIFY(folder.make(5));
    Session session(folder.seeded.folder);
    session.GetAnimationList(ModelFamily::HD, false);
    Programme &programme = session.programmes().normal;
    // Animation 2 already in the programme makes row 1 start ticked, so one more tick reaches the
    // limit of 2.
    programme.item(0) = itemOfKind(2, QStringLiteral("Pluie"), 0);
    programme.count = 1;

    AnimationChooserWindow window;
    AnimationChoice choice;
    choice.catalogue = session.catalogue();
    choice.model = &session.programmes();
    choice.limit = 2;
    choice.texts.limitMessage = QStringLiteral("2 at most");
    choice.folder = folder.seeded.folder;
    window.showChoice(choice);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QListWidget *list = window.checkList();
    QCOMPARE(list->count(), 5);
    QCOMPARE(list->item(1)->checkState(), Qt::Checked);
    QCOMPARE(list->currentRow(), 0);

    // Ticking row 3 brings the count to the limit; from then on the unticked rows 0 and 4 share
    // one colour that differs from a ticked row's.
    list->item(3)->setCheckState(Qt::Checked);
    QCOMPARE(window.chooser().tickedCount(), 2);
    // At the limit the unticked entries turn grey.
    const QColor grey = list->item(0)->foreground().color();
    QVERIFY(grey != list->item(3)->foreground().color());
    QCOMPARE(list->item(4)->foreground().color(), grey);

    // A tick past the limit is taken back at once, the count stays 2 and the box shows the
    // choice's own message. OK is clicked so the box does not stay open over the rest of the test.
    list->item(4)->setCheckState(Qt::Checked);
    QCOMPARE(list->item(4)->checkState(), Qt::Unchecked);
    QCOMPARE(window.chooser().tickedCount(), 2);
    QMessageBox *box = limitBox(&window);
    QVERIFY(box);
    QCOMPARE(box->text(), QStringLiteral("2 at most"));
    box->button(QMessageBox::Ok)->click();

    // Letters typed into the list change nothing.
    list->setFocus();
    // Row 0 stays current after typing s and p, although a name starting with those letters is in
    // the catalogue.
    QTest::keyClicks(list, QStringLiteral("sp"));
    QCOMPARE(list->currentRow(), 0);
}

void TestAnimationChooser::okReplacesTheProgrammesAnimations()
{
    ChooserFolder folder;
    QVERIFY(folder.make(6));
    Session session(folder.seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    // After the first show, which builds the start-up catalogue.
    session.GetAnimationList(ModelFamily::HD, false);
    session.modelFamily = int(ModelFamily::GB);
    Programme &programme = session.programmes().normal;
    // Two non-animation items surround animation 2, so removal and renumbering can be checked
    // against the others' order.
    programme.item(0) = itemOfKind(ItemKind::Texte, QStringLiteral("Texte.0"), 0);
    programme.item(1) = itemOfKind(2, QStringLiteral("old"), 1);
    programme.item(2) = itemOfKind(ItemKind::Heure, QStringLiteral("Heure"), 2);
    programme.count = 3;

    AnimationChooserWindow *window = windows.animationChooser();
    QVERIFY(window);
    // Unticks animation 2, ticks animations 1 and 6, then sets speed 1, the static form and the
    // colourless form on the current row 5 before clicking OK.
    QTimer::singleShot(0, window, [&] {
        QListWidget *list = window->checkList();
        list->item(1)->setCheckState(Qt::Unchecked);
        list->item(0)->setCheckState(Qt::Checked);
        list->item(5)->setCheckState(Qt::Checked);
        list->setCurrentRow(5);
        window->speedBar()->setValue(1);
        window->staticChoice()->button(0)->click();
        window->colourChoice()->button(1)->click();
        window->okButton()->click();
    });
    const std::optional<ChooserOutcome> outcome
        = windows.chooseAnimations(ProgrammeKind::Normal, false);
    QVERIFY(outcome);
    // One removed (animation 2) and two added (1 and 6); the last added item ends at position 3.
    QCOMPARE(outcome->removed, 1);
    QCOMPARE(outcome->added, 2);
    QCOMPARE(outcome->lastIndex, 3);
    QVERIFY(!window->isVisible());

    // The non-animation items move up and are renumbered (Heure from 3 to 2), and the added
    // animations follow in catalogue order with their French names.
    QCOMPARE(programme.count, 4);
    QCOMPARE(programme.item(0).caption, QStringLiteral("1:Texte.0"));
    QCOMPARE(programme.item(1).caption, QStringLiteral("2:Heure"));
    QCOMPARE(int(programme.item(2).name), 1);
    QCOMPARE(programme.item(2).caption, QString::fromUtf8("3:Cœur qui bat"));
    QCOMPARE(int(programme.item(3).name), 6);
    QCOMPARE(programme.item(3).caption, QStringLiteral("4:Croix tournante"));
    // The current row took the chooser's settings: speed bar 1 became inspeed 7, the form became
    // static, and dirtext got ColorList's 50 for animation 6.
    QCOMPARE(int(programme.item(3).inspeed), 7);
    QVERIFY(programme.item(3).isStatic);
    QCOMPARE(programme.item(3).dirtext, QStringLiteral("50"));
    QCOMPARE(programme.item(3).GB_HDID, int(ModelFamily::GB));
    QVERIFY(programme.item(3).enabled);
    // Animation 1 was not the current row, so it keeps inspeed 3 and stays moving.
    QCOMPARE(int(programme.item(2).inspeed), 3);
    QVERIFY(!programme.item(2).isStatic);

    // Cancel closes it leaving the programme as it is, whatever was changed in it.
    const auto captions = [&programme] {
        QStringList shown;
        for (const ProgrammeItem &item : programme.items())
            shown << item.caption + u' ' + QString::number(item.inspeed);
        return shown;
    };
    const QStringList before = captions();
    QTimer::singleShot(0, window, [&] {
        window->checkList()->item(0)->setCheckState(Qt::Unchecked);
        window->checkList()->setCurrentRow(5);
        window->speedBar()->setValue(5);
        QVERIFY(window->cancelButton()->isVisible());
        window->cancelButton()->click();
    });
    // Cancel makes chooseAnimations return no outcome.
    QVERIFY(!windows.chooseAnimations(ProgrammeKind::Normal, false));
    QVERIFY(!window->isVisible());
    QCOMPARE(captions(), before);
}

void TestAnimationChooser::selectedEntryPlaysItsMovie()
{
    ChooserFolder folder;
    QVERIFY(folder.make(4));
    // Animation 4's moving movie is deleted so the last step can select an entry with no movie.
    QFile::remove(folder.seeded.folder.path(QStringLiteral("video/4.gif")));
    Session session(folder.seeded.folder);
    session.GetAnimationList(ModelFamily::HD, false);

    AnimationChooserWindow window;
    AnimationChoice choice;
    choice.catalogue = session.catalogue();
    choice.model = &session.programmes();
    choice.folder = folder.seeded.folder;
    window.showChoice(choice);
    window.show();

    // Entry 1: 5 frames at 15 x 3 + 15 ms.
    MoviePlayer *player = window.player();
    // The movie plays once decoded in the background.
    QTRY_COMPARE(player->frameCount(), 5);
    QVERIFY(player->moviePath().endsWith(QStringLiteral("/video/1.gif")));
    QVERIFY(window.movieTimer()->isActive());
    QCOMPARE(window.movieTimer()->interval(), 60);
    QTRY_VERIFY(player->currentFrame() > 0);

    window.speedBar()->setValue(5); // inspeed 1
    // At inspeed 1 the same rule gives 15 x 1 + 15 = 30 ms, and the speed change restarts the
    // movie at frame 0.
    QCOMPARE(window.movieTimer()->interval(), 30);
    QCOMPARE(player->currentFrame(), 0);

    // The static form switches to the one-frame Ani_Static movie and disables speed; animation 1's
    // ColorList value 0 leaves the colour choice disabled at its first item.
    window.staticChoice()->button(0)->click();
    QTRY_VERIFY(player->moviePath().endsWith(QStringLiteral("/video/Ani_Static/1.gif")));
    QVERIFY(!window.speedBar()->isEnabled());
    QVERIFY(!window.colourChoice()->isEnabled()); // no colourless form
    QCOMPARE(window.colourChoice()->itemIndex(), 0);

    // Row 2 is animation 3, whose ColorList value 50 enables the colour choice; the speed bar is
    // enabled again on this entry.
    window.checkList()->setCurrentRow(2);
    QVERIFY(window.colourChoice()->isEnabled());
    QVERIFY(window.speedBar()->isEnabled());
    // The colourless form of a moving entry plays from video2G.
    window.colourChoice()->button(1)->click();
    QTRY_VERIFY(player->moviePath().endsWith(QStringLiteral("/video2G/3.gif")));

    // A missing movie leaves the player empty, not on the previous movie.
    window.checkList()->setCurrentRow(3);
    QCOMPARE(player->frameCount(), 0);
    QVERIFY(!window.movieTimer()->isActive());
}

void TestAnimationChooser::opensFromTheApplicationInTheInterfaceLanguage_data()
{
    // Per row: the language file name, the expected first list entry and the expected OK caption.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("firstName");
    QTest::addColumn<QString>("ok");
    QTest::newRow("French") << "FRANCAIS" << QString::fromUtf8("Cœur qui bat") << "OK";
    QTest::newRow("Italian") << "ITALIANO"
                             << "Cuore che batte"
                             << "OK";
    QTest::newRow("Dutch") << "NEDERLANDS"
                           << "Kloppend hart"
                           << "OK";
}

// The way the application opens it: the session's catalogue in the interface language, the
// main window's texts, the special programme's limit in the header.
void TestAnimationChooser::opensFromTheApplicationInTheInterfaceLanguage()
{
    QFETCH(QString, language);
    ChooserFolder folder;
    QVERIFY(folder.make(18));
    // The language is stored in the folder before the Session exists and applied to the windows
    // before the catalogue load, and the expected first names depend on it.
    QVERIFY(StoreLanguage(folder.seeded.folder, language));
    Session session(folder.seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    windows.applyLanguage(language);
    session.GetAnimationList(ModelFamily::HD, false);
    Programme &programme = session.programmes().normal;
    // Items of kinds 1, 4 and 7 fill the normal programme before the choice is built from it.
    for (int i = 0; i < 3; ++i)
        programme.item(i) = itemOfKind(3 * i + 1, QStringLiteral("x"), i);
    programme.count = 3;

    AnimationChooserWindow *window = windows.animationChooser();
    window->showChoice(windows.animationChoice(ProgrammeKind::Normal, false));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->checkList()->count(), 18);
    // Row 0 shows animation 1's name, written under ComboBox2Items.0 of the chosen language file.
    QTEST(window->checkList()->item(0)->text(), "firstName");
    QTEST(window->okButton()->text(), "ok");
    const LanguageFile file = LanguageFile::load(folder.seeded.folder, language);
    // Title and Cancel caption are compared with the frmAnimationFlash keys read back from the
    // language file.
    QCOMPARE(window->windowTitle(),
             file.translation(QStringLiteral("frmAnimationFlash.Caption"), QString()));
    QCOMPARE(window->cancelButton()->text(),
             file.translation(QStringLiteral("frmAnimationFlash.btnCancel.Caption"), QString()));
    auto *header = window->findChild<QLabel *>(QStringLiteral("lblHeader"));
    // The normal programme's limit, 15, appears in the header.
    QVERIFY(header->text().contains(QStringLiteral("15")));
    // The static choice's first item is the yes half of the YES_NO message.
    QCOMPARE(window->staticChoice()->itemText(0),
             SplitYesNo(file.message(QStringLiteral("Message"), QStringLiteral("YES_NO"), {})).yes);
    window->checkList()->setCurrentRow(2);
    saveScreenshot(window, QStringLiteral("frmAnimationFlash_") + language);
    // Nothing cut short.
    for (QWidget *widget : window->findChildren<QWidget *>())
        if (widget->isVisibleTo(window) && (qobject_cast<QAbstractButton *>(widget)))
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(),
                     qPrintable(widget->objectName()));
    // Closes without an outcome, so the same window can be refilled below.
    window->reject();

    // The special programme names its own limit.
    window->showChoice(windows.animationChoice(ProgrammeKind::Special, false));
    QVERIFY(!header->text().contains(QStringLiteral("15")));
    QVERIFY(header->text().contains(QStringLiteral("2")));
    QCOMPARE(window->chooser().limit(), 2);
    QCOMPARE(window->chooser().tickedCount(), 0);
}

// The start-up catalogue stands until crosses are chosen; their family then decides the list.
void TestAnimationChooser::crossSelectionRebuildsTheCatalogue()
{
    ChooserFolder folder;
    QVERIFY(folder.make(8));
    // Appended after make()'s sections: the start-up catalogue comes out as just animation 4 from
    // the Animination section, and GB crosses get the list 7,8.
    writeAll(folder.seeded.folder.settingsFile(),
             "\n[Animination]\ntotal=50\nAnimation4=1\n[AnimationList]\nGBList=7,8\n");
    Session session(folder.seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    QCOMPARE(session.catalogue().numbers(), QList<int> {4});
    // The start-up entry is named Animination 1, not with a name from the language file.
    QCOMPARE(session.catalogue().nameAt(1), QStringLiteral("Animination 1"));

    session.selection().family = int(ModelFamily::GB);
    session.selection().fp = false;
    // Accepting the selection with GB crosses and fp off rebuilds the catalogue from GBList.
    windows.selectionWindow()->accept();
    QCOMPARE(session.catalogue().numbers(), (QList<int> {7, 8}));
    // French names by animation number.
    QCOMPARE(session.catalogue().nameAt(1), FrenchNames.at(6));
    // The catalogue was built in FRANCAIS although this test applied no language.
    QCOMPARE(session.catalogue().language(), QStringLiteral("FRANCAIS"));
}

QTEST_MAIN(TestAnimationChooser)
#include "tst_animation_chooser.moc"
