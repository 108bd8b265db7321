/*
 * Qt Test cases for the core layer: cross-number checks and model families, `IniFile` reading,
 * rewriting, text encodings and failure handling, `ProgramFolder` root choice, seeding,
 * shipped-data lookup and tidying, stored path mapping, and byte strings. The helpers write
 * fixture files, and `Installation` builds a temporary installed tree with a settings file and
 * shipped data beside `bin`. Each test uses its own `QTemporaryDir`, so no state is shared between
 * cases. The half-way save test lowers the process's file-size limit and ignores `SIGXFSZ` around
 * one save call only.
 */
#include "core/AtomicFile.h"
#include "core/ByteString.h"
#include "core/CrossNumber.h"
#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "core/TextEncoding.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace tessaro;

namespace {

// A file that cannot be opened reads as an empty array, so content comparisons fail instead of
// aborting.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// On an open failure `QVERIFY` records the failure and returns from this helper only; the calling
// test goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Creates the parent folders first, so nested fixture paths can be written in one call.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    writeAll(path, bytes);
}

// An installed tree: bin/ and the shipped data where the programs look for it.
struct Installation
{
    // Members are initialised in declaration order: the temporary directory, then `bin` inside it,
    // then `data`, which `seedDirectory` derives from `bin`.
    QTemporaryDir dir;
    QString bin = dir.filePath(QStringLiteral("usr/bin"));
    QString data = tessaro::ProgramFolder::seedDirectory(bin);
    QStringList shipped {QStringLiteral("language/ENGLISH.ini"),
                         QStringLiteral("language/FRANCAIS.ini"), QStringLiteral("FAQ/FAQ_en.pdf"),
                         QStringLiteral("video/date/date-s.gif"), QStringLiteral("video/7.gif")};
    // Each shipped file holds "shipped " plus its own name, so a test can tell any copy apart from
    // the installed file.
    Installation()
    {
        QDir().mkpath(bin);
        writeFile(data + QStringLiteral("/tiaoping.ini"),
                  "[Language]\nLanguage=ENGLISH\n[AnimationList]\nLDList=1,2,3\n");
        for (const QString &file : shipped)
            writeFile(data + u'/' + file, "shipped " + file.toUtf8());
        writeFile(data + QStringLiteral("/demo/demo-programme.json"), "{}");
    }
};

} // namespace

class TestCore : public QObject
{
    Q_OBJECT

private slots:
    void crossNumberValidity_data();
    void crossNumberValidity();
    void modelFamily_data();
    void modelFamily();

    void iniReadsWithoutRegardToCase();
    void iniDefaultsAndNumbers_data();
    void iniDefaultsAndNumbers();
    void iniKeepsOrderAndCommentsOnRewrite();
    void iniReadsWindows1252();
    void iniReadsUtf16WithByteOrderMark_data();
    void iniReadsUtf16WithByteOrderMark();
    void iniNotReadCleanlyIsNeverRewritten_data();
    void iniNotReadCleanlyIsNeverRewritten();
    void iniSaveFailingHalfwayKeepsOldFile();
    void iniSaveToMissingFolderIsReported();

    void programFolderChoosesRoot();
    void programFolderSeedsWithoutOverwriting();
    void programFolderReadsShippedDataWhereInstalled();
    void programFolderTidiesAnEarlierSeedOnce();
    void programFolderPortableIsUntouched();
    void storedPathsAndPlainNames_data();
    void storedPathsAndPlainNames();

    void byteStringsKeepLowBytes();
};

// Per these rows, a valid number is two upper-case ASCII letters, three digits, a hyphen and four
// digits; case, length, the hyphen and non-ASCII letters each make it invalid.
void TestCore::crossNumberValidity_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("valid");
    QTest::newRow("typical") << "LD010-0006" << true;
    QTest::newRow("lower-case letters") << "ld010-0006" << false;
    QTest::newRow("letter among digits") << "LD01A-0006" << false;
    QTest::newRow("no hyphen") << "LD01000006" << false;
    QTest::newRow("too short") << "LD010-006" << false;
    QTest::newRow("too long") << "LD010-00061" << false;
    QTest::newRow("accented letter") << QString::fromUtf8("ÉD010-0006") << false;
    QTest::newRow("empty") << "" << false;
}

void TestCore::crossNumberValidity()
{
    QFETCH(QString, number);
    QFETCH(bool, valid);
    QCOMPARE(IsValidCrossNumber(number), valid);
}

// The digit after the two letters moves the family. GB with 0 or 1 stays family 1 "GB", while GB
// with 2 or 3 goes to 2 "HD". FP with 4 and HD with 5 fall to family 3 "BC", the same as BC
// itself.
void TestCore::modelFamily_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("family");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("LD0") << "LD010-0006" << 2 << "HD";
    QTest::newRow("GB1") << "GB105-0001" << 1 << "GB";
    QTest::newRow("GB0") << "GB005-0001" << 1 << "GB";
    QTest::newRow("GB2 is HD") << "GB205-0001" << 2 << "HD";
    QTest::newRow("GB3 is HD") << "GB305-0001" << 2 << "HD";
    QTest::newRow("CF0 is HD") << "CF010-0001" << 2 << "HD";
    QTest::newRow("HD4") << "HD410-0001" << 2 << "HD";
    QTest::newRow("FP0") << "FP010-0001" << 0 << "FP";
    QTest::newRow("FP3") << "FP310-0001" << 0 << "FP";
    QTest::newRow("FP4 unknown") << "FP410-0001" << 3 << "BC";
    QTest::newRow("BC0") << "BC000-0001" << 3 << "BC";
    QTest::newRow("HD5 unknown") << "HD510-0001" << 3 << "BC";
}

void TestCore::modelFamily()
{
    QFETCH(QString, number);
    QFETCH(int, family);
    QFETCH(QString, suffix);
    QCOMPARE(static_cast<int>(ModelFamilyOf(number)), family);
    QCOMPARE(FolderSuffix(ModelFamilyOf(number)), suffix);
}

// Section and key names match whatever their case; a write spelt differently replaces the entry,
// which the key count staying at 2 shows.
void TestCore::iniReadsWithoutRegardToCase()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("case.ini"));
    writeAll(path, "[System]\r\nCommPort=4\r\nCaption=Pharmacie du Centre\r\n");
    IniFile ini = IniFile::load(path);
    QCOMPARE(ini.readInt(QStringLiteral("system"), QStringLiteral("commport"), 1), 4);
    QCOMPARE(ini.readString(QStringLiteral("SYSTEM"), QStringLiteral("caption")),
             QStringLiteral("Pharmacie du Centre"));

    // A write with other spelling replaces the entry instead of adding a second one.
    ini.writeInt(QStringLiteral("system"), QStringLiteral("COMMPORT"), 7);
    QCOMPARE(ini.keys(QStringLiteral("system")).size(), 2);
    QCOMPARE(ini.readInt(QStringLiteral("System"), QStringLiteral("CommPort"), 1), 7);
}

// `readInt` falls back to 15 for an absent key, words, non-numbers and lists. The `readBool`
// default is true, so only the "0" and "false" rows show a value actually parsed as false.
void TestCore::iniDefaultsAndNumbers_data()
{
    QTest::addColumn<QByteArray>("value"); // empty: the key is absent
    QTest::addColumn<int>("asInt");
    QTest::addColumn<bool>("asBool");
    QTest::newRow("absent") << QByteArray() << 15 << true;
    QTest::newRow("one") << QByteArray("1") << 1 << true;
    QTest::newRow("zero") << QByteArray("0") << 0 << false;
    QTest::newRow("negative") << QByteArray("-3") << -3 << true;
    QTest::newRow("word true") << QByteArray("True") << 15 << true;
    QTest::newRow("word false") << QByteArray("false") << 15 << false;
    QTest::newRow("not a number") << QByteArray("abc") << 15 << true;
    QTest::newRow("raw list stays text") << QByteArray("01,02,04") << 15 << true;
}

void TestCore::iniDefaultsAndNumbers()
{
    QFETCH(QByteArray, value);
    QFETCH(int, asInt);
    QFETCH(bool, asBool);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("values.ini"));
    // An empty value row writes the section without the key.
    writeAll(path, value.isEmpty() ? QByteArray("[system]\n") : "[system]\nkey=" + value + '\n');
    const IniFile ini = IniFile::load(path);
    QCOMPARE(ini.readInt(QStringLiteral("system"), QStringLiteral("key"), 15), asInt);
    QCOMPARE(ini.readBool(QStringLiteral("system"), QStringLiteral("key"), true), asBool);
    if (!value.isEmpty())
        QCOMPARE(ini.readString(QStringLiteral("system"), QStringLiteral("key")),
                 QString::fromLatin1(value));
}

// A rewrite keeps the leading comment and the key order, appends a new key at the end of its
// section, and writes `true` as 1.
void TestCore::iniKeepsOrderAndCommentsOnRewrite()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("order.ini"));
    writeAll(path, "; shop settings\n[system]\nzeta=1\nalpha=2\n[time]\nstarth1.1=08\n");
    IniFile ini = IniFile::load(path);
    ini.writeBool(QStringLiteral("system"), QStringLiteral("font"), true);
    ini.writeString(QStringLiteral("time"), QStringLiteral("starth1.1"), QStringLiteral("09"));
    QVERIFY(ini.save());

    const QByteArray written = readAll(path);
    QVERIFY(written.contains("; shop settings"));
    QVERIFY(written.indexOf("zeta=1") < written.indexOf("alpha=2"));
    QVERIFY(written.indexOf("alpha=2") < written.indexOf("font=1"));
    const IniFile reread = IniFile::load(path);
    QCOMPARE(reread.sectionLines(QStringLiteral("system")),
             (QStringList {QStringLiteral("zeta=1"), QStringLiteral("alpha=2"),
                           QStringLiteral("font=1")}));
    QCOMPARE(reread.readString(QStringLiteral("time"), QStringLiteral("starth1.1")),
             QStringLiteral("09"));
}

// Builds UTF-16 by hand: the row's byte-order mark, then each code unit as two bytes in that
// order; every character here is in the BMP, so each is one unit.
void TestCore::iniReadsUtf16WithByteOrderMark_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text
        = QString::fromUtf8("[system]\r\ncheck=1\r\n[Language]\r\nLanguage=Fran\u00e7ais\r\n");
    QByteArray little("\xFF\xFE"), big("\xFE\xFF");
    for (QChar c : text) {
        little.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("little-endian") << little;
    QTest::newRow("big-endian") << big;
}

// Loading must give no error, and after a save the file must reread with the old keys, the new key
// and the `Language` section.
void TestCore::iniReadsUtf16WithByteOrderMark()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    writeAll(path, bytes);
    QString error;
    IniFile ini = IniFile::load(path, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(ini.readInt(QStringLiteral("system"), QStringLiteral("check"), 0), 1);
    QCOMPARE(ini.readString(QStringLiteral("Language"), QStringLiteral("Language")),
             QString::fromUtf8("Fran\u00e7ais"));
    // Rewritten as UTF-8 with everything it held.
    ini.writeInt(QStringLiteral("system"), QStringLiteral("style"), 2);
    QVERIFY(ini.save(&error));
    const IniFile again = IniFile::load(path);
    QCOMPARE(again.readInt(QStringLiteral("system"), QStringLiteral("check"), 0), 1);
    QCOMPARE(again.readInt(QStringLiteral("system"), QStringLiteral("style"), 0), 2);
    QVERIFY(again.hasSection(QStringLiteral("Language")));
}

void TestCore::iniNotReadCleanlyIsNeverRewritten_data()
{
    QTest::addColumn<QString>("kind");
    // Four inputs that cannot be read as settings: larger than `MaxFileSize`, containing NUL
    // bytes, a device, and a folder.
    QTest::newRow("larger than a settings file can be") << "large";
    QTest::newRow("binary bytes") << "binary";
    QTest::newRow("a device") << "device";
    QTest::newRow("a folder") << "folder";
}

void TestCore::iniNotReadCleanlyIsNeverRewritten()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    QByteArray bytes;
    // Padding `MaxFileSize` characters plus the header puts the file strictly over the limit.
    if (kind == u"large")
        bytes = "[system]\ncheck=1\nCaption=" + QByteArray(IniFile::MaxFileSize, 'x') + '\n';
    else if (kind == u"binary")
        bytes = QByteArray("[system]\ncheck=1\n\0\0\0", 20);
    // The device and folder cases leave `bytes` empty, so the content check at the end is skipped
    // for them.
    if (kind == u"device")
        path = QStringLiteral("/dev/zero");
    else if (kind == u"folder")
        QVERIFY(QDir().mkpath(path));
    else
        writeAll(path, bytes);

    QString error;
    IniFile ini = IniFile::load(path, &error);
    // The load error must name the path and equal `readError()`, and a later save must fail with
    // its own error, leaving the file's bytes as they were.
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(ini.readError(), error);
    ini.writeInt(QStringLiteral("system"), QStringLiteral("check"), 0);
    QString saveError;
    QVERIFY(!ini.save(&saveError));
    QVERIFY(!saveError.isEmpty());
    if (!bytes.isEmpty())
        QCOMPARE(readAll(path), bytes);
}

void TestCore::iniReadsWindows1252()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("FRANCAIS.ini"));
    // "Fermé – 8 €" in Windows-1252: é = E9, en dash = 96, euro = 80.
    writeAll(path, "[Message]\nClosed=Ferm\xE9 \x96 8 \x80\n");
    const IniFile ini = IniFile::load(path);
    QCOMPARE(ini.readString(QStringLiteral("Message"), QStringLiteral("Closed")),
             QString::fromUtf8("Fermé – 8 €"));

    // The same text in UTF-8 reads the same.
    writeAll(path, "[Message]\nClosed=Ferm\xC3\xA9 \xE2\x80\x93 8 \xE2\x82\xAC\n");
    // Both encodings must read as the same string, and `EncodeWindows1252` must turn that string
    // back into the single-byte form.
    QCOMPARE(IniFile::load(path).readString(QStringLiteral("Message"), QStringLiteral("Closed")),
             QString::fromUtf8("Fermé – 8 €"));
    QCOMPARE(EncodeWindows1252(QString::fromUtf8("Fermé – 8 €")),
             QByteArray("Ferm\xE9 \x96 8 \x80"));
}

void TestCore::iniSaveFailingHalfwayKeepsOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("tiaoping.ini"));
    const QByteArray old = "[system]\ncheck=1\n";
    writeAll(path, old);

    IniFile ini = IniFile::load(path);
    // 4096 characters of padding make the rewritten file larger than the 1 KiB limit set below.
    ini.writeString(QStringLiteral("system"), QStringLiteral("padding"), QString(4096, u'x'));

    // Let the file system refuse every byte past 1 KiB: the disk is "full" half-way.
    rlimit saved {};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    // With `SIGXFSZ` ignored, a write past the limit fails with an error instead of ending the
    // test process.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    QString error;
    const bool saved_ok = ini.save(&error);
    // Both the limit and the signal handler are restored before any check, so a failing check does
    // not leave them changed.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!saved_ok);
    QVERIFY2(error.contains(path), qPrintable(error));
    QCOMPARE(readAll(path), old);
    // Only the original file remains, so a failed save leaves no temporary file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {QStringLiteral("tiaoping.ini")});
}

// Saving into a folder that does not exist must fail with an error rather than succeed silently.
void TestCore::iniSaveToMissingFolderIsReported()
{
    QTemporaryDir dir;
    IniFile ini(dir.filePath(QStringLiteral("missing/tiaoping.ini")));
    ini.writeInt(QStringLiteral("system"), QStringLiteral("check"), 0);
    QString error;
    QVERIFY(!ini.save(&error));
    QVERIFY(!error.isEmpty());
}

// A non-empty first argument wins. Otherwise the second folder is used when it holds
// `tiaoping.ini`, and otherwise the user path.
void TestCore::programFolderChoosesRoot()
{
    QTemporaryDir portable;
    writeAll(portable.filePath(QStringLiteral("tiaoping.ini")), "[system]\n");
    QTemporaryDir plain;
    const QString user = QStringLiteral("/home/someone/.local/share/Tessaro");

    QCOMPARE(ProgramFolder::chooseRoot(plain.path(), portable.path(), user), plain.path());
    QCOMPARE(ProgramFolder::chooseRoot(QString(), portable.path(), user), portable.path());
    QCOMPARE(ProgramFolder::chooseRoot(QString(), plain.path(), user), user);
}

// Seeding copies the settings and language files but not the demo folder, and creates each
// standard folder; `path()` also accepts a backslash name.
void TestCore::programFolderSeedsWithoutOverwriting()
{
    QTemporaryDir seed;
    QVERIFY(QDir(seed.path()).mkpath(QStringLiteral("language")));
    writeAll(seed.filePath(QStringLiteral("tiaoping.ini")), "[system]\ncheck=0\n");
    writeAll(seed.filePath(QStringLiteral("language/ENGLISH.ini")), "[Translations]\n");
    QVERIFY(QDir(seed.path()).mkpath(QStringLiteral("demo")));
    writeAll(seed.filePath(QStringLiteral("demo/demo-programme.json")), "{}");

    QTemporaryDir target;
    const ProgramFolder folder(target.filePath(QStringLiteral("shop")));
    QVERIFY(folder.seedFrom(seed.path()));
    QCOMPARE(readAll(folder.settingsFile()), QByteArray("[system]\ncheck=0\n"));
    QVERIFY(QFile::exists(folder.path(QStringLiteral("language\\ENGLISH.ini"))));
    QVERIFY(!QFile::exists(folder.path(QStringLiteral("demo"))));
    for (const QString &sub : ProgramFolder::standardFolders())
        QVERIFY2(QFileInfo(folder.path(sub)).isDir(), qPrintable(sub));

    // A second seeding keeps what the user changed.
    writeAll(folder.settingsFile(), "[system]\ncheck=1\n");
    QVERIFY(folder.seedFrom(seed.path()));
    QCOMPARE(readAll(folder.settingsFile()), QByteArray("[system]\ncheck=1\n"));
}

// With no settings beside `bin`, the user folder becomes the root, and only a settings file with
// the `Language` section is written there.
void TestCore::programFolderReadsShippedDataWhereInstalled()
{
    const Installation installed;
    QTemporaryDir home;
    const QString user = home.filePath(QStringLiteral("Tessaro"));
    QString error;
    const ProgramFolder folder = ProgramFolder::open(QString(), installed.bin, user, &error);
    QVERIFY2(!folder.isNull(), qPrintable(error));
    QCOMPARE(folder.root(), user);

    // A first start copies no shipped data: only the settings, which are the user's; the
    // catalogue in them is read from the installed file.
    const IniFile own = IniFile::load(folder.settingsFile());
    QCOMPARE(own.readString(QStringLiteral("Language"), QStringLiteral("Language")),
             QStringLiteral("ENGLISH"));
    QVERIFY(!own.hasSection(QStringLiteral("AnimationList")));
    // `readSettings` adds the installed catalogue section to the user's settings, and the merged
    // result cannot be saved.
    const IniFile read = folder.readSettings();
    QCOMPARE(read.readString(QStringLiteral("AnimationList"), QStringLiteral("LDList")),
             QStringLiteral("1,2,3"));
    QVERIFY(!read.save());
    // No shipped file is copied; `shippedFile` resolves each one to the installed data, and a name
    // shipped nowhere to the folder's own path.
    for (const QString &file : installed.shipped) {
        QVERIFY2(!QFileInfo::exists(folder.path(file)), qPrintable(file));
        QCOMPARE(folder.shippedFile(file), installed.data + u'/' + file);
    }
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("demo"))));
    for (const QString &sub : ProgramFolder::standardFolders())
        QVERIFY2(QFileInfo(folder.path(sub)).isDir(), qPrintable(sub));
    // Stored names use backslashes; a name shipped nowhere stays the folder's own.
    QCOMPARE(folder.shippedFile(QStringLiteral("FAQ\\FAQ_en.pdf")),
             installed.data + QStringLiteral("/FAQ/FAQ_en.pdf"));
    QCOMPARE(folder.shippedFile(QStringLiteral("video\\9.gif")),
             folder.path(QStringLiteral("video/9.gif")));

    // What the user puts in the folder wins, and both kinds are listed.
    writeFile(folder.path(QStringLiteral("language/ENGLISH.ini")), "mine");
    writeFile(folder.path(QStringLiteral("language/DEUTSCH.ini")), "mine");
    QCOMPARE(folder.shippedFile(QStringLiteral("language\\ENGLISH.ini")),
             folder.path(QStringLiteral("language/ENGLISH.ini")));
    // The list joins the user's files and the shipped ones, with a name in both listed once.
    QStringList names
        = folder.shippedFileNames(QStringLiteral("language"), {QStringLiteral("*.ini")});
    names.sort();
    QCOMPARE(names,
             (QStringList {QStringLiteral("DEUTSCH.ini"), QStringLiteral("ENGLISH.ini"),
                           QStringLiteral("FRANCAIS.ini")}));
}

void TestCore::programFolderTidiesAnEarlierSeedOnce()
{
    // The folder is seeded as an earlier start would have left it, then the user changes one
    // language file, the settings, and adds a video.
    Installation installed;
    QTemporaryDir home;
    const QString user = home.filePath(QStringLiteral("Tessaro"));
    // What an earlier version left: a copy of everything shipped, then the user's changes.
    QVERIFY(ProgramFolder(user).seedFrom(installed.data));
    writeAll(user + QStringLiteral("/language/ENGLISH.ini"), "changed by the user");
    writeAll(user + QStringLiteral("/tiaoping.ini"),
             "[Language]\nLanguage=FRANCAIS\n[AnimationList]\nLDList=1,2,3\n");
    writeFile(user + QStringLiteral("/video/own/mine.gif"), "added by the user");

    QString error;
    // Opening tidies the earlier copy: changed and added files stay, files still equal to the
    // shipped ones go, and the `AnimationList` section equal to the installed one leaves the
    // settings.
    const ProgramFolder folder = ProgramFolder::open(QString(), installed.bin, user, &error);
    QVERIFY2(!folder.isNull(), qPrintable(error));
    QCOMPARE(readAll(folder.path(QStringLiteral("language/ENGLISH.ini"))),
             QByteArray("changed by the user"));
    QCOMPARE(folder.shippedFile(QStringLiteral("language\\ENGLISH.ini")),
             folder.path(QStringLiteral("language/ENGLISH.ini")));
    // The settings stay the user's; the catalogue section still as shipped is left to the
    // installed file, one the user changed stays and wins.
    const IniFile own = IniFile::load(folder.settingsFile());
    QCOMPARE(own.readString(QStringLiteral("Language"), QStringLiteral("Language")),
             QStringLiteral("FRANCAIS"));
    QVERIFY(!own.hasSection(QStringLiteral("AnimationList")));
    // Once the user writes the catalogue section again, `readSettings` returns the user's value
    // over the installed one.
    IniFile changed = IniFile::load(folder.settingsFile());
    changed.writeString(QStringLiteral("AnimationList"), QStringLiteral("LDList"),
                        QStringLiteral("4,5"));
    QVERIFY(changed.save());
    QCOMPARE(
        folder.readSettings().readString(QStringLiteral("AnimationList"), QStringLiteral("LDList")),
        QStringLiteral("4,5"));
    QVERIFY(QFileInfo::exists(folder.path(QStringLiteral("video/own/mine.gif"))));
    for (const QString &file :
         {QStringLiteral("language/FRANCAIS.ini"), QStringLiteral("FAQ/FAQ_en.pdf"),
          QStringLiteral("video/7.gif"), QStringLiteral("video/date/date-s.gif")})
        QVERIFY2(!QFileInfo::exists(folder.path(file)), qPrintable(file));
    // Folders only the copies filled go; the standard ones and the user's stay.
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("FAQ"))));
    QVERIFY(!QFileInfo::exists(folder.path(QStringLiteral("video/date"))));
    QVERIFY(QFileInfo(folder.path(QStringLiteral("language"))).isDir());

    // Once: a file put back later equal to the shipped one is the user's choice and stays.
    writeAll(folder.path(QStringLiteral("language/FRANCAIS.ini")),
             readAll(installed.data + QStringLiteral("/language/FRANCAIS.ini")));
    QVERIFY(!ProgramFolder::open(QString(), installed.bin, user).isNull());
    QVERIFY(QFileInfo::exists(folder.path(QStringLiteral("language/FRANCAIS.ini"))));
}

void TestCore::programFolderPortableIsUntouched()
{
    const Installation installed;
    // A portable install: the programs and their folder in one place, with copies of the data.
    const QString portable = installed.bin;
    // The program folder holds a seeded copy including `tiaoping.ini`, so it is chosen as the
    // root.
    QVERIFY(ProgramFolder(portable).seedFrom(installed.data));
    QStringList before;
    QDirIterator it(portable, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        before.append(it.next());
    before.sort();

    QTemporaryDir home;
    const ProgramFolder folder
        = ProgramFolder::open(QString(), portable, home.filePath(QStringLiteral("Tessaro")));
    QCOMPARE(folder.root(), portable);
    QStringList after;
    QDirIterator again(portable, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (again.hasNext())
        after.append(again.next());
    after.sort();
    // The file list before and after opening must match, so a portable root is neither tidied nor
    // seeded.
    QCOMPARE(after, before);
    QCOMPARE(folder.shippedFile(QStringLiteral("language\\ENGLISH.ini")),
             portable + QStringLiteral("/language/ENGLISH.ini"));
}

// `path()` appends the stored name under the root with backslashes turned into slashes, leaving
// ".." and "C:x" as text. `IsPlainFileName` is true only for the plain name row.
void TestCore::storedPathsAndPlainNames_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("underRoot");
    QTest::addColumn<bool>("plainName");
    QTest::newRow("backslashes") << "Data1\\HD\\prog.db"
                                 << "/r/Data1/HD/prog.db" << false;
    QTest::newRow("slashes") << "Data2/FP"
                             << "/r/Data2/FP" << false;
    QTest::newRow("plain name") << "LD010-0006.ini"
                                << "/r/LD010-0006.ini" << true;
    QTest::newRow("dot dot") << ".."
                             << "/r/.." << false;
    QTest::newRow("drive") << "C:x"
                           << "/r/C:x" << false;
}

void TestCore::storedPathsAndPlainNames()
{
    QFETCH(QString, stored);
    QFETCH(QString, underRoot);
    QFETCH(bool, plainName);
    QCOMPARE(ProgramFolder(QStringLiteral("/r")).path(stored), underRoot);
    QCOMPARE(IsPlainFileName(stored), plainName);
}

// Each character keeps only its low byte: 0x1AA becomes 0xAA. A NUL survives the round trip
// through `FromByteString`, and `HexDump` writes upper-case pairs separated by spaces.
void TestCore::byteStringsKeepLowBytes()
{
    QString text;
    for (char16_t u : {0x55, 0xFF, 0x100 + 0xAA, 0xF0})
        text.append(QChar(u));
    QCOMPARE(ToByteString(text), QByteArray("\x55\xFF\xAA\xF0"));
    QCOMPARE(ToByteString(FromByteString(QByteArray("\x00\x80\xFF", 3))),
             QByteArray("\x00\x80\xFF", 3));
    QCOMPARE(HexDump(QByteArray("\x55\xFF")), QStringLiteral("55 FF"));
}

// `QTEST_GUILESS_MAIN` runs the tests without a GUI application; the moc include is needed because
// the `Q_OBJECT` class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestCore)
#include "tst_core.moc"
