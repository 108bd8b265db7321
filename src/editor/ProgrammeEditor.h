#pragma once

#include "core/CrossNumber.h"
#include "core/ProgrammeKind.h"
#include "editor/EditorRules.h"
#include "preview/PreviewRequest.h"
#include "programme/ProgrammeModel.h"

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QUndoGroup;
class QUndoStack;

namespace tessaro {

class PictureStore;
class ProgrammeEditCommand;

// What to do with changes not yet in the programme's file.
enum class UnsavedAnswer { Save, Discard, Cancel };

// The questions the editor asks the user; the main window answers with message boxes, tests
// with scripted answers.
class EditorQuestions
{
public:
    virtual ~EditorQuestions() = default;
    // "DeleteALL" under "SystemMSG", yes / no, no by default.
    virtual bool confirmDeleteAll() = 0;
    // "selectAfun": an operation needs a selected item.
    virtual void tellSelectItem() = 0;
    // The programme of `kind` differs from its file: save it, let the changes go, or stay.
    virtual UnsavedAnswer askSaveChanges(ProgrammeKind kind) = 0;
    // A save or a send starts while an item waits for OK: add it to the programme first? Yes
    // adds it, no drops it.
    virtual bool askAddPending() = 0;
};

// What one change did to a programme, so the lists and the page update from it alone.
struct ProgrammeChange
{
    enum class What {
        None, // only what the window shows changed (page, selection, preview)
        Fields, // fields of rows first..last
        RowsInserted, // rows first..last are new
        RowsRemoved, // rows first..last went
        RowsMoved, // row first now stands at `to`
        Replaced, // the whole programme
    };
    What what = What::None;
    ProgrammeKind programme = ProgrammeKind::Normal;
    int first = -1;
    int last = -1;
    int to = -1;

    bool operator==(const ProgrammeChange &) const = default;
};

// The names of the edits in the Edit menu ("delete 3: Texte"), in the interface language;
// `%1` is the item ("3: Texte").
struct EditNames
{
    QString add = QStringLiteral("ajout de %1");
    QString remove = QStringLiteral("suppression de %1");
    QString move = QStringLiteral("déplacement de %1");
    QString change = QStringLiteral("modification de %1");
    QString typing = QStringLiteral("saisie dans %1");
    QString clear = QStringLiteral("suppression de tous les éléments");
    QString replace = QStringLiteral("remplacement du programme");
};

// The name of one edit, kept as what it is rather than as text, so that it can be said again
// in another language: which name, and the item it names ("3: Texte") or, for a replacement
// named by whoever made it, where to ask for that name now.
struct EditName
{
    enum class Kind { Add, Remove, Move, Change, Typing, Clear, Replace };
    Kind kind = Kind::Change;
    QString item;
    std::function<QString()> replacement; // empty: the editor's own replace name

    // The name in the language of `names`.
    QString text(const EditNames &names) const;
};

// Draws a text item's ten model bitmaps beside its `dirtext`. The real one renders with the
// display font and writes through the picture store; tests record the calls.
class TextItemPainter
{
public:
    virtual ~TextItemPainter() = default;
    struct Result
    {
        // The text the bitmaps show: a text too wide for a model loses its last characters.
        QString text;
        QString error; // a bitmap that could not be written
        // The LD0 bitmap, for the preview before the files are written; null when not kept.
        QImage preview;
    };
    virtual Result paintTexte(const ProgrammeItem &item) = 0;
    virtual Result paintText2(const ProgrammeItem &item) = 0;
    // Writes the bitmaps painted since the last call, when a painter keeps them back while
    // the user types; returns why a file could not be written, or nothing. What could not be
    // written is kept for the next call.
    virtual QString flush() { return {}; }
    virtual bool hasUnwritten() const { return false; }
};

// What the editor knows of the animation catalogue: the names in catalogue order, and per
// catalogue position (1-based) the value an item stores for the form without colour (0: the
// animation has none) and its preview movie. Filled by whoever builds the catalogue.
struct AnimationChoices
{
    QStringList names;
    std::function<int(int position)> colourlessValue;
    std::function<QString(int position, bool isStatic, const QString &dirtext)> movie;
};

// The settings the editor works with: the effect names of [mode] and the animation limits.
struct EditorSettings
{
    QStringList effectNames; // "Arrivée1" .. "Arrivée18" by default
    int aniTotal = 15;
    int speAniTotal = 2;
    // The captions the item type chooser gives Date, Heure and Temperature items.
    QString dateCaption = QStringLiteral("Date");
    QString timeCaption = QStringLiteral("Heure");
    QString temperatureCaption = QStringLiteral("Temperature");
    EditNames editNames;
};

// The effect names of the settings file's [mode] section (count, mode1.., with their defaults).
class IniFile;
QStringList ReadEffectNames(const IniFile &settings);
// The effect names and the animation limits ([system] AniTotal, SpeAniTotal).
EditorSettings ReadEditorSettings(const IniFile &settings);

class AnimationCatalogue;
// The choices of the catalogue the animation chooser lists: its names in the interface language,
// the colour value of each animation's language variant and its preview movie.
AnimationChoices CatalogueAnimationChoices(const AnimationCatalogue &catalogue);

// The preview selection for an item (the movie or rendering it gets). `changed` says whether the
// load follows a change of the entry effect or the static option, after which Date and Heure
// items play their prepared movies instead of being drawn.
enum class PreviewCause { Load, EffectChange, StaticChange };
PreviewRequest PreviewOf(const ProgrammeItem &item, PreviewCause cause,
                         const AnimationChoices &animations);

// A row of a displayed list.
struct ItemRow
{
    QString caption;
    bool checked = true;

    bool operator==(const ItemRow &) const = default;
};

// What the editing area shows; the window applies it and decides nothing.
struct PageState
{
    std::optional<EditorPage> page; // none before editing starts
    bool kindButtonsEnabled = false;
    bool text2ButtonEnabled = false;
    bool okEnabled = false;

    // Effect list `lst2`.
    QStringList effects;
    int effectPosition = -1;
    bool effectsEnabled = false;
    // Animation list `lst1`.
    QStringList animations;
    int animationPosition = -1;

    int speedPosition = 3;
    int pausePosition = 3;
    bool speedShown = false;
    bool pauseShown = false;
    bool speedEnabled = false;
    bool pauseEnabled = false;

    bool staticShown = false;
    bool isStatic = false;
    bool staticEnabled = false;
    bool crossOptionShown = false;
    bool crossOption = false;
    bool crossOptionEnabled = false;
    bool inverseShown = false;
    bool inverse = false;
    bool coloursShown = false;
    bool textWhite = false;
    bool outlineWhite = false;
    bool colourVariantShown = false;
    bool colourVariant = true; // yes: shown in colour
    bool colourVariantEnabled = false;
    // The option controls of the page (static, cross option, inverse, effects, speed, pause):
    // enabled with black captions, or grey.
    bool optionsEnabled = false;
    // The cross outline players beside the preview, and their movie.
    bool outlinePlayersShown = false;
    QString outlineMovie;

    // Heure, Date, Temperature: the sample and its size class.
    bool sizeShown = false;
    SizeClass sizeClass = SizeClass::Medium;
    QString sample;
    // Texte.
    QString text;
    int textSizeEntry = -1;
    int textPointSize = 9; // the text box shows 17 as 16
    bool bold = false;
    bool italic = false;
    bool underline = false;
    // Text2.
    Text2Lines lines;

    bool operator==(const PageState &) const = default;
};

// The list area: which programme's list may be used, and the list rows.
struct ListsState
{
    bool areaEnabled = false;
    bool normalEnabled = false; // listview2 and its buttons
    bool specialEnabled = false; // ListView3 and its buttons
    bool normalPreviewEnabled = false; // button16, button6
    bool specialPreviewEnabled = false; // cxButton6, cxButton5
    int selectedNormal = -1;
    int selectedSpecial = -1;

    bool operator==(const ListsState &) const = default;
};

// How a programme replaced as one edit came: its name in the Edit menu, asked again after a
// change of language (the default replace name when unset or empty), and whether it now is the
// file at `path` (nothing to save).
struct ProgrammeReplacement
{
    std::function<QString()> name;
    bool opened = false;
    QString path;
};

// The editing state of both programmes and every editing operation of the main window. It is
// the only writer of the programme items while the user edits: each operation changes the
// model, then says what to show through pageState(), rows(), lists() and preview(), and calls
// the change listener once.
class ProgrammeEditor
{
public:
    ProgrammeEditor(ProgrammeModel &model, PictureStore &pictures, EditorQuestions &questions,
                    TextItemPainter &painter);
    ~ProgrammeEditor();
    ProgrammeEditor(const ProgrammeEditor &) = delete;
    ProgrammeEditor &operator=(const ProgrammeEditor &) = delete;

    // A change of the edit names (the language) renames every edit on both stacks.
    void setSettings(EditorSettings settings);
    void setAnimations(AnimationChoices animations);
    const AnimationChoices &animations() const { return m_animations; }
    EditorQuestions &questions() { return m_questions; }
    // Called once after every operation that changed what the window shows, with what it did to
    // a programme (What::None when only the page, the selection or the preview changed).
    using ChangeListener = std::function<void(const ProgrammeChange &)>;
    void setChangeListener(ChangeListener listener) { m_changed = std::move(listener); }
    // The reload of the brightness setting of a programme after a commit.
    void setBrightnessReload(std::function<void(ProgrammeKind)> reload)
    {
        m_brightnessReload = std::move(reload);
    }
    // The date the Date page shows as its sample.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // Editing starts on a programme (START, Open, Guide): the kind buttons come alive, the
    // Text2 button only for the HD and BC families.
    void beginEditing(ProgrammeKind kind, ModelFamily family);
    std::optional<ProgrammeKind> editedKind() const { return m_kind; }
    ModelFamily family() const { return m_family; }
    // Replaces the programme of `kind` as one edit: `writer` changes the model (loads a file,
    // restores a history copy, applies the animation chooser) and answers whether it did; a
    // writer that fails must leave the model as it was. The pending item of that programme goes.
    // `opened`: the programme now is the file at `path` (no changes to save).
    using Replacement = ProgrammeReplacement;
    bool replaceProgramme(ProgrammeKind kind, const std::function<bool(ProgrammeModel &)> &writer,
                          const Replacement &how = {});

    // --- Undo, redo and the programme's file.
    // One stack per programme, in one group whose active stack is the programme edited.
    QUndoGroup &undoGroup() { return *m_undoGroup; }
    QUndoStack &undoStack(ProgrammeKind kind);
    void undo();
    void redo();
    // Whether the programme differs from its file (or, never saved, from the empty programme).
    bool isModified(ProgrammeKind kind) const;
    // The file the programme was last opened from or saved to; empty when none.
    QString filePath(ProgrammeKind kind) const;
    // The programme was just written to `path`: it has no changes to save.
    void markSaved(ProgrammeKind kind, const QString &path);
    // A new empty programme (START): the old edits cannot be undone, there is no file yet.
    void forgetHistory(ProgrammeKind kind);
    // The programme without its pending item: what a save or a send may write.
    Programme committedProgramme(ProgrammeKind kind) const;

    // --- What to show.
    const PageState &pageState() const { return m_page; }
    const ListsState &lists() const { return m_lists; }
    // The master list of a programme: committed rows and the pending one.
    QList<ItemRow> masterRows(ProgrammeKind kind) const;
    // The displayed list: committed rows only.
    QList<ItemRow> rows(ProgrammeKind kind) const;
    int committedCount(ProgrammeKind kind) const;
    bool hasPending() const { return m_pending.has_value(); }
    std::optional<ProgrammeKind> pendingKind() const { return m_pending; }
    // What OK does on the pending item, as one edit. False when nothing was added.
    bool commitPending();
    // The pending item goes, as if it had never been made.
    void dropPending();
    // Before a save or a send of `kind`: asks whether to add a pending item of that programme
    // (yes commits it, no drops it). True when nothing is pending any more.
    bool settlePending(ProgrammeKind kind);
    int currentItem() const { return m_current; }
    const PreviewRequest &preview() const { return m_preview; }
    bool isPreviewRunning() const { return m_previewRunning; }
    // Why the last operation could not do all it should (a bitmap not written); empty if none.
    const QString &lastError() const { return m_lastError; }

    // --- Selection and the pending item.
    void selectItem(ProgrammeKind kind, int index);
    // btn2..btn6: a pending item of the page's kind.
    void addItem(EditorPage page);
    // btn1 run without the mouse (keyboard, delete all, Guide): the animation page with the
    // first animation chosen.
    void runAnimationButton();
    // lst1: a pending animation at catalogue position `index` (0-based); nothing at the limit.
    void chooseAnimation(int index);
    // OK.
    void commit();

    // --- The list buttons.
    void moveUp();
    void moveDown();
    void deleteItem();
    void deleteAll();
    // DelFive / DelSix: empties a programme, asking first unless `strong`. True when emptied.
    bool clearProgramme(ProgrammeKind kind, bool strong);
    // The check mark of a displayed row.
    void setActive(ProgrammeKind kind, int index, bool active);
    // Ctrl held in the normal list, then a press on `target`: the display window of `source`.
    void copyDisplayWindow(int source, int target);
    void setEnableof(bool normal);
    void setEnableALL(bool enabled);

    // --- Field operations on the current item.
    void setEffect(int position);
    void setSpeed(int position);
    void setPause(int position);
    void setStatic(bool isStatic);
    void setCrossOption(bool on);
    void setInverse(bool on);
    void setTextWhite(bool white);
    void setOutlineWhite(bool white);
    void setSizeClass(SizeClass size);
    void setTextSize(int entry);
    void toggleBold();
    void toggleItalic();
    void toggleUnderline();
    // Every change of the Texte box.
    void setText(const QString &text);
    // Every key in the Text2 lines.
    void text2Key(Text2Key key, QChar character = {});
    // Where the user put the caret in the Text2 lines (a click).
    void text2Caret(int line, int caret);
    // Writes the text pictures still held back (typing, undo and redo, a programme file just
    // loaded); a save, a send, another item loading and the window's idle timer call it. False
    // with lastError() set when a file could not be written; a write that succeeds clears it.
    bool flushPictures();
    bool hasUnwrittenPictures() const;
    // Where a programme file loaded through replaceProgramme() leaves its pictures (by path),
    // to be written with the others at the next write instead of during the load.
    QHash<QString, QByteArray> &heldPictures() { return m_heldPictures; }
    // The picture-write policy: the pictures of a text change are held back while the user
    // types; the editor asks the window to call typingPaused() after a pause (the window runs
    // the timer), and writes them itself before a save, a send or another item loads.
    void setPauseRequest(std::function<void()> request) { m_pauseRequest = std::move(request); }
    // Writes what the typing held back; a file that could not be written is reported through
    // lastError() and the change listener.
    void typingPaused();
    void setColourVariant(bool inColour);

    // --- The whole-programme preview.
    void startProgrammePreview(ProgrammeKind kind);
    void stopProgrammePreview();
    // The preview's Next item: the item after the selected one, the first after the last.
    void nextPreviewItem();

private:
    friend class ProgrammeEditCommand;
    struct Snapshot
    {
        Programme programme;
        int bitmapCounter = 0;
        int Ctimeflag = 1;
        bool isyesorno = false;
        bool operator==(const Snapshot &) const = default;
    };
    // The programme of `kind` without a pending item, with the values saved beside it.
    Snapshot committedSnapshot(ProgrammeKind kind) const;
    // Pushes the change from `before` to the programme as it is now, when there is one.
    void record(ProgrammeKind kind, Snapshot before, const ProgrammeChange &change, EditName name,
                int mergeKey = -1);
    // Changes the programme of `kind` through `apply` as one edit named after row `row`; an
    // edit of the pending item is no edit until OK.
    enum MergeKey { NoMerge = -1, MergeText = 1, MergeSpeed, MergePause };
    void edit(ProgrammeKind kind, int row, const std::function<void()> &apply,
              MergeKey mergeKey = NoMerge);
    void editCurrent(const std::function<void()> &apply, MergeKey mergeKey = NoMerge)
    {
        if (m_kind)
            edit(*m_kind, m_current, apply, mergeKey);
    }
    // One edit of the item shown, when there is one, then the window told; for a Texte item,
    // its picture drawn again as well.
    void changeCurrentItem(const std::function<void(ProgrammeItem &)> &apply,
                           MergeKey mergeKey = NoMerge);
    void changeTexteItem(const std::function<void(ProgrammeItem &)> &apply);
    // Undo and redo: puts `to` in place of the programme, repaints the text items it brought
    // back, then shows the row the edit touched.
    void applySnapshot(ProgrammeKind kind, const Snapshot &from, const Snapshot &to,
                       const ProgrammeChange &change);
    QString itemName(ProgrammeKind kind, int row) const;
    // selectItem() without writing what is held: the row an undo or redo touched.
    void showItem(ProgrammeKind kind, int index);
    // Draws a text item's pictures as it is now.
    TextItemPainter::Result paint(ProgrammeKind kind, const ProgrammeItem &item);
    bool isUnpainted(ProgrammeKind kind, const QString &dirtext) const;
    // lastError() after a painting: its failure, or cleared when nothing is left unwritten.
    void notePictureOutcome(const QString &error);
    void setEditedKind(ProgrammeKind kind);
    void discardPending();
    void showReplaced(ProgrammeKind kind);
    void enableLists(bool normal);
    Programme &programme();
    const Programme &programme() const;
    ProgrammeItem *current();
    int aniLimit() const;
    int animationCount() const;

    // Loads the current item into the page and restarts its preview.
    void load(PreviewCause cause = PreviewCause::Load);
    void openPage(EditorPage page);
    void fillEffects(EditorPage page);
    void updateSpeedEnabled();
    void restartPreview(PreviewCause cause = PreviewCause::Load);
    void clearPreview();
    void applyEffect(int position, bool restart);
    void renderText();
    void applyStaticRules(bool isStatic);
    QString label(int position) const;
    void notify();

    ProgrammeModel &m_model;
    PictureStore &m_pictures;
    EditorQuestions &m_questions;
    TextItemPainter &m_painter;
    EditorSettings m_settings;
    AnimationChoices m_animations;
    ChangeListener m_changed;
    // What the operation under way did to a programme; sent with the next notification.
    ProgrammeChange m_change;
    std::unique_ptr<QUndoGroup> m_undoGroup;
    std::array<std::unique_ptr<QUndoStack>, 2> m_stacks;
    std::array<QString, 2> m_files;
    // The bitmap counter before the pending item was made: adding the item and undoing that
    // gives the counter back.
    int m_counterBeforePending = 0;
    std::function<void(ProgrammeKind)> m_brightnessReload;
    std::function<QDate()> m_today;
    std::function<void()> m_pauseRequest;

    std::optional<ProgrammeKind> m_kind;
    ModelFamily m_family = ModelFamily::BC;
    // The pending item's programme (it is the last item of that programme's master list).
    std::optional<ProgrammeKind> m_pending;
    int m_current = -1;
    // Whether the hidden effect selector takes choices: a change of the static option locks it
    // for the item it was made on, until another item loads.
    bool m_effectSelectorEnabled = true;
    bool m_previewRunning = false;
    // Pictures not yet on disk: those a loaded file brought, by path; per programme the
    // `dirtext` of text items undo or redo brought back, not yet drawn.
    QHash<QString, QByteArray> m_heldPictures;
    std::array<QSet<QString>, 2> m_unpainted;
    PageState m_page;
    ListsState m_lists;
    PreviewRequest m_preview;
    QString m_lastError;
};

} // namespace tessaro
