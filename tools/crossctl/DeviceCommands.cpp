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
#include "localisation/Languages.h"
#include "localisation/MessageTable.h"
#include "programme/ProgrammeFile.h"
#include "programme/ProgrammeModel.h"
#include "programme/ScheduleSnapshotSource.h"
#include "schedules/OpeningHours.h"
#include "schedules/ScheduleSettings.h"
#include "send/SendPlanner.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace tessaro::crossctl {

namespace {

SendDatabase RecordOf(const QStringList &crosses)
{
    SendDatabase record;
    for (const QString &cross : crosses)
        record.addCross(cross);
    return record;
}

SelectionState SelectionOf(const QStringList &crosses)
{
    const SelectionFamily family = FamilyOfSelection(crosses);
    SelectionState selection;
    selection.family = family.family;
    selection.nonHd = family.nonHd;
    selection.fp = family.fp;
    selection.made = true;
    return selection;
}

// The names the history lists records under, in the language of the settings file.
HistoryNames NamesOf(const ProgramFolder &folder, const IniFile &settings)
{
    const LanguageFile language = LanguageFile::load(
        folder, settings.readString(QStringLiteral("Language"), QStringLiteral("Language")));
    HistoryNames names;
    names.clock = WithoutMnemonic(language.translation(
        QStringLiteral("tpform.TimeMenu.Caption"), QStringLiteral("Set the time of the crosses")));
    names.brightness = WithoutMnemonic(
        language.translation(QStringLiteral("brightform.Caption"),
                             language.translation(QStringLiteral("tpform.BrightMenu.Caption"),
                                                  QStringLiteral("Brightness control"))));
    names.workingHours
        = language.translation(QStringLiteral("timeForm.Caption"), QStringLiteral("Opening hours"));
    MessageTable messages;
    messages.readFrom(language);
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
    const BrightnessPair pair = LoadBrightness(settings, kind);
    pending.Bright = pair.bright;
    pending.BrightAuto = pair.autoValue;
    pending.NormalPeriod = snapshots.lastWorkingHours;
    pending.SpecilPeriod = snapshots.lastSpecialPeriods;
    return pending;
}

// Writes the send's frames, then records it in the history; reports the outcome.
int LaunchPlan(const Workspace &workspace, SendPlan plan, SendHistoryInput input)
{
    Console &console = workspace.console;
    QString error;
    const std::optional<PortSettings> port = ResolvePort(workspace, &error);
    if (!port) {
        console.error(error);
        return ExitUsage;
    }
    plan.portSettings = *port;
    plan.detectPort = RedetectTransmitter(*port, workspace.folder.settingsFile());

    ProgressSink progress(console, PlanSteps(plan));
    SendLaunch launch;
    const std::optional<DeviceRun> device = RunOnDevice(
        progress,
        [&](DeviceOperationRunner &runner, QString *refusal) {
            launch = LaunchSend(runner, plan);
            if (!launch.started && refusal)
                *refusal = launch.error;
            return launch.started;
        },
        &error);
    if (!device) {
        console.error(error);
        return ExitUsage;
    }
    // The record is written once the send has ended, with how it ended for each cross; a
    // history that cannot be written is a warning, never a failed send.
    HistoryStore history(workspace.folder);
    const SendHistoryResult recorded
        = RecordFinishedSend(history, input, plan, device->result, launch.portOpened->load());
    if (!recorded.ok)
        console.warning(
            QStringLiteral("the history could not be recorded: %1").arg(recorded.error));
    else if (recorded.number > 0)
        console.progress(QStringLiteral("history record %1").arg(recorded.number));
    const int status = ReportDeviceRun(workspace, *device, plan.record.Number);
    if (status == ExitOk)
        for (const QString &cross : std::as_const(plan.record.Number))
            console.result(QStringLiteral("%1: ok").arg(cross));
    return status;
}

int RunSimpleSend(const Workspace &workspace, SendType type, ProgrammeKind kind,
                  SendDatabase record, const std::function<QDateTime()> &now)
{
    const IniFile settings = IniFile::load(workspace.folder.settingsFile());
    Schedules schedules(workspace.folder.settingsFile());
    schedules.snapshots().lastWorkingHours = schedules.snapshotForProgramme(0);
    const SelectionState selection = SelectionOf(record.Number);
    SendPlan plan = PlanSend(type, kind, ProgrammeModel {}, record, selection, settings);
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
        return m_schedules.snapshotForProgramme(static_cast<int>(kind));
    }
    bool restore(ProgrammeKind kind, const QString &text, QString *error) override
    {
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
    const std::optional<QStringList> crosses = TargetCrosses(workspace, SendDatabase::MaxCrosses);
    if (!crosses)
        return ExitUsage;
    return RunSimpleSend(workspace, SendType::Clock, ProgrammeKind::Normal, RecordOf(*crosses),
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
    const std::optional<QStringList> crosses = TargetCrosses(workspace, SendDatabase::MaxCrosses);
    if (!crosses)
        return ExitUsage;
    const ProgrammeKind kind
        = workspace.run.special ? ProgrammeKind::Special : ProgrammeKind::Normal;
    const int level = workspace.run.arguments.first().toInt();
    QString error;
    if (!UpdateSettingsFile(
            workspace.folder.settingsFile(),
            [&](IniFile &settings) { SaveBrightness(settings, kind, level); }, &error)) {
        workspace.console.error(
            QStringLiteral("the brightness could not be stored: %1").arg(error));
        return ExitUsage;
    }
    SendDatabase record = RecordOf(*crosses);
    record.Brightness = BrightnessPayload(kind, level);
    return RunSimpleSend(workspace, SendType::Brightness, kind, record, {});
}

int HoursCommand(const Workspace &workspace)
{
    const std::optional<QStringList> crosses = TargetCrosses(workspace, SendDatabase::MaxCrosses);
    if (!crosses)
        return ExitUsage;
    SendDatabase record = RecordOf(*crosses);
    ScheduleSnapshots snapshots;
    OpeningHours hours(workspace.folder.settingsFile(), snapshots);
    QString error;
    if (!hours.load(&error)) {
        workspace.console.error(
            QStringLiteral("the opening hours could not be read: %1").arg(error));
        return ExitUsage;
    }
    if (!hours.validate(record, &error)) {
        workspace.console.error(QStringLiteral("settings error: %1").arg(error));
        return ExitUsage;
    }
    return RunSimpleSend(workspace, SendType::Hours, ProgrammeKind::Normal, record, {});
}

int SendCommand(const Workspace &workspace)
{
    Console &console = workspace.console;
    const Invocation &run = workspace.run;
    const QString path = QFileInfo(run.arguments.first()).absoluteFilePath();
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable()) {
        console.error(QStringLiteral("cannot read the programme file \"%1\"").arg(path));
        return ExitUsage;
    }
    const std::optional<QStringList> crosses = TargetCrosses(workspace, SendDatabase::MaxCrosses);
    if (!crosses)
        return ExitUsage;
    const SelectionFamily family = FamilyOfSelection(*crosses);
    for (const QString &cross : *crosses)
        if (static_cast<int>(ModelFamilyOf(cross)) != family.family) {
            console.error(QStringLiteral("the crosses are of several model families; name the "
                                         "crosses of one family with --cross"));
            return ExitUsage;
        }
    const ProgrammeKind kind = run.special ? ProgrammeKind::Special : ProgrammeKind::Normal;

    // Loading writes the text bitmaps into the program folder; they go again once the send
    // has read them.
    WrittenFiles written;
    PictureStore pictures(workspace.folder, written);
    const auto removeNewBitmaps = [&] {
        written.removeAll();
    };

    // The placeholder picture every non-text item of the history copy is saved with.
    QString error;
    if (!QFileInfo::exists(PlaceholderBitmapPath(workspace.folder))
        && !WritePlaceholderBitmap(workspace.folder, &error)) {
        console.error(error);
        return ExitUsage;
    }

    Schedules schedules(workspace.folder.settingsFile());
    SettingsSchedules schedulesOfFile(schedules);
    ProgrammeModel model;
    const ProgrammeFileContext context {workspace.folder, &schedulesOfFile,
                                        ModelFamilyFromInt(family.family), &pictures};
    const LoadResult loaded = OpenProgrammeFile(model, kind, context, path);
    if (!loaded.loaded) {
        removeNewBitmaps();
        console.error(loaded.error);
        return ExitUsage;
    }
    for (const QString &warning : loaded.warnings)
        console.progress(warning);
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
    SendDatabase record;
    if (kind == ProgrammeKind::Normal) {
        OpeningHours &hours = schedules.openingHours();
        if (!hours.load(&error)) {
            removeNewBitmaps();
            console.error(QStringLiteral("the opening hours could not be read: %1").arg(error));
            return ExitUsage;
        }
        if (!hours.validate(record, &error)) {
            removeNewBitmaps();
            console.error(QStringLiteral("settings error: %1").arg(error));
            return ExitUsage;
        }
        hours.close();
    } else {
        SpecialPeriodsEditor &periods = schedules.specialPeriods();
        if (!periods.load(QDate::currentDate(), &error) || !periods.validate(record, &error)) {
            removeNewBitmaps();
            console.error(QStringLiteral("the special periods could not be read: %1").arg(error));
            return ExitUsage;
        }
        periods.close();
    }
    const IniFile settings = IniFile::load(workspace.folder.settingsFile());
    record.Brightness = BrightnessPayload(kind, BrightnessLevelOf(LoadBrightness(settings, kind)));

    TickRule ticks(*crosses);
    ticks.initialise(QList<bool>(crosses->size(), true));
    SelectionState selection;
    ConfirmSelection(ticks, run.sync.value_or(model.isyesorno), record, selection);
    selection.made = true;
    if (run.sync.value_or(false) && !selection.syncAllowed) {
        removeNewBitmaps();
        console.error(QStringLiteral("--sync yes needs two or more crosses of one model code"));
        return ExitUsage;
    }

    SendPlan plan = PlanSend(SendType::Programme, kind, model, record, selection, settings);
    SendHistoryInput input;
    input.sendType = 0;
    input.programmeKind = static_cast<int>(kind);
    input.synchronise = selection.syncAllowed && selection.syncChosen;
    input.pending = PendingOf(settings, kind, schedules.snapshots());
    input.names = NamesOf(workspace.folder, settings);
    input.writeProgrammeCopy = [&model, kind, &context](const QString &copy, QString *copyError) {
        return WriteProgramme(model, kind, context, copy, copyError);
    };
    const int status = LaunchPlan(workspace, std::move(plan), std::move(input));
    removeNewBitmaps();
    return status;
}

} // namespace tessaro::crossctl
