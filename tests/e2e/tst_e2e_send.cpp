#include "RecordingStatusSink.h"
#include "SimulatorProcess.h"
#include "SimulatorState.h"

#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "crosses/Selection.h"
#include "send/SendPlanner.h"
#include "link/CrossPort.h"
#include "link/LinkClock.h"
#include "link/SendSequence.h"
#include "link/SerialTransport.h"
#include "programme/ProgrammeModel.h"
#include "programme/rendering/LedBitmap.h"
#include "programme/rendering/TextBitmapFiles.h"
#include "programme/rendering/TextItemRendering.h"
#include "programme/rendering/TexteRenderer.h"
#include "schedules/WeeklyHours.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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
    QTemporaryDir dir;
    WrittenFiles written;
    PictureStore pictures {ProgramFolder(dir.path()), written};
    ProgrammeModel model;
    QImage texteLd0;
    QImage text2Ld0;

    DemoProgramme()
    {
        Programme &programme = model.normal;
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
        texte.dirtext = dir.filePath(QStringLiteral("Texte.0_1.bmp"));
        const TexteRenderer renderer;
        const TextItemBitmaps texteBitmaps
            = RenderTexteItem(renderer, QStringLiteral("Pharmacie"), TexteStyle {9}, 1080);
        WriteTextBitmaps(pictures, texte.dirtext, texteBitmaps.bitmaps);
        ProgrammeItem &text2 = add(146);
        text2.dirtext = dir.filePath(QStringLiteral("Text2_0_2.bmp"));
        const TextItemBitmaps text2Bitmaps = RenderText2Item(QStringLiteral("OUVERT\nH24"));
        WriteTextBitmaps(pictures, text2.dirtext, text2Bitmaps.bitmaps);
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

SendPlan demoPlan(const ProgrammeModel &model, const QString &settingsPath)
{
    SendDatabase record;
    for (const QString &cross : Crosses)
        record.addCross(cross);
    record.Brightness = QByteArray::fromHex("DC32FF27");
    const WeeklyHours hours = ReadWeeklyHours(IniFile::load(settingsPath));
    record.Timeness = WeeklyHoursPayload(hours);
    record.TimeStop = SwitchOffPayload(hours);
    record.TimeStart = SwitchOnPayload(hours);
    SelectionState selection;
    selection.family = 2;
    IniFile settings(settingsPath);
    settings.writeString(QStringLiteral("AnimationList"), QStringLiteral("LDList"),
                         QStringLiteral("5,7,9"));
    settings.writeString(QStringLiteral("Language"), QStringLiteral("Language"),
                         QStringLiteral("FRANCAIS"));
    return PlanSend(SendType::Programme, ProgrammeKind::Normal, model, record, selection, settings);
}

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
    const QDateTime before = QDateTime::currentDateTime();
    const SendOutcome outcome = SendFrames(line.port, plan);
    QVERIFY2(outcome.ok(), qPrintable(outcome.failedCrosses.join(u',') + simulator.diagnostics()));

    for (const QString &cross : Crosses) {
        const QJsonObject one = SimulatedCrossState(statePath, cross);
        QVERIFY2(!one.isEmpty(), qPrintable(QJsonDocument(SimulatedState(statePath)).toJson()));
        const QJsonArray items = SimulatedItems(one, QStringLiteral("normal"));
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
    plan.record.clearSelection();
    plan.record.addCross(Crosses[0]);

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
    for (const QJsonValue &item : items)
        if (item.toObject().value(QStringLiteral("kind")).toString() == u"picture")
            QVERIFY(item.toObject().value(QStringLiteral("complete")).toBool());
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
    QVERIFY(line.status.statuses().last().text.contains(Crosses[0]));
    const QJsonArray items
        = SimulatedItems(SimulatedCrossState(statePath, Crosses[1]), QStringLiteral("normal"));
    QCOMPARE(items.size(), 2);
}

QTEST_MAIN(TestE2eSend)
#include "tst_e2e_send.moc"
