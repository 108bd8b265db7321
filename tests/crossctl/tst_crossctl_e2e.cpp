// tessaroctl against the simulated crosses on a pseudo-terminal, with the real clock: a few
// runs, each a handful of frames.

#include "SimulatorProcess.h"
#include "SimulatorState.h"

#include "core/IniFile.h"
#include "core/ProgramFolder.h"
#include "core/StatusSink.h"
#include "crosses/Brightness.h"
#include "crosses/Registry.h"
#include "crosses/Selection.h"
#include "link/CrossPort.h"
#include "link/DeviceLock.h"
#include "link/LinkClock.h"
#include "link/SendSequence.h"
#include "link/SerialTransport.h"
#include "programme/ProgrammeFile.h"
#include "programme/rendering/Text2Renderer.h"
#include "programme/rendering/TextBitmapFiles.h"
#include "programme/rendering/TexteRenderer.h"
#include "schedules/WeeklyHours.h"
#include "send/SendPlanner.h"

#include <QDateTime>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tessaro;
using tessaro::testing::SimulatorProcess;

namespace {

// Outcome of one tessaroctl run; the fields keep their defaults when the run timed out, so a hung
// or crashed run fails every status check.
struct Run
{
    // Stays -1 when the process was killed on timeout or ended abnormally; otherwise it is the
    // exit code, which these tests expect to be 0 on success, 1 when some crosses failed, and 2 on
    // a refusal.
    int status = -1;
    QString out;
    QString err;
};

// Runs the tessaroctl binary with "--data-dir folder" put before the given arguments, so every
// call acts on that program folder, and collects both output streams as UTF-8 once the process
// ends.
Run tessaroctl(const QString &folder, const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(TESSAROCTL_PATH),
                  QStringList {QStringLiteral("--data-dir"), folder} + arguments);
    Run run;
    // Waits at most 60000 ms; a run that is still going is killed and returns the default Run,
    // with status -1 and empty output.
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to end before the QProcess goes out of scope.
        process.waitForFinished();
        return run;
    }
    // A crash counts as -1 rather than its exit code, so it can never match the expected 0, 1 or
    // 2.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Failure message for QVERIFY2, giving the status and both streams so a failed check shows what
// tessaroctl printed.
QString describe(const Run &run)
{
    return QStringLiteral("status %1\nout: %2\nerr: %3").arg(run.status).arg(run.out, run.err);
}

using tessaro::testing::SimulatedCrossState;

// Every file under a folder with its contents, by path inside it.
QMap<QString, QByteArray> folderContents(const QString &root)
{
    // Keys are paths relative to root and values are whole file contents. Hidden files are
    // included, and unreadable files are left out. Two snapshots are compared to prove that a
    // command changed nothing.
    QMap<QString, QByteArray> contents;
    QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.open(QIODevice::ReadOnly))
            contents.insert(QDir(root).relativeFilePath(file.fileName()), file.readAll());
    }
    return contents;
}

// A program folder opened as tessaroctl opens it (on the build tree's data), with crosses
// recorded as paired: a command that is refused must find nothing left to add.
ProgramFolder pairedFolder(const QString &path, const QStringList &crosses)
{
    // Opens the folder with the directory of the tessaroctl binary as the second argument, as the
    // comment above says.
    const ProgramFolder folder = ProgramFolder::open(
        path, QFileInfo(QStringLiteral(TESSAROCTL_PATH)).absolutePath(), QString());
    // A single RegistrationState is shared by every PairCross call of the loop.
    RegistrationState state;
    for (const QString &cross : crosses)
        CrossRegistry(folder).PairCross(cross, state);
    return folder;
}

// The in-process send reports to no window.
class QuietSink final : public StatusSink
{
public:
    // Every callback does nothing, so the in-process send needs no window.
    void setStatus(const QString &, StatusColour) override { }
    void showHelpPanel() override { }
    void setProgress(int) override { }
    void portUnavailable(const PortTrouble &) override { }
};

} // namespace

// Each slot builds its own QTemporaryDir and its own simulator processes, so no slot depends on
// another's files or port.
class TestCrossCtlE2E : public QObject
{
    Q_OBJECT

private slots:
    void commandsDriveTheCross();
    void failuresAndRefusals();
    void settingsTheCrossesCannotTakeAreRefused_data();
    void settingsTheCrossesCannotTakeAreRefused();
    void sendPutsTheApplicationsFramesOnTheLine();
    void renderWritesTheEditorsBitmaps();
    void outputGoesOnlyToRegularFiles_data();
    void outputGoesOnlyToRegularFiles();
    void importKilledAtEachRename();
};

// One folder goes through pair, list, set-time, brightness, hours, broadcast-time, history and
// unpair in this order. The history check relies on the earlier commands: only set-time,
// brightness and hours leave entries.
void TestCrossCtlE2E::commandsDriveTheCross()
{
    QTemporaryDir dir;
    const QString state = dir.filePath(QStringLiteral("state.json"));
    // The simulator writes each cross's state to state.json, which SimulatedCrossState reads after
    // each command to see what reached the cross.
    SimulatorProcess simulator(QStringLiteral(CROSSSIM_PATH),
                               {"--cross", "LD010-0006", "--state", state});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    const QString folder = dir.filePath(QStringLiteral("folder"));
    // Only the commands that talk to the cross get --port; crosses, history and unpair run without
    // it.
    const QStringList port {QStringLiteral("--port"), simulator.portPath()};

    // The result line goes to standard output and the per-cross progress to standard error, so
    // each stream is checked on its own.
    Run run = tessaroctl(folder, port + QStringList {"pair", "LD010-0006"});
    QVERIFY2(run.status == 0 && run.out.contains(QStringLiteral("paired LD010-0006")),
             qPrintable(describe(run)));
    QVERIFY(run.err.contains(QStringLiteral("LD010-0006: pairing: ok")));
    // The paired cross number LD010-0006 is listed with model LD0 and family HD.
    run = tessaroctl(folder, {"crosses", "--json"});
    QCOMPARE(run.status, 0);
    const QJsonArray crosses = QJsonDocument::fromJson(run.out.toUtf8()).array();
    QCOMPARE(crosses.size(), 1);
    QCOMPARE(crosses[0].toObject().value(QStringLiteral("model")).toString(), u"LD0");
    QCOMPARE(crosses[0].toObject().value(QStringLiteral("family")).toString(), u"HD");

    // The clock is set to 01:59:30 and then runs on in real time, so only the prefix up to the
    // tens of seconds is compared; this allows 30 to 39 seconds to have passed before the state is
    // read.
    run = tessaroctl(folder, port + QStringList {"set-time", "--at", "2024-03-31 01:59:30"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    QVERIFY(SimulatedCrossState(state, QStringLiteral("LD010-0006"))
                .value(QStringLiteral("clock"))
                .toString()
                .startsWith(QStringLiteral("2024-03-31T01:59:3")));

    // The level is checked twice: on the simulated cross under brightness.special, and in the
    // settings file under the Special programme kind.
    run = tessaroctl(folder, port + QStringList {"brightness", "3", "--special"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    QCOMPARE(SimulatedCrossState(state, QStringLiteral("LD010-0006"))
                 .value(QStringLiteral("brightness"))
                 .toObject()
                 .value(QStringLiteral("special"))
                 .toInt(),
             3);
    const IniFile settings = IniFile::load(ProgramFolder(folder).settingsFile());
    QCOMPARE(BrightnessLevelOf(LoadBrightness(settings, ProgrammeKind::Special)), 3);

    // The hours command sends the opening hours held in the settings; the cross's state must then
    // hold an "hours" object.
    run = tessaroctl(folder, port + QStringList {"hours"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    QVERIFY(run.err.contains(QStringLiteral("LD010-0006: switch-on time: ok")));
    QVERIFY(SimulatedCrossState(state, QStringLiteral("LD010-0006"))
                .value(QStringLiteral("hours"))
                .isObject());

    // Only the exit status is checked here; as the history count below shows, this command adds no
    // history entry.
    run = tessaroctl(folder, port + QStringList {"broadcast-time"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));

    run = tessaroctl(folder, {"history", "--json"});
    QCOMPARE(run.status, 0);
    const QJsonArray history = QJsonDocument::fromJson(run.out.toUtf8()).array();
    // Three entries, numbered 0 to 2 in the order they were sent and listed newest first. A fourth
    // entry from pair or broadcast-time would fail this check.
    QCOMPARE(history.size(), 3);
    // Newest first: hours, brightness, clock.
    QCOMPARE(history[0].toObject().value(QStringLiteral("ID")).toInt(), 2);
    QCOMPARE(history[1].toObject().value(QStringLiteral("ID")).toInt(), 1);
    QCOMPARE(history[2].toObject().value(QStringLiteral("ID")).toInt(), 0);
    QCOMPARE(history[2].toObject().value(QStringLiteral("crosses")).toArray().first().toString(),
             u"LD010-0006");

    // Unpairing the only cross leaves the cross list empty.
    run = tessaroctl(folder, {"unpair", "LD010-0006"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    QVERIFY(tessaroctl(folder, {"crosses"}).out.isEmpty());
    // The default 3 makes a missing key fail; after the last unpair the settings must say check=0.
    QCOMPARE(IniFile::load(ProgramFolder(folder).settingsFile())
                 .readInt(QStringLiteral("system"), QStringLiteral("check"), 3),
             0);
}

// Partial failures give status 1. Refusals give status 2, and a refusal because the transmitter is
// in use must leave every file as it was. The lock checks then cover a stale lock file, a port
// held by an operation from another folder, and an oversized settings file.
void TestCrossCtlE2E::failuresAndRefusals()
{
    QTemporaryDir dir;
    // Two simulated crosses, and LD010-0007 is told never to answer. No state file is kept here
    // because only the exit status and the output are checked.
    SimulatorProcess simulator(
        QStringLiteral(CROSSSIM_PATH),
        {"--cross", "LD010-0006", "--cross", "LD010-0007", "--no-answer=LD010-0007"});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    // The crosses are recorded as paired directly in the folder, so no pairing traffic goes over
    // the line.
    const ProgramFolder folder
        = pairedFolder(dir.filePath(QStringLiteral("folder")), {"LD010-0006", "LD010-0007"});
    const QStringList port {QStringLiteral("--port"), simulator.portPath()};

    // A cross that does not answer: the others still get their frame, and it is named.
    Run run = tessaroctl(folder.root(), port + QStringList {"set-time"});
    QVERIFY2(run.status == 1, qPrintable(describe(run)));
    QVERIFY(run.out.contains(QStringLiteral("failed: LD010-0007")));
    QVERIFY(!run.out.contains(QStringLiteral("LD010-0006")));
    QVERIFY(run.err.contains(QStringLiteral("LD010-0006: clock: ok")));
    QVERIFY(run.err.contains(QStringLiteral("LD010-0007: clock: no answer")));

    struct Refusal
    {
        QStringList arguments;
        QString message;
    };
    // Each refusal must end with status 2 and a standard-error message holding the given text. The
    // no-such-tty entry builds its own --port instead of using the simulator's port.
    const QList<Refusal> refusals {
        {port + QStringList {"set-time", "--cross", "LD010-0099"}, "LD010-0099 is not paired"},
        {port + QStringList {"pair", "LD01-0006"}, "not a cross number"},
        {port + QStringList {"send", dir.filePath("missing.db")}, "cannot read"},
        {port + QStringList {"programme", "show", dir.filePath("missing.db")}, "Cannot read"},
        {{"--port", dir.filePath("no-such-tty"), "set-time", "--cross", "LD010-0006"},
         "could not be opened"},
        {port + QStringList {"unpair", "LD010-0099"}, "not paired"},
        {port + QStringList {"programme", "show", "/dev/zero"}, "not a regular file"},
    };
    for (const Refusal &refusal : refusals) {
        run = tessaroctl(folder.root(), refusal.arguments);
        QVERIFY2(run.status == 2 && run.err.contains(refusal.message),
                 qPrintable(refusal.arguments.join(u' ') + u'\n' + describe(run)));
    }

    // While another program holds the transmitter, no device operation runs, and none changes
    // a file of the program folder first: not the pictures a send loads, not a stored level,
    // not the history.
    const QString programme = dir.filePath(QStringLiteral("demo.db"));
    // A programme database is imported before the lock is taken, so the sends below have a real
    // file to load.
    run = tessaroctl(folder.root(), {"programme", "import", DEMO_PROGRAMME, programme});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    // The lock is held by this test process; tryLock must succeed because no tessaroctl runs at
    // this point.
    DeviceLock lock(folder);
    QVERIFY(lock.tryLock());
    // The snapshot is taken after the import and the lock, so it already holds the lock file and
    // the imported data.
    const QMap<QString, QByteArray> before = folderContents(folder.root());
    const QList<QStringList> refused {
        {"set-time", "--cross", "LD010-0006"},
        {"send", programme},
        {"send", programme, "--special"},
        {"brightness", "3"},
        {"brightness", "1", "--special"},
        {"hours"},
        {"broadcast-time"},
        {"pair", "LD010-0008"},
    };
    // For every command that would need the transmitter, the set of files must be the same and
    // each file must be byte-identical to the snapshot.
    for (const QStringList &arguments : refused) {
        run = tessaroctl(folder.root(), port + arguments);
        QVERIFY2(run.status == 2 && run.err.contains(QStringLiteral("in use")),
                 qPrintable(arguments.join(u' ') + u'\n' + describe(run)));
        const QMap<QString, QByteArray> after = folderContents(folder.root());
        QVERIFY2(after.keys() == before.keys(),
                 qPrintable(arguments.join(u' ') + u'\n' + after.keys().join(u' ')));
        for (auto it = before.begin(); it != before.end(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(),
                     qPrintable(arguments.join(u' ') + QStringLiteral(" changed ") + it.key()));
    }
    // Once the lock is released the same command succeeds, which shows the refusals above came
    // from the lock alone.
    lock.unlock();
    run = tessaroctl(folder.root(), port + QStringList {"set-time", "--cross", "LD010-0006"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));

    // A lock file that names no holder (its maker was killed while writing it) holds the
    // transmitter a few seconds at most: this one was left a minute ago.
    {
        // Opening with WriteOnly leaves an empty lock file. Its modification time is set 60
        // seconds back, and the file is closed at the end of the block before tessaroctl runs.
        QFile stale(DeviceLock::lockFilePath(folder));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        QVERIFY(stale.setFileTime(QDateTime::currentDateTime().addSecs(-60),
                                  QFileDevice::FileModificationTime));
    }
    run = tessaroctl(folder.root(), port + QStringList {"set-time", "--cross", "LD010-0006"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));

    // The operation of a program on another program folder holds the same port between two of
    // its frame groups: refused as in use, as for one folder.
    SerialTransport otherFolder;
    QVERIFY2(otherFolder.open(simulator.portPath()), qPrintable(otherFolder.errorText()));
    otherFolder.close();
    run = tessaroctl(folder.root(), port + QStringList {"set-time", "--cross", "LD010-0006"});
    QVERIFY2(run.status == 2 && run.err.contains(QStringLiteral("in use")),
             qPrintable(describe(run)));
    otherFolder.endOperation();
    run = tessaroctl(folder.root(), port + QStringList {"set-time", "--cross", "LD010-0006"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));

    // A settings file far larger than any settings file is refused, not read for seconds, and
    // left as it is.
    QFile settings(folder.settingsFile());
    QVERIFY(settings.open(QIODevice::Append));
    settings.write("\n[system]\nCaption=" + QByteArray(2 * 1024 * 1024, 'x') + "\n");
    settings.close();
    const qint64 size = QFileInfo(folder.settingsFile()).size();
    run = tessaroctl(folder.root(), port + QStringList {"set-time", "--cross", "LD010-0006"});
    QVERIFY2(run.status == 2 && run.err.contains(QStringLiteral("too large")),
             qPrintable(describe(run)));
    QCOMPARE(QFileInfo(folder.settingsFile()).size(), size);
}

// Each row sets up a program folder, runs one command against a port path that does not exist, and
// expects the given status, a part of standard error and the whole of standard output.
void TestCrossCtlE2E::settingsTheCrossesCannotTakeAreRefused_data()
{
    QTest::addColumn<int>("paired"); // LD010-0001 onwards
    QTest::addColumn<QStringList>("strays"); // other *.ini files of the registry folder
    QTest::addColumn<QString>("hour"); // stored as starth3.1 when not empty
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err"); // part of standard error
    QTest::addColumn<QString>("out"); // standard output, whole

    QTest::newRow("opening hour 99") << 1 << QStringList() << "99" << QStringList {"hours"} << 2
                                     << "settings error: the stored opening hours hold \"99\""
                                     << "";
    // The limit is 61 crosses per send, so 62 paired crosses with none named leaves 62 - 61 = 1
    // out, and that cross is LD010-0062, the last one numbered.
    QTest::newRow("62 crosses, none named")
        << 62 << QStringList() << "" << QStringList {"set-time"} << 2
        << "62 crosses are paired and one send reaches at most 61; nothing was sent. Name the "
           "crosses of each send with --cross (1 would have been left out: LD010-0062)"
        << "";
    // Brightness and opening hours follow the same 61-cross rule, so their messages also name
    // LD010-0062.
    QTest::newRow("62 crosses, brightness")
        << 62 << QStringList() << "" << QStringList {"brightness", "2"} << 2 << "LD010-0062"
        << "";
    QTest::newRow("62 crosses, opening hours")
        << 62 << QStringList() << "" << QStringList {"hours"} << 2 << "LD010-0062"
        << "";
    // The strays are a plain name, "..", a lowercase cross number and a name holding a newline.
    // None of them is listed as a cross, and the newline is shown as "?" in the warning. Standard
    // output lists only LD010-0001 with its model and family.
    QTest::newRow("registry files that are not crosses")
        << 1 << QStringList {"x", "..", "ld010-0007", "LD010-0008\nx"} << ""
        << QStringList {"crosses"} << 0 << "ignoring Regedit/LD010-0008?x.ini"
        << "LD010-0001  LD0  HD\n";
    // Unpairing still succeeds while strays sit beside the real registry file; the checks in the
    // test body confirm they are left in place.
    QTest::newRow("unpair beside strays")
        << 1 << QStringList {"x", "ld010-0007"} << "" << QStringList {"unpair", "LD010-0001"} << 0
        << "ignoring Regedit/x.ini"
        << "unpaired LD010-0001\n";
}

void TestCrossCtlE2E::settingsTheCrossesCannotTakeAreRefused()
{
    QFETCH(int, paired);
    QFETCH(QStringList, strays);
    QFETCH(QString, hour);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    QFETCH(QString, out);

    QTemporaryDir dir;
    QStringList crosses;
    // Field width 4 with '0' padding gives LD010-0001 up to LD010-0062 for 62 crosses.
    for (int n = 1; n <= paired; ++n)
        crosses.append(QStringLiteral("LD010-%1").arg(n, 4, 10, QLatin1Char('0')));
    const ProgramFolder folder = pairedFolder(dir.filePath(QStringLiteral("folder")), crosses);
    // Each stray is an .ini file in Regedit holding check=1.
    for (const QString &stray : std::as_const(strays)) {
        QFile file(folder.path(QStringLiteral("Regedit/") + stray + QStringLiteral(".ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[system]\ncheck=1\n");
    }
    // The hour is written under [time] starth3.1 only for rows that give one; the "99" row uses
    // this to store an hour that cannot be valid.
    if (!hour.isEmpty()) {
        IniFile settings = IniFile::load(folder.settingsFile());
        settings.writeString(QStringLiteral("time"), QStringLiteral("starth3.1"), hour);
        QVERIFY(settings.save());
    }
    // Snapshot taken before the run, after all setup is done.
    const QMap<QString, QByteArray> before = folderContents(folder.root());

    // Refused before the port is opened: a port that does not exist is never reached.
    const Run run = tessaroctl(folder.root(),
                               QStringList {"--port", dir.filePath(QStringLiteral("no-such-tty"))}
                                   + arguments);
    QVERIFY2(run.status == status && run.err.contains(err) && run.out == out,
             qPrintable(describe(run)));
    // A refused command must leave the folder byte-identical.
    if (status != 0)
        QVERIFY(folderContents(folder.root()) == before);
    // The unpair row also checks that the cross list is now empty, that check=0 is stored, and
    // that the stray file Regedit/x.ini still exists.
    if (arguments.first() == u"unpair") {
        // The strays stay, and the settings say that no cross is paired any more.
        QCOMPARE(tessaroctl(folder.root(), {"crosses"}).out, QString());
        QCOMPARE(IniFile::load(folder.settingsFile())
                     .readInt(QStringLiteral("system"), QStringLiteral("check"), 3),
                 0);
        QVERIFY(QFile::exists(folder.path(QStringLiteral("Regedit/x.ini"))));
    }
}

// The same programme is sent twice, once by tessaroctl and once in this process through the
// application's planner and CrossPort, each to its own simulator. Apart from the clock fields, the
// two cross states must be identical.
void TestCrossCtlE2E::sendPutsTheApplicationsFramesOnTheLine()
{
    QTemporaryDir dir;
    const QString cross = QStringLiteral("LD010-0006");
    const ProgramFolder folder = pairedFolder(dir.filePath(QStringLiteral("folder")), {cross});
    const QString programme = dir.filePath(QStringLiteral("demo.db"));
    // The demo programme is imported once, and both sends load that same database.
    Run run = tessaroctl(folder.root(), {"programme", "import", DEMO_PROGRAMME, programme});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));

    // tessaroctl's send.
    const QString stateA = dir.filePath(QStringLiteral("a.json"));
    SimulatorProcess first(QStringLiteral(CROSSSIM_PATH), {"--cross", cross, "--state", stateA});
    QVERIFY2(first.start(), qPrintable(first.error()));
    run = tessaroctl(folder.root(), {"--port", first.portPath(), "send", programme});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    // The demo programme puts seven items on the cross.
    QVERIFY(run.err.contains(QStringLiteral("LD010-0006: 7 item(s): ok")));
    QVERIFY(tessaroctl(folder.root(), {"history"}).out.contains(cross));

    // The application's send of the same file: loaded, the stored brightness (the file's own,
    // automatic) and the opening hours of the settings, one cross, no synchronization.
    const ProgramFolder appFolder = pairedFolder(dir.filePath(QStringLiteral("app")), {cross});
    ProgrammeModel model;
    // The database is loaded as a Normal programme for the HD family, which is the family set in
    // the selection below.
    const LoadResult loaded = OpenProgrammeFile(model, ProgrammeKind::Normal,
                                                {appFolder, nullptr, ModelFamily::HD}, programme);
    QVERIFY2(loaded.loaded, qPrintable(loaded.error));
    const IniFile settings = IniFile::load(appFolder.settingsFile());
    SendChoices choices;
    choices.selection.crosses = {cross};
    choices.selection.family = static_cast<int>(ModelFamily::HD);
    choices.brightness = BrightnessPayload(ProgrammeKind::Normal, 0);
    const WeeklyHours hours = ReadWeeklyHours(settings);
    // All three schedule payloads are built from the weekly hours read from the app folder's
    // settings.
    choices.schedule = {WeeklyHoursPayload(hours), SwitchOffPayload(hours), SwitchOnPayload(hours)};
    const SendPlan plan = PlanSend(choices, model, settings);

    const QString stateB = dir.filePath(QStringLiteral("b.json"));
    SimulatorProcess second(QStringLiteral(CROSSSIM_PATH), {"--cross", cross, "--state", stateB});
    QVERIFY2(second.start(), qPrintable(second.error()));
    // The application's own port stack: serial transport, steady clock, and the quiet sink for
    // status reports.
    SerialTransport transport;
    SteadyLinkClock clock;
    QuietSink sink;
    CrossPort port(transport, clock, sink);
    PortSettings settingsOfPort;
    // The port is set manually to the second simulator's path, so this send never touches the
    // first simulator.
    settingsOfPort.manual = true;
    settingsOfPort.manualPath = second.portPath();
    port.setPortSettings(settingsOfPort);
    QVERIFY(SendFrames(port, plan).ok());

    QJsonObject a = SimulatedCrossState(stateA, cross);
    QJsonObject b = SimulatedCrossState(stateB, cross);
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    // The clock and the moment it was set depend on when each send ran, so both are removed before
    // the states are compared.
    for (const char *moment : {"clock", "clockSetAt"}) {
        a.remove(QLatin1String(moment));
        b.remove(QLatin1String(moment));
    }
    // The first cross must really have received the seven normal items, so equal states cannot
    // mean two empty ones.
    QCOMPARE(a.value(QStringLiteral("items"))
                 .toObject()
                 .value(QStringLiteral("normal"))
                 .toArray()
                 .size(),
             7);
    // The two states are compared as serialized JSON, which covers every other field at once.
    QCOMPARE(QJsonDocument(a).toJson(), QJsonDocument(b).toJson());
}

void TestCrossCtlE2E::renderWritesTheEditorsBitmaps()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString texte = dir.filePath(QStringLiteral("texte.bmp"));
    const QString text2 = dir.filePath(QStringLiteral("text2.bmp"));
    // Renders "Garde" at size 12 in bold for model LD0 into texte.bmp.
    Run run = tessaroctl(
        folder,
        {"render", "--model", "LD0", "--out", texte, "--text", "Garde", "--size", "12", "--bold"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    // The C++ string gives tessaroctl a backslash followed by n; the expected render below uses a
    // real newline, so tessaroctl must turn that escape into a line break.
    run = tessaroctl(folder,
                     {"render", "--model", "HD1", "--out", text2, "--text2", "OUVERT\\n24H/24"});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));

    // The expected bytes are rendered in this process with the same text, size 12 and bold, using
    // the width limit for the HD family, and then encoded the way the file is written.
    const TexteRenderer renderer;
    const ModelFamily family = ModelFamily::HD;
    const QImage expected
        = renderer
              .render(QStringLiteral("Garde"), TexteStyle {12, true, false, false}, u"LD0",
                      TextWidthLimit(std::span(&family, 1)))
              .image;
    QFile written(texte);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), EncodeTextBitmap(expected));
    QFile lines(text2);
    QVERIFY(lines.open(QIODevice::ReadOnly));
    QCOMPARE(lines.readAll(),
             EncodeTextBitmap(RenderText2Bitmap(QStringLiteral("OUVERT\n24H/24"), u"HD1")));

    // An unknown model is refused with status 2 and named in the message.
    run = tessaroctl(folder, {"render", "--model", "ZZ9", "--out", texte, "--text", "A"});
    QVERIFY2(run.status == 2 && run.err.contains(QStringLiteral("ZZ9")), qPrintable(describe(run)));
}

void TestCrossCtlE2E::outputGoesOnlyToRegularFiles_data()
{
    // An empty value makes nothing, for rows whose special file is the input.
    QTest::addColumn<QString>("special"); // made a FIFO, or a folder when it ends in "/"
    QTest::addColumn<QStringList>("arguments"); // "@" stands for the temporary folder
    QTest::addColumn<QString>("err");

    QTest::newRow("export to a FIFO")
        << "out.json" << QStringList {"programme", "export", "@/demo.db", "@/out.json"}
        << "\"@/out.json\" is not a regular file";
    QTest::newRow("export to a folder")
        << "out.json/" << QStringList {"programme", "export", "@/demo.db", "@/out.json"}
        << "not a regular file";
    QTest::newRow("import to a FIFO")
        << "new.db" << QStringList {"programme", "import", DEMO_PROGRAMME, "@/new.db"}
        << "\"@/new.db\" is not a regular file";
    // The import targets new.db, but the FIFO sits at new.mb. The refusal names new.mb, so the
    // import also checks that file beside the database.
    QTest::newRow("import beside a FIFO blob")
        << "new.mb" << QStringList {"programme", "import", DEMO_PROGRAMME, "@/new.db"}
        << "\"@/new.mb\" is not a regular file";
    QTest::newRow("render to a FIFO")
        << "text.bmp"
        << QStringList {"render", "--model", "LD0", "--out", "@/text.bmp", "--text", "A"}
        << "\"@/text.bmp\" is not a regular file";
    // /dev/zero is a device, so reading from it is refused without creating anything.
    QTest::newRow("import from a device")
        << "" << QStringList {"programme", "import", "/dev/zero", "@/new.db"}
        << "Cannot read \"/dev/zero\": it is not a regular file";
    QTest::newRow("import from a FIFO")
        << "in.json" << QStringList {"programme", "import", "@/in.json", "@/new.db"}
        << "Cannot read";
}

// Each row puts a FIFO or a folder where tessaroctl would read or write, and expects status 2, the
// error text, the special file left as it was, and no new.db file.
void TestCrossCtlE2E::outputGoesOnlyToRegularFiles()
{
    QFETCH(QString, special);
    QFETCH(QStringList, arguments);
    QFETCH(QString, err);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    // demo.db is imported first so that the export rows have a programme to read.
    QCOMPARE(
        tessaroctl(folder, {"programme", "import", DEMO_PROGRAMME, dir.filePath("demo.db")}).status,
        0);
    const QString path = dir.filePath(special);
    // A trailing "/" makes a folder; any other non-empty name makes a FIFO with mode 0600, which
    // must succeed.
    if (special.endsWith(u'/'))
        QVERIFY(QDir().mkpath(path));
    else if (!special.isEmpty())
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Each "@" in the arguments and in the expected message becomes the temporary folder's path.
    for (QString &argument : arguments)
        argument.replace(u'@', dir.path());
    err.replace(u'@', dir.path());

    const Run run = tessaroctl(folder, arguments);
    QVERIFY2(run.status == 2 && run.err.contains(err), qPrintable(describe(run)));
    if (!special.isEmpty()) {
        // What was there is still there, as it was.
        const QFileInfo kept(special.endsWith(u'/') ? path.chopped(1) : path);
        QVERIFY(special.endsWith(u'/') ? kept.isDir() : !kept.isFile() && kept.exists());
    }
    // No row may leave new.db behind as a regular file, including the rows that only import beside
    // it or from a bad source.
    QVERIFY(!QFileInfo(dir.filePath(QStringLiteral("new.db"))).isFile());
}

// Uses strace to kill the import at each call of the given rename system calls in turn, and checks
// that the target then always exports as either the whole old programme or the whole new one.
void TestCrossCtlE2E::importKilledAtEachRename()
{
    // Skips when strace is missing, and also when tracing a trivial program fails, since some
    // environments refuse tracing.
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    if (strace.isEmpty())
        QSKIP("strace is not installed");
    QProcess probe;
    probe.start(strace,
                {QStringLiteral("-o"), QStringLiteral("/dev/null"), QStringLiteral("true")});
    if (!probe.waitForFinished(10000) || probe.exitStatus() != QProcess::NormalExit
        || probe.exitCode() != 0)
        QSKIP("strace cannot trace here");

    // The old programme is the demo; the new one has an item fewer and another first text.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("folder"));
    const QString target = ProgramFolder(folder).path(QStringLiteral("Data1/target.db"));
    QFile demo(QStringLiteral(DEMO_PROGRAMME));
    QVERIFY(demo.open(QIODevice::ReadOnly));
    QJsonObject programme = QJsonDocument::fromJson(demo.readAll()).object();
    QJsonArray items = programme.value(QStringLiteral("items")).toArray();
    QVERIFY(items.size() > 1);
    items.removeLast();
    QJsonObject first = items.first().toObject();
    first.insert(QStringLiteral("text"), QStringLiteral("Apotheek"));
    items.replace(0, first);
    programme.insert(QStringLiteral("items"), items);
    const QString newJson = dir.filePath(QStringLiteral("new.json"));
    {
        QFile file(newJson);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(programme).toJson());
    }
    // Exports a database to JSON and returns its bytes, or an empty array when the export fails,
    // so a broken target can never equal either programme.
    auto exported = [&](const QString &table) {
        const QString out = dir.filePath(QStringLiteral("exported.json"));
        QFile::remove(out);
        const Run run = tessaroctl(folder, {"programme", "export", table, out});
        QFile file(out);
        return run.status == 0 && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    // The new programme is imported to a separate path only to get its exported form to compare
    // against.
    const QString elsewhere = dir.filePath(QStringLiteral("new.db"));
    Run run = tessaroctl(folder, {"programme", "import", newJson, elsewhere});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    const QByteArray newProgramme = exported(elsewhere);
    run = tessaroctl(folder, {"programme", "import", DEMO_PROGRAMME, target});
    QVERIFY2(run.status == 0, qPrintable(describe(run)));
    const QByteArray oldProgramme = exported(target);
    QVERIFY(!oldProgramme.isEmpty() && !newProgramme.isEmpty() && oldProgramme != newProgramme);
    // Snapshot of the target's data folder holding the old programme; every traced run starts from
    // this snapshot.
    const QMap<QString, QByteArray> before = folderContents(QFileInfo(target).path());

    // The import is killed at its first rename, then at its second, and so on until it runs
    // to the end; each time the next reader finds the old programme or the new one whole.
    int kills = 0;
    // Kills the import at the n-th call of the named system call, raising n until a run completes
    // without being killed. A call the import never makes ends its loop at n=1 with an
    // uninterrupted run.
    for (const QString call : {"rename", "renameat", "renameat2", "linkat"}) {
        for (int n = 1;; ++n) {
            const QString step = QStringLiteral("%1 #%2: ").arg(call).arg(n);
            // Restores the folder: every top-level file is removed, then the snapshot files are
            // rewritten, so leftovers from the last killed run cannot affect the next one.
            QDir data(QFileInfo(target).path());
            for (const QString &name : data.entryList(QDir::Files | QDir::Hidden))
                QVERIFY(data.remove(name));
            for (auto it = before.begin(); it != before.end(); ++it) {
                QFile file(data.filePath(it.key()));
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write(it.value());
            }
            QProcess import;
            // The leak checker cannot run under a tracer; it would fail every traced run.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS"))
                                   + QStringLiteral(":detect_leaks=0"));
            import.setProcessEnvironment(environment);
            import.start(strace,
                         {QStringLiteral("-f"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                          QStringLiteral("-e"), QStringLiteral("trace=") + call,
                          QStringLiteral("-e"),
                          QStringLiteral("inject=%1:signal=KILL:when=%2").arg(call).arg(n),
                          QStringLiteral(TESSAROCTL_PATH), QStringLiteral("--data-dir"), folder,
                          QStringLiteral("programme"), QStringLiteral("import"), newJson, target});
            QVERIFY2(import.waitForFinished(60000), qPrintable(step));
            // A nonzero exit code counts as killed as well as an abnormal exit.
            const bool killed
                = import.exitStatus() != QProcess::NormalExit || import.exitCode() != 0;
            // Whatever the kill point, the next reader must find one of the two whole programmes.
            const QByteArray found = exported(target);
            QVERIFY2(found == oldProgramme || found == newProgramme,
                     qPrintable(step + QStringLiteral("neither programme whole: ")
                                + data.entryList(QDir::Files | QDir::Hidden).join(u' ')));
            // A run that was not killed must leave the new programme in place, and it ends the
            // loop for this call.
            if (!killed) {
                QVERIFY2(found == newProgramme, qPrintable(step));
                break;
            }
            ++kills;
            // Stops the loop if the 20th occurrence still kills the run, instead of looping
            // forever.
            QVERIFY2(n < 20, qPrintable(step + QStringLiteral("still killed")));
        }
    }
    // At least one run must have been killed, which shows the injection really hit one of the
    // calls.
    QVERIFY(kills > 0);
}

QTEST_MAIN(TestCrossCtlE2E)
#include "tst_crossctl_e2e.moc"
