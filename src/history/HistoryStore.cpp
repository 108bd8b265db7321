/*
 * Keeps the send history in an SQLite file through Qt SQL. Each send gets one List row, numbered
 * by Bianhao, and its detail rows in the other tables carry that number in their ID column. Every
 * read and write goes through open. open makes the temp folder, reopens the connection when the
 * file on disk was replaced, and brings an older layout up to SchemaVersion. A send is written as
 * one record between beginRecord and commitRecord, which hold a transaction and delay listChanged
 * until the commit. Failures set m_problem from the SQLite code and return text meant for the
 * user.
 */
#include "history/HistoryStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

#include <sys/stat.h>

namespace tessaro {

namespace {

// The tables with their columns in the order the readers expect. Tables whose rows carry a
// leading automatic key have it as RowKey; nothing reads it.
const char *const TableDefinitions[] = {
    "CREATE TABLE IF NOT EXISTS List (ID INTEGER NOT NULL, Datatime TEXT NOT NULL, "
    "Name TEXT NOT NULL, Bianhao INTEGER PRIMARY KEY AUTOINCREMENT)",
    "CREATE TABLE IF NOT EXISTS Bright (ID INTEGER NOT NULL, Bright INTEGER, Brightauto INTEGER)",
    "CREATE TABLE IF NOT EXISTS Bright2 (ID INTEGER NOT NULL, Bright INTEGER, Brightauto INTEGER)",
    "CREATE TABLE IF NOT EXISTS NormalTimePeriod (ID INTEGER NOT NULL, time1 TEXT)",
    "CREATE TABLE IF NOT EXISTS SpecialTimePeriod (RowKey INTEGER PRIMARY KEY AUTOINCREMENT, "
    "ID INTEGER NOT NULL, time1 TEXT)",
    "CREATE TABLE IF NOT EXISTS Program (RowKey INTEGER PRIMARY KEY AUTOINCREMENT, "
    "ID INTEGER NOT NULL, Path TEXT)",
    "CREATE TABLE IF NOT EXISTS Sn (RowKey INTEGER PRIMARY KEY AUTOINCREMENT, ID INTEGER NOT NULL, "
    "Sn TEXT, SnSelect INTEGER, Master INTEGER, Outcome TEXT)",
    "CREATE TABLE IF NOT EXISTS SYNtime (RowKey INTEGER PRIMARY KEY AUTOINCREMENT, "
    "ID INTEGER NOT NULL, Datatimes TEXT)",
    "CREATE INDEX IF NOT EXISTS SnByRecord ON Sn (ID)",
};

// MomentText and GettimeField both use this pattern, so anything written parses back; a text in
// any other shape is refused as not a date.
const QString MomentFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The List rows with their crosses packed in one column, so that one query reads them all:
// "cross<US>outcome" per cross, joined by <RS>, in the order written.
const QString RecordsQuery = QStringLiteral(
    "SELECT ID, Datatime, Name, Bianhao, "
    "(SELECT group_concat(coalesce(Sn, '') || char(31) || coalesce(Outcome, ''), char(30)) "
    "FROM (SELECT Sn, Outcome FROM Sn WHERE Sn.ID = List.Bianhao ORDER BY RowKey)) "
    "FROM List %1 ORDER BY Bianhao DESC %2");

// The last <US> in a part separates cross from outcome. A part without one is all cross and has no
// outcome, and an empty or unknown outcome key also gives none. A record with no crosses makes the
// subquery NULL, which reads as empty text, so the result is an empty list.
QList<CrossResult> UnpackCrosses(const QString &packed)
{
    QList<CrossResult> crosses;
    if (packed.isEmpty())
        return crosses;
    for (const QStringView part : QStringView(packed).split(QChar(30))) {
        const qsizetype mark = part.lastIndexOf(QChar(31));
        CrossResult cross;
        cross.cross = (mark < 0 ? part : part.left(mark)).toString();
        if (mark >= 0)
            cross.outcome = CrossOutcomeFromKey(part.mid(mark + 1).toString());
        crosses.append(std::move(cross));
    }
    return crosses;
}

// SQLite's primary result codes (the driver reports extended ones).
enum SqliteCode {
    SqliteError = 1,
    SqlitePerm = 3,
    SqliteBusy = 5,
    SqliteLocked = 6,
    SqliteReadOnly = 8,
    SqliteIoErr = 10,
    SqliteCorrupt = 11,
    SqliteFull = 13,
    SqliteCantOpen = 14,
    SqliteAuth = 23,
    SqliteNotADb = 26,
};

// Only the low byte, the primary code, counts: an extended code such as 517 gives 517 & 0xff = 5,
// Busy, and so Locked. Every code not listed here, and also permission, read-only, full and
// can't-open, falls to Unreadable.
HistoryProblem ProblemOf(int code)
{
    switch (code & 0xff) {
    case SqliteCorrupt:
    case SqliteNotADb:
    case SqliteError: // a table or column that is not ours
        return HistoryProblem::Damaged;
    case SqliteBusy:
    case SqliteLocked:
        return HistoryProblem::Locked;
    default:
        return HistoryProblem::Unreadable;
    }
}

// The device and inode of a file; false when there is none.
bool FileIdentity(const QString &path, quint64 *device, quint64 *inode)
{
    struct stat info
    {
    };
    // Device and inode name the file itself, not its path. A file removed and made again under the
    // same name has a new inode, and that is what fileReplaced compares.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    *device = quint64(info.st_dev);
    *inode = quint64(info.st_ino);
    return true;
}

// Yes/no columns hold -1 for yes and 0 for no.
int YesNo(bool value)
{
    // GetSn reads any non-zero value back as yes.
    return value ? -1 : 0;
}

// A text as bound to a statement: a null text (an untranslated message) is stored as empty.
QString Text(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

// These keys are what Sn.Outcome stores, and CrossOutcomeFromKey maps them back. Changing one
// makes older rows read back with no outcome.
QString CrossOutcomeKey(CrossOutcome outcome)
{
    switch (outcome) {
    case CrossOutcome::Acknowledged:
        return QStringLiteral("acknowledged");
    case CrossOutcome::Failed:
        return QStringLiteral("failed");
    case CrossOutcome::NotReached:
        return QStringLiteral("not-reached");
    case CrossOutcome::Cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}

std::optional<CrossOutcome> CrossOutcomeFromKey(const QString &key)
{
    // Each known outcome's key is compared in turn; any other text, empty included, gives none.
    for (const CrossOutcome outcome : {CrossOutcome::Acknowledged, CrossOutcome::Failed,
                                       CrossOutcome::NotReached, CrossOutcome::Cancelled})
        if (CrossOutcomeKey(outcome) == key)
            return outcome;
    return std::nullopt;
}

std::optional<HistoryKind> HistoryKindFromId(int id)
{
    // Id 3, and any number other than 0, 1, 2, 4 and 5, gives no kind; GetdateFromAccess reports
    // that as an unknown kind.
    switch (id) {
    case 0:
    case 1:
    case 2:
    case 4:
    case 5:
        return HistoryKind(id);
    default:
        return std::nullopt;
    }
}

// A fresh UUID makes the Qt connection name unique to this store, so two stores do not share or
// remove each other's connection.
HistoryStore::HistoryStore(ProgramFolder folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_connection(QStringLiteral("tessaro-history-")
                   + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

HistoryStore::~HistoryStore()
{
    closeConnection();
}

// The handle lives in its own block so that it is released before removeDatabase, which Qt expects
// to run once no QSqlDatabase copy is in use. An unfinished record is rolled back first, and the
// record flags are reset in every case.
void HistoryStore::closeConnection()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (m_inRecord)
            db.rollback();
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
    m_inRecord = false;
    m_changedInRecord = false;
}

QString HistoryStore::noteError(const QSqlError &error)
{
    // The driver gives its native code as text; anything that is not a number counts as
    // Unreadable.
    bool numeric = false;
    const int code = error.nativeErrorCode().toInt(&numeric);
    m_problem = numeric ? ProblemOf(code) : HistoryProblem::Unreadable;
    return error.text();
}

bool HistoryStore::fileReplaced() const
{
    quint64 device = 0;
    quint64 inode = 0;
    // A path that no longer exists counts as replaced, just like one whose device or inode differs
    // from those taken at open.
    if (!FileIdentity(filePath(), &device, &inode))
        return true;
    return device != m_fileDevice || inode != m_fileInode;
}

QString HistoryStore::filePath() const
{
    return m_folder.path(fileName());
}

QString HistoryStore::tempFolder() const
{
    return m_folder.path(QStringLiteral("temp"));
}

QString HistoryStore::MomentText(const QDateTime &moment)
{
    return moment.toString(MomentFormat);
}

QString HistoryStore::failure(const QString &what, const QString &reason) const
{
    return QStringLiteral("The history file \"%1\" cannot be %2: %3").arg(filePath(), what, reason);
}

bool HistoryStore::isOpen() const
{
    return QSqlDatabase::contains(m_connection)
        && QSqlDatabase::database(m_connection, false).isOpen();
}

bool HistoryStore::open(QString *error)
{
    // Each call resets m_problem, so it describes only the latest attempt.
    m_problem = HistoryProblem::None;
    if (isOpen()) {
        // Never write into a file that is no longer the history: one removed (or set aside) by
        // another program lives on unseen until the connection closes.
        if (m_inRecord || !fileReplaced())
            return true;
        // Reaching here means the file was replaced outside a record. The old connection goes, and
        // a new one opens whatever file is now at the path, creating it if needed. During a record
        // the connection is kept, and commitRecord checks for a replacement instead.
        closeConnection();
    }
    // Every failure leaves no connection behind and a problem other than None. That problem is
    // Unreadable unless noteError or createTables set a more specific one.
    const auto fail = [&](const QString &reason) {
        if (m_problem == HistoryProblem::None)
            m_problem = HistoryProblem::Unreadable;
        if (error)
            *error = failure(QStringLiteral("opened"), reason);
        closeConnection();
        return false;
    };
    if (!QDir().mkpath(tempFolder()))
        return fail(QStringLiteral("the folder \"%1\" cannot be made").arg(tempFolder()));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(QStringLiteral("the SQLite driver of Qt is not installed"));
    QString reason;
    {
        // QSQLITE creates the file when it does not exist, so a new store opens an empty database
        // that createTables then lays out.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(filePath());
        // Another program's record takes a few milliseconds; a file held longer is in use.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
        if (!db.open())
            reason = noteError(db.lastError());
    }
    if (!reason.isEmpty())
        return fail(reason);
    if (!createTables(&reason))
        return fail(reason);
    // The identity is taken after the tables exist, so a file made by this very open is the one
    // compared later.
    if (!FileIdentity(filePath(), &m_fileDevice, &m_fileInode))
        return fail(QStringLiteral("it vanished while it was opened"));
    return true;
}

bool HistoryStore::createTables(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    // Reading the version is the first read of the file: a file that is not a history (or is
    // held by another program) is refused here, before anything is written to it.
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        if (error)
            *error = noteError(query.lastError());
        return false;
    }
    // SQLite's user_version is 0 on a file that never set it, a new file included, so a new file
    // goes through migrate just like a layout-0 file.
    const int version = query.value(0).toInt();
    // finish releases the read statement before the transaction begins.
    query.finish();
    if (version == SchemaVersion)
        return true;
    // A newer file is refused unchanged, with Newer as the problem, which sets it apart from a
    // damaged file.
    if (version > SchemaVersion) {
        m_problem = HistoryProblem::Newer;
        if (error)
            *error = QStringLiteral("it was written by a later version of the program (layout %1)")
                         .arg(version);
        return false;
    }
    // The write lock is taken at once: two programs opening an older file together take turns
    // rather than fail; the second finds nothing left to change.
    if (!query.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        if (error)
            *error = noteError(query.lastError());
        return false;
    }
    // migrate runs inside the immediate transaction, so a failure rolls back the tables and the
    // version together.
    if (!migrate(version, error)) {
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    if (!query.exec(QStringLiteral("COMMIT"))) {
        if (error)
            *error = noteError(query.lastError());
        query.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    return true;
}

bool HistoryStore::migrate(int version, QString *error)
{
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    const auto run = [&](const QString &sql) {
        if (query.exec(sql))
            return true;
        if (error)
            *error = noteError(query.lastError());
        return false;
    };
    // Layout 0 (no version) is every file written before the crosses' outcomes were kept, and
    // a new file: the missing tables are made with today's columns.
    for (const char *definition : TableDefinitions)
        if (!run(QLatin1String(definition)))
            return false;
    // table_info returns one row per column, with the name in column 1. An Sn table made before
    // outcomes lacks the column and gets it appended, while an Sn created just above already has
    // it. Appending at the end keeps the column positions that the SELECT * readers index by.
    if (version < 1) {
        if (!run(QStringLiteral("PRAGMA table_info(Sn)")))
            return false;
        bool hasOutcome = false;
        while (query.next())
            hasOutcome = hasOutcome || query.value(1).toString() == QLatin1String("Outcome");
        query.finish();
        if (!hasOutcome && !run(QStringLiteral("ALTER TABLE Sn ADD COLUMN Outcome TEXT")))
            return false;
    }
    // The version is set last and inside the same transaction, so it is committed only together
    // with the tables.
    return run(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion));
}

std::optional<QString> HistoryStore::setAside(const QDate &today, QString *error)
{
    // The connection is closed first, so the file is not held open while it is renamed.
    closeConnection();
    const QString stem
        = QStringLiteral("history-set-aside-%1").arg(today.toString(QStringLiteral("yyyy-MM-dd")));
    QString target = m_folder.path(stem + QStringLiteral(".sqlite3"));
    // When the plain name is taken the target ends in -2, then -3, and so on, until a free name is
    // found.
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_folder.path(QStringLiteral("%1-%2.sqlite3").arg(stem).arg(n));
    // If the history cannot be renamed it stays in place and an error is returned. A journal file
    // that fails to move is left where it is and not reported.
    if (!QFile::rename(filePath(), target)) {
        if (error)
            *error = QStringLiteral("The history file \"%1\" cannot be renamed to \"%2\".")
                         .arg(filePath(), target);
        return std::nullopt;
    }
    // A journal left beside the old file belongs to it, never to the new one.
    for (const QString &suffix :
         {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFileInfo::exists(filePath() + suffix))
            QFile::rename(filePath() + suffix, target + suffix);
    // With the old file gone, the next open creates a new empty history at the usual path, and
    // listChanged lets views show it.
    m_problem = HistoryProblem::None;
    emit listChanged();
    return target;
}

bool HistoryStore::exec(const QString &sql, const QVariantList &values, QString *error)
{
    // exec drops the query and keeps only whether it ran.
    return run(sql, values, false, error).has_value();
}

std::optional<QSqlQuery> HistoryStore::run(const QString &sql, const QVariantList &values,
                                           bool reading, QString *error)
{
    // Every statement opens first, so each one also notices a history file replaced since the one
    // before.
    if (!open(error))
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    // Reads are forward-only because each is stepped through once.
    query.setForwardOnly(reading);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    // Prepare and exec failures alike are reported as "cannot be read" or "cannot be written",
    // depending on `reading`.
    if (!ok) {
        const QString reason = noteError(query.lastError());
        if (error)
            *error = failure(reading ? QStringLiteral("read") : QStringLiteral("written"), reason);
        return std::nullopt;
    }
    return query;
}

std::optional<QList<QVariantList>> HistoryStore::select(const QString &sql,
                                                        const QVariantList &values, QString *error)
{
    std::optional<QSqlQuery> found = run(sql, values, true, error);
    if (!found)
        return std::nullopt;
    QSqlQuery &query = *found;
    QList<QVariantList> rows;
    // Each row is copied as a list of values in column order, so callers index by the column
    // positions given in TableDefinitions.
    const int columns = query.record().count();
    while (query.next()) {
        QVariantList row;
        row.reserve(columns);
        for (int column = 0; column < columns; ++column)
            row.append(query.value(column));
        rows.append(std::move(row));
    }
    return rows;
}

std::optional<QVariantList> HistoryStore::firstRow(const QString &table, int ID, bool last,
                                                   QString *error)
{
    // The tables without a key column are ordered by SQLite's own row number.
    const QString sql = QStringLiteral("SELECT * FROM %1 WHERE ID = ? ORDER BY rowid %2 LIMIT 1")
                            .arg(table, last ? QStringLiteral("DESC") : QStringLiteral("ASC"));
    // `last` picks the record's newest row instead of its oldest.
    const auto rows = select(sql, {ID}, error);
    if (!rows)
        return std::nullopt;
    // A record with no row in the table is an error, not an empty value.
    if (rows->isEmpty()) {
        if (error)
            *error = QStringLiteral("The history record %1 has no row in %2.").arg(ID).arg(table);
        return std::nullopt;
    }
    return rows->first();
}

void HistoryStore::changed()
{
    // Inside a record the notice waits for commitRecord, so a send that writes many rows makes
    // listChanged fire only once.
    if (m_inRecord)
        m_changedInRecord = true;
    else
        emit listChanged();
}

bool HistoryStore::beginRecord(QString *error)
{
    if (!open(error))
        return false;
    // Records do not nest: a second beginRecord before a commit or rollback fails and leaves the
    // first record open.
    if (m_inRecord) {
        if (error)
            *error = failure(QStringLiteral("written"),
                             QStringLiteral("a record is already being written"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        const QString reason = noteError(db.lastError());
        if (error)
            *error = failure(QStringLiteral("written"), reason);
        return false;
    }
    m_inRecord = true;
    m_changedInRecord = false;
    return true;
}

bool HistoryStore::commitRecord(QString *error)
{
    // With no open record there is nothing to commit, and that counts as success.
    if (!m_inRecord)
        return true;
    QString reason;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (!db.commit())
            reason = noteError(db.lastError());
    }
    if (!reason.isEmpty()) {
        if (error)
            *error = failure(QStringLiteral("written"), reason);
        // A failed commit is rolled back, so none of the record's rows stay.
        rollbackRecord();
        return false;
    }
    m_inRecord = false;
    // The commit went through, but into a file no longer at the path. The caller is told the
    // record is lost, and the connection is closed so that the next open starts on the current
    // file.
    if (fileReplaced()) {
        // The rows went into a file that was removed meanwhile: nobody will ever read them.
        m_changedInRecord = false;
        m_problem = HistoryProblem::Unreadable;
        if (error)
            *error = failure(QStringLiteral("written"),
                             QStringLiteral("it was removed while the record was written"));
        closeConnection();
        return false;
    }
    // Only a record that changed the list sends a notice, and it sends one.
    if (m_changedInRecord) {
        m_changedInRecord = false;
        emit listChanged();
    }
    return true;
}

void HistoryStore::rollbackRecord()
{
    if (!m_inRecord)
        return;
    // Rows written since beginRecord are discarded, and no listChanged is sent for them.
    QSqlDatabase::database(m_connection, false).rollback();
    m_inRecord = false;
    m_changedInRecord = false;
}

std::optional<int> HistoryStore::InsertList(int ID, const QString &Datatime, const QString &Nam,
                                            QString *error)
{
    if (!open(error))
        return std::nullopt;
    // The values are bound parameters: an apostrophe ("Heures d'ouverture") is kept as it is.
    const QString name = Text(Nam);
    // The insert runs its own query rather than going through exec, because the new Bianhao comes
    // from lastInsertId of this very query.
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    bool ok
        = query.prepare(QStringLiteral("INSERT INTO List (ID, Datatime, Name) VALUES (?, ?, ?)"));
    if (ok) {
        query.addBindValue(ID);
        query.addBindValue(Text(Datatime));
        query.addBindValue(name);
        ok = query.exec();
    }
    bool numberOk = false;
    // An insert that ran but gave no numeric id still fails, with "no record number" as the
    // reason.
    const int number = ok ? query.lastInsertId().toInt(&numberOk) : 0;
    if (!ok || !numberOk) {
        const QString reason
            = ok ? QStringLiteral("no record number") : noteError(query.lastError());
        if (error)
            *error = failure(QStringLiteral("written"), reason);
        return std::nullopt;
    }
    // The returned number is the Bianhao that this send's detail rows use as their ID.
    changed();
    return number;
}

bool HistoryStore::readRows(const QString &sql, const QVariantList &values,
                            const std::function<void(const ListRow &)> &visit, QString *error)
{
    std::optional<QSqlQuery> found = run(sql, values, true, error);
    if (!found)
        return false;
    QSqlQuery &query = *found;
    // One ListRow is refilled for every row, so `visit` has to copy whatever it keeps.
    ListRow row;
    while (query.next()) {
        row.ID = query.value(0).toInt();
        row.Datatime = query.value(1).toString();
        row.Name = query.value(2).toString();
        row.Bianhao = query.value(3).toInt();
        row.crosses = UnpackCrosses(query.value(4).toString());
        visit(row);
    }
    // An error while stepping ends the loop just as the last row does, so the error is checked
    // after the loop.
    if (query.lastError().isValid()) {
        const QString reason = noteError(query.lastError());
        if (error)
            *error = failure(QStringLiteral("read"), reason);
        return false;
    }
    return true;
}

bool HistoryStore::forEachRecord(const std::function<void(const ListRow &)> &visit, QString *error)
{
    // Empty WHERE and LIMIT clauses give every record, newest first.
    return readRows(RecordsQuery.arg(QString(), QString()), {}, visit, error);
}

std::optional<QList<ListRow>> HistoryStore::ShowAllList(QString *error)
{
    QList<ListRow> rows;
    if (!forEachRecord([&rows](const ListRow &row) { rows.append(row); }, error))
        return std::nullopt;
    return rows;
}

std::optional<QList<ListRow>> HistoryStore::ListPage(int below, int count, QString *error)
{
    QList<ListRow> rows;
    const auto keep = [&rows](const ListRow &row) {
        rows.append(row);
    };
    // A positive `below` continues after the record numbered `below`: with below 50 and count 20
    // it returns Bianhao 49 downwards, at most 20 rows. Zero or less gives the newest page.
    const bool ok = below > 0
        ? readRows(RecordsQuery.arg(QStringLiteral("WHERE Bianhao < ?"), QStringLiteral("LIMIT ?")),
                   {below, count}, keep, error)
        : readRows(RecordsQuery.arg(QString(), QStringLiteral("LIMIT ?")), {count}, keep, error);
    if (!ok)
        return std::nullopt;
    return rows;
}

std::optional<int> HistoryStore::RecordCount(QString *error)
{
    const auto rows = select(QStringLiteral("SELECT count(*) FROM List"), {}, error);
    if (!rows)
        return std::nullopt;
    // count(*) returns one row; the empty case yields 0.
    return rows->isEmpty() ? 0 : rows->first().value(0).toInt();
}

bool HistoryStore::InsertBright(int ID, int Bright, int Brightauto, QString *error)
{
    // Bright holds the normal programme's brightness and Bright2 the special one's, matching how
    // the restore chooses by kind.
    return exec(QStringLiteral("INSERT INTO Bright (ID, Bright, Brightauto) VALUES (?, ?, ?)"),
                {ID, Bright, Brightauto}, error);
}

bool HistoryStore::InsertBright2(int ID, int Bright, int Brightauto, QString *error)
{
    return exec(QStringLiteral("INSERT INTO Bright2 (ID, Bright, Brightauto) VALUES (?, ?, ?)"),
                {ID, Bright, Brightauto}, error);
}

bool HistoryStore::InsertNormalTimePeriod(int ID, const QString &time1, QString *error)
{
    return exec(QStringLiteral("INSERT INTO NormalTimePeriod (ID, time1) VALUES (?, ?)"),
                {ID, Text(time1)}, error);
}

bool HistoryStore::InsertSpecialTimePeriod(int ID, const QString &time1, QString *error)
{
    return exec(QStringLiteral("INSERT INTO SpecialTimePeriod (ID, time1) VALUES (?, ?)"),
                {ID, Text(time1)}, error);
}

bool HistoryStore::InsertProgram(int ID, const QString &Path, QString *error)
{
    return exec(QStringLiteral("INSERT INTO Program (ID, Path) VALUES (?, ?)"), {ID, Text(Path)},
                error);
}

bool HistoryStore::InsertSn(int ID, const QString &Sn, bool SnSelect, bool Master, QString *error,
                            std::optional<CrossOutcome> outcome)
{
    // Without an outcome the column stores NULL, which reads back as no outcome; with one it
    // stores the outcome's key text.
    const QVariant stored = outcome ? QVariant(CrossOutcomeKey(*outcome)) : QVariant();
    return exec(
        QStringLiteral("INSERT INTO Sn (ID, Sn, SnSelect, Master, Outcome) VALUES (?, ?, ?, ?, ?)"),
        {ID, Text(Sn), YesNo(SnSelect), YesNo(Master), stored}, error);
}

bool HistoryStore::InserttimeField(int ID, const QDateTime &datetime, QString *error)
{
    // The moment is stored as text in MomentFormat, so GettimeField can parse it back.
    return exec(QStringLiteral("INSERT INTO SYNtime (ID, Datatimes) VALUES (?, ?)"),
                {ID, MomentText(datetime)}, error);
}

std::optional<QString> HistoryStore::GetBright(int ID, QString *error)
{
    const auto row = firstRow(QStringLiteral("Bright"), ID, false, error);
    if (!row)
        return std::nullopt;
    // The two columns are joined as "level,automatic", the form SplitBrightness parses. A NULL
    // column becomes empty text there, which that parse refuses.
    return row->at(1).toString() + QLatin1Char(',') + row->at(2).toString();
}

std::optional<QString> HistoryStore::GetBright2(int ID, QString *error)
{
    const auto row = firstRow(QStringLiteral("Bright2"), ID, false, error);
    if (!row)
        return std::nullopt;
    return row->at(1).toString() + QLatin1Char(',') + row->at(2).toString();
}

std::optional<QString> HistoryStore::GetNormalTimePeriod(int ID, QString *error)
{
    // Unlike the other getters this one takes the record's newest row, so a second
    // NormalTimePeriod row for a record wins over the first.
    const auto row = firstRow(QStringLiteral("NormalTimePeriod"), ID, true, error);
    if (!row)
        return std::nullopt;
    return row->at(1).toString();
}

std::optional<QString> HistoryStore::GetSpecialTimePeriod(int ID, QString *error)
{
    const auto row = firstRow(QStringLiteral("SpecialTimePeriod"), ID, false, error);
    if (!row)
        return std::nullopt;
    // SpecialTimePeriod has a RowKey before ID, so time1 is column 2; NormalTimePeriod has no
    // RowKey, so there it is column 1.
    return row->at(2).toString();
}

std::optional<QString> HistoryStore::GetProgram(int ID, QString *error)
{
    const auto row = firstRow(QStringLiteral("Program"), ID, false, error);
    if (!row)
        return std::nullopt;
    return row->at(2).toString();
}

std::optional<QDateTime> HistoryStore::GettimeField(int ID, QString *error)
{
    const auto row = firstRow(QStringLiteral("SYNtime"), ID, false, error);
    if (!row)
        return std::nullopt;
    // Column 2 is Datatimes, after RowKey and ID.
    const QString text = row->at(2).toString();
    const QDateTime moment = QDateTime::fromString(text, MomentFormat);
    if (!moment.isValid()) {
        if (error)
            *error
                = QStringLiteral("The send moment \"%1\" of the history record %2 is not a date.")
                      .arg(text)
                      .arg(ID);
        return std::nullopt;
    }
    return moment;
}

std::optional<QList<SnRow>> HistoryStore::GetSn(int ID, QString *error)
{
    // Crosses come back in the order they were written. Column 2 is Sn, 3 is SnSelect and 4 is
    // Master, and any non-zero yes/no value reads as yes.
    const auto rows
        = select(QStringLiteral("SELECT * FROM Sn WHERE ID = ? ORDER BY RowKey"), {ID}, error);
    if (!rows)
        return std::nullopt;
    QList<SnRow> crosses;
    for (const QVariantList &row : *rows)
        crosses.append(
            SnRow {row.at(2).toString(), row.at(3).toInt() != 0, row.at(4).toInt() != 0});

    return crosses;
}

bool HistoryStore::DeleteEverything(QString *error)
{
    if (!beginRecord(error))
        return false;
    // All eight tables are emptied inside one record, and any failure rolls back every one of
    // them.
    for (const char *table : {"List", "Bright", "Bright2", "NormalTimePeriod", "Sn",
                              "SpecialTimePeriod", "SYNtime", "Program"}) {
        if (!exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)), {}, error)) {
            rollbackRecord();
            return false;
        }
    }
    if (!commitRecord(error))
        return false;
    // exec does not flag changes, so the notice is sent here, after the commit.
    changed();
    // The programme copies go once the deletion is committed.
    const QStringList kept = EmptyFolderKeepingFolders(tempFolder());
    // By this point the rows are already gone. If some copy cannot be removed, the call still
    // returns false and names the copies left behind.
    if (!kept.isEmpty()) {
        if (error)
            *error = QStringLiteral("These programme copies cannot be deleted: %1")
                         .arg(kept.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

// Removes every file under the folder and its subfolders, hidden and system files too, and keeps
// the folders themselves. It returns the paths it could not remove, and an empty list when every
// file went.
QStringList EmptyFolderKeepingFolders(const QString &folder)
{
    QStringList kept;
    QDirIterator files(folder, QDir::Files | QDir::Hidden | QDir::System,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (!QFile::remove(path))
            kept.append(path);
    }
    return kept;
}

} // namespace tessaro
