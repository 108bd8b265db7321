/*
 * Renders each numbered cross animation frame by frame into a PreviewGrid. A private table pairs
 * every CrossAnimation record with a motif function. DrawCrossAnimationFrame finds the row by
 * number, wraps the frame index, lets the motif light cells on a Canvas, lays the word of a
 * language animation over it, then copies the lit cells into the grid as white or green. Motifs
 * work only from cell geometry (radius, angle, the cross-shaped scale) and a fixed hash, so a
 * given frame always gives the same picture. AnimationOfVariantNumber maps language-variant
 * numbers back to a base animation and a language index.
 */
#include "preview/CrossAnimations.h"

#include "programme/rendering/GlyphSets.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace tessaro {

namespace {

constexpr int Size = PreviewGrid::Size;
// Halfway between cells 23 and 24 of the 48-cell side, so distances to the middle are symmetric on
// both sides.
constexpr double Centre = 23.5;
constexpr double Pi = std::numbers::pi;

enum class Light { Off, Green, White };

// The cells one frame lights. Cells outside the cross are never drawn; the arms-only canvas of a
// language animation leaves the band to the word.
class Canvas
{
public:
    explicit Canvas(bool armsOnly) : m_armsOnly(armsOnly) { m_cells.fill(Light::Off); }

    void set(int column, int row, Light light)
    {
        // Off-grid and outside-cross cells are ignored here, so motifs may compute coordinates
        // beyond the grid without checking.
        if (column < 0 || column >= Size || row < 0 || row >= Size
            || PreviewGrid::isOutsideCross(column, row))
            return;
        const bool band
            = row >= PreviewGrid::BandTop && row < PreviewGrid::BandTop + PreviewGrid::BandRows;
        // Only set() honours the arms-only rule; setAlways() below writes into the band and is
        // what the word uses.
        if (m_armsOnly && band)
            return;
        m_cells[static_cast<std::size_t>(row * Size + column)] = light;
    }
    void setAlways(int column, int row, Light light)
    {
        if (column >= 0 && column < Size && row >= 0 && row < Size
            && !PreviewGrid::isOutsideCross(column, row))
            m_cells[static_cast<std::size_t>(row * Size + column)] = light;
    }
    // No bounds check: callers pass in-range cells, as EachCell does.
    Light at(int column, int row) const
    {
        return m_cells[static_cast<std::size_t>(row * Size + column)];
    }

private:
    bool m_armsOnly;
    // Row-major: cell (column, row) sits at row * Size + column.
    std::array<Light, Size * Size> m_cells {};
};

using Motif = void (*)(Canvas &, int frame, int frames);

// Mixes two integers and a seed into a value that depends only on them, so a random-looking choice
// per column or cell stays the same in every frame.
std::uint32_t Hash(int a, int b, std::uint32_t seed)
{
    std::uint32_t x = static_cast<std::uint32_t>(a) * 0x9E3779B1u
        ^ static_cast<std::uint32_t>(b) * 0x85EBCA77u ^ seed * 0xC2B2AE3Du;
    x ^= x >> 15;
    x *= 0x2C1B3C6Du;
    x ^= x >> 12;
    x *= 0x297A2D39u;
    x ^= x >> 15;
    return x;
}

double Fraction(double value)
{
    // Always in [0, 1), also for negatives: -0.25 gives 0.75.
    return value - std::floor(value);
}

// How far out a cell lies on a cross shrunk around the centre: 0 in the middle, just under 1 at
// the outline, so that equal values trace smaller crosses inside the cross.
double CrossScale(int column, int row)
{
    const double dx = std::abs(column - Centre);
    const double dy = std::abs(row - Centre);
    // Worked example: the middle cell (23, 23) has dx = dy = 0.5, giving min(0.0625, 0.0625) =
    // 0.0625; a cell at dx = 20.5, dy = 0.5 on a horizontal arm gives min(0.854, 2.5625) = 0.854.
    return std::min(std::max(dy / 8.0, dx / 24.0), std::max(dx / 8.0, dy / 24.0));
}

double Angle(int column, int row)
{
    const double angle = std::atan2(row - Centre, column - Centre);
    // atan2 returns a value in (-pi, pi]; shifting negatives by 2 pi gives [0, 2 pi), so angle /
    // (2 pi) is a fraction of a turn.
    return angle < 0 ? angle + 2 * Pi : angle;
}

double Radius(int column, int row)
{
    return std::hypot(column - Centre, row - Centre);
}

template<typename F>
void EachCell(F &&f)
{
    // Row by row, left to right, cells inside the cross only.
    for (int row = 0; row < Size; ++row)
        for (int column = 0; column < Size; ++column)
            if (!PreviewGrid::isOutsideCross(column, row))
                f(column, row);
}

// ---- the motifs ---------------------------------------------------------------------------

// A cross that beats twice like a heart, then rests: white core, green edge.
void Heartbeat(Canvas &canvas, int frame, int frames)
{
    static constexpr std::array<double, 20> Beat
        = {0.15, 0.35, 0.6, 0.85, 1.0,  0.8, 0.55, 0.45, 0.6,  0.8,
           0.9,  0.7,  0.5, 0.35, 0.25, 0.2, 0.15, 0.15, 0.15, 0.15};
    // frame * 20 / frames spreads the loop over the 20 beat steps; for frame in [0, frames) the
    // index stays 0..19.
    const double reach = Beat[static_cast<std::size_t>(frame * 20 / frames)];
    EachCell([&](int c, int r) {
        const double k = CrossScale(c, r);
        if (k <= reach)
            canvas.set(c, r, k <= reach * 0.45 ? Light::White : Light::Green);
    });
}

// Two crossed bars turning about the middle, a white hub.
void RotatingArms(Canvas &canvas, int frame, int frames)
{
    // The angle runs from 0 to just under a quarter turn; since two crossed bars look the same
    // after a quarter turn, the last frame leads seamlessly into frame 0.
    const double angle = (Pi / 2) * frame / frames;
    const double s = std::sin(angle);
    const double co = std::cos(angle);
    EachCell([&](int c, int r) {
        const double dx = c - Centre;
        const double dy = r - Centre;
        // The distance from the nearer of the two rotated lines through the middle.
        const double along = std::min(std::abs(dx * s - dy * co), std::abs(dx * co + dy * s));
        if (Radius(c, r) < 3.2)
            canvas.set(c, r, Light::White);
        else if (along < 2.2)
            canvas.set(c, r, Light::Green);
    });
}

// Drops falling down the cross, two rows a frame, a white drop and a green trail.
void Rain(Canvas &canvas, int frame, int /*frames*/)
{
    for (int c = 0; c < Size; ++c) {
        const std::uint32_t h = Hash(c, 7, 3);
        // Columns whose hash is divisible by 3 stay dark in every frame.
        if (h % 3 == 0)
            continue;
        // Each column starts at its own hashed row and moves 2 rows a frame; with 24 frames that
        // is 48 rows, exactly one pass over the 48-row grid per loop.
        const int head = static_cast<int>((h >> 8) % Size + 2 * frame) % Size;
        for (int i = 0; i < 4; ++i)
            canvas.set(c, (head - i + Size) % Size, i == 0 ? Light::White : Light::Green);
    }
}

// Two spiral arms turning outwards from the middle.
void Spiral(Canvas &canvas, int frame, int frames)
{
    EachCell([&](int c, int r) {
        const double v
            = Fraction(2 * Angle(c, r) / (2 * Pi) + Radius(c, r) / 10.0 - double(frame) / frames);
        if (v < 0.07)
            canvas.set(c, r, Light::White);
        else if (v < 0.35)
            canvas.set(c, r, Light::Green);
    });
}

// A swell running from left to right: a white crest over green water.
void Wave(Canvas &canvas, int frame, int frames)
{
    for (int c = 0; c < Size; ++c) {
        // c / 24 puts two periods across 48 columns, the crest swings 9 rows around the middle,
        // and frame / frames moves it by one period per loop.
        const double crest = Centre + 9.0 * std::sin(2 * Pi * (c / 24.0 - double(frame) / frames));
        for (int r = 0; r < Size; ++r) {
            if (std::abs(r - crest) < 1.0)
                canvas.set(c, r, Light::White);
            else if (r > crest)
                canvas.set(c, r, Light::Green);
        }
    }
}

// Cells lighting up white here and there and fading out in green.
void Sparkle(Canvas &canvas, int frame, int frames)
{
    EachCell([&](int c, int r) {
        const std::uint32_t h = Hash(c, r, 11);
        // One hash value in five picks the cell as a sparkling one.
        if (h % 5 != 0)
            return;
        // Frames since the cell's own hashed start frame; adding frames keeps the difference
        // non-negative before the modulo.
        const int age
            = (frame - static_cast<int>((h >> 4) % static_cast<std::uint32_t>(frames)) + frames)
            % frames;
        if (age == 0)
            canvas.set(c, r, Light::White);
        else if (age == 1 || (age == 2 && (h & 0x100u)))
            canvas.set(c, r, Light::Green);
    });
}

// Two lights running round the outline of the cross, a third ring turning the other way inside.
void Chase(Canvas &canvas, int frame, int frames)
{
    const double head = double(frame) / frames;
    EachCell([&](int c, int r) {
        // An edge cell is on the grid border or has a neighbour outside the cross.
        const bool edge = c == 0 || c == Size - 1 || r == 0 || r == Size - 1
            || PreviewGrid::isOutsideCross(c - 1, r) || PreviewGrid::isOutsideCross(c + 1, r)
            || PreviewGrid::isOutsideCross(c, r - 1) || PreviewGrid::isOutsideCross(c, r + 1);
        const double u = Angle(c, r) / (2 * Pi);
        const double k = CrossScale(c, r);
        if (edge) {
            // The factor 2 gives two lights half a turn apart; behind is how far a cell trails the
            // nearer head, as a fraction of half the outline.
            const double behind = Fraction(2 * (head - u));
            if (behind < 0.04)
                canvas.set(c, r, Light::White);
            else if (behind < 0.3)
                canvas.set(c, r, Light::Green);
        } else if (k > 0.5 && k < 0.58 && Fraction(head + u) < 0.25) {
            canvas.set(c, r, Light::Green);
        }
    });
}

// Outlines of the cross growing from the middle to the edge.
void GrowingCross(Canvas &canvas, int frame, int frames)
{
    // With 16 frames the front goes from 0.075 to 1.2, past the outline at scale 1, so the last
    // frames show only the green trail leaving the edge.
    const double front = 1.2 * (frame + 1) / frames;
    EachCell([&](int c, int r) {
        const double k = CrossScale(c, r);
        if (k <= front && k > front - 0.08)
            canvas.set(c, r, Light::White);
        else if (k <= front - 0.08 && k > front - 0.35)
            canvas.set(c, r, Light::Green);
    });
}

// The cross filling up from the bottom with a rippling white surface.
void Filling(Canvas &canvas, int frame, int frames)
{
    // max(frames - 1, 1) avoids dividing by zero and makes the last frame full: with 24 frames,
    // frame 0 gives level 2 and frame 23 gives 2 + 46 = 48.
    const int level = 2 + (Size - 2) * frame / std::max(frames - 1, 1);
    for (int c = 0; c < Size; ++c) {
        // The sine, rounded to -1, 0 or 1, ripples the surface by one row.
        const int surface = Size - level + static_cast<int>(std::lround(std::sin(c / 3.0 + frame)));
        // Starting at max(surface, 0) fills from the top when the surface lies above row 0,
        // leaving that white surface row undrawn.
        for (int r = std::max(surface, 0); r < Size; ++r)
            canvas.set(c, r, r == surface ? Light::White : Light::Green);
    }
}

// Green squares of a checkerboard that turn over behind a white diagonal line.
void Checkerboard(Canvas &canvas, int frame, int frames)
{
    // frames must be at least 2 so that half is not zero; both table rows using this motif have 16
    // frames.
    const int half = frames / 2;
    // c + r runs 0..94, so the front sweeps the whole diagonal once per half: with 16 frames,
    // frame 3 puts it at 3 * 96 / 8 = 36.
    const int front = (frame % half) * 96 / half;
    const bool second = frame >= half;
    EachCell([&](int c, int r) {
        const bool square = ((c / 4) + (r / 4)) % 2 == 0;
        // In the first half the squares behind the front are turned; in the second the flag flips,
        // so the board turns back behind the front and ends where it began.
        const bool turned = (c + r < front) != second;
        if (std::abs(c + r - front) < 2)
            canvas.set(c, r, Light::White);
        else if (square != turned)
            canvas.set(c, r, Light::Green);
    });
}

// Diagonal green and white stripes sliding down to the left.
void Stripes(Canvas &canvas, int frame, int /*frames*/)
{
    EachCell([&](int c, int r) {
        // A 12-cell period along the diagonal: 5 green, 1 dark, 2 white, 4 dark; moving one cell a
        // frame, 12 frames make a seamless loop.
        const int s = (c + r + frame) % 12;
        if (s < 5)
            canvas.set(c, r, Light::Green);
        else if (s >= 6 && s < 8)
            canvas.set(c, r, Light::White);
    });
}

// Eight rays shooting out of the middle, white at their tips.
void Starburst(Canvas &canvas, int frame, int frames)
{
    // The ray tips run from 2 to nearly 42 cells out over the loop.
    const double reach = 2.0 + 40.0 * frame / frames;
    EachCell([&](int c, int r) {
        const double dx = c - Centre;
        const double dy = r - Centre;
        // The first two frames show a white flash in the middle, radius 3, then 5.
        if (frame < 2 && Radius(c, r) < 3 + 2 * frame) {
            canvas.set(c, r, Light::White);
            return;
        }
        for (int ray = 0; ray < 8; ++ray) {
            const double a = ray * Pi / 4;
            const double along = dx * std::cos(a) + dy * std::sin(a);
            const double across = std::abs(dx * std::sin(a) - dy * std::cos(a));
            // A cell belongs to a ray when it lies within 1.1 of its line, ahead of the middle,
            // and in the 10 cells behind the tip; the first matching ray decides.
            if (across >= 1.1 || along <= 0 || along > reach || along < reach - 10)
                continue;
            canvas.set(c, r, along > reach - 2.5 ? Light::White : Light::Green);
            return;
        }
    });
}

// Rings in the shape of the cross running outwards.
void Ripples(Canvas &canvas, int frame, int frames)
{
    EachCell([&](int c, int r) {
        // The scale times 2.5 gives two and a half rings between middle and outline, and
        // subtracting frame / frames moves them out by one ring spacing per loop.
        const double v = Fraction(CrossScale(c, r) * 2.5 - double(frame) / frames);
        if (v < 0.08)
            canvas.set(c, r, Light::White);
        else if (v < 0.22)
            canvas.set(c, r, Light::Green);
    });
}

// A snake wriggling along the four arms and through the middle, its head white.
void Snake(Canvas &canvas, int frame, int frames)
{
    // The path: from the middle out along an arm and back, for the four arms in turn.
    constexpr double Reach = 21.0;
    // Four legs of 21 out and 21 back: a path 168 units long.
    constexpr double PathLength = 8 * Reach;
    const auto point = [&](double s) {
        s = Fraction(s / PathLength) * PathLength;
        // Worked example: s = 50 lies on leg 50 / 42 = 1, direction (0, 1), and fmod gives d = 8,
        // so the point is 8 rows below the middle, bent sideways by the wiggle.
        const int leg = static_cast<int>(s / (2 * Reach));
        double d = std::fmod(s, 2 * Reach);
        // Past the tip the distance folds back, so the second half of each leg returns to the
        // middle.
        if (d > Reach)
            d = 2 * Reach - d;
        const double wiggle = 3.0 * std::sin(s / 3.0);
        static constexpr std::array<std::array<int, 2>, 4> Directions
            = {{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
        const auto &dir = Directions[static_cast<std::size_t>(leg % 4)];
        const double x = Centre + dir[0] * d - dir[1] * wiggle;
        const double y = Centre + dir[1] * d + dir[0] * wiggle;
        return std::array<int, 2> {static_cast<int>(std::lround(x)),
                                   static_cast<int>(std::lround(y))};
    };
    const double head = PathLength * frame / frames;
    // 25 points from the tail to the head, drawn tail first so that the white head is drawn last
    // over the body; each point lights a 2 x 2 block.
    for (int i = 24; i >= 0; --i) {
        const auto p = point(head - i);
        const Light light = i <= 1 ? Light::White : Light::Green;
        canvas.set(p[0], p[1], light);
        canvas.set(p[0] + 1, p[1], light);
        canvas.set(p[0], p[1] + 1, light);
        canvas.set(p[0] + 1, p[1] + 1, light);
    }
}

// The classic pharmacy sign: the cross outline of both arms flashing.
void FlashingOutline(Canvas &canvas, int frame, int frames)
{
    static constexpr std::array<const char *, 16> Outline = {
        "....oooooooo....", "....oooooooo....", "....oo....oo....", "....oo....oo....",
        "oooooo....oooooo", "oooooo....oooooo", "oo............oo", "oo............oo",
        "oo............oo", "oo............oo", "oooooo....oooooo", "oooooo....oooooo",
        "....oo....oo....", "....oo....oo....", "....oooooooo....", "....oooooooo....",
    };
    // Four phases per loop: green, white, green, then dark.
    const int phase = frame * 4 / frames;
    if (phase == 3)
        return;
    for (int r = 0; r < 16; ++r)
        for (int c = 0; c < 16; ++c)
            if (Outline[static_cast<std::size_t>(r)][c] == 'o')
                for (const int top : {0, 32})
                    canvas.set(16 + c, top + r, phase == 1 ? Light::White : Light::Green);
}

// Pairs an animation's published record with the function that draws it; FindEntry looks rows up
// by number.
struct Entry
{
    CrossAnimation animation;
    Motif motif;
};

// clang-format off
const std::array<Entry, 20> Table = {{
    {{1, "heartbeat", 20, 4, {}}, Heartbeat},
    {{2, "rotating arms", 12, 3, {}}, RotatingArms},
    {{3, "rain", 24, 5, {}}, Rain},
    {{4, "spiral", 16, 0, {}}, Spiral},
    {{5, "wave", 16, 2, {}}, Wave},
    {{6, "open, stripes sliding through the arms", 12, 3,
      {"OUVERT", "APERTO", "OPEN", "OPEN"}}, Stripes},
    {{7, "sparkle", 16, 6, {}}, Sparkle},
    {{8, "chase round the outline", 24, 0, {}}, Chase},
    {{9, "growing cross", 16, 9, {}}, GrowingCross},
    {{10, "filling up", 24, 14, {}}, Filling},
    {{11, "greeting, a checkerboard turning in the arms", 16, 4,
      {"BONJOUR", "BUON|GIORNO", "HELLO", "HALLO"}}, Checkerboard},
    {{12, "checkerboard", 16, 4, {}}, Checkerboard},
    {{13, "stripes", 12, 0, {}}, Stripes},
    {{14, "starburst", 16, 6, {}}, Starburst},
    {{15, "ripples", 12, 0, {}}, Ripples},
    {{16, "snake", 32, 3, {}}, Snake},
    {{17, "closed, ripples in the arms", 16, 3,
      {"FERME", "CHIUSO", "CLOSED", "GESLOTEN"}}, Ripples},
    {{18, "on duty, the outline flashing", 16, 0,
      {"DE|GARDE", "DI|TURNO", "ON|DUTY", "VAN|WACHT"}}, FlashingOutline},
    {{19, "thanks, a spiral in the arms", 16, 3,
      {"MERCI", "GRAZIE", "THANK|YOU", "DANK U"}}, Spiral},
    {{20, "night, stars twinkling in the arms", 16, 6,
      {"NUIT", "NOTTE", "NIGHT", "NACHT"}}, Sparkle},
}};
// clang-format on

const std::array<CrossAnimation, Table.size()> &Animations()
{
    // Built once from Table on the first call; function-local static initialisation runs only
    // once, and the array lives until the program ends, so the span and the pointers handed out
    // stay valid.
    static const std::array<CrossAnimation, Table.size()> animations = [] {
        std::array<CrossAnimation, Table.size()> list {};
        for (std::size_t i = 0; i < Table.size(); ++i)
            list[i] = Table[i].animation;
        return list;
    }();
    return animations;
}

const Entry *FindEntry(int number)
{
    const auto found = std::find_if(Table.begin(), Table.end(),
                                    [&](const Entry &e) { return e.animation.number == number; });
    // A linear search; null when no table row has the number.
    return found == Table.end() ? nullptr : &*found;
}

// The word in the 5 x 7 set, white, centred in the band: one line on band rows 4..10, or two on
// rows 0..6 and 8..14 (the letters sit one row lower, rows 1..7 and 9..15).
void DrawWord(Canvas &canvas, const QString &word)
{
    constexpr GlyphSet Set = GlyphSet::Set5x7;
    const int width = GlyphWidth(Set);
    const int height = GlyphHeight(Set);
    const QStringList lines = word.split(u'|');
    // One line, as in "HELLO", starts on band row 4; a "|" as in "BUON|GIORNO" makes two lines
    // starting on row 1.
    const int firstRow = lines.size() == 1 ? 4 : 1;
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QString &line = lines[l];
        // Glyphs plus a one-cell gap between them: with 5-wide glyphs "HELLO" is 5 * 6 - 1 = 29
        // cells, and left = (48 - 29) / 2 = 9.
        const int lineWidth = static_cast<int>(line.size()) * (width + 1) - 1;
        const int left = (Size - lineWidth) / 2;
        // Each further line lies one glyph height plus one gap lower; with 7-high glyphs the
        // second line starts 8 rows below the first.
        const int top = PreviewGrid::BandTop + firstRow + static_cast<int>(l) * (height + 1);
        for (qsizetype i = 0; i < line.size(); ++i)
            for (int r = 0; r < height; ++r)
                for (int c = 0; c < width; ++c)
                    if (GlyphPixel(Set, line[i], r, c))
                        canvas.setAlways(left + static_cast<int>(i) * (width + 1) + c, top + r,
                                         Light::White);
    }
}

} // namespace

std::span<const CrossAnimation> CrossAnimations()
{
    return Animations();
}

const CrossAnimation *FindCrossAnimation(int number)
{
    // Returns a pointer into the static array, valid for the whole program.
    for (const CrossAnimation &animation : Animations())
        if (animation.number == number)
            return &animation;
    return nullptr;
}

QString CrossAnimationWord(const CrossAnimation &animation, int languageIndex)
{
    if (!animation.hasWords())
        return {};
    // Any index outside 0..3 falls back to 1, Italian.
    const int index = languageIndex >= 0 && languageIndex <= 3 ? languageIndex : 1;
    return QString::fromUtf8(animation.words[index]);
}

PreviewGrid DrawCrossAnimationFrame(const CrossAnimation &animation, int frame, int languageIndex,
                                    bool colourless)
{
    PreviewGrid grid;
    const Entry *entry = FindEntry(animation.number);
    // An unknown number or a non-positive frame count gives the grid as constructed, with no cell
    // set.
    if (!entry || animation.frameCount <= 0)
        return grid;
    const int frames = animation.frameCount;
    // Wraps negative frames as well: frame -1 of 16 becomes 15.
    const int f = ((frame % frames) + frames) % frames;
    // A language animation's motif is kept out of the band so the word stands alone there.
    Canvas canvas(animation.hasWords());
    entry->motif(canvas, f, frames);
    // The word is drawn after the motif so its white pixels win.
    if (animation.hasWords())
        DrawWord(canvas, CrossAnimationWord(animation, languageIndex));
    EachCell([&](int c, int r) {
        const Light light = canvas.at(c, r);
        if (light == Light::Off)
            return;
        grid.setCell(
            c, r, light == Light::White && !colourless ? PreviewGrid::White : PreviewGrid::Green);
    });
    return grid;
}

AnimationVariant AnimationOfVariantNumber(int variant)
{
    // 81..83 become animation 6 with languages 1..3.
    if (variant >= 81 && variant <= 83)
        return {6, variant - 80};
    // 84..86 become animation 11 with languages 1..3.
    if (variant >= 84 && variant <= 86)
        return {11, variant - 83};
    if (variant >= 87 && variant <= 125) {
        // Three numbers per animation: 87 gives 51 / 3 = 17, language 87 - 35 - 51 = 1; 89 gives
        // 17, language 3; 90 gives 18, language 1; 125 gives 29, language 3.
        const int number = (variant - 36) / 3;
        return {number, variant - 35 - 3 * number};
    }
    // Any other number is taken as is, with language 0.
    return {variant, 0};
}

} // namespace tessaro
