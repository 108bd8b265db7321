// version and upgrade: the upgrade window's Step1 and Step2 without the window.

#include "Commands.h"
#include "Console.h"
#include "Progress.h"

#include "core/CrossNumber.h"
#include "crosses/PortDetection.h"
#include "send/UpgradePlanner.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tessaro::crossctl {

namespace {

// One device operation of the upgrade. Nothing (after saying why) when it could not start.
struct UpgradeRun
{
    // The outcome of the operation; its value is read back as the type that operation produces.
    OperationResult result;
    bool portFailed = false; // at some point of it, the port could not be opened
    QString portProblem; // why
};

// Moves the operation into the device runner with progress as its sink. Once the run ends, it
// pairs the result with the port state the sink gathered. If the run cannot start, the refusal is
// printed and nothing is returned.
std::optional<UpgradeRun> Run(const Workspace &workspace, ProgressSink &progress,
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
    // The reason for a port failure comes from the sink, which portUnavailable filled while the
    // run went on.
    return UpgradeRun {device->result, device->portFailed, progress.portProblem()};
}

// Step1: the version of each cross; rows without an answer keep an empty VERSION.
struct CheckedVersions
{
    QList<UpgradeRow> rows;
    bool portLost = false; // the transmitter went away after some crosses had answered
    QString lostPort; // why
};

// Nothing (after saying why) when the operation could not start or the port could not be
// opened before any cross answered.
std::optional<CheckedVersions> CheckVersions(const Workspace &workspace, const QStringList &crosses,
                                             const PortSettings &port)
{
    // An empty step list: the version query's frame reports print under the name "frame".
    ProgressSink progress(workspace.console, {});
    const std::optional<UpgradeRun> run
        = Run(workspace, progress,
              VersionCheckOperation(UpgradeRowsOf(crosses), port,
                                    RedetectTransmitter(port, workspace.folder.settingsFile())));
    if (!run)
        return std::nullopt;
    // The operation's value holds one row per cross, with VERSION filled in for those that
    // answered.
    CheckedVersions checked {run->result.value.value<QList<UpgradeRow>>(), false, {}};
    // A port failure with no answer at all is treated like a run that could not start. If some
    // crosses did answer first, their rows are kept and the loss is flagged. Example: three
    // crosses, the first answers, then the port goes: the rows come back with portLost set.
    if (run->portFailed) {
        const bool anyAnswered
            = std::any_of(checked.rows.cbegin(), checked.rows.cend(),
                          [](const UpgradeRow &row) { return !row.version.isEmpty(); });
        if (!anyAnswered) {
            workspace.console.error(
                QStringLiteral("the port could not be opened: %1").arg(run->portProblem));
            return std::nullopt;
        }
        checked.portLost = true;
        checked.lostPort = run->portProblem;
    }
    return checked;
}

// Maps each ending of the load to the line printed after it. NothingUpgraded, Complete and the
// failure endings share the window's upper-case texts. A value outside the enum gives an empty
// line.
QString EndingText(const UpgradeLoadResult &load)
{
    switch (load.ending) {
    case UpgradeEnding::NothingUpgraded:
        return QStringLiteral("THE CURRENT VERSION IS THE LATEST VERSION . ");
    case UpgradeEnding::NothingCompared:
        return QStringLiteral(
            "no cross has both a version and a version offered: nothing was sent");
    case UpgradeEnding::Complete:
        return QStringLiteral("THE UPGRADE IS COMPLETE!");
    case UpgradeEnding::NotConfirmed:
        return QStringLiteral("not confirmed: %1")
            .arg(load.notConfirmed.join(QStringLiteral(", ")));
    case UpgradeEnding::FirmwareFailed:
    case UpgradeEnding::NotTaken:
    case UpgradeEnding::Unreadable:
        return QStringLiteral("UPGRADE FAILED. PLEASE TRY AGAIN!");
    case UpgradeEnding::AnimationFailed:
        return QStringLiteral("UPGRADE ANIMATION FAILED. PLEASE TRY AGAIN!");
    }
    return {};
}

// The crosses after the one the LOAD stopped at that it would have sent to.
QStringList NotReached(const UpgradeLoadResult &load)
{
    // Rows are walked in order. Everything up to and including failedCross is passed over, so a
    // failedCross that matches no row gives an empty list.
    QStringList crosses;
    bool after = false;
    for (const UpgradeRow &row : load.rows) {
        if (row.cross == load.failedCross) {
            after = true;
            continue;
        }
        // A cross counts only when it has both a version and an offered upgrade, and UpgradeWanted
        // says yes; a comparison that cannot be decided counts as no.
        if (after && !row.version.isEmpty() && !row.upgrade.isEmpty()
            && UpgradeWanted(row.version, row.upgrade).value_or(false))
            crosses.append(row.cross);
    }
    return crosses;
}

} // namespace

// Exit codes: ExitUsage when the targets, the port or the version run fail, and ExitCrossFailed
// when any cross gave no version. A transmitter lost after some answers only prints a warning.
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
    const std::optional<CheckedVersions> checked = CheckVersions(workspace, *crosses, *port);
    if (!checked)
        return ExitUsage;
    if (checked->portLost)
        console.error(QStringLiteral("the transmitter was lost: %1").arg(checked->lostPort));
    QStringList silent;
    QJsonArray list;
    // A cross without a version shows as JSON null, or as "-" in the tab-separated text.
    for (const UpgradeRow &row : checked->rows) {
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
    // The array is printed once, after every row, with its trailing newline trimmed.
    if (workspace.run.json)
        console.result(
            QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Indented)).trimmed());
    if (silent.isEmpty())
        return ExitOk;
    console.error(QStringLiteral("no version from %1").arg(silent.join(QStringLiteral(", "))));
    return ExitCrossFailed;
}

// The order of steps: check the package file, the targets and the port, then read the versions,
// offer the package, print a summary per cross, run the load and report. Any refusal before the
// load returns ExitUsage.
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

    const std::optional<CheckedVersions> checked = CheckVersions(workspace, *crosses, *port);
    if (!checked)
        return ExitUsage;
    // A transmitter lost while the versions were read stops everything before the package is
    // offered.
    if (checked->portLost) {
        // Nothing was sent: every cross is named, as a send names those it could not reach.
        console.result(QStringLiteral("failed: %1").arg(crosses->join(QStringLiteral(", "))));
        console.error(QStringLiteral("the transmitter was lost while the versions were read: %1; "
                                     "nothing was upgraded")
                          .arg(checked->lostPort));
        return ExitCrossFailed;
    }
    // A copy that can be modified, handed to OfferPackage. The summary and the load both use this
    // list afterwards.
    QList<UpgradeRow> rows = checked->rows;
    const std::optional<QString> folder = OfferPackage(workspace.folder, package, rows, &error);
    if (!folder) {
        console.error(error);
        return ExitUsage;
    }
    for (const UpgradeRow &row : std::as_const(rows)) {
        QString offered = row.upgrade.isEmpty() ? QStringLiteral("-") : row.upgrade;
        // The version a package without an image for this model offers is no version: say so.
        const QString code = CrossModelCode(row.cross);
        // found() is false when the package folder has no image for this model code, so only its
        // animations would go.
        if (!row.upgrade.isEmpty() && !ImageVersion(code, *folder).found())
            offered = QStringLiteral("no firmware for %1, its animations only").arg(code);
        console.progress(
            QStringLiteral("%1: version %2, package %3")
                .arg(row.cross, row.version.isEmpty() ? QStringLiteral("(no answer)") : row.version,
                     offered));
    }

    // Percent lines are turned on here, because an upgrade sends many blocks.
    ProgressSink progress(console, {});
    progress.showPercent(true);
    const std::optional<UpgradeRun> run
        = Run(workspace, progress,
              UpgradeLoadOperation(rows, *folder, *port, {},
                                   RedetectTransmitter(*port, workspace.folder.settingsFile())));
    if (!run)
        return ExitUsage;
    // The load operation's value is read as an UpgradeLoadResult.
    const UpgradeLoadResult load = run->result.value.value<UpgradeLoadResult>();
    console.progress(EndingText(load));
    for (const UpgradeRow &row : std::as_const(load.rows)) {
        // animationsOnly is checked first, so a cross in both lists is reported as having had its
        // animations only.
        if (load.animationsOnly.contains(row.cross))
            console.result(QStringLiteral("%1: animations sent (the package holds no firmware "
                                          "for it), reports %2")
                               .arg(row.cross, row.version));
        else if (load.upgraded.contains(row.cross))
            console.result(QStringLiteral("%1: upgraded, now %2").arg(row.cross, row.version));
    }
    // A lost port leads here only when the load did not succeed; a port failure after a successful
    // load falls through to the success branch. Crosses are named in this order: not confirmed,
    // then the one it stopped at, then those never reached.
    if (run->portFailed && !load.ok()) {
        // The transmitter went away mid-upgrade: the crosses it stopped at, or never reached,
        // are named, as for a send.
        QStringList failed = load.notConfirmed;
        if (!load.failedCross.isEmpty())
            failed.append(load.failedCross);
        failed += NotReached(load);
        console.result(QStringLiteral("failed: %1").arg(failed.join(QStringLiteral(", "))));
        console.error(QStringLiteral("the transmitter was lost during the upgrade: %1; not "
                                     "upgraded: %2")
                          .arg(run->portProblem, failed.join(QStringLiteral(", "))));
        return ExitCrossFailed;
    }
    // On success, each cross that was not upgraded is listed with its reason. Only those that gave
    // no version make the exit fail.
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
        // The warning about replacing the program does not change the exit code.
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
    // The bound is shown in whole seconds by integer division: 30000 ms prints as 30.
    if (load.ending == UpgradeEnding::NotConfirmed) {
        const QString named = load.notConfirmed.join(QStringLiteral(", "));
        console.result(QStringLiteral("failed: %1").arg(named));
        console.error(QStringLiteral("not confirmed: %1 did not answer the version query within "
                                     "%2 s after the upgrade")
                          .arg(named)
                          .arg(ReadBackBoundMs / 1000));
        return ExitCrossFailed;
    }
    QString why;
    // For NotTaken, failedDetail holds the version the cross still reports after the load.
    if (load.ending == UpgradeEnding::NotTaken)
        why = QStringLiteral(": it still reports %1").arg(load.failedDetail);
    else if (!load.failedDetail.isEmpty())
        why = QStringLiteral(": ") + load.failedDetail;
    QStringList failed = load.notConfirmed;
    failed.append(load.failedCross);
    console.result(QStringLiteral("failed: %1").arg(failed.join(QStringLiteral(", "))));
    console.error(QStringLiteral("%1 was not upgraded%2").arg(load.failedCross, why));
    // These are the crosses after the failed one that still wanted the upgrade and were never sent
    // to.
    const QStringList notReached = NotReached(load);
    if (!notReached.isEmpty())
        console.error(QStringLiteral("the upgrade stopped; not sent to: %1")
                          .arg(notReached.join(QStringLiteral(", "))));
    return ExitCrossFailed;
}

} // namespace tessaro::crossctl
