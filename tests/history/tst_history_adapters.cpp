/*
 * Checks that a send recorded in the history store can be reopened and written back into the live
 * settings file, schedules and programme model. init builds a fresh temporary program folder whose
 * settings file holds a bright and a time section. Each test records a send through RecordSend,
 * changes the live state, then reopens the first history row through SubsystemRestoreTargets and
 * OpenHistoryRecord. Hooks stands in for the windows and records what the restore asked of them,
 * so a test can check those calls or, on failure, that none came. A programme send also writes a
 * copy to temp\<number>.db, and a restore reads its items back from that copy.
 */
#include "core/IniFile.h"
#include "core/SchedulePayloads.h"
#include "history/HistoryRestore.h"
#include "history/HistoryStore.h"
#include "history/SendHistory.h"
#include "history/adapters/HistoryAdapters.h"
#include "programme/ProgrammeModel.h"
#include "schedules/OpeningHours.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;

namespace {

// Gives each field a fixed value that is not the default, so comparing a restored item with the
// one sent checks every field. For example, Animation(0, 10) gives the caption "1:Animation 10",
// the text "Animation 10" and the name 10. The name is cast to std::uint8_t, so a number above 255
// would wrap.
ProgrammeItem Animation(int position, int number)
{
    ProgrammeItem item;
    item.caption = QStringLiteral("%1:Animation %2").arg(position + 1).arg(number);
    item.text = QStringLiteral("Animation %1").arg(number);
    item.dirtext = QStringLiteral("0");
    item.name = std::uint8_t(number);
    item.inmode = 2;
    item.outmode = 3;
    item.inspeed = 5;
    item.stoptime = 7;
    item.outspeed = 1;
    item.GB_HDID = 2;
    return item;
}

// What the windows do when a restore asks for them.
struct Hooks
{
    // Set only when the restore reports the record it opened; the tests read its SnOfLed list to
    // see which crosses the send reached.
    std::optional<OpenHistory> mark;
    // The editor kind the restore selects: the tests expect 0 after a normal programme and 1 after
    // a special one.
    std::optional<int> editing;
    // Which window the restore asks to open next; it stays empty when the restore fails.
    std::optional<HistoryKind> followUp;

    // The lambdas capture this, so this Hooks object must outlive the targets built from them.
    // openNewest builds the targets and uses them within one call, which keeps that true. The
    // fourth member is left empty.
    SubsystemRestoreTargets::Hooks hooks()
    {
        return {[this](const OpenHistory &record) { mark = record; },
                [this](int kind) { editing = kind; },
                [this](HistoryKind kind) { followUp = kind; },
                // Without the editor the copy is loaded in place.
                {}};
    }
};

} // namespace

// QTest runs init before each slot and cleanup after it, so every test starts with an empty
// history and a freshly written settings file.
class TestHistoryAdapters : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void brightnessRecordWritesBrightKeys();
    void normalProgrammeRecordLoadsTheItemsSent();
    void specialProgrammeRecordRestoresPeriodsAndItems();
    void missingCopyLeavesProgrammeAsItWas();

private:
    SendHistoryResult recordProgramme(ProgrammeKind kind);
    RestoreResult openNewest(Hooks &hooks);
    QString settingsPath() const { return m_folder.settingsFile(); }
    // Rewrites the level and automatic keys of the bright section and returns the result of save,
    // so a caller can QVERIFY that the file really changed.
    bool writeBrightness(const QString &levelKey, const QString &autoKey, int level, int automatic)
    {
        IniFile settings = IniFile::load(settingsPath());
        settings.writeInt(QStringLiteral("bright"), levelKey, level);
        settings.writeInt(QStringLiteral("bright"), autoKey, automatic);
        return settings.save();
    }

    // Owns the folder on disk; cleanup resets it last so the store and schedules built on it are
    // gone before the directory is removed.
    std::unique_ptr<QTemporaryDir> m_dir;
    ProgramFolder m_folder;
    std::unique_ptr<HistoryStore> m_store;
    std::unique_ptr<Schedules> m_schedules;
    ProgrammeModel m_model;
    ProgrammeFileContext m_context;
};

// The hours are written as "08" with a leading zero so a test can tell an untouched file from one
// whose hours were saved again as the number 8.
void TestHistoryAdapters::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_folder = ProgramFolder(m_dir->path());
    QFile settings(settingsPath());
    QVERIFY(settings.open(QIODevice::WriteOnly));
    settings.write("[bright]\nbright=1\nbrightauto=1\nSbright=1\nSbrightauto=1\n"
                   "[time]\nstarth1.1=08\nendh1.1=12\n");
    settings.close();
    QVERIFY(WritePlaceholderBitmap(m_folder));
    m_store = std::make_unique<HistoryStore>(m_folder);
    // A fixed reference date, so the special periods loaded in a test are always measured from the
    // same day.
    m_schedules = std::make_unique<Schedules>(settingsPath(), QDate(2021, 12, 1));
    QVERIFY(m_schedules->openingHours().load());
    m_model = ProgrammeModel();
    m_context = ProgrammeFileContext();
    m_context.folder = m_folder;
    m_context.family = ModelFamily::HD;
}

void TestHistoryAdapters::cleanup()
{
    // The store and schedules go before the directory they were built on.
    m_store.reset();
    m_schedules.reset();
    m_dir.reset();
}

SendHistoryResult TestHistoryAdapters::recordProgramme(ProgrammeKind kind)
{
    // Two crosses, so the marked record of a restored programme carries two serials.
    const QStringList crosses {QStringLiteral("HD110-0001"), QStringLiteral("HD110-0002")};
    m_schedules->openingHours().close();
    m_schedules->specialPeriods().close();
    SendHistoryInput input;
    input.sendType = 0;
    input.programmeKind = int(kind);
    input.crosses = CrossResultsOf(crosses, {});
    // The brightness test shows these two numbers coming back as brightauto=2 and bright=3.
    input.pending = PendingHistory(2, 3, m_schedules->snapshots());
    input.names.normalProgramme = QStringLiteral("Programme normal");
    input.names.specialProgramme = QStringLiteral("Programme de garde");
    // Writes the programme copy for this kind; the tests find it at temp\<record number>.db.
    input.writeProgrammeCopy = ProgrammeCopyWriter(m_model, kind, m_context);
    return RecordSend(*m_store, input);
}

RestoreResult TestHistoryAdapters::openNewest(Hooks &hooks)
{
    SubsystemRestoreTargets targets(settingsPath(), *m_schedules, m_model, m_context,
                                    hooks.hooks());
    const auto rows = m_store->ShowAllList();
    // With no history rows the result is default-constructed and no hook is called.
    if (!rows || rows->isEmpty())
        return {};
    // The first row of ShowAllList is taken as the newest record.
    return OpenHistoryRecord(*m_store, &rows->first(), targets);
}

void TestHistoryAdapters::brightnessRecordWritesBrightKeys()
{
    const QStringList crosses {QStringLiteral("LD010-0006")};
    SendHistoryInput input;
    // A brightness send: there is no programme kind and no copy writer, so the restore takes its
    // values from the pending history alone.
    input.sendType = 2;
    input.crosses = CrossResultsOf(crosses, {});
    input.pending = PendingHistory(2, 3, m_schedules->snapshots());
    const SendHistoryResult recorded = RecordSend(*m_store, input);
    QVERIFY2(recorded.ok, qPrintable(recorded.error));

    Hooks hooks;
    const RestoreResult result = openNewest(hooks);
    QVERIFY2(result.restored, qPrintable(result.error));
    const IniFile settings = IniFile::load(settingsPath());
    // bright=3 and brightauto=2 come from PendingHistory(2, 3, ...) and replace the 1 and 1 that
    // init wrote.
    QCOMPARE(settings.readString(QStringLiteral("bright"), QStringLiteral("bright")),
             QStringLiteral("3"));
    QCOMPARE(settings.readString(QStringLiteral("bright"), QStringLiteral("brightauto")),
             QStringLiteral("2"));
    // The whole options record is saved: the hours are rewritten as numbers.
    QCOMPARE(settings.readString(QStringLiteral("time"), QStringLiteral("starth1.1")),
             QStringLiteral("8"));
    // The brightness command follows, which opens the brightness window.
    QCOMPARE(hooks.followUp, std::optional(HistoryKind::Brightness));
    // The marked record lists the single cross that was sent.
    QVERIFY(hooks.mark);
    QCOMPARE(hooks.mark->SnOfLed.first().Sn, QStringLiteral("LD010-0006"));
}

void TestHistoryAdapters::normalProgrammeRecordLoadsTheItemsSent()
{
    Programme &normal = m_model.normal;
    for (int i = 0; i < 3; ++i)
        normal.item(i) = Animation(i, 10 + i);
    // One slot is disabled and one is static, so comparing whole items also checks that these
    // flags survive the copy.
    normal.item(1).enabled = false;
    normal.item(2).isStatic = true;
    normal.count = 3;
    // A copy of every slot taken before recording; the first three are compared after the restore.
    const std::vector<ProgrammeItem> sent(normal.items().begin(), normal.items().end());

    // The brightness window stored the level it sent; the copy carries it too.
    QVERIFY(writeBrightness(QStringLiteral("bright"), QStringLiteral("brightauto"), 3, 2));
    const SendHistoryResult recorded = recordProgramme(ProgrammeKind::Normal);
    QVERIFY2(recorded.ok, qPrintable(recorded.error));
    // The live level goes back to 1, so reading 3 after the restore can only come from the copy.
    QVERIFY(writeBrightness(QStringLiteral("bright"), QStringLiteral("brightauto"), 1, 1));
    // The copy is named after the number that RecordSend returned.
    QVERIFY(QFile::exists(m_folder.path(QStringLiteral("temp\\%1.db").arg(recorded.number))));

    // The user goes on editing: another programme in memory, other hours.
    normal.item(0) = Animation(0, 99);
    normal.count = 1;
    // Replaces the live opening hours, so the model and the schedules both differ from what was
    // sent.
    QVERIFY(m_schedules->openingHours().restore(QString(128, QLatin1Char('1'))));

    Hooks hooks;
    const RestoreResult result = openNewest(hooks);
    QVERIFY2(result.restored, qPrintable(result.error));
    // The count of 3 and the three slots come back even though the model was cut to one item.
    QCOMPARE(normal.count, 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(normal.item(i), sent[size_t(i)]);
    QCOMPARE(hooks.editing, std::optional(0));
    QCOMPARE(hooks.followUp, std::optional(HistoryKind::NormalProgramme));
    QCOMPARE(hooks.mark->SnOfLed.size(), 2);

    const IniFile settings = IniFile::load(settingsPath());
    QCOMPARE(settings.readString(QStringLiteral("bright"), QStringLiteral("bright")),
             QStringLiteral("3"));
    // The hours in the file still read "08", unlike the brightness restore, which saves the whole
    // options record again as numbers.
    QCOMPARE(settings.readString(QStringLiteral("time"), QStringLiteral("starth1.1")),
             QStringLiteral("08"));
}

void TestHistoryAdapters::specialProgrammeRecordRestoresPeriodsAndItems()
{
    SpecialPeriodsEditor &periods = m_schedules->specialPeriods();
    // Loads the periods for the same reference day that init uses, then moves period 1 to 24
    // December at 19 so the snapshot differs from what was loaded.
    QVERIFY(periods.load(QDate(2021, 12, 1)));
    periods.changeDate(1, QDate(2021, 12, 24));
    periods.pickTime(1, QStringLiteral("19"));
    SchedulePayloads send;
    // validate must pass before the snapshot is worth recording; the payloads it fills are not
    // used further.
    QVERIFY(periods.validate(send));
    const QString snapshot = periods.snapshot();
    m_model.special.item(0) = Animation(0, 4);
    m_model.special.count = 1;

    // Special programmes keep their brightness under the Sbright keys, not under bright.
    QVERIFY(writeBrightness(QStringLiteral("Sbright"), QStringLiteral("Sbrightauto"), 3, 2));
    QVERIFY(recordProgramme(ProgrammeKind::Special).ok);
    // After recording, the model is emptied, the period is moved and the brightness is reset, so
    // every value checked below has to come from the record.
    m_model.special.count = 0;
    periods.changeDate(1, QDate(2022, 2, 2));
    QVERIFY(writeBrightness(QStringLiteral("Sbright"), QStringLiteral("Sbrightauto"), 1, 1));

    Hooks hooks;
    const RestoreResult result = openNewest(hooks);
    QVERIFY2(result.restored, qPrintable(result.error));
    // The record carries the period snapshot in its SpecilPeriod field, and the live editor is put
    // back to that same snapshot.
    QCOMPARE(result.record.SpecilPeriod, snapshot);
    QCOMPARE(periods.snapshot(), snapshot);
    QCOMPARE(m_model.special.count, 1);
    QCOMPARE(m_model.special.item(0).name, std::uint8_t(4));
    QCOMPARE(hooks.editing, std::optional(1));
    QCOMPARE(hooks.followUp, std::optional(HistoryKind::SpecialProgramme));
    const IniFile settings = IniFile::load(settingsPath());
    QCOMPARE(settings.readString(QStringLiteral("bright"), QStringLiteral("Sbright")),
             QStringLiteral("3"));
    QCOMPARE(settings.readString(QStringLiteral("bright"), QStringLiteral("Sbrightauto")),
             QStringLiteral("2"));
}

void TestHistoryAdapters::missingCopyLeavesProgrammeAsItWas()
{
    m_model.normal.item(0) = Animation(0, 7);
    m_model.normal.count = 1;
    const SendHistoryResult recorded = recordProgramme(ProgrammeKind::Normal);
    QVERIFY(recorded.ok);
    // Deleting the copy leaves a history row that points at a missing file.
    QVERIFY(QFile::remove(m_folder.path(QStringLiteral("temp\\%1.db").arg(recorded.number))));

    m_model.normal.item(0) = Animation(0, 8);
    m_model.normal.item(1) = Animation(1, 9);
    m_model.normal.count = 2;
    // A copy taken to check that the failed restore leaves every item in place.
    const Programme before = m_model.normal;

    Hooks hooks;
    const RestoreResult result = openNewest(hooks);
    QVERIFY(!result.restored);
    // The restore fails with a message, and the model keeps the two items set after recording.
    QVERIFY(result.error.contains(QStringLiteral("nothing was sent")));
    QCOMPARE(m_model.normal.count, 2);
    QCOMPARE(m_model.normal.item(1), before.item(1));
    // No window was asked to do anything.
    QVERIFY(!hooks.followUp && !hooks.mark && !hooks.editing);
}

QTEST_GUILESS_MAIN(TestHistoryAdapters)
#include "tst_history_adapters.moc"
