/*
 * Turns the user's send choices, the programme model and the settings into a SendPlan.
 * UploadItemsOf copies each programme item into an UploadItem, paired with the display window at
 * its position. PlanSend fills in the rest of the plan. TakePicturesFromMemory then adds picture
 * bytes from bitmaps held in memory, keyed by per-model picture file.
 */
#include "send/SendPlanner.h"

#include "core/IniFile.h"
#include "crosses/Selection.h"
#include "editor/AnimationCatalogue.h"
#include "link/Frames.h"
#include "programme/ProgrammeModel.h"

namespace tessaro {

QList<UploadItem> UploadItemsOf(const ProgrammeModel &model, ProgrammeKind kind)
{
    QList<UploadItem> items;
    const Programme &programme = model.programme(kind);
    // Counts items as they go, so the n-th item takes window n.
    int position = 0;
    for (const ProgrammeItem &source : programme.items()) {
        const DisplayWindow &window = programme.window(position++);
        UploadItem item;
        item.kindCode = source.name;
        item.caption = source.caption;
        item.dirtext = source.dirtext;
        item.inmode = source.inmode;
        item.outmode = source.outmode;
        // Only the low seven bits are kept: an inspeed of 0x85 becomes 0x05.
        item.inspeed = source.inspeed & 0x7F;
        item.isStatic = source.isStatic;
        item.stoptime = source.stoptime;
        item.showlab = source.showlab;
        item.fontbold = source.fontbold;
        item.font5x7 = source.font5x7Value();
        item.flag = window.flag;
        // Copies exactly ByteCount bytes from the window's date_time.
        item.dateTime = ByteString(reinterpret_cast<const char *>(window.date_time.data()),
                                   DisplayWindow::ByteCount);
        item.ticked = source.enabled;
        items.append(item);
    }
    return items;
}

SendPlan PlanSend(const SendChoices &choices, const ProgrammeModel &model, const IniFile &settings)
{
    const SelectionState &selection = choices.selection;
    SendPlan plan;
    plan.type = choices.type;
    plan.programmeKind = static_cast<int>(choices.kind);
    // Crosses beyond MaxSendCrosses are dropped and the order is kept.
    plan.crosses = selection.crosses.mid(0, MaxSendCrosses);
    plan.brightness = choices.brightness;
    plan.schedule = choices.schedule;
    // Synchronisation is used only when it is both allowed and chosen; otherwise the plan carries
    // NoSyncAddress.
    plan.syncAddress = selection.syncAllowed && selection.syncChosen
        ? selection.syncAddress
        : QString::fromLatin1(NoSyncAddress);
    // Only a programme send carries items; other send types leave the list empty.
    if (choices.type == SendType::Programme)
        plan.items = UploadItemsOf(model, choices.kind);

    plan.upload.ctimeflag = static_cast<quint8>(model.Ctimeflag);
    plan.upload.fpSelection = selection.fp;
    plan.upload.language
        = settings.readString(QStringLiteral("Language"), QStringLiteral("Language"));
    const ModelFamily family = ModelFamilyFromInt(selection.family);
    // The animation lists depend on both the model family and the fp flag of the selection.
    const AnimationNumbers numbers = ReadAnimationNumbers(settings, family, selection.fp);
    plan.upload.catalogue = {numbers.numbers, numbers.colours};
    return plan;
}

void TakePicturesFromMemory(SendPlan &plan, const QHash<QString, QByteArray> &bitmaps)
{
    for (const QString &cross : std::as_const(plan.crosses))
        for (const UploadItem &item : std::as_const(plan.items)) {
            // Only items whose kindCode is 141 or 146 are looked up.
            if (item.kindCode != 141 && item.kindCode != 146)
                continue;
            const QString file = PerModelPictureFile(item.dirtext, cross);
            const auto held = bitmaps.constFind(file);
            // Each file is converted at most once, however many items or crosses share it; a path
            // not held in memory is skipped.
            if (held == bitmaps.constEnd() || plan.pictures.contains(file))
                continue;
            QString why;
            // A bitmap that fails to convert is left out of the plan, and its reason is discarded.
            if (const std::optional<ByteString> bytes = PictureBytesOfBitmap(*held, &why))
                plan.pictures.insert(file, *bytes);
        }
}

} // namespace tessaro
