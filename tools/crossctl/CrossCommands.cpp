// pair, crosses, unpair: the registry of paired crosses.

#include "Commands.h"
#include "Console.h"
#include "Progress.h"

#include "core/CrossNumber.h"
#include "core/IniFile.h"
#include "crosses/DeviceOperations.h"
#include "crosses/Registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessaro::crossctl {

namespace {

// Reads the two registration values from [system] of the settings file as it is at this moment,
// with 3 and 0 when a key is absent.
RegistrationState ReadRegistrationState(const ProgramFolder &folder)
{
    const IniFile settings = IniFile::load(folder.settingsFile());
    RegistrationState state;
    state.check = settings.readInt(QStringLiteral("system"), RegistrationStateKey, 3);
    state.style = settings.readInt(QStringLiteral("system"), PairedStyleKey, 0);
    return state;
}

} // namespace

int PairCommand(const Workspace &workspace)
{
    Console &console = workspace.console;
    const QString number = workspace.run.arguments.first();
    QString error;
    const std::optional<PortSettings> port = ResolvePort(workspace, &error);
    if (!port) {
        console.error(error);
        return ExitUsage;
    }
    // The sink gets one step label, the number followed by "pairing".
    ProgressSink progress(console, {number + QStringLiteral(": pairing")});
    const std::optional<DeviceRun> device = RunOnDevice(
        progress,
        [&](DeviceOperationRunner &runner, QString *refusal) {
            return runner.start(PairingOperation(number, *port), refusal);
        },
        &error);
    if (!device) {
        console.error(error);
        return ExitUsage;
    }
    // A cross that did not answer is reported with only this number; the registry is touched only
    // after a successful pairing.
    if (!device->result.ok)
        return ReportDeviceRun(workspace, *device, {number});

    // The state is read after the device run, so it reflects the settings file as the pairing left
    // it.
    RegistrationState state = ReadRegistrationState(workspace.folder);
    // When recording fails the cross has already answered; the command still exits with ExitUsage.
    if (!CrossRegistry(workspace.folder).PairCross(number, state, &error)) {
        console.error(
            QStringLiteral("%1 answered, but it could not be recorded: %2").arg(number, error));
        return ExitUsage;
    }
    console.result(QStringLiteral("paired %1").arg(number));
    return ExitOk;
}

int CrossesCommand(const Workspace &workspace)
{
    const QStringList crosses = PairedCrosses(workspace);
    // With --json the crosses form one indented array of objects; trimmed, so that result adds the
    // only line end. Without it each cross is a line of three fields separated by two spaces.
    if (workspace.run.json) {
        QJsonArray list;
        for (const QString &cross : crosses)
            list.append(QJsonObject {
                {QStringLiteral("cross"), cross},
                {QStringLiteral("model"), CrossModelCode(cross)},
                {QStringLiteral("family"), FolderSuffix(ModelFamilyOf(cross))},
            });
        workspace.console.result(
            QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented)).trimmed());
        return ExitOk;
    }
    for (const QString &cross : crosses)
        workspace.console.result(
            QStringLiteral("%1  %2  %3")
                .arg(cross, CrossModelCode(cross), FolderSuffix(ModelFamilyOf(cross))));
    return ExitOk;
}

int UnpairCommand(const Workspace &workspace)
{
    Console &console = workspace.console;
    const CrossRegistry registry(workspace.folder);
    WarnOfIgnoredRegistryFiles(workspace);
    const QStringList names = registry.registryNames();
    QStringList chosen;
    for (const QString &number : workspace.run.arguments) {
        QStringList matching;
        // A number matches every registry name whose first CrossNumberLength characters equal it,
        // so one number can pick several files. A number that matches none stops the command
        // before anything is deleted.
        for (const QString &name : names)
            if (name.left(CrossNumberLength) == number)
                matching.append(name);
        if (matching.isEmpty()) {
            console.error(QStringLiteral("%1 is not paired").arg(number));
            return ExitUsage;
        }
        chosen += matching;
    }

    // DeleteCrosses returns the names it could not remove.
    const QStringList kept = registry.DeleteCrosses(chosen);
    // What the deletion window does with the list it shows after the removal and on closing.
    RegistrationState state = ReadRegistrationState(workspace.folder);
    // The names are read again after the deletion, so the settings are written for what remains.
    const QStringList listed = registry.registryNames();
    QString error;
    if (!registry.WriteListedStyle(listed, state, &error)
        || !registry.CloseDeletion(listed, state, &error)) {
        console.error(QStringLiteral("the settings file could not be updated: %1").arg(error));
        return ExitUsage;
    }
    // "unpaired" lines appear only once the settings file is updated; when that update fails, none
    // is printed, even for files already removed.
    for (const QString &name : std::as_const(chosen))
        if (!kept.contains(name))
            console.result(QStringLiteral("unpaired %1").arg(name));
    // The removed crosses are printed first; any file left behind still makes the exit status
    // ExitUsage.
    if (!kept.isEmpty()) {
        console.error(QStringLiteral("could not remove the registry file of %1")
                          .arg(kept.join(QStringLiteral(", "))));
        return ExitUsage;
    }
    return ExitOk;
}

} // namespace tessaro::crossctl
