/*
 * Dispatches a parsed invocation to its command function and holds the helpers the commands share.
 * RunCommand opens the program folder, refuses an unreadable settings file and takes the device
 * lock for commands that use the transmitter before calling the command. A command picks its
 * crosses with TargetCrosses, which goes through PairedCrosses and its warnings. It finds a port
 * with ResolvePort, runs one operation to its end with RunOnDevice, and turns the outcome into an
 * exit status with ReportDeviceRun. Start and configuration failures give ExitUsage; crosses that
 * did not answer give ExitCrossFailed.
 */
#include "Commands.h"

#include "Console.h"
#include "Progress.h"

#include "core/IniFile.h"
#include "crosses/HardwareOptions.h"
#include "crosses/PortDetection.h"
#include "crosses/Registry.h"
#include "link/DeviceLock.h"
#include "link/LinkClock.h"
#include "link/SendSequence.h"
#include "link/SerialTransport.h"

#include <QEventLoop>
#include <QSet>

namespace tessaro::crossctl {

// Only the two link keys get a text, and it is fixed English; any other key maps to an empty
// string.
MessageLookup LinkMessages()
{
    return [](const QString &key) {
        if (key == QLatin1String(SendingOkMessage))
            return QString::fromLatin1(FrameOkText);
        if (key == QLatin1String(AnswerErrorMessage))
            return QString::fromLatin1(FrameFailedText);
        return QString();
    };
}

int RunCommand(const Invocation &run, const Environment &environment, Console &console)
{
    using Command = int (*)(const Workspace &);
    static const QHash<QString, Command> commands {
        {QStringLiteral("pair"), &PairCommand},
        {QStringLiteral("crosses"), &CrossesCommand},
        {QStringLiteral("unpair"), &UnpairCommand},
        {QStringLiteral("set-time"), &SetTimeCommand},
        {QStringLiteral("broadcast-time"), &BroadcastTimeCommand},
        {QStringLiteral("brightness"), &BrightnessCommand},
        {QStringLiteral("hours"), &HoursCommand},
        {QStringLiteral("send"), &SendCommand},
        {QStringLiteral("programme show"), &ProgrammeShowCommand},
        {QStringLiteral("programme export"), &ProgrammeExportCommand},
        {QStringLiteral("programme import"), &ProgrammeImportCommand},
        {QStringLiteral("render"), &RenderCommand},
        {QStringLiteral("history"), &HistoryCommand},
        {QStringLiteral("version"), &VersionCommand},
        {QStringLiteral("upgrade"), &UpgradeCommand},
    };
    // value() gives a null function pointer for a name not in the table, so an unknown command
    // stops here before any folder is opened or lock taken.
    const Command command = commands.value(run.command);
    if (!command) {
        console.error(QStringLiteral("unknown command \"%1\"").arg(run.command));
        return ExitUsage;
    }
    // The folder as the application opens it: the same choice, the same tidying, shipped data
    // read where it is installed.
    QString error;
    // The folder comes from --data-dir, else from the executable and user data folders; a null
    // folder means none could be opened, with the reason in error.
    const ProgramFolder folder = ProgramFolder::open(run.dataDir, environment.executableDir,
                                                     environment.userDataDir, &error);
    if (folder.isNull()) {
        console.error(error);
        return ExitUsage;
    }
    // A settings file that cannot be read (damaged, far too large, not a file) is a
    // configuration error: no command runs on defaults in its place.
    if (IniFile::load(folder.settingsFile(), &error).readError().size()) {
        console.error(error);
        return ExitUsage;
    }
    // A command that writes on the port holds the transmitter from before it reads or writes
    // anything (a programme's pictures, a stored level, a history record) until it ends: one
    // refused because another holds it has changed nothing.
    static const QSet<QString> deviceCommands {
        QStringLiteral("pair"),       QStringLiteral("set-time"), QStringLiteral("broadcast-time"),
        QStringLiteral("brightness"), QStringLiteral("hours"),    QStringLiteral("send"),
        QStringLiteral("version"),    QStringLiteral("upgrade"),
    };
    // The lock object is built for every command but only tried for the device commands. It is a
    // local, so it stays in scope until the command function below has returned.
    DeviceLock lock(folder);
    if (deviceCommands.contains(run.command) && !lock.tryLock(&error)) {
        console.error(error);
        return ExitUsage;
    }
    // The Workspace keeps references to run and console; both belong to the caller and outlive the
    // command.
    return command(Workspace {run, folder, console});
}

void WarnOfIgnoredRegistryFiles(const Workspace &workspace)
{
    // Each name is taken by value, so replacing its characters changes only the copy that is
    // printed.
    for (QString name : CrossRegistry(workspace.folder).ignoredRegistryNames()) {
        // A name may hold a line break or other control characters: shown, never obeyed.
        for (QChar &c : name)
            if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
                c = u'?';
        workspace.console.error(QStringLiteral("ignoring %1/%2.ini: its name is not a cross number")
                                    .arg(RegistryFolderName, name));
    }
}

QStringList PairedCrosses(const Workspace &workspace)
{
    WarnOfIgnoredRegistryFiles(workspace);
    return CrossRegistry(workspace.folder).ListPairedCrosses();
}

std::optional<QStringList> TargetCrosses(const Workspace &workspace, std::optional<int> limit)
{
    // The warnings about ignored registry files are printed on every call, before any other
    // message.
    const QStringList paired = PairedCrosses(workspace);
    if (paired.isEmpty()) {
        workspace.console.error(
            QStringLiteral("no cross is paired: pair one first with \"tessaroctl pair NUMBER\""));
        return std::nullopt;
    }
    // Without --cross every paired cross is a target. Example with limit 61 and 70 paired: the
    // message names 9 left out, the crosses from position 61 on in the order the registry lists
    // them.
    if (workspace.run.crosses.isEmpty()) {
        // One send reaches at most 61 crosses: rather than leave some out, the send is refused
        // and the crosses it could not reach are named.
        if (limit && paired.size() > *limit) {
            workspace.console.error(
                QStringLiteral("%1 crosses are paired and one send reaches at most %2; nothing "
                               "was sent. Name the crosses of each send with --cross (%3 would "
                               "have been left out: %4)")
                    .arg(paired.size())
                    .arg(*limit)
                    .arg(paired.size() - *limit)
                    .arg(paired.mid(*limit).join(QStringLiteral(", "))));
            return std::nullopt;
        }
        return paired;
    }
    // The first named cross that is not paired stops the command. Duplicates among the --cross
    // names are kept and count towards the limit.
    for (const QString &cross : workspace.run.crosses)
        if (!paired.contains(cross)) {
            workspace.console.error(QStringLiteral("%1 is not paired (the paired crosses: %2)")
                                        .arg(cross, paired.join(QStringLiteral(", "))));
            return std::nullopt;
        }
    // The limit is checked only after pairing, so an unpaired name is reported even when too many
    // are named.
    if (limit && workspace.run.crosses.size() > *limit) {
        workspace.console.error(QStringLiteral("at most %1 crosses go in one send").arg(*limit));
        return std::nullopt;
    }
    return workspace.run.crosses;
}

std::optional<PortSettings> ResolvePort(const Workspace &workspace, QString *error)
{
    PortSettings port;
    // --port wins over settings and detection; the path is taken as given and not checked here.
    if (!workspace.run.port.isEmpty()) {
        port.manual = true;
        port.manualPath = workspace.run.port;
        return port;
    }
    port = PrepareOperationPort(workspace.folder.settingsFile());
    // An empty name for the current platform means neither the settings nor detection gave a port.
    if (CrossPortName(port, CurrentPortPlatform()).isEmpty()) {
        *error = QStringLiteral("no port: no transmitter was found. Plug it in, give its port with "
                                "--port PATH, or "
                                "set [system] portpath and the manual port flag in %1")
                     .arg(workspace.folder.settingsFile());
        return std::nullopt;
    }
    return port;
}

std::optional<DeviceRun> RunOnDevice(ProgressSink &progress, const DeviceStart &start,
                                     QString *error)
{
    // The runner is given the serial transport and the steady clock, and reports through the
    // caller's progress sink.
    DeviceOperationRunner runner(std::make_unique<SerialTransport>(),
                                 std::make_unique<SteadyLinkClock>(), progress, LinkMessages());
    QEventLoop loop;
    DeviceRun device;
    // The loop is the context object of the connection: the result is stored and the loop left
    // when finished arrives, and exec below blocks until then.
    QObject::connect(&runner, &DeviceOperationRunner::finished, &loop,
                     [&](const OperationResult &result) {
                         device.result = result;
                         loop.quit();
                     });
    // When start refuses, the loop is never entered and error carries the refusal.
    if (!start(runner, error))
        return std::nullopt;
    loop.exec();
    // Both counts are read from the progress sink once the loop has ended.
    device.portFailed = progress.portFailed();
    device.acknowledged = progress.acknowledged();
    return device;
}

int ReportDeviceRun(const Workspace &workspace, const DeviceRun &device, const QStringList &crosses)
{
    Console &console = workspace.console;
    if (device.result.ok)
        return ExitOk;
    // A port failure is a configuration error only while nothing was acknowledged; once a frame
    // group went through, the run is reported as cross failures.
    if (device.portFailed && device.acknowledged == 0) {
        console.error(QStringLiteral("the port could not be opened; nothing was sent"));
        return ExitUsage;
    }
    // The result's value may name the failing crosses; when it names none, every cross of the
    // operation is named. Example: an empty value with crosses A and B gives "failed: A, B".
    QStringList failed = device.result.value.toStringList();
    if (failed.isEmpty())
        failed = crosses;
    // The failed list is a result on standard output; the detail and the "no answer" line go to
    // standard error.
    console.result(QStringLiteral("failed: %1").arg(failed.join(QStringLiteral(", "))));
    if (!device.result.detail.isEmpty())
        console.error(device.result.detail);
    console.error(QStringLiteral("no answer from %1").arg(failed.join(QStringLiteral(", "))));
    return ExitCrossFailed;
}

} // namespace tessaro::crossctl
