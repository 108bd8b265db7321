/*
 * Keeps the programme being edited in step with an editing page, a preview request and an undo
 * history per programme kind. The page, preview and list state live in `m_page`, `m_preview` and
 * `m_lists`, which the UI reads after each `notify`. An added item is first held as a pending last
 * row of its programme. It enters the history only through `commit`, and every other row edit goes
 * through `edit` or `record`, which store whole before and after snapshots in a
 * `ProgrammeEditCommand`. Undo and redo hand these snapshots back to `applySnapshot`. Text item
 * pictures are painted lazily and written by `flushPictures`, which runs before any step that
 * reads pictures from disk.
 */
#include "editor/ProgrammeEditor.h"

#include "core/IniFile.h"
#include "core/PictureStore.h"
#include "editor/AnimationCatalogue.h"
#include "preview/MovieClip.h"
#include "preview/PreparedMovies.h"
#include "programme/ItemBuilder.h"
#include "programme/rendering/TextBitmapFiles.h"

#include <QHash>
#include <QSet>
#include <QUndoGroup>
#include <QUndoStack>

#include <algorithm>
#include <utility>

namespace tessaro {

// One edit of a programme: the programme before and after, whole. A programme is a few kB of
// implicitly shared strings, so keeping both is cheaper than recomputing either, and undo gives
// back exactly what was there.
class ProgrammeEditCommand final : public QUndoCommand
{
public:
    // The command keeps its `EditName` as well as the text built from it, so `rename` can rebuild
    // the text when the edit names change language.
    ProgrammeEditCommand(ProgrammeEditor &editor, ProgrammeKind kind,
                         ProgrammeEditor::Snapshot before, ProgrammeEditor::Snapshot after,
                         ProgrammeChange change, EditName name, const EditNames &names,
                         int mergeKey)
        : QUndoCommand(name.text(names))
        , m_editor(editor)
        , m_name(std::move(name))
        , m_kind(kind)
        , m_before(std::move(before))
        , m_after(std::move(after))
        , m_change(change)
        , m_mergeKey(mergeKey)
    {
    }

    // The editor has applied the edit when it pushes the command.
    void redo() override
    {
        // `QUndoStack::push` calls `redo` once on the new command; the first call is skipped
        // because the snapshot is already in the model, and every later redo replays it.
        if (m_applied) {
            m_applied = false;
            return;
        }
        // `m_before` goes in as the `from` snapshot so `applySnapshot` can tell whether the bitmap
        // counter moved since this edit.
        m_editor.applySnapshot(m_kind, m_before, m_after, m_change);
    }
    // Undo runs the same path backwards: the after snapshot becomes the `from` side and the row
    // change is mirrored by `inverse`.
    void undo() override { m_editor.applySnapshot(m_kind, m_after, m_before, inverse()); }
    // QUndoStack only tries `mergeWith` between commands whose ids are equal and not -1, so the
    // merge key chooses which bursts of edits may fold together.
    int id() const override { return m_mergeKey; }
    // Called for every command on both stacks when `setSettings` brings new edit names.
    void rename(const EditNames &names) { setText(m_name.text(names)); }
    // Typing and dragging a track bar make one edit per burst on the same item.
    bool mergeWith(const QUndoCommand *other) override
    {
        // The cast holds because the stacks only ever receive `ProgrammeEditCommand`s, pushed by
        // `record`.
        const auto *next = static_cast<const ProgrammeEditCommand *>(other);
        // The same kind and the same `ProgrammeChange` (what, rows and target) are required, so
        // typing on one item never merges with typing on another.
        if (next->m_kind != m_kind || next->m_change != m_change)
            return false;
        // The older command keeps its own before snapshot and takes the newer after snapshot, so
        // one undo goes back over the whole burst.
        m_after = next->m_after;
        // A burst that ends where it began becomes obsolete, and QUndoStack then drops the command
        // instead of keeping an undo step that changes nothing.
        setObsolete(m_after == m_before);
        return true;
    }

private:
    // What undoing the edit does to the rows.
    ProgrammeChange inverse() const
    {
        // Example: a move of row 3 up stores first 3, last 3, to 2; the inverse has first 2, last
        // 2, to 3, so undo shows row 3 again.
        ProgrammeChange change = m_change;
        using What = ProgrammeChange::What;
        // Inserted and removed rows trade places; fields, replaced and other changes are their own
        // inverse.
        if (change.what == What::RowsInserted)
            change.what = What::RowsRemoved;
        else if (change.what == What::RowsRemoved)
            change.what = What::RowsInserted;
        if (change.what == What::RowsMoved) {
            std::swap(change.first, change.to);
            change.last = change.first;
        }
        return change;
    }

    // The editor must outlive every command; the destructor deletes the stacks first for that
    // reason.
    ProgrammeEditor &m_editor;
    EditName m_name;
    ProgrammeKind m_kind;
    ProgrammeEditor::Snapshot m_before;
    ProgrammeEditor::Snapshot m_after;
    ProgrammeChange m_change;
    int m_mergeKey;
    // True until the first `redo` call made by `push`.
    bool m_applied = true;
};

// `item` fills the `%1` of each per-kind pattern; Clear has no item to name.
QString EditName::text(const EditNames &names) const
{
    switch (kind) {
    case Kind::Add:
        return names.add.arg(item);
    case Kind::Remove:
        return names.remove.arg(item);
    case Kind::Move:
        return names.move.arg(item);
    case Kind::Change:
        return names.change.arg(item);
    case Kind::Typing:
        return names.typing.arg(item);
    case Kind::Clear:
        return names.clear;
    case Kind::Replace:
        break;
    }
    // A replacement names itself through an optional callable; when it is absent or gives an empty
    // text, the generic replace name is used.
    const QString given = replacement ? replacement() : QString();
    return given.isEmpty() ? names.replace : given;
}

// Reads the effect names from section "mode": `count` (default 18, clamped to 0..18) then keys
// `mode1`..`modeN`, each defaulting to "Arrivée" plus its number.
QStringList ReadEffectNames(const IniFile &settings)
{
    const QString section = QStringLiteral("mode");
    // With the clamp, a count of 25 reads 18 names and a negative count reads none.
    const int count = std::clamp(settings.readInt(section, QStringLiteral("count"), 18), 0, 18);
    QStringList names;
    for (int n = 1; n <= count; ++n) {
        const QString key = QStringLiteral("mode") + QString::number(n);
        names.append(
            settings.readString(section, key, QString::fromUtf8("Arrivée") + QString::number(n)));
    }
    return names;
}

// Builds the settings from the ini file; the animation limits default to 15 for the normal
// programme and 2 for the special one.
EditorSettings ReadEditorSettings(const IniFile &settings)
{
    EditorSettings result;
    result.effectNames = ReadEffectNames(settings);
    const QString system = QStringLiteral("system");
    result.aniTotal = settings.readInt(system, QStringLiteral("AniTotal"), 15);
    result.speAniTotal = settings.readInt(system, QStringLiteral("SpeAniTotal"), 2);
    return result;
}

// Each returned callable shares one copy of the catalogue, so the choices stay usable after the
// caller's catalogue is rebuilt or destroyed.
AnimationChoices CatalogueAnimationChoices(const AnimationCatalogue &catalogue)
{
    AnimationChoices choices;
    choices.names = catalogue.names();
    // A copy: the session rebuilds its catalogue when crosses are chosen.
    auto shared = std::make_shared<const AnimationCatalogue>(catalogue);
    // Both callables receive the item kind from `load` and `PreviewOf`; `colourValueAt` returning
    // 0 means the animation has no colourless form.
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
    // Every field that picks a prepared movie is read from the item here, and the size code comes
    // from the item's size class, not from its stored `sizeCode`.
    PreparedMovieChoice choice;
    choice.kind = item.kind();
    choice.sizeCode = FieldsOfSizeClass(SizeClassOf(item)).sizeCode;
    choice.effect = item.inmode;
    choice.isStatic = item.isStatic;
    choice.inverse = item.isInverse();
    choice.white = item.isTextWhite();
    // Only an effect change selects the effect-changed movie set; a load or a static switch both
    // select the static-switched set.
    choice.cause = cause == PreviewCause::EffectChange ? PreparedMovieCause::EffectChanged
                                                       : PreparedMovieCause::StaticSwitched;
    return PreparedMovieName(choice);
}

} // namespace

// Chooses what the preview shows for an item and how fast it runs; an item of no known kind gets a
// request whose show mode is left at its default.
PreviewRequest PreviewOf(const ProgrammeItem &item, PreviewCause cause,
                         const AnimationChoices &animations)
{
    PreviewRequest request;
    request.item = item;
    const int kind = item.kind();
    // Prepared movies run at speed * 5 + 10 ms a frame: speed 3 gives 25 ms.
    const int preparedInterval = item.speed() * 5 + 10;
    const bool large = SizeClassOf(item) == SizeClass::Large;
    if (IsAnimationKind(kind)) {
        request.show = PreviewRequest::Show::Movie;
        if (animations.movie)
            request.path = animations.movie(kind, item.isStatic, item.dirtext);
        // Animation frames run at (speed + 1) * 15 ms: speed 3 gives 60 ms, always without a
        // pause.
        request.frameIntervalMs = (item.speed() + 1) * 15;
        request.pauseValue = 0;
    } else if (item.isText()) {
        request.show = PreviewRequest::Show::Text;
        // A text item shows the bitmap file named after its `dirtext` with the "LD0" suffix.
        request.path = TextBitmapPath(item.dirtext, u"LD0");
    } else if (kind == ItemKind::Date) {
        // On load a Date item shows the live date; any other cause switches to its prepared movie.
        if (cause == PreviewCause::Load) {
            request.show = PreviewRequest::Show::Date;
        } else {
            request.show = PreviewRequest::Show::Movie;
            request.path = PreparedMovieOf(item, cause);
            request.frameIntervalMs = preparedInterval;
            // A Date movie chosen on an effect change or with the static option off, and the
            // large movies, run without the pause.
            const bool noPause = cause == PreviewCause::EffectChange || !item.isStatic || large;
            // Example: a static medium Date whose static option is switched on keeps its
            // `stoptime`; the same item turned non-static gets 0.
            request.pauseValue = noPause ? 0 : item.stoptime;
        }
    } else if (kind == ItemKind::Heure) {
        // Heure shows the live clock except right after a static switch, when its prepared movie
        // plays.
        if (cause != PreviewCause::StaticChange) {
            request.show = PreviewRequest::Show::Time;
        } else {
            request.show = PreviewRequest::Show::Movie;
            request.path = PreparedMovieOf(item, cause);
            request.frameIntervalMs = preparedInterval;
            // Only a large, non-static clock runs without the pause.
            request.pauseValue = large && !item.isStatic ? 0 : item.stoptime;
        }
    } else if (kind == ItemKind::Temperature) {
        // Temperature always plays a prepared movie, whatever the cause.
        request.show = PreviewRequest::Show::Movie;
        request.path = PreparedMovieOf(item, cause);
        request.frameIntervalMs = preparedInterval;
        request.pauseValue = large && !item.isStatic ? 0 : item.stoptime;
    }
    return request;
}

// `m_today` is a callable so the date sample shown in `load` comes from one place; by default it
// reads the system date.
ProgrammeEditor::ProgrammeEditor(ProgrammeModel &model, PictureStore &pictures,
                                 EditorQuestions &questions, TextItemPainter &painter)
    : m_model(model), m_pictures(pictures), m_questions(questions), m_painter(painter), m_today([] {
        return QDate::currentDate();
    })
{
    // Until `setSettings` arrives, the 18 effect names are the same defaults that
    // `ReadEffectNames` falls back to.
    for (int n = 1; n <= 18; ++n)
        m_settings.effectNames.append(QString::fromUtf8("Arrivée") + QString::number(n));
    // One stack per programme kind, all inside one group, so the group's active stack follows the
    // edited kind.
    m_undoGroup = std::make_unique<QUndoGroup>();
    for (auto &stack : m_stacks) {
        stack = std::make_unique<QUndoStack>();
        m_undoGroup->addStack(stack.get());
    }
    // Stack 0 belongs to the normal programme, as in `undoStack`.
    m_undoGroup->setActiveStack(m_stacks[0].get());
}

// Signals are blocked before the stacks go so the group and its stacks emit nothing while their
// commands are deleted.
ProgrammeEditor::~ProgrammeEditor()
{
    // The commands go before the editor they point to, telling nobody: the windows that
    // listen may be gone already.
    m_undoGroup->blockSignals(true);
    // Resetting each stack deletes its commands while the editor they reference is still alive.
    for (auto &stack : m_stacks) {
        stack->blockSignals(true);
        stack.reset();
    }
}

// --- Edits -------------------------------------------------------------------------------

QUndoStack &ProgrammeEditor::undoStack(ProgrammeKind kind)
{
    // Index 1 is the special programme; any other kind uses index 0.
    return *m_stacks[size_t(kind == ProgrammeKind::Special)];
}

// Making the kind's stack active routes the group's undo and redo to it.
void ProgrammeEditor::setEditedKind(ProgrammeKind kind)
{
    m_kind = kind;
    m_undoGroup->setActiveStack(&undoStack(kind));
}

// The snapshot holds the programme without any pending item, together with the three model-wide
// values that commands restore.
ProgrammeEditor::Snapshot ProgrammeEditor::committedSnapshot(ProgrammeKind kind) const
{
    Snapshot snapshot;
    snapshot.programme = committedProgramme(kind);
    // The counter is read as it is now; `commit` overwrites it with the value from before the
    // pending item.
    snapshot.bitmapCounter = m_model.bitmapCounter;
    snapshot.Ctimeflag = m_model.Ctimeflag;
    snapshot.isyesorno = m_model.isyesorno;
    return snapshot;
}

// Works on a copy of the programme, so the model itself keeps its pending row.
Programme ProgrammeEditor::committedProgramme(ProgrammeKind kind) const
{
    Programme programme = m_model.programme(kind);
    // The pending item is always the last row of its programme, so dropping it means emptying the
    // last slot and counting one fewer.
    if (m_pending == kind && programme.count > 0) {
        --programme.count;
        programme.item(programme.count) = ProgrammeItem();
        programme.window(programme.count) = DisplayWindow();
    }
    return programme;
}

// Gives the name shown in the undo entry, e.g. row 2 with caption "3:Clock" gives "3: Clock"; an
// out-of-range row gives an empty name.
QString ProgrammeEditor::itemName(ProgrammeKind kind, int row) const
{
    const Programme &list = m_model.programme(kind);
    if (row < 0 || row >= list.count)
        return {};
    return QStringLiteral("%1: %2").arg(row + 1).arg(CaptionLabel(list.item(row).caption));
}

// The caller takes `before` ahead of its change; `after` is read here once the change is in the
// model.
void ProgrammeEditor::record(ProgrammeKind kind, Snapshot before, const ProgrammeChange &change,
                             EditName name, int mergeKey)
{
    Snapshot after = committedSnapshot(kind);
    // An edit that changed nothing leaves the history alone, so no empty undo step is made.
    if (after == before)
        return;
    // `m_change` tells the next `notify` which rows to refresh.
    m_change = change;
    // `push` runs the first, skipped `redo` and may merge the command into the top one with the
    // same key.
    undoStack(kind).push(new ProgrammeEditCommand(*this, kind, std::move(before), std::move(after),
                                                  change, std::move(name), m_settings.editNames,
                                                  mergeKey));
}

// Applies a field change to one row and records it as an undoable edit, except on the pending row.
void ProgrammeEditor::edit(ProgrammeKind kind, int row, const std::function<void()> &apply,
                           MergeKey mergeKey)
{
    const ProgrammeChange change {ProgrammeChange::What::Fields, kind, row, row};
    // The pending row is not in the history yet: its changes are applied without a command and
    // enter the history as part of the insertion at `commit`.
    if (m_pending == kind && row == m_model.programme(kind).count - 1) {
        apply();
        m_change = change;
        return;
    }
    // The before snapshot must be taken ahead of `apply`, otherwise before and after would compare
    // equal and nothing would be recorded.
    Snapshot before = committedSnapshot(kind);
    apply();
    // Typing has its own edit name; every other key gets the plain change name.
    const auto name = mergeKey == MergeText ? EditName::Kind::Typing : EditName::Kind::Change;
    record(kind, std::move(before), change, {name, itemName(kind, row), {}}, mergeKey);
}

// Puts a snapshot into the model for undo or redo and shows the row the change touched.
void ProgrammeEditor::applySnapshot(ProgrammeKind kind, const Snapshot &from, const Snapshot &to,
                                    const ProgrammeChange &change)
{
    // A running whole-programme preview stops, because the programme it steps through is replaced.
    if (m_previewRunning)
        m_previewRunning = false;
    // A pending item in this kind goes first, since `to.programme` never contains one.
    if (m_pending == kind)
        discardPending();
    Programme &list = m_model.programme(kind);
    const Programme old = list;
    list = to.programme;
    // Another programme may have taken bitmap numbers since: then the counter stays.
    if (m_model.bitmapCounter == from.bitmapCounter)
        m_model.bitmapCounter = to.bitmapCounter;
    // The time flag and the yes/no flag always follow the snapshot.
    m_model.Ctimeflag = to.Ctimeflag;
    m_model.isyesorno = to.isyesorno;
    // The pictures of a text item are named after its `dirtext`: only an item that was not
    // there under that name, or not as it is now, needs new ones. They are drawn when they
    // are next needed (the row shown below, or the next write), not in the step itself.
    QHash<QString, int> oldRows;
    // Maps each text item's `dirtext` to its row in the old programme; when names repeat, the last
    // row wins.
    for (int i = 0; i < old.count; ++i)
        if (old.item(i).isText())
            oldRows.insert(old.item(i).dirtext, i);
    // Example: undoing a text change brings back an item whose fields differ from the old item of
    // that name, so its name is marked for repainting here.
    QSet<QString> &unpainted = m_unpainted[size_t(kind == ProgrammeKind::Special)];
    for (int i = 0; i < list.count; ++i) {
        const ProgrammeItem &item = list.item(i);
        if (!item.isText())
            continue;
        // An item counts as new when no old text item had its `dirtext`, or the old one had
        // different fields.
        const auto was = oldRows.constFind(item.dirtext);
        // Items that are the same as before keep the pictures already on disk.
        if (was == oldRows.constEnd() || !(old.item(*was) == item))
            unpainted.insert(item.dirtext);
    }

    // The edited kind follows the undone or redone edit, which also makes its stack active.
    setEditedKind(kind);
    // The list area is usable only while the restored programme has rows.
    m_lists.areaEnabled = list.count > 0;
    m_lists.normalEnabled = kind == ProgrammeKind::Normal;
    m_lists.specialEnabled = kind == ProgrammeKind::Special;
    m_change = change;
    // The row the edit touched is shown; nothing when it is gone.
    int row = change.what == ProgrammeChange::What::RowsMoved ? change.to : change.first;
    // A whole replacement, or a row beyond the new count (e.g. undoing an insertion), selects
    // nothing.
    if (change.what == ProgrammeChange::What::Replaced || row >= list.count)
        row = -1;
    // -2 never equals a row or -1, so `showItem` treats the row as a new choice and lifts the
    // effect lock.
    m_current = -2; // the row loads anew even when it was selected
    // `showItem` also sends the notification that carries `m_change`.
    showItem(kind, row);
}

void ProgrammeEditor::undo()
{
    // Acts on the stack of the kind set last by `setEditedKind`; with no active stack it does
    // nothing.
    if (QUndoStack *stack = m_undoGroup->activeStack())
        stack->undo();
}

void ProgrammeEditor::redo()
{
    if (QUndoStack *stack = m_undoGroup->activeStack())
        stack->redo();
}

// The kind counts as modified while its stack is away from the state marked clean by `markSaved`.
bool ProgrammeEditor::isModified(ProgrammeKind kind) const
{
    return !m_stacks[size_t(kind == ProgrammeKind::Special)]->isClean();
}

QString ProgrammeEditor::filePath(ProgrammeKind kind) const
{
    return m_files[size_t(kind == ProgrammeKind::Special)];
}

// Remembers the file path and marks the current history position as saved.
void ProgrammeEditor::markSaved(ProgrammeKind kind, const QString &path)
{
    m_files[size_t(kind == ProgrammeKind::Special)] = path;
    undoStack(kind).setClean();
}

// Empties the history and the file path, so the kind reads as unmodified and unsaved.
void ProgrammeEditor::forgetHistory(ProgrammeKind kind)
{
    m_files[size_t(kind == ProgrammeKind::Special)].clear();
    undoStack(kind).clear();
    undoStack(kind).setClean();
}

// Lets `writer` replace a whole programme, recorded as one undoable edit; returns false and
// records nothing when the writer fails.
bool ProgrammeEditor::replaceProgramme(ProgrammeKind kind,
                                       const std::function<bool(ProgrammeModel &)> &writer,
                                       const Replacement &how)
{
    // What is held goes first: the writer may choose picture names by what is on disk.
    flushPictures();
    // Taken after the flush so the snapshot and the disk agree, and before the writer changes the
    // model.
    Snapshot before = committedSnapshot(kind);
    // On failure, held pictures are dropped and the UI is still told, so a possible error becomes
    // visible.
    if (!writer(m_model)) {
        m_heldPictures.clear();
        notify();
        return false;
    }
    // The writer has written the whole programme, so only the pending mark is cleared, not its
    // slot.
    if (m_pending == kind)
        m_pending.reset();
    // The change is stored in `m_change` as well as in the command, so `showReplaced` can notify
    // with it.
    m_change = {ProgrammeChange::What::Replaced, kind};
    // A replacement never merges, as it passes no merge key.
    record(kind, std::move(before), m_change, {EditName::Kind::Replace, {}, how.name});
    // A file that was opened, not imported, counts as saved at this step of the history.
    if (how.opened)
        markSaved(kind, how.path);
    // `showReplaced` sends the notification for both outcomes of the row count.
    showReplaced(kind);
    return true;
}

// The edited kind must be the pending kind, because `commit` reads `m_kind`.
bool ProgrammeEditor::commitPending()
{
    if (!m_pending)
        return false;
    // Switches the undo stack too, so the insertion is recorded where it belongs.
    setEditedKind(*m_pending);
    commit();
    // `commit` keeps the item pending when the programme is full, and then this returns false.
    return !m_pending;
}

// Removes the pending item without recording anything; nothing happens when none is pending.
void ProgrammeEditor::dropPending()
{
    if (!m_pending)
        return;
    discardPending();
    // When the pending item was the current row, its preview goes as well.
    if (m_current < 0)
        clearPreview();
    notify();
}

// Returns true when the kind may go on (nothing pending there, committed, or dropped); false only
// when the user chose to add the item but it could not be committed.
bool ProgrammeEditor::settlePending(ProgrammeKind kind)
{
    if (m_pending != kind)
        return true;
    // The question decides between adding the pending item to the history and dropping it.
    if (m_questions.askAddPending())
        return commitPending();
    dropPending();
    return true;
}

// Takes new settings and renames every command already in the history.
void ProgrammeEditor::setSettings(EditorSettings settings)
{
    m_settings = std::move(settings);
    // The edits already made are named in the new language. The stacks hand out their
    // commands as const; every one of them is ours, and only its text changes.
    for (const auto &stack : m_stacks)
        for (int i = 0; i < stack->count(); ++i)
            static_cast<ProgrammeEditCommand *>(const_cast<QUndoCommand *>(stack->command(i)))
                ->rename(m_settings.editNames);
    // The open page lists the effects under their new names (a change of language).
    if (m_page.page)
        fillEffects(*m_page.page);
}

// The name list of an open animation page is replaced at once; other pages take it when the
// animation page opens.
void ProgrammeEditor::setAnimations(AnimationChoices animations)
{
    m_animations = std::move(animations);
    // Only the name list is refreshed; positions already chosen stay.
    if (m_page.page == EditorPage::Animation)
        m_page.animations = m_animations.names;
}

// Sends the pending change to the listener and resets it, so each change is reported once.
void ProgrammeEditor::notify()
{
    // `std::exchange` empties `m_change` even when no listener is set.
    const ProgrammeChange change = std::exchange(m_change, ProgrammeChange());
    if (m_changed)
        m_changed(change);
}

// Without an edited kind, the normal programme is used.
Programme &ProgrammeEditor::programme()
{
    return m_model.programme(m_kind.value_or(ProgrammeKind::Normal));
}

const Programme &ProgrammeEditor::programme() const
{
    return m_model.programme(m_kind.value_or(ProgrammeKind::Normal));
}

// Returns the item shown on the page, which may be the pending row, or null when no kind or row is
// selected.
ProgrammeItem *ProgrammeEditor::current()
{
    // Bounded by the full count, so the pending last row counts as current.
    if (!m_kind || m_current < 0 || m_current >= programme().count)
        return nullptr;
    return &programme().item(m_current);
}

// The number of rows the user has added for good, excluding a pending item in that kind.
int ProgrammeEditor::committedCount(ProgrammeKind kind) const
{
    const int count = m_model.programme(kind).count;
    return m_pending == kind ? count - 1 : count;
}

// Without an edited kind the normal programme's limit applies.
int ProgrammeEditor::aniLimit() const
{
    return m_kind == ProgrammeKind::Special ? m_settings.speAniTotal : m_settings.aniTotal;
}

// Counts animation items by their `name` code; a pending animation is included, which
// `chooseAnimation` subtracts.
int ProgrammeEditor::animationCount() const
{
    const auto items = programme().items();
    return int(std::count_if(items.begin(), items.end(),
                             [](const ProgrammeItem &item) { return IsAnimationKind(item.name); }));
}

// Every row of the model, the pending one included.
QList<ItemRow> ProgrammeEditor::masterRows(ProgrammeKind kind) const
{
    QList<ItemRow> rows;
    for (const ProgrammeItem &item : m_model.programme(kind).items())
        rows.append({item.caption, item.enabled});
    return rows;
}

// The rows the lists show: the master rows cut down to the committed count, so a pending item
// never appears in a list.
QList<ItemRow> ProgrammeEditor::rows(ProgrammeKind kind) const
{
    QList<ItemRow> rows = masterRows(kind);
    rows.resize(committedCount(kind));
    return rows;
}

// Opens a programme for editing under a model family; the Text2 button is on only for the HD and
// BC families.
void ProgrammeEditor::beginEditing(ProgrammeKind kind, ModelFamily family)
{
    setEditedKind(kind);
    m_family = family;
    m_page.kindButtonsEnabled = true;
    // Any other family leaves `addItem(Text2)` refused.
    m_page.text2ButtonEnabled = family == ModelFamily::HD || family == ModelFamily::BC;
    notify();
}

// Updates the lists after `replaceProgramme`; exactly one notification is sent, from `setEnableof`
// or at the end.
void ProgrammeEditor::showReplaced(ProgrammeKind kind)
{
    // A pending item of the other kind may still be waiting, and then OK stays usable.
    m_page.okEnabled = m_pending.has_value();
    // The replaced programme's selection no longer refers to anything, so it is cleared when that
    // kind is edited.
    if (m_kind == kind) {
        m_current = -1;
        (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = -1;
    }
    // A programme with rows enables the list area and the list of its own kind.
    if (m_model.programme(kind).count > 0) {
        m_lists.areaEnabled = true;
        setEnableof(kind == ProgrammeKind::Normal);
        return;
    }
    // An empty programme leaves the list area as it was.
    notify();
}

// Empties the pending last slot and counts one fewer row; no history is touched.
void ProgrammeEditor::discardPending()
{
    if (!m_pending)
        return;
    Programme &pendingProgramme = m_model.programme(*m_pending);
    // The slot is reset as well as uncounted, so snapshots compare equal with and without a
    // dropped item.
    pendingProgramme.item(pendingProgramme.count - 1) = ProgrammeItem();
    pendingProgramme.window(pendingProgramme.count - 1) = DisplayWindow();
    --pendingProgramme.count;
    // The current row is reset only when it was the pending row of the edited kind.
    if (m_kind == m_pending && m_current >= pendingProgramme.count)
        m_current = -1;
    m_pending.reset();
    m_page.okEnabled = false;
}

// Gives the label part of the caption at a position of the edited programme.
QString ProgrammeEditor::label(int position) const
{
    return CaptionLabel(programme().item(position).caption);
}

// --- Pages -------------------------------------------------------------------------------

void ProgrammeEditor::fillEffects(EditorPage page)
{
    // Clock and temperature pages offer every effect, the Texte page the first four and the Text2
    // page the first two.
    const QStringList &all = m_settings.effectNames;
    switch (page) {
    case EditorPage::Time:
    case EditorPage::Temperature:
        // With the 18 default names, the clock page lists 18 entries.
        m_page.effects = all;
        break;
    case EditorPage::Text:
        // `mid` gives fewer names when the settings hold fewer than four.
        m_page.effects = all.mid(0, 4);
        break;
    case EditorPage::Text2:
        m_page.effects = all.mid(0, 2);
        break;
    // Animation and Date pages list no effects, so `load` shows no effect position for them.
    default:
        m_page.effects.clear();
        break;
    }
}

// Sets the page's control visibility for a page type; `load` then refines it per item.
void ProgrammeEditor::openPage(EditorPage page)
{
    m_page.page = page;
    fillEffects(page);
    m_page.animations = page == EditorPage::Animation ? m_animations.names : QStringList();
    // Only the clock, date and temperature pages show the size choice.
    const bool sized
        = page == EditorPage::Time || page == EditorPage::Date || page == EditorPage::Temperature;
    const bool animation = page == EditorPage::Animation;
    m_page.sizeShown = sized;
    m_page.staticShown = animation || page == EditorPage::Date;
    m_page.colourVariantShown = animation;
    // Animation pages show the colour variant; the other pages show the cross, inverse and colour
    // options.
    m_page.crossOptionShown = !animation;
    m_page.inverseShown = !animation;
    m_page.coloursShown = !animation;
    m_page.speedShown = true;
    // The Texte page starts without the pause control; `load` shows it for standing effects.
    m_page.pauseShown = page != EditorPage::Text;
    m_page.pauseEnabled = true;
    m_page.sample.clear();
}

// Speed is enabled only for a current item that is not static and whose effect code is not 1.
void ProgrammeEditor::updateSpeedEnabled()
{
    const ProgrammeItem *item = current();
    // With no current item, speed is disabled.
    m_page.speedEnabled = item && !item->isStatic && item->inmode != 1;
}

// Replaces the preview request for the current item and bumps the serial, so a listener restarts
// the preview even when the new request looks like the old one.
void ProgrammeEditor::restartPreview(PreviewCause cause)
{
    const ProgrammeItem *item = current();
    // The serial is read before `m_preview` is overwritten, since the new request starts with its
    // own default serial.
    const int serial = m_preview.serial + 1;
    m_preview = item ? PreviewOf(*item, cause, m_animations) : PreviewRequest();
    // A movie name is resolved to a file under the picture folder; text and live previews keep
    // their path.
    if (m_preview.show == PreviewRequest::Show::Movie && !m_preview.path.isEmpty())
        m_preview.path = MovieClip::movieFile(m_pictures.folder(), m_preview.path);
    m_preview.serial = serial;
}

// An empty request with the next serial stops the preview shown.
void ProgrammeEditor::clearPreview()
{
    // Like `restartPreview`, it increments the serial so even a repeated clear reaches the
    // listener.
    const int serial = m_preview.serial + 1;
    m_preview = PreviewRequest();
    m_preview.serial = serial;
}

// Fills the page from the current item and restarts the preview for `cause`; without a current
// item it only clears the preview.
void ProgrammeEditor::load(PreviewCause cause)
{
    ProgrammeItem *item = current();
    // With no current item, the page keeps its last contents.
    if (!item) {
        clearPreview();
        return;
    }
    // The page is reopened only when the item's kind needs another page, so a reload keeps the
    // page's visibility state.
    const EditorPage page = PageOfKind(item->kind());
    if (m_page.page != page)
        openPage(page);

    // The outline players and the cross option follow whether any cross code is set.
    m_page.outlinePlayersShown = item->crossOption() != 0;
    m_page.crossOption = item->crossOption() != 0;
    m_page.crossOptionEnabled = page != EditorPage::Animation;
    m_page.inverse = item->isInverse();
    m_page.textWhite = item->isTextWhite();
    m_page.outlineWhite = item->isOutlineWhite();
    // Example: an inverse item with a white outline gives "video\CROSS\CROSS2_w.SWF"; neither
    // gives "video\CROSS\CROSS.SWF".
    m_page.outlineMovie
        = QStringLiteral("video\\CROSS\\%1%2")
              .arg(item->isInverse() ? QStringLiteral("CROSS2") : QStringLiteral("CROSS"),
                   m_page.outlineWhite ? QStringLiteral("_w.SWF") : QStringLiteral(".SWF"));
    // Stored values map back to control positions: speed 7 shows position 1 and pause value 1
    // shows position 1.
    m_page.speedPosition = SpeedPositionOfValue(item->inspeed);
    m_page.pausePosition = PausePositionOfValue(item->stoptime);
    m_page.effectPosition = EffectPositionOfCode(item->inmode);
    // An effect code beyond the page's shorter list shows no selection: e.g. code 5 on the Text2
    // page, which lists two effects.
    if (m_page.effectPosition >= m_page.effects.size())
        m_page.effectPosition = -1;

    switch (page) {
    case EditorPage::Time:
    case EditorPage::Date:
    case EditorPage::Temperature:
        // The size class comes from the item's `showlab` bits, not from `fontsize`.
        m_page.sizeClass = SizeClassOf(*item);
        if (page == EditorPage::Temperature)
            m_page.sample = QString::fromUtf8("25°C ");
        else if (page == EditorPage::Time)
            m_page.sample = QStringLiteral("12:30");
        else
            m_page.sample = m_today().toString(QStringLiteral("dd/MM/yyyy"));
        break;
    case EditorPage::Text: {
        // The page text is the item text as stored, without repainting.
        m_page.text = item->text;
        // A size code outside the four known ranges gives -1, and then the size choice keeps the
        // entry it showed.
        const int entry = TexteEntryOfSizeCode(item->sizeCode);
        if (entry >= 0)
            m_page.textSizeEntry = entry;
        // Fontsize 17 is shown as 16 in the point size field.
        m_page.textPointSize = item->fontsize == 17 ? 16 : item->fontsize;
        m_page.bold = item->isBold();
        m_page.italic = item->fontitalic != 0;
        m_page.underline = item->fontunderline != 0;
        // Effect codes 1 and 2 stand still, so the Texte page swaps speed for pause on them.
        const bool standing = item->inmode == 1 || item->inmode == 2;
        m_page.speedShown = !standing;
        m_page.pauseShown = standing;
        break;
    }
    case EditorPage::Text2: {
        // A new Text2 item holds a single blank: the lines start empty.
        const QString text = item->text.trimmed().isEmpty() ? QString() : item->text;
        // The caret keeps its line, and is pulled back to the end of that line when the loaded
        // text is shorter.
        const Text2Lines stored = Text2LinesOf(text);
        m_page.lines.first = stored.first;
        m_page.lines.second = stored.second;
        // Example: caret 6 on a first line that loads as "AB" becomes 2.
        m_page.lines.caret = std::min(
            m_page.lines.caret,
            int((m_page.lines.line == 0 ? m_page.lines.first : m_page.lines.second).size()));
        break;
    }
    case EditorPage::Animation: {
        // Animation kinds count from 1, so kind 1 is list position 0.
        m_page.animationPosition = item->kind() - 1;
        // The callable receives the item kind, and a missing callable counts as no colourless
        // form.
        const int colourless
            = m_animations.colourlessValue ? m_animations.colourlessValue(item->kind()) : 0;
        m_page.colourVariantEnabled = colourless != 0;
        // `dirtext` "0" means the colour form; any other value selects the colourless one.
        m_page.colourVariant = colourless == 0 || item->dirtext == QStringLiteral("0");
        break;
    }
    }

    // Static display and the speed control.
    m_page.isStatic = item->isStatic;
    // Speed is set from the item first; the page-specific rules below then override it.
    updateSpeedEnabled();
    // Only animation and date items have a usable static option.
    m_page.staticEnabled = page == EditorPage::Animation || page == EditorPage::Date;
    if (page == EditorPage::Text)
        m_page.isStatic = false;
    // Text2 always shows as static, without speed, whatever the item stores.
    if (page == EditorPage::Text2) {
        m_page.isStatic = true;
        m_page.speedEnabled = false;
    }
    // A Date item's pause is usable only while it is static.
    if (page == EditorPage::Date)
        m_page.pauseEnabled = item->isStatic;
    // Text2 effects are always usable; other pages follow the lock that a static change can set.
    m_page.effectsEnabled = page == EditorPage::Text2 || m_effectSelectorEnabled;
    // A large clock or temperature item cannot change its effect.
    if ((page == EditorPage::Time || page == EditorPage::Temperature)
        && SizeClassOf(*item) == SizeClass::Large)
        m_page.effectsEnabled = false;
    // Runs after all page fields are set, since `PreviewOf` reads the item as it is now.
    restartPreview(cause);
}

// Writes the effect of a list position into both the in and out codes of the current item, and
// updates the page controls that depend on it.
void ProgrammeEditor::applyEffect(int position, bool restart)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    // Example: position 2 stores code 3; position 16 stores 18.
    const std::uint8_t code = EffectCodeOfPosition(position);
    item->inmode = code;
    item->outmode = code;
    m_page.effectPosition = position;
    // Code 1 disables speed, as in `updateSpeedEnabled`.
    m_page.speedEnabled = code != 1;
    // Texte items swap speed for pause on standing effects, as in `load`.
    if (item->kind() == ItemKind::Texte) {
        const bool standing = code == 1 || code == 2;
        m_page.speedShown = !standing;
        m_page.pauseShown = standing;
    }
    // `showItem` passes false because `load` has already restarted the preview.
    if (restart)
        restartPreview(PreviewCause::EffectChange);
}

// --- Selection and the pending item ------------------------------------------------------

void ProgrammeEditor::selectItem(ProgrammeKind kind, int index)
{
    // The item loaded next reads its bitmaps from the files.
    flushPictures();
    // Changing the selection flushes the pictures first, so the next item's bitmaps are read from
    // the files.
    showItem(kind, index);
}

// Shows a row of a programme on the page, or nothing for an out-of-range index.
void ProgrammeEditor::showItem(ProgrammeKind kind, int index)
{
    // While the whole-programme preview runs, only rows of its own kind can be shown.
    if (m_previewRunning && kind != m_kind)
        return;
    // Any pending item is dropped when another row is shown, even one of the other kind.
    if (m_pending)
        discardPending();
    // The lock a static option put on the effects belongs to the item it was changed on.
    if (kind != m_kind || index != m_current)
        m_effectSelectorEnabled = true;
    // Also switches the active undo stack to the shown kind.
    setEditedKind(kind);
    // Only committed rows can be shown, so the pending row's index counts as out of range.
    if (index < 0 || index >= committedCount(kind)) {
        m_current = -1;
        (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = -1;
        clearPreview();
        notify();
        return;
    }
    // The selected row of that kind's list follows the shown row.
    m_current = index;
    (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = index;
    ProgrammeItem &item = programme().item(index);
    // `openPage` always runs here, resetting the page's visibility before `load`.
    const EditorPage page = PageOfKind(item.kind());
    openPage(page);
    // Options are usable on an existing row; `addItem` greys them for a new one.
    m_page.optionsEnabled = true;
    // Loads with the default cause and restarts the preview.
    load();
    // Clock, temperature and text items take their effect again (it restarts the preview).
    if (page == EditorPage::Time || page == EditorPage::Temperature || page == EditorPage::Text
        || page == EditorPage::Text2) {
        // The stored effect code is turned into a position and applied again, rewriting both in
        // and out codes from that position.
        const int position = EffectPositionOfCode(item.inmode);
        if (position >= 0)
            applyEffect(position, false);
        // Text2 never has speed; the others recompute it after the effect is applied.
        if (page == EditorPage::Text2)
            m_page.speedEnabled = false;
        else
            updateSpeedEnabled();
    }
    // A text item whose pictures are still to be drawn shows them from memory.
    if (item.isText() && isUnpainted(kind, item.dirtext)) {
        // Painting removes the name from the unpainted set, so this happens once per name until an
        // undo or redo marks it again.
        const TextItemPainter::Result painted = paint(kind, item);
        notePictureOutcome(painted.error);
        // The painted image replaces what the text preview would read from disk.
        m_preview.image = painted.preview;
    }
    notify();
}

// Adds a new item of a page's type as a pending last row; refused while there is no edited kind or
// while the whole-programme preview runs.
void ProgrammeEditor::addItem(EditorPage page)
{
    // No item can be added without an edited kind or during the whole-programme preview.
    if (!m_kind || m_previewRunning)
        return;
    if (page == EditorPage::Animation) {
        runAnimationButton();
        return;
    }
    // Text2 is refused when the family has no Text2 button.
    if (page == EditorPage::Text2 && !m_page.text2ButtonEnabled)
        return;
    // At most one item is pending, so an earlier one is dropped first.
    discardPending();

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
    // The animation case is not reached here, since animation pages return above.
    case EditorPage::Animation:
        request.entry = ChooserEntry::Text2;
        break;
    }
    // The counter from before the add is kept so the insertion's before snapshot can restore it on
    // undo.
    m_counterBeforePending = m_model.bitmapCounter;
    // `AddItem` writes the new item into the model, and `added.position` tells its row.
    const AddItemResult added = AddItem(m_model, m_pictures, request);
    if (!added.added) {
        m_lastError = added.error;
        notify();
        return;
    }
    // The new item is pending in the edited kind and OK becomes usable.
    m_pending = *m_kind;
    m_page.okEnabled = true;
    // The pending row becomes current, so field edits reach it through `edit` without history.
    m_current = added.position;
    ProgrammeItem &item = programme().item(m_current);
    // The editor's sizes: clock and temperature medium, the date keeps its size or takes small.
    if (page == EditorPage::Time || page == EditorPage::Temperature) {
        // Clock and temperature items start medium: size bits 3, fontsize 12, size code 0x30.
        const SizeClassFields medium = FieldsOfSizeClass(SizeClass::Medium);
        item.setSizeBits(medium.showlabHigh);
        item.fontsize = medium.fontsize;
        item.sizeCode = medium.sizeCode;
    } else if (page == EditorPage::Date) {
        const SizeClassFields small = FieldsOfSizeClass(SizeClass::Small);
        item.setSizeBits(small.showlabHigh);
        item.fontsize = small.fontsize;
        item.sizeCode = small.sizeCode;
    } else if (page == EditorPage::Text) {
        m_page.textSizeEntry = 0;
        m_page.text.clear();
    } else if (page == EditorPage::Text2) {
        m_page.lines = Text2Lines();
    }
    // The page opens after the item's fields are set.
    openPage(page);
    // A kind button opens its page with the options grey, except the Date page.
    m_page.optionsEnabled = page == EditorPage::Date;
    // A new item starts with the effect lock lifted.
    m_effectSelectorEnabled = true;
    // `load` shows the new item's values; the effect position shown is then overridden below.
    load();
    // The Texte page shows position 2 and the clock, temperature and Text2 pages position 0; only
    // the page display changes, not the item.
    if (page == EditorPage::Text)
        m_page.effectPosition = 2;
    else if (page != EditorPage::Date)
        m_page.effectPosition = 0;
    notify();
}

// Opens the animation page on the first animation and adds it as the pending item; refused without
// an edited kind or during the preview.
void ProgrammeEditor::runAnimationButton()
{
    if (!m_kind || m_previewRunning)
        return;
    openPage(EditorPage::Animation);
    // With no animation names, the page opens with nothing chosen and nothing is added.
    m_page.animationPosition = m_animations.names.isEmpty() ? -1 : 0;
    if (m_animations.names.isEmpty()) {
        notify();
        return;
    }
    // Choosing the first animation adds it as the pending item.
    chooseAnimation(0);
}

// Replaces the pending item with the animation at `index`, unless the programme already holds its
// limit of animations.
void ProgrammeEditor::chooseAnimation(int index)
{
    // An index outside the name list is ignored.
    if (!m_kind || m_previewRunning || index < 0 || index >= m_animations.names.size())
        return;
    // The pending item does not count against the limit: it is replaced.
    const int pendingAnimation
        = m_pending == m_kind && IsAnimationKind(programme().item(programme().count - 1).name) ? 1
                                                                                               : 0;
    // Example: limit 15 with 15 animations where the pending one is one of them gives 14 and is
    // allowed; 15 committed animations are refused.
    if (animationCount() - pendingAnimation >= aniLimit())
        return;
    // The older pending item goes before the new one is added.
    discardPending();
    AddItemRequest request;
    request.kind = *m_kind;
    request.family = m_family;
    request.entry = ChooserEntry::Animation;
    request.animationIndex = index;
    request.animationName = m_animations.names.value(index);
    // As in `addItem`, the counter before the add is kept for `commit`.
    m_counterBeforePending = m_model.bitmapCounter;
    const AddItemResult added = AddItem(m_model, m_pictures, request);
    if (!added.added) {
        m_lastError = added.error;
        notify();
        return;
    }
    // The chosen animation becomes the pending item and the current row.
    m_pending = *m_kind;
    m_page.okEnabled = true;
    m_current = added.position;
    openPage(EditorPage::Animation);
    m_page.optionsEnabled = true;
    m_effectSelectorEnabled = true;
    load();
    notify();
}

// Makes the pending item a committed row and records the insertion; a full programme keeps the
// item pending and only notifies.
void ProgrammeEditor::commit()
{
    if (!m_kind)
        return;
    const ProgrammeKind kind = *m_kind;
    // The lists of the edited kind are enabled even when nothing is committed.
    enableLists(kind == ProgrammeKind::Normal);
    // Nothing is committed unless an item of the edited kind is pending and the programme has room
    // for it.
    if (!m_pending || m_pending != kind || committedCount(kind) >= MaxItems(kind)) {
        notify();
        return;
    }
    // Pictures are written before the snapshot, as in `replaceProgramme`.
    flushPictures();
    // Taken while the item is still pending, so it excludes the new row.
    Snapshot before = committedSnapshot(kind);
    // Undo then restores the counter from before the item was added, not the one after.
    before.bitmapCounter = m_counterBeforePending;
    m_pending.reset();
    m_page.okEnabled = false;
    m_lists.areaEnabled = true;
    m_lists.normalPreviewEnabled = kind == ProgrammeKind::Normal;
    m_lists.specialPreviewEnabled = kind == ProgrammeKind::Special;
    // The new row is the last one.
    m_current = programme().count - 1;
    (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = m_current;
    // After the pending mark is cleared, `record` sees the new row in its after snapshot.
    record(kind, std::move(before),
           {ProgrammeChange::What::RowsInserted, kind, m_current, m_current},
           {EditName::Kind::Add, itemName(kind, m_current), {}});
    // The brightness listener is told the kind whose programme grew.
    if (m_brightnessReload)
        m_brightnessReload(kind);
    notify();
}

// --- The list buttons --------------------------------------------------------------------

void ProgrammeEditor::moveUp()
{
    // Needs a committed row with one above it.
    if (!m_kind || m_current <= 0 || m_current >= committedCount(*m_kind))
        return;
    const ProgrammeKind kind = *m_kind;
    // A pending item is dropped so the snapshot and the swap see only committed rows.
    discardPending();
    Snapshot before = committedSnapshot(kind);
    Programme &list = programme();
    const int i = m_current;
    ProgrammeItem &upper = list.item(i - 1);
    ProgrammeItem &lower = list.item(i);
    // Position numbers and display-window prefixes stay where they are; labels and fields move.
    const QString upperHead = CaptionHead(upper.caption);
    // `CaptionHead` keeps everything up to the first ':', display-window prefix included.
    const QString lowerHead = CaptionHead(lower.caption);
    // Swapping moves every field, the caption included, which the next two lines repair.
    std::swap(upper, lower);
    upper.caption = upperHead + CaptionLabel(upper.caption);
    lower.caption = lowerHead + CaptionLabel(lower.caption);
    // The display windows swap with the items, while the caption heads stay with their rows.
    std::swap(list.window(i - 1), list.window(i));
    // Recorded as a move from row `i` to row `i - 1`, which `applySnapshot` shows.
    record(kind, std::move(before), {ProgrammeChange::What::RowsMoved, kind, i, i, i - 1},
           {EditName::Kind::Move, itemName(kind, i - 1), {}});
    // Selecting the moved row flushes pictures and reloads the page.
    selectItem(kind, i - 1);
}

void ProgrammeEditor::moveDown()
{
    // Needs a committed row with one below it.
    if (!m_kind || m_current < 0 || m_current + 1 >= committedCount(*m_kind))
        return;
    const ProgrammeKind kind = *m_kind;
    const int i = m_current;
    // The pending item goes before the snapshot, as in `moveUp`.
    discardPending();
    Snapshot before = committedSnapshot(kind);
    Programme &list = programme();
    ProgrammeItem &upper = list.item(i);
    ProgrammeItem &lower = list.item(i + 1);
    const QString upperHead = CaptionHead(upper.caption);
    const QString lowerHead = CaptionHead(lower.caption);
    std::swap(upper, lower);
    upper.caption = upperHead + CaptionLabel(upper.caption);
    lower.caption = lowerHead + CaptionLabel(lower.caption);
    // As in `moveUp`, windows swap with the items while caption heads stay with the rows.
    std::swap(list.window(i), list.window(i + 1));
    record(kind, std::move(before), {ProgrammeChange::What::RowsMoved, kind, i, i, i + 1},
           {EditName::Kind::Move, itemName(kind, i + 1), {}});
    selectItem(kind, i + 1);
}

// Removes the selected row, shifts the rows below it up and records the removal.
void ProgrammeEditor::deleteItem()
{
    if (!m_kind)
        return;
    const ProgrammeKind kind = *m_kind;
    // While an item is pending, the selection of the displayed list is the one deleted.
    int &selected
        = kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial;
    // A pending row is current while pending, so the list's own selection names the row to delete.
    const int removed = m_pending == m_kind ? selected : m_current;
    // Without a valid committed row, the user is asked to select one.
    if (removed < 0 || removed >= committedCount(kind)) {
        m_questions.tellSelectItem();
        return;
    }
    // The pending item goes before the snapshot and the shift.
    discardPending();
    Snapshot before = committedSnapshot(kind);
    EditName name {EditName::Kind::Remove, itemName(kind, removed), {}};
    Programme &list = programme();
    // Example: deleting row 1 of 4 moves row 2 up with caption "2:" plus its label, and row 3 up
    // with "3:".
    for (int i = removed; i + 1 < list.count; ++i) {
        list.item(i) = list.item(i + 1);
        // Renumbered; a display-window prefix is not carried over.
        list.item(i).caption = QString::number(i + 1) + u':' + CaptionLabel(list.item(i).caption);
        list.window(i) = list.window(i + 1);
    }
    // The freed last slot is reset, so snapshots compare equal to a programme that never held it.
    --list.count;
    // Emptying the freed slot keeps snapshot comparisons exact.
    list.item(list.count) = ProgrammeItem();
    list.window(list.count) = DisplayWindow();
    record(kind, std::move(before), {ProgrammeChange::What::RowsRemoved, kind, removed, removed},
           std::move(name));
    // Nothing stays selected: a second press asks for an item instead of deleting the next.
    m_lists.areaEnabled = committedCount(kind) > 0;
    // Both the page's current row and the list selection are cleared.
    m_current = -1;
    selected = -1;
    clearPreview();
    notify();
}

// Empties a programme as one undoable edit; `strong` skips the confirmation, and a refusal returns
// false after re-enabling the lists.
bool ProgrammeEditor::clearProgramme(ProgrammeKind kind, bool strong)
{
    // When the user refuses, the lists are re-enabled and nothing changes.
    if (!strong && !m_questions.confirmDeleteAll()) {
        setEnableof(kind == ProgrammeKind::Normal);
        return false;
    }
    // A pending item of the other kind stays.
    if (m_pending == kind)
        discardPending();
    Snapshot before = committedSnapshot(kind);
    // The count before clearing gives the removed range.
    const int count = m_model.programme(kind).count;
    // Every item goes with its display window; the other programme keeps its own.
    Programme &list = m_model.programme(kind);
    // Every slot is reset, not only the counted rows.
    for (int i = 0; i < ProgrammeSlots; ++i) {
        list.item(i) = ProgrammeItem();
        list.window(i) = DisplayWindow();
    }
    list.count = 0;
    // Example: clearing 5 rows records rows 0..4; an empty programme records 0..0, and record
    // skips it when nothing changed.
    record(kind, std::move(before),
           {ProgrammeChange::What::RowsRemoved, kind, 0, std::max(0, count - 1)},
           {EditName::Kind::Clear, {}, {}});
    // A pending item of the other kind keeps OK usable.
    m_page.okEnabled = m_pending.has_value();
    m_lists.areaEnabled = false;
    (kind == ProgrammeKind::Normal ? m_lists.selectedNormal : m_lists.selectedSpecial) = -1;
    if (m_kind == kind)
        m_current = -1;
    notify();
    return true;
}

// Asks before clearing the edited programme; once cleared, the first animation is offered as a new
// pending item.
void ProgrammeEditor::deleteAll()
{
    if (!m_kind)
        return;
    if (!clearProgramme(*m_kind, false))
        return;
    // After a confirmed clear, the first animation becomes the pending item.
    runAnimationButton();
}

// Switches a committed row on or off as an undoable field edit; an unchanged value records
// nothing.
void ProgrammeEditor::setActive(ProgrammeKind kind, int index, bool active)
{
    // The pending row cannot be switched on or off.
    if (index < 0 || index >= committedCount(kind))
        return;
    ProgrammeItem &item = m_model.programme(kind).item(index);
    // Nothing is recorded when the flag already has this value.
    if (item.enabled == active)
        return;
    // Records through `edit`, which leaves the pending row out of the history.
    edit(kind, index, [&item, active] { item.enabled = active; });
    notify();
}

// Copies a display window between committed rows of the normal programme only, giving the target
// the source's caption prefix.
void ProgrammeEditor::copyDisplayWindow(int source, int target)
{
    const ProgrammeKind kind = ProgrammeKind::Normal;
    const int count = committedCount(kind);
    // A row cannot copy onto itself, and pending rows are out of range.
    if (source < 0 || target < 0 || source >= count || target >= count || source == target)
        return;
    Programme &list = m_model.programme(kind);
    edit(kind, target, [&list, source, target] {
        list.window(target) = list.window(source);
        ProgrammeItem &item = list.item(target);
        // The caption becomes the source's prefix, the target's own number and its label, e.g.
        // "dd/mm To dd/mm  4:Clock".
        item.caption = DisplayWindowPrefix(list.item(source).caption) + QString::number(target + 1)
            + u':' + CaptionLabel(item.caption);
    });
    // Selecting the target shows it with its new window.
    selectItem(kind, target);
}

// Enables exactly one of the two lists.
void ProgrammeEditor::enableLists(bool normal)
{
    m_lists.normalEnabled = normal;
    m_lists.specialEnabled = !normal;
}

void ProgrammeEditor::setEnableof(bool normal)
{
    enableLists(normal);
    notify();
}

// Turns both lists on or off together.
void ProgrammeEditor::setEnableALL(bool enabled)
{
    m_lists.normalEnabled = enabled;
    m_lists.specialEnabled = enabled;
    notify();
}

// --- Field operations --------------------------------------------------------------------

void ProgrammeEditor::changeCurrentItem(const std::function<void(ProgrammeItem &)> &apply,
                                        MergeKey mergeKey)
{
    // Does nothing without a current item.
    ProgrammeItem *item = current();
    if (!item)
        return;
    // `apply` runs on the current item through `editCurrent` with the merge key.
    editCurrent([&] { apply(*item); }, mergeKey);
    notify();
}

// Changes a Texte item and repaints it inside the same edit.
void ProgrammeEditor::changeTexteItem(const std::function<void(ProgrammeItem &)> &apply)
{
    ProgrammeItem *item = current();
    if (!item || item->kind() != ItemKind::Texte)
        return;
    // Painting inside the edit keeps the new text and pictures in the same undo step.
    changeCurrentItem([&](ProgrammeItem &texte) {
        apply(texte);
        renderText();
    });
}

// Sets the effect at a position of the page's list; positions outside the list are ignored.
void ProgrammeEditor::setEffect(int position)
{
    ProgrammeItem *item = current();
    // Bounded by the page's list, which is shorter on the Texte and Text2 pages.
    if (!item || position < 0 || position >= m_page.effects.size())
        return;
    editCurrent([&] {
        // Choosing an effect makes the page's options usable.
        m_page.optionsEnabled = true;
        applyEffect(position, true);
        // Texte effects above code 2 move the text, so it is painted again.
        if (item->kind() == ItemKind::Texte && item->inmode > 2)
            renderText();
    });
    notify();
}

// Sets the speed of a list position and reloads the page; `MergeSpeed` merges one drag of the
// track bar into one undo step.
void ProgrammeEditor::setSpeed(int position)
{
    changeCurrentItem(
        [&](ProgrammeItem &item) {
            item.inspeed = SpeedValueOfPosition(position);
            // Reloading updates the position shown and the preview speed.
            load();
        },
        MergeSpeed);
}

// Sets the pause of a position; `MergePause` merges drags the same way.
void ProgrammeEditor::setPause(int position)
{
    changeCurrentItem(
        [&](ProgrammeItem &item) {
            item.stoptime = PauseValueOfPosition(position);
            load();
        },
        MergePause);
}

// Applies the static option's rules to the current item; the caller must make sure an item is
// current.
void ProgrammeEditor::applyStaticRules(bool isStatic)
{
    ProgrammeItem *item = current();
    const int kind = item->kind();
    // Animation and Date items store the flag itself; Date also changes its effect.
    if (IsAnimationKind(kind) || kind == ItemKind::Date) {
        item->isStatic = isStatic;
        if (kind == ItemKind::Date) {
            // Static gives effect position 0 (code 1) and non-static position 2 (code 3), and the
            // effect selector is locked for the Date item.
            const std::uint8_t code = EffectCodeOfPosition(isStatic ? 0 : 2);
            item->inmode = code;
            item->outmode = code;
            m_effectSelectorEnabled = false;
            // A large Date item drops to medium when the option changes.
            if (SizeClassOf(*item) == SizeClass::Large) {
                const SizeClassFields medium = FieldsOfSizeClass(SizeClass::Medium);
                item->setSizeBits(medium.showlabHigh);
                item->fontsize = medium.fontsize;
                item->sizeCode = medium.sizeCode;
            }
        }
        return;
    }
    // Example: a clock with effect 3 turned static goes to the other branch: effect 1, selector
    // locked, static stored. Unchecked with effect 1 it goes there too: selector open, static
    // cleared.
    if ((!isStatic && item->inmode != 1) || kind == ItemKind::Text2) {
        item->isStatic = false;
        m_effectSelectorEnabled = !isStatic;
        if (isStatic) {
            item->inmode = 1;
            item->outmode = 1;
        }
    } else {
        // Static forces the standing effect 1 before the flag is stored.
        if (isStatic) {
            item->inmode = 1;
            item->outmode = 1;
        }
        m_effectSelectorEnabled = !isStatic;
        item->isStatic = isStatic;
    }
}

// Applies the static rules and reloads with `StaticChange`, which makes clock and Date previews
// play their prepared movies.
void ProgrammeEditor::setStatic(bool isStatic)
{
    changeCurrentItem([&](ProgrammeItem &item) {
        applyStaticRules(isStatic);
        // `load` runs before the page overrides below, which it would otherwise reset.
        load(PreviewCause::StaticChange);
        // A Date item swaps pause and speed with the option.
        if (item.kind() == ItemKind::Date) {
            m_page.pauseEnabled = isStatic;
            m_page.speedEnabled = !isStatic;
        }
        // Fontsize 16 is the large size class, where effects cannot change.
        if (item.fontsize == 16)
            m_page.effectsEnabled = false;
        m_page.isStatic = isStatic;
    });
}

// Turns the outline on or off for items other than animations.
void ProgrammeEditor::setCrossOption(bool on)
{
    ProgrammeItem *item = current();
    if (!item || IsAnimationKind(item->kind()))
        return;
    changeCurrentItem([&](ProgrammeItem &shown) {
        // An outline that comes on takes code 2 when the outline is white, else 1.
        shown.setCrossOption(on ? (shown.isOutlineWhite() ? 2 : 1) : 0);
        m_page.crossOption = on;
        m_page.outlinePlayersShown = on;
        restartPreview();
    });
}

void ProgrammeEditor::setInverse(bool on)
{
    changeCurrentItem([&](ProgrammeItem &item) {
        item.setInverse(on);
        load();
    });
}

// Sets the text colour and reloads, which picks a matching prepared movie.
void ProgrammeEditor::setTextWhite(bool white)
{
    changeCurrentItem([&](ProgrammeItem &item) {
        item.setTextWhite(white);
        load();
    });
}

// Sets the outline colour and, when the outline is lit, its cross code.
void ProgrammeEditor::setOutlineWhite(bool white)
{
    changeCurrentItem([&](ProgrammeItem &item) {
        item.setOutlineWhite(white);
        // The lit outline takes the new colour.
        if (item.crossOption() != 0)
            item.setCrossOption(white ? 2 : 1);
        load();
    });
}

// Changes the size class of a clock, date or temperature item; other kinds are ignored.
void ProgrammeEditor::setSizeClass(SizeClass size)
{
    ProgrammeItem *item = current();
    if (!item)
        return;
    const int kind = item->kind();
    // Only these three kinds have size classes.
    if (kind != ItemKind::Heure && kind != ItemKind::Date && kind != ItemKind::Temperature)
        return;
    editCurrent([&] {
        const SizeClassFields fields = FieldsOfSizeClass(size);
        item->setSizeBits(fields.showlabHigh);
        item->fontsize = fields.fontsize;
        item->sizeCode = fields.sizeCode;
        // A large temperature item is set to effect code 3 for in and out.
        if (kind == ItemKind::Temperature && size == SizeClass::Large) {
            item->inmode = 3;
            item->outmode = 3;
        }
        load();
    });
    notify();
}

// Sets a Texte size entry; e.g. entry 3 stores fontsize 17 and shows 16.
void ProgrammeEditor::setTextSize(int entry)
{
    changeTexteItem([&](ProgrammeItem &item) {
        item.fontsize = TexteFontSizeOfEntry(entry);
        item.sizeCode = TexteSizeCodeOfEntry(entry);
        m_page.textSizeEntry = entry;
        // The point size field shows 16 for fontsize 17, as in `load`.
        m_page.textPointSize = item.fontsize == 17 ? 16 : item.fontsize;
    });
}

// Toggles bold, then repaints the Texte item.
void ProgrammeEditor::toggleBold()
{
    changeTexteItem([&](ProgrammeItem &item) {
        item.setBold(!item.isBold());
        m_page.bold = item.isBold();
    });
}

void ProgrammeEditor::toggleItalic()
{
    changeTexteItem([&](ProgrammeItem &item) {
        item.fontitalic = item.fontitalic ? 0 : 1;
        m_page.italic = item.fontitalic != 0;
    });
}

void ProgrammeEditor::toggleUnderline()
{
    changeTexteItem([&](ProgrammeItem &item) {
        item.fontunderline = item.fontunderline ? 0 : 1;
        m_page.underline = item.fontunderline != 0;
    });
}

// Paints the current text item, stores the painted text and shows the painted image as the
// preview.
void ProgrammeEditor::renderText()
{
    ProgrammeItem *item = current();
    if (!item || !item->isText())
        return;
    // Painting clears the item's name from the unpainted set.
    const TextItemPainter::Result painted = paint(m_kind.value_or(ProgrammeKind::Normal), *item);
    notePictureOutcome(painted.error);
    item->text = painted.text;
    // The item text becomes what the painter returns.
    const QImage preview = painted.preview;
    if (item->kind() == ItemKind::Texte)
        m_page.text = painted.text;
    // The options follow the text: grey while it is empty.
    m_page.optionsEnabled = !item->text.trimmed().isEmpty();
    // The restart resets `m_preview`, so the image must be set after it.
    restartPreview();
    // The painted image is shown at once instead of a file on disk.
    m_preview.image = preview;
    // Pictures the painter still holds make it ask, through `m_pauseRequest`, for a later
    // `typingPaused`.
    if (m_painter.hasUnwritten() && m_pauseRequest)
        m_pauseRequest();
}

// Writes what typing left unwritten; notifies when the write fails, or when an earlier failure may
// now have cleared.
void ProgrammeEditor::typingPaused()
{
    const bool wasFailing = !m_lastError.isEmpty();
    // A flush that succeeds with no earlier error sends nothing.
    if (!flushPictures() || wasFailing)
        notify();
}

bool ProgrammeEditor::isUnpainted(ProgrammeKind kind, const QString &dirtext) const
{
    return m_unpainted[size_t(kind == ProgrammeKind::Special)].contains(dirtext);
}

// Removes the name from the unpainted set before painting, so a failure is not retried from the
// set.
TextItemPainter::Result ProgrammeEditor::paint(ProgrammeKind kind, const ProgrammeItem &item)
{
    m_unpainted[size_t(kind == ProgrammeKind::Special)].remove(item.dirtext);
    return item.kind() == ItemKind::Text2 ? m_painter.paintText2(item) : m_painter.paintTexte(item);
}

// An error is kept; no error clears it only when nothing is left unwritten.
void ProgrammeEditor::notePictureOutcome(const QString &error)
{
    if (!error.isEmpty())
        m_lastError = error;
    else if (!hasUnwrittenPictures())
        m_lastError.clear(); // written at once, or nothing left that failed
}

// True while held pictures, unpainted names in either programme, or the painter's own unwritten
// pictures remain.
bool ProgrammeEditor::hasUnwrittenPictures() const
{
    return !m_heldPictures.isEmpty() || !m_unpainted[0].isEmpty() || !m_unpainted[1].isEmpty()
        || m_painter.hasUnwritten();
}

// Writes every outstanding picture and returns whether all writes succeeded; the first error found
// is kept in `m_lastError`.
bool ProgrammeEditor::flushPictures()
{
    // Nothing outstanding means success without touching `m_lastError`.
    if (!hasUnwrittenPictures())
        return true;
    QString error;
    // Oldest first, so the newest pictures of a name are the ones left on disk: those a
    // programme file brought, the items undo or redo brought back (drawn as they are now),
    // then what the typing holds.
    // A picture that cannot be written stays held: the next write tries it again, and a save
    // stops on it instead of storing what the disk holds.
    for (auto it = m_heldPictures.begin(); it != m_heldPictures.end();) {
        // Each failure reason is read, but only the first one found is kept.
        QString why;
        // A picture that was written leaves the held set.
        if (m_pictures.write(it.key(), it.value(), &why)) {
            it = m_heldPictures.erase(it);
            continue;
        }
        if (error.isEmpty())
            error = why;
        ++it;
    }
    // Both programmes are repainted, whichever is edited.
    for (const ProgrammeKind kind : {ProgrammeKind::Normal, ProgrammeKind::Special}) {
        const Programme &list = m_model.programme(kind);
        // The loop stops early once every unpainted name of that kind has been painted.
        for (int i = 0;
             i < list.count && !m_unpainted[size_t(kind == ProgrammeKind::Special)].isEmpty();
             ++i) {
            const ProgrammeItem &item = list.item(i);
            if (!item.isText() || !isUnpainted(kind, item.dirtext))
                continue;
            // `paint` removes the name from the set, which ends the loop once the set is empty.
            const QString why = paint(kind, item).error;
            if (!why.isEmpty() && error.isEmpty())
                error = why;
        }
        // Names no item holds any more need no pictures.
        m_unpainted[size_t(kind == ProgrammeKind::Special)].clear();
    }
    // The painter's own unwritten pictures are written last.
    const QString written = m_painter.flush();
    if (error.isEmpty())
        error = written;
    // A write that succeeds clears the failure of an earlier one.
    m_lastError = error;
    // `m_lastError` always takes the result here, empty on success.
    return error.isEmpty();
}

// Replaces the text of a current Texte item and repaints it; `MergeText` makes one undo step per
// burst of typing.
void ProgrammeEditor::setText(const QString &text)
{
    ProgrammeItem *item = current();
    if (!item || item->kind() != ItemKind::Texte)
        return;
    // The text and its pictures change in one edit.
    editCurrent(
        [&] {
            item->text = text;
            renderText();
        },
        MergeText);
    notify();
}

// Passes one key to the Text2 line editor and stores the lines as the item text when they changed.
void ProgrammeEditor::text2Key(Text2Key key, QChar character)
{
    ProgrammeItem *item = current();
    if (!item || item->kind() != ItemKind::Text2)
        return;
    editCurrent(
        [&] {
            const Text2Lines before = m_page.lines;
            // The 5 x 7 rule applies when the item's flag is exactly 1.
            m_page.lines = Text2Edit(before, key, character, item->flag5x7 == 1, m_previewRunning);
            // A refused key leaves lines and caret alone, so nothing is painted.
            if (m_page.lines == before)
                return;
            // A caret move changes only page state, so no repaint, and `record` finds no change in
            // the item.
            if (m_page.lines.first != before.first || m_page.lines.second != before.second) {
                item->text = Text2Text(m_page.lines.first, m_page.lines.second);
                renderText();
            }
        },
        MergeText);
    notify();
}

// Places the caret from a click; any line other than 1 means the first, and the caret is clamped
// to the line's length.
void ProgrammeEditor::text2Caret(int line, int caret)
{
    // Any line number other than 1 means the first line.
    m_page.lines.line = line == 1 ? 1 : 0;
    const QString &text = m_page.lines.line == 0 ? m_page.lines.first : m_page.lines.second;
    m_page.lines.caret = std::clamp(caret, 0, int(text.size()));
}

// Switches an animation between colour and colourless; the item stores "0" for colour or the
// colourless value as text.
void ProgrammeEditor::setColourVariant(bool inColour)
{
    ProgrammeItem *item = current();
    if (!item || !IsAnimationKind(item->kind()))
        return;
    // The colourless value is looked up again at each switch, so an animation without one stays
    // "0".
    editCurrent([&] {
        const int colourless
            = m_animations.colourlessValue ? m_animations.colourlessValue(item->kind()) : 0;
        // An animation without a colourless form stays in colour.
        if (colourless == 0)
            item->dirtext = QStringLiteral("0");
        else
            item->dirtext = inColour ? QStringLiteral("0") : QString::number(colourless);
        load();
    });
    notify();
}

// --- The whole-programme preview ---------------------------------------------------------

void ProgrammeEditor::startProgrammePreview(ProgrammeKind kind)
{
    // Refused while one already runs or the programme has no committed rows.
    if (m_previewRunning || committedCount(kind) == 0)
        return;
    // A pending item would be outside the rows the preview steps through.
    discardPending();
    setEditedKind(kind);
    m_previewRunning = true;
    const int count = committedCount(kind);
    // When the first item is selected already, go through the second so the first loads anew.
    if (m_current == 0 && count > 1)
        selectItem(kind, 1);
    // Going through row 1 first makes row 0 a change of item, which lifts the effect lock for it.
    selectItem(kind, 0);
}

void ProgrammeEditor::stopProgrammePreview()
{
    if (!m_previewRunning)
        return;
    m_previewRunning = false;
    // After the preview, the first row of the edited kind is shown.
    selectItem(m_kind.value_or(ProgrammeKind::Normal), 0);
}

void ProgrammeEditor::nextPreviewItem()
{
    if (!m_kind)
        return;
    const int count = committedCount(*m_kind);
    if (count == 0)
        return;
    // Steps to the next committed row, wrapping to 0 after the last or when no row is selected.
    selectItem(*m_kind, m_current < 0 || m_current + 1 >= count ? 0 : m_current + 1);
}

} // namespace tessaro
