/*
 * Tests the application shell: the main window's menu actions, the first start through
 * ApplicationWindows, the ProgressWindow and PortErrorWindow, and the FAQ documents from their
 * HTML sources to opening them. Each test that needs a program folder builds its own Session on a
 * fresh QTemporaryDir, writing tiaoping.ini first where settings matter, so no state passes
 * between tests or data rows. The FAQ build checks read their folders and the generator from the
 * environment variables TESSARO_FAQ_DIR, TESSARO_FAQ_SOURCES, TESSARO_SEED_DIR and TESSARO_FAQGEN.
 * Where a test replaces the document opener, it does so before start().
 */
#include "app/Session.h"
#include "link/StatusRelay.h"
#include "localisation/LanguageFile.h"
#include "ui/ApplicationWindows.h"
#include "ui/link/PortErrorWindow.h"
#include "ui/link/ProgressWindow.h"
#include "ui/looks/Looks.h"
#include "ui/main/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace tessaro;

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows that the slot
// of the same name reads with QFETCH.
class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void menuEntries_data();
    void menuEntries();
    void mainWindowFirstShow();
    void progressWindowClosesOnlyWhenAllowed();
    void progressWindowReportsStatus();
    void progressWindowPortErrorHandsOver();
    void portErrorPanels_data();
    void portErrorPanels();
    void faqDocumentsStaged_data();
    void faqDocumentsStaged();
    void faqQuotesCaptionsOfItsLanguage_data();
    void faqQuotesCaptionsOfItsLanguage();
    void faqWithoutItsPictureWritesNothing();
    void faqOpensDocumentOfLanguage_data();
    void faqOpensDocumentOfLanguage();
    void faqSaysWhereTheDocumentIsWhenNothingShowsIt();
};

// Each row is named after an action's object name; rows with visible false are actions the window
// creates but hides, and menuAction must still find them.
void TestShell::menuEntries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("visible");
    const struct
    {
        const char *name;
        const char *caption;
        bool visible;
    } entries[] = {{"RegAdd1", "Add", true},
                   {"RegDel", "Delete", true},
                   {"BrightMenu", "BRIGHTNESS CONTROL", true},
                   {"HourMenu", "WORKING HOURS CONTROL", true},
                   {"TimeMenu", "SET TIME", true},
                   {"ReglerHeure1", "Port Com", true},
                   {"History1", "History", true},
                   {"menu_FAQ", "FAQ", true},
                   {"UPGRADE1", "UPGRADE", true},
                   {"ORLANE1", "contant", true},
                   {"mnuNew", "&Nouveau", true},
                   {"Open1", "&Ouvrir…", true},
                   {"Save1", "&Enregistrer", true},
                   {"SaveAs1", "Enregistrer &sous…", true},
                   {"N9", "&Quitter", true},
                   {"Undo1", "&Annuler", true},
                   {"Redo1", "&Rétablir", true},
                   {"N2", "Regler Heure", false},
                   {"Set1", "Set Animation", false},
                   {"N6", "Style", false},
                   {"N7", "Apparence", false},
                   {"Register1", "Register", false},
                   {"mniregister2", "register", false},
                   {"N5", "Help", false},
                   {"ORLANE12", "Brevant", false}};
    // Names are ASCII, so fromLatin1 is enough, but captions go through fromUtf8 because
    // "&Ouvrir…" holds an ellipsis, which is outside Latin-1.
    for (const auto &entry : entries)
        QTest::newRow(entry.name) << QString::fromLatin1(entry.name)
                                  << QString::fromUtf8(entry.caption) << entry.visible;
}

void TestShell::menuEntries()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(bool, visible);
    // A new empty folder for every row, so no settings file left by another row can change a
    // caption.
    QTemporaryDir dir;
    Session session {ProgramFolder(dir.path())};
    MainWindow window(session);
    QAction *action = window.menuAction(name);
    // Stops the row with the missing name before the null action is dereferenced below.
    QVERIFY2(action, qPrintable(name));
    QCOMPARE(action->objectName(), name);
    // The text keeps its mnemonic ampersand, so "&Quitter" is compared as written.
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->isVisible(), visible);
}

void TestShell::mainWindowFirstShow()
{
    QTemporaryDir dir;
    // The settings file must be in the folder before the Session is built on it; check=0 and
    // Caption are the only settings this test supplies.
    QFile settings(dir.filePath(QStringLiteral("tiaoping.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[system]\ncheck=0\nCaption=Pharmacie Dupont\n");
    settings.close();

    Session session {ProgramFolder(dir.path())};
    ApplicationWindows windows(session);
    // The spy is connected before start(), so a ready signal emitted inside start() is counted; a
    // size of 1 then means it fired exactly once before start() returned.
    QSignalSpy ready(&windows, &ApplicationWindows::ready);
    windows.start(false);
    QCOMPARE(ready.size(), 1);
    // "[*]" is Qt's placeholder for the modified mark in a window title; without it the title must
    // be the Caption value from the ini.
    QCOMPARE(windows.mainWindow()->windowTitle().remove(QStringLiteral("[*]")),
             QStringLiteral("Pharmacie Dupont"));
    // Whole on the screen, whatever its size.
    QVERIFY(windows.mainWindow()->screen()->availableGeometry().contains(
        windows.mainWindow()->geometry()));
    for (const char *area : {"Area_A", "Area_B", "Area_C"})
        QVERIFY(windows.mainWindow()->findChild<QWidget *>(QLatin1String(area)));
    // The progress window must be among the windows that get translated, and the main window comes
    // first in that list.
    QVERIFY(windows.translatableWindows().contains(windows.progressWindow()));
    QCOMPARE(windows.translatableWindows().first(), windows.mainWindow());

    // Exit closes the window; the placeholder bitmap it wrote goes with it.
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("1.bmp"))));
    // N9 is the action captioned "&Quitter" in menuEntries.
    windows.mainWindow()->menuAction(QStringLiteral("N9"))->trigger();
    QVERIFY(!windows.mainWindow()->isVisible());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("1.bmp"))));
}

void TestShell::progressWindowClosesOnlyWhenAllowed()
{
    ProgressWindow window;
    auto *ok = window.findChild<QPushButton *>(QStringLiteral("Button1"));
    QVERIFY(ok);

    window.show();
    // Closing is not yet allowed, so OK starts disabled.
    QVERIFY(!ok->isEnabled());
    // While closing is not allowed, neither close() nor Escape hides the window.
    window.close();
    QVERIFY(window.isVisible());
    QTest::keyClick(&window, Qt::Key_Escape);
    QVERIFY(window.isVisible());

    window.setClosingAllowed(true);
    window.setOkEnabled(true);
    // Clicking OK hides the window and clears closingAllowed, so the next show starts locked
    // again.
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!window.isVisible());
    QVERIFY(!window.closingAllowed());

    // Shown again while closing is allowed: OK is enabled at once.
    window.setClosingAllowed(true);
    window.show();
    QVERIFY(ok->isEnabled());
    window.close();
    QVERIFY(!window.isVisible());
}

void TestShell::progressWindowReportsStatus()
{
    ProgressWindow window;
    // The second argument ends up in the English help panel text, as checked below.
    window.setLanguage(QStringLiteral("ENGLISH"), QStringLiteral("help@example.org"));
    window.show();
    QVERIFY(!window.helpPanelVisible());

    window.setStatus(QStringLiteral("Sent"), StatusColour::Green);
    QCOMPARE(window.statusText(), QStringLiteral("Sent"));
    QCOMPARE(window.statusColour(), StatusTextColour(StatusColour::Green));
    // Progress is clamped: 140 reads back as 100.
    window.setProgress(140);
    QCOMPARE(window.progress(), 100);

    window.setStatus(QStringLiteral("No answer"), StatusColour::Red);
    // The help panel appears only on request; after show() it is hidden, as checked above.
    window.showHelpPanel();
    QCOMPARE(window.statusColour(), StatusTextColour(StatusColour::Red));
    QVERIFY(window.helpPanelVisible());
    auto *english = window.findChild<QLabel *>(QStringLiteral("PanelEN"));
    auto *french = window.findChild<QLabel *>(QStringLiteral("PanelFR"));
    // isVisibleTo tells whether the label shows once the window does; for ENGLISH only PanelEN is
    // shown.
    QVERIFY(english->isVisibleTo(&window));
    QVERIFY(!french->isVisibleTo(&window));
    QVERIFY(english->text().contains(QStringLiteral("help@example.org")));
    QVERIFY(english->text().contains(QStringLiteral("Check that the cross is energized (on)")));

    // Shown again: the help panel starts hidden.
    window.setClosingAllowed(true);
    window.close();
    window.show();
    QVERIFY(!window.helpPanelVisible());
}

void TestShell::progressWindowPortErrorHandsOver()
{
    ProgressWindow window;
    // Connected before show() so the emission from portUnavailable is caught.
    QSignalSpy raised(&window, &ProgressWindow::portErrorRaised);
    window.show();
    // A port error hides the progress window and passes the trouble on through portErrorRaised;
    // only the problem and the port are compared, not the message.
    window.portUnavailable({PortProblem::NoPermission, QStringLiteral("/dev/ttyUSB0"),
                            QStringLiteral("Permission denied")});
    QVERIFY(!window.isVisible());
    QCOMPARE(raised.size(), 1);
    // The first first() is the argument list of the first emission and the second its first
    // argument, a QVariant turned back into PortTrouble.
    const auto trouble = raised.first().first().value<PortTrouble>();
    QCOMPARE(trouble.problem, PortProblem::NoPermission);
    QCOMPARE(trouble.port, QStringLiteral("/dev/ttyUSB0"));
}

void TestShell::portErrorPanels_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("linkWord");
    QTest::newRow("French") << "FRANCAIS"
                            << "ici";
    QTest::newRow("English") << "ENGLISH"
                             << "here";
    QTest::newRow("Dutch") << "NEDERLANDS"
                           << "hier";
    QTest::newRow("Italian") << "ITALIANO"
                             << "qui";
    // An empty link word marks a language with no panel: the shown panel text must be empty.
    QTest::newRow("other language: no panel") << "Chinese"
                                              << "";
}

void TestShell::portErrorPanels()
{
    QFETCH(QString, language);
    QFETCH(QString, linkWord);
    PortErrorWindow window;
    QSignalSpy faq(&window, &PortErrorWindow::faqRequested);
    window.setLanguage(language);
    window.show();
    const QString shown = window.visiblePanelText();
    if (linkWord.isEmpty()) {
        QVERIFY(shown.isEmpty());
        return;
    }
    // The panel's link is an anchor to "faq" around the underlined word of its language, e.g.
    // "ici" for FRANCAIS.
    QVERIFY2(shown.contains(QStringLiteral("<a href=\"faq\"><u>%1</u></a>").arg(linkWord)),
             qPrintable(shown));
    // Emits linkActivated on the shown label as a click on the link would; faqRequested must then
    // fire exactly once, so two matching labels would fail the count.
    for (QLabel *panel : window.findChildren<QLabel *>())
        if (panel->isVisibleTo(&window) && panel->text() == shown)
            emit panel->linkActivated(QStringLiteral("faq"));
    QCOMPARE(faq.size(), 1);
}

void TestShell::faqDocumentsStaged_data()
{
    QTest::addColumn<QString>("file");
    // One PDF per language suffix, fr, en, hol and it, the same set the opener tests expect in
    // FAQ/.
    for (const char *file : {"FAQ_fr.pdf", "FAQ_en.pdf", "FAQ_hol.pdf", "FAQ_it.pdf"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

// The build writes the documents into the data that seeds program folders: whole PDF files
// with a page, the embedded font of their text and the pictures of our windows, small enough
// to send by mail.
void TestShell::faqDocumentsStaged()
{
    QFETCH(QString, file);
    const QString folder = qEnvironmentVariable("TESSARO_FAQ_DIR");
    // An unset variable fails the test instead of skipping it, so the check cannot silently not
    // run.
    QVERIFY2(!folder.isEmpty(), "TESSARO_FAQ_DIR is not set");
    QFile pdf(folder + QLatin1Char('/') + file);
    QVERIFY2(pdf.open(QIODevice::ReadOnly), qPrintable(pdf.fileName()));
    const QByteArray bytes = pdf.readAll();
    QVERIFY(bytes.startsWith("%PDF-"));
    // trimmed() drops a line end after the final %%EOF marker.
    QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    QVERIFY(bytes.contains("/Type /Page"));
    QVERIFY(bytes.contains("/FontFile"));
    // Counts literal occurrences of the image subtype in the bytes: at least 7 pictures.
    QVERIFY2(bytes.count("/Subtype /Image") >= 7, "the pictures of the windows are missing");
    // 2 * 1024 * 1024 is 2,097,152 bytes; the message reports the actual size.
    QVERIFY2(bytes.size() < 2 * 1024 * 1024, qPrintable(QString::number(bytes.size())));
}

void TestShell::faqQuotesCaptionsOfItsLanguage_data()
{
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("language");
    QTest::newRow("fr") << "FAQ_fr.html"
                        << "FRANCAIS";
    QTest::newRow("en") << "FAQ_en.html"
                        << "ENGLISH";
    QTest::newRow("hol") << "FAQ_hol.html"
                         << "NEDERLANDS";
    QTest::newRow("it") << "FAQ_it.html"
                        << "ITALIANO";
}

// What a document shows in bold (a menu path, a button) or names in quotes under a picture (a
// window) is a caption of its language file, so a renamed menu entry or window cannot leave the
// document telling the user to look for a word that is not on screen.
void TestShell::faqQuotesCaptionsOfItsLanguage()
{
    QFETCH(QString, document);
    QFETCH(QString, language);
    QFile source(qEnvironmentVariable("TESSARO_FAQ_SOURCES") + u'/' + document);
    QVERIFY2(source.open(QIODevice::ReadOnly), qPrintable(source.fileName()));
    QString html = QString::fromUtf8(source.readAll());
    // Only &gt; and &nbsp; are decoded, so a menu path written as "A &gt; B" becomes "A > B" and
    // can be split below.
    html.replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&nbsp;"), QLatin1String(" "));

    const LanguageFile file
        = LanguageFile::load(ProgramFolder(qEnvironmentVariable("TESSARO_SEED_DIR")), language);
    QVERIFY(file.exists());
    QSet<QString> captions;
    // Every value of the translations section is a caption; '&' is removed so "&Quitter" matches a
    // document quoting "Quitter".
    for (const QString &key : file.ini().keys(TranslationsSection))
        captions.insert(file.ini().readString(TranslationsSection, key).remove(u'&'));

    // Group 1 is bold text, group 2 text in curly quotes inside an italic run, group 3 text in
    // guillemets inside one; the lazy .*? ends each at the first closing mark, and [^<]*? keeps
    // the opening quote within the same italic run.
    static const QRegularExpression quoted(
        QStringLiteral("<b>(.*?)</b>|<i>[^<]*?“(.*?)”|<i>[^<]*?«(.*?)»"),
        QRegularExpression::DotMatchesEverythingOption);
    int checked = 0;
    for (const QRegularExpressionMatch &match : quoted.globalMatch(html)) {
        // Only one group matches at a time, so the sum is that group; simplified() trims and joins
        // lines, so "« Port Com »" yields "Port Com".
        const QString words
            = (match.captured(1) + match.captured(2) + match.captured(3)).simplified();
        // A menu path counts each step: "A > B" checks "A" and then "B".
        for (const QString &caption : words.split(QStringLiteral(" > "))) {
            QVERIFY2(captions.contains(caption),
                     qPrintable(QStringLiteral("%1 quotes \"%2\", which is no caption of %3")
                                    .arg(document, caption, language)));
            ++checked;
        }
    }
    // More than 10 checked quotes, so a document whose markup stops matching the pattern cannot
    // pass by checking nothing.
    QVERIFY(checked > 10);
}

// faqgen stops with the name of a picture the document names but that cannot be read, and
// writes no document.
void TestShell::faqWithoutItsPictureWritesNothing()
{
    const QString faqgen = qEnvironmentVariable("TESSARO_FAQGEN");
    QVERIFY2(!faqgen.isEmpty(), "TESSARO_FAQGEN is not set");
    QTemporaryDir dir;
    QFile source(dir.filePath(QStringLiteral("FAQ_xx.html")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    // The picture path points into the temporary folder, where no such file exists.
    source.write("<html><body><h1>Title</h1><p><img src=\"images/xx/gone.png\"></p></body></html>");
    source.close();
    const QString output = dir.filePath(QStringLiteral("FAQ_xx.pdf"));

    QProcess process;
    process.start(faqgen, {source.fileName(), output});
    // Waits up to 30 s; NormalExit with a non-zero code means the tool ended by itself with an
    // error rather than crashing.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QVERIFY(process.exitCode() != 0);
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(error.contains(QLatin1String("images/xx/gone.png")), qPrintable(error));
    QVERIFY(!QFile::exists(output));
    // Only the source is left: the tool writes no partial or temporary file next to it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"FAQ_xx.html"});
}

void TestShell::faqOpensDocumentOfLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("file"); // empty: nothing is opened
    QTest::addColumn<bool>("fromButton");
    QTest::newRow("French, menu") << "FRANCAIS"
                                  << "FAQ_fr.pdf" << false;
    QTest::newRow("English, button") << "ENGLISH"
                                     << "FAQ_en.pdf" << true;
    QTest::newRow("Dutch, menu") << "NEDERLANDS"
                                 << "FAQ_hol.pdf" << false;
    QTest::newRow("Italian, button") << "ITALIANO"
                                     << "FAQ_it.pdf" << true;
    QTest::newRow("Chinese, menu") << "Chinese"
                                   << "" << false;
    QTest::newRow("Chinese, button") << "Chinese"
                                     << "" << true;
    QTest::newRow("unknown language") << "DEUTSCH"
                                      << "" << false;
}

// The menu entry and the button open the document of the interface language, and nothing for a
// language that has none, even when every document is in the folder.
void TestShell::faqOpensDocumentOfLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, file);
    QFETCH(bool, fromButton);
    QTemporaryDir dir;
    // All four documents are placed in FAQ/, so an empty result shows that the language chose
    // nothing, not that a file was missing.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("FAQ")));
    for (const char *name : {"FAQ_fr.pdf", "FAQ_en.pdf", "FAQ_hol.pdf", "FAQ_it.pdf"}) {
        QFile document(dir.filePath(QStringLiteral("FAQ/") + QLatin1String(name)));
        QVERIFY(document.open(QIODevice::WriteOnly));
        document.write("%PDF-1.4\n");
    }
    QFile settings(dir.filePath(QStringLiteral("tiaoping.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    // The language goes under the Language key of the [Language] group; the names in the table are
    // ASCII, so toLatin1 keeps them whole.
    settings.write("[system]\ncheck=0\n[Language]\nLanguage=" + language.toLatin1() + "\n");
    settings.close();

    Session session {ProgramFolder(dir.path())};
    ApplicationWindows windows(session);
    QList<QUrl> opened;
    // Replaces the desktop opener before start(): each request is recorded and reported as opened.
    windows.setDocumentOpener([&opened](const QUrl &url) {
        opened.append(url);
        return true;
    });
    windows.start(false);
    if (fromButton) {
        // The button must exist and be enabled even for the Chinese row, where clicking it then
        // opens nothing.
        auto *button = windows.mainWindow()->findChild<QPushButton *>(QStringLiteral("btn14"));
        QVERIFY(button);
        QVERIFY(button->isEnabled());
        button->click();
    } else {
        windows.mainWindow()->menuAction(QStringLiteral("menu_FAQ"))->trigger();
    }

    if (file.isEmpty()) {
        QVERIFY(opened.isEmpty());
    } else {
        QCOMPARE(opened.size(), 1);
        // The expected URL is the local file URL of the language's document under FAQ/.
        QCOMPARE(opened.first(), QUrl::fromLocalFile(dir.filePath(QStringLiteral("FAQ/") + file)));
    }
}

// A desktop without a viewer for the document: the user learns where it is.
void TestShell::faqSaysWhereTheDocumentIsWhenNothingShowsIt()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("FAQ")));
    QFile document(dir.filePath(QStringLiteral("FAQ/FAQ_fr.pdf")));
    QVERIFY(document.open(QIODevice::WriteOnly));
    document.write("%PDF-1.4\n");
    document.close();
    QFile settings(dir.filePath(QStringLiteral("tiaoping.ini")));
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[system]\ncheck=0\n[Language]\nLanguage=FRANCAIS\n");
    settings.close();

    Session session {ProgramFolder(dir.path())};
    ApplicationWindows windows(session);
    // Every opening fails, as on a desktop with no viewer for PDF files.
    windows.setDocumentOpener([](const QUrl &) { return false; });
    windows.start(false);
    windows.mainWindow()->menuAction(QStringLiteral("menu_FAQ"))->trigger();
    // The box is looked up by object name among the main window's children; the test only gets
    // here if trigger() returned while the box was up, so the box must not block.
    auto *box = windows.mainWindow()->findChild<QMessageBox *>(QStringLiteral("FaqNotShownBox"));
    QVERIFY(box);
    QVERIFY(box->isVisible());
    // The path is expected in native separators, for example backslashes on Windows.
    QVERIFY2(box->text().contains(QDir::toNativeSeparators(document.fileName())),
             qPrintable(box->text()));
    // Accepting the box closes it before the windows are destroyed.
    box->accept();
}

QTEST_MAIN(TestShell)
#include "tst_shell.moc"
