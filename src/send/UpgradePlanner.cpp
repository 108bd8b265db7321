#include "send/UpgradePlanner.h"

#include "core/CrossNumber.h"
#include "core/IniFile.h"
#include "core/Relaunch.h"
#include "core/StatusSink.h"
#include "editor/AnmiConfigIniOptions.h"
#include "link/LinkClock.h"
#include "link/UpgradePackage.h"

#include <QDir>
#include <QFileInfo>
#include <QVariant>

#include <algorithm>

namespace tessaro {

namespace {

// Packages are made on Windows, where "animdata" and "AnimData" are one folder.
QString childIgnoringCase(const QString &folder, const QString &name, QDir::Filters filter)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(filter | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries)
        if (entry.fileName().compare(name, Qt::CaseInsensitive) == 0)
            return entry.filePath();
    return {};
}

int sixteenBits(int value, int fallback)
{
    return value >= 0 && value <= 0xFFFF ? value : fallback;
}

struct LoadState
{
    QList<UpgradeRow> rows;
    QString packageFolder;
    TransferLogSink log;
    int share = 0;
};

} // namespace

QList<UpgradeRow> UpgradeRowsOf(const QStringList &pairedCrosses)
{
    QList<UpgradeRow> rows;
    for (const QString &cross : pairedCrosses)
        rows.append(UpgradeRow {cross, {}, {}});
    return rows;
}

AnimationTransferSettings ReadAnimationConfig(const QString &configFile, QString *error)
{
    TAnmiConfigIniOptions options;
    options.LoadFromFile(configFile, error);
    // Both travel in two bytes: a value that does not fit takes its default.
    return AnimationTransferSettings {sixteenBits(options.settingStaticFrame, DefaultStaticFrame),
                                      sixteenBits(options.settingMirrorID, DefaultMirrorId)};
}

PackageAnimationSet LoadPackageAnimations(const QString &packageFolder, const QString &modelCode)
{
    PackageAnimationSet set;
    const QString animData
        = childIgnoringCase(packageFolder, QStringLiteral("AnimData"), QDir::Dirs);
    if (animData.isEmpty())
        return set;
    QList<std::pair<int, QString>> numbered;
    const QFileInfoList folders
        = QDir(animData).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QFileInfo &folder : folders) {
        ++set.folders;
        bool isNumber = false;
        const int number = folder.fileName().toInt(&isNumber);
        // The animation number travels in two bytes.
        if (isNumber && number >= 0 && number <= 0xFFFF)
            numbered.append({number, folder.filePath()});
    }
    std::sort(numbered.begin(), numbered.end());
    for (const auto &[number, path] : std::as_const(numbered)) {
        const QString modelFolder = childIgnoringCase(path, modelCode, QDir::Dirs);
        if (modelFolder.isEmpty())
            continue;
        const QString dataFile = childIgnoringCase(
            modelFolder, QString::number(number) + QStringLiteral(".txtbin"), QDir::Files);
        if (dataFile.isEmpty())
            continue;
        QString error;
        const std::optional<UpgradeImage> image = LoadImage(dataFile, AnimationRecordSize, &error);
        if (!image) {
            set.error = error;
            return set;
        }
        const QString config
            = childIgnoringCase(modelFolder, QStringLiteral("Config.ini"), QDir::Files);
        AnimationTransferSettings settings;
        if (!config.isEmpty()) {
            settings = ReadAnimationConfig(config, &error);
            if (!error.isEmpty()) {
                set.error = error;
                return set;
            }
        }
        set.animations.append(PackageAnimation {number, settings, *image});
    }
    return set;
}

bool PackageWillUpdate(const QString &packageFolder)
{
    const QString change
        = childIgnoringCase(packageFolder, QStringLiteral("Change.ini"), QDir::Files);
    if (change.isEmpty())
        return false;
    return IniFile::load(change).readBool(QStringLiteral("System"), QStringLiteral("WillUpdate"),
                                          false);
}

bool OfferedVersions(const QString &packageFolder, QList<UpgradeRow> &rows, QString *error)
{
    QList<UpgradeRow> offered = rows;
    for (UpgradeRow &row : offered) {
        row.upgrade.clear();
        if (row.version.isEmpty())
            continue;
        const PackageFirmware firmware = ImageVersion(CrossModelCode(row.cross), packageFolder);
        if (!firmware.error.isEmpty()) {
            if (error)
                *error = firmware.error;
            return false;
        }
        row.upgrade = VersionText(row.cross, firmware.version);
    }
    rows = offered;
    return true;
}

std::optional<QString> OfferPackage(const ProgramFolder &folder, const QString &packageFile,
                                    QList<UpgradeRow> &rows, QString *error)
{
    // The versions are read from the package before it takes its place in UpGrade: a package
    // with an unreadable image is refused whole and leaves nothing there.
    QList<UpgradeRow> offered = rows;
    const std::optional<QString> package = ExtractPackage(
        packageFile, folder.path(UpgradeFolderName), error, MaxUnpackedPackageBytes,
        [&offered](const QString &extracted, QString *why) {
            return OfferedVersions(extracted, offered, why);
        });
    if (!package)
        return std::nullopt;
    rows = offered;
    return package;
}

DeviceOperation VersionCheckOperation(QList<UpgradeRow> rows, PortSettings port,
                                      std::function<void(CrossPort &)> prepare)
{
    return [rows, port, prepare](CrossPort &crossPort) mutable {
        crossPort.setPortSettings(port);
        if (prepare)
            prepare(crossPort);
        bool anyAnswered = false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            UpgradeRow &row = rows[i];
            const TransferResult answer = QueryVersion(crossPort, row.cross);
            if (answer.ok && answer.version != 0.0) {
                row.version = VersionText(row.cross, answer.version);
                anyAnswered = true;
            } else {
                // A version read earlier no longer stands: this cross is not upgraded.
                row.version.clear();
            }
            row.upgrade.clear();
            crossPort.status().setProgress(static_cast<int>(100 * (i + 1) / rows.size()));
        }
        OperationResult result;
        result.ok = anyAnswered;
        result.value = QVariant::fromValue(rows);
        return result;
    };
}

namespace {

// Asks a cross that has just been upgraded for its version until it answers, while another
// question still fits in ReadBackBoundMs: the cross restarts, and may take a while to answer.
TransferResult readBack(CrossPort &port, const QString &cross)
{
    LinkClock &clock = port.clock();
    const qint64 deadline = clock.nowMs() + ReadBackBoundMs;
    // One question: the frame delay and the reply time-out.
    constexpr int QuestionMs = CrossPort::FrameDelayMs + CrossPort::AnswerTimeoutMs;
    for (;;) {
        // 0 stands for no version: no answer, as when the versions are checked.
        TransferResult answer = QueryVersion(port, cross);
        answer.ok = answer.ok && answer.version != 0.0;
        if (answer.ok || clock.nowMs() + ReadBackPauseMs + QuestionMs > deadline)
            return answer;
        PumpDelay(clock, ReadBackPauseMs);
    }
}

UpgradeLoadResult runLoad(CrossPort &port, LoadState &state)
{
    StatusSink &status = port.status();
    UpgradeLoadResult result;
    const int share = state.share;
    auto stop = [&](UpgradeEnding ending, const QString &cross, const QString &detail) {
        status.setProgress(100);
        result.ending = ending;
        result.failedCross = cross;
        result.failedDetail = detail;
        result.rows = state.rows;
        return result;
    };

    bool compared = false;
    for (int index = 0; index < state.rows.size(); ++index) {
        UpgradeRow &row = state.rows[index];
        const int skipProgress = (index + 2) * share;
        if (row.version.isEmpty() || row.upgrade.isEmpty()) {
            status.setProgress(skipProgress);
            continue;
        }
        const std::optional<bool> wanted = UpgradeWanted(row.version, row.upgrade);
        if (!wanted)
            return stop(UpgradeEnding::Unreadable, row.cross, row.upgrade);
        compared = true;
        if (!*wanted) {
            status.setProgress(skipProgress);
            continue;
        }
        // The firmware image by the cross's own model code; the frames by its transfer address.
        const PackageFirmware firmware
            = ImageVersion(CrossModelCode(row.cross), state.packageFolder);
        if (!firmware.error.isEmpty())
            return stop(UpgradeEnding::FirmwareFailed, row.cross, firmware.error);
        const QString address = TransferAddress(row.cross);
        const int base = 2 * share * index;
        // Everything is read before the first frame: a damaged file stops the LOAD while the
        // cross still runs its old firmware.
        const PackageAnimationSet animations
            = LoadPackageAnimations(state.packageFolder, CrossModelCode(address));
        if (!animations.error.isEmpty())
            return stop(UpgradeEnding::AnimationFailed, row.cross, animations.error);
        if (!firmware.found() && animations.animations.isEmpty()) {
            // The package holds nothing for this model.
            status.setProgress(skipProgress);
            continue;
        }

        // Without an image for this model the firmware transfer is empty (begin and end), and
        // the cross keeps its firmware; the animations follow all the same.
        UpgradeReporting firmwareReporting;
        firmwareReporting.log = state.log;
        firmwareReporting.blockSent = [&](int sent, int total) {
            status.setProgress(base + share * sent / total);
        };
        if (!SendFirmware(port, address, firmware.image, firmwareReporting))
            return stop(UpgradeEnding::FirmwareFailed, row.cross, {});
        PumpDelay(port.clock(), AfterFirmwareWaitMs);

        UpgradeReporting animationReporting;
        animationReporting.blockSent = [&](int sent, int total) {
            status.setProgress(base + share + share * sent / total);
        };
        if (!SendAnimations(port, address, animations.animations, animationReporting))
            return stop(UpgradeEnding::AnimationFailed, row.cross, {});
        PumpDelay(port.clock(), AfterAnimationsWaitMs);
        status.setProgress(100);

        // A cross counts as upgraded only when it reports the version it was sent (any version,
        // when it was sent no firmware). One that stays silent is not confirmed: the others
        // still get the package.
        const TransferResult after = readBack(port, row.cross);
        if (!after.ok) {
            row.version.clear();
            result.notConfirmed.append(row.cross);
            continue;
        }
        row.version = VersionText(row.cross, after.version);
        if (firmware.found() && after.version != firmware.version)
            return stop(UpgradeEnding::NotTaken, row.cross, row.version);
        result.upgraded.append(row.cross);
        if (!firmware.found())
            result.animationsOnly.append(row.cross);
    }
    result.rows = state.rows;
    if (!result.notConfirmed.isEmpty()) {
        result.ending = UpgradeEnding::NotConfirmed;
        return result;
    }
    if (result.upgraded.isEmpty()) {
        result.ending = compared ? UpgradeEnding::NothingUpgraded : UpgradeEnding::NothingCompared;
        return result;
    }
    result.ending = UpgradeEnding::Complete;
    result.willUpdate = PackageWillUpdate(state.packageFolder);
    return result;
}

} // namespace

DeviceOperation UpgradeLoadOperation(QList<UpgradeRow> rows, QString packageFolder,
                                     PortSettings port, TransferLogSink log,
                                     std::function<void(CrossPort &)> prepare)
{
    return [rows, packageFolder, port, log, prepare](CrossPort &crossPort) {
        crossPort.setPortSettings(port);
        if (prepare)
            prepare(crossPort);
        LoadState state {rows, packageFolder, log,
                         rows.isEmpty() ? 0 : (100 / static_cast<int>(rows.size())) / 2};
        const UpgradeLoadResult load = runLoad(crossPort, state);
        OperationResult result;
        result.ok = load.ok();
        result.detail = load.failedCross;
        result.value = QVariant::fromValue(load);
        return result;
    };
}

QString UpdaterPath(const ProgramFolder &folder)
{
    return folder.path(UpdaterProgram);
}

QString UpdaterParameters(const QString &packageFolder)
{
    return QStringLiteral("\"%1\"").arg(QFileInfo(packageFolder).fileName());
}

} // namespace tessaro
