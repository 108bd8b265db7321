/*
 * Checks that saving a programme file stores a snapshot of the schedules, either the weekly
 * opening hours or the special periods, and that opening it puts that snapshot back into the live
 * Schedules and its settings file. Each test builds a Schedules on a settings file in a temporary
 * folder and wraps it in a ProgrammeSchedules adapter. The adapter reaches SaveProgrammeFile and
 * OpenProgrammeFile through a ProgrammeFileContext. The tests change the schedules between save
 * and open, then compare against the state captured at saving. The last test feeds restore
 * malformed snapshots directly.
 */
#include "core/IniFile.h"
#include "core/SchedulePayloads.h"
#include "programme/Bitmaps.h"
#include "programme/ProgrammeFile.h"
#include "schedules/OpeningHours.h"
#include "schedules/adapters/ProgrammeSchedules.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

class TestScheduleAdapters : public QObject
{
    Q_OBJECT

private slots:
    void programmeFileKeepsTheOpeningHours();
    void programmeFileKeepsTheSpecialPeriods();
    void damagedSnapshotInAProgrammeIsAWarning();
};

namespace {

// A programme of one animation: the snapshot travels in every record, so an empty programme
// stores none.
ProgrammeModel oneItem(ProgrammeKind kind)
{
    ProgrammeModel model;
    Programme &programme = model.programme(kind);
    programme.count = 1;
    ProgrammeItem &item = programme.item(0);
    item.caption = QStringLiteral("1:Animation 1");
    item.text = QStringLiteral("Animation 1");
    item.dirtext = QStringLiteral("0");
    item.name = 1;
    return model;
}

// The settings file of a program folder that holds the placeholder 1.bmp a save reads.
QString settingsOf(const QTemporaryDir &dir)
{
    QFile placeholder(dir.filePath(QStringLiteral("1.bmp")));
    // Written only when missing, so later calls in the same test leave the folder as it is and
    // just return the settings path.
    if (!placeholder.exists() && placeholder.open(QIODevice::WriteOnly))
        placeholder.write(BlackBitmapFile(1, 1));
    // The ini file itself is not created here, which lets the last test check that it stays
    // absent.
    return dir.filePath(QStringLiteral("tiaoping.ini"));
}

} // namespace

void TestScheduleAdapters::programmeFileKeepsTheOpeningHours()
{
    QTemporaryDir dir;
    const QString settings = settingsOf(dir);
    {
        QFile file(settings);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Keys in the time section that Schedules reads; starth3.1 shows up below as field(3,
        // StartHour1).
        file.write("[time]\nstarth3.1=07\nendh3.2=21\nnon-stop5=1\n");
    }
    Schedules schedules(settings);
    ProgrammeSchedules source(schedules);
    // The context keeps the address of source, so source must outlive every save and open that
    // uses it.
    const ProgrammeFileContext context {ProgramFolder(dir.path()), &source, ModelFamily::HD};
    ProgrammeModel model = oneItem(ProgrammeKind::Normal);
    QString error;
    const QString path = dir.filePath(QStringLiteral("week.db"));
    QVERIFY2(SaveProgrammeFile(model, ProgrammeKind::Normal, context, path, &error),
             qPrintable(error));
    // Read after the save, these are the hours the file's snapshot holds.
    const WeeklyHours saved = schedules.openingHours().hours();
    QCOMPARE(saved.field(3, DayField::StartHour1), QStringLiteral("07"));

    // Other hours are validated meanwhile; opening the programme brings its own back.
    schedules.openingHours().pickWeekly(1, QStringLiteral("11"));
    SchedulePayloads send;
    // Validation must succeed so the new pick becomes the current state, which opening the file
    // has to overwrite.
    QVERIFY(schedules.openingHours().validate(send));
    QVERIFY(schedules.openingHours().hours() != saved);

    const LoadResult loaded = OpenProgrammeFile(model, ProgrammeKind::Normal, context, path);
    QVERIFY2(loaded.loaded, qPrintable(loaded.error));
    QVERIFY2(loaded.warnings.isEmpty(), qPrintable(loaded.warnings.join(u'\n')));
    // TimeSect holds the snapshot text read back from the file; for a normal programme it is 128
    // characters long, and for the special one below it is 87.
    QCOMPARE(model.normal.TimeSect.size(), 128);
    QCOMPARE(schedules.openingHours().hours(), saved);
    // Restoring also rewrites the settings file: starth1.1 holds the saved "09" rather than the
    // later pick, and non-stop5 keeps its seeded 1.
    const IniFile stored = IniFile::load(settings);
    QCOMPARE(stored.readString(QStringLiteral("time"), QStringLiteral("starth1.1")),
             QStringLiteral("09"));
    QCOMPARE(stored.readString(QStringLiteral("time"), QStringLiteral("non-stop5")),
             QStringLiteral("1"));
}

void TestScheduleAdapters::programmeFileKeepsTheSpecialPeriods()
{
    QTemporaryDir dir;
    Schedules schedules(settingsOf(dir), QDate(2030, 1, 1));
    ProgrammeSchedules source(schedules);
    const ProgrammeFileContext context {ProgramFolder(dir.path()), &source, ModelFamily::HD};
    schedules.specialPeriods().changeDate(2, QDate(2030, 12, 26));
    schedules.specialPeriods().pickTime(3, QStringLiteral("08"));
    schedules.specialPeriods().setDisabled(2, true);
    // Captures the date change and the disabled flag of period 2 and the time picked for period 3.
    const SpecialPeriods saved = schedules.specialPeriods().periods();

    ProgrammeModel model = oneItem(ProgrammeKind::Special);
    QString error;
    const QString path = dir.filePath(QStringLiteral("garde.db"));
    QVERIFY2(SaveProgrammeFile(model, ProgrammeKind::Special, context, path, &error),
             qPrintable(error));
    // A change made after the save, which the restore must undo.
    schedules.specialPeriods().changeDate(1, QDate(2031, 3, 3));

    const LoadResult loaded = OpenProgrammeFile(model, ProgrammeKind::Special, context, path);
    QVERIFY2(loaded.loaded, qPrintable(loaded.error));
    QCOMPARE(model.special.TimeSect.size(), 87);
    // Opening a programme file hands the snapshot back for a special programme only through
    // OpenNewDATA; the adapter itself restores it here.
    QVERIFY(source.restore(ProgrammeKind::Special, model.special.TimeSect, &error));
    QCOMPARE(schedules.specialPeriods().periods(), saved);
    // The settings file stores period dates as day-month-year, so 26 December 2030 reads
    // "26-12-2030".
    QCOMPARE(IniFile::load(settingsOf(dir))
                 .readString(QStringLiteral("time"), QStringLiteral("SpecialTimeYear2")),
             QStringLiteral("26-12-2030"));
    // A snapshot without "-" is nothing to restore, not an error.
    QVERIFY(source.restore(ProgrammeKind::Special, QString(), &error));
}

void TestScheduleAdapters::damagedSnapshotInAProgrammeIsAWarning()
{
    QTemporaryDir dir;
    Schedules schedules(settingsOf(dir));
    ProgrammeSchedules source(schedules);
    QString error;
    // An empty snapshot (a programme without items) holds nothing to restore.
    QVERIFY(source.restore(ProgrammeKind::Normal, QString(), &error));
    // A normal snapshot this short is rejected and sets a message.
    QVERIFY(!source.restore(ProgrammeKind::Normal, QStringLiteral("0900"), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!source.restore(ProgrammeKind::Special, QStringLiteral("xx-yy-zzzz"), &error));
    // Special-period errors carry the "time:" prefix.
    QVERIFY(error.startsWith(QStringLiteral("time:")));
    // None of these restores, the successful empty one included, created the settings file.
    QVERIFY(!QFile::exists(settingsOf(dir)));
}

// Runs every slot without a GUI application; the moc include is needed because the Q_OBJECT class
// lives in this .cpp file.
QTEST_GUILESS_MAIN(TestScheduleAdapters)
#include "tst_schedule_adapters.moc"
