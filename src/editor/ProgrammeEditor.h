#pragma once

#include "core/CrossNumber.h"
#include "core/ProgrammeKind.h"
#include "editor/EditorRules.h"
#include "programme/ProgrammeModel.h"

#include <QDate>
#include <QImage>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace tessaro {

class PictureStore;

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
    // the user types; returns why a file could not be written, or nothing.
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

// Which preview an item gets.
struct PreviewRequest
{
    enum class Show {
        Nothing, // the empty cross
        Movie, // `path` in the movie player, frame interval and pause value below
        Text, // the rendered LD0 bitmap at `path`: standing, blinking or sliding by `effect`
        Date, // today's date drawn on the cross
        Time, // the time drawn on the cross
    };
    Show show = Show::Nothing;
    QString path;
    int frameIntervalMs = 0;
    int pauseValue = 0;
    ProgrammeItem item; // the item as stored: effect, speed, pause, size, look
    // Text: the rendered LD0 bitmap when it is at hand (its file may follow later).
    QImage image;
    // Counts the restarts, so a window can tell a new request from the one it already plays.
    int serial = 0;

    bool operator==(const PreviewRequest &) const = default;
};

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

// The editing state of both programmes and every editing operation of the main window. It is
// the only writer of the programme items while the user edits: each operation changes the
// model, then says what to show through pageState(), rows(), lists() and preview(), and calls
// the change listener once.
class ProgrammeEditor
{
public:
    ProgrammeEditor(ProgrammeModel &model, PictureStore &pictures, EditorQuestions &questions,
                    TextItemPainter &painter);

    void setSettings(EditorSettings settings);
    void setAnimations(AnimationChoices animations);
    const AnimationChoices &animations() const { return m_animations; }
    // Called after every operation that changed what the window shows.
    void setChangeListener(std::function<void()> listener) { m_changed = std::move(listener); }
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
    // A programme was loaded or replaced from outside: show its rows, nothing pending.
    void programmeReplaced(ProgrammeKind kind);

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
    // Writes the text bitmaps the painter still holds back; a save, a send and the window's
    // idle timer call it. False with lastError() set when a file could not be written.
    bool flushPictures();
    void setColourVariant(bool inColour);

    // --- The whole-programme preview.
    void startProgrammePreview(ProgrammeKind kind);
    void stopProgrammePreview();
    // The preview's Next item: the item after the selected one, the first after the last.
    void nextPreviewItem();

    // The item not confirmed with OK goes (a send whose user chose not to add it).
    void dropPending();

private:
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
    std::function<void()> m_changed;
    std::function<void(ProgrammeKind)> m_brightnessReload;
    std::function<QDate()> m_today;

    std::optional<ProgrammeKind> m_kind;
    ModelFamily m_family = ModelFamily::BC;
    // The pending item's programme (it is the last item of that programme's master list).
    std::optional<ProgrammeKind> m_pending;
    int m_current = -1;
    // Whether the hidden effect selector takes choices (the static rules lock it).
    bool m_effectSelectorEnabled = true;
    bool m_previewRunning = false;
    PageState m_page;
    ListsState m_lists;
    PreviewRequest m_preview;
    QString m_lastError;
};

} // namespace tessaro
