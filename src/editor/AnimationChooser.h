#pragma once

#include "core/CrossNumber.h"
#include "core/ProgrammeKind.h"
#include "editor/AnimationCatalogue.h"
#include "programme/ProgrammeModel.h"

#include <QList>
#include <QString>

namespace tessaro {

class IniFile;
class LanguageFile;

// The settings an animation item receives from the chooser, for one catalogue position.
// Fields the chooser does not offer travel unchanged from the item that was ticked before
// (effects, texts, fonts); `english_arabe`, `showlab_1` and `GBHDarray` are kept with the
// record but no item field takes them (the item's family is the current one).
struct AnimationSettings
{
    int inmodeint = 0;
    int outmodeint = 0;
    int inspeed = 3;
    int stoptime = 5;
    int english_arabe = 0;
    int outspeed = 0;
    int nameint = 0; // the position
    int showlab = 0;
    int showlab_1 = 0;
    int Check_BB = 0; // static flag
    QString datastring; // the item's text
    QString dirstr = QStringLiteral("0"); // colour variant: "0" colour, else the colour value
    int fontItalic = 0;
    int fontbold = 0;
    int fontunderline = 0;
    int fontsize = 0;
    int Font5x7 = 0;
    int GBHDarray = 0;
    int InfoColor = 0; // colour bits

    bool operator==(const AnimationSettings &) const = default;
};

// The chooser record: one entry per listed position. The chooser lists the catalogue up to
// the last position an item can name (kind codes stop at 136); a longer catalogue's further
// animations are not offered here, and nothing is indexed past the record.
inline constexpr int ChooserPositions = ItemKind::LastAnimation;
struct TheAnimationData
{
    int total = 0;
    QList<AnimationSettings> positions; // positions[p - 1]
};

// The chooser's captions: those of the main window's speed and pause panels, its static
// choice, and its hidden labels lbl5 (OK), lbl8 (header), lbl9 (limit message), lbl10 to
// lbl12 (colour choice and its yes and no).
struct ChooserTexts
{
    QString speedCaption;
    QString stopCaption;
    QString staticCaption;
    QString staticYes;
    QString staticNo;
    QString ok;
    QString header;
    QString limitMessage;
    QString colourCaption;
    QString colourYes;
    QString colourNo;
    QString movieRefused; // %1: the movie's file name

    bool operator==(const ChooserTexts &) const = default;
};

// The main window's texts in a language file; a key the file lacks keeps the French text.
// The static choice's yes and no come from the message YES_NO in the four shipped languages,
// else they read "YES" and "NO".
ChooserTexts ReadChooserTexts(const LanguageFile &file, const QString &language);

// The header and the limit message name the limit of the default settings, 15; they are made
// to name the limit in force, `limit`.
ChooserTexts ChooserTextsForLimit(ChooserTexts texts, int limit);

// [system] AniTotal (normal programme) or SpeAniTotal (special): the most animation items.
int AnimationLimit(const IniFile &settings, ProgrammeKind kind);

// Track bar positions 1..5 and the fields they write (1 slowest, shortest).
int SpeedOfPosition(int position); // inspeed 7, 5, 3, 2, 1
int PauseOfPosition(int position); // stoptime 1, 3, 5, 7, 9
// The inverse tables; a value the table lacks shows the middle position.
int SpeedPosition(int inspeed);
int PausePosition(int stoptime);

// The movie of the chooser: one frame per tick of 15 x inspeed + 15 ms; after its last frame it
// rewinds, and after `ChooserPassLimit` passes it stops.
int ChooserFrameIntervalMs(int inspeed);
// stoptime x 300000 / (15 x frames x (inspeed + 1)) + 1; 0 for a movie without frames.
int ChooserPassLimit(int stoptime, int frameCount, int inspeed);
enum class ChooserTick { Forward, Rewind, RewindAndStop, Stop };
// One tick with the movie at `currentFrame` after `passes` completed passes.
ChooserTick StepChooserMovie(int currentFrame, int frameCount, int passes, int passLimit);

// What the window shows of the selected entry.
struct ChooserEntryView
{
    int position = 0; // 0: no entry selected
    int speedPosition = 3;
    bool speedEnabled = true;
    int stopPosition = 3;
    bool isStatic = false;
    bool colourEnabled = false;
    bool colourYes = true;
    QString movie; // below the program folder; empty when there is none
    int inspeed = 3;
    int stoptime = 5;

    bool operator==(const ChooserEntryView &) const = default;
};

// What OK did to the programme.
struct ChooserOutcome
{
    int removed = 0; // animation items deleted
    bool pendingDropped = false;
    int added = 0;
    int lastIndex = -1; // the item to select and load; -1 when the programme is empty
};

// The animation chooser's state and operations, without widgets: the list of catalogue names
// with their ticks and the record of their settings.
class AnimationChooser
{
public:
    // On show: the catalogue's names (up to ChooserPositions), every position reset (speed 3,
    // stop 5, not static, colour, its name as text), then every animation the programme holds
    // ticked with that item's settings; the first entry selected.
    void open(const AnimationCatalogue &catalogue, const Programme &programme, int limit);

    int count() const { return int(m_record.positions.size()); }
    QString nameAt(int position) const { return m_catalogue.nameAt(position); }
    QStringList names() const;
    int limit() const { return m_limit; }
    const TheAnimationData &record() const { return m_record; }
    const AnimationCatalogue &catalogue() const { return m_catalogue; }

    bool isTicked(int position) const;
    int tickedCount() const;
    // True while no further entry may be ticked: the unticked entries are shown grey.
    bool atLimit() const { return tickedCount() >= m_limit; }
    bool isGreyed(int position) const { return atLimit() && !isTicked(position); }
    // Ticks or unticks; a tick past the limit is undone and false is returned (the window shows
    // the limit message).
    bool setTicked(int position, bool ticked);

    int selected() const { return m_selected; }
    ChooserEntryView select(int position);
    ChooserEntryView view() const;
    // The controls of the selected entry write its record and answer with the entry anew.
    ChooserEntryView setSpeedPosition(int position);
    ChooserEntryView setStopPosition(int position);
    ChooserEntryView setStatic(bool isStatic);
    ChooserEntryView setColour(bool colour);

    // OK: drops a pending item (the programme's last, not yet committed), deletes every
    // animation item from the last to the first, then appends one item per ticked entry in
    // catalogue order while the programme has room, with the record's settings, `family`,
    // "position:name" as caption and a tick.
    ChooserOutcome accept(ProgrammeModel &model, ProgrammeKind kind, ModelFamily family,
                          bool pendingItem) const;

private:
    AnimationSettings *selectedSettings();

    AnimationCatalogue m_catalogue;
    TheAnimationData m_record;
    QList<bool> m_ticked;
    int m_limit = 0;
    int m_selected = 0;
};

} // namespace tessaro
