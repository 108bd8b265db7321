#include "send/SendPlanner.h"

#include "core/IniFile.h"
#include "crosses/Selection.h"
#include "editor/AnimationCatalogue.h"
#include "link/DeviceOperationRunner.h"
#include "link/Frames.h"
#include "programme/ProgrammeModel.h"

namespace tessaro {

QList<UploadItem> UploadItemsOf(const ProgrammeModel &model, ProgrammeKind kind)
{
    QList<UploadItem> items;
    const Programme &programme = model.programme(kind);
    int position = 0;
    for (const ProgrammeItem &source : programme.items()) {
        const DisplayWindow &window = programme.window(position++);
        UploadItem item;
        item.kindCode = source.name;
        item.caption = source.caption;
        item.dirtext = source.dirtext;
        item.inmode = source.inmode;
        item.outmode = source.outmode;
        item.inspeed = source.inspeed & 0x7F;
        item.isStatic = source.isStatic;
        item.stoptime = source.stoptime;
        item.showlab = source.showlab;
        item.fontbold = source.fontbold;
        item.font5x7 = source.font5x7Value();
        item.flag = window.flag;
        item.dateTime = ByteString(reinterpret_cast<const char *>(window.date_time.data()),
                                   DisplayWindow::ByteCount);
        item.ticked = source.enabled;
        items.append(item);
    }
    return items;
}

SendPlan PlanSend(SendType type, ProgrammeKind kind, const ProgrammeModel &model,
                  const SendDatabase &record, const SelectionState &selection,
                  const IniFile &settings)
{
    SendPlan plan;
    plan.type = type;
    plan.programmeKind = static_cast<int>(kind);
    plan.record = record;
    plan.syncAddress = selection.syncAllowed && selection.syncChosen
        ? selection.syncAddress
        : QString::fromLatin1(NoSyncAddress);
    if (type == SendType::Programme)
        plan.items = UploadItemsOf(model, kind);

    plan.upload.ctimeflag = static_cast<quint8>(model.Ctimeflag);
    plan.upload.fpSelection = selection.fp;
    plan.upload.language
        = settings.readString(QStringLiteral("Language"), QStringLiteral("Language"));
    const ModelFamily family = ModelFamilyFromInt(selection.family);
    const AnimationNumbers numbers = ReadAnimationNumbers(settings, family, selection.fp);
    plan.upload.catalogue = {numbers.numbers, numbers.colours};
    return plan;
}

SendLaunch LaunchSend(DeviceOperationRunner &runner, HistoryStore &history, const SendPlan &plan,
                      const SendHistoryInput &record)
{
    SendLaunch launch;
    // The worker and the transmitter are claimed before the record is written: a send refused
    // because another operation holds them leaves no record behind.
    if (!runner.reserve(&launch.error))
        return launch;
    const SendHistoryResult recorded = RecordSend(history, record);
    if (!recorded.ok) {
        runner.release();
        launch.error = recorded.error;
        return launch;
    }
    launch.record = recorded.number;
    launch.started = runner.start(
        [plan](CrossPort &port) {
            const SendOutcome outcome = SendFrames(port, plan);
            OperationResult result;
            result.ok = outcome.ok();
            result.detail = outcome.problems.join(QLatin1Char('\n'));
            result.value = outcome.failedCrosses;
            return result;
        },
        &launch.error);
    return launch;
}

} // namespace tessaro
