/*
 * Creates the items that the item type chooser adds. It fills a ProgrammeItem with the defaults of
 * the chosen entry, appends it at the end of the requested programme and gives it a numbered
 * caption. For text entries, it first reserves a stem in the picture store for the base bitmap and
 * every model bitmap. It then writes the base bitmap and only after that advances the model's
 * bitmap counter, so a failed write leaves the model as it was.
 */
#include "programme/ItemBuilder.h"

#include "core/PictureStore.h"
#include "programme/Bitmaps.h"

namespace tessaro {

namespace {

constexpr int BaseBitmapWidth = 48;
constexpr int BaseBitmapHeight = 16;

} // namespace

QString ItemFileName(ChooserEntry entry, ProgrammeKind kind, int position)
{
    // For example, Texte at position 3 gives "Texte.3" in the normal programme and "Texte_3" in
    // the special one.
    const QChar separator = kind == ProgrammeKind::Normal ? u'.' : u'_';
    switch (entry) {
    case ChooserEntry::Texte:
        return QStringLiteral("Texte") + separator + QString::number(position);
    case ChooserEntry::Text2:
        return QStringLiteral("Text2") + separator + QString::number(position);
    default:
        return {};
    }
}

AddItemResult AddItem(ProgrammeModel &model, PictureStore &pictures, const AddItemRequest &request)
{
    AddItemResult result;
    Programme &programme = model.programme(request.kind);
    // The new item always goes after the last one. When the count has reached MaxItems, the result
    // has added false and an empty error, and nothing changes.
    const int position = programme.count;
    if (position >= MaxItems(request.kind))
        return result;

    const bool special = request.kind == ProgrammeKind::Special;
    ProgrammeItem item;
    item.enabled = true;
    item.GB_HDID = std::int32_t(request.family);
    item.inspeed = 3;
    item.stoptime = 5;
    item.outspeed = 5;
    QString label;

    switch (request.entry) {
    case ChooserEntry::Texte:
    case ChooserEntry::Text2: {
        const bool isTexte = request.entry == ChooserEntry::Texte;
        label = ItemFileName(request.entry, request.kind, position);
        // Only a candidate value here; model.bitmapCounter takes it only once the base bitmap has
        // been written.
        const int counter = model.bitmapCounter + 1;
        // The model bitmaps are rendered later under the same stem: reserve their names too.
        const QByteArray base = BlackBitmapFile(BaseBitmapWidth, BaseBitmapHeight);
        // The base file has an empty suffix. Each model code adds an entry with suffix "_" + code
        // and no bytes, so chooseStem checks those names as well, although they are not written
        // now.
        QList<PictureStore::Planned> planned {{QString(), base}};
        for (const QString &code : PictureModelCodes())
            planned.append({u'_' + code, QByteArray()});
        QString error;
        const QString stem
            = pictures.chooseStem(label + u'_' + QString::number(counter), planned, &error);
        // Either failure returns the store's reason in result.error; the item is not added and the
        // counter is not moved.
        if (stem.isEmpty() || !pictures.write(pictures.pathOf(stem), base, &error)) {
            result.error = error;
            return result;
        }
        model.bitmapCounter = counter;
        item.dirtext = pictures.pathOf(stem);
        if (isTexte) {
            item.name = ItemKind::Texte;
            item.inmode = item.outmode = 3;
            item.flag5x7 = 0;
            item.fontsize = 9;
            item.sizeCode = 0x60;
            item.text.clear();
        } else {
            item.name = ItemKind::Text2;
            item.inmode = item.outmode = 1;
            item.flag5x7 = 1;
            item.text = QStringLiteral(" ");
        }
        break;
    }
    case ChooserEntry::Animation:
        // animationIndex is 0-based and the stored kind is 1-based: index 0 becomes kind 1.
        if (request.animationIndex < 0 || request.animationIndex >= ItemKind::LastAnimation) {
            result.error = QStringLiteral("No animation is chosen");
            return result;
        }
        item.name = std::uint8_t(request.animationIndex + 1);
        item.dirtext = QStringLiteral("0");
        item.text = request.animationName;
        label = request.animationName;
        break;
    case ChooserEntry::Date:
        item.name = ItemKind::Date;
        item.inmode = 3;
        item.outmode = 0;
        item.outspeed = 1;
        item.text = request.entryCaption;
        label = request.entryCaption;
        if (special)
            item.sizeCode = 0x30;
        break;
    case ChooserEntry::Heure:
    case ChooserEntry::Temperature:
        item.name = request.entry == ChooserEntry::Heure ? ItemKind::Heure : ItemKind::Temperature;
        item.inmode = item.outmode = 1;
        item.text = request.entryCaption;
        label = request.entryCaption;
        if (special)
            item.sizeCode = 0x30;
        break;
    }
    item.showlab = item.name >= 137 ? 1 : 0;
    item.isStatic = false;
    // Captions count from 1: position 0 with label "Texte.0" becomes "1:Texte.0".
    item.caption = QString::number(position + 1) + u':' + label;

    // The count is raised only after the item is in its slot, so the slot at the old count is the
    // new item.
    programme.itemTable[size_t(position)] = item;
    programme.count = position + 1;
    result.added = true;
    result.position = position;
    return result;
}

} // namespace tessaro
