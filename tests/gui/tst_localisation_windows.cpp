/*
 * Qt Test suite for applying language files to windows. Some tests use a hand-built SmallWindow
 * and a small English file to check what ApplyLanguage changes. It covers captions, hints, menus,
 * combo, list and radio entries, and the MessageTable, and the tests also check what it leaves
 * alone. Other tests start the whole application from a SeededFolder through ApplicationWindows.
 * They check that every translatable window has keys in all four shipped files and that the stored
 * language applies at start-up. They also check that the language window stores a choice, that
 * Ctrl+0 writes a template, and that Qt's own strings and locale follow the language. The
 * remaining tests show that rich-text-looking translations appear as plain text and that the port
 * error window words each problem in each language.
 */
#include "SeededFolder.h"

#include "app/Session.h"
#include "core/IniFile.h"
#include "core/Version.h"
#include "localisation/LanguageFile.h"
#include "localisation/Languages.h"
#include "localisation/MessageTable.h"
#include "localisation/QtTranslations.h"
#include "localisation/TranslationTemplate.h"
#include "ui/ApplicationWindows.h"
#include "ui/crosses/DeleteCrossesWindow.h"
#include "ui/crosses/DeviceTask.h"
#include "ui/link/PortErrorWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/localisation/ControlKinds.h"
#include "ui/localisation/LanguageWindow.h"
#include "ui/localisation/RadioGroup.h"
#include "ui/localisation/WindowTranslator.h"
#include "ui/main/MainWindow.h"
#include "ui/schedules/OpeningHoursWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

using namespace tessaro;
using tessaro::testing::SeededFolder;

namespace {

// The four language files that every translatable window must cover. The list's order also gives
// the file name used in failure messages.
const QStringList ShippedLanguages {QStringLiteral("FRANCAIS"), QStringLiteral("ENGLISH"),
                                    QStringLiteral("NEDERLANDS"), QStringLiteral("ITALIANO")};

// Creates any missing parent folders first. QVERIFY2 only returns from this helper, so an open
// failure is recorded but the calling test carries on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// A small window with one control of each kind, and a dialog of its own inside it.
struct SmallWindow
{
    // Owns the top-level widget. Every control below is parented to it, so all are destroyed with
    // it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QLabel *label = nullptr;
    // Marked with KeepOwnText, so the "must not be used" key in SmallEnglish must never replace
    // its text.
    QLabel *fixed = nullptr;
    QPushButton *button = nullptr;
    QToolButton *tool = nullptr;
    QCheckBox *check = nullptr;
    QGroupBox *group = nullptr;
    QComboBox *combo = nullptr;
    QListWidget *list = nullptr;
    RadioGroup *radios = nullptr;
    QLineEdit *edit = nullptr;
    // An unnamed label whose buddy is the edit; it receives the LabeledEdit1 caption.
    QLabel *editLabel = nullptr;
    QAction *action = nullptr;
    QLabel *innerLabel = nullptr;
    // Named button16; its text comes from the StartPreview message rather than from a caption key.
    QPushButton *preview = nullptr;

    SmallWindow()
    {
        window->setObjectName(QStringLiteral("smallForm"));
        window->setWindowTitle(QStringLiteral("Petit"));
        auto *layout = new QVBoxLayout(window.get());
        auto *bar = new QMenuBar(window.get());
        QMenu *menu = bar->addMenu(QStringLiteral("Fichier"));
        menu->setObjectName(QStringLiteral("N1"));
        action = menu->addAction(QStringLiteral("Quitter"));
        action->setObjectName(QStringLiteral("N9"));
        layout->setMenuBar(bar);

        label = add<QLabel>(layout, "Label1");
        label->setText(QStringLiteral("Lundi"));
        fixed = add<QLabel>(layout, "Label2");
        fixed->setText(QStringLiteral("fixed"));
        KeepOwnText(fixed);
        button = add<QPushButton>(layout, "Button1");
        button->setText(QStringLiteral("Valider"));
        button->setToolTip(QStringLiteral("Envoyer"));
        tool = add<QToolButton>(layout, "tb1");
        tool->setText(QStringLiteral("?"));
        tool->setToolTip(QStringLiteral("Aide"));
        check = add<QCheckBox>(layout, "chk1");
        check->setText(QStringLiteral("Non-stop"));
        group = add<QGroupBox>(layout, "GroupBox1");
        group->setTitle(QStringLiteral("Jours"));
        combo = add<QComboBox>(layout, "ComboBox1");
        combo->addItems(
            {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Peut-être")});
        // Index 1 is set here so the test can check that the selection survives retranslation
        // without a change signal.
        combo->setCurrentIndex(1);
        list = add<QListWidget>(layout, "ListBox1");
        list->addItems({QStringLiteral("Rouge"), QStringLiteral("Vert")});
        radios = new RadioGroup(QStringLiteral("Statique"),
                                {QStringLiteral("YES"), QStringLiteral("NO")}, window.get());
        radios->setObjectName(QStringLiteral("rg1"));
        radios->setItemIndex(0);
        layout->addWidget(radios);
        edit = add<QLineEdit>(layout, "LabeledEdit1");
        edit->setClearButtonEnabled(true); // Qt adds a named action of its own
        // Named, but absent from the expected list of translatable controls in applyToSmallWindow.
        add<QSpinBox>(layout, "SpinEdit1");
        editLabel = new QLabel(QStringLiteral("Nom"), window.get());
        editLabel->setBuddy(edit);
        layout->addWidget(editLabel);
        preview = add<QPushButton>(layout, "button16");

        // The inner dialog is a child of the window but a window of its own. Its label reuses the
        // name Label1 so the test can check that keys are scoped by window name.
        auto *inner = new QDialog(window.get());
        inner->setObjectName(QStringLiteral("innerForm"));
        innerLabel = new QLabel(QStringLiteral("Intérieur"), inner);
        innerLabel->setObjectName(QStringLiteral("Label1"));
    }

    // Creates a T parented to the window, names it, and adds it to the layout. The returned
    // pointer is owned by its Qt parent.
    template<typename T>
    T *add(QVBoxLayout *layout, const char *name)
    {
        auto *widget = new T(window.get());
        widget->setObjectName(QLatin1String(name));
        layout->addWidget(widget);
        return widget;
    }
};

// Keys take the form window.control.Property, with list entries given by position as ItemsN. The
// lowercase "hint" on tb1 is still expected to apply. ComboBox1Items.2, ListBox1Items.0 and
// rg1Items.0 are left out on purpose, to show that an entry without a key keeps its own text.
const QByteArray SmallEnglish = "[Translations]\n"
                                "smallForm.Caption=Small\n"
                                "smallForm.N1.Caption=File\n"
                                "smallForm.N9.Caption=Exit\n"
                                "smallForm.Label1.Caption=Monday\n"
                                "smallForm.Label2.Caption=must not be used\n"
                                "smallForm.Button1.Caption=Confirm\n"
                                "smallForm.Button1.Hint=Send\n"
                                "smallForm.tb1.hint=Help\n"
                                "smallForm.chk1.Caption=Open all day\n"
                                "smallForm.GroupBox1.Caption=Days\n"
                                "smallForm.ComboBox1Items.0=Yes\n"
                                "smallForm.ComboBox1Items.1=No\n"
                                "smallForm.ListBox1Items.1=Green\n"
                                "smallForm.rg1.Caption=Static\n"
                                "smallForm.rg1Items.1=No\n"
                                "smallForm.LabeledEdit1.Caption=Name\n"
                                "innerForm.Label1.Caption=Inside\n"
                                "[Message]\nStartPreview=PREVIEW\nSendingOk=Sent\n";

// Returns the text colour of the widget's palette, which the tests compare with black.
QColor textColour(QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

} // namespace

class TestLocalisationWindows : public QObject
{
    Q_OBJECT

private slots:
    void everyWindowHasItsTextsInEveryLanguage();
    void startUpAppliesTheStoredLanguage();
    void applyToSmallWindow();
    void applyingTwiceChangesNothing();
    void unknownLanguageKeepsCaptionsAndEmptiesMessages();
    void editorRulesFollowTheLanguage_data();
    void editorRulesFollowTheLanguage();
    void languageWindowOffersAndStoresTheLanguage();
    void templateOnCtrl0();
    void applicationTitleFillsTheTitleLabel();
    void qtStringsFollowTheLanguage_data();
    void qtStringsFollowTheLanguage();
    void hostileTextsAreShownAsWritten_data();
    void hostileTextsAreShownAsWritten();
    void portErrorSaysWhatHappened_data();
    void portErrorSaysWhatHappened();
};

// Every window that exists must carry all its texts in the four shipped languages, so that no
// window ships half translated. A window joins by entering translatableWindows().
void TestLocalisationWindows::everyWindowHasItsTextsInEveryLanguage()
{
    // Every file is loaded from the seeded folder before the walk, and every missing key is
    // collected across all windows so a single failure lists them all.
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);

    // Files follow the order of ShippedLanguages, so index i below names its file.
    std::vector<LanguageFile> files;
    for (const QString &language : ShippedLanguages) {
        files.push_back(LanguageFile::load(seeded.folder, language));
        QVERIFY2(files.back().exists(), qPrintable(language + QStringLiteral(".ini is missing")));
    }

    QStringList missing;
    QStringList walked;
    for (QWidget *window : windows.translatableWindows()) {
        // Opened, as the user sees it: some windows fill their texts when they show.
        const bool wasVisible = window->isVisible();
        window->show();
        // Processing events lets a window fill in texts that are set when it is shown. A window
        // that was hidden is hidden again afterwards.
        QCoreApplication::processEvents();
        const WindowTexts texts = DescribeWindow(window);
        if (!wasVisible)
            window->hide();
        QVERIFY2(!texts.name.isEmpty(),
                 qPrintable(QStringLiteral("a window of class %1 has no objectName")
                                .arg(QLatin1String(window->metaObject()->className()))));
        walked.append(texts.name);
        for (const TranslationEntry &entry : TranslationEntries(texts)) {
            // A text the window shows empty (filled at run time) needs no key.
            if (entry.text.isEmpty())
                continue;
            // Each missing key is reported once per file that lacks it. For example, a key found
            // only in ENGLISH gives three lines.
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (files.at(i).hasTranslation(entry.key))
                    continue;
                const QString what = entry.control.isEmpty()
                    ? QStringLiteral("its caption")
                    : QStringLiteral("%1 \"%2\"").arg(KindName(entry.kind), entry.control);
                missing.append(QStringLiteral("window \"%1\" (%2), %3: no key \"%4\" in "
                                              "data/language/%5.ini (text now: \"%6\")")
                                   .arg(texts.name,
                                        QLatin1String(window->metaObject()->className()), what,
                                        entry.key, ShippedLanguages.at(qsizetype(i)), entry.text));
            }
        }
    }
    // These three windows must be among those walked, so a shrunken translatableWindows() list
    // cannot pass by having nothing to check.
    QVERIFY(walked.contains(QStringLiteral("tpform")));
    QVERIFY(walked.contains(QStringLiteral("languageForm")));
    QVERIFY(walked.contains(QStringLiteral("frmdel")));
    if (!missing.isEmpty())
        QFAIL(qPrintable(QStringLiteral("untranslated texts (add the keys, or KeepOwnText() for "
                                        "texts filled at run time):\n  ")
                         + missing.join(QStringLiteral("\n  "))));
}

void TestLocalisationWindows::startUpAppliesTheStoredLanguage()
{
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    // NEDERLANDS is stored before the Session is built, so start-up has to read it.
    IniFile settings = IniFile::load(seeded.folder.settingsFile());
    settings.writeString(QStringLiteral("Language"), QStringLiteral("Language"),
                         QStringLiteral("NEDERLANDS"));
    QVERIFY(settings.save());

    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    MainWindow *main = windows.mainWindow();
    QCOMPARE(main->findChild<QPushButton *>(QStringLiteral("btn11"))->text(),
             QStringLiteral("NIEUW PROGRAMMA"));
    QCOMPARE(main->menuAction(QStringLiteral("Language1"))->text(), QStringLiteral("Taa&l"));
    QCOMPARE(main->menu(QStringLiteral("N1"))->title(), QStringLiteral("&Extra"));
    QCOMPARE(windows.languageWindow()->windowTitle(), QStringLiteral("Taal"));
    QCOMPARE(session.messages().text(Msg::SendingOk), QStringLiteral("Verzending geslaagd"));
    // The main window's caption is translated; the settings file's title names the editor.
    QCOMPARE(main->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Apotheekkruis"));
    QCOMPARE(main->findChild<QLabel *>(QStringLiteral("lblTitle"))->text(),
             QStringLiteral("Tessaro ") + QLatin1String(ProjectShortVersion));
    QCOMPARE(windows.deletionWindow()->windowTitle(), QStringLiteral("Kruisen verwijderen"));
    QCOMPARE(windows.deletionWindow()->findChild<QPushButton *>(QStringLiteral("Button1"))->text(),
             QStringLiteral("Verwijderen"));
}

void TestLocalisationWindows::applyToSmallWindow()
{
    SmallWindow small;
    // Records any change of selection that happens while the language is applied.
    QSignalSpy comboChanged(small.combo, &QComboBox::currentIndexChanged);
    MessageTable messages;
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("ENGLISH.ini")), SmallEnglish);
    const LanguageFile english
        = LanguageFile::fromIni(IniFile::load(dir.filePath(QStringLiteral("ENGLISH.ini"))));

    ApplyLanguage(small.window.get(), english, messages, small.window.get());

    QCOMPARE(small.window->windowTitle(), QStringLiteral("Small"));
    // Applying a language also sets a white window background and black label and button text.
    QCOMPARE(small.window->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(small.label->text(), QStringLiteral("Monday"));
    QCOMPARE(textColour(small.label), QColor(Qt::black));
    QCOMPARE(small.fixed->text(), QStringLiteral("fixed"));
    QCOMPARE(small.button->text(), QStringLiteral("Confirm"));
    QCOMPARE(small.button->toolTip(), QStringLiteral("Send"));
    QCOMPARE(small.button->palette().color(QPalette::ButtonText), QColor(Qt::black));
    QCOMPARE(small.tool->toolTip(), QStringLiteral("Help"));
    QCOMPARE(small.tool->text(), QStringLiteral("?"));
    QCOMPARE(small.check->text(), QStringLiteral("Open all day"));
    QCOMPARE(small.group->title(), QStringLiteral("Days"));
    QCOMPARE(small.action->text(), QStringLiteral("Exit"));
    QCOMPARE(small.window->findChild<QMenu *>(QStringLiteral("N1"))->title(),
             QStringLiteral("File"));
    QCOMPARE(small.editLabel->text(), QStringLiteral("Name"));
    QCOMPARE(textColour(small.editLabel), QColor(Qt::black));

    // Entries by position; an entry without a key keeps its text; the selection stays and no
    // change is signalled.
    QCOMPARE(small.combo->itemText(0), QStringLiteral("Yes"));
    QCOMPARE(small.combo->itemText(2), QString::fromUtf8("Peut-être"));
    QCOMPARE(small.combo->currentIndex(), 1);
    QCOMPARE(small.combo->currentText(), QStringLiteral("No"));
    QCOMPARE(comboChanged.size(), 0);
    // ListBox1Items.0 has no key, so "Rouge" stays, while entry 1 becomes "Green".
    QCOMPARE(small.list->item(0)->text(), QStringLiteral("Rouge"));
    QCOMPARE(small.list->item(1)->text(), QStringLiteral("Green"));
    QCOMPARE(small.radios->title(), QStringLiteral("Static"));
    // Only rg1Items.1 is given, so the first item keeps "YES". The title and the index stay as
    // set.
    QCOMPARE(small.radios->items(), QStringList({QStringLiteral("YES"), QStringLiteral("No")}));
    QCOMPARE(small.radios->itemIndex(), 0);

    // Only our named controls, in creation order; not Qt's inner parts.
    QStringList names;
    for (QObject *control : TranslatableControls(small.window.get()))
        names.append(control->objectName());
    // Label2, marked KeepOwnText, SpinEdit1 and the clear-button action of the line edit are all
    // missing from the list.
    QCOMPARE(names.join(u' '),
             QStringLiteral("N1 N9 Label1 Button1 tb1 chk1 GroupBox1 ComboBox1 ListBox1 rg1 "
                            "LabeledEdit1 button16"));

    // The dialog inside is a window of its own: not translated with this one.
    QCOMPARE(small.innerLabel->text(), QString::fromUtf8("Intérieur"));

    // The [Message] section fills the MessageTable, which the button16 text is then read from.
    QCOMPARE(messages.text(Msg::SendingOk), QStringLiteral("Sent"));
    QCOMPARE(small.preview->text(), QStringLiteral("PREVIEW"));
}

void TestLocalisationWindows::applyingTwiceChangesNothing()
{
    SmallWindow small;
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("ENGLISH.ini")), SmallEnglish);
    const LanguageFile english
        = LanguageFile::fromIni(IniFile::load(dir.filePath(QStringLiteral("ENGLISH.ini"))));
    MessageTable messages;
    ApplyLanguage(small.window.get(), english, messages, small.window.get());
    // Applying the same file a second time must give the same keys and texts, entry by entry, as
    // the first time.
    const QList<TranslationEntry> once = TranslationEntries(DescribeWindow(small.window.get()));
    ApplyLanguage(small.window.get(), english, messages, small.window.get());
    const QList<TranslationEntry> twice = TranslationEntries(DescribeWindow(small.window.get()));
    QCOMPARE(twice.size(), once.size());
    for (qsizetype i = 0; i < once.size(); ++i) {
        QCOMPARE(twice.at(i).key, once.at(i).key);
        QCOMPARE(twice.at(i).text, once.at(i).text);
    }
}

void TestLocalisationWindows::unknownLanguageKeepsCaptionsAndEmptiesMessages()
{
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    SmallWindow small;
    const QList<TranslationEntry> before = TranslationEntries(DescribeWindow(small.window.get()));
    MessageTable messages;
    // "Chinese" is used as an unknown language for this test.
    ApplyLanguageToWindows({small.window.get()},
                           LanguageFile::load(seeded.folder, QStringLiteral("Chinese")),
                           QStringLiteral("Chinese"), messages);
    const QList<TranslationEntry> after = TranslationEntries(DescribeWindow(small.window.get()));
    // Every caption keeps its text, while the white and black palette is still applied.
    for (qsizetype i = 0; i < before.size(); ++i)
        QCOMPARE(after.at(i).text, before.at(i).text);
    QCOMPARE(small.window->palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(textColour(small.label), QColor(Qt::black));
    // Every message becomes empty, so the preview button, whose text comes from a message, becomes
    // empty too. The radio items keep YES and NO.
    for (const MessageTable::Definition &definition : MessageTable::definitions())
        QVERIFY(messages.text(definition.key).isEmpty());
    QCOMPARE(small.preview->text(), QString());
    QCOMPARE(small.radios->items(), QStringList({QStringLiteral("YES"), QStringLiteral("NO")}));
}

void TestLocalisationWindows::editorRulesFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yesNo");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    // The rows fit a fixed split of the YES_NO text: yes is the first three characters and no is
    // everything from the fifth on. "Oui Non" gives "Oui" and "Non", "Sì  No" gives "Sì " and
    // "No", and the three-character "YES" leaves no empty.
    QTest::newRow("FRANCAIS") << "FRANCAIS"
                              << "Oui Non"
                              << "Oui"
                              << "Non";
    QTest::newRow("ITALIANO") << "ITALIANO" << QString::fromUtf8("Sì  No")
                              << QString::fromUtf8("Sì ") << "No";
    QTest::newRow("short message") << "ENGLISH"
                                   << "YES"
                                   << "YES"
                                   << "";
    // A language outside those handled keeps YES and NO whatever the message says.
    QTest::newRow("other language keeps YES/NO") << "SPANISH"
                                                 << "SI  NO"
                                                 << "YES"
                                                 << "NO";
}

void TestLocalisationWindows::editorRulesFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, yesNo);
    QWidget main;
    auto *rg1 = new RadioGroup(QStringLiteral("Statique"),
                               {QStringLiteral("YES"), QStringLiteral("NO")}, &main);
    rg1->setObjectName(QStringLiteral("rg1"));
    rg1->setItemIndex(1);
    auto *inverse = new RadioGroup(QStringLiteral("Inverse"),
                                   {QStringLiteral("YES"), QStringLiteral("NO")}, &main);
    inverse->setObjectName(QStringLiteral("cxrdgrp1"));
    auto *colour = new RadioGroup(QStringLiteral("En couleur"),
                                  {QStringLiteral("YES"), QStringLiteral("NO")}, &main);
    colour->setObjectName(QStringLiteral("cxrdgrp2"));
    auto *ok = new QPushButton(QStringLiteral("OK"), &main);
    ok->setObjectName(QStringLiteral("OK"));
    const QFont okFont = ok->font();
    // Proves that relabelling the items does not signal a change of selection.
    QSignalSpy changed(rg1, &RadioGroup::itemIndexChanged);

    MessageTable messages;
    messages.setText(Msg::YES_NO, yesNo);
    ApplyEditorLanguageRules(&main, language, messages);
    // The same rule applies to all three groups, named rg1, cxrdgrp1 and cxrdgrp2.
    for (RadioGroup *choice : {rg1, inverse, colour}) {
        QTEST(choice->itemText(0), "yes");
        QTEST(choice->itemText(1), "no");
    }
    QCOMPARE(rg1->itemIndex(), 1);
    QCOMPARE(changed.size(), 0);
    // One font in every language: the OK button keeps the window's.
    QCOMPARE(ok->font(), okFont);
}

void TestLocalisationWindows::languageWindowOffersAndStoresTheLanguage()
{
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    // An empty language file is placed in the folder; the list must not offer it.
    writeBytes(seeded.folder.path(QStringLiteral("language\\Marbletix.ini")), "");
    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    LanguageWindow *form = windows.languageWindow();

    // The menu entry opens it; it lists the languages, each by its own name, and shows French.
    windows.mainWindow()->menuAction(QStringLiteral("Language1"))->trigger();
    QVERIFY(form->isVisible());
    QComboBox *list = form->languageList();
    QStringList offered;
    QStringList shown;
    // Item data holds the file name of each language, and item text holds its display name.
    for (int i = 0; i < list->count(); ++i) {
        offered.append(list->itemData(i).toString());
        shown.append(list->itemText(i));
    }
    QCOMPARE(offered, ListLanguages(seeded.folder));
    QVERIFY(!offered.contains(QStringLiteral("Marbletix")));
    for (const QString &name : {QString::fromUtf8("Français"), QStringLiteral("English"),
                                QStringLiteral("Nederlands"), QStringLiteral("Italiano")})
        QVERIFY2(shown.contains(name), qPrintable(shown.join(u',')));
    QVERIFY(!shown.contains(QStringLiteral("FRANCAIS")));
    QCOMPARE(list->currentText(), QString::fromUtf8("Français"));
    QCOMPARE(form->chosenLanguage(), QStringLiteral("FRANCAIS"));
    QVERIFY(form->okButton()->isEnabled());

    // Typing is discarded.
    list->setFocus();
    QTest::keyClicks(list, QStringLiteral("xyz"));
    QTest::keyClick(list, Qt::Key_Backspace);
    QCOMPARE(list->currentText(), QString::fromUtf8("Français"));

    // The arrow keys move on from the preset.
    QTest::keyClick(list, Qt::Key_Down);
    // Down moves to the entry after FRANCAIS. QList::value returns an empty string if FRANCAIS
    // were last, which would fail the check.
    QCOMPARE(form->chosenLanguage(),
             offered.value(offered.indexOf(QStringLiteral("FRANCAIS")) + 1));

    // OK is enabled only while the list shows a text.
    list->setEditText(QString());
    QVERIFY(!form->okButton()->isEnabled());
    list->setCurrentIndex(list->findData(QStringLiteral("ITALIANO")));
    QCOMPARE(list->currentText(), QStringLiteral("Italiano"));
    QVERIFY(form->okButton()->isEnabled());

    // Cancel leaves the language as it is.
    QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    // After Cancel, the stored language is not ITALIANO and the main window still shows its French
    // text.
    QVERIFY(IniFile::load(seeded.folder.settingsFile())
                .readString(QStringLiteral("Language"), QStringLiteral("Language"))
            != QStringLiteral("ITALIANO"));
    QCOMPARE(windows.mainWindow()->findChild<QPushButton *>(QStringLiteral("btn11"))->text(),
             QStringLiteral("NOUVEAU PROGRAMME"));

    windows.mainWindow()->menuAction(QStringLiteral("Language1"))->trigger();
    list->setCurrentIndex(list->findData(QStringLiteral("ITALIANO")));
    QTest::mouseClick(form->okButton(), Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(IniFile::load(seeded.folder.settingsFile())
                 .readString(QStringLiteral("Language"), QStringLiteral("Language")),
             QStringLiteral("ITALIANO"));
    QCOMPARE(windows.mainWindow()->findChild<QPushButton *>(QStringLiteral("btn11"))->text(),
             QStringLiteral("NUOVO PROGRAMMA"));
    // OK stores ITALIANO and retranslates every window, including the language window itself and
    // the messages.
    QCOMPARE(form->windowTitle(), QStringLiteral("Lingua"));
    QCOMPARE(form->cancelButton()->text(), QStringLiteral("Annulla"));
    QCOMPARE(session.messages().text(Msg::YES_NO), QString::fromUtf8("Sì  No"));

    // Shown again, it opens on the language in force: OK without a look changes nothing.
    windows.mainWindow()->menuAction(QStringLiteral("Language1"))->trigger();
    QCOMPARE(list->currentText(), QStringLiteral("Italiano"));
    form->reject();
}

void TestLocalisationWindows::templateOnCtrl0()
{
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    const QString path = seeded.folder.path(TranslationTemplateFile);
    // A template already exists, holding one key of no window and one stale value for a real key.
    writeBytes(path, "[Translations]\nmine.Caption=kept\ntpform.btn11.Caption=old\n");
    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);

    auto *shortcut = windows.mainWindow()->findChild<QShortcut *>();
    QVERIFY(shortcut);
    // The first QShortcut found on the main window must be Ctrl+0 and work application-wide.
    QCOMPARE(shortcut->key(), QKeySequence(Qt::CTRL | Qt::Key_0));
    QCOMPARE(shortcut->context(), Qt::ApplicationShortcut);
    windows.mainWindow()->activateWindow();
    // The key press is sent to the main window only once it is active.
    QVERIFY(QTest::qWaitForWindowActive(windows.mainWindow()));
    QTest::keyClick(windows.mainWindow(), Qt::Key_0, Qt::ControlModifier);

    // The rewritten template keeps the unrelated key, replaces the stale value with the current
    // French text, and adds keys from other windows and from the messages.
    const IniFile written = IniFile::load(path);
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("tpform.btn11.Caption")),
             QStringLiteral("NOUVEAU PROGRAMME"));
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("mine.Caption")),
             QStringLiteral("kept"));
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("formerror.Button1.Caption")),
             QStringLiteral("OK"));
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("tpform.Language1.Caption")),
             QStringLiteral("&Langue"));
    QCOMPARE(written.readString(MessageSection, Msg::SendingOk),
             QStringLiteral("Transmission réussie"));
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("tpform.Caption")),
             QStringLiteral("Croix de pharmacie"));
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("frmdel.Button1.Caption")),
             QStringLiteral("Supprimer"));
}

void TestLocalisationWindows::applicationTitleFillsTheTitleLabel()
{
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    IniFile settings = IniFile::load(seeded.folder.settingsFile());
    // A [system] Caption is stored before start-up; it should fill the title label and the
    // application display name.
    settings.writeString(QStringLiteral("system"), QStringLiteral("Caption"),
                         QStringLiteral("Pharmacie de l'Étoile"));
    QVERIFY(settings.save());

    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    MainWindow *main = windows.mainWindow();
    QCOMPARE(main->applicationTitle(), QStringLiteral("Pharmacie de l'Étoile"));
    QCOMPARE(main->findChild<QLabel *>(QStringLiteral("lblTitle"))->text(),
             QStringLiteral("Pharmacie de l'Étoile"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Pharmacie de l'Étoile"));
    QCOMPARE(main->windowTitle().remove(QStringLiteral("[*]")),
             QStringLiteral("Croix de pharmacie"));

    // A language whose file does not translate the caption keeps the one in place.
    windows.applyLanguage(QStringLiteral("Chinese"));
    QCOMPARE(main->windowTitle().remove(QStringLiteral("[*]")),
             QStringLiteral("Croix de pharmacie"));
    windows.applyLanguage(QStringLiteral("ITALIANO"));
    QCOMPARE(main->windowTitle().remove(QStringLiteral("[*]")),
             QStringLiteral("Croce di farmacia"));
    // Changing the language leaves the title label on the stored caption.
    QCOMPARE(main->findChild<QLabel *>(QStringLiteral("lblTitle"))->text(),
             QStringLiteral("Pharmacie de l'Étoile"));
}

void TestLocalisationWindows::qtStringsFollowTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("cancel");
    QTest::newRow("French") << "FRANCAIS"
                            << "Annuler";
    QTest::newRow("Dutch") << "NEDERLANDS"
                           << "Annuleren";
    QTest::newRow("Italian") << "ITALIANO"
                             << "Annulla";
    QTest::newRow("English") << "ENGLISH"
                             << "Cancel";
    QTest::newRow("no Qt translation") << "Chinese"
                                       << "Cancel";
}

void TestLocalisationWindows::qtStringsFollowTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, cancel);
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // Without Qt's French catalogue in Qt's translations folder, this test cannot check Qt's
    // strings and is skipped.
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_fr.qm")))
        QSKIP("Qt's translations (qt6-translations-l10n) are not installed");

    SeededFolder seeded;
    QVERIFY(seeded.seed());
    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    // Whatever came before, the language now in force decides.
    windows.applyLanguage(QStringLiteral("FRANCAIS"));
    windows.applyLanguage(language);
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Ok | QMessageBox::Cancel);
    // Accelerator marks are removed before the comparison, so "&Annuler" matches "Annuler".
    QCOMPARE(box.button(QMessageBox::Cancel)->text().remove(u'&'), cancel);
    // Dates and sizes too: a French file dialog says "déc." and "Kio", not "Dec" and "KiB".
    QCOMPARE(QLocale().name().left(2),
             language == u"Chinese" ? QLocale::system().name().left(2) : QtLanguageCode(language));
    QCOMPARE(windows.mainWindow()->locale(), QLocale());

    // A folder without Qt's files leaves Qt's English, and says so.
    QTemporaryDir empty;
    // Translations looked up in an empty folder cannot load, so apply returns false.
    QtTranslations missing(empty.path());
    QVERIFY(!missing.apply(QStringLiteral("FRANCAIS")));
}

void TestLocalisationWindows::hostileTextsAreShownAsWritten_data()
{
    // Where a text of the language file is shown: a label's caption, a button's hint, a message
    // in a message box.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("place");
    // Each row is the start of a line in the language file, and the hostile text is added after
    // it. The message row opens a [Message] section first.
    QTest::newRow("a caption") << "tpform.lblNormal.Caption="
                               << "label";
    QTest::newRow("a hint") << "timeForm.btn1.Hint="
                            << "hint";
    QTest::newRow("a message") << "[Message]\nDeleteALL="
                               << "message";
}

// A text that looks like rich text shows as written: the picture it names is never read (a
// 400 x 400 picture laid out would make the text that tall).
void TestLocalisationWindows::hostileTextsAreShownAsWritten()
{
    QFETCH(QString, line);
    QFETCH(QString, place);
    SeededFolder seeded;
    QVERIFY(seeded.seed());
    const QString picture = seeded.folder.path(QStringLiteral("big.png"));
    // A 400 x 400 red picture is saved in the seeded folder for the hostile text to point at.
    QImage big(400, 400, QImage::Format_RGB32);
    big.fill(Qt::red);
    QVERIFY(big.save(picture));
    const QString hostile = QStringLiteral("<img src=\"%1\">").arg(picture);
    // The line follows a [Translations] header. For the message row, the [Message] header inside
    // the line moves the text into that section.
    writeBytes(seeded.folder.path(QStringLiteral("language/HOSTILE.ini")),
               "[Translations]\n" + (line + hostile).toUtf8() + "\n");
    IniFile settings = IniFile::load(seeded.folder.settingsFile());
    settings.writeString(QStringLiteral("Language"), QStringLiteral("Language"),
                         QStringLiteral("HOSTILE"));
    QVERIFY(settings.save());

    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    MainWindow *main = windows.mainWindow();

    if (place == u"label") {
        auto *label = main->findChild<QLabel *>(QStringLiteral("lblNormal"));
        QVERIFY(label);
        QCOMPARE(label->text(), hostile);
        QCOMPARE(label->textFormat(), Qt::PlainText);
        // A label that laid out the picture would be at least 400 pixels tall, so a height under
        // 100 shows the markup was not rendered.
        QVERIFY2(label->sizeHint().height() < 100,
                 qPrintable(QString::number(label->sizeHint().height())));
    } else if (place == u"hint") {
        auto *button = windows.timeWindow()->findChild<QPushButton *>(QStringLiteral("btn1"));
        QVERIFY(button);
        // Escaped, so that Qt shows the characters, not a picture.
        QVERIFY2(!button->toolTip().contains(QStringLiteral("<img")),
                 qPrintable(button->toolTip()));
        QVERIFY(button->toolTip().contains(QStringLiteral("&lt;img")));
    } else {
        QString shown;
        Qt::TextFormat format = Qt::AutoText;
        int height = 0;
        // AskYesNo opens a modal box, so a zero-delay timer reads its label and rejects it. If no
        // box is found, shown stays empty and the check below fails.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // "qt_msgbox_label" is the object name that QMessageBox gives the label holding its
            // text.
            if (auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
                shown = label->text();
                format = label->textFormat();
                height = label->sizeHint().height();
            }
            box->reject();
        });
        AskYesNo(main, session, Msg::DeleteALL);
        QCOMPARE(shown, hostile);
        QCOMPARE(format, Qt::PlainText);
        QVERIFY2(height < 100, qPrintable(QString::number(height)));
    }
}

void TestLocalisationWindows::portErrorSaysWhatHappened_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail");

    // Each row sets the language and problem, the expected headline with the port path filled in,
    // and a part of the detail text.
    QTest::newRow("missing path, Dutch") << "NEDERLANDS" << int(PortProblem::NotFound)
                                         << "De poort /dev/ttyUSB7 van de zender bestaat niet."
                                         << "Controleer of de zender is aangesloten";
    QTest::newRow("missing path, French") << "FRANCAIS" << int(PortProblem::NotFound)
                                          << "Le port /dev/ttyUSB7 de l'émetteur n'existe pas."
                                          << "Vérifiez que l'émetteur est branché";
    QTest::newRow("no permission, French")
        << "FRANCAIS" << int(PortProblem::NoPermission)
        << "Vous n'avez pas le droit d'utiliser le port /dev/ttyUSB7 de l'émetteur."
        << "règle udev";
    QTest::newRow("busy, Italian")
        << "ITALIANO" << int(PortProblem::Busy)
        << "Un altro programma sta usando la porta /dev/ttyUSB7 del trasmettitore."
        << "oppure chiudetelo";
    QTest::newRow("no port, English")
        << "ENGLISH" << int(PortProblem::NoPort) << "No port is set for the transmitter."
        << "port settings";
    // The driver is the likely cause: the driver panel of the language, with its link.
    QTest::newRow("other, Dutch") << "NEDERLANDS" << int(PortProblem::Other) << ""
                                  << "De poort /dev/ttyUSB7 kon niet worden geopend.";
    QTest::newRow("other, French") << "FRANCAIS" << int(PortProblem::Other) << ""
                                   << "Le port /dev/ttyUSB7 n'a pas pu être ouvert.";
}

void TestLocalisationWindows::portErrorSaysWhatHappened()
{
    QFETCH(QString, language);
    QFETCH(int, problem);
    QFETCH(QString, headline);
    QFETCH(QString, detail);

    SeededFolder seeded;
    QVERIFY(seeded.seed());
    // The language is stored before the Session is built, so the window starts up in it.
    QVERIFY(StoreLanguage(seeded.folder, language));
    Session session(seeded.folder);
    ApplicationWindows windows(session);
    windows.start(false);
    // Reports the problem kind, the port path and the system's own text, as the link layer would.
    windows.progressWindow()->portUnavailable({PortProblem(problem), QStringLiteral("/dev/ttyUSB7"),
                                               QStringLiteral("No such file or directory")});
    PortErrorWindow *window = windows.portErrorWindow();
    QVERIFY(window->isVisible());
    QCOMPARE(window->headline(), headline);
    QVERIFY2(window->detail().contains(detail), qPrintable(window->detail()));
    // What the system said comes last, introduced in the language too.
    const MessageTable &messages = session.messages();
    // The detail must end with the PortSystemText message wrapped around the system's text.
    QVERIFY(window->detail().endsWith(
        messages.text(Msg::PortSystemText).arg(QStringLiteral("No such file or directory"))));
    // An empty headline goes with a visible panel text; otherwise the panel text is empty.
    if (headline.isEmpty())
        QCOMPARE(window->visiblePanelText().isEmpty(), false);
    else
        QVERIFY(window->visiblePanelText().isEmpty());
    // To look at by eye (under Xvfb, at QT_SCALE_FACTOR=1.5 too).
    const QString screenshots = qEnvironmentVariable("TESSARO_SCREENSHOT_DIR");
    // Saves a screenshot only when the variable is set. The name comes from the data tag: "missing
    // path, Dutch" becomes "frmPortErr_missing-path_Dutch.png".
    if (!screenshots.isEmpty()) {
        // The short wait lets the window paint before it is grabbed.
        QTest::qWait(100);
        window->grab().save(QStringLiteral("%1/frmPortErr_%2.png")
                                .arg(screenshots,
                                     QString::fromLatin1(QTest::currentDataTag())
                                         .replace(QStringLiteral(", "), QStringLiteral("_"))
                                         .replace(u' ', u'-')));
    }
    window->hide();
}

QTEST_MAIN(TestLocalisationWindows)
#include "tst_localisation_windows.moc"
