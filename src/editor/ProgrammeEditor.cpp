#include "editor/ProgrammeEditor.h"

#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "editor/AnimationCatalogue.h"
#include "preview/MovieClip.h"
#include "preview/PreparedMovies.h"
#include "programme/ItemBuilder.h"
#include "programme/rendering/TextBitmapFiles.h"

#include <algorithm>
#include <utility>

namespace tessaro {

QStringList ReadEffectNames(const IniFile &settings)
{
    const QString section = QStringLiteral("mode");
    const int count = std::clamp(settings.readInt(section, QStringLiteral("count"), 18), 0, 18);
    QStringList names;
    for (int n = 1; n <= count; ++n) {
        const QString key = QStringLiteral("mode") + QString::number(n);
        names.append(
            settings.readString(section, key, QString::fromUtf8("Arrivée") + QString::number(n)));
    }
    return names;
}

EditorSettings ReadEditorSettings(const IniFile &settings)
{
    EditorSettings result;
    result.effectNames = ReadEffectNames(settings);
    const QString system = QStringLiteral("system");
    result.aniTotal = settings.readInt(system, QStringLiteral("AniTotal"), 15);
    result.speAniTotal = settings.readInt(system, QStringLiteral("SpeAniTotal"), 2);
    return result;
}

AnimationChoices CatalogueAnimationChoices(const AnimationCatalogue &catalogue)
{
    AnimationChoices choices;
    choices.names = catalogue.names();
    // A copy: the session rebuilds its catalogue when crosses are chosen.
    auto shared = std::make_shared<const AnimationCatalogue>(catalogue);
    choices.colourlessValue = [shared](int position) {
        return shared->colourValueAt(position);
    };
    choices.movie = [shared](int position, bool isStatic, const QString &dirtext) {
        return shared->previewMovie(isStatic, position, dirtext);
    };
    return choices;
}

namespace {

// The prepared movie of a Date, Heure or Temperature item, by the names moviegen draws.
QString PreparedMovieOf(const ProgrammeItem &item, PreviewCause cause)
{
    PreparedMovieChoice choice;
    choice.kind = item.kind();
    choice.sizeCode = FieldsOfSizeClass(SizeClassOf(item)).sizeCode;
    choice.effect = item.inmode;
    choice.isStatic = item.isStatic;
    choice.inverse = item.isInverse();
    choice.white = (item.colourBits & 1) != 0;
    choice.cause = cause == PreviewCause::EffectChange ? PreparedMovieCause::EffectChanged
                                                       : PreparedMovieCause::StaticSwitched;
    return PreparedMovieName(choice);
}

} // namespace

PreviewRequest PreviewOf(const ProgrammeItem &item, PreviewCause cause,
                         const AnimationChoices &animations)
{
    PreviewRequest request;
    request.item = item;
    const int kind = item.kind();
    const int preparedInterval = (item.inspeed & 0x7F) * 5 + 10;
    const bool large = SizeClassOf(item) == SizeClass::Large;
    if (IsAnimationKind(kind)) {
        request.show = PreviewRequest::Show::Movie;
        if (animations.movie)
            request.path = animations.movie(kind, item.isStatic, item.dirtext);
        request.frameIntervalMs = ((item.inspeed & 0x7F) + 1) * 15;
        request.pauseValue = 0;
    } else if (item.isText()) {
        request.show = PreviewRequest::Show::Text;
        request.path = TextBitmapPath(item.dirtext, u"LD0");
    } else if (kind == ItemKind::Date) {
        if (cause == PreviewCause::Load) {
            request.show = PreviewRequest::Show::Date;
        } else {
            request.show = PreviewRequest::Show::Movie;
            request.path = PreparedMovieOf(item, cause);
            request.frameIntervalMs = preparedInterval;
            // A Date movie chosen on an effect change or with the static option off, and the
            // large movies, run without the pause.
            const bool noPause = cause == PreviewCause::EffectChange || !item.isStatic || large;
            request.pauseValue = noPause ? 0 : item.stoptime;
        }
    } else if (kind == ItemKind::Heure) {
        if (cause != PreviewCause::StaticChange) {
            request.show = PreviewRequest::Show::Time;
        } else {
            request.show = PreviewRequest::Show::Movie;
            request.path = PreparedMovieOf(item, cause);
            request.frameIntervalMs = preparedInterval;
            request.pauseValue = large && !item.isStatic ? 0 : item.stoptime;
        }
    } else if (kind == ItemKind::Temperature) {
        request.show = PreviewRequest::Show::Movie;
        request.path = PreparedMovieOf(item, cause);
        request.frameIntervalMs = preparedInterval;
        request.pauseValue = large && !item.isStatic ? 0 : item.stoptime;
    }
    return request;
}

ProgrammeEditor::ProgrammeEditor(ProgrammeModel &model, PictureStore &pictures,
                                 EditorQuestions &questions, TextItemPainter &painter)
    : m_model(model), m_pictures(pictures), m_questions(questions), m_painter(painter), m_today([] {
        return QDate::currentDate();
    })
{
    for (int n = 1; n <= 18; ++n)
        m_settings.effectNames.append(QString::fromUtf8("Arrivée") + QString::number(n));
}

void ProgrammeEditor::setSettings(EditorSettings settings)
{
    m_settings = std::move(settings);
    // The open page lists the effects under their new names (a change of language).
    if (m_page.page)
        fillEffects(*m_page.page);
}

void ProgrammeEditor::setAnimations(AnimationChoices animations)
{
    m_animations = std::move(animations);
    if (m_page.page == EditorPage::Animation)
        m_page.animations = m_animations.names;
}

void ProgrammeEditor::notify()
{
    if (m_changed)
        m_changed();
}

Programme &ProgrammeEditor::programme()
{
    return m_model.programme(m_kind.value_or(ProgrammeKind::Normal));
}

const Programme &ProgrammeEditor::programme() const
{
    return m_model.programme(m_kind.value_or(ProgrammeKind::Normal));
}

ProgrammeItem *ProgrammeEditor::current()
{
    if (!m_kind || m_current < 0 || m_current >= programme().count)
        return nullptr;
    return &programme().item(m_current);
}

int ProgrammeEditor::committedCount(ProgrammeKind kind) const
{
    const int count = m_model.programme(kind).count;
    return m_pending == kind ? count - 1 : count;
}

int ProgrammeEditor::aniLimit() const
{
    return m_kind == ProgrammeKind::Special ? m_settings.speAniTotal : m_settings.aniTotal;
}

int ProgrammeEditor::animationCount() const
{
    const auto items = programme().items();
    return int(std::count_if(items.begin(), items.end(),
                             [](const ProgrammeItem &item) { return IsAnimationKind(item.name); }));
}

QList<ItemRow> ProgrammeEditor::masterRows(ProgrammeKind kind) const
{
    QList<ItemRow> rows;
    for (const ProgrammeItem &item : m_model.programme(kind).items())
        rows.append({item.caption, item.enabled});
    return rows;
}

QList<ItemRow> ProgrammeEditor::rows(ProgrammeKind kind) const
{
    QList<ItemRow> rows = masterRows(kind);
    rows.resize(committedCount(kind));
    return rows;
}

void ProgrammeEditor::beginEditing(ProgrammeKind kind, ModelFamily family)
{
    m_kind = kind;
    m_family = family;
    m_page.kindButtonsEnabled = true;
    m_page.text2ButtonEnabled = family == ModelFamily::HD || family == ModelFamily::BC;
    notify();
}

void ProgrammeEditor::programmeReplaced(ProgrammeKind kind)
{
    if (m_pending == kind)
        m_pending.reset();
    m_page.okEnabled = m_pending.has_value();
    if (m_kind == kind) {
        m_current = -1;
        (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = -1;
    }
    if (m_model.programme(kind).count > 0) {
        m_lists.areaEnabled = true;
        setEnableof(kind == ProgrammeKind::Normal);
        return;
    }
    notify();
}

void ProgrammeEditor::dropPending()
{
    if (!m_pending)
        return;
    Programme &pendingProgramme = m_model.programme(*m_pending);
    pendingProgramme.item(pendingProgramme.count - 1) = ProgrammeItem();
    --pendingProgramme.count;
    if (m_kind == m_pending && m_current >= pendingProgramme.count)
        m_current = -1;
    m_pending.reset();
    m_page.okEnabled = false;
}

QString ProgrammeEditor::label(int position) const
{
    return CaptionLabel(programme().item(position).caption);
}

// --- Pages -------------------------------------------------------------------------------

void ProgrammeEditor::fillEffects(EditorPage page)
{
    const QStringList &all = m_settings.effectNames;
    switch (page) {
    case EditorPage::Time:
    case EditorPage::Temperature:
        m_page.effects = all;
        break;
    case EditorPage::Text:
        m_page.effects = all.mid(0, 4);
        break;
    case EditorPage::Text2:
        m_page.effects = all.mid(0, 2);
        break;
    default:
        m_page.effects.clear();
        break;
    }
}

void ProgrammeEditor::openPage(EditorPage page)
{
    m_page.page = page;
    fillEffects(page);
    m_page.animations = page == EditorPage::Animation ? m_animations.names : QStringList();
    const bool sized
        = page == EditorPage::Time || page == EditorPage::Date || page == EditorPage::Temperature;
    const bool animation = page == EditorPage::Animation;
    m_page.sizeShown = sized;
    m_page.staticShown = animation || page == EditorPage::Date;
    m_page.colourVariantShown = animation;
    m_page.crossOptionShown = !animation;
    m_page.inverseShown = !animation;
    m_page.coloursShown = !animation;
    m_page.speedShown = true;
    m_page.pauseShown = page != EditorPage::Text;
    m_page.pauseEnabled = true;
    m_page.sample.clear();
}

void ProgrammeEditor::updateSpeedEnabled()
{
    const ProgrammeItem *item = current();
    m_page.speedEnabled = item && !item->isStatic && item->inmode != 1;
}

void ProgrammeEditor::restartPreview(PreviewCause cause)
{
    const ProgrammeItem *item = current();
    const int serial = m_preview.serial + 1;
    m_preview = item ? PreviewOf(*item, cause, m_animations) : PreviewRequest();
    if (m_preview.show == PreviewRequest::Show::Movie && !m_preview.path.isEmpty())
        m_preview.path = MovieClip::movieFile(m_pictures.folder(), m_preview.path);
    m_preview.serial = serial;
}

void ProgrammeEditor::clearPreview()
{
    const int serial = m_preview.serial + 1;
    m_preview = PreviewRequest();
    m_preview.serial = serial;
}

void ProgrammeEditor::load(PreviewCause cause)
{
    ProgrammeItem *item = current();
    if (!item) {
        clearPreview();
        return;
    }
    const EditorPage page = PageOfKind(item->kind());
    if (m_page.page != page)
        openPage(page);

    m_page.outlinePlayersShown = item->crossOption() != 0;
    m_page.crossOption = item->crossOption() != 0;
    m_page.crossOptionEnabled = page != EditorPage::Animation;
    m_page.inverse = item->isInverse();
    m_page.textWhite = (item->colourBits & 1) != 0;
    m_page.outlineWhite = (item->colourBits & 2) != 0;
    m_page.outlineMovie
        = QStringLiteral("video\\CROSS\\%1%2")
              .arg(item->isInverse() ? QStringLiteral("CROSS2") : QStringLiteral("CROSS"),
                   m_page.outlineWhite ? QStringLiteral("_w.SWF") : QStringLiteral(".SWF"));
    m_page.speedPosition = SpeedPositionOfValue(item->inspeed);
    m_page.pausePosition = PausePositionOfValue(item->stoptime);
    m_page.effectPosition = EffectPositionOfCode(item->inmode);
    if (m_page.effectPosition >= m_page.effects.size())
        m_page.effectPosition = -1;

    switch (page) {
    case EditorPage::Time:
    case EditorPage::Date:
    case EditorPage::Temperature:
        m_page.sizeClass = SizeClassOf(*item);
        if (page == EditorPage::Temperature)
            m_page.sample = QString::fromUtf8("25°C ");
        else if (page == EditorPage::Time)
            m_page.sample = QStringLiteral("12:30");
        else
            m_page.sample = m_today().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case EditorPage::Text: {
        m_page.text = item->text;
        const int entry = TexteEntryOfSizeCode(item->sizeCode);
        if (entry >= 0)
            m_page.textSizeEntry = entry;
        m_page.textPointSize = item->fontsize == 17 ? 16 : item->fontsize;
        m_page.bold = (item->fontbold & 0x0F) != 0;
        m_page.italic = item->fontitalic != 0;
        m_page.underline = item->fontunderline != 0;
        const bool standing = item->inmode == 1 || item->inmode == 2;
        m_page.speedShown = !standing;
        m_page.pauseShown = standing;
        break;
    }
    case EditorPage::Text2: {
        // A new Text2 item holds a single blank: the lines start empty.
        const QString text = item->text.trimmed().isEmpty() ? QString() : item->text;
        const Text2Lines stored = Text2LinesOf(text);
        m_page.lines.first = stored.first;
        m_page.lines.second = stored.second;
        m_page.lines.caret = std::min(
            m_page.lines.caret,
            int((m_page.lines.line == 0 ? m_page.lines.first : m_page.lines.second).size()));
        break;
    }
    case EditorPage::Animation: {
        m_page.animationPosition = item->kind() - 1;
        const int colourless
            = m_animations.colourlessValue ? m_animations.colourlessValue(item->kind()) : 0;
        m_page.colourVariantEnabled = colourless != 0;
        m_page.colourVariant = colourless == 0 || item->dirtext == QStringLiteral("0");
        break;
    }
    }

    // Static display and the speed control.
    m_page.isStatic = item->isStatic;
    updateSpeedEnabled();
    m_page.staticEnabled = page == EditorPage::Animation || page == EditorPage::Date;
    if (page == EditorPage::Text)
        m_page.isStatic = false;
    if (page == EditorPage::Text2) {
        m_page.isStatic = true;
        m_page.speedEnabled = false;
    }
    if (page == EditorPage::Date)
        m_page.pauseEnabled = item->isStatic;
    m_page.effectsEnabled = page == EditorPage::Text2 || m_effectSelectorEnabled;
    if ((page == EditorPage::Time || page == EditorPage::Temperature)
        && SizeClassOf(*item) == SizeClass::Large)
        m_page.effectsEnabled = false;
    restartPreview(cause);
}

void ProgrammeEditor::applyEffect(int position, bool restart)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    const std::uint8_t code = EffectCodeOfPosition(position);
    item->inmode = code;
    item->outmode = code;
    m_page.effectPosition = position;
    m_page.speedEnabled = code != 1;
    if (item->kind() == ItemKind::Texte) {
        const bool standing = code == 1 || code == 2;
        m_page.speedShown = !standing;
        m_page.pauseShown = standing;
    }
    if (restart)
        restartPreview(PreviewCause::EffectChange);
}

// --- Selection and the pending item ------------------------------------------------------

void ProgrammeEditor::selectItem(ProgrammeKind kind, int index)
{
    // The item loaded next reads its bitmaps from the files.
    flushPictures();
    if (m_previewRunning && kind != m_kind)
        return;
    if (m_pending)
        dropPending();
    m_kind = kind;
    if (index < 0 || index >= committedCount(kind)) {
        m_current = -1;
        (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = -1;
        notify();
        return;
    }
    m_current = index;
    (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = index;
    ProgrammeItem &item = programme().item(index);
    const EditorPage page = PageOfKind(item.kind());
    openPage(page);
    m_page.optionsEnabled = true;
    load();
    // Clock, temperature and text items take their effect again (it restarts the preview).
    if (page == EditorPage::Time || page == EditorPage::Temperature || page == EditorPage::Text
        || page == EditorPage::Text2) {
        const int position = EffectPositionOfCode(item.inmode);
        if (position >= 0)
            applyEffect(position, false);
        if (page == EditorPage::Text2)
            m_page.speedEnabled = false;
        else
            updateSpeedEnabled();
    }
    notify();
}

void ProgrammeEditor::addItem(EditorPage page)
{
    if (!m_kind || m_previewRunning)
        return;
    if (page == EditorPage::Animation) {
        runAnimationButton();
        return;
    }
    if (page == EditorPage::Text2 && !m_page.text2ButtonEnabled)
        return;
    dropPending();

    AddItemRequest request;
    request.kind = *m_kind;
    request.family = m_family;
    switch (page) {
    case EditorPage::Time:
        request.entry = ChooserEntry::Heure;
        request.entryCaption = m_settings.timeCaption;
        break;
    case EditorPage::Date:
        request.entry = ChooserEntry::Date;
        request.entryCaption = m_settings.dateCaption;
        break;
    case EditorPage::Temperature:
        request.entry = ChooserEntry::Temperature;
        request.entryCaption = m_settings.temperatureCaption;
        break;
    case EditorPage::Text:
        request.entry = ChooserEntry::Texte;
        break;
    case EditorPage::Text2:
    case EditorPage::Animation:
        request.entry = ChooserEntry::Text2;
        break;
    }
    const AddItemResult added = AddItem(m_model, m_pictures, request);
    if (!added.added) {
        m_lastError = added.error;
        notify();
        return;
    }
    m_pending = *m_kind;
    m_page.okEnabled = true;
    m_current = added.position;
    ProgrammeItem &item = programme().item(m_current);
    // The editor's sizes: clock and temperature medium, the date keeps its size or takes small.
    if (page == EditorPage::Time || page == EditorPage::Temperature) {
        const SizeClassFields medium = FieldsOfSizeClass(SizeClass::Medium);
        item.showlab = std::uint8_t((medium.showlabHigh << 4) | (item.showlab & 0x0F));
        item.fontsize = medium.fontsize;
        item.sizeCode = medium.sizeCode;
    } else if (page == EditorPage::Date) {
        const SizeClassFields small = FieldsOfSizeClass(SizeClass::Small);
        item.showlab = std::uint8_t((small.showlabHigh << 4) | (item.showlab & 0x0F));
        item.fontsize = small.fontsize;
        item.sizeCode = small.sizeCode;
    } else if (page == EditorPage::Text) {
        m_page.textSizeEntry = 0;
        m_page.text.clear();
    } else if (page == EditorPage::Text2) {
        m_page.lines = Text2Lines();
    }
    openPage(page);
    // A kind button opens its page with the options grey, except the Date page.
    m_page.optionsEnabled = page == EditorPage::Date;
    m_effectSelectorEnabled = true;
    load();
    if (page == EditorPage::Text)
        m_page.effectPosition = 2;
    else if (page != EditorPage::Date)
        m_page.effectPosition = 0;
    notify();
}

void ProgrammeEditor::runAnimationButton()
{
    if (!m_kind || m_previewRunning)
        return;
    openPage(EditorPage::Animation);
    m_page.animationPosition = m_animations.names.isEmpty() ? -1 : 0;
    if (m_animations.names.isEmpty()) {
        notify();
        return;
    }
    chooseAnimation(0);
}

void ProgrammeEditor::chooseAnimation(int index)
{
    if (!m_kind || m_previewRunning || index < 0 || index >= m_animations.names.size())
        return;
    // The pending item does not count against the limit: it is replaced.
    const int pendingAnimation
        = m_pending == m_kind && IsAnimationKind(programme().item(programme().count - 1).name) ? 1
                                                                                               : 0;
    if (animationCount() - pendingAnimation >= aniLimit())
        return;
    dropPending();
    AddItemRequest request;
    request.kind = *m_kind;
    request.family = m_family;
    request.entry = ChooserEntry::Animation;
    request.animationIndex = index;
    request.animationName = m_animations.names.value(index);
    const AddItemResult added = AddItem(m_model, m_pictures, request);
    if (!added.added) {
        m_lastError = added.error;
        notify();
        return;
    }
    m_pending = *m_kind;
    m_page.okEnabled = true;
    m_current = added.position;
    openPage(EditorPage::Animation);
    m_page.optionsEnabled = true;
    m_effectSelectorEnabled = true;
    load();
    notify();
}

void ProgrammeEditor::commit()
{
    if (!m_kind)
        return;
    const ProgrammeKind kind = *m_kind;
    setEnableof(kind == ProgrammeKind::Normal);
    if (!m_pending || m_pending != kind)
        return;
    if (committedCount(kind) >= MaxItems(kind))
        return;
    flushPictures();
    m_pending.reset();
    m_page.okEnabled = false;
    m_lists.areaEnabled = true;
    m_lists.normalPreviewEnabled = kind == ProgrammeKind::Normal;
    m_lists.specialPreviewEnabled = kind == ProgrammeKind::Special;
    m_current = programme().count - 1;
    (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = m_current;
    if (m_brightnessReload)
        m_brightnessReload(kind);
    notify();
}

// --- The list buttons --------------------------------------------------------------------

void ProgrammeEditor::moveUp()
{
    if (!m_kind || m_current <= 0 || m_current >= committedCount(*m_kind))
        return;
    Programme &list = programme();
    const int i = m_current;
    ProgrammeItem &upper = list.item(i - 1);
    ProgrammeItem &lower = list.item(i);
    // Position numbers and display-window prefixes stay where they are; labels and fields move.
    const QString upperHead = CaptionHead(upper.caption);
    const QString lowerHead = CaptionHead(lower.caption);
    std::swap(upper, lower);
    upper.caption = upperHead + CaptionLabel(upper.caption);
    lower.caption = lowerHead + CaptionLabel(lower.caption);
    std::swap(m_model.windows.at(size_t(i - 1)), m_model.windows.at(size_t(i)));
    selectItem(*m_kind, i - 1);
}

void ProgrammeEditor::moveDown()
{
    if (!m_kind || m_current < 0 || m_current + 1 >= committedCount(*m_kind))
        return;
    const int i = m_current;
    m_current = i + 1;
    moveUp();
    // moveUp selected item i; the moved item is now at i + 1.
    selectItem(*m_kind, i + 1);
}

void ProgrammeEditor::deleteItem()
{
    if (!m_kind)
        return;
    // While an item is pending, the selection of the displayed list is the one deleted.
    const int removed = m_pending == m_kind
        ? (*m_kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial)
        : m_current;
    if (removed < 0 || removed >= committedCount(*m_kind)) {
        m_questions.tellSelectItem();
        return;
    }
    dropPending();
    Programme &list = programme();
    for (int i = removed; i + 1 < list.count; ++i) {
        list.item(i) = list.item(i + 1);
        // Renumbered; a display-window prefix is not carried over.
        list.item(i).caption = QString::number(i + 1) + u':' + CaptionLabel(list.item(i).caption);
        m_model.windows.at(size_t(i)) = m_model.windows.at(size_t(i + 1));
    }
    --list.count;
    list.item(list.count) = ProgrammeItem();
    m_model.windows.at(size_t(list.count)) = DisplayWindow();
    const int remaining = committedCount(*m_kind);
    int &selected
        = *m_kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial;
    if (remaining == 0) {
        m_lists.areaEnabled = false;
        m_current = -1;
        selected = -1;
        clearPreview();
        notify();
        return;
    }
    selectItem(*m_kind, std::min(removed, remaining - 1));
}

bool ProgrammeEditor::clearProgramme(ProgrammeKind kind, bool strong)
{
    if (!strong && !m_questions.confirmDeleteAll()) {
        setEnableof(kind == ProgrammeKind::Normal);
        return false;
    }
    if (m_pending == kind)
        dropPending();
    Programme &list = m_model.programme(kind);
    for (int i = 0; i < list.count; ++i)
        list.item(i) = ProgrammeItem();
    list.count = 0;
    m_page.okEnabled = m_pending.has_value();
    m_lists.areaEnabled = false;
    // The display-window markers of the slots the programme can use.
    const int slotCount = kind == ProgrammeKind::Normal ? ProgrammeSlots : MaxSpecialItems + 1;
    for (int i = 0; i < slotCount; ++i)
        m_model.windows.at(size_t(i)).flag = 0;
    (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = -1;
    if (m_kind == kind)
        m_current = -1;
    notify();
    return true;
}

void ProgrammeEditor::deleteAll()
{
    if (!m_kind)
        return;
    if (!clearProgramme(*m_kind, false))
        return;
    runAnimationButton();
}

void ProgrammeEditor::setActive(ProgrammeKind kind, int index, bool active)
{
    if (index < 0 || index >= committedCount(kind))
        return;
    ProgrammeItem &item = m_model.programme(kind).item(index);
    if (item.enabled == active)
        return;
    item.enabled = active;
    notify();
}

void ProgrammeEditor::copyDisplayWindow(int source, int target)
{
    const ProgrammeKind kind = ProgrammeKind::Normal;
    const int count = committedCount(kind);
    if (source < 0 || target < 0 || source >= count || target >= count || source == target)
        return;
    Programme &list = m_model.programme(kind);
    m_model.windows.at(size_t(target)) = m_model.windows.at(size_t(source));
    ProgrammeItem &item = list.item(target);
    item.caption = DisplayWindowPrefix(list.item(source).caption) + QString::number(target + 1)
        + u':' + CaptionLabel(item.caption);
    selectItem(kind, target);
}

void ProgrammeEditor::setEnableof(bool normal)
{
    m_lists.normalEnabled = normal;
    m_lists.specialEnabled = !normal;
    notify();
}

void ProgrammeEditor::setEnableALL(bool enabled)
{
    m_lists.normalEnabled = enabled;
    m_lists.specialEnabled = enabled;
    notify();
}

// --- Field operations --------------------------------------------------------------------

void ProgrammeEditor::setEffect(int position)
{
    ProgrammeItem *item = current();
    if (!item || position < 0 || position >= m_page.effects.size())
        return;
    m_page.optionsEnabled = true;
    applyEffect(position, true);
    if (item->kind() == ItemKind::Texte && item->inmode > 2)
        renderText();
    notify();
}

void ProgrammeEditor::setSpeed(int position)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    item->inspeed = SpeedValueOfPosition(position);
    load();
    notify();
}

void ProgrammeEditor::setPause(int position)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    item->stoptime = PauseValueOfPosition(position);
    load();
    notify();
}

void ProgrammeEditor::applyStaticRules(bool isStatic)
{
    ProgrammeItem *item = current();
    const int kind = item->kind();
    if (IsAnimationKind(kind) || kind == ItemKind::Date) {
        item->isStatic = isStatic;
        if (kind == ItemKind::Date) {
            const std::uint8_t code = EffectCodeOfPosition(isStatic ? 0 : 2);
            item->inmode = code;
            item->outmode = code;
            m_effectSelectorEnabled = false;
            if (SizeClassOf(*item) == SizeClass::Large) {
                const SizeClassFields medium = FieldsOfSizeClass(SizeClass::Medium);
                item->showlab = std::uint8_t((medium.showlabHigh << 4) | item->crossOption());
                item->fontsize = medium.fontsize;
                item->sizeCode = medium.sizeCode;
            }
        }
        return;
    }
    if ((!isStatic && item->inmode != 1) || kind == ItemKind::Text2) {
        item->isStatic = false;
        m_effectSelectorEnabled = !isStatic;
        if (isStatic) {
            item->inmode = 1;
            item->outmode = 1;
        }
    } else {
        if (isStatic) {
            item->inmode = 1;
            item->outmode = 1;
        }
        m_effectSelectorEnabled = !isStatic;
        item->isStatic = isStatic;
    }
}

void ProgrammeEditor::setStatic(bool isStatic)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    applyStaticRules(isStatic);
    load(PreviewCause::StaticChange);
    if (item->kind() == ItemKind::Date) {
        m_page.pauseEnabled = isStatic;
        m_page.speedEnabled = !isStatic;
    }
    if (item->fontsize == 16)
        m_page.effectsEnabled = false;
    m_page.isStatic = isStatic;
    notify();
}

void ProgrammeEditor::setCrossOption(bool on)
{
    ProgrammeItem *item = current();
    if (!item || IsAnimationKind(item->kind()))
        return;
    const int low = on ? ((item->colourBits & 2) ? 2 : 1) : 0;
    item->showlab = std::uint8_t((item->showlab & 0xF0) | low);
    m_page.crossOption = on;
    m_page.outlinePlayersShown = on;
    restartPreview();
    notify();
}

void ProgrammeEditor::setInverse(bool on)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    item->fontbold = (item->fontbold & 0x0F) | (on ? 0x10 : 0);
    load();
    notify();
}

void ProgrammeEditor::setTextWhite(bool white)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    item->colourBits = std::uint8_t(white ? item->colourBits | 1 : item->colourBits & ~1);
    load();
    notify();
}

void ProgrammeEditor::setOutlineWhite(bool white)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    item->colourBits = std::uint8_t(white ? item->colourBits | 2 : item->colourBits & ~2);
    // The lit outline takes the new colour.
    if (item->crossOption() != 0)
        item->showlab = std::uint8_t((item->showlab & 0xF0) | (white ? 2 : 1));
    load();
    notify();
}

void ProgrammeEditor::setSizeClass(SizeClass size)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    const int kind = item->kind();
    if (kind != ItemKind::Heure && kind != ItemKind::Date && kind != ItemKind::Temperature)
        return;
    const SizeClassFields fields = FieldsOfSizeClass(size);
    item->showlab = std::uint8_t((fields.showlabHigh << 4) | item->crossOption());
    item->fontsize = fields.fontsize;
    item->sizeCode = fields.sizeCode;
    if (kind == ItemKind::Temperature && size == SizeClass::Large) {
        item->inmode = 3;
        item->outmode = 3;
    }
    load();
    notify();
}

void ProgrammeEditor::setTextSize(int entry)
{
    ProgrammeItem *item = current();
    if (!item || item->kind() != ItemKind::Texte)
        return;
    item->fontsize = TexteFontSizeOfEntry(entry);
    item->sizeCode = TexteSizeCodeOfEntry(entry);
    m_page.textSizeEntry = entry;
    m_page.textPointSize = item->fontsize == 17 ? 16 : item->fontsize;
    renderText();
    notify();
}

void ProgrammeEditor::toggleBold()
{
    ProgrammeItem *item = current();
    if (!item || item->kind() != ItemKind::Texte)
        return;
    item->fontbold = (item->fontbold & 0xF0) | ((item->fontbold & 0x0F) ? 0 : 1);
    m_page.bold = (item->fontbold & 0x0F) != 0;
    renderText();
    notify();
}

void ProgrammeEditor::toggleItalic()
{
    ProgrammeItem *item = current();
    if (!item || item->kind() != ItemKind::Texte)
        return;
    item->fontitalic = item->fontitalic ? 0 : 1;
    m_page.italic = item->fontitalic != 0;
    renderText();
    notify();
}

void ProgrammeEditor::toggleUnderline()
{
    ProgrammeItem *item = current();
    if (!item || item->kind() != ItemKind::Texte)
        return;
    item->fontunderline = item->fontunderline ? 0 : 1;
    m_page.underline = item->fontunderline != 0;
    renderText();
    notify();
}

void ProgrammeEditor::renderText()
{
    ProgrammeItem *item = current();
    if (!item || !item->isText())
        return;
    const TextItemPainter::Result painted = item->kind() == ItemKind::Text2
        ? m_painter.paintText2(*item)
        : m_painter.paintTexte(*item);
    m_lastError = painted.error;
    item->text = painted.text;
    const QImage preview = painted.preview;
    if (item->kind() == ItemKind::Texte)
        m_page.text = painted.text;
    // The options follow the text: grey while it is empty.
    m_page.optionsEnabled = !item->text.trimmed().isEmpty();
    restartPreview();
    m_preview.image = preview;
}

bool ProgrammeEditor::flushPictures()
{
    if (!m_painter.hasUnwritten())
        return true;
    const QString error = m_painter.flush();
    if (!error.isEmpty())
        m_lastError = error;
    return error.isEmpty();
}

void ProgrammeEditor::setText(const QString &text)
{
    ProgrammeItem *item = current();
    if (!item || item->kind() != ItemKind::Texte)
        return;
    item->text = text;
    renderText();
    notify();
}

void ProgrammeEditor::text2Key(Text2Key key, QChar character)
{
    ProgrammeItem *item = current();
    if (!item || item->kind() != ItemKind::Text2)
        return;
    const Text2Lines before = m_page.lines;
    m_page.lines = Text2Edit(before, key, character, item->flag5x7 == 1, m_previewRunning);
    if (m_page.lines == before)
        return;
    if (m_page.lines.first != before.first || m_page.lines.second != before.second) {
        item->text = Text2Text(m_page.lines.first, m_page.lines.second);
        renderText();
    }
    notify();
}

void ProgrammeEditor::text2Caret(int line, int caret)
{
    m_page.lines.line = line == 1 ? 1 : 0;
    const QString &text = m_page.lines.line == 0 ? m_page.lines.first : m_page.lines.second;
    m_page.lines.caret = std::clamp(caret, 0, int(text.size()));
}

void ProgrammeEditor::setColourVariant(bool inColour)
{
    ProgrammeItem *item = current();
    if (!item || !IsAnimationKind(item->kind()))
        return;
    const int colourless
        = m_animations.colourlessValue ? m_animations.colourlessValue(item->kind()) : 0;
    // An animation without a colourless form stays in colour.
    if (colourless == 0)
        item->dirtext = QStringLiteral("0");
    else
        item->dirtext = inColour ? QStringLiteral("0") : QString::number(colourless);
    load();
    notify();
}

// --- The whole-programme preview ---------------------------------------------------------

void ProgrammeEditor::startProgrammePreview(ProgrammeKind kind)
{
    if (m_previewRunning || committedCount(kind) == 0)
        return;
    dropPending();
    m_kind = kind;
    m_previewRunning = true;
    const int count = committedCount(kind);
    // When the first item is selected already, go through the second so the first loads anew.
    if (m_current == 0 && count > 1)
        selectItem(kind, 1);
    selectItem(kind, 0);
}

void ProgrammeEditor::stopProgrammePreview()
{
    if (!m_previewRunning)
        return;
    m_previewRunning = false;
    selectItem(m_kind.value_or(ProgrammeKind::Normal), 0);
}

void ProgrammeEditor::nextPreviewItem()
{
    if (!m_kind)
        return;
    const int count = committedCount(*m_kind);
    if (count == 0)
        return;
    selectItem(*m_kind, m_current < 0 || m_current + 1 >= count ? 0 : m_current + 1);
}

} // namespace tessaro
