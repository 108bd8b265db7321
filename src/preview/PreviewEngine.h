#pragma once

#include "preview/MovieClip.h"
#include "preview/MovieStep.h"
#include "preview/PreviewGrid.h"
#include "preview/PreviewRequest.h"
#include "preview/PreviewScheduler.h"

#include "programme/rendering/PreviewMatrix.h"

#include <QDate>
#include <QImage>
#include <QObject>
#include <QRect>
#include <QTime>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace tessaro {

struct ProgrammeItem;

// The entry the whole-programme preview shows after `current` in a list of `count`: the next one,
// the first after the last; -1 for an empty list.
int NextPreviewIndex(int current, int count);

// Where a running movement stands.
struct PreviewStepState
{
    int effect = 0; // the effect code the step timer plays
    int motion = 0; // motion type of the frame buffer steps; -1 while fading
    int position = 0; // step position
    int phase = 0; // 0 moving in, 1 pausing, 2 moving on
    int contentWidth = 0; // columns (or rows) the movement feeds in
    bool blinkHidden = false; // the blinking text is dark until the next tick
    int level = 0; // grey level of the fading, 255 dark .. 0 full
    int character = 0; // effects 13 and 14: the character entering or leaving (0..4)
};

// The preview of one item on a 48 x 48 cell picture of the cross: the matrix the renderers fill,
// the frame buffer of the movements, the four timers' step rules and the movie's frame rule.
// Runs without a window: the widgets paint `grid()` and `movie()` when told that they changed.
// Every operation and tick happens on the thread of the scheduler.
class PreviewEngine : public QObject
{
    Q_OBJECT

public:
    static constexpr int FrameRows = 48;
    static constexpr int FrameColumns = 64;

    explicit PreviewEngine(PreviewScheduler &scheduler,
                           std::shared_ptr<MovieFrameCache> movies = {}, QObject *parent = nullptr);
    ~PreviewEngine() override;

    // How the loaded item lights the cross; takes effect at the next paint.
    void setInverse(bool inverse) { m_inverse = inverse; }
    // Bit 0: the band lit in white instead of green; bit 1: the arm squares in white.
    void setColourBits(std::uint8_t bits);
    // The cross option: the arm squares show the cross outline.
    void setCrossOutline(bool on) { m_crossOutline = on; }
    // All three from the item.
    void setItemLook(const ProgrammeItem &item);
    bool isInverse() const { return m_inverse; }
    QRgb bandLitColour() const { return m_bandLit; }
    QRgb armLitColour() const { return m_armLit; }

    // The whole-programme preview: every cycle end asks for the next item.
    void setPreviewRunning(bool running) { m_previewRunning = running; }
    bool isPreviewRunning() const { return m_previewRunning; }
    // Loads and starts the next item; called at the end of a tick, after which the tick touches
    // nothing, so the handler may start any operation.
    void setNextItemHandler(std::function<void()> handler) { m_nextItem = std::move(handler); }

    // The empty cross: frame buffer and movement cleared, band unlit, arm squares as the cross
    // option says.
    void resetDisplay();
    // The cross outline in both arm squares, or both squares unlit.
    void drawArmSquares(bool on);

    // Texte and Text2, effects 1 (standing) and 2 (blinking): the first 48 columns of the LD0
    // bitmap; other effects load the matrix and start nothing.
    void startStandingText(int effect, const QImage &bitmap, int stoptime, int inspeed);
    // The same from the bitmap file; an unreadable file keeps the matrix as it was.
    bool startStandingText(int effect, const QString &bitmapPath, int stoptime, int inspeed);
    // Texte effects 3 (to the left) and 4 (to the right): the whole bitmap slides without end.
    void startSlidingText(const QImage &bitmap, int effect, int inspeed);
    bool startSlidingText(const QString &bitmapPath, int effect, int inspeed);

    // The Heure item at `time` in the font of its size code, with the movement of its effect.
    void drawTime(QTime time, int inmode, std::uint8_t sizeCode, int stoptime, int inspeed);
    // The Date item: static, it stands centred (and in the whole-programme preview moves on
    // after its pause); else it slides.
    void drawDate(QDate date, bool isStatic, std::uint8_t sizeCode, int stoptime, int inspeed);
    // Starts the movement of an effect code on a filled matrix; the large size slides instead.
    void startMovement(const PreviewMatrix &matrix, int effect, std::uint8_t sizeCode, int stoptime,
                       int inspeed);

    // Plays what the editor asks for an item: the movie, the text (the rendering at hand, else
    // its file; standing, blinking or sliding by its effect), the date or the time drawn, or the
    // empty cross. Stops what played before. Answers where the preview shows: the movie player
    // or the cross.
    enum class Surface { Cross, Player };
    Surface show(const PreviewRequest &request, QDate today, QTime now);

    // The movie of an animation item or a prepared Date, Heure or Temperature movie. A missing
    // file keeps the previous movie; one over its limits shows nothing (movieRefused). A movie
    // decoded in the background starts when decoded. `item` gives the kind, speed, pause and effect
    // the frame rule reads.
    bool playMovie(const QString &path, int frameIntervalMs, int pauseValue,
                   const ProgrammeItem &item);
    MovieClip &movie() { return m_movie; }
    const MovieClip &movie() const { return m_movie; }
    // Completed loops of the movie; the editor clears it on every change of the item.
    int previewStepCounter() const { return m_loops; }
    void clearPreviewStepCounter() { m_loops = 0; }

    // Before an item is loaded: all four timers, the movie rewound.
    void stopAll();
    // Before a send: the step and slide timers.
    void stopMovements();

    const PreviewGrid &grid() const { return m_grid; }
    const PreviewMatrix &matrix() const { return m_matrix; }
    PreviewStepState stepState() const { return m_state; }
    bool frameCell(int row, int column) const;

    // One tick of a timer; the scheduler calls it.
    void tick(PreviewTimer timer);

signals:
    // Cells of the grid that changed in one operation or tick (a rectangle of cells).
    void gridChanged(QRect cells);
    // Another movie or another frame.
    void movieChanged();
    // The movie at `path` is over what a movie may cost: nothing is shown.
    void movieRefused(const QString &path);

private:
    using FrameBuffer = std::array<std::array<std::uint8_t, FrameColumns>, FrameRows>;

    void stepTick();
    void slideTick();
    void movieFrameTick();
    void moviePauseTick();

    void standingTick();
    void blinkTick();
    void steppedTick();
    void characterTick();
    void curtainTick();
    void fadeTick();

    void startStepTimer(int effect, int intervalMs, int pauseMs);
    void startSlide(int motion, int contentWidth, int inspeed);
    bool pauseElapsed() const;
    void endCycle();
    void requestNextItem();

    void applyMotion(int motion, bool feeding);
    void stepCharacter(bool entering);
    void stepCurtain(int pass);
    void stepDissolve(bool revealing);

    void paintBand(int column, int row, bool on);
    void paintBandColour(int column, int row, QRgb colour);
    void paintArm(int column, int row, bool on);
    void paintFromFrame(int shift);
    void paintCentred(int width, bool showContent, QRgb litColour);
    void flush();

    MovieTickInput movieInput() const;
    void applyMovieResult(const MovieTickResult &result);

    PreviewScheduler &m_scheduler;
    PreviewGrid m_grid;
    PreviewMatrix m_matrix;
    FrameBuffer m_frame {};
    PreviewStepState m_state;
    int m_textWidth = 0; // columns of the matrix that hold characters
    qint64 m_pauseStart = 0;
    int m_pauseMs = 0;

    bool m_inverse = false;
    bool m_crossOutline = false;
    QRgb m_bandLit = PreviewGrid::Green;
    QRgb m_armLit = PreviewGrid::Green;
    bool m_previewRunning = false;
    std::function<void()> m_nextItem;

    MovieClip m_movie;
    MovieTickInput m_movieItem;
    int m_frameIntervalMs = 0;
    int m_loops = 0;

    // The order in which the dissolve of effect 18 lights the 40 x 16 content cells.
    std::array<std::uint16_t, 640> m_dissolveRank {};

    int m_changedLeft = PreviewGrid::Size;
    int m_changedTop = PreviewGrid::Size;
    int m_changedRight = -1;
    int m_changedBottom = -1;
};

} // namespace tessaro
