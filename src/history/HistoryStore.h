#pragma once

#include "core/CrossOutcome.h"
#include "core/ProgramFolder.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QSqlError;
class QSqlQuery;

namespace tessaro {

// The kind of a history record (the ID of its List row).
enum class HistoryKind {
    Clock = 0,
    Brightness = 1,
    WorkingHours = 2,
    NormalProgramme = 4,
    SpecialProgramme = 5,
};
// The kind of a stored ID; nullopt for a value no record has.
std::optional<HistoryKind> HistoryKindFromId(int id);

// The word a cross's outcome is stored and written as: "acknowledged", "failed", "not-reached",
// "cancelled".
QString CrossOutcomeKey(CrossOutcome outcome);
std::optional<CrossOutcome> CrossOutcomeFromKey(const QString &key);

// One cross of a send and how the send ended for it; records written before outcomes were kept
// have no outcome.
struct CrossResult
{
    QString cross;
    std::optional<CrossOutcome> outcome;

    bool operator==(const CrossResult &) const = default;
};

// One row of the List table, with the crosses of its record.
struct ListRow
{
    int ID = 0; // the record kind
    QString Datatime; // "yyyy-MM-dd HH:mm:ss", the start of the send
    QString Name;
    int Bianhao = 0; // the record number
    QList<CrossResult> crosses; // in the order written

    bool operator==(const ListRow &) const = default;
};

// Why the history file cannot be used.
enum class HistoryProblem {
    None,
    Damaged, // not an SQLite file, or its contents are corrupt
    Locked, // another program holds it
    Unreadable, // missing rights, a folder in its place, a read or write error
    Newer, // written by a later version of the program
};

// One cross of a record.
struct SnRow
{
    QString Sn; // cross number
    bool SnSelect = true;
    bool Master = false; // the synchronise choice of the send

    bool operator==(const SnRow &) const = default;
};

// The history of sends: history.sqlite3 in the program folder, with the tables List, Bright,
// Bright2, NormalTimePeriod, SpecialTimePeriod, Program, Sn and SYNtime, created with their
// columns in order when missing, and the folder "temp" of the programme copies beside it.
// The file carries its layout version in PRAGMA user_version; an older file is brought up to
// date in place, in one transaction, when it is opened. A file that cannot be used is never
// changed: the store says why (problem()) and can set it aside for a new one.
// Values always travel as bound parameters. Each store object has a connection of its own,
// opened with the first operation and closed with the object; like every Qt Sql connection it
// is used only on the thread that made the store.
class HistoryStore : public QObject
{
    Q_OBJECT

public:
    explicit HistoryStore(ProgramFolder folder, QObject *parent = nullptr);
    ~HistoryStore() override;
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    static QString fileName() { return QStringLiteral("history.sqlite3"); }
    QString filePath() const;
    // The folder of the programme copies.
    QString tempFolder() const;
    const ProgramFolder &folder() const { return m_folder; }

    // Opens the file, creating it, its missing tables and "temp" as needed. Every operation
    // below opens on demand; false with a message naming the file when it cannot be opened.
    // A file removed or replaced since it was opened is noticed here: the connection is opened
    // again on what the path now holds.
    bool open(QString *error = nullptr);
    bool isOpen() const;
    // The layout version this program writes.
    static constexpr int SchemaVersion = 1;
    // Why the last operation could not use the file; None after a success.
    HistoryProblem problem() const { return m_problem; }
    // Closes the file and renames it (with the files SQLite keeps beside it) to
    // "history-set-aside-<date>.sqlite3", so that the next operation starts a new history.
    // Returns the new path; nullopt with the reason when it cannot be renamed.
    std::optional<QString> setAside(const QDate &today, QString *error = nullptr);

    // A record is written between these two: all of its rows or none of them.
    bool beginRecord(QString *error = nullptr);
    bool commitRecord(QString *error = nullptr);
    void rollbackRecord();

    // Adds the List row; the name is stored without its "'". Returns the new record number.
    std::optional<int> InsertList(int ID, const QString &Datatime, const QString &Nam,
                                  QString *error = nullptr);
    // Every List row with its crosses, the newest (highest record number) first.
    std::optional<QList<ListRow>> ShowAllList(QString *error = nullptr);
    // The same, one row at a time, read with one query: nothing is kept but the current row.
    bool forEachRecord(const std::function<void(const ListRow &)> &visit, QString *error = nullptr);
    // Up to `count` rows with their crosses, newest first, whose record number is below
    // `below` (0: from the newest).
    std::optional<QList<ListRow>> ListPage(int below, int count, QString *error = nullptr);
    // The number of records.
    std::optional<int> RecordCount(QString *error = nullptr);

    bool InsertBright(int ID, int Bright, int Brightauto, QString *error = nullptr);
    bool InsertBright2(int ID, int Bright, int Brightauto, QString *error = nullptr);
    bool InsertNormalTimePeriod(int ID, const QString &time1, QString *error = nullptr);
    bool InsertSpecialTimePeriod(int ID, const QString &time1, QString *error = nullptr);
    bool InsertProgram(int ID, const QString &Path, QString *error = nullptr);
    bool InsertSn(int ID, const QString &Sn, bool SnSelect, bool Master, QString *error = nullptr,
                  std::optional<CrossOutcome> outcome = std::nullopt);
    bool InserttimeField(int ID, const QDateTime &datetime, QString *error = nullptr);

    // The gets answer nullopt, with the reason, when the record has no such row.
    // "level,automatic" of the first row.
    std::optional<QString> GetBright(int ID, QString *error = nullptr);
    std::optional<QString> GetBright2(int ID, QString *error = nullptr);
    // The last matching row.
    std::optional<QString> GetNormalTimePeriod(int ID, QString *error = nullptr);
    std::optional<QString> GetSpecialTimePeriod(int ID, QString *error = nullptr);
    std::optional<QString> GetProgram(int ID, QString *error = nullptr);
    std::optional<QDateTime> GettimeField(int ID, QString *error = nullptr);
    // Every cross of the record, in the order written (possibly none).
    std::optional<QList<SnRow>> GetSn(int ID, QString *error = nullptr);

    // The delete-all button: every table emptied in one transaction, then the programme copies
    // in "temp" (every file in it and its sub-folders; the folders stay).
    bool DeleteEverything(QString *error = nullptr);

    // The stored text of a moment: "yyyy-MM-dd HH:mm:ss".
    static QString MomentText(const QDateTime &moment);

signals:
    // A record was committed or the history was emptied: the list is to be shown again.
    void listChanged();

private:
    bool exec(const QString &sql, const QVariantList &values, QString *error);
    // Prepares, binds and runs a statement; a failure is noted and said as reading or writing.
    std::optional<QSqlQuery> run(const QString &sql, const QVariantList &values, bool reading,
                                 QString *error);
    std::optional<QList<QVariantList>> select(const QString &sql, const QVariantList &values,
                                              QString *error);
    std::optional<QVariantList> firstRow(const QString &table, int ID, bool last, QString *error);
    bool createTables(QString *error);
    bool migrate(int version, QString *error);
    QString failure(const QString &what, const QString &reason) const;
    // Notes what kind of problem an SQLite error is; returns the error's text.
    QString noteError(const QSqlError &error);
    bool fileReplaced() const;
    void closeConnection();
    bool readRows(const QString &sql, const QVariantList &values,
                  const std::function<void(const ListRow &)> &visit, QString *error);
    void changed();

    ProgramFolder m_folder;
    QString m_connection;
    HistoryProblem m_problem = HistoryProblem::None;
    // The file the connection was opened on (device and inode), to notice it being removed.
    quint64 m_fileDevice = 0;
    quint64 m_fileInode = 0;
    bool m_inRecord = false;
    bool m_changedInRecord = false;
};

// Deletes every file under `folder`, going down into its sub-folders, which stay. Returns the
// files that could not be deleted.
QStringList EmptyFolderKeepingFolders(const QString &folder);

} // namespace tessaro
