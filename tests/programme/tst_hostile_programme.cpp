// Programme files that someone else made: whatever they hold, loading one writes nothing but
// its own pictures, inside the program folder, and never over a file it did not write.

#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "core/ProgramFolder.h"
#include "programme/Bitmaps.h"
#include "programme/ItemBuilder.h"
#include "programme/ProgrammeFile.h"
#include "programme/ProgrammeModel.h"
#include "programme/ScheduleSnapshotSource.h"
#include "programme/paradox/ParadoxTable.h"
#include "programme/rendering/TextBitmapFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// Record field indexes the tests overwrite: Dirtext holds the path that becomes the item's base
// bitmap, Name the item kind as text, and Picture1 the bitmap bytes.
enum Column { Dirtext = 3, Name = 10, Picture1 = 17 };

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes rather than failing here.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A failing QVERIFY or QCOMPARE here returns only from this helper; the caller runs on, but
    // the test is already marked failed.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Every file below `root` (links not followed) and its bytes. The settings file is left out: a
// load writes the programme's brightness into it.
QMap<QString, QByteArray> filesBelow(const QString &root)
{
    QMap<QString, QByteArray> files;
    // Hidden and system files are included, so nothing a load writes escapes the comparison.
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (it.fileName() == u"tiaoping.ini")
            continue;
        // Keys are relative to root, so two snapshots of the same tree compare directly. A link is
        // stored as a marker instead of being read through, so a write through the link shows up
        // in its target's own entry.
        files.insert(QDir(root).relativeFilePath(path),
                     it.fileInfo().isSymLink() ? QByteArray("link") : readAll(path));
    }
    return files;
}

class Schedules : public ScheduleSnapshotSource
{
public:
    QString snapshot(ProgrammeKind) override { return QString(128, u'N'); }
    bool restore(ProgrammeKind, const QString &text, QString *) override
    {
        restored.append(text);
        return true;
    }
    QStringList restored;
};

// A program folder as the application keeps it, with the files a load must never touch, and a
// folder beside it that stands for the rest of the disk.
struct Installation
{
    // Seeds the program folder and its placeholder bitmap, then plants the files a load must leave
    // alone: history, settings and registry files, a user's picture, two pictures in elsewhere,
    // and link.bmp pointing from the folder at one of them.
    Installation()
    {
        QString error;
        // qFatal ends the whole run, since no row can be judged without a seeded folder.
        if (!folder.seedFrom(QString(), &error) || !WritePlaceholderBitmap(folder, &error))
            qFatal("cannot prepare the program folder: %s", qPrintable(error));
        QDir().mkpath(dir.filePath(QStringLiteral("elsewhere")));
        writeAll(folder.path(QStringLiteral("history.sqlite3")), "history");
        writeAll(folder.path(QStringLiteral("tiaoping.ini")), "[system]\ncheck=1\n");
        writeAll(folder.path(QStringLiteral("Regedit/LD010-0006.ini")), "[a]\nb=1\n");
        writeAll(folder.path(QStringLiteral("photo.bmp")), "the user's own picture");
        writeAll(outside(QStringLiteral("victim.bmp")), "not ours");
        writeAll(outside(QStringLiteral("victim_LD0.bmp")), "not ours either");
        // link.bmp lets a row check that writing a picture under that name does not go through the
        // link to the file outside.
        QFile::link(outside(QStringLiteral("victim.bmp")), folder.path(QStringLiteral("link.bmp")));
        // Every load gets this context, so the pictures a load writes go through the shared store
        // and land in written.
        context.folder = folder;
        context.schedules = &schedules;
        context.family = ModelFamily::HD;
        context.pictures = &pictures;
    }

    QString outside(const QString &name) const
    {
        return dir.filePath(QStringLiteral("elsewhere/") + name);
    }

    // Members are built in declaration order and folder takes its path from dir, so dir must stay
    // first; it is deleted with its contents when the Installation goes.
    QTemporaryDir dir;
    ProgramFolder folder {dir.filePath(QStringLiteral("prog"))};
    // pictures is built from written, so written must be declared before it.
    WrittenFiles written;
    PictureStore pictures {folder, written};
    Schedules schedules;
    ProgrammeFileContext context;
};

// The records of a one-item programme of `entry`, as our own save writes them.
QList<paradox::Record> oneItem(Installation &installation, ChooserEntry entry)
{
    // A store of its own that shares the installation's written set, so the item's bitmap is
    // recorded there and dropped below.
    PictureStore pictures(installation.folder, installation.written);
    ProgrammeModel model;
    AddItemRequest request;
    request.entry = entry;
    request.family = ModelFamily::HD;
    // animationIndex and entryCaption are set whatever the entry, so one helper serves every
    // chooser entry the tests use.
    request.animationIndex = 3;
    request.entryCaption = QStringLiteral("Date");
    if (!AddItem(model, pictures, request).added)
        qFatal("cannot add an item");
    QList<paradox::Record> records;
    QString error;
    if (!BuildProgrammeRecords(model, ProgrammeKind::Normal, installation.context, &records,
                               nullptr, &error))
        qFatal("cannot build records: %s", qPrintable(error));
    // The item's own base bitmap is not part of what the test looks at.
    installation.written.removeAll();
    return records;
}

} // namespace

class TestHostileProgramme : public QObject
{
    Q_OBJECT

private slots:
    void loadWritesOnlyItsOwnPictures_data();
    void loadWritesOnlyItsOwnPictures();
    void picturesAreRecordedAndRemovedAtClose();
    void emptyProgrammeKeepsNoEarlierSchedule();
    void dosCodePageTextIsDecoded();
    void stoppedSaveLeavesOldOrNewPair_data();
    void stoppedSaveLeavesOldOrNewPair();
    void pairMovedAsideComesBack_data();
    void pairMovedAsideComesBack();
};

void TestHostileProgramme::loadWritesOnlyItsOwnPictures_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("kind"); // empty: as saved
    QTest::addColumn<QString>("dirtext"); // %1: the folder beside the program folder
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QString>("picture"); // the base bitmap the item ends with; empty: none

    const int texte = int(ChooserEntry::Texte);
    const int date = int(ChooserEntry::Date);
    // Rows with loads false expect the table refused with an error; an empty picture means the
    // loaded item keeps no base bitmap.
    QTest::newRow("kind text below the animations") << date << "-115"
                                                    << "%1/victim.bmp" << false << "";
    QTest::newRow("kind beyond a byte") << date << "397"
                                        << "%1/victim.bmp" << false << "";
    QTest::newRow("unknown kind keeps no pictures") << date << "200"
                                                    << "%1/victim.bmp" << true << "";
    QTest::newRow("animation path is never a file") << date << "5"
                                                    << "%1/victim.bmp" << true << "";
    // Text rows show how a path becomes a picture name inside the program folder. Only the last
    // component is kept, and .bmp is added when it is not already there: history.sqlite3 gives
    // history.sqlite3.bmp. A name already taken gets -2: 1.bmp gives 1-2.bmp.
    QTest::newRow("absolute path of a text item") << texte << ""
                                                  << "%1/victim.bmp" << true << "victim.bmp";
    QTest::newRow("the history") << texte << ""
                                 << "history.sqlite3" << true << "history.sqlite3.bmp";
    QTest::newRow("the settings") << texte << ""
                                  << "C:\\Tessaro\\tiaoping.ini" << true << "tiaoping.ini.bmp";
    QTest::newRow("a registry file") << texte << ""
                                     << "Regedit\\LD010-0006.ini" << true << "LD010-0006.ini.bmp";
    QTest::newRow("three characters") << texte << ""
                                      << "abc" << true << "abc.bmp";
    QTest::newRow("the placeholder") << texte << ""
                                     << "1.bmp" << true << "1-2.bmp";
    QTest::newRow("a user's picture") << texte << ""
                                      << "photo.bmp" << true << "photo-2.bmp";
    QTest::newRow("a link out of the folder") << texte << ""
                                              << "link.bmp" << true << "link-2.bmp";
    // A control character leaves the item with no base bitmap, yet the load still succeeds.
    QTest::newRow("a control character") << texte << ""
                                         << "a\nb.bmp" << true << "";
}

void TestHostileProgramme::loadWritesOnlyItsOwnPictures()
{
    QFETCH(int, entry);
    QFETCH(QString, kind);
    QFETCH(QString, dirtext);
    QFETCH(bool, loads);
    QFETCH(QString, picture);

    Installation installation;
    QList<paradox::Record> records = oneItem(installation, ChooserEntry(entry));
    // An empty kind keeps the Name field as our own save wrote it.
    if (!kind.isEmpty())
        records[0][Name] = kind;
    // %1 becomes the absolute path of elsewhere, so these rows aim at the files outside the
    // program folder.
    records[0][Dirtext] = QString(dirtext).replace(
        QStringLiteral("%1"), installation.dir.filePath(QStringLiteral("elsewhere")));
    const QString path = installation.folder.path(QStringLiteral("Data1/HD/hostile.db"));
    QString error;
    QVERIFY2(paradox::WriteTable(path, ProgrammeFields(), records, &error), qPrintable(error));

    // Taken after the table is written, so the table's own files do not count as new.
    const QMap<QString, QByteArray> before = filesBelow(installation.dir.path());
    ProgrammeModel model;
    const LoadResult result
        = OpenProgrammeFile(model, ProgrammeKind::Normal, installation.context, path);
    QCOMPARE(result.loaded, loads);
    if (!loads)
        QVERIFY(!result.error.isEmpty());

    // Every file that was there holds what it held; what is new is a picture of the item.
    const QMap<QString, QByteArray> after = filesBelow(installation.dir.path());
    // Each earlier file must hold the same bytes, link markers included; a file that vanished
    // reads as empty and fails unless it was empty before.
    for (auto it = before.begin(); it != before.end(); ++it)
        QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key()));
    for (const QString &added : after.keys()) {
        if (before.contains(added))
            continue;
        // A new file must sit directly in prog (mid(5) drops the "prog/" prefix), end in .bmp, and
        // be in written, so the store recorded it.
        QVERIFY2(added.startsWith(QStringLiteral("prog/")) && !added.mid(5).contains(u'/')
                     && added.endsWith(QStringLiteral(".bmp"))
                     && installation.written.contains(installation.dir.filePath(added)),
                 qPrintable(added));
    }
    if (loads && entry == int(ChooserEntry::Texte)) {
        // The base bitmap path the loaded text item ended with; an empty path compares as no
        // picture.
        const QString base = model.normal.item(0).dirtext;
        QCOMPARE(base.isEmpty() ? QString() : QFileInfo(base).fileName(), picture);
        if (!picture.isEmpty())
            QVERIFY(installation.written.contains(base));
    }
}

void TestHostileProgramme::picturesAreRecordedAndRemovedAtClose()
{
    Installation installation;
    // Only the program folder is snapshotted, so the end can show that every recorded file is
    // removable and nothing unrecorded is left.
    const QMap<QString, QByteArray> before = filesBelow(installation.folder.root());

    // A text item added, then a programme loaded: every bitmap is recorded.
    ProgrammeModel model;
    AddItemRequest request;
    request.entry = ChooserEntry::Texte;
    QVERIFY(AddItem(model, installation.pictures, request).added);
    QVERIFY(installation.written.contains(model.normal.item(0).dirtext));
    // Its text rendered for a model.
    QImage drawn(24, 16, QImage::Format_RGB32);
    drawn.fill(Qt::red);
    QString error;
    // Writes one bitmap per model key beside the base one; TextBitmapPath derives that name from
    // the base path and the key, here LD0.
    QVERIFY2(WriteTextBitmaps(installation.pictures, model.normal.item(0).dirtext,
                              {{QStringLiteral("LD0"), drawn}}, &error),
             qPrintable(error));
    QVERIFY(installation.written.contains(TextBitmapPath(model.normal.item(0).dirtext, u"LD0")));

    // The table's item bitmap is dropped from written inside oneItem, so any picture recorded
    // after the load below comes from the load itself.
    QList<paradox::Record> records = oneItem(installation, ChooserEntry::Text2);
    const QString path = installation.folder.path(QStringLiteral("Data1/HD/p.db"));
    QVERIFY(paradox::WriteTable(path, ProgrammeFields(), records, &error));
    ProgrammeModel loaded;
    QVERIFY(LoadProgramme(loaded, ProgrammeKind::Normal, installation.context, path).loaded);

    // A leftover of an earlier run under the next name is not taken for the new item's.
    ProgrammeModel next = model;
    // Puts a file under the name the next text item would take; the store must move on to
    // Texte.1_2-2.bmp rather than reuse or overwrite it.
    writeAll(installation.folder.path(QStringLiteral("Texte.1_2.bmp")), "an old run's");
    QVERIFY(AddItem(next, installation.pictures, request).added);
    QCOMPARE(QFileInfo(next.normal.item(1).dirtext).fileName(), QStringLiteral("Texte.1_2-2.bmp"));
    QCOMPARE(readAll(installation.folder.path(QStringLiteral("Texte.1_2.bmp"))),
             QByteArray("an old run's"));

    // After every recorded picture is removed, only the table pair and the planted leftover need
    // deleting by hand. The folder must then match the snapshot, so no picture escaped the record.
    installation.written.removeAll();
    QFile::remove(path);
    // BlobFilePath gives the blob file kept beside the .db, which WriteTable also wrote.
    QFile::remove(paradox::BlobFilePath(path));
    QFile::remove(installation.folder.path(QStringLiteral("Texte.1_2.bmp")));
    QCOMPARE(filesBelow(installation.folder.root()), before);
}

void TestHostileProgramme::emptyProgrammeKeepsNoEarlierSchedule()
{
    Installation installation;
    const QString full = installation.folder.path(QStringLiteral("Data1/HD/full.db"));
    const QString empty = installation.folder.path(QStringLiteral("Data1/HD/empty.db"));
    QString error;
    QVERIFY(paradox::WriteTable(full, ProgrammeFields(), oneItem(installation, ChooserEntry::Date),
                                &error));
    // An empty record list gives a valid table with no items.
    QVERIFY(paradox::WriteTable(empty, ProgrammeFields(), {}, &error));

    ProgrammeModel model;
    QVERIFY(OpenProgrammeFile(model, ProgrammeKind::Normal, installation.context, full).loaded);
    // Loading the full table restored its schedule once.
    QCOMPARE(installation.schedules.restored.size(), 1);
    QVERIFY(OpenProgrammeFile(model, ProgrammeKind::Normal, installation.context, empty).loaded);
    QCOMPARE(model.normal.count, 0);
    QVERIFY(model.normal.TimeSect.isEmpty());
    // The empty table cleared the items and TimeSect and restored no schedule, so nothing of the
    // earlier programme is kept as this one's.
    QCOMPARE(installation.schedules.restored.size(), 1);
}

void TestHostileProgramme::dosCodePageTextIsDecoded()
{
    Installation installation;
    QList<paradox::Record> records = oneItem(installation, ChooserEntry::Date);
    // Field 1 holds the caption; one non-ASCII letter makes the code page decide how it reads.
    records[0][1] = QStringLiteral("1:Température");
    const QString path = installation.folder.path(QStringLiteral("Data1/HD/dos.db"));
    QString error;
    QVERIFY(paradox::WriteTable(path, ProgrammeFields(), records, &error));

    // The same table as a DOS installation writes it: code page 850 in the header, "é" as 0x82.
    QByteArray db = readAll(path);
    // The header keeps the code page as a 16-bit number at this offset; the two writes below store
    // it low byte first.
    constexpr int CodePageOffset = 0x6A;
    db[CodePageOffset] = char(850 & 0xFF);
    db[CodePageOffset + 1] = char(850 >> 8);
    // The search expects our own writer to have stored é as 0xE9; at + 4 is that byte.
    const qsizetype at = db.indexOf("Temp\xE9rature");
    QVERIFY(at > 0);
    db[at + 4] = char(0x82);
    writeAll(path, db);

    paradox::Table table;
    QVERIFY2(paradox::ReadTable(path, &table, &error), qPrintable(error));
    QCOMPARE(table.codePage, 850);
    ProgrammeModel model;
    QVERIFY(LoadProgramme(model, ProgrammeKind::Normal, installation.context, path).loaded);
    // Reading with code page 850 turns 0x82 back into é.
    QCOMPARE(model.normal.item(0).caption, QStringLiteral("1:Température"));
}

void TestHostileProgramme::stoppedSaveLeavesOldOrNewPair_data()
{
    QTest::addColumn<bool>("hadTable"); // the save replaces a table; else it makes a new one
    QTest::addColumn<int>("step"); // a paradox::WriteStep
    QTest::addColumn<bool>("stop"); // the save stops there (killed); else a reader looks then
    QTest::addColumn<QString>("found"); // what a reader finds then: "old", "new", "" no table

    using paradox::WriteStep;
    const QList<std::pair<const char *, WriteStep>> steps {
        {"new .mb written", WriteStep::NewBlobsWritten},
        {"new .db written", WriteStep::NewTableWritten},
        {".mb replaced", WriteStep::BlobsReplaced},
        {".db replaced", WriteStep::TableReplaced},
    };
    // Rows cross replacing a table or making a new one with a save killed at a step or a reader
    // looking in there, over four steps: 2 × 2 × 4 = 16 rows.
    for (const bool hadTable : {true, false}) {
        for (const bool stop : {true, false}) {
            for (const auto &[name, step] : steps) {
                // Only a stop right after the new .mb leaves the old pair, or no table for a new
                // file; from the new .db on, a reader finds the new pair.
                const QString found = step != WriteStep::NewBlobsWritten ? QStringLiteral("new")
                    : hadTable                                           ? QStringLiteral("old")
                                                                         : QString();
                const QString row
                    = QStringLiteral("%1, %2 after %3")
                          .arg(hadTable ? "replacing" : "new file", stop ? "killed" : "read", name);
                QTest::newRow(qPrintable(row)) << hadTable << int(step) << stop << found;
            }
        }
    }
}

void TestHostileProgramme::stoppedSaveLeavesOldOrNewPair()
{
    QFETCH(bool, hadTable);
    QFETCH(int, step);
    QFETCH(bool, stop);
    QFETCH(QString, found);

    Installation installation;
    const QString folder = installation.folder.path(QStringLiteral("Data1/HD"));
    const QString path = folder + QStringLiteral("/pair.db");
    const QList<paradox::Record> oldRecords = oneItem(installation, ChooserEntry::Texte);
    QList<paradox::Record> newRecords = oldRecords;
    // Old and new records differ only in Picture1, so the picture read back tells which pair a
    // reader got.
    newRecords[0][Picture1] = BlackBitmapFile(300, 16);
    const QHash<QString, QByteArray> pictures {
        {QStringLiteral("old"), std::get<QByteArray>(oldRecords[0][Picture1])},
        {QStringLiteral("new"), BlackBitmapFile(300, 16)},
    };
    QString error;
    if (hadTable)
        QVERIFY(paradox::WriteTable(path, ProgrammeFields(), oldRecords, &error));

    // What a load reads and what the open window lists: one whole pair, never the records of
    // one with the pictures of the other. A reader alone finishes a stopped save; a listing
    // does too.
    auto look = [&](bool listFirst) {
        const QStringList listed
            = found.isEmpty() ? QStringList() : QStringList {QStringLiteral("pair.db")};
        // listFirst runs the recovery that the open window runs on Data1 before the read, and the
        // later read and listing must agree with it.
        if (listFirst) {
            // As the open window of Data1 does, with the family folders below it.
            paradox::FinishInterruptedSaves(installation.folder.path(QStringLiteral("Data1")));
            QCOMPARE(QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files), listed);
        }
        paradox::Table table;
        QString reason;
        // With no table expected, the read must fail and no .db may be listed.
        if (found.isEmpty()) {
            QVERIFY(!paradox::ReadTable(path, &table, &reason));
        } else {
            QVERIFY2(paradox::ReadTable(path, &table, &reason), qPrintable(reason));
            QCOMPARE(table.records.size(), 1);
            QCOMPARE(std::get<QByteArray>(table.records[0][table.fieldIndex(u"Picture1")]),
                     pictures[found]);
        }
        // Whether or not a listing ran first, the read leaves exactly the expected .db file.
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.db")}, QDir::Files), listed);
    };
    bool looked = false;
    // The callback is called at each WriteStep reached. Returning false stops the save there as if
    // it were killed, and WriteTable then returns false; returning true lets the save go on.
    const bool saved = paradox::WriteTable(path, ProgrammeFields(), newRecords, &error,
                                           [&](paradox::WriteStep reached) {
                                               // Steps other than the chosen one pass straight
                                               // through.
                                               if (int(reached) != step)
                                                   return true;
                                               if (!stop) {
                                                   // Looks in while the save waits at this step, then
                                                   // lets it finish.
                                                   look(true);
                                                   looked = true;
                                               }
                                               return !stop;
                                           });
    QCOMPARE(saved, !stop);
    // A killed save is judged afterwards by a plain read, without a listing first.
    if (stop)
        look(false);
    else
        QVERIFY(looked);
    // A failed check inside the lambda only returns from the lambda, so the test stops here by
    // hand.
    if (QTest::currentTestFailed())
        return;

    // The next save starts from there and leaves the pair alone.
    QVERIFY2(paradox::WriteTable(path, ProgrammeFields(), newRecords, &error), qPrintable(error));
    // Hidden files are listed too, so no temporary or moved-aside file from the stopped save may
    // remain beside the pair.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("pair.db"), QStringLiteral("pair.mb")}));
}

void TestHostileProgramme::pairMovedAsideComesBack_data()
{
    QTest::addColumn<QStringList>("aside"); // the files an earlier writer renamed to *.old~
    QTest::addColumn<bool>("newBlobs"); // the new .mb took the old one's place

    // An earlier writer moved the old pair aside before putting the new one in place; killed
    // in between, it left no table under the name.
    QTest::newRow("killed moving the .mb aside") << QStringList {"db"} << false;
    QTest::newRow("killed before the new .mb") << QStringList {"db", "mb"} << false;
    QTest::newRow("killed before the new .db") << QStringList {"db", "mb"} << true;
}

void TestHostileProgramme::pairMovedAsideComesBack()
{
    QFETCH(QStringList, aside);
    QFETCH(bool, newBlobs);

    Installation installation;
    const QString folder = installation.folder.path(QStringLiteral("Data1/HD"));
    const QString path = folder + QStringLiteral("/target.db");
    const QList<paradox::Record> records = oneItem(installation, ChooserEntry::Texte);
    QString error;
    QVERIFY(paradox::WriteTable(path, ProgrammeFields(), records, &error));
    // Renaming to *.old~ by hand recreates what a killed writer left, without killing one.
    for (const QString &suffix : aside)
        QVERIFY(
            QFile::rename(folder + QStringLiteral("/target.") + suffix,
                          folder + QStringLiteral("/target.") + suffix + QStringLiteral(".old~")));
    if (newBlobs) {
        QList<paradox::Record> other = records;
        other[0][Picture1] = BlackBitmapFile(300, 16);
        // Written outside the family folder so that only its .mb, with a different picture, is
        // copied in as the new blob file.
        const QString elsewhere = installation.outside(QStringLiteral("other.db"));
        QVERIFY(paradox::WriteTable(elsewhere, ProgrammeFields(), other, &error));
        QVERIFY(
            QFile::copy(paradox::BlobFilePath(elsewhere), folder + QStringLiteral("/target.mb")));
    }

    // Recovery must put the old pair back under its name, even over a new .mb that took the old
    // one's place.
    paradox::FinishInterruptedSaves(folder);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             QStringList({QStringLiteral("target.db"), QStringLiteral("target.mb")}));
    paradox::Table table;
    QVERIFY2(paradox::ReadTable(path, &table, &error), qPrintable(error));
    // The picture read is the old one, so the restored .mb belongs with the restored .db.
    QCOMPARE(std::get<QByteArray>(table.records[0][table.fieldIndex(u"Picture1")]),
             std::get<QByteArray>(records[0][Picture1]));
}

QTEST_GUILESS_MAIN(TestHostileProgramme)
#include "tst_hostile_programme.moc"
