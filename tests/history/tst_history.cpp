/*
 * Tests the send history kept in an SQLite file under a program folder. RecordSend stores one
 * record per send across several tables and, for programme sends, a copy file. OpenHistoryRecord
 * reads a record back and applies it through RestoreTargets, and HistoryListModel shows the rows.
 * Each test gets a fresh temporary folder and store from init, and cleanup drops the store before
 * the folder. SideConnection inspects or damages the file over a second connection, CopyWriter is
 * the copy writer handed to RecordSend, and FakeTargets turns restore calls into strings compared
 * with expected lists; fixed inputs make every expected value predictable.
 */
#include "history/HistoryListModel.h"
#include "history/HistoryRestore.h"
#include "history/HistoryStore.h"
#include "history/SendHistory.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// The crosses most records are sent to; tests check they come back in this order, e.g.
// GetSn(n)->at(i) and SnOfLed.at(2).
const QStringList ThreeCrosses
    = {QStringLiteral("LD010-0006"), QStringLiteral("LD010-0007"), QStringLiteral("GB110-0001")};

// Runs statements on the history file through a connection of its own, as another program
// would.
class SideConnection
{
public:
    // QSqlDatabase registers connections by name for the whole process, so the object's address in
    // the name keeps two live SideConnections apart. The result of open is not checked: a failed
    // open shows up later as a failed exec, a count of -1 or an empty list.
    explicit SideConnection(const QString &path)
        : m_name(QStringLiteral("side-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~SideConnection()
    {
        {
            // Kept in its own block so this handle is destroyed before removeDatabase; Qt warns
            // that the connection is still in use when a handle outlives that call.
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // Returns whether the statement ran; tests use it to add failing triggers and to damage rows
    // after a record was written.
    bool exec(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        return query.exec(sql);
    }
    // Gives -1 when the table is missing or the query fails, so comparing with an expected 0 also
    // fails for a table that was never created.
    int count(const QString &table)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        if (!query.exec(QStringLiteral("SELECT count(*) FROM ") + table) || !query.next())
            return -1;
        return query.value(0).toInt();
    }
    QStringList columns(const QString &table)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        QStringList names;
        if (query.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            while (query.next())
                names.append(query.value(1).toString());
        return names;
    }
    // Collects field 0 of every row of any SELECT, in the order SQLite returns them.
    QVariantList column(const QString &sql)
    {
        QSqlQuery query(QSqlDatabase::database(m_name));
        QVariantList values;
        if (query.exec(sql))
            while (query.next())
                values.append(query.value(0));
        return values;
    }

private:
    QString m_name;
};

// Every table a record may write to; the all-or-nothing and delete tests require each of them to
// be empty.
const QStringList AllTables = {QStringLiteral("List"),
                               QStringLiteral("Bright"),
                               QStringLiteral("Bright2"),
                               QStringLiteral("NormalTimePeriod"),
                               QStringLiteral("SpecialTimePeriod"),
                               QStringLiteral("Program"),
                               QStringLiteral("Sn"),
                               QStringLiteral("SYNtime")};

// The names in field order (clock, brightness, working hours, normal programme, special
// programme); the list model test later passes its translations in the same order.
HistoryNames Names()
{
    return {QStringLiteral("SET TIME"), QStringLiteral("Luminosite"),
            QStringLiteral("Heures d'ouverture"), QStringLiteral("Programme normal"),
            QStringLiteral("Programme de garde")};
}

// 112 zeros plus the 16-character tail give 128 characters, which is why the restore tests expect
// the call "hours 128".
QString WorkingHoursSnapshot()
{
    return QString(112, QLatin1Char('0'))
        + QStringLiteral("0000000"
                         "0"
                         "18"
                         "00"
                         "09"
                         "00");
}

// Six dates of 10 characters (60), 24 zeros and 3 more give 87, matching the call "periods 87".
QString SpecialSnapshot()
{
    return QStringLiteral("24-12-2021").repeated(6) + QString(24, QLatin1Char('0'))
        + QStringLiteral("000");
}

// Returns the crosses unchanged; every RecordSend in these tests takes its list from here.
QStringList Selection(const QStringList &crosses)
{
    return crosses;
}

// A copy writer that writes a small file and counts its calls.
struct CopyWriter
{
    // Counts every call, failing ones too; 0 proves the store never reached the copy step.
    int calls = 0;
    // When set, the writer still writes the file and only then reports an error, leaving a
    // half-written copy on disk.
    bool fail = false;
    // The path of the latest call, compared with ProgrammeCopyPath after a programme send.
    QString lastPath;

    std::function<bool(const QString &, QString *)> function()
    {
        // The lambda captures this, so the CopyWriter must outlive the SendHistoryInput holding
        // it; each test keeps it on the stack until RecordSend returns. A failed open returns
        // false without filling *error.
        return [this](const QString &path, QString *error) {
            ++calls;
            lastPath = path;
            QFile file(path);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            file.write("programme");
            // The file is written before failing, so the "programme copy half written" row checks
            // that the store removes a file it did not finish.
            if (fail) {
                *error = QStringLiteral("Cannot save the programme: disk full");
                return false;
            }
            return true;
        };
    }
};

// Fixed values make results predictable: brightness 3 with automatic 2 reads back as "3,2", the
// moment reads back as "2021-12-24 19:05:33", and synchronise true is stored as Master true.
SendHistoryInput Input(int sendType, int programmeKind, const QStringList &send, CopyWriter &copy)
{
    SendHistoryInput input;
    input.sendType = sendType;
    input.programmeKind = programmeKind;
    input.crosses = send;
    input.synchronise = true;
    input.pending.Bright = 3;
    input.pending.BrightAuto = 2;
    input.pending.NormalPeriod = WorkingHoursSnapshot();
    input.pending.SpecilPeriod = SpecialSnapshot();
    input.names = Names();
    input.now = QDateTime(QDate(2021, 12, 24), QTime(19, 5, 33));
    input.writeProgrammeCopy = copy.function();
    return input;
}

// Records every call a restore makes.
class FakeTargets : public RestoreTargets
{
public:
    // One string per applying call, in call order; setRestoreMark and runFollowUp go to mark and
    // followUp instead, so a failure test can check those stayed empty.
    QStringList calls;
    // A prefix of a call string: "hours" makes restoreWorkingHours fail while the brightness call
    // before it succeeds.
    QString failAt; // the call that fails
    std::optional<OpenHistory> mark;
    std::optional<HistoryKind> followUp;

    bool saveBrightness(int kind, int level, int automatic, QString *error) override
    {
        // Kind, level and automatic in that order: a normal programme record gives "brightness 0 3
        // 2", a special one "brightness 1 3 2".
        return call(QStringLiteral("brightness %1 %2 %3").arg(kind).arg(level).arg(automatic),
                    error);
    }
    bool restoreWorkingHours(const QString &snapshot, QString *error) override
    {
        // Only the length is recorded, 128 for the snapshot written by Input.
        return call(QStringLiteral("hours %1").arg(snapshot.size()), error);
    }
    bool restoreSpecialPeriods(const QString &snapshot, QString *error) override
    {
        return call(QStringLiteral("periods %1").arg(snapshot.size()), error);
    }
    bool loadProgrammeCopy(int kind, const QString &storedPath, QString *error) override
    {
        // Only the file name is recorded, since the folder is the test's temporary one; record 4
        // gives "programme 0 4.db".
        return call(
            QStringLiteral("programme %1 %2").arg(kind).arg(QFileInfo(storedPath).fileName()),
            error);
    }
    void setRestoreMark(const OpenHistory &record) override { mark = record; }
    void runFollowUp(HistoryKind kind) override { followUp = kind; }

private:
    // The call is appended before the failure check, so the refused call is listed too, as
    // restoreFailureRunsNoFollowUp expects.
    bool call(const QString &what, QString *error)
    {
        calls.append(what);
        if (!failAt.isEmpty() && what.startsWith(failAt)) {
            *error = QStringLiteral("refused");
            return false;
        }
        return true;
    }
};

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void storeCreatesFileTablesAndTemp();
    void storeKeepsExistingRecords();
    void unusableFileIsNamed_data();
    void unusableFileIsNamed();

    void recordRowsBySendType_data();
    void recordRowsBySendType();
    void threeCrossesOneRecord();
    void recordIsCommittedWhenRecordSendReturns();
    void nameAndPathKeepTheirQuotes();
    void untranslatedNameStillRecords();
    void newestRecordFirst();
    void recordIsAllOrNothing_data();
    void recordIsAllOrNothing();

    void restoreReadsAndAppliesByKind_data();
    void restoreReadsAndAppliesByKind();
    void restoreFailureRunsNoFollowUp_data();
    void restoreFailureRunsNoFollowUp();
    void openWithEmptyListDoesNothing();

    void deleteEverythingEmptiesTablesAndTemp();
    void listModelShowsRowsNewestFirst();
    void listModelNamesRecordsInTheCurrentLanguage_data();
    void listModelNamesRecordsInTheCurrentLanguage();

private:
    // Destroyed after m_store in cleanup, so the store has let go of its file before the folder is
    // removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<HistoryStore> m_store;
    ProgramFolder folder() const { return ProgramFolder(m_dir->path()); }
    // Returns the record number, or -1 when RecordSend fails, which is why callers check for a
    // number above 0.
    int record(int sendType, int programmeKind, const QStringList &crosses = ThreeCrosses)
    {
        CopyWriter copy;
        const QStringList send = Selection(crosses);
        const SendHistoryResult result
            = RecordSend(*m_store, Input(sendType, programmeKind, send, copy));
        return result.ok ? result.number : -1;
    }
};

void TestHistory::init()
{
    // A new folder per test and per data row, so no record carries over from one to the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_store = std::make_unique<HistoryStore>(folder());
}

void TestHistory::cleanup()
{
    m_store.reset();
    m_dir.reset();
}

void TestHistory::storeCreatesFileTablesAndTemp()
{
    QString error;
    QVERIFY2(m_store->open(&error), qPrintable(error));
    QVERIFY(QFileInfo::exists(m_dir->filePath(QStringLiteral("history.sqlite3"))));
    QVERIFY(QFileInfo(m_dir->filePath(QStringLiteral("temp"))).isDir());

    // Values are read back by column position, so the order is part of the file's contract.
    SideConnection side(m_store->filePath());
    QCOMPARE(side.columns(QStringLiteral("List")),
             QStringList({"ID", "Datatime", "Name", "Bianhao"}));
    QCOMPARE(side.columns(QStringLiteral("Bright")), QStringList({"ID", "Bright", "Brightauto"}));
    QCOMPARE(side.columns(QStringLiteral("Bright2")), QStringList({"ID", "Bright", "Brightauto"}));
    QCOMPARE(side.columns(QStringLiteral("NormalTimePeriod")), QStringList({"ID", "time1"}));
    // For these four tables mid(1) skips a first column the test does not name; the loop below
    // fixes their sizes at 3 and 5, so that column must be there, with ID and the rest after it.
    QCOMPARE(side.columns(QStringLiteral("SpecialTimePeriod")).mid(1),
             QStringList({"ID", "time1"}));
    QCOMPARE(side.columns(QStringLiteral("Program")).mid(1), QStringList({"ID", "Path"}));
    QCOMPARE(side.columns(QStringLiteral("Sn")).mid(1),
             QStringList({"ID", "Sn", "SnSelect", "Master"}));
    QCOMPARE(side.columns(QStringLiteral("SYNtime")).mid(1), QStringList({"ID", "Datatimes"}));
    for (const QString &table : {QStringLiteral("SpecialTimePeriod"), QStringLiteral("Program"),
                                 QStringLiteral("Sn"), QStringLiteral("SYNtime")})
        QCOMPARE(side.columns(table).size(), table == QStringLiteral("Sn") ? 5 : 3);
}

void TestHistory::storeKeepsExistingRecords()
{
    const int first = record(1, 0);
    QVERIFY(first > 0);
    // The new store opens the same file, so the earlier record must still be read back from it.
    m_store = std::make_unique<HistoryStore>(folder());
    const auto rows = m_store->ShowAllList();
    QVERIFY(rows);
    QCOMPARE(rows->size(), 1);
    QCOMPARE(rows->first().Bianhao, first);
}

void TestHistory::unusableFileIsNamed_data()
{
    // Two ways the history path is unusable: a file that is not a database, or a directory where
    // the file should be.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("directory");
    QTest::newRow("not a database") << QByteArray("PK\x03\x04 this is no history") << false;
    QTest::newRow("a folder in its place") << QByteArray() << true;
}

void TestHistory::unusableFileIsNamed()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, directory);
    const QString path = m_store->filePath();
    if (directory) {
        QVERIFY(QDir().mkpath(path));
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The same repeated contents are compared after the failed send, so any write by the store
        // would be caught.
        file.write(contents.repeated(200));
    }

    CopyWriter copy;
    const QStringList send = Selection(ThreeCrosses);
    const SendHistoryResult result = RecordSend(*m_store, Input(0, 0, send, copy));
    QVERIFY(!result.ok);
    QVERIFY2(result.error.contains(path), qPrintable(result.error));
    // The copy writer is not reached when the history file cannot be used.
    QCOMPARE(copy.calls, 0);
    if (!directory) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), contents.repeated(200)); // a damaged file is left as it was
    }
    QString error;
    // Reading the list fails the same way and also names the path.
    QVERIFY(!m_store->ShowAllList(&error));
    QVERIFY(error.contains(path));
}

void TestHistory::recordRowsBySendType_data()
{
    // listId is the kind stored in List: clock 0, brightness 1, working hours 2, normal programme
    // 4, special programme 5; 3 is written by no send.
    QTest::addColumn<int>("sendType");
    QTest::addColumn<int>("programmeKind");
    QTest::addColumn<int>("listId");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tablesWithRows");

    const HistoryNames names = Names();
    QTest::newRow("normal programme")
        << 0 << 0 << 4 << names.normalProgramme
        << QStringList({"List", "NormalTimePeriod", "Bright", "Sn", "SYNtime", "Program"});
    QTest::newRow("special programme")
        << 0 << 1 << 5 << names.specialProgramme
        << QStringList({"List", "SpecialTimePeriod", "Bright2", "Sn", "SYNtime", "Program"});
    QTest::newRow("clock") << 1 << 0 << 0 << names.clock << QStringList({"List", "SYNtime", "Sn"});
    QTest::newRow("brightness") << 2 << 0 << 1 << names.brightness
                                << QStringList({"List", "Bright", "Sn"});
    // The values are bound parameters: the apostrophe is stored as it is.
    QTest::newRow("working hours") << 3 << 0 << 2 << QStringLiteral("Heures d'ouverture")
                                   << QStringList({"List", "NormalTimePeriod", "Sn"});
}

void TestHistory::recordRowsBySendType()
{
    QFETCH(int, sendType);
    QFETCH(int, programmeKind);
    QFETCH(int, listId);
    QFETCH(QString, name);
    QFETCH(QStringList, tablesWithRows);

    CopyWriter copy;
    const QStringList send = Selection(ThreeCrosses);
    const SendHistoryResult result
        = RecordSend(*m_store, Input(sendType, programmeKind, send, copy));
    QVERIFY2(result.ok, qPrintable(result.error));

    const auto rows = m_store->ShowAllList();
    QVERIFY(rows);
    QCOMPARE(rows->size(), 1);
    QCOMPARE(rows->first(),
             (ListRow {listId, QStringLiteral("2021-12-24 19:05:33"), name, result.number}));

    SideConnection side(m_store->filePath());
    for (const QString &table : AllTables) {
        // One row per cross in Sn (three here), one row in each other listed table, none
        // elsewhere; a normal programme send thus leaves Bright2 and SpecialTimePeriod empty.
        const int expected = !tablesWithRows.contains(table) ? 0 : table == "Sn" ? 3 : 1;
        QCOMPARE(side.count(table), expected);
    }

    // Only send type 0 writes a programme copy, named after the record number with .db; Program
    // holds that path and the send moment is read back with it.
    const bool programme = sendType == 0;
    QCOMPARE(copy.calls, programme ? 1 : 0);
    if (programme) {
        const QString copyPath = ProgrammeCopyPath(*m_store, result.number);
        QCOMPARE(QDir::cleanPath(copy.lastPath), QDir::cleanPath(copyPath));
        QCOMPARE(QFileInfo(copyPath).fileName(), QStringLiteral("%1.db").arg(result.number));
        QVERIFY(QFileInfo::exists(copyPath));
        QCOMPARE(m_store->GetProgram(result.number), copyPath);
        QCOMPARE(m_store->GettimeField(result.number),
                 QDateTime(QDate(2021, 12, 24), QTime(19, 5, 33)));
    }
    if (tablesWithRows.contains("Bright"))
        QCOMPARE(m_store->GetBright(result.number), QStringLiteral("3,2"));
    if (tablesWithRows.contains("Bright2"))
        QCOMPARE(m_store->GetBright2(result.number), QStringLiteral("3,2"));
    if (tablesWithRows.contains("NormalTimePeriod"))
        QCOMPARE(m_store->GetNormalTimePeriod(result.number), WorkingHoursSnapshot());
    if (tablesWithRows.contains("SpecialTimePeriod"))
        QCOMPARE(m_store->GetSpecialTimePeriod(result.number), SpecialSnapshot());
}

void TestHistory::threeCrossesOneRecord()
{
    const int n = record(1, 0);
    QVERIFY(n > 0);
    SideConnection side(m_store->filePath());
    QCOMPARE(side.count(QStringLiteral("List")), 1);
    // Each cross row carries the record's number as ID, so all three belong to the one List row.
    QCOMPARE(side.column(QStringLiteral("SELECT ID FROM Sn")), QVariantList({n, n, n}));
    QCOMPARE(side.column(QStringLiteral("SELECT SnSelect FROM Sn")), QVariantList({-1, -1, -1}));

    const auto crosses = m_store->GetSn(n);
    QVERIFY(crosses);
    QCOMPARE(crosses->size(), 3);
    // GetSn turns each stored row into the cross with two true flags when synchronise was chosen.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(crosses->at(i), (SnRow {ThreeCrosses.at(i), true, true}));

    // The synchronise choice "no" is stored as 0.
    CopyWriter copy;
    const QStringList send = Selection(ThreeCrosses.mid(0, 1));
    SendHistoryInput input = Input(2, 0, send, copy);
    input.synchronise = false;
    const SendHistoryResult second = RecordSend(*m_store, input);
    QVERIFY(second.ok);
    QCOMPARE(m_store->GetSn(second.number)->first().Master, false);
}

void TestHistory::recordIsCommittedWhenRecordSendReturns()
{
    // The record comes before the first frame, so what the crosses answer later cannot undo it:
    // another connection sees it as soon as RecordSend returns.
    QSignalSpy changed(m_store.get(), &HistoryStore::listChanged);
    // listChanged fires once per successful record.
    const int n = record(1, 0);
    QVERIFY(n > 0);
    QCOMPARE(changed.count(), 1);
    SideConnection side(m_store->filePath());
    QCOMPARE(side.column(QStringLiteral("SELECT Bianhao FROM List")), QVariantList({n}));
    QCOMPARE(side.count(QStringLiteral("Sn")), 3);
}

void TestHistory::nameAndPathKeepTheirQuotes()
{
    // A folder with an apostrophe in its name, so the stored copy path contains one as well.
    const QString quoted = m_dir->filePath(QStringLiteral("pharmacie l'etoile"));
    QVERIFY(QDir().mkpath(quoted));
    m_store = std::make_unique<HistoryStore>(ProgramFolder(quoted));

    CopyWriter copy;
    const QStringList send = Selection(ThreeCrosses);
    SendHistoryInput input = Input(0, 0, send, copy);
    input.names.normalProgramme = QStringLiteral("Programme d'aujourd'hui");
    const SendHistoryResult result = RecordSend(*m_store, input);
    QVERIFY2(result.ok, qPrintable(result.error));

    // The name is a bound parameter: its apostrophes are stored as they are.
    QCOMPARE(m_store->ShowAllList()->first().Name, QStringLiteral("Programme d'aujourd'hui"));
    const auto path = m_store->GetProgram(result.number);
    QVERIFY(path);
    QVERIFY(path->contains(QStringLiteral("pharmacie l'etoile")));
    QVERIFY(QFileInfo::exists(*path));
}

void TestHistory::untranslatedNameStillRecords()
{
    // With no language file the names are empty messages; the send is recorded all the same.
    CopyWriter copy;
    const QStringList send = Selection(ThreeCrosses);
    SendHistoryInput input = Input(0, 0, send, copy);
    // Empty names and an empty pending snapshot, as with no language file loaded.
    input.names = HistoryNames();
    input.pending = SaveHistory();
    const SendHistoryResult result = RecordSend(*m_store, input);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(m_store->ShowAllList()->first().Name, QString());
    QCOMPARE(m_store->GetNormalTimePeriod(result.number), QString());
}

void TestHistory::newestRecordFirst()
{
    // Three sends of different types; numbers grow with each record and ShowAllList returns them
    // newest first.
    const int a = record(1, 0);
    const int b = record(2, 0);
    const int c = record(0, 1);
    QVERIFY(a < b && b < c);
    const auto rows = m_store->ShowAllList();
    QVERIFY(rows);
    QCOMPARE(rows->size(), 3);
    QCOMPARE(rows->at(0).Bianhao, c);
    QCOMPARE(rows->at(1).Bianhao, b);
    QCOMPARE(rows->at(2).Bianhao, a);

    // Record numbers are never given twice, also after the history was emptied: an old copy
    // name cannot come back.
    QVERIFY(m_store->DeleteEverything());
    QVERIFY(record(1, 0) > c);
}

void TestHistory::recordIsAllOrNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<bool>("copyFails");

    // RAISE(ABORT) in a trigger makes the insert fail with this message, as a real write error
    // would.
    const QString refuse = QStringLiteral("BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END");
    // Fires once Sn already holds a row, so the first cross is inserted and the second fails; the
    // first must be rolled back with the rest.
    QTest::newRow("second cross") << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Sn "
                                                    "WHEN (SELECT count(*) FROM Sn) >= 1 ")
            + refuse << false;
    QTest::newRow("send moment") << QStringLiteral(
                                        "CREATE TRIGGER refuse BEFORE INSERT ON SYNtime ")
            + refuse << false;
    QTest::newRow("copy path") << QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Program ")
            + refuse << false;
    // No trigger here; the failure comes from the copy writer after it has written the file.
    QTest::newRow("programme copy half written") << QString() << true;
}

void TestHistory::recordIsAllOrNothing()
{
    QFETCH(QString, trigger);
    QFETCH(bool, copyFails);
    // Opened first so the tables exist before a trigger is created on them.
    QVERIFY(m_store->open());
    if (!trigger.isEmpty()) {
        SideConnection side(m_store->filePath());
        QVERIFY(side.exec(trigger));
    }

    CopyWriter copy;
    copy.fail = copyFails;
    const QStringList send = Selection(ThreeCrosses);
    QSignalSpy changed(m_store.get(), &HistoryStore::listChanged);
    const SendHistoryResult result = RecordSend(*m_store, Input(0, 0, send, copy));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    // Only database failures must name the file; a copy failure carries the writer's own message.
    if (!copyFails)
        QVERIFY2(result.error.contains(m_store->filePath()), qPrintable(result.error));
    QCOMPARE(changed.count(), 0);

    SideConnection side(m_store->filePath());
    for (const QString &table : AllTables)
        QCOMPARE(side.count(table), 0);
    // The half-written copy must be gone as well as the rows.
    QCOMPARE(QDir(m_store->tempFolder()).entryList(QDir::Files), QStringList());

    // The store is still usable: the next record goes through once the fault is gone.
    side.exec(QStringLiteral("DROP TRIGGER IF EXISTS refuse"));
    QVERIFY(record(0, 0) > 0);
}

void TestHistory::restoreReadsAndAppliesByKind_data()
{
    QTest::addColumn<int>("sendType");
    QTest::addColumn<int>("programmeKind");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<int>("followUp");

    // A clock record applies nothing through the targets but still runs its follow-up; a special
    // programme restores Bright2 (kind 1) and the special periods instead of working hours.
    QTest::newRow("clock") << 1 << 0 << QStringList() << int(HistoryKind::Clock);
    QTest::newRow("brightness") << 2 << 0 << QStringList({"brightness 0 3 2"})
                                << int(HistoryKind::Brightness);
    QTest::newRow("working hours")
        << 3 << 0 << QStringList({"hours 128"}) << int(HistoryKind::WorkingHours);
    QTest::newRow("normal programme")
        << 0 << 0 << QStringList({"brightness 0 3 2", "hours 128", "programme 0 %1.db"})
        << int(HistoryKind::NormalProgramme);
    QTest::newRow("special programme")
        << 0 << 1 << QStringList({"brightness 1 3 2", "periods 87", "programme 1 %1.db"})
        << int(HistoryKind::SpecialProgramme);
}

void TestHistory::restoreReadsAndAppliesByKind()
{
    QFETCH(int, sendType);
    QFETCH(int, programmeKind);
    QFETCH(QStringList, calls);
    QFETCH(int, followUp);

    const int n = record(sendType, programmeKind);
    QVERIFY(n > 0);
    // Placeholders take the record number, e.g. "programme 0 %1.db" becomes "programme 0 4.db"
    // when n is 4.
    for (QString &call : calls)
        call.replace(QStringLiteral("%1"), QString::number(n));

    FakeTargets targets;
    bool closed = false;
    const auto rows = m_store->ShowAllList();
    // The close callback sees no follow-up yet, which pins the order: the window closes, then the
    // follow-up runs.
    const RestoreResult result = OpenHistoryRecord(*m_store, &rows->first(), targets, [&] {
        closed = true;
        QVERIFY(!targets.followUp); // the window closes before the command runs
    });
    QVERIFY2(result.restored, qPrintable(result.error));
    QCOMPARE(targets.calls, calls);
    QVERIFY(closed);
    QCOMPARE(targets.followUp, std::optional(HistoryKind(followUp)));
    // The mark carries the record number and its three crosses in stored order.
    QVERIFY(targets.mark);
    QCOMPARE(targets.mark->Bianhao, n);
    QCOMPARE(targets.mark->SnOfLed.size(), 3);
    QCOMPARE(targets.mark->SnOfLed.at(2).Sn, ThreeCrosses.at(2));
}

void TestHistory::restoreFailureRunsNoFollowUp_data()
{
    QTest::addColumn<int>("sendType");
    QTest::addColumn<QString>("damage");
    QTest::addColumn<QString>("failAt");
    // Damaging rows expect no applying call at all, because the record is read in full before
    // anything is applied; a refused call stops the restore right there, with the calls before it
    // listed.
    QTest::addColumn<QStringList>("callsMade");

    QTest::newRow("missing brightness row")
        << 2 << QStringLiteral("DELETE FROM Bright") << QString() << QStringList();
    QTest::newRow("brightness not a number")
        << 2 << QStringLiteral("UPDATE Bright SET Bright = 'x'") << QString() << QStringList();
    QTest::newRow("missing send moment")
        << 1 << QStringLiteral("DELETE FROM SYNtime") << QString() << QStringList();
    // Kind 3 is written by no send, so the record cannot be applied.
    QTest::newRow("unknown kind") << 1 << QStringLiteral("UPDATE List SET ID = 3") << QString()
                                  << QStringList();
    // A stored copy path that climbs out of the temp folder is refused before any call is made.
    QTest::newRow("copy path leaves temp")
        << 0 << QStringLiteral("UPDATE Program SET Path = 'temp\\..\\..'") << QString()
        << QStringList();
    QTest::newRow("snapshot refused") << 0 << QString() << QStringLiteral("hours")
                                      << QStringList({"brightness 0 3 2", "hours 128"});
    QTest::newRow("copy cannot be loaded")
        << 0 << QString() << QStringLiteral("programme")
        << QStringList({"brightness 0 3 2", "hours 128", "programme 0 %1.db"});
}

void TestHistory::restoreFailureRunsNoFollowUp()
{
    QFETCH(int, sendType);
    QFETCH(QString, damage);
    QFETCH(QString, failAt);
    QFETCH(QStringList, callsMade);

    const int n = record(sendType, 0);
    QVERIFY(n > 0);
    for (QString &call : callsMade)
        call.replace(QStringLiteral("%1"), QString::number(n));
    if (!damage.isEmpty()) {
        SideConnection side(m_store->filePath());
        QVERIFY(side.exec(damage));
    }

    FakeTargets targets;
    targets.failAt = failAt;
    bool closed = false;
    const auto rows = m_store->ShowAllList();
    const RestoreResult result
        = OpenHistoryRecord(*m_store, &rows->first(), targets, [&] { closed = true; });
    QVERIFY(!result.restored);
    // Every failure tells the user nothing was sent.
    QVERIFY(result.error.contains(QStringLiteral("nothing was sent")));
    QCOMPARE(targets.calls, callsMade); // a record that cannot be read changes nothing
    QVERIFY(!closed);
    QVERIFY(!targets.followUp);
    QVERIFY(!targets.mark);
}

void TestHistory::openWithEmptyListDoesNothing()
{
    FakeTargets targets;
    bool closed = false;
    // A null row (nothing selected in an empty list) is neither restored nor reported as an error,
    // and nothing is called.
    const RestoreResult result
        = OpenHistoryRecord(*m_store, nullptr, targets, [&] { closed = true; });
    QVERIFY(!result.restored);
    QVERIFY(result.error.isEmpty());
    QVERIFY(targets.calls.isEmpty());
    QVERIFY(!closed && !targets.followUp && !targets.mark);
}

void TestHistory::deleteEverythingEmptiesTablesAndTemp()
{
    // One record of each send type and one special programme, so every table and a copy file hold
    // something.
    for (int type = 0; type <= 3; ++type)
        QVERIFY(record(type, 0) > 0);
    QVERIFY(record(0, 1) > 0);
    const QDir temp(m_store->tempFolder());
    // Extra files, also in nested folders, that the store did not write itself.
    QVERIFY(temp.mkpath(QStringLiteral("old/deeper")));
    for (const QString &name : {QStringLiteral("notes.txt"), QStringLiteral("old/a.db"),
                                QStringLiteral("old/deeper/b.mb")}) {
        QFile file(temp.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    QSignalSpy changed(m_store.get(), &HistoryStore::listChanged);
    QString error;
    QVERIFY2(m_store->DeleteEverything(&error), qPrintable(error));
    QCOMPARE(changed.count(), 1);

    SideConnection side(m_store->filePath());
    for (const QString &table : AllTables)
        QCOMPARE(side.count(table), 0);
    QVERIFY(m_store->ShowAllList()->isEmpty());
    QStringList left;
    // Lists every file, hidden ones too, in all subfolders; an empty list means all of them were
    // removed.
    QDirIterator it(temp.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        left.append(it.next());
    QCOMPARE(left, QStringList());
    // Directories are kept; only files are removed.
    QVERIFY(QFileInfo(temp.filePath(QStringLiteral("old/deeper"))).isDir());
}

void TestHistory::listModelShowsRowsNewestFirst()
{
    // Clock, then working hours; newest first puts working hours in row 0.
    record(1, 0);
    record(3, 0);
    HistoryListModel model;
    model.setRows(*m_store->ShowAllList());
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.data(model.index(0, HistoryListModel::NameColumn)).toString(),
             QStringLiteral("Heures d'ouverture"));
    QCOMPARE(model.data(model.index(1, HistoryListModel::DatatimeColumn)).toString(),
             QStringLiteral("2021-12-24 19:05:33"));
    // A row past the end gives nullptr, not an error.
    QCOMPARE(model.rowAt(2), nullptr);

    // An empty title keeps the default header, "Name" here.
    model.setTitles(QStringLiteral("Date"), QString());
    QCOMPARE(model.headerData(HistoryListModel::DatatimeColumn, Qt::Horizontal).toString(),
             QStringLiteral("Date"));
    QCOMPARE(model.headerData(HistoryListModel::NameColumn, Qt::Horizontal).toString(),
             QStringLiteral("Name"));
}

void TestHistory::listModelNamesRecordsInTheCurrentLanguage_data()
{
    // The model picks the shown name by the stored kind id, not by the stored text.
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");

    QTest::newRow("clock") << 0 << "SET TIME"
                           << "Kruisen op tijd zetten";
    QTest::newRow("brightness") << 1 << "Luminosite"
                                << "Helderheid";
    QTest::newRow("working hours") << 2 << "Heures d'ouverture"
                                   << "Openingstijden";
    QTest::newRow("normal programme") << 4 << "Programme normal"
                                      << "Normaal programma";
    QTest::newRow("special programme") << 5 << "Programme de garde"
                                       << "Wachtdienstprogramma";
    // A kind no send writes keeps what was stored.
    QTest::newRow("unknown kind") << 3 << "Ancien enregistrement"
                                  << "Ancien enregistrement";
}

void TestHistory::listModelNamesRecordsInTheCurrentLanguage()
{
    QFETCH(int, id);
    QFETCH(QString, stored);
    QFETCH(QString, shown);

    HistoryListModel model;
    // One row with record number 7; the name is shown as stored until kind names are set.
    model.setRows({ListRow {id, QStringLiteral("2021-12-24 19:05:33"), stored, 7}});
    const QModelIndex name = model.index(0, HistoryListModel::NameColumn);
    QCOMPARE(model.data(name).toString(), stored);

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setKindNames({QStringLiteral("Kruisen op tijd zetten"), QStringLiteral("Helderheid"),
                        QStringLiteral("Openingstijden"), QStringLiteral("Normaal programma"),
                        QStringLiteral("Wachtdienstprogramma")});
    // One dataChanged signal covers the whole change of names.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(model.data(name).toString(), shown);
    // The record itself is untouched.
    QCOMPARE(model.rowAt(0)->Name, stored);

    // A language without a name for the kind shows the stored one.
    model.setKindNames({});
    QCOMPARE(model.data(name).toString(), stored);
}

// No widgets are shown here, so no GUI application is created.
QTEST_GUILESS_MAIN(TestHistory)
#include "tst_history.moc"
