#pragma once

#include "core/ProgramFolder.h"
#include "link/DeviceOperationRunner.h"
#include "link/PortName.h"
#include "link/Upgrade.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <functional>

namespace tessaro {

// One line of the upgrade list: the cross, the version it reported, the version the package
// offers it. An empty text is an empty column.
struct UpgradeRow
{
    QString cross;
    QString version;
    QString upgrade;
    bool operator==(const UpgradeRow &) const = default;
};

// The list as the window first shows it: every paired cross, both columns empty.
QList<UpgradeRow> UpgradeRowsOf(const QStringList &pairedCrosses);

// StaticFrame and MirrorID of an animation's Config.ini (section "setting"), with their
// defaults; a value that does not fit the two bytes it travels in takes the default too. A file
// that exists and cannot be read gives the defaults and the reason in `error`. Kept behind this
// one function so that the catalogue's reader of the same file can take its place.
AnimationTransferSettings ReadAnimationConfig(const QString &configFile, QString *error = nullptr);

// The animations of a package for the model code of a transfer address, in number order: every
// folder of AnimData named by a decimal number that holds <code>/<number>.txtbin.
struct PackageAnimationSet
{
    int folders = 0; // animation folders counted, with or without data for this model
    QList<PackageAnimation> animations;
    QString error; // a data or settings file that exists and cannot be read
};
PackageAnimationSet LoadPackageAnimations(const QString &packageFolder, const QString &modelCode);

// Change.ini, section System, key WillUpdate: the program itself must be replaced afterwards.
bool PackageWillUpdate(const QString &packageFolder);

// Fills the UPGRADE column of every row that has a VERSION from an extracted package (the
// version of its firmware image for the cross's model, 0 when it has none) and empties it
// elsewhere. False, with the reason and the rows unchanged, when one of its images carries no
// readable version.
bool OfferedVersions(const QString &packageFolder, QList<UpgradeRow> &rows,
                     QString *error = nullptr);

// Extracts the package into UpGrade/<name> of the program folder and fills the UPGRADE column of
// every row that has a VERSION. Nothing, with the reason, when the package cannot be used or
// one of its images carries no readable version; a refused package leaves nothing in UpGrade.
std::optional<QString> OfferPackage(const ProgramFolder &folder, const QString &packageFile,
                                    QList<UpgradeRow> &rows, QString *error = nullptr);

// After its upgrade a cross restarts; its version is asked again until it answers, for at most
// this long, with this pause between the questions.
inline constexpr int ReadBackBoundMs = 30000;
inline constexpr int ReadBackPauseMs = 2000;

// How a LOAD ended.
enum class UpgradeEnding {
    NothingUpgraded, // every cross compared was skipped: "THE CURRENT VERSION IS THE LATEST
                     // VERSION . "
    NothingCompared, // no row had both a VERSION and an UPGRADE: nothing was compared or sent
    Complete, // every cross sent to took the new version
    NotConfirmed, // every transfer went through, but some crosses never answered afterwards
    FirmwareFailed, // the begin or a firmware block failed three times; the LOAD stopped
    AnimationFailed, // an animation block failed three times; the LOAD stopped
    NotTaken, // the transfer went through but the cross reported another version
    Unreadable, // a version text could not be compared; the LOAD did nothing more
};

struct UpgradeLoadResult
{
    UpgradeEnding ending = UpgradeEnding::NothingUpgraded;
    QString failedCross; // the cross the LOAD stopped at
    QString failedDetail; // what it reported afterwards (its version text), or why
    QStringList upgraded; // crosses that took the new version
    // Of those, the crosses the package had no firmware for: they got its animations only.
    QStringList animationsOnly;
    // Sent to, but silent when asked for their version afterwards: their VERSION is emptied.
    QStringList notConfirmed;
    QList<UpgradeRow> rows; // the list with the VERSION each upgraded cross now reports
    bool willUpdate = false; // Complete, and the package asks to replace the program
    bool ok() const
    {
        return ending == UpgradeEnding::Complete || ending == UpgradeEnding::NothingUpgraded
            || ending == UpgradeEnding::NothingCompared;
    }
};

// What the operations report besides the status sink: the transfer log lines.
using TransferLogSink = std::function<void(const QString &line)>;

// Asks every cross of the rows for its version (the transfer address), in order, after the
// port preparation `prepare` (the transmitter detection when the port is not set by hand). The
// result's value holds the rows with the VERSION column of every cross that answered with a
// value other than 0, the other columns empty; ok when one did.
DeviceOperation VersionCheckOperation(QList<UpgradeRow> rows, PortSettings port,
                                      std::function<void(CrossPort &)> prepare = {});

// The LOAD: each row with both columns, unless its offered version is older, gets the
// firmware, the 5000 ms wait, the animations and the 7000 ms wait; then its version is asked
// again, and only a cross that reports the package's version counts as upgraded. A package
// without firmware for the cross's model sends the empty firmware transfer and its animations
// (then any version the cross reports confirms it). A cross that does not answer within
// ReadBackBoundMs is not confirmed, and the LOAD goes on with the others. Progress in shares of
// the bar per cross; the first failure of a transfer stops the LOAD. The result's value holds
// an UpgradeLoadResult.
DeviceOperation UpgradeLoadOperation(QList<UpgradeRow> rows, QString packageFolder,
                                     PortSettings port, TransferLogSink log = {},
                                     std::function<void(CrossPort &)> prepare = {});

// The updater the program starts when a package asks to be replaced; where none is installed
// (no such program beside the application) the upgrade says so and the program goes on.
QString UpdaterPath(const ProgramFolder &folder);
// The argument the updater is started with: the package folder name, quoted.
QString UpdaterParameters(const QString &packageFolder);

} // namespace tessaro

Q_DECLARE_METATYPE(tessaro::UpgradeLoadResult)
Q_DECLARE_METATYPE(QList<tessaro::UpgradeRow>)
