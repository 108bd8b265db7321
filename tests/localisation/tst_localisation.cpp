/*
 * Tests reading translations and messages from language INI files and applying them to window
 * texts. LanguageFile loads a language by name from a ProgramFolder, MessageTable takes the known
 * messages out of it section by section, and Translate and TranslationEntries map a WindowTexts
 * description onto keys of the Translations section. The template writer and StoreLanguage write
 * back into INI files while keeping what they do not own. Helpers for yes/no captions, language
 * names, mnemonics, effect names and port error texts are checked row by row, and two tests check
 * the shipped files only when TESSARO_SEED_DIR names them.
 */
#include "LanguageRows.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "core/TextEncoding.h"
#include "localisation/ControlKind.h"
#include "localisation/LanguageFile.h"
#include "localisation/Languages.h"
#include "localisation/MessageTable.h"
#include "localisation/PortTroubleText.h"
#include "localisation/TranslationTemplate.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// QVERIFY2 returns from this helper, not from the calling test, so a failed open is recorded but
// the test goes on.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

// The file is read into the IniFile before returning, because the temporary directory and the file
// in it are deleted when `dir` goes out of scope.
LanguageFile languageFrom(const QByteArray &text)
{
    IniFile ini(QStringLiteral("unused.ini"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("l.ini"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(text);
    file.close();
    return LanguageFile::fromIni(IniFile::load(path));
}

// Builds one control's texts. `current` matters only for list controls, whose caption follows the
// selected entry.
ControlTexts control(const QString &name, ControlKind kind, const QString &caption,
                     const QString &hint = {}, const QStringList &items = {}, int current = -1)
{
    ControlTexts texts;
    texts.name = name;
    texts.kind = kind;
    texts.caption = caption;
    texts.hint = hint;
    texts.items = items;
    texts.currentItem = current;
    return texts;
}

// A small window of every kind that carries more than a caption.
WindowTexts sampleWindow()
{
    // The label, button, tool button, radio button and list each give a different set of keys in
    // TranslationEntries, and the list has its second entry selected.
    WindowTexts window;
    window.name = QStringLiteral("timeForm");
    window.caption = QStringLiteral("Horaires");
    window.controls = {
        control(QStringLiteral("Label1"), ControlKind::Label, QStringLiteral("Lundi")),
        control(QStringLiteral("Button9"), ControlKind::Button, QStringLiteral("Valider"),
                QStringLiteral("Envoyer")),
        control(QStringLiteral("tb1"), ControlKind::ToolButton, {}, QStringLiteral("Aide")),
        control(QStringLiteral("rb1"), ControlKind::RadioButton, QStringLiteral("Matin")),
        control(QStringLiteral("ComboBox1"), ControlKind::List, QStringLiteral("Non"), {},
                {QStringLiteral("Oui"), QStringLiteral("Non"), QStringLiteral("Peut-être")}, 1),
    };
    return window;
}

// Keys in other letter case, such as TIMEFORM.label1.caption, still have to match. Three texts
// have no key at all: the button's hint, the radio button's caption and the list's third entry.
const QByteArray SampleEnglish = "[Translations]\n"
                                 "timeForm.Caption=Opening hours\n"
                                 "TIMEFORM.label1.caption=Monday\n"
                                 "timeForm.Button9.Caption=Confirm\n"
                                 "timeForm.tb1.hint=Help\n"
                                 "timeForm.ComboBox1Items.0=Yes\n"
                                 "timeForm.ComboBox1Items.1=No\n";

} // namespace

class TestLocalisation : public QObject
{
    Q_OBJECT

private slots:
    void portTroubleTexts_data();
    void portTroubleTexts();
    void lookupsKeepCurrentTextWhenMissing();
    void missingOrUnsafeLanguageFileTranslatesNothing();
    void windows1252FileKeepsAccents();
    void languageListLeavesOutMarbletix();
    void installedLanguagesAreReadAndTheUsersCopyWins();
    void yesNoSplit_data();
    void yesNoSplit();
    void yesNoOnlyForTheFourLanguages_data();
    void yesNoOnlyForTheFourLanguages();
    void languagesShownByTheirOwnName_data();
    void languagesShownByTheirOwnName();
    void captionWithoutMnemonic_data();
    void captionWithoutMnemonic();
    void messageTableStartsEmptyAndKeepsMissingKeys();
    void translateMatchesEntriesByPositionAndIsStable();
    void translationEntriesNameEveryKey();
    void templateOverwritesItsKeysAndKeepsOthers();
    void storeLanguageKeepsOtherSettings();
    void shippedFilesHoldEveryMessage_data();
    void shippedFilesHoldEveryMessage();
    void effectNamesFromEitherKey_data();
    void effectNamesFromEitherKey();
    void shippedFilesNameEveryAnimationAndEffect_data();
    void shippedFilesNameEveryAnimationAndEffect();
};

void TestLocalisation::lookupsKeepCurrentTextWhenMissing()
{
    const LanguageFile file = languageFrom("[Translations]\n"
                                           "tpform.btn11.Caption=DÉMARRER\n"
                                           "tpform.btn12.Caption=\n"
                                           "[Message]\nSendingOk=Envoi réussi\n");
    QVERIFY(file.exists());
    QCOMPARE(file.translation(QStringLiteral("tpform.btn11.Caption"), QStringLiteral("START")),
             QStringLiteral("DÉMARRER"));
    // Keys compare without regard to case, as the Windows reader did.
    QCOMPARE(file.translation(QStringLiteral("TPFORM.BTN11.caption"), QStringLiteral("START")),
             QStringLiteral("DÉMARRER"));
    // A key present with no value empties the text; an absent one keeps it.
    QCOMPARE(file.translation(QStringLiteral("tpform.btn12.Caption"), QStringLiteral("Open")),
             QString());
    QCOMPARE(file.translation(QStringLiteral("tpform.btn13.Caption"), QStringLiteral("Guide")),
             QStringLiteral("Guide"));
    // Messages are looked up in their own section only.
    QCOMPARE(file.message(MessageSection, Msg::SendingOk, {}), QStringLiteral("Envoi réussi"));
    QCOMPARE(file.message(NewMessageSection, Msg::SendingOk, QStringLiteral("x")),
             QStringLiteral("x"));
}

void TestLocalisation::missingOrUnsafeLanguageFileTranslatesNothing()
{
    // secret.ini lies in the folder's root, outside language/. A name with no file, names climbing
    // out with either separator, and an empty name must each give a file that does not exist, so
    // every translation keeps its current text.
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("language")));
    writeBytes(dir.filePath(QStringLiteral("secret.ini")),
               "[Translations]\ntpform.btn11.Caption=LEAK\n");

    for (const QString &name : {QStringLiteral("Chinese"), QStringLiteral("../secret"),
                                QStringLiteral("..\\secret"), QString()}) {
        const LanguageFile file = LanguageFile::load(folder, name);
        QVERIFY2(!file.exists(), qPrintable(name));
        QCOMPARE(file.translation(QStringLiteral("tpform.btn11.Caption"), QStringLiteral("START")),
                 QStringLiteral("START"));
    }
    // pathOf answers a name that climbs out of the language folder with an empty path, and maps a
    // plain name to language/<name>.ini.
    QVERIFY(LanguageFile::pathOf(folder, QStringLiteral("../secret")).isEmpty());
    QCOMPARE(LanguageFile::pathOf(folder, QStringLiteral("ENGLISH")),
             dir.filePath(QStringLiteral("language/ENGLISH.ini")));
}

void TestLocalisation::windows1252FileKeepsAccents()
{
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("language")));
    // As installations on Windows wrote them: "é" is 0xE9, "€" 0x80, "ë" 0xEB.
    writeBytes(folder.path(QStringLiteral("language\\FRANCAIS.ini")),
               "[Translations]\r\ntpform.N1.Caption=Param\xE8tres\r\n"
               "[Message]\r\nSendingOk=Envoi r\xE9ussi \x80\r\n"
               "[NewMessage]\r\nProgramName=Programme g\xE9n\xE9ral\r\n"
               "HISTORYNAME=Co\xEBxistence\r\n");
    // The bytes are not valid UTF-8, yet every accent and the euro sign come back as written.
    const LanguageFile file = LanguageFile::load(folder, QStringLiteral("FRANCAIS"));
    QCOMPARE(file.translation(QStringLiteral("tpform.N1.Caption"), {}),
             QString::fromUtf8("Paramètres"));
    // MessageTable reads keys from the [Message] and [NewMessage] sections of the same file.
    MessageTable messages;
    messages.readFrom(file);
    QCOMPARE(messages.text(Msg::SendingOk), QString::fromUtf8("Envoi réussi €"));
    QCOMPARE(messages.text(Msg::ProgramName), QString::fromUtf8("Programme général"));
    QCOMPARE(messages.text(Msg::HISTORYNAME), QString::fromUtf8("Coëxistence"));
}

void TestLocalisation::languageListLeavesOutMarbletix()
{
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    QDir root(dir.path());
    // A directory named like a language file must not be listed.
    QVERIFY(root.mkpath(QStringLiteral("language/folder.ini")));
    for (const char *name :
         {"NEDERLANDS.ini", "FRANCAIS.ini", "Marbletix.ini", "marbletix.ini", "MARBLETIX.ini",
          "ENGLISH.INI", "notes.txt", "ITALIANO.ini.bak", "my.lang.ini"})
        writeBytes(folder.path(QStringLiteral("language/") + QLatin1String(name)), "");
    // Only names ending in .ini, in any letter case, are listed, without the extension and with
    // inner dots kept. Of the three Marbletix spellings only MARBLETIX remains. The order ignores
    // case, so my.lang falls between MARBLETIX and NEDERLANDS.
    QCOMPARE(ListLanguages(folder),
             QStringList({QStringLiteral("ENGLISH"), QStringLiteral("FRANCAIS"),
                          QStringLiteral("MARBLETIX"), QStringLiteral("my.lang"),
                          QStringLiteral("NEDERLANDS")}));

    QTemporaryDir empty;
    // A folder without a language directory lists nothing.
    QVERIFY(ListLanguages(ProgramFolder(empty.path())).isEmpty());
}

void TestLocalisation::installedLanguagesAreReadAndTheUsersCopyWins()
{
    QTemporaryDir installed;
    QTemporaryDir user;
    QVERIFY(QDir(installed.path()).mkpath(QStringLiteral("language")));
    QVERIFY(QDir(user.path()).mkpath(QStringLiteral("language")));
    // folder.path resolves into the user folder, as the ENGLISH copy written through it wins
    // below.
    const ProgramFolder folder(user.path(), installed.path());
    const QString key = QStringLiteral("tpform.TimeMenu.Caption");
    // A language a newer package brought, and one the user changed in the program folder.
    writeBytes(installed.filePath(QStringLiteral("language/DEUTSCH.ini")),
               "[Translations]\ntpform.TimeMenu.Caption=Uhrzeit\n");
    writeBytes(installed.filePath(QStringLiteral("language/ENGLISH.ini")),
               "[Translations]\ntpform.TimeMenu.Caption=Set the time\n");
    writeBytes(folder.path(QStringLiteral("language/ENGLISH.ini")),
               "[Translations]\ntpform.TimeMenu.Caption=Clock\n");

    // Languages from both folders are listed together, with ENGLISH only once.
    QCOMPARE(ListLanguages(folder),
             QStringList({QStringLiteral("DEUTSCH"), QStringLiteral("ENGLISH")}));
    QCOMPARE(LanguageFile::load(folder, QStringLiteral("DEUTSCH")).translation(key, QString()),
             QStringLiteral("Uhrzeit"));
    QCOMPARE(LanguageFile::load(folder, QStringLiteral("ENGLISH")).translation(key, QString()),
             QStringLiteral("Clock"));
}

void TestLocalisation::yesNoSplit_data()
{
    // The yes word is the first three characters and the no word is everything from the fifth
    // character on. For example, "JA  NEE" gives "JA " and "NEE", and with four characters or
    // fewer the no word is empty.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("yes");
    QTest::addColumn<QString>("no");
    QTest::newRow("three letters, blank, word") << "OUI NON"
                                                << "OUI"
                                                << "NON";
    QTest::newRow("shorter yes word padded") << "JA  NEE"
                                             << "JA "
                                             << "NEE";
    QTest::newRow("other separator") << "YES/NO"
                                     << "YES"
                                     << "NO";
    QTest::newRow("accented") << QString::fromUtf8("SÌ  NO") << QString::fromUtf8("SÌ ") << "NO";
    QTest::newRow("four characters") << "OUI "
                                     << "OUI"
                                     << "";
    QTest::newRow("three characters") << "OUI"
                                      << "OUI"
                                      << "";
    QTest::newRow("empty (no language file)") << ""
                                              << ""
                                              << "";
}

void TestLocalisation::yesNoSplit()
{
    QFETCH(QString, message);
    const YesNoCaptions captions = SplitYesNo(message);
    QTEST(captions.yes, "yes");
    QTEST(captions.no, "no");
}

void TestLocalisation::yesNoOnlyForTheFourLanguages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<bool>("yesNo");
    // Only these four names, in exactly this case, have yes/no captions.
    QTest::newRow("FRANCAIS") << "FRANCAIS" << true;
    QTest::newRow("ENGLISH") << "ENGLISH" << true;
    QTest::newRow("NEDERLANDS") << "NEDERLANDS" << true;
    QTest::newRow("ITALIANO") << "ITALIANO" << true;
    QTest::newRow("Chinese") << "Chinese" << false;
    QTest::newRow("SPANISH") << "SPANISH" << false;
    QTest::newRow("DUTCH") << "DUTCH" << false;
    QTest::newRow("lower case") << "francais" << false;
    QTest::newRow("italiano lower case") << "italiano" << false;
}

void TestLocalisation::yesNoOnlyForTheFourLanguages()
{
    QFETCH(QString, language);
    QTEST(HasYesNoCaptions(language), "yesNo");
}

void TestLocalisation::languagesShownByTheirOwnName_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("shown");
    // Only the exact upper-case names of the four languages are replaced by their own spelling.
    // Any other name, even one of them in lower case, is shown unchanged.
    QTest::newRow("French") << "FRANCAIS" << QString::fromUtf8("Français");
    QTest::newRow("English") << "ENGLISH"
                             << "English";
    QTest::newRow("Dutch") << "NEDERLANDS"
                           << "Nederlands";
    QTest::newRow("Italian") << "ITALIANO"
                             << "Italiano";
    QTest::newRow("another file keeps its name") << "ESPANOL"
                                                 << "ESPANOL";
    QTest::newRow("compared exactly") << "francais"
                                      << "francais";
}

void TestLocalisation::languagesShownByTheirOwnName()
{
    QFETCH(QString, language);
    QTEST(LanguageOwnName(language), "shown");
}

void TestLocalisation::captionWithoutMnemonic_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    // A single & marks the mnemonic and is dropped, a doubled one stands for a literal &, and a
    // trailing one marks no letter and stays.
    QTest::newRow("first letter") << "&Quitter"
                                  << "Quitter";
    QTest::newRow("inside a word") << "Af&sluiten"
                                   << "Afsluiten";
    QTest::newRow("doubled ampersand is one") << "R&&D"
                                              << "R&D";
    QTest::newRow("trailing ampersand stays") << "Save &"
                                              << "Save &";
    QTest::newRow("none") << "Contact"
                          << "Contact";
}

void TestLocalisation::captionWithoutMnemonic()
{
    QFETCH(QString, caption);
    QTEST(WithoutMnemonic(caption), "shown");
}

void TestLocalisation::messageTableStartsEmptyAndKeepsMissingKeys()
{
    // A fresh table holds an empty text for every defined key.
    MessageTable messages;
    for (const MessageTable::Definition &definition : MessageTable::definitions())
        QVERIFY2(messages.text(definition.key).isEmpty(), qPrintable(definition.key));
    // The table every caller relies on, with the section of each key.
    QStringList table;
    for (const MessageTable::Definition &definition : MessageTable::definitions())
        table.append(definition.section + u':' + definition.key);
    // The definitions come in this fixed order: the first 29 keys belong to [Message] and the rest
    // to [NewMessage].
    const QString expected
        = "Message:nofile Message:Sending Message:NoAnswer Message:AnswerError Message:SetError "
          "Message:SendingOk Message:portSetError Message:portopenError Message:strlenError "
          "Message:settimeok Message:ReadFAQ Message:DeleteALL Message:SystemMSG "
          "Message:Typetext Message:checkserial Message:selectAfun Message:Title_a "
          "Message:Title_b Message:Title_c Message:Title_d Message:Savehint Message:Sendhint "
          "Message:RegisterEndRstar Message:YES_NO Message:Registerfirst Message:Registerinfo "
          "Message:StartPreview Message:StopPreview Message:AnotherRester "
          "NewMessage:ProgramName NewMessage:ProgramCName NewMessage:AskSavetext "
          "NewMessage:HISTORYTIME NewMessage:HISTORYNAME NewMessage:AskTimeClose "
          "NewMessage:SendFailedCrosses NewMessage:TooManyCrosses NewMessage:DeleteFailed "
          "NewMessage:PortNoPortTitle NewMessage:PortNoPortHelp "
          "NewMessage:PortNotFoundTitle NewMessage:PortNotFoundHelp "
          "NewMessage:PortDeniedTitle NewMessage:PortDeniedHelp NewMessage:PortBusyTitle "
          "NewMessage:PortBusyHelp NewMessage:PortLineHelp NewMessage:PortOpenHelp "
          "NewMessage:PortSystemText NewMessage:SendPreparing NewMessage:SendingTo "
          "NewMessage:SendStepSync NewMessage:SendStepClock NewMessage:SendStepBrightness "
          "NewMessage:SendStepHours NewMessage:SendStepSwitchOff "
          "NewMessage:SendStepSwitchOn NewMessage:SendStepPeriods NewMessage:SendStepItems "
          "NewMessage:SendStepItem NewMessage:SendStopping NewMessage:SendCancelled "
          "NewMessage:SendPortLost NewMessage:SendStoppedCrosses NewMessage:SendNotReached "
          "NewMessage:SendPendingItem NewMessage:StatusPortFound "
          "NewMessage:StatusPortManual NewMessage:StatusPortMissing "
          "NewMessage:StatusPortNone NewMessage:StatusCrosses NewMessage:StatusNoSend "
          "NewMessage:StatusLastSendOk NewMessage:StatusLastSendFailed "
          "NewMessage:MovieRefused NewMessage:HISTORYCROSSES NewMessage:HISTORYRESULT "
          "NewMessage:HistoryAcknowledged NewMessage:HistoryFailed "
          "NewMessage:HistoryNotReached NewMessage:HistoryCancelled "
          "NewMessage:HistoryEmptyAsk NewMessage:HistoryDamaged NewMessage:HistoryLocked "
          "NewMessage:HistorySetAsideDone NewMessage:HistoryNotRecorded "
          "NewMessage:AskDeleteCrosses NewMessage:FaqNotShown "
          "NewMessage:AskSaveChanges NewMessage:AskAddPending NewMessage:ButtonSave "
          "NewMessage:ButtonDontSave "
          "NewMessage:ButtonCancel NewMessage:EditAdd NewMessage:EditDelete NewMessage:EditMove "
          "NewMessage:EditChange NewMessage:EditTyping NewMessage:EditClear "
          "NewMessage:EditReplace NewMessage:EditUndo NewMessage:EditRedo NewMessage:PortsFound "
          "NewMessage:PairingNumberPart NewMessage:Text2Line NewMessage:Text2LineFull "
          "NewMessage:PictureNotWritten "
          "NewMessage:TimeNotATime "
          "NewMessage:TimeOffStep NewMessage:TimeBeforePrevious "
          "NewMessage:TimeBeforeLatestClosing NewMessage:TimeAfterSwitchOff "
          "NewMessage:TimePickList NewMessage:PreviewPlaying";
    QCOMPARE(table.join(u' '), expected);
    // isKey knows only the keys in the definitions.
    QVERIFY(MessageTable::isKey(QStringLiteral("AskTimeClose")));
    QVERIFY(!MessageTable::isKey(QStringLiteral("NoSuchMessage")));

    // A message in the wrong section is not read; a missing one keeps its text.
    messages.readFrom(languageFrom("[Message]\nSendingOk=Sending OK\nYES_NO=YES NO\n"
                                   "ProgramName=wrong section\n"
                                   "[NewMessage]\nHISTORYTIME=Date\n"));
    QCOMPARE(messages.text(Msg::SendingOk), QStringLiteral("Sending OK"));
    QCOMPARE(messages.text(Msg::HISTORYTIME), QStringLiteral("Date"));
    QCOMPARE(messages.text(Msg::ProgramName), QString());

    // A second read changes only the keys the new file holds, so YES_NO keeps the text from the
    // first file.
    messages.readFrom(languageFrom("[Message]\nSendingOk=Envoi OK\n"));
    QCOMPARE(messages.text(Msg::SendingOk), QStringLiteral("Envoi OK"));
    QCOMPARE(messages.text(Msg::YES_NO), QStringLiteral("YES NO"));
    // An empty LanguageFile changes nothing.
    messages.readFrom(LanguageFile());
    QCOMPARE(messages.text(Msg::SendingOk), QStringLiteral("Envoi OK"));

    // Text for a key outside the definitions is not stored.
    messages.setText(QStringLiteral("NoSuchMessage"), QStringLiteral("x"));
    QCOMPARE(messages.text(QStringLiteral("NoSuchMessage")), QString());
}

void TestLocalisation::translateMatchesEntriesByPositionAndIsStable()
{
    const LanguageFile english = languageFrom(SampleEnglish);
    // Translate returns a translated copy. Keys match regardless of case, and any text without a
    // key keeps its current value.
    const WindowTexts once = Translate(sampleWindow(), english);
    QCOMPARE(once.caption, QStringLiteral("Opening hours"));
    QCOMPARE(once.controls.at(0).caption, QStringLiteral("Monday"));
    QCOMPARE(once.controls.at(1).caption, QStringLiteral("Confirm"));
    QCOMPARE(once.controls.at(1).hint, QStringLiteral("Envoyer")); // no key: kept
    QCOMPARE(once.controls.at(2).hint, QStringLiteral("Help"));
    QCOMPARE(once.controls.at(3).caption, QStringLiteral("Matin"));
    // Entries by position; the third has no key and keeps its text; the drop-down's text
    // follows its selected entry.
    QCOMPARE(
        once.controls.at(4).items,
        QStringList({QStringLiteral("Yes"), QStringLiteral("No"), QString::fromUtf8("Peut-être")}));
    QCOMPARE(once.controls.at(4).caption, QStringLiteral("No"));

    // Translating an already translated window changes nothing: the entries come back in the same
    // order with the same texts.
    const WindowTexts twice = Translate(once, english);
    QCOMPARE(TranslationEntries(twice).size(), TranslationEntries(once).size());
    for (qsizetype i = 0; i < TranslationEntries(once).size(); ++i)
        QCOMPARE(TranslationEntries(twice).at(i).text, TranslationEntries(once).at(i).text);

    // A language without a file keeps everything.
    const WindowTexts none = Translate(sampleWindow(), LanguageFile());
    QCOMPARE(none.caption, QStringLiteral("Horaires"));
    QCOMPARE(none.controls.at(4).items.at(0), QStringLiteral("Oui"));

    // A window whose caption comes from elsewhere keeps it.
    WindowTexts main = sampleWindow();
    // With captionTranslated false, Translate leaves the window caption as it is even though the
    // file has a key for it.
    main.captionTranslated = false;
    QCOMPARE(Translate(main, english).caption, QStringLiteral("Horaires"));
}

void TestLocalisation::translationEntriesNameEveryKey()
{
    // Entries follow the window: its caption first, then each control in order. A label and a
    // radio button give a Caption, a button gives a Caption and a Hint, and a tool button gives
    // only a lowercase hint. A list gives one Items.N key per entry followed by its Caption.
    QStringList keys;
    for (const TranslationEntry &entry : TranslationEntries(sampleWindow()))
        keys.append(entry.key);
    QCOMPARE(keys,
             QStringList({"timeForm.Caption", "timeForm.Label1.Caption", "timeForm.Button9.Caption",
                          "timeForm.Button9.Hint", "timeForm.tb1.hint", "timeForm.rb1.Caption",
                          "timeForm.ComboBox1Items.0", "timeForm.ComboBox1Items.1",
                          "timeForm.ComboBox1Items.2", "timeForm.ComboBox1.Caption"}));
}

void TestLocalisation::templateOverwritesItsKeysAndKeepsOthers()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(TranslationTemplateFile);
    // The old file holds a translator's note, one of this window's keys with an old value, a key
    // from another window and two messages.
    writeBytes(path,
               "; notes of the translator\n[Translations]\ntimeForm.Caption=old\n"
               "other.Caption=kept\n[Message]\nnofile=old\nSendingOk=old\n");
    MessageTable messages;
    messages.setText(Msg::SendingOk, QStringLiteral("Envoi réussi"));
    messages.setText(Msg::StartPreview, QStringLiteral("Aperçu"));
    QString error;
    // The template takes its texts from the window as it stands and its messages from the table.
    QVERIFY2(WriteTranslationTemplate(path, {sampleWindow()}, messages, &error), qPrintable(error));

    const IniFile written = IniFile::load(path);
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("timeForm.Caption")),
             QStringLiteral("Horaires"));
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("other.Caption")),
             QStringLiteral("kept"));
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("timeForm.Button9.Hint")),
             QStringLiteral("Envoyer"));
    QCOMPARE(written.readString(TranslationsSection, QStringLiteral("timeForm.ComboBox1Items.2")),
             QString::fromUtf8("Peut-être"));
    // The radio button's key is written with a lowercase caption.
    QVERIFY(written.keys(TranslationsSection).contains(QStringLiteral("timeForm.rb1.caption")));
    // The link's messages, and only those.
    QCOMPARE(written.readString(MessageSection, Msg::SendingOk), QString::fromUtf8("Envoi réussi"));
    // nofile has no text in the table, so it is written with an empty value instead of keeping
    // "old".
    QCOMPARE(written.readString(MessageSection, Msg::nofile, QStringLiteral("x")), QString());
    // strlenError is written even though the table holds no text for it, while StartPreview, which
    // has text, is left out.
    QVERIFY(written.hasKey(MessageSection, Msg::strlenError));
    QVERIFY(!written.hasKey(MessageSection, Msg::StartPreview));
    // The old file's comment lines survive the rewrite.
    QVERIFY(written.serialize().contains("; notes of the translator"));
}

void TestLocalisation::storeLanguageKeepsOtherSettings()
{
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    // A settings file with another section before [Language], in Windows line endings.
    writeBytes(folder.settingsFile(),
               "[system]\r\ncommport=4\r\n[Language]\r\nLanguage=FRANCAIS\r\n");
    QString error;
    // Only the Language key changes, and commport in [system] still reads back as 4.
    QVERIFY2(StoreLanguage(folder, QStringLiteral("ITALIANO"), &error), qPrintable(error));
    const IniFile settings = IniFile::load(folder.settingsFile());
    QCOMPARE(settings.readString(QStringLiteral("Language"), QStringLiteral("Language")),
             QStringLiteral("ITALIANO"));
    QCOMPARE(settings.readInt(QStringLiteral("system"), QStringLiteral("commport"), 1), 4);

    // A settings file in a folder that does not exist cannot be written: said, not hidden.
    QVERIFY(!StoreLanguage(ProgramFolder(dir.filePath(QStringLiteral("missing/deeper"))),
                           QStringLiteral("ENGLISH"), &error));
    QVERIFY(!error.isEmpty());
}

void TestLocalisation::shippedFilesHoldEveryMessage_data()
{
    testing::AddShippedLanguageRows();
}

void TestLocalisation::shippedFilesHoldEveryMessage()
{
    QFETCH(QString, language);
    // Without the variable the rows are skipped, not failed.
    const QString seed = qEnvironmentVariable("TESSARO_SEED_DIR");
    if (seed.isEmpty())
        QSKIP("TESSARO_SEED_DIR is not set");
    const LanguageFile file = LanguageFile::load(ProgramFolder(seed), language);
    QVERIFY2(file.exists(), qPrintable(LanguageFile::pathOf(ProgramFolder(seed), language)));
    // Shipped files are UTF-8.
    QFile raw(LanguageFile::pathOf(ProgramFolder(seed), language));
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(IsValidUtf8(raw.readAll()));
    // Every defined message must be present in its own section.
    for (const MessageTable::Definition &definition : MessageTable::definitions()) {
        QVERIFY2(file.ini().hasKey(definition.section, definition.key),
                 qPrintable(QStringLiteral("[%1] %2 missing in %3.ini")
                                .arg(definition.section, definition.key, language)));
    }
    MessageTable messages;
    messages.readFrom(file);
    // The yes word fills three characters and the separator is the fourth.
    const QString yesNo = messages.text(Msg::YES_NO);
    // For example, "OUI NON" passes: it has seven characters and a blank at index 3.
    QVERIFY2(yesNo.size() > 4 && yesNo.at(3).isSpace(), qPrintable(yesNo));
    QVERIFY(!SplitYesNo(yesNo).yes.trimmed().isEmpty());
    QVERIFY(!SplitYesNo(yesNo).no.trimmed().isEmpty());
}

void TestLocalisation::shippedFilesNameEveryAnimationAndEffect_data()
{
    shippedFilesHoldEveryMessage_data();
}

void TestLocalisation::shippedFilesNameEveryAnimationAndEffect()
{
    QFETCH(QString, language);
    const QString seed = qEnvironmentVariable("TESSARO_SEED_DIR");
    if (seed.isEmpty())
        QSKIP("TESSARO_SEED_DIR is not set");
    const ProgramFolder folder(seed);
    const IniFile settings = IniFile::load(folder.settingsFile());
    const LanguageFile file = LanguageFile::load(folder, language);
    const IniFile &names = file.ini();
    const QString translations = QStringLiteral("Translations");
    // Reads a comma-separated list from [AnimationList] in the settings file, dropping empty parts
    // and surrounding spaces, so " 1, 2,,3" gives 1, 2, 3.
    const auto numbers = [&](const char *key) {
        QList<int> list;
        for (const QString &part :
             settings.readString(QStringLiteral("AnimationList"), QLatin1String(key))
                 .split(u',', Qt::SkipEmptyParts))
            list.append(part.trimmed().toInt());
        return list;
    };
    // Animation names are the entries of filetypeForm.ComboBox2Items, by index.
    const auto animationName = [&](int index) {
        return names.readString(translations,
                                QStringLiteral("filetypeForm.ComboBox2Items.%1").arg(index));
    };

    // Each family's catalogue: French names an animation by its number, the other languages by
    // its place in the list, so a place must hold the same animation in every family.
    const QList<int> hd = numbers("SpecilList") + numbers("LDList");
    const QList<QList<int>> families {hd, numbers("SpecilList") + numbers("GBList"),
                                      numbers("GBList")};
    // At least 20 animations are expected.
    QVERIFY(hd.size() >= 20);
    QSet<QString> seen;
    for (qsizetype p = 0; p < hd.size(); ++p) {
        const QString name = language == u"FRANCAIS" ? animationName(hd[p] - 1) : animationName(p);
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(QStringLiteral("animation %1").arg(hd[p])));
        QVERIFY2(!seen.contains(name), qPrintable(name + QStringLiteral(" named twice")));
        seen.insert(name);
    }
    // Each place of every family must hold the same number as hd; hd.value gives 0 past hd's end.
    for (const QList<int> &family : families)
        for (qsizetype p = 0; p < family.size(); ++p)
            QCOMPARE(family[p], hd.value(p));

    // The effects: the settings file's names, and the two effect lists and the list the user sees
    // in every language, "none" first in the exit list.
    const QString mode = QStringLiteral("mode");
    // [mode] count gives the number of effects, and each of mode1 to modeN must name one.
    const int count = settings.readInt(mode, QStringLiteral("count"), 0);
    QVERIFY(count >= 17);
    QVERIFY(!settings.readString(mode, QStringLiteral("no")).isEmpty());
    QSet<QString> effects;
    for (int n = 1; n <= count; ++n) {
        QVERIFY(!settings.readString(mode, QStringLiteral("mode%1").arg(n)).isEmpty());
        // Effect n is entry n-1 of the entry list but entry n of the exit list, whose entry 0, the
        // "none" choice, is checked at the end.
        const QString entry
            = names.readString(translations, QStringLiteral("tpform.ComboBox1Items.%1").arg(n - 1));
        QVERIFY2(!entry.isEmpty(), qPrintable(QStringLiteral("effect %1").arg(n)));
        QCOMPARE(names.readString(translations, QStringLiteral("tpform.ComboBox2Items.%1").arg(n)),
                 entry);
        // No two effects may share a name.
        QVERIFY2(!effects.contains(entry), qPrintable(entry + QStringLiteral(" named twice")));
        effects.insert(entry);
    }
    QVERIFY(!names.readString(translations, QStringLiteral("tpform.ComboBox2Items.0")).isEmpty());
}

void TestLocalisation::effectNamesFromEitherKey_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("names");
    // Three empty names, for a file where neither key is found.
    const QStringList none {QString(), QString(), QString()};
    // LanguageEffectNames(file, 3) reads three names. Each comes from tpform.ComboBox1Items.N,
    // falling back to tpform.lst2Items.N when that key is missing or empty. tpform.ComboBox2Items
    // is not read, and a name found under neither key is empty.
    QTest::newRow("the selector's key") << QByteArray("tpform.ComboBox1Items.0=Fixed\n"
                                                      "tpform.ComboBox1Items.2=Fade\n")
                                        << QStringList {"Fixed", "", "Fade"};
    QTest::newRow("only the older key") << QByteArray("tpform.lst2Items.0=Still\n"
                                                      "tpform.lst2Items.1=Blink\n")
                                        << QStringList {"Still", "Blink", ""};
    QTest::newRow("the selector's key first, the older one where it is missing or empty")
        << QByteArray("tpform.ComboBox1Items.0=Fixed\ntpform.ComboBox1Items.1=\n"
                      "tpform.lst2Items.0=Still\ntpform.lst2Items.1=Blink\n"
                      "tpform.lst2Items.2=Fade\n")
        << QStringList {"Fixed", "Blink", "Fade"};
    QTest::newRow("neither") << QByteArray("tpform.ComboBox2Items.1=Out\n") << none;
}

void TestLocalisation::effectNamesFromEitherKey()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QCOMPARE(LanguageEffectNames(languageFrom("[Translations]\n" + file), 3), names);
}

void TestLocalisation::portTroubleTexts_data()
{
    QTest::addColumn<int>("problem");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<QString>("detail");
    // Without a language the texts are English, so the command line still says what happened.
    QTest::newRow("not found") << int(PortProblem::NotFound)
                               << "The transmitter's port /dev/tty%2 does not exist."
                               << "Check that the transmitter is plugged in, or choose its port "
                                  "in the port settings.\nThe system says: gone";
    QTest::newRow("busy") << int(PortProblem::Busy)
                          << "The transmitter's port /dev/tty%2 is in use by another program."
                          << "Wait until its operation with the crosses ends, or close it "
                             "(another Tessaro, tessaroctl, a terminal program), then try "
                             "again.\nThe system says: gone";
    // A problem of the Other kind has no headline, only a detail naming the port.
    QTest::newRow("driver") << int(PortProblem::Other) << ""
                            << "The port /dev/tty%2 could not be opened.\nThe system says: gone";
}

void TestLocalisation::portTroubleTexts()
{
    QFETCH(int, problem);
    QFETCH(QString, headline);
    QFETCH(QString, detail);
    // A port name holding a placeholder of its own is shown as it is.
    const PortTrouble trouble {PortProblem(problem), QStringLiteral("/dev/tty%2"),
                               QStringLiteral("gone")};
    // With an empty MessageTable every text falls back to English. The port name is put in once,
    // so its own %2 is never filled.
    const PortTroubleText english = DescribePortTrouble(trouble, MessageTable());
    QCOMPARE(english.headline, headline);
    QCOMPARE(english.detail, detail);

    // The message table of the language wins.
    MessageTable messages;
    // Only the not-found title and the system line are set, so only the NotFound headline is
    // compared. Every row's detail must still end with the Dutch system line.
    messages.setText(Msg::PortNotFoundTitle, QStringLiteral("Poort %1 bestaat niet."));
    messages.setText(Msg::PortSystemText, QStringLiteral("Systeem: %1"));
    const PortTroubleText dutch = DescribePortTrouble(trouble, messages);
    if (trouble.problem == PortProblem::NotFound)
        QCOMPARE(dutch.headline, QStringLiteral("Poort /dev/tty%2 bestaat niet."));
    QVERIFY(dutch.detail.endsWith(QStringLiteral("\nSysteem: gone")));
}

QTEST_GUILESS_MAIN(TestLocalisation)
#include "tst_localisation.moc"
