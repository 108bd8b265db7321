// set-time, broadcast-time, brightness, hours and send: the sends of the application, without
// its windows and without its questions.

#include "Commands.h"
#include "Console.h"
#include "Progress.h"

#include "core/CrossNumber.h"
#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "crosses/Brightness.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "crosses/Selection.h"
#include "history/HistoryStore.h"
#include "history/SendHistory.h"
#include "localisation/LanguageFile.h"
#include "localisation/MessageTable.h"
#include "programme/ProgrammeFile.h"
#include "programme/ProgrammeModel.h"
#include "programme/ScheduleSnapshotSource.h"
#include "schedules/OpeningHours.h"
#include "schedules/ScheduleSettings.h"
#include "send/SendFlow.h"
#include "send/SendPlanner.h"
#include "send/SendQuestions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tessaro::crossctl {

namespace {

// A selection marked as made, of exactly these crosses, with the family flags of
// FamilyOfSelection, so the send flow has nothing left to ask about the crosses.
SelectionState SelectionOf(const QStringList &crosses)
{
    const SelectionFamily family = FamilyOfSelection(crosses);
    SelectionState selection;
    selection.crosses = crosses;
    selection.family = family.family;
    selection.nonHd = family.nonHd;
    selection.fp = family.fp;
    selection.made = true;
    return selection;
}

// The command line asks nothing: every answer comes with the request (its options), and the
// flow is told to go ahead.
class CommandLineQuestions final : public SendQuestions
{
public:
    explicit CommandLineQuestions(Console &console) : m_console(console) { }
    // The refusal's text is printed when there is one; with no text the key itself is printed,
    // except Registerfirst, which gets fixed wording.
    void refuse(const QString &messageKey, const QString &text) override
    {
        m_console.error(text.isEmpty() && messageKey == Msg::Registerfirst
                            ? QStringLiteral("no cross is paired")
                            : text.isEmpty() ? messageKey
                                             : text);
    }
    // Every question the flow could ask is answered here without asking. There is no pending item
    // to add, and no cross, brightness or schedule is chosen, so the request must already carry
    // them. Nothing is offered for saving, and the send is always confirmed.
    bool addPendingItemFirst() override { return false; }
    std::optional<SelectionState> chooseCrosses(const QStringList &) override
    {
        return std::nullopt;
    }
    std::optional<BrightnessChoice> chooseBrightness(ProgrammeKind) override
    {
        return std::nullopt;
    }
    std::optional<SchedulePayloads> confirmSchedule(ProgrammeKind) override { return std::nullopt; }
    void offerSave(ProgrammeKind) override { }
    bool confirmSend() override { return true; }

private:
    Console &m_console;
};

// A send to the crosses given, chosen beforehand.
SendRequest RequestFor(SendType type, ProgrammeKind kind, const QStringList &crosses)
{
    // paired holds the same crosses as the selection, so the flow sees only the chosen crosses as
    // paired.
    SendRequest request;
    request.type = type;
    request.kind = kind;
    request.paired = crosses;
    request.chosen = SelectionOf(crosses);
    return request;
}

// The names the history lists records under, in the language of the settings file.
HistoryNames NamesOf(const ProgramFolder &folder, const IniFile &settings)
{
    // The language is the one named under [Language] Language. Each caption falls back to an
    // English text when the language file lacks it, and the brightness caption tries a second key
    // first.
    const LanguageFile language = LanguageFile::load(
        folder, settings.readString(QStringLiteral("Language"), QStringLiteral("Language")));
    HistoryNames names;
    names.clock = language.translation(QStringLiteral("tpform.TimeMenu.Caption"),
                                       QStringLiteral("Set the time of the crosses"));
    names.brightness
        = language.translation(QStringLiteral("brightform.Caption"),
                               language.translation(QStringLiteral("tpform.BrightMenu.Caption"),
                                                    QStringLiteral("Brightness control")));
    names.workingHours
        = language.translation(QStringLiteral("timeForm.Caption"), QStringLiteral("Opening hours"));
    MessageTable messages;
    messages.readFrom(language);
    // An empty text from the message table counts as missing and gives the English fallback.
    const auto message = [&messages](const QString &key, const QString &fallback) {
        const QString text = messages.text(key);
        return text.isEmpty() ? fallback : text;
    };
    names.normalProgramme = message(Msg::ProgramName, QStringLiteral("Normal programme"));
    names.specialProgramme = message(Msg::ProgramCName, QStringLiteral("On-call programme"));
    return names;
}

// What the record of a send keeps of the brightness and schedules in force.
SaveHistory PendingOf(const IniFile &settings, ProgrammeKind kind,
                      const ScheduleSnapshots &snapshots)
{
    SaveHistory pending;
    // The brightness is the stored pair of this kind.
    const BrightnessPair pair = LoadBrightness(settings, kind);
    pending.Bright = pair.bright;
    pending.BrightAuto = pair.autoValue;
    // Both schedule snapshots are copied whatever the kind.
    pending.NormalPeriod = snapshots.lastWorkingHours;
    pending.SpecilPeriod = snapshots.lastSpecialPeriods;
    return pending;
}

// Records the send in the history, then writes its frames; reports the outcome.
int LaunchPlan(const Workspace &workspace, SendPlan plan, SendHistoryInput input)
{
    Console &console = workspace.console;
    QString error;
    // The port is resolved first; without one nothing is recorded in the history and nothing is
    // sent.
    const std::optional<PortSettings> port = ResolvePort(workspace, &error);
    if (!port) {
        console.error(error);
        return ExitUsage;
    }
    // The plan carries both the resolved port and the result of RedetectTransmitter for it.
    plan.portSettings = *port;
    plan.detectPort = RedetectTransmitter(*port, workspace.folder.settingsFile());

    // The history records the crosses of the plan, those the frames actually go to.
    input.crosses = plan.crosses;
    HistoryStore history(workspace.folder);
    ProgressSink progress(console, PlanSteps(plan));
    int record = 0;
    // flow, outcome and record live outside the lambda because it runs inside RunOnDevice, and the
    // flow must outlive the whole device run. All three are released when LaunchPlan returns.
    std::unique_ptr<SendFlow> flow;
    std::optional<SendOutcome> outcome;
    const std::optional<DeviceRun> device = RunOnDevice(
        progress,
        [&](DeviceOperationRunner &runner, QString *refusal) {
            flow = std::make_unique<SendFlow>(runner, history);
            // The command line prints a line for each frame group as the port reports it.
            flow->setFrameReports(true);
            QObject::connect(flow.get(), &SendFlow::finished,
                             [&outcome](const SendOutcome &ended, int) { outcome = ended; });
            // launch writes the history record before any frame; a record number above 0 means one
            // was made.
            const SendLaunch launch = flow->launch(plan, input);
            record = launch.record;
            // refusal may be null, and then the reason is dropped.
            if (!launch.started && refusal)
                *refusal = launch.error;
            return launch.started;
        },
        &error);
    if (!device) {
        console.error(error);
        return ExitUsage;
    }
    if (record > 0)
        console.progress(QStringLiteral("history record %1").arg(record));
    // The flow's end follows the device's: each cross that did not take the whole send is named
    // with what happened to it.
    QCoreApplication::sendPostedEvents();
    if (outcome) {
        if (outcome->portLost)
            console.progress(QStringLiteral("the transmitter could not be reached any more"));
        for (qsizetype i = 0; i < outcome->crosses.size(); ++i) {
            // An outcome list shorter than the cross list counts the missing entries as
            // Acknowledged, so only crosses marked NotReached or Cancelled are named.
            const CrossOutcome one = outcome->outcomes.value(i, CrossOutcome::Acknowledged);
            if (one == CrossOutcome::NotReached)
                console.progress(outcome->crosses[i] + QStringLiteral(": not reached"));
            else if (one == CrossOutcome::Cancelled)
                console.progress(outcome->crosses[i] + QStringLiteral(": stopped part way"));
        }
    }
    // The exit status comes from the device result, not from the flow's outcome; the "ok" lines
    // are printed only for ExitOk.
    const int status = ReportDeviceRun(workspace, *device, plan.crosses);
    if (status == ExitOk)
        for (const QString &cross : std::as_const(plan.crosses))
            console.result(QStringLiteral("%1: ok").arg(cross));
    return status;
}

int RunSimpleSend(const Workspace &workspace, SendRequest request,
                  const std::function<QDateTime()> &now)
{
    const IniFile settings = workspace.folder.readSettings();
    Schedules schedules(workspace.folder.settingsFile());
    // The opening hours snapshot of programme 0 is taken before the questions run, for the
    // history's pending values.
    schedules.snapshots().lastWorkingHours = schedules.snapshotForProgramme(0);
    CommandLineQuestions questions(workspace.console);
    // A refusal has already been printed by CommandLineQuestions::refuse, so nothing more is said
    // here.
    const std::optional<SendChoices> choices = AskSendQuestions(request, questions);
    if (!choices)
        return ExitUsage;
    const SendType type = choices->type;
    const ProgrammeKind kind = choices->kind;
    SendPlan plan = PlanSend(*choices, ProgrammeModel {}, settings);
    // The plan's clock is replaced only when --at was given; otherwise the plan keeps its own.
    if (now)
        plan.now = now;
    SendHistoryInput input;
    input.sendType = static_cast<int>(type);
    input.programmeKind = static_cast<int>(kind);
    input.pending = PendingOf(settings, kind, schedules.snapshots());
    input.names = NamesOf(workspace.folder, settings);
    return LaunchPlan(workspace, std::move(plan), std::move(input));
}

std::function<QDateTime()> ClockSource(const Invocation &run)
{
    // Without --at this is an empty function. With it, every call returns the same fixed moment,
    // so each frame of the send carries that time.
    if (!run.at)
        return {};
    const QDateTime at = *run.at;
    return [at] {
        return at;
    };
}

// Gives the programme file the schedules of the settings file, and takes back the one saved
// with a programme, as the schedule windows do.
class SettingsSchedules final : public ScheduleSnapshotSource
{
public:
    explicit SettingsSchedules(Schedules &schedules) : m_schedules(schedules) { }

    QString snapshot(ProgrammeKind kind) override
    {
        // The kind's integer value is the programme index the schedules take.
        return m_schedules.snapshotForProgramme(static_cast<int>(kind));
    }
    bool restore(ProgrammeKind kind, const QString &text, QString *error) override
    {
        // Opening hours restore as yes or no. Special periods count as restored for any outcome
        // but Refused.
        if (kind == ProgrammeKind::Normal)
            return m_schedules.openingHours().restore(text, error);
        return m_schedules.specialPeriods().restore(text, error) != SnapshotRestore::Refused;
    }

private:
    Schedules &m_schedules;
};

} // namespace

int SetTimeCommand(const Workspace &workspace)
{
    // At most MaxSendCrosses crosses go in one send; TargetCrosses has already printed why it
    // returned nothing.
    const std::optional<QStringList> crosses = TargetCrosses(workspace, MaxSendCrosses);
    if (!crosses)
        return ExitUsage;
    return RunSimpleSend(workspace, RequestFor(SendType::Clock, ProgrammeKind::Normal, *crosses),
                         ClockSource(workspace.run));
}

int BroadcastTimeCommand(const Workspace &workspace)
{
    Console &console = workspace.console;
    QString error;
    const std::optional<PortSettings> port = ResolvePort(workspace, &error);
    if (!port) {
        console.error(error);
        return ExitUsage;
    }
    const std::optional<QDateTime> at = workspace.run.at;
    ProgressSink progress(console, {QStringLiteral("every cross: clock broadcast")});
    const std::optional<DeviceRun> device = RunOnDevice(
        progress,
        [&](DeviceOperationRunner &runner, QString *refusal) {
            return runner.start(
                [port = *port, at](CrossPort &crossPort) {
                    crossPort.setPortSettings(port);
                    OperationResult result;
                    result.ok
                        = BroadcastClock(crossPort, at.value_or(QDateTime::currentDateTime()));
                    return result;
                },
                refusal);
        },
        &error);
    if (!device) {
        console.error(error);
        return ExitUsage;
    }
    if (device->result.ok) {
        console.result(QStringLiteral("clock broadcast: ok"));
        return ExitOk;
    }
    // Unlike ReportDeviceRun, a port failure here is a configuration error whatever was
    // acknowledged. A broadcast has no list of crosses to name.
    if (device->portFailed) {
        console.error(QStringLiteral("the port could not be opened; nothing was sent"));
        return ExitUsage;
    }
    console.result(QStringLiteral("failed: clock broadcast"));
    console.error(QStringLiteral("no cross answered the clock broadcast"));
    return ExitCrossFailed;
}

int BrightnessCommand(const Workspace &workspace)
{
    const std::optional<QStringList> crosses = TargetCrosses(workspace, MaxSendCrosses);
    if (!crosses)
        return ExitUsage;
    const ProgrammeKind kind
        = workspace.run.special ? ProgrammeKind::Special : ProgrammeKind::Normal;
    // The level is saved in the settings file before the send, so a send that fails still leaves
    // the new level stored.
    const int level = workspace.run.arguments.first().toInt();
    QString error;
    if (!UpdateSettingsFile(
            workspace.folder.settingsFile(),
            [&](IniFile &settings) { SaveBrightness(settings, kind, level); }, &error)) {
        workspace.console.error(
            QStringLiteral("the brightness could not be stored: %1").arg(error));
        return ExitUsage;
    }
    SendRequest request = RequestFor(SendType::Brightness, kind, *crosses);
    // The pair is read back from the file just written, so it already holds the new level.
    request.brightness
        = BrightnessChoice {LoadBrightness(IniFile::load(workspace.folder.settingsFile()), kind),
                            BrightnessPayload(kind, level)};
    return RunSimpleSend(workspace, request, {});
}

int HoursCommand(const Workspace &workspace)
{
    const std::optional<QStringList> crosses = TargetCrosses(workspace, MaxSendCrosses);
    if (!crosses)
        return ExitUsage;
    SchedulePayloads payloads;
    ScheduleSnapshots snapshots;
    OpeningHours hours(workspace.folder.settingsFile(), snapshots);
    QString error;
    // The hours are read from the settings file, then checked and turned into payloads; either
    // failure stops the command before anything is sent.
    if (!hours.load(&error)) {
        workspace.console.error(
            QStringLiteral("the opening hours could not be read: %1").arg(error));
        return ExitUsage;
    }
    if (!hours.validate(payloads, &error)) {
        workspace.console.error(QStringLiteral("settings error: %1").arg(error));
        return ExitUsage;
    }
    SendRequest request = RequestFor(SendType::Hours, ProgrammeKind::Normal, *crosses);
    request.schedule = payloads;
    return RunSimpleSend(workspace, request, {});
}

int SendCommand(const Workspace &workspace)
{
    Console &console = workspace.console;
    const Invocation &run = workspace.run;
    // The path is made absolute, so messages and the history copy name the full path.
    const QString path = QFileInfo(run.arguments.first()).absoluteFilePath();
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) {
        console.error(QStringLiteral("cannot read the programme file \"%1\"").arg(path));
        return ExitUsage;
    }
    const std::optional<QStringList> crosses = TargetCrosses(workspace, MaxSendCrosses);
    if (!crosses)
        return ExitUsage;
    const SelectionFamily family = FamilyOfSelection(*crosses);
    // Every cross must be of the family FamilyOfSelection reports for the whole selection; the
    // first that is not stops the command.
    for (const QString &cross : *crosses)
        if (static_cast<int>(ModelFamilyOf(cross)) != family.family) {
            console.error(QStringLiteral("the crosses are of several model families; name the "
                                         "crosses of one family with --cross"));
            return ExitUsage;
        }
    const ProgrammeKind kind = run.special ? ProgrammeKind::Special : ProgrammeKind::Normal;

    // The text bitmaps stay in memory: the send and the history copy take them from there, and
    // nothing but the history is written before the first frame. Whatever a load still writes
    // goes again at the end.
    QHash<QString, QByteArray> bitmaps;
    // written collects the files the picture store writes while loading; removeNewBitmaps deletes
    // them, and every exit after this point calls it.
    WrittenFiles written;
    PictureStore pictures(workspace.folder, written);
    const auto removeNewBitmaps = [&] {
        written.removeAll();
    };

    // The placeholder picture every non-text item of the history copy is saved with.
    QString error;
    // The placeholder is written only when missing, and before any loading, so a failure here
    // leaves no bitmaps behind.
    if (!QFileInfo::exists(PlaceholderBitmapPath(workspace.folder))
        && !WritePlaceholderBitmap(workspace.folder, &error)) {
        console.error(error);
        return ExitUsage;
    }

    Schedules schedules(workspace.folder.settingsFile());
    SettingsSchedules schedulesOfFile(schedules);
    ProgrammeModel model;
    ProgrammeFileContext context {workspace.folder, &schedulesOfFile,
                                  ModelFamilyFromInt(family.family), &pictures};
    // With this map set, text bitmaps produced by the load are kept in bitmaps rather than written
    // as files.
    context.bitmapsInMemory = &bitmaps;
    const LoadResult loaded = OpenProgrammeFile(model, kind, context, path);
    if (!loaded.loaded) {
        removeNewBitmaps();
        console.error(loaded.error);
        return ExitUsage;
    }
    for (const QString &warning : loaded.warnings)
        console.progress(warning);
    // The item count is checked after the load. Example: if MaxItems were 100, a file of 120 items
    // would give "the programme holds 120 items; a programme holds at most 100", or "an on-call
    // programme" for the special kind.
    if (loaded.itemCount > MaxItems(kind)) {
        removeNewBitmaps();
        console.error(
            QStringLiteral("the programme holds %1 items; a%2 programme holds at most %3")
                .arg(loaded.itemCount)
                .arg(kind == ProgrammeKind::Special ? QStringLiteral("n on-call") : QString())
                .arg(MaxItems(kind)));
        return ExitUsage;
    }

    // The brightness and the schedule of the kind, as stored (the file brought its own).
    SchedulePayloads payloads;
    // The schedule sent is the one in the settings file, read and validated into payloads and then
    // closed; the normal kind uses the opening hours.
    if (kind == ProgrammeKind::Normal) {
        OpeningHours &hours = schedules.openingHours();
        if (!hours.load(&error)) {
            removeNewBitmaps();
            console.error(QStringLiteral("the opening hours could not be read: %1").arg(error));
            return ExitUsage;
        }
        if (!hours.validate(payloads, &error)) {
            removeNewBitmaps();
            console.error(QStringLiteral("settings error: %1").arg(error));
            return ExitUsage;
        }
        hours.close();
    } else {
        SpecialPeriodsEditor &periods = schedules.specialPeriods();
        // The special periods are loaded for today's date; a load or validation failure gives the
        // same message.
        if (!periods.load(QDate::currentDate(), &error) || !periods.validate(payloads, &error)) {
            removeNewBitmaps();
            console.error(QStringLiteral("the special periods could not be read: %1").arg(error));
            return ExitUsage;
        }
        periods.close();
    }
    const IniFile settings = workspace.folder.readSettings();
    const BrightnessPair pair = LoadBrightness(settings, kind);

    // Every target cross starts ticked.
    TickRule ticks(*crosses);
    ticks.initialise(QList<bool>(crosses->size(), true));
    SelectionState selection;
    // --sync overrides the programme file's own sync setting; ConfirmSelection decides whether
    // sync is allowed.
    ConfirmSelection(ticks, run.sync.value_or(model.isyesorno), selection);
    selection.made = true;
    // Only an explicit --sync yes is refused when sync is not allowed. Sync asked for by the file
    // alone is not refused here; input.synchronise needs both allowed and chosen.
    if (run.sync.value_or(false) && !selection.syncAllowed) {
        removeNewBitmaps();
        console.error(QStringLiteral("--sync yes needs two or more crosses of one model code"));
        return ExitUsage;
    }

    SendRequest request;
    request.type = SendType::Programme;
    request.kind = kind;
    request.paired = *crosses;
    request.chosen = selection;
    // The brightness sent is the stored level of this kind.
    request.brightness = BrightnessChoice {pair, BrightnessPayload(kind, BrightnessLevelOf(pair))};
    request.schedule = payloads;
    CommandLineQuestions questions(console);
    const std::optional<SendChoices> choices = AskSendQuestions(request, questions);
    if (!choices) {
        removeNewBitmaps();
        return ExitUsage;
    }
    SendPlan plan = PlanSend(*choices, model, settings);
    // The plan takes the text pictures from the in-memory map filled during the load.
    TakePicturesFromMemory(plan, bitmaps);
    SendHistoryInput input;
    input.sendType = 0;
    input.programmeKind = static_cast<int>(kind);
    input.synchronise = selection.syncAllowed && selection.syncChosen;
    input.pending = PendingOf(settings, kind, schedules.snapshots());
    input.names = NamesOf(workspace.folder, settings);
    // The copy writer holds model and context by reference; this is valid because LaunchPlan runs
    // the whole send before this function returns.
    input.writeProgrammeCopy = [&model, kind, &context](const QString &copy, QString *copyError) {
        return WriteProgramme(model, kind, context, copy, copyError);
    };
    const int status = LaunchPlan(workspace, std::move(plan), std::move(input));
    // The bitmaps written during the load are deleted after the send, whatever its status.
    removeNewBitmaps();
    return status;
}

} // namespace tessaro::crossctl
