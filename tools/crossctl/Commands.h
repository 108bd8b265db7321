#pragma once

#include "CommandLine.h"

#include "core/ProgramFolder.h"
#include "link/DeviceOperationRunner.h"
#include "link/PortName.h"

#include <QString>

#include <functional>
#include <optional>

namespace tessaro::crossctl {

class Console;
class ProgressSink;

// Where this installation keeps its things, as the application finds them.
struct Environment
{
    QString executableDir;
    QString userDataDir; // QStandardPaths::AppDataLocation of "Tessaro"
};

// Runs one command; returns its exit status.
int RunCommand(const Invocation &run, const Environment &environment, Console &console);

// What every command starts from: the program folder, chosen and opened as the application
// does.
struct Workspace
{
    const Invocation &run;
    ProgramFolder folder;
    Console &console;
};

// The port of a device operation: --port, else the settings and detection of the application.
// Nothing, with the reason, when there is no port to open.
std::optional<PortSettings> ResolvePort(const Workspace &workspace, QString *error);

// How a device operation went.
struct DeviceRun
{
    OperationResult result;
    bool portFailed = false; // the port could not be opened
    int acknowledged = 0; // frame groups acknowledged
};

// Starts an operation on a runner it is given.
using DeviceStart = std::function<bool(DeviceOperationRunner &runner, QString *error)>;

// Starts the operation on a device runner with the real port and clock and waits for its end.
// The command holds the device lock of the program folder already (RunCommand takes it).
// Nothing, with the reason, when the operation could not start.
std::optional<DeviceRun> RunOnDevice(ProgressSink &progress, const DeviceStart &start,
                                     QString *error);

// The exit status of a device operation, after telling what failed.
int ReportDeviceRun(const Workspace &workspace, const DeviceRun &device,
                    const QStringList &crosses);

// A warning on standard error for each registry file that does not count as a cross (its name
// is not a cross number).
void WarnOfIgnoredRegistryFiles(const Workspace &workspace);
// The paired crosses of the registry, after those warnings.
QStringList PairedCrosses(const Workspace &workspace);
// The crosses of a command: those named with --cross, which must be paired, or every paired
// one; nothing (after saying why) when none is paired, a named cross is not, or there are more
// than `limit` of them (one send reaches at most 61 crosses: rather than leave some out, the
// command is refused and the crosses it could not reach are named).
std::optional<QStringList> TargetCrosses(const Workspace &workspace,
                                         std::optional<int> limit = std::nullopt);

// The commands, one function each.
int PairCommand(const Workspace &workspace);
int CrossesCommand(const Workspace &workspace);
int UnpairCommand(const Workspace &workspace);
int SetTimeCommand(const Workspace &workspace);
int BroadcastTimeCommand(const Workspace &workspace);
int BrightnessCommand(const Workspace &workspace);
int HoursCommand(const Workspace &workspace);
int SendCommand(const Workspace &workspace);
int ProgrammeShowCommand(const Workspace &workspace);
int ProgrammeExportCommand(const Workspace &workspace);
int ProgrammeImportCommand(const Workspace &workspace);
int RenderCommand(const Workspace &workspace);
int HistoryCommand(const Workspace &workspace);
int VersionCommand(const Workspace &workspace);
int UpgradeCommand(const Workspace &workspace);

// The messages of the link for the progress lines.
MessageLookup LinkMessages();

} // namespace tessaro::crossctl
