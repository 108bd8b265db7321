/*
 * The animation chooser kept as plain state, without widgets. open copies the catalogue, builds
 * one settings record per listed position with default values, then overlays the settings of every
 * animation item the programme already holds and ticks those entries. The window then selects
 * entries, edits the selected record through the set calls (each answers with a fresh view) and
 * ticks entries against the limit. accept rewrites the programme from the ticks and the record.
 * The free functions supply the captions, the limit from the settings, the track bar tables and
 * the timing of the preview movie.
 */
#include "editor/AnimationChooser.h"

#include "core/IniFile.h"
#include "editor/ProgrammeEdits.h"
#include "localisation/LanguageFile.h"
#include "localisation/Languages.h"
#include "localisation/MessageTable.h"

#include <algorithm>
#include <array>

namespace tessaro {

namespace {

// Track bar position p (1..5) reads entry p - 1, so position 1 is the slowest inspeed, 7.
constexpr std::array<int, 5> SpeedTable {7, 5, 3, 2, 1};
constexpr std::array<int, 5> PauseTable {1, 3, 5, 7, 9};
// The position shown for a value that neither table holds.
constexpr int MiddlePosition = 3;
// The limit the captions of the language files name.
const QString DefaultLimitText = QStringLiteral("15");

// Linear search where the first match wins, giving a 1-based position. Example: inspeed 2 sits at
// index 3, so it shows position 4; inspeed 4 is absent, so it shows position 3.
int TablePosition(const std::array<int, 5> &table, int value)
{
    const auto found = std::find(table.begin(), table.end(), value);
    return found == table.end() ? MiddlePosition : int(found - table.begin()) + 1;
}

int TableValue(const std::array<int, 5> &table, int position)
{
    // The position is clamped to 1..5 before indexing, so at() never throws: position 0 reads the
    // first entry and position 9 reads the last.
    return table.at(size_t(std::clamp(position, 1, 5) - 1));
}

// Turns an existing item into the record form the chooser edits. For the fields both carry, this
// is the inverse of ItemOf.
AnimationSettings SettingsOf(const ProgrammeItem &item)
{
    AnimationSettings settings;
    settings.inmodeint = item.inmode;
    settings.outmodeint = item.outmode;
    // The top bit is masked off, so the speed lookup in view compares against inspeed 0..127.
    settings.inspeed = item.inspeed & 0x7F;
    settings.stoptime = item.stoptime;
    settings.outspeed = item.outspeed;
    settings.nameint = item.name;
    settings.showlab = item.showlab;
    settings.Check_BB = item.isStatic ? 1 : 0;
    settings.datastring = item.text;
    settings.dirstr = item.dirtext;
    settings.fontItalic = item.fontitalic;
    settings.fontbold = item.fontbold;
    settings.fontunderline = item.fontunderline;
    settings.fontsize = item.fontsize;
    settings.Font5x7 = item.flag5x7;
    settings.GBHDarray = item.GB_HDID;
    settings.InfoColor = item.colourBits;
    return settings;
}

// Builds a new item for catalogue position `position`. The fields narrow to uint8_t, so record
// values above 255 wrap.
ProgrammeItem ItemOf(const AnimationSettings &settings, int position, const QString &name,
                     ModelFamily family, int index)
{
    ProgrammeItem item;
    // The item's name holds the catalogue position; open reads it back to tick the entry again.
    item.name = std::uint8_t(position);
    item.inmode = std::uint8_t(settings.inmodeint);
    item.outmode = std::uint8_t(settings.outmodeint);
    item.inspeed = std::uint8_t(settings.inspeed & 0x7F);
    item.isStatic = settings.Check_BB != 0;
    item.stoptime = std::uint8_t(settings.stoptime);
    item.outspeed = std::uint8_t(settings.outspeed);
    item.showlab = std::uint8_t(settings.showlab);
    item.text = settings.datastring;
    item.dirtext = settings.dirstr;
    item.fontitalic = settings.fontItalic;
    item.fontbold = settings.fontbold;
    item.fontunderline = settings.fontunderline;
    item.fontsize = settings.fontsize;
    // The size code is derived from the font size; it is 0 when OtherSizeCode gives none.
    item.sizeCode = OtherSizeCode(settings.fontsize).value_or(0);
    // Only the low four bits of Font5x7 and InfoColor reach the item.
    item.flag5x7 = settings.Font5x7 & 0x0F;
    item.colourBits = std::uint8_t(settings.InfoColor & 0x0F);
    // The family passed in is stored, not the record's GBHDarray.
    item.GB_HDID = std::int32_t(family);
    item.caption = ItemCaption(index, name);
    item.enabled = true;
    return item;
}

} // namespace

ChooserTexts ReadChooserTexts(const LanguageFile &file, const QString &language)
{
    // Each caption is read from the key "tpform.<control>.Caption", with the French text as the
    // fallback.
    auto text = [&](const char *control, const char *french) {
        return file.translation(QStringLiteral("tpform.") + QLatin1String(control)
                                    + QStringLiteral(".Caption"),
                                QString::fromUtf8(french));
    };
    ChooserTexts texts;
    texts.speedCaption = text("pnlSpeed", "Vitesse");
    texts.stopCaption = text("pnlStop", "Pause");
    texts.staticCaption = text("rg1", "Statique");
    texts.ok = text("lbl5", "OK");
    texts.header = text("lbl8", "Cochez les animations du programme (15 au plus)");
    texts.limitMessage = text("lbl9", "Un programme contient au plus 15 animations.");
    texts.colourCaption = text("lbl10", "En couleur");
    texts.colourYes = text("lbl11", "OUI");
    texts.colourNo = text("lbl12", "NON");
    texts.staticYes = QStringLiteral("YES");
    texts.staticNo = QStringLiteral("NO");
    texts.movieRefused = file.message(
        NewMessageSection, Msg::MovieRefused,
        QStringLiteral("Le film %1 n'est pas affiché : il est plus grand que ce que l'aperçu peut "
                       "contenir (taille de l'image, nombre d'images ou mémoire)."));
    // Only languages for which HasYesNoCaptions holds split the YES_NO message into two words;
    // every other language keeps "YES" and "NO".
    if (HasYesNoCaptions(language)) {
        const YesNoCaptions yesNo
            = SplitYesNo(file.message(MessageSection, Msg::YES_NO, QStringLiteral("OUI NON")));
        texts.staticYes = yesNo.yes;
        texts.staticNo = yesNo.no;
    }
    return texts;
}

ChooserTexts ChooserTextsForLimit(ChooserTexts texts, int limit)
{
    const QString number = QString::number(limit);
    // Every occurrence of "15" is replaced. Example: limit 8 turns "(15 au plus)" into "(8 au
    // plus)". A translation without "15" stays as it is.
    texts.header.replace(DefaultLimitText, number);
    texts.limitMessage.replace(DefaultLimitText, number);
    return texts;
}

int AnimationLimit(const IniFile &settings, ProgrammeKind kind)
{
    // When the key is missing, the limit is 15 for a normal programme and 2 for a special one.
    return kind == ProgrammeKind::Normal
        ? settings.readInt(QStringLiteral("system"), QStringLiteral("AniTotal"), 15)
        : settings.readInt(QStringLiteral("system"), QStringLiteral("SpeAniTotal"), 2);
}

int SpeedOfPosition(int position)
{
    return TableValue(SpeedTable, position);
}

int PauseOfPosition(int position)
{
    return TableValue(PauseTable, position);
}

int SpeedPosition(int inspeed)
{
    return TablePosition(SpeedTable, inspeed);
}

int PausePosition(int stoptime)
{
    return TablePosition(PauseTable, stoptime);
}

int ChooserFrameIntervalMs(int inspeed)
{
    // Example: inspeed 3 gives 60 ms per frame; inspeed 0 gives 15 ms.
    return 15 * inspeed + 15;
}

int ChooserPassLimit(int stoptime, int frameCount, int inspeed)
{
    // Example: stoptime 5, 20 frames and inspeed 3 give a divisor of 15 × 20 × 4 = 1200, then
    // 1500000 / 1200 = 1250, so the limit is 1251 passes. The guard turns zero frames into a limit
    // of 0.
    const int divisor = 15 * frameCount * (inspeed + 1);
    if (divisor <= 0)
        return 0;
    return stoptime * 300000 / divisor + 1;
}

ChooserTick StepChooserMovie(int currentFrame, int frameCount, int passes, int passLimit)
{
    // A limit of 0 stops the movie on its first tick.
    if (frameCount <= 0 || passes >= passLimit)
        return ChooserTick::Stop;
    if (currentFrame + 1 < frameCount)
        return ChooserTick::Forward;
    // On the last frame the movie rewinds. It also stops when this pass completes the limit: with
    // passLimit 3 and passes 2 the tick gives RewindAndStop.
    return passes + 1 >= passLimit ? ChooserTick::RewindAndStop : ChooserTick::Rewind;
}

void AnimationChooser::open(const AnimationCatalogue &catalogue, const Programme &programme,
                            int limit)
{
    m_catalogue = catalogue;
    m_limit = limit;
    // Positions past ChooserPositions are not listed. The record and m_ticked both get `listed`
    // entries, and isTicked relies on them being the same length because count() reads the record.
    const int listed = std::min(catalogue.count(), ChooserPositions);
    // The record is reset, so settings from an earlier open do not survive.
    m_record = TheAnimationData();
    m_record.total = listed;
    m_ticked = QList<bool>(listed, false);
    for (int position = 1; position <= listed; ++position) {
        AnimationSettings settings;
        settings.nameint = position;
        settings.datastring = catalogue.nameAt(position);
        m_record.positions.append(settings);
    }
    for (const ProgrammeItem &item : programme.items()) {
        const int position = item.name;
        // Items that are not animations, or that name a position beyond the list, are skipped.
        // When two items name the same position, the later item's settings replace the earlier
        // one's.
        if (!IsAnimationKind(position) || position > listed)
            continue;
        m_ticked[position - 1] = true;
        m_record.positions[position - 1] = SettingsOf(item);
    }
    // m_selected 0 means no entry; select(1) runs only when there is an entry, otherwise view
    // stays empty.
    m_selected = 0;
    if (listed > 0)
        select(1);
}

QStringList AnimationChooser::names() const
{
    QStringList names;
    for (int position = 1; position <= count(); ++position)
        names.append(nameAt(position));
    return names;
}

bool AnimationChooser::isTicked(int position) const
{
    return position >= 1 && position <= count() && m_ticked.at(position - 1);
}

int AnimationChooser::tickedCount() const
{
    return int(std::count(m_ticked.begin(), m_ticked.end(), true));
}

bool AnimationChooser::setTicked(int position, bool ticked)
{
    if (position < 1 || position > count())
        return false;
    m_ticked[position - 1] = ticked;
    // The tick is set before counting so that it is included. Example: with limit 15 and 15
    // entries ticked, a 16th tick is undone. Unticking never fails.
    if (ticked && tickedCount() > m_limit) {
        m_ticked[position - 1] = false;
        return false;
    }
    return true;
}

AnimationSettings *AnimationChooser::selectedSettings()
{
    // A null result makes the set calls change nothing while no entry is selected.
    if (m_selected < 1 || m_selected > count())
        return nullptr;
    return &m_record.positions[m_selected - 1];
}

ChooserEntryView AnimationChooser::select(int position)
{
    // An invalid position keeps the previous selection and returns its view.
    if (position >= 1 && position <= count())
        m_selected = position;
    return view();
}

ChooserEntryView AnimationChooser::view() const
{
    ChooserEntryView view;
    if (m_selected < 1 || m_selected > count())
        return view;
    const AnimationSettings &settings = m_record.positions.at(m_selected - 1);
    view.position = m_selected;
    view.inspeed = settings.inspeed;
    view.stoptime = settings.stoptime;
    view.speedPosition = SpeedPosition(settings.inspeed);
    view.stopPosition = PausePosition(settings.stoptime);
    view.isStatic = settings.Check_BB != 0;
    // The speed control is disabled while the entry is static.
    view.speedEnabled = !view.isStatic;
    view.colourEnabled = m_catalogue.colourValueAt(m_selected) != 0;
    // An entry without a colourless form always shows as in colour; otherwise it shows in colour
    // only when dirstr is "0".
    view.colourYes = !view.colourEnabled || settings.dirstr == u"0";
    view.movie = m_catalogue.previewMovie(view.isStatic, m_selected, settings.dirstr);
    return view;
}

ChooserEntryView AnimationChooser::setSpeedPosition(int position)
{
    if (AnimationSettings *settings = selectedSettings())
        settings->inspeed = SpeedOfPosition(position);
    return view();
}

ChooserEntryView AnimationChooser::setStopPosition(int position)
{
    if (AnimationSettings *settings = selectedSettings())
        settings->stoptime = PauseOfPosition(position);
    return view();
}

ChooserEntryView AnimationChooser::setStatic(bool isStatic)
{
    if (AnimationSettings *settings = selectedSettings())
        settings->Check_BB = isStatic ? 1 : 0;
    return view();
}

ChooserEntryView AnimationChooser::setColour(bool colour)
{
    AnimationSettings *settings = selectedSettings();
    // Example: with colour value 12, choosing colourless stores "12" and choosing colour stores
    // "0".
    const int value = m_catalogue.colourValueAt(m_selected);
    // An animation without a colourless form stays in colour.
    if (settings && value != 0)
        settings->dirstr = colour ? QStringLiteral("0") : QString::number(value);
    return view();
}

ChooserOutcome AnimationChooser::accept(ProgrammeModel &model, ProgrammeKind kind,
                                        ModelFamily family, bool pendingItem) const
{
    ChooserOutcome outcome;
    Programme &programme = model.programme(kind);
    // The pending item is the last slot. Lowering the count first hides it from both the deletion
    // loop and the appending.
    if (pendingItem && programme.count > 0) {
        --programme.count;
        outcome.pendingDropped = true;
    }
    // Walking from last to first means a deletion cannot shift an item not yet visited. An item
    // counts as removed only when DeleteProgrammeItem reports success.
    for (int index = programme.count - 1; index >= 0; --index) {
        if (IsAnimationKind(programme.item(index).name) && DeleteProgrammeItem(model, kind, index))
            ++outcome.removed;
    }
    for (int position = 1; position <= count(); ++position) {
        // Ticked entries beyond MaxItems(kind) are skipped without notice, so `added` can be lower
        // than tickedCount.
        if (!isTicked(position) || programme.count >= MaxItems(kind))
            continue;
        const int index = programme.count;
        // The new item fills the slot at the current count, and its caption is built from that
        // index and the position's name.
        programme.item(index) = ItemOf(m_record.positions.at(position - 1), position,
                                       nameAt(position), family, index);
        programme.count = index + 1;
        ++outcome.added;
    }
    outcome.lastIndex = programme.count - 1;
    return outcome;
}

} // namespace tessaro
