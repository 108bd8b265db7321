#include "history/HistoryStore.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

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
    "Sn TEXT, SnSelect INTEGER, Master INTEGER)",
    "CREATE TABLE IF NOT EXISTS SYNtime (RowKey INTEGER PRIMARY KEY AUTOINCREMENT, "
    "ID INTEGER NOT NULL, Datatimes TEXT)",
    "CREATE INDEX IF NOT EXISTS SnByRecord ON Sn (ID)",
};

const QString MomentFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Yes/no columns hold -1 for yes and 0 for no.
int YesNo(bool value)
{
    return value ? -1 : 0;
}

// A text as bound to a statement: a null text (an untranslated message) is stored as empty.
QString Text(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

} // namespace

std::optional<HistoryKind> HistoryKindFromId(int id)
{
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

HistoryStore::HistoryStore(ProgramFolder folder, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_connection(QStringLiteral("tessaro-history-")
                   + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

HistoryStore::~HistoryStore()
{
    if (QSqlDatabase::contains(m_connection)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connection, false);
            if (m_inRecord)
                db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connection);
    }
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
    if (isOpen())
        return true;
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = failure(QStringLiteral("opened"), reason);
        if (QSqlDatabase::contains(m_connection)) {
            QSqlDatabase::database(m_connection, false).close();
            QSqlDatabase::removeDatabase(m_connection);
        }
        return false;
    };
    if (!QDir().mkpath(tempFolder()))
        return fail(QStringLiteral("the folder \"%1\" cannot be made").arg(tempFolder()));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return fail(QStringLiteral("the SQLite driver of Qt is not installed"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
        db.setDatabaseName(filePath());
        if (!db.open())
            return fail(db.lastError().text());
    }
    QString reason;
    if (!createTables(&reason))
        return fail(reason);
    return true;
}

bool HistoryStore::createTables(QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery query(db);
    for (const char *definition : TableDefinitions) {
        if (!query.exec(QLatin1String(definition))) {
            if (error)
                *error = query.lastError().text();
            return false;
        }
    }
    return true;
}

bool HistoryStore::exec(const QString &sql, const QVariantList &values, QString *error)
{
    if (!open(error))
        return false;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok && error)
        *error = failure(QStringLiteral("written"), query.lastError().text());
    return ok;
}

std::optional<QList<QVariantList>> HistoryStore::select(const QString &sql,
                                                        const QVariantList &values, QString *error)
{
    if (!open(error))
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        ok = query.exec();
    }
    if (!ok) {
        if (error)
            *error = failure(QStringLiteral("read"), query.lastError().text());
        return std::nullopt;
    }
    QList<QVariantList> rows;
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
    const auto rows = select(sql, {ID}, error);
    if (!rows)
        return std::nullopt;
    if (rows->isEmpty()) {
        if (error)
            *error = QStringLiteral("The history record %1 has no row in %2.").arg(ID).arg(table);
        return std::nullopt;
    }
    return rows->first();
}

void HistoryStore::changed()
{
    if (m_inRecord)
        m_changedInRecord = true;
    else
        emit listChanged();
}

bool HistoryStore::beginRecord(QString *error)
{
    if (!open(error))
        return false;
    if (m_inRecord) {
        if (error)
            *error = failure(QStringLiteral("written"),
                             QStringLiteral("a record is already being written"));
        return false;
    }
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.transaction()) {
        if (error)
            *error = failure(QStringLiteral("written"), db.lastError().text());
        return false;
    }
    m_inRecord = true;
    m_changedInRecord = false;
    return true;
}

bool HistoryStore::commitRecord(QString *error)
{
    if (!m_inRecord)
        return true;
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.commit()) {
        if (error)
            *error = failure(QStringLiteral("written"), db.lastError().text());
        rollbackRecord();
        return false;
    }
    m_inRecord = false;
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
    const int number = ok ? query.lastInsertId().toInt(&numberOk) : 0;
    if (!ok || !numberOk) {
        if (error)
            *error = failure(QStringLiteral("written"),
                             ok ? QStringLiteral("no record number") : query.lastError().text());
        return std::nullopt;
    }
    changed();
    return number;
}

std::optional<QList<ListRow>> HistoryStore::ShowAllList(QString *error)
{
    if (!open(error))
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT ID, Datatime, Name, Bianhao FROM List ORDER BY Bianhao DESC"))) {
        if (error)
            *error = failure(QStringLiteral("read"), query.lastError().text());
        return std::nullopt;
    }
    QList<ListRow> rows;
    while (query.next())
        rows.append(ListRow {query.value(0).toInt(), query.value(1).toString(),
                             query.value(2).toString(), query.value(3).toInt()});
    return rows;
}

bool HistoryStore::InsertBright(int ID, int Bright, int Brightauto, QString *error)
{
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

bool HistoryStore::InsertSn(int ID, const QString &Sn, bool SnSelect, bool Master, QString *error)
{
    return exec(QStringLiteral("INSERT INTO Sn (ID, Sn, SnSelect, Master) VALUES (?, ?, ?, ?)"),
                {ID, Text(Sn), YesNo(SnSelect), YesNo(Master)}, error);
}

bool HistoryStore::InserttimeField(int ID, const QDateTime &datetime, QString *error)
{
    return exec(QStringLiteral("INSERT INTO SYNtime (ID, Datatimes) VALUES (?, ?)"),
                {ID, MomentText(datetime)}, error);
}

std::optional<QString> HistoryStore::GetBright(int ID, QString *error)
{
    const auto row = firstRow(QStringLiteral("Bright"), ID, false, error);
    if (!row)
        return std::nullopt;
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

bool HistoryStore::DeleteAll(QString *error)
{
    if (!exec(QStringLiteral("DELETE FROM List"), {}, error))
        return false;
    changed();
    return true;
}

bool HistoryStore::DeleteBrightALL(QString *error)
{
    return exec(QStringLiteral("DELETE FROM Bright"), {}, error);
}

bool HistoryStore::DeleteBright2ALL(QString *error)
{
    return exec(QStringLiteral("DELETE FROM Bright2"), {}, error);
}

bool HistoryStore::DeleteNormalTimePeriodALL(QString *error)
{
    return exec(QStringLiteral("DELETE FROM NormalTimePeriod"), {}, error);
}

bool HistoryStore::DeleteSnALL(QString *error)
{
    return exec(QStringLiteral("DELETE FROM Sn"), {}, error);
}

bool HistoryStore::DeleteSpecialTimePeriodALL(QString *error)
{
    return exec(QStringLiteral("DELETE FROM SpecialTimePeriod"), {}, error);
}

bool HistoryStore::DeletetimeALL(QString *error)
{
    return exec(QStringLiteral("DELETE FROM SYNtime"), {}, error);
}

bool HistoryStore::DeleteProgramALL(QString *error)
{
    if (!exec(QStringLiteral("DELETE FROM Program"), {}, error))
        return false;
    if (m_inRecord)
        return true; // the copies go once the deletion is committed
    const QStringList kept = EmptyFolderKeepingFolders(tempFolder());
    if (!kept.isEmpty()) {
        if (error)
            *error = QStringLiteral("These programme copies cannot be deleted: %1")
                         .arg(kept.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

bool HistoryStore::DeleteEverything(QString *error)
{
    if (!beginRecord(error))
        return false;
    const bool deleted = DeleteAll(error) && DeleteBrightALL(error) && DeleteBright2ALL(error)
        && DeleteNormalTimePeriodALL(error) && DeleteSnALL(error)
        && DeleteSpecialTimePeriodALL(error) && DeletetimeALL(error) && DeleteProgramALL(error);
    if (!deleted) {
        rollbackRecord();
        return false;
    }
    if (!commitRecord(error))
        return false;
    const QStringList kept = EmptyFolderKeepingFolders(tempFolder());
    if (!kept.isEmpty()) {
        if (error)
            *error = QStringLiteral("These programme copies cannot be deleted: %1")
                         .arg(kept.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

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
