/*
 * Runs the preview of one programme item on the LED cross or in the movie player. show() is the
 * entry point: it stops every timer, takes the item's colours and inverse setting, and then starts
 * a text, date, time or movie display. Each start function loads m_matrix from a bitmap or a drawn
 * matrix, clears the display, fills m_state and starts one scheduler timer. tick() routes that
 * timer to a handler, which moves m_frame with applyMotion or a step helper and repaints the band
 * from it. Every painted cell widens a changed rectangle that flush() emits as gridChanged and
 * then empties. While the whole-programme preview runs, the end of a cycle calls the m_nextItem
 * callback.
 */
#include "preview/PreviewEngine.h"

#include "programme/ProgrammeModel.h"
#include "programme/rendering/LedBitmap.h"

#include <QImageReader>

#include <algorithm>
#include <numeric>

namespace tessaro {

namespace {

constexpr int BandColumns = PreviewGrid::Size;
constexpr int BandRows = PreviewGrid::BandRows;
// The content of the stepped movements: 40 columns, standing at band columns 4..43.
constexpr int ContentColumns = 40;
constexpr int ContentLeft = 4;
constexpr int CharacterColumns = 8;
constexpr int Characters = 5;
// For times, this size slides across the band instead of running a stepped effect.
constexpr int LargeSizeCode = 0x40;

// The cross outline both arm squares show: 16 x 16, 'o' lit.
constexpr std::array<const char *, 16> CrossOutline = {
    "....oooooooo....", "....oooooooo....", "....oo....oo....", "....oo....oo....",
    "oooooo....oooooo", "oooooo....oooooo", "oo............oo", "oo............oo",
    "oo............oo", "oo............oo", "oooooo....oooooo", "oooooo....oooooo",
    "....oo....oo....", "....oo....oo....", "....oooooooo....", "....oooooooo....",
};

// Step, feed limit, pause point and end of the movements of the step timer.
struct StepRule
{
    // Amount added to m_state.position on each tick.
    int step;
    // applyMotion takes content from m_matrix only while the position is below this value.
    int feedLimit;
    // The pause starts when the position equals this value exactly, so it must be reachable in
    // whole steps from 0.
    int pausePoint;
    int end;
    bool endInclusive; // the cycle ends at `end` rather than past it
};

// Example: effect 3 with content width 40 feeds two columns a tick for 20 ticks. It pauses at
// position 42 and ends once the position passes 88. Effect 7 pauses at 24 and ends on reaching 48.
StepRule StepRuleOf(int effect, int contentWidth)
{
    switch (effect) {
    case 3:
        return {2, contentWidth, 42, contentWidth + 48, false};
    case 4:
        return {2, contentWidth, 44, contentWidth + 48, false};
    case 7:
        return {1, 24, 24, 48, true};
    case 8:
        return {1, 20, 20, 48, true};
    case 18:
        return {1, contentWidth, 48, contentWidth + 48, false};
    default: // 5, 6, 9, 10, 11, 12
        return {1, contentWidth, 16, contentWidth + 16, false};
    }
}

// Effects 13, 14, 15 and 18 draw the frame buffer four columns to the right.
int PaintShiftOf(int effect)
{
    return effect == 13 || effect == 14 || effect == 15 || effect == 18 ? ContentLeft : 0;
}

// The colour of the lit cells at a grey level of the fading: the level taken off every channel.
QRgb Faded(QRgb colour, int level)
{
    // Every channel drops by the same level and stops at 0: level 100 turns a channel of 200 into
    // 100 and a channel of 50 into 0.
    return qRgb(std::max(qRed(colour) - level, 0), std::max(qGreen(colour) - level, 0),
                std::max(qBlue(colour) - level, 0));
}

// Only the top-left part is copied, cropped to the given columns and to the matrix rows. The
// content width is always the requested column count, even when the bitmap is narrower.
PreviewMatrix MatrixOfBitmap(const QImage &bitmap, int columns)
{
    PreviewMatrix matrix(columns);
    const int width = std::min(columns, bitmap.width());
    const int height = std::min(PreviewMatrix::Rows, bitmap.height());
    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            matrix.setLit(row, column, IsLitPixel(bitmap, column, row));
    matrix.setContentWidth(columns);
    return matrix;
}

// A text bitmap is a few rows by some thousand columns at most (the widest text is 1080
// columns). Its size is taken from the header first: a few damaged header bytes can ask for an
// image of any size, and a slide walks every column. A BMP stored top down gives a negative
// height: the size counts without its sign.
constexpr int MaxBitmapColumns = 4096;
constexpr int MaxBitmapRows = 256;
constexpr int MaxBitmapMegabytes = 4; // those pixels at 32 bits, whatever the format

bool IsTextBitmapSize(QSize size)
{
    // qAbs lets a top-down BMP's negative height pass.
    return qAbs(size.width()) <= MaxBitmapColumns && qAbs(size.height()) <= MaxBitmapRows;
}

QImage ReadBitmap(const QString &path)
{
    QImageReader reader(path);
    // QImageReader refuses to allocate an image larger than this many megabytes.
    reader.setAllocationLimit(MaxBitmapMegabytes);
    // The size is read from the header without decoding. A format that cannot report it gives an
    // invalid size of -1 x -1, which passes here and is checked again after reading.
    if (!IsTextBitmapSize(reader.size()))
        return {};
    QImage bitmap = reader.read();
    // A format whose header gives no size is checked once read.
    return IsTextBitmapSize(bitmap.size()) ? bitmap : QImage();
}

} // namespace

// Wraps around the list: with 3 items, -1 gives 0, 0 gives 1, and 2 or anything larger gives 0. An
// empty list gives -1.
int NextPreviewIndex(int current, int count)
{
    if (count <= 0)
        return -1;
    return current < 0 || current >= count - 1 ? 0 : current + 1;
}

PreviewEngine::PreviewEngine(PreviewScheduler &scheduler, std::shared_ptr<MovieFrameCache> movies,
                             QObject *parent)
    : QObject(parent), m_scheduler(scheduler), m_movie(std::move(movies))
{
    // A fixed scattered order: cells sorted by a hash of their index.
    std::array<std::uint16_t, 640> order {};
    std::iota(order.begin(), order.end(), std::uint16_t {0});
    const auto scatter = [](std::uint32_t index) {
        std::uint32_t x = index * 0x9E3779B1u + 115u;
        x ^= x >> 15;
        x *= 0x85EBCA77u;
        x ^= x >> 13;
        return x;
    };
    std::sort(order.begin(), order.end(),
              [&](std::uint16_t a, std::uint16_t b) { return scatter(a) < scatter(b); });
    // m_dissolveRank maps each cell to its place in the scattered order. The hash has no random
    // input, so the order is the same in every run.
    for (std::size_t rank = 0; rank < order.size(); ++rank)
        m_dissolveRank[order[rank]] = static_cast<std::uint16_t>(rank);

    m_scheduler.setTickHandler([this](PreviewTimer timer) { tick(timer); });
    // A refused movie also raises movieChanged, so the view repaints before the refused path is
    // reported.
    connect(&m_movie, &MovieClip::loaded, this, &PreviewEngine::movieChanged);
    connect(&m_movie, &MovieClip::refused, this, [this](const QString &path) {
        emit movieChanged();
        emit movieRefused(path);
    });
}

PreviewEngine::~PreviewEngine()
{
    // The handler captures this, so it is removed before the timers stop and no later tick can
    // reach the destroyed engine.
    m_scheduler.setTickHandler({});
    for (int timer = 0; timer < PreviewTimerCount; ++timer)
        m_scheduler.stop(static_cast<PreviewTimer>(timer));
}

void PreviewEngine::setColourBits(std::uint8_t bits)
{
    // Bit 0 sets the band colour and bit 1 the arm colour; a clear bit means green.
    m_bandLit = (bits & 0x01) ? PreviewGrid::White : PreviewGrid::Green;
    m_armLit = (bits & 0x02) ? PreviewGrid::White : PreviewGrid::Green;
}

void PreviewEngine::setItemLook(const ProgrammeItem &item)
{
    setInverse(item.isInverse());
    setColourBits(item.colourBits);
    setCrossOutline(item.crossOption() != 0);
}

bool PreviewEngine::frameCell(int row, int column) const
{
    // Reads outside the buffer count as unlit, which paintFromFrame relies on when it shifts
    // columns.
    if (row < 0 || row >= FrameRows || column < 0 || column >= FrameColumns)
        return false;
    return m_frame[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] != 0;
}

// ---- painting -------------------------------------------------------------------------------

void PreviewEngine::paintBandColour(int column, int row, QRgb colour)
{
    const int gridRow = PreviewGrid::BandTop + row;
    // Only cells that setCell reports as set widen the changed rectangle.
    if (!m_grid.setCell(column, gridRow, colour))
        return;
    m_changedLeft = std::min(m_changedLeft, column);
    m_changedRight = std::max(m_changedRight, column);
    m_changedTop = std::min(m_changedTop, gridRow);
    m_changedBottom = std::max(m_changedBottom, gridRow);
}

void PreviewEngine::paintBand(int column, int row, bool on)
{
    // on != m_inverse is an exclusive or: with inverse on, the content is dark and the background
    // lit.
    paintBandColour(column, row, on != m_inverse ? m_bandLit : PreviewGrid::Unlit);
}

void PreviewEngine::paintArm(int column, int row, bool on)
{
    const QRgb colour = on != m_inverse ? m_armLit : PreviewGrid::Unlit;
    const int gridColumn = PreviewGrid::ArmLeft + column;
    // The same square is drawn at the top of the grid and at LowerArmTop.
    for (const int top : {0, PreviewGrid::LowerArmTop}) {
        if (!m_grid.setCell(gridColumn, top + row, colour))
            continue;
        m_changedLeft = std::min(m_changedLeft, gridColumn);
        m_changedRight = std::max(m_changedRight, gridColumn);
        m_changedTop = std::min(m_changedTop, top + row);
        m_changedBottom = std::max(m_changedBottom, top + row);
    }
}

void PreviewEngine::paintFromFrame(int shift)
{
    for (int row = 0; row < BandRows; ++row)
        for (int column = 0; column < BandColumns; ++column)
            paintBand(column, row, column >= shift && frameCell(row, column - shift));
}

void PreviewEngine::paintCentred(int width, bool showContent, QRgb litColour)
{
    // Example: width 40 on a 48-column band gives offset 4, so band columns 4..43 show matrix
    // columns 0..39.
    const int offset = (BandColumns - width) / 2;
    for (int row = 0; row < BandRows; ++row) {
        for (int column = 0; column < BandColumns; ++column) {
            const bool inside = column >= offset && column <= BandColumns - 1 - offset;
            const bool on = inside && showContent && m_matrix.isLit(row, column - offset);
            paintBandColour(column, row, on != m_inverse ? litColour : PreviewGrid::Unlit);
        }
    }
}

void PreviewEngine::flush()
{
    // m_changedRight stays at -1 while nothing has been painted since the last flush.
    if (m_changedRight < 0)
        return;
    const QRect changed(QPoint(m_changedLeft, m_changedTop),
                        QPoint(m_changedRight, m_changedBottom));
    // Resets the rectangle to empty so the next paint starts it afresh.
    m_changedLeft = m_changedTop = PreviewGrid::Size;
    m_changedRight = m_changedBottom = -1;
    emit gridChanged(changed);
}

// ---- operations -----------------------------------------------------------------------------

void PreviewEngine::resetDisplay()
{
    for (auto &row : m_frame)
        row.fill(0);
    // Clearing the step state here means every start function must set the effect, motion and
    // widths again after calling it.
    m_state = PreviewStepState {};
    m_pauseStart = m_scheduler.nowMs();
    for (int row = 0; row < PreviewGrid::Size; ++row) {
        for (int column = 0; column < PreviewGrid::Size; ++column) {
            // Cells outside the cross take the Outside colour. Band cells are painted unlit, which
            // inverse turns lit. The arm squares are then redrawn.
            if (PreviewGrid::isOutsideCross(column, row)) {
                if (m_grid.setCell(column, row, PreviewGrid::Outside)) {
                    m_changedLeft = std::min(m_changedLeft, column);
                    m_changedRight = std::max(m_changedRight, column);
                    m_changedTop = std::min(m_changedTop, row);
                    m_changedBottom = std::max(m_changedBottom, row);
                }
            } else if (row >= PreviewGrid::BandTop && row < PreviewGrid::BandTop + BandRows) {
                paintBand(column, row - PreviewGrid::BandTop, false);
            }
        }
    }
    // drawArmSquares also flushes the whole changed rectangle.
    drawArmSquares(m_crossOutline);
}

void PreviewEngine::drawArmSquares(bool on)
{
    for (int row = 0; row < PreviewGrid::ArmColumns; ++row)
        for (int column = 0; column < PreviewGrid::ArmColumns; ++column)
            paintArm(column, row, on && CrossOutline[static_cast<std::size_t>(row)][column] == 'o');
    flush();
}

void PreviewEngine::stopMovements()
{
    m_scheduler.stop(PreviewTimer::Step);
    m_scheduler.stop(PreviewTimer::Slide);
}

void PreviewEngine::stopAll()
{
    m_scheduler.stop(PreviewTimer::MovieFrame);
    // Rewinds only a movie that has frames and is not already on frame 0, so no needless
    // movieChanged is sent.
    if (m_movie.frameCount() > 0 && m_movie.currentFrame() != 0) {
        m_movie.rewind();
        emit movieChanged();
    }
    m_scheduler.stop(PreviewTimer::MoviePause);
    stopMovements();
}

void PreviewEngine::startStepTimer(int effect, int intervalMs, int pauseMs)
{
    // m_state.effect selects the handler in stepTick, and the pause is measured from this moment.
    m_state.effect = effect;
    m_pauseMs = pauseMs;
    m_pauseStart = m_scheduler.nowMs();
    m_scheduler.start(PreviewTimer::Step, intervalMs);
}

void PreviewEngine::startSlide(int motion, int contentWidth, int inspeed)
{
    m_state.motion = motion;
    m_state.contentWidth = contentWidth;
    m_state.position = 0;
    // The slide moves two columns on each tick, at inspeed x 19 ms.
    m_scheduler.start(PreviewTimer::Slide, inspeed * 19);
}

void PreviewEngine::startStandingText(int effect, const QImage &bitmap, int stoptime, int inspeed)
{
    stopMovements();
    // A null bitmap keeps the previous matrix.
    if (!bitmap.isNull())
        m_matrix = MatrixOfBitmap(bitmap, BandColumns);
    m_textWidth = BandColumns;
    resetDisplay();
    // Effect 1 paints once, and its timer only watches the pause. Effect 2 leaves the painting to
    // blinkTick, which shows the text first. Any other effect leaves the band dark with no timer
    // running.
    if (effect == 1) {
        for (int row = 0; row < BandRows; ++row)
            for (int column = 0; column < BandColumns; ++column)
                paintBand(column, row, m_matrix.isLit(row, column));
        startStepTimer(1, inspeed * 19, stoptime * 2000);
    } else if (effect == 2) {
        m_state.contentWidth = BandColumns;
        m_state.blinkHidden = false;
        startStepTimer(2, inspeed * 19, stoptime * 2000);
    }
    flush();
}

bool PreviewEngine::startStandingText(int effect, const QString &bitmapPath, int stoptime,
                                      int inspeed)
{
    const QImage bitmap = ReadBitmap(bitmapPath);
    startStandingText(effect, bitmap, stoptime, inspeed);
    // Returns whether the file could be read. The display is started either way, with the previous
    // matrix when reading failed.
    return !bitmap.isNull();
}

void PreviewEngine::startSlidingText(const QImage &bitmap, int effect, int inspeed)
{
    stopMovements();
    if (!bitmap.isNull())
        m_matrix = MatrixOfBitmap(bitmap, bitmap.width());
    m_textWidth = m_matrix.columns();
    resetDisplay();
    flush();
    // Effect 4 slides to the right (motion 1); every other effect slides to the left (motion 0).
    startSlide(effect == 4 ? 1 : 0, m_textWidth, inspeed);
}

bool PreviewEngine::startSlidingText(const QString &bitmapPath, int effect, int inspeed)
{
    const QImage bitmap = ReadBitmap(bitmapPath);
    startSlidingText(bitmap, effect, inspeed);
    return !bitmap.isNull();
}

void PreviewEngine::drawTime(QTime time, int inmode, std::uint8_t sizeCode, int stoptime,
                             int inspeed)
{
    startMovement(DrawTimeMatrix(time, sizeCode), inmode, sizeCode, stoptime, inspeed);
}

void PreviewEngine::drawDate(QDate date, bool isStatic, std::uint8_t sizeCode, int stoptime,
                             int inspeed)
{
    stopMovements();
    m_matrix = DrawDateMatrix(date, isStatic, sizeCode);
    m_textWidth = m_matrix.contentWidth();
    resetDisplay();
    if (isStatic) {
        // A static date is painted centred once.
        paintCentred(m_textWidth, true, m_bandLit);
        // It stands like a standing text, so the whole-programme preview moves on after its
        // pause.
        startStepTimer(1, inspeed * 19, stoptime * 2000);
    } else {
        startSlide(0, m_textWidth, inspeed);
    }
    flush();
}

void PreviewEngine::startMovement(const PreviewMatrix &matrix, int effect, std::uint8_t sizeCode,
                                  int stoptime, int inspeed)
{
    stopMovements();
    m_matrix = matrix;
    m_textWidth = matrix.contentWidth();
    resetDisplay();
    const int pauseMs = stoptime * 2000;
    // Any other effect code leaves a cleared display with no timer.
    const bool known = (effect >= 1 && effect <= 16) || effect == 18;
    if (!known) {
        flush();
        return;
    }
    if (sizeCode == LargeSizeCode) {
        flush();
        startSlide(0, m_textWidth, inspeed);
        return;
    }
    m_state.phase = 0;
    switch (effect) {
    case 1:
        m_state.contentWidth = m_textWidth;
        paintCentred(m_textWidth, true, m_bandLit);
        startStepTimer(1, inspeed * 19, pauseMs);
        break;
    case 2:
        m_state.contentWidth = m_textWidth;
        m_state.blinkHidden = false;
        startStepTimer(2, inspeed * 19, pauseMs);
        break;
    case 3:
    case 4:
        // Effect 3 moves left and effect 4 moves right, through StepRuleOf with the text's width.
        m_state.motion = effect - 3;
        m_state.contentWidth = m_textWidth;
        startStepTimer(effect, inspeed * 19, pauseMs);
        break;
    case 13:
    case 14:
        // The characters are 8 columns wide, five of them in the 40 content columns, and their
        // timer runs at inspeed x 5 ms.
        m_state.motion = effect == 13 ? 11 : 12;
        m_state.contentWidth = 16;
        m_state.character = 0;
        startStepTimer(effect, inspeed * 5, pauseMs);
        break;
    case 15:
        m_state.motion = 13;
        m_state.contentWidth = 8;
        startStepTimer(effect, inspeed * 19, pauseMs);
        break;
    case 16:
        m_state.motion = -1;
        m_state.contentWidth = 8;
        // Level 255 subtracts every channel away, so the fade starts from dark and lightens in
        // fadeTick.
        m_state.level = 255;
        startStepTimer(effect, inspeed * 19, pauseMs);
        break;
    case 18:
        // StepRuleOf(18, 48) gives {1, 48, 48, 96}: 48 revealing steps, a pause, then 48 or more
        // hiding steps.
        m_state.motion = 14;
        m_state.contentWidth = 48;
        m_state.level = 115;
        startStepTimer(effect, inspeed * 5, pauseMs);
        break;
    default: // 5 .. 12
        // Effects 5..12 map to motions 2..9, moving over the 16 rows with a 16-position feed, at
        // inspeed x 10 ms.
        m_state.motion = effect - 3;
        m_state.contentWidth = 16;
        startStepTimer(effect, inspeed * 10, pauseMs);
        break;
    }
    flush();
}

bool PreviewEngine::playMovie(const QString &path, int frameIntervalMs, int pauseValue,
                              const ProgrammeItem &item)
{
    // The loop counter is not touched here; show() clears the step counter before calling this.
    const bool loaded = m_movie.setMovie(path);
    m_movieItem = MovieTickInput {};
    m_movieItem.kind = item.kind();
    m_movieItem.inmode = item.inmode;
    m_movieItem.inspeed = item.inspeed;
    m_movieItem.stoptime = item.stoptime;
    m_movieItem.fontsize = item.fontsize;
    m_movieItem.pauseValue = pauseValue;
    m_frameIntervalMs = frameIntervalMs;
    m_scheduler.stop(PreviewTimer::MoviePause);
    // The frame timer starts even when loading failed. With no frames, the first tick then stops
    // it or moves the preview on.
    m_scheduler.start(PreviewTimer::MovieFrame, frameIntervalMs);
    if (loaded)
        emit movieChanged();
    return loaded;
}

// ---- ticks ----------------------------------------------------------------------------------

void PreviewEngine::tick(PreviewTimer timer)
{
    switch (timer) {
    case PreviewTimer::Step:
        stepTick();
        break;
    case PreviewTimer::Slide:
        slideTick();
        break;
    case PreviewTimer::MovieFrame:
        movieFrameTick();
        break;
    case PreviewTimer::MoviePause:
        moviePauseTick();
        break;
    }
}

bool PreviewEngine::pauseElapsed() const
{
    // Example: a pause of 6000 ms started at 1000 ms has elapsed from 7000 ms on.
    return m_scheduler.nowMs() - m_pauseStart >= m_pauseMs;
}

void PreviewEngine::requestNextItem()
{
    // The callback fires only while the whole-programme preview runs and a callback is set.
    if (m_previewRunning && m_nextItem)
        m_nextItem();
}

void PreviewEngine::endCycle()
{
    m_state.position = 0;
    m_state.phase = 0;
    requestNextItem();
}

void PreviewEngine::stepTick()
{
    switch (m_state.effect) {
    case 1:
        standingTick();
        break;
    case 2:
        blinkTick();
        break;
    case 13:
    case 14:
        characterTick();
        break;
    case 15:
        curtainTick();
        break;
    case 16:
        fadeTick();
        break;
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 18:
        steppedTick();
        break;
    default:
        break;
    }
}

void PreviewEngine::standingTick()
{
    // Once the pause has passed, each further tick asks for the next item again, because
    // m_pauseStart is not reset here.
    if (m_previewRunning && pauseElapsed())
        requestNextItem();
}

void PreviewEngine::blinkTick()
{
    // The text is painted before the flag flips, so the first tick shows it and the second hides
    // it.
    paintCentred(m_state.contentWidth, !m_state.blinkHidden, m_bandLit);
    m_state.blinkHidden = !m_state.blinkHidden;
    flush();
    standingTick();
}

void PreviewEngine::steppedTick()
{
    // Phase 0 brings the content in, phase 1 waits out the pause, and phase 2 moves it out with
    // feeding off.
    if (m_state.phase == 1) {
        if (pauseElapsed())
            m_state.phase = 2;
        return;
    }
    const StepRule rule = StepRuleOf(m_state.effect, m_state.contentWidth);
    // Example: effect 3 with width 40 feeds content columns 0..39 on the ticks at positions 0..38.
    // The tick at 40 only shifts, and the position reaches 42, where the pause starts.
    applyMotion(m_state.motion, m_state.position < rule.feedLimit);
    paintFromFrame(PaintShiftOf(m_state.effect));
    flush();
    m_state.position += rule.step;
    if (m_state.position == rule.pausePoint) {
        m_state.phase = 1;
        m_pauseStart = m_scheduler.nowMs();
    }
    // Once the cycle has ended, positions restart at 0, so the movement repeats when no next item
    // follows.
    const bool ended
        = rule.endInclusive ? m_state.position >= rule.end : m_state.position > rule.end;
    if (ended)
        endCycle();
}

void PreviewEngine::slideTick()
{
    const int width = m_state.contentWidth;
    // Content is fed only while the position is within its width. Afterwards the band keeps
    // scrolling for BandColumns more columns, so the text leaves entirely before the next pass.
    applyMotion(m_state.motion, m_state.position < width);
    paintFromFrame(0);
    flush();
    m_state.position += 2;
    if (m_state.position > width + BandColumns) {
        // The frame buffer keeps its content: the next pass follows the last one.
        m_state.position = 0;
        requestNextItem();
    }
}

void PreviewEngine::characterTick()
{
    if (m_state.phase == 1) {
        if (pauseElapsed())
            m_state.phase = 2;
        return;
    }
    // In phase 2, one idle tick follows the last character's exit before the cycle restarts here.
    if (m_state.character >= Characters) {
        // The last character has left: the cycle starts again.
        m_state.character = 0;
        m_state.position = 0;
        m_state.phase = 0;
        requestNextItem();
        return;
    }
    // Characters bring in content while entering and shift in dark rows while leaving after the
    // pause.
    stepCharacter(m_state.phase == 0);
    paintFromFrame(ContentLeft);
    flush();
    // Each character takes BandRows ticks; after the fifth has entered, the phase-0 branch starts
    // the pause.
    if (++m_state.position < BandRows)
        return;
    m_state.position = 0;
    ++m_state.character;
    if (m_state.character == Characters && m_state.phase == 0) {
        m_state.character = 0;
        m_state.phase = 1;
        m_pauseStart = m_scheduler.nowMs();
    }
}

void PreviewEngine::curtainTick()
{
    constexpr int Steps = 8;
    if (m_state.phase == 1) {
        if (!pauseElapsed())
            return;
        // After the pause, one tick clears the frame and paints the band dark before the second
        // pass starts.
        m_state.position = 0;
        for (auto &row : m_frame)
            row.fill(0);
        paintFromFrame(ContentLeft);
        flush();
        m_state.phase = 2;
        return;
    }
    stepCurtain(m_state.phase == 0 ? 0 : 1);
    paintFromFrame(ContentLeft);
    flush();
    if (++m_state.position < Steps)
        return;
    // Each pass is 8 ticks of two rows each, covering the 16 rows.
    if (m_state.phase == 0) {
        m_state.phase = 1;
        m_pauseStart = m_scheduler.nowMs();
    } else {
        endCycle();
    }
}

void PreviewEngine::fadeTick()
{
    constexpr int LevelStep = 15;
    if (m_state.phase == 1) {
        if (pauseElapsed())
            m_state.phase = 2;
        return;
    }
    paintCentred(m_textWidth, true, Faded(m_bandLit, m_state.level));
    flush();
    // Fading in, the level falls by 15 a tick: 255, 240, … 0, which is 18 paints. Painting level 0
    // starts the pause.
    if (m_state.phase == 0) {
        if (m_state.level == 0) {
            m_state.phase = 1;
            m_state.level = LevelStep;
            m_pauseStart = m_scheduler.nowMs();
        } else {
            m_state.level = std::max(m_state.level - LevelStep, 0);
        }
        return;
    }
    // Fading out climbs from 15 to 255. Once 255 has been painted, the cycle returns to phase 0
    // with the level still at 255, ready to fade in again.
    if (m_state.level >= 255) {
        m_state.phase = 0;
        requestNextItem();
        return;
    }
    m_state.level = std::min(m_state.level + LevelStep, 255);
}

// ---- movements of the frame buffer ------------------------------------------------------------

void PreviewEngine::applyMotion(int motion, bool feeding)
{
    auto &f = m_frame;
    const int p = m_state.position;
    const int w = m_state.contentWidth;
    const auto at = [](int index) {
        return static_cast<std::size_t>(index);
    };
    const auto lit = [this](int row, int column) -> std::uint8_t {
        return m_matrix.isLit(row, column) ? 1 : 0;
    };

    switch (motion) {
    case 0: // to the left, two columns a step
        // Columns 2..47 move two to the left. While feeding, content columns p and p + 1 enter at
        // frame columns 44 and 45.
        for (auto &row : f)
            std::copy(row.begin() + 2, row.begin() + BandColumns, row.begin());
        if (feeding)
            for (int r = 0; r < BandRows; ++r) {
                f[at(r)][44] = lit(r, p);
                f[at(r)][45] = lit(r, p + 1);
            }
        break;
    case 1: // to the right
        for (auto &row : f) {
            std::copy_backward(row.begin(), row.begin() + BandColumns - 2,
                               row.begin() + BandColumns);
            row[0] = row[1] = 0;
        }
        if (feeding)
            for (int r = 0; r < BandRows; ++r) {
                // Feeding starts from the content's right end: p 0 takes content columns w - 2 and
                // w - 1.
                f[at(r)][2] = lit(r, w - p - 2);
                f[at(r)][3] = lit(r, w - p - 1);
            }
        break;
    case 2: // downwards, the content's bottom row first
        // Every frame row moves down one. The new top row takes content row w - p - 1, so with w
        // 16, position 0 brings in row 15.
        for (int r = FrameRows - 1; r >= 1; --r)
            std::copy_n(f[at(r - 1)].begin(), BandColumns, f[at(r)].begin());
        if (feeding)
            for (int c = 0; c < ContentColumns; ++c)
                f[0][at(ContentLeft + c)] = lit(w - p - 1, c);
        break;
    case 3: // upwards, the content's top row first
        for (int r = 0; r < BandRows - 1; ++r)
            std::copy_n(f[at(r + 1)].begin(), BandColumns, f[at(r)].begin());
        if (feeding)
            for (int c = 0; c < ContentColumns; ++c)
                f[at(BandRows - 1)][at(ContentLeft + c)] = lit(p, c);
        break;
    case 4: // closing: the halves enter at the edges and meet in the middle
        for (auto &row : f) {
            // The left half moves right and the right half moves left, with frame columns 23 and
            // 24 as their inner ends.
            std::copy_backward(row.begin(), row.begin() + 23, row.begin() + 24);
            std::copy(row.begin() + 25, row.begin() + 48, row.begin() + 24);
            row[0] = row[47] = 0;
        }
        // Content column 0 enters at p 19 and has moved four columns right by p 23, ending at
        // frame column 4. Positions 20..23 only shift.
        if (feeding && p <= 19)
            for (int r = 0; r < BandRows; ++r) {
                f[at(r)][0] = lit(r, 19 - p);
                f[at(r)][47] = lit(r, 20 + p);
            }
        break;
    case 5: // opening: the halves enter in the middle and move apart
        // While feeding, each half moves outwards away from columns 23 and 24, which take content
        // columns p and 39 - p. After 20 steps, content columns 0..39 sit at frame columns 4..43.
        if (feeding) {
            for (auto &row : f) {
                std::copy(row.begin() + 5, row.begin() + 24, row.begin() + 4);
                std::copy_backward(row.begin() + 24, row.begin() + 43, row.begin() + 44);
            }
            if (p <= 19)
                for (int r = 0; r < BandRows; ++r) {
                    f[at(r)][23] = lit(r, p);
                    f[at(r)][24] = lit(r, 39 - p);
                }
        } else {
            // Leaving, both halves keep moving apart and the middle goes dark.
            for (auto &row : f) {
                std::copy(row.begin() + 1, row.begin() + 24, row.begin());
                std::copy_backward(row.begin() + 24, row.begin() + 47, row.begin() + 48);
                row[23] = row[24] = 0;
            }
        }
        break;
    case 6: // diagonal from the upper right
        if (feeding) {
            for (int r = FrameRows - 1; r >= 1; --r)
                for (int c = 0; c < FrameColumns - 1; ++c)
                    f[at(r)][at(c)] = f[at(r - 1)][at(c + 1)];
            for (int r = 1; r < FrameRows; ++r)
                f[at(r)][FrameColumns - 1] = 0;
            f[0].fill(0);
            // The new top row takes content row w - p - 1, placed so it starts at frame column 19
            // - p. Anything outside the buffer is dropped.
            for (int c = 0; c < ContentColumns; ++c)
                if (const int column = 19 - p + c; column >= 0 && column < FrameColumns)
                    f[0][at(column)] = lit(w - p - 1, c);
        } else {
            for (int r = 0; r < FrameRows - 1; ++r)
                for (int c = FrameColumns - 1; c >= 1; --c)
                    f[at(r)][at(c)] = f[at(r + 1)][at(c - 1)];
            for (int r = 0; r < FrameRows - 1; ++r)
                f[at(r)][0] = 0;
            f[at(FrameRows - 1)].fill(0);
        }
        break;
    case 7: // diagonal from the lower right
        if (feeding) {
            for (int r = 0; r < BandRows - 1; ++r) {
                for (int c = 0; c < FrameColumns - 1; ++c)
                    f[at(r)][at(c)] = f[at(r + 1)][at(c + 1)];
                f[at(r)][FrameColumns - 1] = 0;
            }
            for (int c = 0; c < ContentColumns; ++c)
                if (const int column = 19 - p + c; column >= 0 && column < FrameColumns)
                    f[at(BandRows - 1)][at(column)] = lit(p, c);
        } else {
            for (int r = FrameRows - 1; r >= 1; --r)
                for (int c = FrameColumns - 1; c >= 1; --c)
                    f[at(r)][at(c)] = f[at(r - 1)][at(c - 1)];
            for (int r = 1; r < FrameRows; ++r)
                f[at(r)][0] = 0;
            f[0].fill(0);
        }
        break;
    case 8: // wipe downwards: row p appears; moving on, row p - 16 goes dark
        if (feeding) {
            for (int c = 0; c < ContentColumns; ++c)
                f[at(p)][at(ContentLeft + c)] = lit(p, c);
        } else if (p - BandRows < BandRows) {
            f[at(p - BandRows)].fill(0);
        }
        break;
    case 9: { // curtain: opens from the middle column outwards, closes from the edges inwards
        const auto shown = [&](int column) {
            const int half = ContentColumns / 2;
            if (feeding) {
                // Rounded up: with w 16, p 0 opens 2 columns each side (columns 18..21), and p 15
                // opens all 20 each side. Leaving at p 16 closes 2 at each edge, and from p 31 on
                // nothing is shown.
                const int opened = ((p + 1) * half + w - 1) / w;
                return column >= half - opened && column < half + opened;
            }
            const int closed = ((p - w + 1) * half + w - 1) / w;
            return column >= closed && column < ContentColumns - closed;
        };
        for (int r = 0; r < BandRows; ++r)
            for (int c = 0; c < ContentColumns; ++c)
                f[at(r)][at(ContentLeft + c)] = shown(c) ? lit(r, c) : 0;
        break;
    }
    case 14:
        stepDissolve(feeding);
        break;
    default: // 10 is started by no effect; 11 .. 13 have their own steps
        break;
    }
}

void PreviewEngine::stepCharacter(bool entering)
{
    // Effect 13 (motion 11): the characters drop in from the top, first to last, and drop out
    // at the bottom. Effect 14 (motion 12): they rise in from the bottom, last to first, and
    // leave at the top.
    const bool drop = m_state.motion == 11;
    // Drop fills characters from the first (index 0) onwards; rise fills them from the last (index
    // 4) onwards.
    const int index = drop ? m_state.character : Characters - 1 - m_state.character;
    const int left = index * CharacterColumns;
    const int s = m_state.position;
    for (int c = left; c < left + CharacterColumns; ++c) {
        const auto column = static_cast<std::size_t>(c);
        if (drop) {
            for (int r = BandRows - 1; r >= 1; --r)
                m_frame[static_cast<std::size_t>(r)][column]
                    = m_frame[static_cast<std::size_t>(r - 1)][column];
            // Each column shifts down and takes content row 15 - s at the top, so after 16 steps
            // content row 15 sits at the bottom.
            m_frame[0][column] = entering && m_matrix.isLit(BandRows - 1 - s, c) ? 1 : 0;
        } else {
            for (int r = 0; r < BandRows - 1; ++r)
                m_frame[static_cast<std::size_t>(r)][column]
                    = m_frame[static_cast<std::size_t>(r + 1)][column];
            m_frame[BandRows - 1][column] = entering && m_matrix.isLit(s, c) ? 1 : 0;
        }
    }
}

void PreviewEngine::stepCurtain(int pass)
{
    // Effect 15: the first pass opens the content from the two middle rows outwards, two rows a
    // step; after the pause and a dark step the second pass closes in from the top and bottom
    // rows towards the middle.
    const int s = m_state.position;
    // With s 0..7, the first pass writes rows 7..0 and 8..15, and the second pass writes rows 0..7
    // and 15..8.
    const std::array<int, 2> rows
        = pass == 0 ? std::array<int, 2> {7 - s, 8 + s} : std::array<int, 2> {s, BandRows - 1 - s};
    for (const int r : rows)
        for (int c = 0; c < ContentColumns; ++c)
            m_frame[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]
                = m_matrix.isLit(r, c) ? 1 : 0;
}

void PreviewEngine::stepDissolve(bool revealing)
{
    // Effect 18: the 640 cells of the content appear in a scattered order over 48 steps and
    // disappear in the same order over the next 48.
    constexpr int Cells = ContentColumns * BandRows;
    constexpr int Steps = 48;
    const int step = revealing ? m_state.position : m_state.position - Steps;
    // Step k covers ranks k x 640 / 48 up to (k + 1) x 640 / 48: step 0 covers ranks 0..12 and
    // step 1 ranks 13..25. Leaving step 48 covers no rank.
    const int from = step * Cells / Steps;
    const int to = (step + 1) * Cells / Steps;
    for (int r = 0; r < BandRows; ++r) {
        for (int c = 0; c < ContentColumns; ++c) {
            const int rank = m_dissolveRank[static_cast<std::size_t>(r * ContentColumns + c)];
            if (rank < from || rank >= to)
                continue;
            m_frame[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]
                = revealing && m_matrix.isLit(r, c) ? 1 : 0;
        }
    }
}

// ---- the movie ------------------------------------------------------------------------------

MovieTickInput PreviewEngine::movieInput() const
{
    // Adds the player's live frame count and frame, the step counter and the running flag to the
    // item fields stored by playMovie.
    MovieTickInput input = m_movieItem;
    input.frameCount = m_movie.frameCount();
    input.currentFrame = m_movie.currentFrame();
    input.loops = m_loops;
    input.previewRunning = m_previewRunning;
    return input;
}

void PreviewEngine::applyMovieResult(const MovieTickResult &result)
{
    // The counter is stored for every action, so the next tick's budget sees it.
    m_loops = result.loops;
    switch (result.action) {
    case MovieAction::None:
        break;
    case MovieAction::Forward:
        m_movie.forward();
        emit movieChanged();
        break;
    case MovieAction::Rewind:
        m_movie.rewind();
        emit movieChanged();
        break;
    case MovieAction::Pause:
        // The pause timer runs instead of the frame timer; moviePauseTick swaps them back.
        m_scheduler.stop(PreviewTimer::MovieFrame);
        m_scheduler.start(PreviewTimer::MoviePause, result.pauseMs);
        break;
    case MovieAction::StopTimer:
        m_scheduler.stop(PreviewTimer::MovieFrame);
        break;
    case MovieAction::NextItem:
        requestNextItem();
        break;
    }
}

void PreviewEngine::movieFrameTick()
{
    // A movie still decoding has not begun: its loops are not counted yet.
    if (m_movie.isLoading())
        return;
    const MovieTickResult result = StepMovie(movieInput());
    // Only a counted blink returns an interval. The timer is restarted only when that interval
    // differs from the current one.
    if (result.frameIntervalMs > 0 && result.frameIntervalMs != m_frameIntervalMs) {
        m_frameIntervalMs = result.frameIntervalMs;
        m_scheduler.start(PreviewTimer::MovieFrame, m_frameIntervalMs);
    }
    applyMovieResult(result);
}

void PreviewEngine::moviePauseTick()
{
    const MovieTickResult result = StepMoviePause(movieInput());
    // The pause timer is stopped after one tick, and the frame timer resumes at the interval in
    // use before the pause.
    m_scheduler.start(PreviewTimer::MovieFrame, m_frameIntervalMs);
    m_scheduler.stop(PreviewTimer::MoviePause);
    applyMovieResult(result);
}

PreviewEngine::Surface PreviewEngine::show(const PreviewRequest &request, QDate today, QTime now)
{
    // Everything from the previous item is stopped, and its step counter cleared, before the new
    // item's look is set.
    stopAll();
    clearPreviewStepCounter();
    const ProgrammeItem &item = request.item;
    setItemLook(item);
    const int speed = item.speed();
    switch (request.show) {
    case PreviewRequest::Show::Nothing:
        resetDisplay();
        return Surface::Cross;
    case PreviewRequest::Show::Movie:
        if (!playMovie(request.path, request.frameIntervalMs, request.pauseValue, item))
            m_movie.clear(); // a missing movie leaves the player empty
        return Surface::Player;
    case PreviewRequest::Show::Text:
        resetDisplay();
        // Effects 3 and 4 slide, and every other effect goes to the standing text. An image handed
        // in the request is used in preference to reading the path.
        if (item.inmode == 3 || item.inmode == 4) {
            if (!request.image.isNull())
                startSlidingText(request.image, item.inmode, speed);
            else
                startSlidingText(request.path, item.inmode, speed);
        } else if (!request.image.isNull()) {
            startStandingText(item.inmode, request.image, item.stoptime, speed);
        } else {
            startStandingText(item.inmode, request.path, item.stoptime, speed);
        }
        return Surface::Cross;
    case PreviewRequest::Show::Date:
        resetDisplay();
        drawDate(today, item.isStatic, item.sizeCode, item.stoptime, speed);
        return Surface::Cross;
    case PreviewRequest::Show::Time:
        resetDisplay();
        drawTime(now, item.inmode, item.sizeCode, item.stoptime, speed);
        return Surface::Cross;
    }
    // Reached only for a Show value the switch does not list.
    return Surface::Cross;
}

} // namespace tessaro
