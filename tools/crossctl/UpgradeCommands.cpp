// version and upgrade: the upgrade window's Step1 and Step2 without the window.

#include "Commands.h"
#include "Console.h"
#include "Progress.h"

#include "crosses/PortDetection.h"
#include "send/UpgradePlanner.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tessaro::crossctl {

namespace {

// Runs one operation; nothing (after saying why) when it could not start or the port failed.
std::optional<OperationResult> Run(const Workspace &workspace, ProgressSink &progress,
                                   DeviceOperation operation)
{
    QString error;
    const std::optional<DeviceRun> device = RunOnDevice(
        progress,
        [&](DeviceOperationRunner &runner, QString *refusal) {
            return runner.start(std::move(operation), refusal);
        },
        &error);
    if (!device) {
        workspace.console.error(error);
        return std::nullopt;
    }
    if (device->portFailed) {
        workspace.console.error(
            QStringLiteral("the port could not be opened: %1").arg(progress.portProblem()));
        return std::nullopt;
    }
    return device->result;
}

// Step1: the version of each cross; rows without an answer keep an empty VERSION.
std::optional<QList<UpgradeRow>> CheckVersions(const Workspace &workspace,
                                               const QStringList &crosses, const PortSettings &port)
{
    ProgressSink progress(workspace.console, {});
    const std::optional<OperationResult> result
        = Run(workspace, progress,
              VersionCheckOperation(UpgradeRowsOf(crosses), port,
                                    RedetectTransmitter(port, workspace.folder.settingsFile())));
    if (!result)
        return std::nullopt;
    return result->value.value<QList<UpgradeRow>>();
}

QString EndingText(const UpgradeLoadResult &load)
{
    switch (load.ending) {
    case UpgradeEnding::NothingUpgraded:
        return QStringLiteral("THE CURRENT VERSION IS THE LATEST VERSION . ");
    case UpgradeEnding::Complete:
        return QStringLiteral("THE UPGRADE IS COMPLETE!");
    case UpgradeEnding::FirmwareFailed:
    case UpgradeEnding::NotTaken:
    case UpgradeEnding::Unreadable:
        return QStringLiteral("UPGRADE FAILED. PLEASE TRY AGAIN!");
    case UpgradeEnding::AnimationFailed:
        return QStringLiteral("UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!");
    }
    return {};
}

} // namespace

int VersionCommand(const Workspace &workspace)
{
    Console &console = workspace.console;
    const std::optional<QStringList> crosses = TargetCrosses(workspace);
    if (!crosses)
        return ExitUsage;
    QString error;
    const std::optional<PortSettings> port = ResolvePort(workspace, &error);
    if (!port) {
        console.error(error);
        return ExitUsage;
    }
    const std::optional<QList<UpgradeRow>> rows = CheckVersions(workspace, *crosses, *port);
    if (!rows)
        return ExitUsage;
    QStringList silent;
    QJsonArray list;
    for (const UpgradeRow &row : *rows) {
        if (row.version.isEmpty())
            silent.append(row.cross);
        if (workspace.run.json)
            list.append(
                QJsonObject {{QStringLiteral("cross"), row.cross},
                             {QStringLiteral("version"),
                              row.version.isEmpty() ? QJsonValue() : QJsonValue(row.version)}});
        else
            console.result(QStringLiteral("%1\t%2").arg(
                row.cross, row.version.isEmpty() ? QStringLiteral("-") : row.version));
    }
    if (workspace.run.json)
        console.result(
            QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented)).trimmed());
    if (silent.isEmpty())
        return ExitOk;
    console.error(QStringLiteral("no version from %1").arg(silent.join(QStringLiteral(", "))));
    return ExitCrossFailed;
}

int UpgradeCommand(const Workspace &workspace)
{
    Console &console = workspace.console;
    const QString package = workspace.run.arguments.first();
    if (!QFileInfo(package).isFile()) {
        console.error(QStringLiteral("%1 is not a file").arg(package));
        return ExitUsage;
    }
    const std::optional<QStringList> crosses = TargetCrosses(workspace);
    if (!crosses)
        return ExitUsage;
    QString error;
    const std::optional<PortSettings> port = ResolvePort(workspace, &error);
    if (!port) {
        console.error(error);
        return ExitUsage;
    }

    std::optional<QList<UpgradeRow>> rows = CheckVersions(workspace, *crosses, *port);
    if (!rows)
        return ExitUsage;
    const std::optional<QString> folder = OfferPackage(workspace.folder, package, *rows, &error);
    if (!folder) {
        console.error(error);
        return ExitUsage;
    }
    for (const UpgradeRow &row : std::as_const(*rows))
        console.progress(
            QStringLiteral("%1: version %2, package %3")
                .arg(row.cross, row.version.isEmpty() ? QStringLiteral("(no answer)") : row.version,
                     row.upgrade.isEmpty() ? QStringLiteral("-") : row.upgrade));

    ProgressSink progress(console, {});
    progress.showPercent(true);
    const std::optional<OperationResult> result
        = Run(workspace, progress,
              UpgradeLoadOperation(*rows, *folder, *port, {},
                                   RedetectTransmitter(*port, workspace.folder.settingsFile())));
    if (!result)
        return ExitUsage;
    const UpgradeLoadResult load = result->value.value<UpgradeLoadResult>();
    console.progress(EndingText(load));
    for (const UpgradeRow &row : std::as_const(load.rows)) {
        if (load.upgraded.contains(row.cross))
            console.result(QStringLiteral("%1: upgraded, now %2").arg(row.cross, row.version));
    }
    if (load.ok()) {
        // A cross that gave no version was not upgraded, and nothing says it is up to date.
        QStringList silent;
        for (const UpgradeRow &row : std::as_const(load.rows)) {
            if (load.upgraded.contains(row.cross))
                continue;
            if (row.version.isEmpty())
                silent.append(row.cross);
            console.result(QStringLiteral("%1: not upgraded (%2)")
                               .arg(row.cross,
                                    row.version.isEmpty()
                                        ? QStringLiteral("no answer to the version query")
                                        : QStringLiteral("version %1, package %2")
                                              .arg(row.version, row.upgrade)));
        }
        if (load.willUpdate)
            console.error(QStringLiteral("the package also replaces the program: run the "
                                         "application's upgrade to finish it (%1)")
                              .arg(UpdaterPath(workspace.folder)));
        if (silent.isEmpty())
            return ExitOk;
        console.result(QStringLiteral("failed: %1").arg(silent.join(QStringLiteral(", "))));
        console.error(QStringLiteral("no version from %1: not upgraded")
                          .arg(silent.join(QStringLiteral(", "))));
        return ExitCrossFailed;
    }
    QString why;
    if (load.ending == UpgradeEnding::NotTaken)
        why = load.failedDetail.isEmpty()
            ? QStringLiteral(": it no longer answers the version query")
            : QStringLiteral(": it still reports %1").arg(load.failedDetail);
    else if (!load.failedDetail.isEmpty())
        why = QStringLiteral(": ") + load.failedDetail;
    console.result(QStringLiteral("failed: %1").arg(load.failedCross));
    console.error(QStringLiteral("%1 was not upgraded%2").arg(load.failedCross, why));
    return ExitCrossFailed;
}

} // namespace tessaro::crossctl
