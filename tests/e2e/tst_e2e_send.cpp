/*
 * Runs whole sends against a cross simulator that serves LD010-0006 and LD010-0007 and keeps a
 * JSON state file of what each cross decoded. DemoProgramme builds one six-item programme with
 * rendered text pictures, and demoPlan turns it into a SendPlan. The first three tests push that
 * plan through SendFrames on a Line, checking what arrived, retries after garbled answers, and a
 * silent cross. The data-driven test goes the way the window does: ScriptedAnswers answers
 * AskSendQuestions, the choices become a plan, and SendFlow launches it on a
 * DeviceOperationRunner. The test then checks per-cross outcomes, the history record, the progress
 * updates and the simulator's state.
 */
#include "RecordingStatusSink.h"
#include "SimulatorProcess.h"
#include "SimulatorState.h"

#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "crosses/Selection.h"
#include "history/HistoryStore.h"
#include "link/CrossPort.h"
#include "link/DeviceOperationRunner.h"
#include "link/LinkClock.h"
#include "link/SendSequence.h"
#include "link/SerialTransport.h"
#include "programme/ProgrammeModel.h"
#include "programme/rendering/LedBitmap.h"
#include "programme/rendering/TextBitmapFiles.h"
#include "programme/rendering/TextItemRendering.h"
#include "programme/rendering/TexteRenderer.h"
#include "schedules/WeeklyHours.h"
#include "send/SendFlow.h"
#include "send/SendPlanner.h"
#include "send/SendQuestions.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tessaro;
using tessaro::testing::RecordingStatusSink;
using tessaro::testing::SimulatedCrossState;
using tessaro::testing::SimulatedItems;
using tessaro::testing::SimulatedPictureRows;
using tessaro::testing::SimulatedState;
using tessaro::testing::SimulatorProcess;

namespace {

const QStringList Crosses {QStringLiteral("LD010-0006"), QStringLiteral("LD010-0007")};

// A programme of every item kind, with its text pictures rendered into the program folder.
struct DemoProgramme
{
    // The temporary folder comes first because the picture store is built on its path, and the
    // rendered bitmaps are written into it.
    QTemporaryDir dir;
    WrittenFiles written;
    PictureStore pictures {ProgramFolder(dir.path()), written};
    ProgrammeModel model;
    QImage texteLd0;
    QImage text2Ld0;

    DemoProgramme()
    {
        Programme &programme = model.normal;
        // Places the new item at index count, then increments count. Every item gets the same in
        // and out modes, in speed and stop time; only its kind differs.
        auto add = [&programme](int kind) -> ProgrammeItem & {
            ProgrammeItem &item = programme.item(programme.count++);
            item.name = static_cast<std::uint8_t>(kind);
            item.inmode = 1;
            item.outmode = 1;
            item.inspeed = 3;
            item.stoptime = 5;
            return item;
        };
        add(2); // the second animation of the catalogue
        add(138);
        add(139);
        add(140);
        ProgrammeItem &texte = add(141);
        // The text item names its picture file inside the temporary folder, and WriteTextBitmaps
        // stores the rendered bitmaps under that name.
        texte.dirtext = dir.filePath(QStringLiteral("Texte.0_1.bmp"));
        const TexteRenderer renderer;
        const TextItemBitmaps texteBitmaps
            = RenderTexteItem(renderer, QStringLiteral("Pharmacie"), TexteStyle {9}, 1080);
        WriteTextBitmaps(pictures, texte.dirtext, texteBitmaps.bitmaps);
        ProgrammeItem &text2 = add(146);
        text2.dirtext = dir.filePath(QStringLiteral("Text2_0_2.bmp"));
        const TextItemBitmaps text2Bitmaps = RenderText2Item(QStringLiteral("OUVERT\nH24"));
        WriteTextBitmaps(pictures, text2.dirtext, text2Bitmaps.bitmaps);
        // Keeps each text item's LD0 bitmap, which the simulator's decoded rows are compared with.
        // If no LD0 bitmap was rendered, the image stays null.
        for (const ModelBitmap &bitmap : texteBitmaps.bitmaps)
            if (bitmap.modelCode == u"LD0")
                texteLd0 = bitmap.image;
        for (const ModelBitmap &bitmap : text2Bitmaps.bitmaps)
            if (bitmap.modelCode == u"LD0")
                text2Ld0 = bitmap.image;
    }
};

QString simulatorPath()
{
    const QString fromEnvironment = qEnvironmentVariable("TESSARO_CROSSSIM");
    return fromEnvironment.isEmpty() ? QStringLiteral(CROSSSIM_PATH) : fromEnvironment;
}

// Both crosses, family 2, a fixed brightness and the weekly hours read from the settings file form
// the choices. The settings object below is not saved here; it only feeds PlanSend with an
// animation list and the French language.
SendPlan demoPlan(const ProgrammeModel &model, const QString &settingsPath)
{
    SendChoices choices;
    choices.selection.crosses = Crosses;
    choices.selection.family = 2;
    choices.brightness = QByteArray::fromHex("DC32FF27");
    const WeeklyHours hours = ReadWeeklyHours(IniFile::load(settingsPath));
    choices.schedule = {WeeklyHoursPayload(hours), SwitchOffPayload(hours), SwitchOnPayload(hours)};
    IniFile settings(settingsPath);
    // With this list, the item of kind 2 reaches the cross as animation 7.
    settings.writeString(QStringLiteral("AnimationList"), QStringLiteral("LDList"),
                         QStringLiteral("5,7,9"));
    settings.writeString(QStringLiteral("Language"), QStringLiteral("Language"),
                         QStringLiteral("FRANCAIS"));
    return PlanSend(choices, model, settings);
}

// The user's answers to the send's questions, given beforehand.
struct ScriptedAnswers final : SendQuestions
{
    bool confirmSelection = true;
    bool synchronise = false;
    int pending = -1; // -1 nothing pending, 0 drop it, 1 add it
    bool save = false;
    bool send = true;
    // Each question appends its name to asked, so a test can tell which questions the flow put.
    QStringList asked;
    QStringList refusals;

    // Each refusal is stored as its key and text joined with no separator.
    void refuse(const QString &key, const QString &text) override { refusals << key + text; }
    bool addPendingItemFirst() override
    {
        asked << QStringLiteral("pending");
        // Only 1 adds the pending item; 0 and -1 both decline it.
        return pending == 1;
    }
    std::optional<SelectionState> chooseCrosses(const QStringList &offered) override
    {
        asked << QStringLiteral("selection");
        // Returning no selection stands for the user cancelling the choice.
        if (!confirmSelection)
            return std::nullopt;
        // Every offered cross is ticked, and the synchronise flag is passed on to
        // ConfirmSelection.
        TickRule ticks(offered);
        ticks.initialise(QList<bool>(offered.size(), true));
        SelectionState selection;
        ConfirmSelection(ticks, synchronise, selection);
        return selection;
    }
    std::optional<BrightnessChoice> chooseBrightness(ProgrammeKind) override
    {
        asked << QStringLiteral("brightness");
        return BrightnessChoice {{2, 2}, QByteArray::fromHex("DC32FF27")};
    }
    std::optional<SchedulePayloads> confirmSchedule(ProgrammeKind) override
    {
        asked << QStringLiteral("schedule");
        // The three payloads follow the order demoPlan uses: weekly hours, here 112 '0'
        // characters, then switch-off "2300" and switch-on "0700".
        return SchedulePayloads {QByteArray(112, '0'), "2300", "0700"};
    }
    // Only records whether a save would be accepted; nothing is saved.
    void offerSave(ProgrammeKind) override { asked << (save ? "save yes" : "save no"); }
    bool confirmSend() override
    {
        asked << QStringLiteral("send");
        return send;
    }
};

struct Line
{
    SerialTransport transport;
    SteadyLinkClock clock;
    RecordingStatusSink status;
    CrossPort port {transport, clock, status, [](const QString &key) {
                        return key;
                    }};
    explicit Line(const QString &path) { port.setPortSettings({1, true, {}, path}); }
};

} // namespace

class TestE2eSend : public QObject
{
    Q_OBJECT

private slots:
    void everyKindReachesBothCrosses();
    void failingFirstAttemptsStillSucceed();
    void silentCrossIsNamedAndTheOtherGetsEverything();
    void flowAnswersAndFaults_data();
    void flowAnswersAndFaults();
};

void TestE2eSend::everyKindReachesBothCrosses()
{
    DemoProgramme demo;
    const QString statePath = demo.dir.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(simulatorPath(),
                               {QStringLiteral("--cross"), Crosses[0], QStringLiteral("--cross"),
                                Crosses[1], QStringLiteral("--state"), statePath});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Line line(simulator.portPath());
    const SendPlan plan = demoPlan(demo.model, demo.dir.filePath(QStringLiteral("tiaoping.ini")));
    // Taken before the send, so each cross's received clock can be compared with the PC's time.
    const QDateTime before = QDateTime::currentDateTime();
    const SendOutcome outcome = SendFrames(line.port, plan);
    // On failure, prints the failed crosses' names and the simulator's diagnostics.
    QVERIFY2(outcome.ok(), qPrintable(outcome.failedCrosses.join(u',') + simulator.diagnostics()));

    for (const QString &cross : Crosses) {
        const QJsonObject one = SimulatedCrossState(statePath, cross);
        // If a cross is missing, the whole state file is printed.
        QVERIFY2(!one.isEmpty(), qPrintable(QJsonDocument(SimulatedState(statePath)).toJson()));
        const QJsonArray items = SimulatedItems(one, QStringLiteral("normal"));
        // Six items arrive in order: kinds 2, 138, 139 and 140 as animation, date, time and
        // temperature, then the two text items as pictures.
        QCOMPARE(items.size(), 6);
        const QStringList kinds {QStringLiteral("animation"), QStringLiteral("date"),
                                 QStringLiteral("time"),      QStringLiteral("temperature"),
                                 QStringLiteral("picture"),   QStringLiteral("picture")};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(items[i].toObject().value(QStringLiteral("kind")).toString(), kinds[i]);
        // Catalogue position 2 holds animation 7.
        QCOMPARE(items[0].toObject().value(QStringLiteral("animation")).toInt(), 7);
        // The pictures the cross decoded are the bitmaps the renderer drew.
        QCOMPARE(SimulatedPictureRows(items[4].toObject()).join(u'\n'),
                 LitPixelArt(demo.texteLd0).trimmed());
        QCOMPARE(SimulatedPictureRows(items[5].toObject()).join(u'\n'),
                 LitPixelArt(demo.text2Ld0).trimmed());
        QCOMPARE(one.value(QStringLiteral("brightness"))
                     .toObject()
                     .value(QStringLiteral("normal"))
                     .toInt(),
                 2);
        QVERIFY(!one.value(QStringLiteral("hours")).isNull());
        QVERIFY(!one.value(QStringLiteral("switchOff")).isNull());
        QVERIFY(!one.value(QStringLiteral("switchOn")).isNull());
        // The received clock may be at most 2 s earlier than before and at most 30 s later, which
        // leaves room for the time the send takes.
        const QDateTime clock
            = QDateTime::fromString(one.value(QStringLiteral("clock")).toString(), Qt::ISODate);
        // The clock a cross received is the PC's time when its frame left.
        QVERIFY2(clock.secsTo(before) <= 2 && before.secsTo(clock) <= 30,
                 qPrintable(clock.toString(Qt::ISODate)));
    }
    // "Startdisplay" has no envelope: the cross knows it is whole after a short silence.
    QTRY_COMPARE_WITH_TIMEOUT(
        SimulatedState(statePath).value(QStringLiteral("startDisplays")).toInt(), 1, 5000);
}

void TestE2eSend::failingFirstAttemptsStillSucceed()
{
    DemoProgramme demo;
    const QString statePath = demo.dir.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(simulatorPath(),
                               {QStringLiteral("--cross"), Crosses[0],
                                QStringLiteral("--fail-first"), QStringLiteral("2"),
                                QStringLiteral("--state"), statePath, QStringLiteral("--quiet")});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Line line(simulator.portPath());
    SendPlan plan = demoPlan(demo.model, demo.dir.filePath(QStringLiteral("tiaoping.ini")));
    // The simulator serves only the first cross here, so the plan is narrowed to it.
    plan.crosses = {Crosses[0]};

    // Blocks and items get five attempts each: two garbled answers cost two retries.
    plan.type = SendType::Hours;
    QVERIFY(SendFrames(line.port, plan).ok());

    // A programme send: every block and item still arrives. The sync, clock and brightness
    // commands have one attempt each, so their garbled answers fail them and name the cross.
    plan.type = SendType::Programme;
    const SendOutcome outcome = SendFrames(line.port, plan);
    QCOMPARE(outcome.failedCrosses, QStringList {Crosses[0]});
    const QJsonObject cross = SimulatedCrossState(statePath, Crosses[0]);
    const QJsonArray items = SimulatedItems(cross, QStringLiteral("normal"));
    QCOMPARE(items.size(), 6);
    // Every picture item must be complete despite the retries.
    for (const QJsonValue &item : items)
        if (item.toObject().value(QStringLiteral("kind")).toString() == u"picture")
            QVERIFY(item.toObject().value(QStringLiteral("complete")).toBool());
    // The switch-on time still reaches the cross even though some commands failed.
    QVERIFY(!cross.value(QStringLiteral("switchOn")).isNull());
}

void TestE2eSend::silentCrossIsNamedAndTheOtherGetsEverything()
{
    DemoProgramme demo;
    const QString statePath = demo.dir.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(simulatorPath(),
                               {QStringLiteral("--cross"), Crosses[0], QStringLiteral("--cross"),
                                Crosses[1], QStringLiteral("--no-answer=") + Crosses[0],
                                QStringLiteral("--state"), statePath, QStringLiteral("--quiet")});
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));
    Line line(simulator.portPath());
    SendPlan plan = demoPlan(demo.model, demo.dir.filePath(QStringLiteral("tiaoping.ini")));
    plan.items = plan.items.mid(0, 2); // keep the silent cross's time-outs short
    const SendOutcome outcome = SendFrames(line.port, plan);
    QCOMPARE(outcome.failedCrosses, QStringList {Crosses[0]});
    // The final status names the silent cross.
    QVERIFY(line.status.statuses().last().text.contains(Crosses[0]));
    const QJsonArray items
        = SimulatedItems(SimulatedCrossState(statePath, Crosses[1]), QStringLiteral("normal"));
    // The answering cross gets both of the items that were kept.
    QCOMPARE(items.size(), 2);
}

using Outcomes = QList<int>;

void TestE2eSend::flowAnswersAndFaults_data()
{
    QTest::addColumn<QStringList>("faults"); // crosssim options
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("confirmSelection");
    QTest::addColumn<bool>("synchronise");
    QTest::addColumn<int>("pending");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("cancel"); // during the first cross's items
    QTest::addColumn<Outcomes>("outcomes"); // none: nothing is sent, nothing recorded
    QTest::addColumn<int>("items"); // at the first cross; -1 unchecked
    QTest::addColumn<QString>("address"); // the synchronisation address the crosses follow
    QTest::addColumn<QStringList>("result"); // lines of the final status

    // Outcomes are listed in cross order, LD010-0006 then LD010-0007. none is the address expected
    // at the first cross when synchronisation was not chosen.
    const int programme = int(SendType::Programme);
    const int ack = int(CrossOutcome::Acknowledged);
    const int failed = int(CrossOutcome::Failed);
    const int notReached = int(CrossOutcome::NotReached);
    const int cancelled = int(CrossOutcome::Cancelled);
    const QString none = QStringLiteral("00000-0000");
    // With synchronisation, the first cross holds its own number as its address.
    QTest::newRow("all answer, sync yes")
        << QStringList() << programme << true << true << -1 << true << false << Outcomes {ack, ack}
        << 6 << Crosses[0] << QStringList {"Transmission successful"};
    // The added pending item makes seven items instead of six.
    QTest::newRow("all answer, sync no, pending item added")
        << QStringList() << programme << true << false << 1 << true << false << Outcomes {ack, ack}
        << 7 << none << QStringList {"Transmission successful"};
    QTest::newRow("pending item dropped, answers late")
        << QStringList {"--late", "300"} << programme << true << false << 0 << true << false
        << Outcomes {ack, ack} << 6 << none << QStringList {"Transmission successful"};
    // Rows with no outcomes end at the questions: nothing is sent and no history record is
    // written.
    QTest::newRow("selection cancelled")
        << QStringList() << programme << false << false << -1 << true << false << Outcomes {} << -1
        << QString() << QStringList();
    QTest::newRow("send refused at the last question")
        << QStringList() << programme << true << false << -1 << false << false << Outcomes {} << -1
        << QString() << QStringList();
    // A clock send has no items or address to check; the silent second cross fails.
    QTest::newRow("silent cross (clock)")
        << QStringList {"--no-answer=" + Crosses[1]} << int(SendType::Clock) << true << false << -1
        << true << false << Outcomes {ack, failed} << -1 << QString()
        << QStringList {"No answer from: " + Crosses[1]};
    QTest::newRow("refused blocks and items")
        << QStringList {"--wrong-answer=" + Crosses[1]} << programme << true << false << -1 << true
        << false << Outcomes {ack, failed} << 6 << none
        << QStringList {"No answer from: " + Crosses[1]};
    // The simulator goes away during the first cross's send. That cross fails, the second is never
    // reached, and the final status gives three lines.
    QTest::newRow("simulator gone mid-send")
        << QStringList {"--vanish-after", "9"} << programme << true << false << -1 << true << false
        << Outcomes {failed, notReached} << -1 << QString()
        << QStringList {"The transmitter could not be reached any more: the send ended early.",
                        "No answer from: " + Crosses[0], "Not reached: " + Crosses[1]};
    // The cancel comes from the progress slot once the first cross's items start. That cross is
    // stopped part way and the second is not reached.
    QTest::newRow("cancelled") << QStringList() << programme << true << false << -1 << true << true
                               << Outcomes {cancelled, notReached} << -1 << QString()
                               << QStringList {"The send was cancelled.",
                                               "Stopped part way: " + Crosses[0],
                                               "Not reached: " + Crosses[1]};
}

// One send through the flow, as the window makes it: the questions answered by a script, the
// frames on the device worker against the simulator with its faults.
void TestE2eSend::flowAnswersAndFaults()
{
    QFETCH(QStringList, faults);
    QFETCH(int, type);
    QFETCH(bool, confirmSelection);
    QFETCH(bool, synchronise);
    QFETCH(int, pending);
    QFETCH(bool, send);
    QFETCH(bool, cancel);
    QFETCH(Outcomes, outcomes);
    QFETCH(int, items);
    QFETCH(QString, address);
    QFETCH(QStringList, result);

    DemoProgramme demo;
    const QString statePath = demo.dir.filePath(QStringLiteral("state.json"));
    SimulatorProcess simulator(
        simulatorPath(),
        QStringList {QStringLiteral("--cross"), Crosses[0], QStringLiteral("--cross"), Crosses[1],
                     QStringLiteral("--state"), statePath, QStringLiteral("--quiet")}
            + faults);
    QVERIFY2(simulator.start(), qPrintable(simulator.error()));

    const ProgramFolder folder(demo.dir.path());
    HistoryStore history(folder);
    RecordingStatusSink sink;
    DeviceOperationRunner runner(std::make_unique<SerialTransport>(),
                                 std::make_unique<SteadyLinkClock>(), sink);
    SendFlow flow(runner, history);

    ScriptedAnswers answers;
    answers.confirmSelection = confirmSelection;
    answers.synchronise = synchronise;
    answers.pending = pending;
    answers.send = send;
    SendRequest request;
    request.type = SendType(type);
    request.paired = Crosses;
    // pendingShown starts true only when the row has a pending item. The add and drop callbacks
    // below both clear it, so after the questions it must be false either way.
    bool pendingShown = pending >= 0;
    request.pending.exists = [&pendingShown](ProgrammeKind) {
        return pendingShown;
    };
    request.pending.add = [&] {
        // What OK does: the item joins the programme.
        ProgrammeItem &item = demo.model.normal.item(demo.model.normal.count++);
        item.name = 139;
        pendingShown = false;
    };
    request.pending.drop = [&pendingShown] {
        pendingShown = false;
    };

    const std::optional<SendChoices> choices = AskSendQuestions(request, answers);
    QCOMPARE(answers.asked.contains(QStringLiteral("pending")), pending >= 0);
    QVERIFY(!pendingShown);
    // An empty outcome list means the questions stopped the send. There must be no choices, no
    // history record and nothing at the first cross.
    if (outcomes.isEmpty()) {
        QVERIFY(!choices);
        QVERIFY(!history.ShowAllList()->size());
        QVERIFY(SimulatedItems(SimulatedCrossState(statePath, Crosses[0]), QStringLiteral("normal"))
                    .isEmpty());
        return;
    }
    QVERIFY(choices);
    const QString settingsPath = demo.dir.filePath(QStringLiteral("tiaoping.ini"));
    // As in demoPlan, the settings are edited without being saved and only feed the plan. The port
    // settings are then pointed at this run's simulator.
    IniFile settings(settingsPath);
    settings.writeString(QStringLiteral("AnimationList"), QStringLiteral("LDList"),
                         QStringLiteral("5,7,9"));
    SendPlan plan = PlanSend(*choices, demo.model, settings);
    plan.portSettings = PortSettings {1, true, {}, simulator.portPath()};

    SendHistoryInput record;
    record.sendType = type;
    record.crosses = plan.crosses;
    // The programme copy is a file that holds the bytes "programme". It reports success only if
    // the file opened and something was written.
    record.writeProgrammeCopy = [](const QString &path, QString *) {
        QFile copy(path);
        return copy.open(QIODevice::WriteOnly) && copy.write("programme") > 0;
    };

    QList<SendProgress> shown;
    // Every progress update is kept. In the cancel row, flow.cancel() is called from inside this
    // slot once the first cross's items are under way.
    connect(&flow, &SendFlow::progressed, this, [&](const SendProgress &progress) {
        shown.append(progress);
        if (cancel && progress.text.contains(QStringLiteral("(cross 1 of 2): item")))
            flow.cancel();
    });
    QSignalSpy finished(&flow, &SendFlow::finished);
    const SendLaunch launch = flow.launch(plan, record);
    QVERIFY2(launch.started, qPrintable(launch.error));
    // The long bound covers retries and time-outs across both crosses.
    QVERIFY(finished.wait(120000));

    const SendOutcome outcome = finished.first().at(0).value<SendOutcome>();
    Outcomes got;
    for (CrossOutcome one : outcome.outcomes)
        got.append(int(one));
    QCOMPARE(got, outcomes);

    // The record names its crosses.
    const auto list = history.ShowAllList();
    QVERIFY(list && list->size() == 1);
    // The single record lists both crosses, whatever their outcomes.
    QCOMPARE(history.GetSn(list->first().Bianhao)->size(), 2);

    // Nothing said the send succeeded before it ended, and the bar never went back.
    QVERIFY(!shown.isEmpty());
    int percent = 0;
    // Every update but the last must be unfinished and must not claim success. Percentages must
    // never fall; a negative percent carries no value and is skipped.
    for (qsizetype i = 0; i + 1 < shown.size(); ++i) {
        QVERIFY2(!shown[i].finished && shown[i].text != u"Transmission successful",
                 qPrintable(shown[i].text));
        if (shown[i].percent >= 0) {
            QVERIFY(shown[i].percent >= percent);
            percent = shown[i].percent;
        }
    }
    const SendProgress last = shown.last();
    QVERIFY(last.finished);
    // The final text, split on newlines, must match the row's lines exactly, and its colour must
    // be green only when the outcome is ok.
    QCOMPARE(last.text.split(QLatin1Char('\n')), result);
    QCOMPARE(last.colour, outcome.ok() ? StatusColour::Green : StatusColour::Red);

    const QJsonObject first = SimulatedCrossState(statePath, Crosses[0]);
    // An items value of -1 or an empty address skips that check for the row.
    if (items >= 0)
        QCOMPARE(SimulatedItems(first, QStringLiteral("normal")).size(), items);
    if (!address.isEmpty())
        QCOMPARE(first.value(QStringLiteral("syncAddress")).toString(), address);
    // The port is free again: another operation may start at once.
    QVERIFY(!runner.isBusy());
}

QTEST_MAIN(TestE2eSend)
#include "tst_e2e_send.moc"
