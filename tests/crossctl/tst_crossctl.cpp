/*
 * Checks the tessaroctl pieces in process, without starting a program. `ParseCommandLine` turns
 * words into either an `Invocation` or a refusal text, and the rows check which one comes back and
 * what it names. Programme JSON is turned into records with `ProgrammeRecordsFromJson`, written
 * with `paradox::WriteTable`, read back and turned into JSON with `ProgrammeToJson`; the round
 * trip must settle after one pass and load into identical models. Invalid JSON must be refused
 * with the offending key and item named. `DeviceLock` is checked for exclusivity between two
 * holders, and for taking over lock files that are old and name no live holder.
 */
#include "CommandLine.h"
#include "ProgrammeJson.h"

#include "link/DeviceLock.h"
#include "programme/Bitmaps.h"
#include "programme/ProgrammeFile.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace tessaro;
using namespace tessaro::crossctl;

namespace {

// Reads the demo programme shipped for the tests. If the file cannot be opened, it returns an
// empty object.
QJsonObject demoProgramme()
{
    QFile file(QStringLiteral(DEMO_PROGRAMME));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Writes records as a programme table with the programme fields. The error text is dropped, and
// only success is reported.
bool writeTable(const QString &path, const QList<paradox::Record> &records)
{
    QString error;
    return paradox::WriteTable(path, ProgrammeFields(), records, &error);
}

// Reads a table back and converts it to JSON. It gives nullopt when the table cannot be read, so
// callers verify the result before dereferencing it.
std::optional<QJsonObject> exportTable(const QString &path)
{
    paradox::Table table;
    QString error;
    if (!paradox::ReadTable(path, &table, &error))
        return std::nullopt;
    return ProgrammeToJson(table, true, &error);
}

} // namespace

class TestCrossCtl : public QObject
{
    Q_OBJECT

private slots:
    void parsing_data();
    void parsing();
    void parsedValues();
    void exportThenImportLoadsTheSameProgramme();
    void badProgrammeJson_data();
    void badProgrammeJson();
    void valuesAtTheLimitsAreKept();
    void deviceLockIsExclusive();
    void lockNamingNoHolderGoesStale_data();
    void lockNamingNoHolderGoesStale();
};

// An empty `command` means the words must be refused, with `error` somewhere in the refusal.
// Otherwise the parse must succeed and yield that command name.
void TestCrossCtl::parsing_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("command"); // empty: refused
    QTest::addColumn<QString>("error"); // part of the refusal

    QTest::newRow("pair") << QStringList {"pair", "LD010-0006"} << "pair"
                          << "";
    // Global options are still recognised after the command word.
    QTest::newRow("global options after the command")
        << QStringList {"crosses", "--json", "--data-dir", "/tmp/x"} << "crosses"
        << "";
    QTest::newRow("programme export")
        << QStringList {"programme", "export", "a.db", "a.json"} << "programme export"
        << "";
    // The `--port=value` form is accepted, as are several options of the send command in any
    // order.
    QTest::newRow("send") << QStringList {"--port=/dev/pts/3", "send",       "a.db",   "--special",
                                          "--cross",           "LD010-0006", "--sync", "no"}
                          << "send"
                          << "";
    // The argument holds a backslash followed by n, not a newline; `parsedValues` checks what it
    // becomes.
    QTest::newRow("render text2") << QStringList {"render", "--model", "LD0",    "--out",
                                                  "a.bmp",  "--text2", "AB\\nCD"}
                                  << "render"
                                  << "";
    QTest::newRow("-- ends the options")
        << QStringList {"--data-dir", "/tmp/x", "--", "history"} << "history"
        << "";
    // After "--", a word starting with dashes can still be a file name.
    QTest::newRow("a file named like an option after --")
        << QStringList {"programme", "show", "--", "--odd.db"} << "programme show"
        << "";
    QTest::newRow("an option after -- is a word") << QStringList {"--", "--version"} << ""
                                                  << "unknown command \"--version\"";
    QTest::newRow("render to standard output")
        << QStringList {"render", "--model", "LD0", "--out", "-", "--text", "A"} << "render"
        << "";
    QTest::newRow("export to standard output")
        << QStringList {"programme", "export", "a.db", "-"} << "programme export"
        << "";
    QTest::newRow("help of a command") << QStringList {"send", "--help"} << "send"
                                       << "";
    // Options without any command word are refused as having no command.
    QTest::newRow("no command") << QStringList {"--json"} << ""
                                << "no command";
    QTest::newRow("unknown command") << QStringList {"reboot"} << ""
                                     << "reboot";
    QTest::newRow("unknown option") << QStringList {"crosses", "--all"} << ""
                                    << "--all";
    // Cross numbers are checked at parse time: a missing hyphen and lower-case letters are both
    // refused.
    QTest::newRow("bad cross number") << QStringList {"pair", "LD0100006"} << ""
                                      << "LD0100006";
    QTest::newRow("lower-case cross") << QStringList {"set-time", "--cross", "ld010-0006"} << ""
                                      << "ld010-0006";
    // An option that belongs to another command is refused as unknown here.
    QTest::newRow("option of another command") << QStringList {"hours", "--special"} << ""
                                               << "--special";
    QTest::newRow("missing value") << QStringList {"set-time", "--at"} << ""
                                   << "--at";
    QTest::newRow("bad moment") << QStringList {"set-time", "--at", "2024-13-01 10:00:00"} << ""
                                << "--at";
    // Only years 2000 to 2999 pass. The rows test 0400, 1999 and 3000 as refused, and the last
    // second of 2999 as accepted.
    QTest::newRow("year the crosses read as 2400")
        << QStringList {"set-time", "--at", "0400-01-01 10:00:00"} << ""
        << "2000 to 2999";
    QTest::newRow("year before the crosses' millennium")
        << QStringList {"broadcast-time", "--at", "1999-12-31 23:59:59"} << ""
        << "2000 to 2999";
    QTest::newRow("year after it") << QStringList {"set-time", "--at", "3000-01-01 00:00:00"} << ""
                                   << "2000 to 2999";
    QTest::newRow("last year the crosses keep")
        << QStringList {"set-time", "--at", "2999-12-31 23:59:59"} << "set-time"
        << "";
    // For example, brightness level 4 is refused as out of range.
    QTest::newRow("level out of range") << QStringList {"brightness", "4"} << ""
                                        << "level";
    QTest::newRow("send without file") << QStringList {"send"} << ""
                                       << "arguments";
    QTest::newRow("two files to show") << QStringList {"programme", "show", "a.db", "b.db"} << ""
                                       << "arguments";
    QTest::newRow("sync maybe") << QStringList {"send", "a.db", "--sync", "maybe"} << ""
                                << "--sync";
    QTest::newRow("render both texts")
        << QStringList {"render", "--model", "LD0", "--out", "a.bmp", "--text", "A", "--text2", "B"}
        << ""
        << "either";
    // `--size` goes with `--text` only: it is refused alongside `--text2`, and the value 10 is
    // refused too.
    QTest::newRow("render size with text2")
        << QStringList {"render",  "--model", "LD0",    "--out", "a.bmp",
                        "--text2", "B",       "--size", "12"}
        << ""
        << "--size";
    QTest::newRow("size 10") << QStringList {"render", "--model", "LD0",    "--out", "a.bmp",
                                             "--text", "A",       "--size", "10"}
                             << ""
                             << "--size";
}

// Returns early for refusal rows. For accepted rows it compares the command name, which may be two
// words such as "programme export".
void TestCrossCtl::parsing()
{
    QFETCH(QStringList, words);
    QFETCH(QString, command);
    QFETCH(QString, error);
    const auto parsed = ParseCommandLine(words);
    if (command.isEmpty()) {
        const QString *refusal = std::get_if<QString>(&parsed);
        QVERIFY2(refusal, "accepted");
        QVERIFY2(refusal->contains(error), qPrintable(*refusal));
        return;
    }
    const Invocation *run = std::get_if<Invocation>(&parsed);
    const QString *refusal = std::get_if<QString>(&parsed);
    // If parsing refused, the refusal becomes the failure message, and the check returns before
    // `run` is dereferenced.
    QVERIFY2(run, refusal ? qPrintable(*refusal) : "");
    QCOMPARE(run->command, command);
}

// Checks the values an `Invocation` carries, not just which command was chosen.
void TestCrossCtl::parsedValues()
{
    const auto parsed = ParseCommandLine({"--data-dir", "/tmp/folder", "set-time", "--cross",
                                          "LD010-0006", "--cross", "HD1FF-0001", "--cross",
                                          "LD010-0006", "--at", "2024-03-31 01:59:30"});
    const Invocation *run = std::get_if<Invocation>(&parsed);
    QVERIFY(run);
    QCOMPARE(run->dataDir, QStringLiteral("/tmp/folder"));
    // LD010-0006 is given twice but kept once. The crosses stay in the order they first appear.
    QCOMPARE(run->crosses, (QStringList {"LD010-0006", "HD1FF-0001"}));
    // `--at` becomes a QDateTime in local time with the exact seconds given.
    QCOMPARE(*run->at, QDateTime(QDate(2024, 3, 31), QTime(1, 59, 30)));

    const auto text2 = ParseCommandLine(
        {"render", "--model", "LD0", "--out", "a.bmp", "--text2", "LINE1\\nLINE2"});
    // The two characters backslash and n in `--text2` become one newline character.
    QCOMPARE(*std::get<Invocation>(text2).text2, QStringLiteral("LINE1\nLINE2"));
    const auto send = ParseCommandLine({"send", "a.db", "--sync", "yes"});
    // `--sync yes` sets the optional flag to true, rather than leaving it unset.
    QCOMPARE(std::get<Invocation>(send).sync, std::optional<bool>(true));
}

// JSON → records → first.db → JSON → records → second.db → JSON. Both exports must be equal, and
// both files must load into the same programme.
void TestCrossCtl::exportThenImportLoadsTheSameProgramme()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QJsonObject demo = demoProgramme();
    QVERIFY(!demo.isEmpty());
    // A picture of the Texte item, and an own display window for the date, travel too.
    QJsonArray items = demo.value(QStringLiteral("items")).toArray();
    // Item 0 gets a 96 × 16 black bitmap for model LD0, stored as base64 text.
    QJsonObject texte = items[0].toObject();
    texte.insert(QStringLiteral("pictures"),
                 QJsonObject {{QStringLiteral("LD0"),
                               QString::fromLatin1(BlackBitmapFile(96, 16).toBase64())}});
    items[0] = texte;
    // Item 3 gets flag 1 and its own date and time strings, which must survive into the loaded
    // window.
    QJsonObject date = items[3].toObject();
    date.insert(QStringLiteral("flag"), 1);
    date.insert(QStringLiteral("date_time"), QStringLiteral("2403152403160800180000000000"));
    date.insert(QStringLiteral("dates"), QStringLiteral("15/03"));
    items[3] = date;
    demo.insert(QStringLiteral("items"), items);
    demo.insert(QStringLiteral("isyesorno"), true);

    QString error;
    const auto records = ProgrammeRecordsFromJson(demo, &error);
    QVERIFY2(records, qPrintable(error));
    const QString first = dir.filePath(QStringLiteral("first.db"));
    const QString second = dir.filePath(QStringLiteral("second.db"));
    QVERIFY(writeTable(first, *records));
    const auto exported = exportTable(first);
    QVERIFY(exported);
    const auto again = ProgrammeRecordsFromJson(*exported, &error);
    QVERIFY2(again, qPrintable(error));
    QVERIFY(writeTable(second, *again));
    // The second export equals the first, so one round trip already reaches a stable form.
    QCOMPARE(*exportTable(second), *exported);
    QCOMPARE(exported->value(QStringLiteral("items")).toArray().size(), 7);

    // Both files load to the same programme, pictures included.
    ProgrammeModel models[2];
    for (int i = 0; i < 2; ++i) {
        // Each file is loaded through its own folder, so pictures written while loading cannot be
        // shared between the two models.
        const ProgramFolder folder(dir.filePath(QStringLiteral("folder%1").arg(i)));
        QVERIFY(folder.seedFrom(QString()));
        const LoadResult loaded
            = LoadProgramme(models[i], ProgrammeKind::Normal, {folder, nullptr, ModelFamily::HD},
                            i == 0 ? first : second);
        QVERIFY2(loaded.loaded, qPrintable(loaded.error));
    }
    QCOMPARE(models[0].normal.count, 7);
    for (int i = 0; i < 7; ++i) {
        ProgrammeItem a = models[0].normal.item(i);
        ProgrammeItem b = models[1].normal.item(i);
        // `dirtext` holds a path inside each model's own folder. Only the file names must match,
        // so the path is copied across before the whole items are compared.
        QCOMPARE(QFileInfo(a.dirtext).fileName(), QFileInfo(b.dirtext).fileName());
        a.dirtext = b.dirtext;
        QVERIFY2(a == b, qPrintable(QString::number(i)));
    }
    QVERIFY(models[0].normal.windows == models[1].normal.windows);
    // Window 3 keeps the flag given to item 3 in the JSON.
    QCOMPARE(models[0].normal.windows[3].flag, 1);
    QVERIFY(models[1].isyesorno);
    // The picture loaded from the second file must still be the exact bytes of the bitmap put into
    // the JSON.
    QFile picture(models[1].normal.item(0).modelBitmapPath(QStringLiteral("LD0")));
    QVERIFY(picture.open(QIODevice::ReadOnly));
    QCOMPARE(picture.readAll(), BlackBitmapFile(96, 16));
}

// Each row puts `value` under `key` in item 0 of the demo programme. The refusal must contain
// `error`.
void TestCrossCtl::badProgrammeJson_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("error");

    QTest::newRow("unknown item key") << "colour" << QJsonValue(1) << "colour";
    // A caption of 51 characters is refused.
    QTest::newRow("caption too long") << "caption" << QJsonValue(QString(51, u'x')) << "caption";
    QTest::newRow("number as text") << "inmode" << QJsonValue("3") << "inmode";
    QTest::newRow("fraction") << "stoptime" << QJsonValue(1.5) << "stoptime";
    // A number as large as 5.5e86 cannot be stored as any integer and must be refused rather than
    // cut down.
    QTest::newRow("beyond any integer") << "outmode" << QJsonValue(5.5e86) << "outmode";
    QTest::newRow("kind not a number") << "name" << QJsonValue("Texte") << "name";
    QTest::newRow("short display window") << "date_time" << QJsonValue("0000") << "date_time";
    QTest::newRow("picture of no model")
        << "pictures" << QJsonValue(QJsonObject {{"XX9", "Qk0="}}) << "XX9";
    QTest::newRow("picture not a bitmap")
        << "pictures" << QJsonValue(QJsonObject {{"LD0", "aGVsbG8="}}) << "LD0";
    // Values the file would keep otherwise than given.
    QTest::newRow("a character Windows-1252 lacks")
        << "text" << QJsonValue(QStringLiteral("Garde \u271A"))
        << "\"text\" holds \"\u271A\" (U+271a)";
    // Characters outside the basic plane are named by code point, with lower-case hexadecimal
    // digits.
    QTest::newRow("a character beyond the basic plane")
        << "caption" << QJsonValue(QStringLiteral("1:Texte \U0001F600")) << "U+1f600";
    // The NUL is the fourth character of "Gar\0de", at index 3, and is reported as position 4.
    QTest::newRow("a NUL inside the text")
        << "text" << QJsonValue(QString::fromUtf16(u"Gar\0de", 6)) << "NUL character at position 4";
    // 300 does not fit in one byte, and the message gives the range 0 to 255.
    QTest::newRow("effect kept in one byte")
        << "inmode" << QJsonValue(300) << "\"inmode\" must be from 0 to 255";
    QTest::newRow("negative outline") << "showlab" << QJsonValue(-1) << "showlab";
    // The widest picture is 1080 pixels (15 frames at 24 rows, 72 pixels a frame), so 1200 is
    // refused.
    QTest::newRow("picture wider than 15 frames")
        << "pictures"
        << QJsonValue(
               QJsonObject {{"HD1", QString::fromLatin1(BlackBitmapFile(1200, 24).toBase64())}})
        << "HD1 is 1200 x 24 pixels";
    // Refused by its header, before 64 MB of pixels are made for it.
    QByteArray huge = BlackBitmapFile(48, 16);
    // Bytes 18 and 22 of a BMP file hold its width and height. Only the header claims 8192 × 8192,
    // while the pixel data stays that of 48 × 16.
    qToLittleEndian<qint32>(8192, huge.data() + 18);
    qToLittleEndian<qint32>(8192, huge.data() + 22);
    QTest::newRow("picture whose header asks for 64 MB")
        << "pictures" << QJsonValue(QJsonObject {{"LD0", QString::fromLatin1(huge.toBase64())}})
        << "LD0 is 8192 x 8192 pixels";
    QByteArray topDown = huge;
    // A negative height marks a BMP stored top down. The message still gives the height as 8192.
    qToLittleEndian<qint32>(-8192, topDown.data() + 22);
    QTest::newRow("picture stored top down whose header asks for 64 MB")
        << "pictures" << QJsonValue(QJsonObject {{"LD0", QString::fromLatin1(topDown.toBase64())}})
        << "LD0 is 8192 x 8192 pixels";
    QTest::newRow("picture taller than a cross")
        << "pictures"
        << QJsonValue(
               QJsonObject {{"LD0", QString::fromLatin1(BlackBitmapFile(48, 32).toBase64())}})
        << "LD0 is 48 x 32 pixels";
}

// The inverse of the refusal rows: values just inside each limit must come back from a written and
// reread table exactly as given.
void TestCrossCtl::valuesAtTheLimitsAreKept()
{
    // What Windows-1252 holds beyond Latin-1, the largest byte and the widest picture a cross
    // takes (15 frames at 24 rows) go through unchanged.
    QJsonObject demo = demoProgramme();
    QJsonArray items = demo.value(QStringLiteral("items")).toArray();
    QJsonObject item = items[0].toObject();
    // The euro sign, Œ and the right single quote exist in Windows-1252 but not in Latin-1, and ÿ
    // is its last byte.
    const QString text = QStringLiteral("\u20AC \u0152uvre \u00C9glise \u2019 \u00FF");
    // 1080 × 24 is the width accepted at 15 frames, next to the refused 1200 in
    // `badProgrammeJson_data`.
    const QByteArray wide = BlackBitmapFile(1080, 24);
    item.insert(QStringLiteral("text"), text);
    item.insert(QStringLiteral("inmode"), 255);
    item.insert(QStringLiteral("pictures"),
                QJsonObject {{QStringLiteral("HD1"), QString::fromLatin1(wide.toBase64())}});
    items[0] = item;
    demo.insert(QStringLiteral("items"), items);
    QString error;
    const auto records = ProgrammeRecordsFromJson(demo, &error);
    QVERIFY2(records, qPrintable(error));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("limits.db"));
    QVERIFY(writeTable(path, *records));
    const auto exported = exportTable(path);
    QVERIFY(exported);
    const QJsonObject back = exported->value(QStringLiteral("items")).toArray().first().toObject();
    QCOMPARE(back.value(QStringLiteral("text")).toString(), text);
    QCOMPARE(back.value(QStringLiteral("inmode")).toInt(), 255);
    QCOMPARE(QByteArray::fromBase64(back.value(QStringLiteral("pictures"))
                                        .toObject()
                                        .value(QStringLiteral("HD1"))
                                        .toString()
                                        .toLatin1()),
             wide);
}

// Changes item 0 only, so any refusal comes from that one key.
void TestCrossCtl::badProgrammeJson()
{
    QFETCH(QString, key);
    QFETCH(QJsonValue, value);
    QFETCH(QString, error);
    QJsonObject demo = demoProgramme();
    QJsonArray items = demo.value(QStringLiteral("items")).toArray();
    QJsonObject item = items[0].toObject();
    item.insert(key, value);
    items[0] = item;
    demo.insert(QStringLiteral("items"), items);
    QString reason;
    QVERIFY(!ProgrammeRecordsFromJson(demo, &reason));
    // Items are counted from 1 in messages, so a fault in `items[0]` is reported as "item 1".
    QVERIFY2(reason.contains(error) && reason.contains(QStringLiteral("item 1")),
             qPrintable(reason));

    // The programme values and the item count are checked as well.
    QJsonObject values = demoProgramme();
    // A text where the programme expects true or false is refused, with the key named.
    values.insert(QStringLiteral("isyesorno"), QStringLiteral("yes"));
    QVERIFY(!ProgrammeRecordsFromJson(values, &reason));
    QVERIFY(reason.contains(QStringLiteral("isyesorno")));
    QJsonObject many = demoProgramme();
    QJsonArray list;
    // Adds `ProgrammeSlots` + 1 copies of the untouched item 2, so only the count itself can cause
    // this refusal.
    for (int i = 0; i <= ProgrammeSlots; ++i)
        list.append(items[2]);
    many.insert(QStringLiteral("items"), list);
    QVERIFY(!ProgrammeRecordsFromJson(many, &reason));
}

// Two locks on one folder within one process: the second is refused while the first holds, and
// succeeds once it is released.
void TestCrossCtl::deviceLockIsExclusive()
{
    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    DeviceLock application(folder);
    DeviceLock commandLine(folder);
    QVERIFY(application.tryLock());
    QString refusal;
    QVERIFY(!commandLine.tryLock(&refusal));
    QVERIFY2(refusal.contains(QStringLiteral("in use")), qPrintable(refusal));
    application.unlock();
    QVERIFY(commandLine.tryLock());
    QVERIFY(commandLine.isLocked());

    // A lock in a folder that does not exist fails, and the refusal names the lock file.
    DeviceLock nowhere(ProgramFolder(dir.filePath(QStringLiteral("missing/folder"))));
    QVERIFY(!nowhere.tryLock(&refusal));
    QVERIFY2(refusal.contains(QStringLiteral(".device.lock")), qPrintable(refusal));
}

void TestCrossCtl::lockNamingNoHolderGoesStale_data()
{
    QTest::addColumn<QByteArray>("content"); // of the lock file; "held" a live DeviceLock's
    QTest::addColumn<int>("ageMs"); // how long ago the file was last written
    QTest::addColumn<bool>("taken");

    // The stale time below is 200 ms.
    QTest::newRow("empty, just made") << QByteArray() << 0 << false;
    // The same empty file is taken once it is 1000 ms old, well past the 200 ms stale time.
    QTest::newRow("empty, left by a killed send") << QByteArray() << 1000 << true;
    QTest::newRow("garbage, just made") << QByteArray("\x01\xfe garbage\n") << 0 << false;
    QTest::newRow("garbage") << QByteArray("\x01\xfe garbage\n") << 1000 << true;
    QTest::newRow("no process number") << QByteArray("\ntessaroctl\nhost\n") << 1000 << true;
    // A modification time 60 s in the future cannot be trusted, so the lock is taken at once.
    QTest::newRow("clock set back") << QByteArray() << -60000 << true;
    // A live holder keeps the lock even when its file looks an hour old, so age alone never takes
    // a held lock.
    QTest::newRow("held by a live program") << QByteArray("held") << 3600000 << false;
}

// Writes or takes the lock file, sets its age, then checks whether a new lock with a 200 ms stale
// time takes it over.
void TestCrossCtl::lockNamingNoHolderGoesStale()
{
    QFETCH(QByteArray, content);
    QFETCH(int, ageMs);
    QFETCH(bool, taken);

    QTemporaryDir dir;
    const ProgramFolder folder(dir.path());
    const QString path = DeviceLock::lockFilePath(folder);
    DeviceLock holder(folder);
    // "held" rows have a real `DeviceLock` write the file. `holder` lives to the end of the
    // function, so the lock stays held during the check.
    if (content == "held") {
        QVERIFY(holder.tryLock());
    } else {
        // The other rows write the content by hand. This `QFile` closes at the end of the block,
        // before the file is reopened below.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), content.size());
    }
    QFile file(path);
    // The file must be open before its time can be set. A positive age moves the time into the
    // past, a negative one into the future.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(QDateTime::currentDateTime().addMSecs(-ageMs),
                             QFileDevice::FileModificationTime));
    file.close();

    // The second constructor argument is the stale time, so the `ageMs` values of the rows are
    // measured against 200 ms.
    DeviceLock next(folder, std::chrono::milliseconds(200));
    QString refusal;
    QCOMPARE(next.tryLock(&refusal), taken);
    if (!taken)
        QVERIFY2(refusal.contains(QStringLiteral("in use")), qPrintable(refusal));
    else
        QVERIFY(next.isLocked());
}

// Runs the tests with a core application only; nothing here needs a display.
QTEST_GUILESS_MAIN(TestCrossCtl)
#include "tst_crossctl.moc"
