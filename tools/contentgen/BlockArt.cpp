/*
 * Draws the block pictures with cairo from a recipe's colours: the main strip in two sizes, the
 * strip of bursting blocks and the spark that burns on a bomb's fuse. addBlockJobs reads the
 * palette once and gives each job its own copy; the job draws a strip and hands it to the sink.
 * BlockPainter turns a frame number into a picture built up in layers, so the order of its drawing
 * calls decides what covers what. Lengths are fractions of the block size or multiples of one
 * pixel in a 34-pixel design, which lets the same code serve other sizes.
 */
#include "tools/contentgen/BlockArt.h"

#include <cmath>
#include <functional>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Rng.h"
#include "tools/artkit/Shapes.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/Gradients.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

using artkit::Colour;
using artkit::kBlack;
using artkit::kWhite;
using artkit::linearStops;

namespace {

// Block codes with pictures of their own (overview of the board's codes).
constexpr int kColourBomb = 6;
// Also closes the run of colour bombs: codes 6 to 11 stand for colours 0 to 5.
constexpr int kSuperBomb = 12;
constexpr int kHourglass = 13;
constexpr int kRowBlaster = 14;
constexpr int kCrossBlaster = 15;
constexpr int kScramble = 16;  // 16 to 19: four turning frames
constexpr int kGravityBomb = 20;
constexpr int kUnbreakable = 22;
constexpr int kTough = 23;
constexpr int kBonus = 24;  // 24 to 27 shimmer into 28
// Drawn as the pearl's phase 4, the one without shimmer.
constexpr int kLastLine = 28;
// Frames above this one are the empty slots.
constexpr int kPuzzleHint = 53;
// Codes past this one have no highlighted frame, so the highlighted range is kHighlightOffset to
// kHighlightOffset + 23.
constexpr int kLastHighlighted = 23;

// Draws one block picture into the cell whose top-left corner is the current origin.
class BlockPainter {
public:
    BlockPainter(const BlockPalette& palette, int size) : p_(palette), s_(size), u_(size / 34.0) {}

    // Sorts the frame numbers into ranges: highlighted copies of the codes, the puzzle hint at 53,
    // the empty slots after it, and plain codes for the rest. The highlighted range is tested
    // first, so a number inside it never reaches code() as a plain code.
    void frame(cairo_t* cr, int n) const {
        if (n >= kHighlightOffset && n - kHighlightOffset <= kLastHighlighted) {
            code(cr, n - kHighlightOffset, true);
            return;
        }
        if (n == kPuzzleHint) {
            tile(cr, p_.slate, false);
            bulb(cr);
            return;
        }
        if (n > kPuzzleHint) {
            emptySlot(cr, n);
            return;
        }
        code(cr, n, false);
    }

    // The plain gem of a colour, used by the pop strip as well.
    void gem(cairo_t* cr, int colour, bool lit) const {
        const Colour base = lit ? litColour(p_.colours[size_t(colour)]) : p_.colours[size_t(colour)];
        body(cr, base, lit);
        // The symbol goes on before finish(), so the gloss lies over it. Its centre is about 1
        // pixel below the middle of a 34-pixel block.
        symbol(cr, p_.symbols[size_t(colour)], base, s_ * 0.5, s_ * 0.53, s_ * 0.46);
        finish(cr, lit);
    }

private:
    // A highlighted block glows: brighter, but as saturated as before, so it keeps its colour.
    static Colour litColour(const Colour& base) { return base.lighter(0.12).saturated(1.15); }

    // The tests run upwards through the codes, so each branch may rely on the earlier ones: `c <
    // kSuperBomb` is reached here by the colour bombs, 6 to 11. Keep that order when adding a
    // code.
    void code(cairo_t* cr, int c, bool lit) const {
        if (c >= 0 && c < kColourBomb) {
            gem(cr, c, lit);
        } else if (c < kSuperBomb) {
            bomb(cr, p_.colours[size_t(c - kColourBomb)], lit,
                 [&](double cx, double cy, double r, Colour body) {
                     // The callback's Colour is the ball's colour after highlighting, so the
                     // symbol's tints follow the lit ball. Code 8 uses symbol 2.
                     raisedSymbol(cr, p_.symbols[size_t(c - kColourBomb)], body, cx, cy, r * 1.15);
                 });
        } else if (c == kSuperBomb) {
            superBomb(cr, lit);
        } else if (c == kHourglass) {
            tile(cr, p_.slate, lit);
            hourglass(cr);
        } else if (c == kRowBlaster || c == kCrossBlaster) {
            tile(cr, p_.slate, lit);
            blaster(cr, c == kCrossBlaster);
        } else if (c >= kScramble && c < kScramble + 4) {
            tile(cr, p_.slate, lit);
            // Each frame turns the arrows by a further 22.5 degrees: code 16 gives 0 and code 18
            // gives 45. Four steps make the 90 degrees between one arrow and the next.
            swirl(cr, (c - kScramble) * M_PI / 8);
        } else if (c == kGravityBomb) {
            bomb(cr, p_.gravity, lit,
                 [&](double cx, double cy, double r, Colour) { chevrons(cr, cx, cy, r); });
        } else if (c == kUnbreakable) {
            steel(cr, lit);
        } else if (c == kTough) {
            stone(cr, lit);
        } else if (c >= kBonus && c <= kLastLine) {
            // Codes 24 to 27 become shimmer phases 0 to 3, and 28 becomes phase 4.
            pearl(cr, c - kBonus, lit);
        }
        // Code 21 has no block: its frame stays clear.
    }

    // The clear margin round a block: one design pixel, but never under half a real one, so small
    // sizes keep a gap.
    double pad() const { return std::max(0.5, u_); }

    // The block's outline, moved inwards by `inset`. At size 34 an inset of 4 starts at 5 and is
    // 24 wide. The corner radius shrinks by the same inset to keep the inner line parallel to the
    // outer one, and the floor of 0.5 stops it from going negative.
    void bodyPath(cairo_t* cr, double inset = 0) const {
        const double x = pad() + inset, w = s_ - 2 * (pad() + inset);
        artkit::roundedRect(cr, x, x, w, w, std::max(0.5, s_ * p_.corner - inset));
    }

    // The bevelled rounded square every block is made of, shaded from the top left.
    void body(cairo_t* cr, const Colour& base, bool lit) const {
        const double x = pad(), w = s_ - 2 * pad();
        cairo_save(cr);
        bodyPath(cr);
        linearStops(cr, x, x, x + w, x + w, {{0, base.lighter(0.30)}, {0.5, base}, {1, base.darker(0.34)}});
        // The path is kept because the clip on the next line needs it and then consumes it. From
        // there on the full-surface paint of the highlight stays inside the block.
        cairo_fill_preserve(cr);
        cairo_clip(cr);
        radialStops(cr, x + w * 0.3, x + w * 0.25, x + w * 0.3, x + w * 0.25, w * 0.8,
                    {{0, kWhite.withAlpha(lit ? 0.36 : 0.24)}, {1, kWhite.withAlpha(0)}});
        cairo_paint(cr);
        // Bevel: a light rim on the lit edges and a dark one on the far edges.
        bodyPath(cr, 1.3 * u_);
        linearStops(cr, x, x, x + w, x + w,
                    {{0, kWhite.withAlpha(0.65)},
                     {0.45, kWhite.withAlpha(0.05)},
                     {0.55, kBlack.withAlpha(0.0)},
                     {1, kBlack.withAlpha(0.38)}});
        // Centred 1.3 units in and 1.6 wide, the rim covers 0.5 to 2.1 units from the edge, so the
        // clip cuts none of it away.
        cairo_set_line_width(cr, 1.6 * u_);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    // The gloss on top and the dark outline that parts neighbouring blocks.
    void finish(cairo_t* cr, bool lit) const {
        // Goes on after the body and whatever is meant to look sunk into it, since the gloss has
        // to cover both.
        const double x = pad(), w = s_ - 2 * pad();
        cairo_save(cr);
        bodyPath(cr);
        cairo_clip(cr);
        // The ellipse is a unit circle drawn under a scale. Cairo keeps the path when the state is
        // restored, so the transform can be dropped before the gradient is set up in plain cell
        // coordinates.
        cairo_save(cr);
        cairo_translate(cr, x + w * 0.44, x + w * 0.17);
        cairo_scale(cr, w * 0.46, w * 0.2);
        artkit::circlePath(cr, 0, 0, 1);
        cairo_restore(cr);
        linearStops(cr, 0, x, 0, x + w * 0.38,
                    {{0, kWhite.withAlpha(lit ? 0.7 : 0.55)}, {1, kWhite.withAlpha(0.02)}});
        cairo_fill(cr);
        cairo_restore(cr);
        if (lit) {
            // The highlight ring comes before the outline, which then covers the ring's outer part
            // where the two overlap.
            bodyPath(cr, 1.6 * u_);
            kWhite.withAlpha(0.9).use(cr);
            cairo_set_line_width(cr, 1.7 * u_);
            cairo_stroke(cr);
        }
        // Half a unit in and one unit wide, the line's outer side meets the body's edge: at size
        // 34 it fills the pixel from 1 to 2. Below about size 24 the width stays at 0.7.
        bodyPath(cr, 0.5 * u_);
        p_.outline.use(cr);
        cairo_set_line_width(cr, std::max(0.7, u_));
        cairo_stroke(cr);
    }

    // A symbol pressed into the surface: dark in the hollow, a light lip where the light strikes the
    // far wall.
    void symbol(cairo_t* cr, const std::string& name, const Colour& base, double cx, double cy,
                double size) const {
        const bool light = base.luminance() > 0.4;
        // The hollow is derived from the surface's own colour, a little darker still on dark
        // surfaces so that it stands out there.
        const Colour hollow = light ? base.darker(0.5) : base.darker(0.55);
        const Colour lip = base.lighter(0.6).withAlpha(0.85);
        cairo_save(cr);
        // With the winding rule, parts of a symbol that overlap and run the same way merge; the
        // even-odd rule would punch holes where they cross.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // The lip is the same shape moved 0.8 units down and right. The hollow painted over it
        // next leaves a thin light sliver on that side, so the two fills must stay in this order.
        artkit::symbolPath(cr, name, cx + 0.8 * u_, cy + 0.8 * u_, size);
        lip.use(cr);
        cairo_fill(cr);
        artkit::symbolPath(cr, name, cx, cy, size);
        linearStops(cr, 0, cy - size / 2, 0, cy + size / 2, {{0, hollow}, {1, hollow.lighter(0.22)}});
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // A symbol standing out of a round surface: light, with its shadow to the bottom right.
    void raisedSymbol(cairo_t* cr, const std::string& name, const Colour& base, double cx, double cy,
                      double size) const {
        cairo_save(cr);
        // The shadow is painted first and the symbol covers all but its bottom right edge. The
        // gradient runs light to darker downwards, the reverse of the pressed-in symbol().
        artkit::symbolPath(cr, name, cx + 0.9 * u_, cy + 0.9 * u_, size);
        base.darker(0.65).withAlpha(0.85).use(cr);
        cairo_fill(cr);
        artkit::symbolPath(cr, name, cx, cy, size);
        linearStops(cr, 0, cy - size / 2, 0, cy + size / 2,
                    {{0, base.lighter(0.85)}, {1, base.lighter(0.45)}});
        cairo_fill(cr);
        cairo_restore(cr);
    }

    // The slate tile behind the power-up emblems.
    void tile(cairo_t* cr, const Colour& base, bool lit) const {
        // Body, a slightly darker panel 4 units in, then gloss and outline. Callers draw the
        // emblem after this returns, so it lies on top of the gloss, unlike a gem's symbol.
        body(cr, lit ? base.lighter(0.2) : base, lit);
        cairo_save(cr);
        bodyPath(cr, 4 * u_);
        kBlack.withAlpha(0.16).use(cr);
        cairo_fill(cr);
        cairo_restore(cr);
        finish(cr, lit);
    }

    void sphere(cairo_t* cr, double cx, double cy, double r, const Colour& base) const {
        // The brightest stop sits up and to the left of the middle, about 0.57 of the radius away,
        // which puts the light on the same side as on the square blocks. The path is kept for the
        // dark rim.
        artkit::circlePath(cr, cx, cy, r);
        radialStops(
            cr, cx - 0.38 * r, cy - 0.42 * r, cx, cy, r,
            {{0, base.lighter(0.62)}, {0.38, base}, {0.85, base.darker(0.45)}, {1, base.darker(0.62)}});
        cairo_fill_preserve(cr);
        base.darker(0.7).withAlpha(0.9).use(cr);
        cairo_set_line_width(cr, std::max(0.6, 0.9 * u_));
        cairo_stroke(cr);
        // A soft window reflection on the lit side.
        cairo_save(cr);
        cairo_translate(cr, cx - 0.4 * r, cy - 0.46 * r);
        cairo_rotate(cr, -0.6);
        cairo_scale(cr, 0.3 * r, 0.17 * r);
        artkit::circlePath(cr, 0, 0, 1);
        cairo_restore(cr);
        radialStops(cr, cx - 0.4 * r, cy - 0.46 * r, cx - 0.4 * r, cy - 0.46 * r, 0.32 * r,
                    {{0, kWhite.withAlpha(0.95)}, {1, kWhite.withAlpha(0)}});
        cairo_fill(cr);
    }

    // The fuse tip, where the spark overlay burns.
    double tipX() const { return s_ * 0.8; }
    // drawBombOverlay repeats these two fractions, 0.8 and 0.14, to place its spark. Change them
    // together, or the spark no longer sits on the fuse.
    double tipY() const { return s_ * 0.14; }

    // Layers from back to front: floor shadow, glow when lit, fuse, ball, cap, emblem. The emblem
    // is a callback given a centre, a radius and the ball's colour, so the colour, gravity and
    // super bombs can share the rest.
    void bomb(cairo_t* cr, const Colour& base, bool lit,
              const std::function<void(double, double, double, Colour)>& emblem) const {
        // The ball sits low and left of the middle, which leaves the top right corner to the fuse.
        // At size 34 its radius is 11.56.
        const double cx = s_ * 0.46, cy = s_ * 0.58, r = s_ * 0.34;
        const Colour body = lit ? litColour(base) : base;
        cairo_save(cr);
        // Contact shadow on the cell floor.
        cairo_save(cr);
        cairo_translate(cr, cx + 0.05 * s_, s_ * 0.9);
        cairo_scale(cr, 0.3 * s_, 0.06 * s_);
        artkit::circlePath(cr, 0, 0, 1);
        cairo_restore(cr);
        artkit::paintSoftShadow(cr, kBlack.withAlpha(0.45), 0, 0, 1.5 * u_);
        // paintSoftShadow leaves the path in place, which blaster() relies on. Here it must be
        // cleared, or the shadow's ellipse would be stroked along with the fuse.
        cairo_new_path(cr);
        if (lit) {
            artkit::circlePath(cr, cx, cy, r + 1.2 * u_);
            // A shadow in white without an offset reads as a glow round the ball.
            artkit::paintSoftShadow(cr, kWhite.withAlpha(0.95), 0, 0, 1.8 * u_);
            cairo_new_path(cr);
        }
        // Fuse from the cap to the tip.
        const double capX = cx + 0.55 * r, capY = cy - 0.78 * r;
        cairo_move_to(cr, capX + 0.08 * r, capY - 0.1 * r);
        cairo_curve_to(cr, capX + 0.2 * r, capY - 0.5 * r, tipX() - 0.25 * s_, tipY() + 0.1 * s_, tipX(),
                       tipY());
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // One path is stroked twice, 2.6 units wide in the dark tone and then 1.5 in the light
        // one, which leaves a dark rim of 0.55 units on both sides.
        p_.fuse.darker(0.5).use(cr);
        cairo_set_line_width(cr, 2.6 * u_);
        cairo_stroke_preserve(cr);
        p_.fuse.use(cr);
        cairo_set_line_width(cr, 1.5 * u_);
        cairo_stroke(cr);
        // The ball is painted after the fuse and the cap after the ball; the cap hides the place
        // where the fuse begins.
        sphere(cr, cx, cy, r, body);
        // The metal cap the fuse leaves from.
        cairo_save(cr);
        cairo_translate(cr, capX, capY);
        cairo_rotate(cr, 0.65);
        artkit::roundedRect(cr, -0.2 * r, -0.16 * r, 0.4 * r, 0.3 * r, 0.06 * r);
        cairo_restore(cr);
        linearStops(cr, capX - 0.2 * r, capY - 0.2 * r, capX + 0.2 * r, capY + 0.2 * r,
                    {{0, p_.steel.lighter(0.5)}, {1, p_.steel.darker(0.45)}});
        cairo_fill_preserve(cr);
        p_.steel.darker(0.7).use(cr);
        cairo_set_line_width(cr, 0.7 * u_);
        cairo_stroke(cr);
        // The emblem's radius is about half the ball's: 6 pixels against 11.56 at size 34. Inside
        // the callbacks `r` means this smaller one.
        emblem(cx + 0.02 * r, cy + 0.1 * r, r * 0.52, body);
        cairo_restore(cr);
    }

    void superBomb(cairo_t* cr, bool lit) const {
        bomb(cr, Colour{0.2, 0.16, 0.3, 1}, lit, [&](double cx, double cy, double r, Colour) {
            // A gold star ringed by the six colours: it clears them all.
            for (int i = 0; i < 6; ++i) {
                // Colour 0 is at the top and the others follow clockwise at 60 degrees each, since
                // cairo's y axis points down.
                const double a = -M_PI / 2 + i * M_PI / 3;
                artkit::circlePath(cr, cx + std::cos(a) * r * 1.05, cy + std::sin(a) * r * 1.05, r * 0.2);
                radialStops(cr, cx + std::cos(a) * r * 1.0, cy + std::sin(a) * r * 1.0,
                            cx + std::cos(a) * r * 1.05, cy + std::sin(a) * r * 1.05, r * 0.22,
                            {{0, p_.colours[size_t(i)].lighter(0.5)}, {1, p_.colours[size_t(i)]}});
                cairo_fill(cr);
            }
            // The star's points reach 0.72 r and the dots begin at 0.85 r, so the two do not
            // touch.
            artkit::starPath(cr, cx, cy, r * 0.72, r * 0.32, 5);
            radialStops(cr, cx - r * 0.2, cy - r * 0.3, cx, cy, r * 0.75,
                        {{0, p_.gold.lighter(0.6)}, {0.6, p_.gold}, {1, p_.gold.darker(0.35)}});
            cairo_fill_preserve(cr);
            p_.gold.darker(0.6).use(cr);
            cairo_set_line_width(cr, 0.6 * u_);
            cairo_stroke(cr);
        });
    }

    void chevrons(cairo_t* cr, double cx, double cy, double r) const {
        for (int i = 0; i < 2; ++i) {
            // The first V runs from 0.55 r above the centre down to the centre itself; the second
            // is the same shape 0.62 r lower. Both go into one path, so the two strokes below give
            // each of them a dark edge and a white core.
            const double y = cy - r * 0.55 + i * r * 0.62;
            cairo_move_to(cr, cx - r * 0.75, y);
            cairo_line_to(cr, cx, y + r * 0.55);
            cairo_line_to(cr, cx + r * 0.75, y);
        }
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        p_.gravity.darker(0.6).use(cr);
        cairo_set_line_width(cr, 3.2 * u_);
        cairo_stroke_preserve(cr);
        kWhite.withAlpha(0.95).use(cr);
        cairo_set_line_width(cr, 1.8 * u_);
        cairo_stroke(cr);
    }

    // Draws just the emblem, with no tile, because emptySlot() needs the bare shape as well.
    void hourglass(cairo_t* cr) const {
        const double cx = s_ * 0.5, top = s_ * 0.22, bottom = s_ * 0.78, half = s_ * 0.17, neck = s_ * 0.035;
        const double mid = (top + bottom) / 2;
        // A lambda because the outline is needed twice: the clip uses up the first path, and the
        // rim has to be stroked after the sand.
        auto glassPath = [&] {
            cairo_move_to(cr, cx - half, top);
            cairo_curve_to(cr, cx - half, mid - s_ * 0.12, cx - neck, mid - s_ * 0.04, cx - neck, mid);
            cairo_curve_to(cr, cx - neck, mid + s_ * 0.04, cx - half, mid + s_ * 0.12, cx - half, bottom);
            cairo_line_to(cr, cx + half, bottom);
            cairo_curve_to(cr, cx + half, mid + s_ * 0.12, cx + neck, mid + s_ * 0.04, cx + neck, mid);
            cairo_curve_to(cr, cx + neck, mid - s_ * 0.04, cx + half, mid - s_ * 0.12, cx + half, top);
            cairo_close_path(cr);
        };
        glassPath();
        linearStops(cr, cx - half, 0, cx + half, 0,
                    {{0, p_.glass.withAlpha(0.75)},
                     {0.35, p_.glass.lighter(0.6).withAlpha(0.55)},
                     {1, p_.glass.darker(0.3).withAlpha(0.7)}});
        cairo_fill_preserve(cr);
        cairo_save(cr);
        // The sand shapes below are rougher than the glass; this clip trims them to its curve.
        cairo_clip(cr);
        // Sand: a heap below, a little left above, a thin stream between.
        cairo_move_to(cr, cx - half, bottom);
        cairo_curve_to(cr, cx - half * 0.6, bottom - s_ * 0.1, cx - s_ * 0.03, bottom - s_ * 0.17, cx,
                       bottom - s_ * 0.17);
        cairo_curve_to(cr, cx + s_ * 0.03, bottom - s_ * 0.17, cx + half * 0.6, bottom - s_ * 0.1, cx + half,
                       bottom);
        cairo_close_path(cr);
        // The upper sand is a plain rectangle across the full width, cut to a funnel by the clip.
        // The stream then runs from 0.49 to 0.69 of the size and enters the heap, whose top is at
        // 0.61, so no gap shows. One fill covers all three shapes.
        cairo_rectangle(cr, cx - half, mid - s_ * 0.09, 2 * half, s_ * 0.09);
        cairo_rectangle(cr, cx - 0.6 * u_, mid - s_ * 0.01, 1.2 * u_, s_ * 0.2);
        linearStops(cr, 0, top, 0, bottom, {{0, p_.gold.lighter(0.3)}, {1, p_.gold.darker(0.2)}});
        cairo_fill(cr);
        cairo_restore(cr);
        // Drawn after the clip is lifted, which would have cut off the outer half of this line.
        glassPath();
        kWhite.withAlpha(0.7).use(cr);
        cairo_set_line_width(cr, 0.8 * u_);
        cairo_stroke(cr);
        // Wooden ends and posts.
        const Colour wood{0.55, 0.33, 0.16, 1};
        // Both bars are 0.06 of the size high: the first ends where the glass begins, the second
        // starts where it ends.
        for (double y : {top - s_ * 0.06, bottom}) {
            artkit::roundedRect(cr, cx - half - s_ * 0.05, y, 2 * half + s_ * 0.1, s_ * 0.06, s_ * 0.02);
            linearStops(cr, 0, y, 0, y + s_ * 0.06, {{0, wood.lighter(0.4)}, {1, wood.darker(0.3)}});
            cairo_fill(cr);
        }
        for (double x : {cx - half - s_ * 0.025, cx + half + s_ * 0.025}) {
            cairo_move_to(cr, x, top);
            cairo_line_to(cr, x, bottom);
        }
        wood.darker(0.2).use(cr);
        cairo_set_line_width(cr, 1.2 * u_);
        cairo_stroke(cr);
    }

    // Adds an arrow with a head at both ends, centred on the origin and lying along the x axis.
    // `length` runs from tip to tip, and `head` sets both the depth of a head and, times 0.85,
    // half its width. It neither clears the path nor draws, so blaster() can gather two arrows
    // before filling.
    void arrowPath(cairo_t* cr, double length, double thickness, double head) const {
        const double h = length / 2, t = thickness / 2;
        cairo_move_to(cr, -h, 0);
        cairo_line_to(cr, -h + head, -head * 0.85);
        cairo_line_to(cr, -h + head, -t);
        cairo_line_to(cr, h - head, -t);
        cairo_line_to(cr, h - head, -head * 0.85);
        cairo_line_to(cr, h, 0);
        cairo_line_to(cr, h - head, head * 0.85);
        cairo_line_to(cr, h - head, t);
        cairo_line_to(cr, -h + head, t);
        cairo_line_to(cr, -h + head, head * 0.85);
        cairo_close_path(cr);
    }

    void blaster(cairo_t* cr, bool cross) const {
        cairo_save(cr);
        cairo_translate(cr, s_ * 0.5, s_ * 0.5);
        const double length = s_ * 0.74, thickness = s_ * 0.13, head = s_ * 0.17;
        arrowPath(cr, length, thickness, head);
        if (cross) {
            // Cairo transforms points as they are added, so the second arrow stays upright after
            // the rotation is undone. The gradient and the strokes then work in the unrotated
            // frame.
            cairo_save(cr);
            cairo_rotate(cr, M_PI / 2);
            arrowPath(cr, length, thickness, head);
            cairo_restore(cr);
        }
        // The two arrows cross in the middle; under the even-odd rule that square would be left
        // empty.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        // No offset and a warm colour turn the shadow into a glow. The path survives the call and
        // is filled and outlined below.
        artkit::paintSoftShadow(cr, Colour{1, 0.75, 0.2, 0.85}, 0, 0, 2.2 * u_);
        linearStops(cr, 0, -length / 2, 0, length / 2,
                    {{0, Colour{1, 0.95, 0.6, 1}}, {1, Colour{1, 0.5, 0.1, 1}}});
        cairo_fill_preserve(cr);
        Colour{0.55, 0.2, 0.02, 1}.use(cr);
        cairo_set_line_width(cr, 0.9 * u_);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    // Four coloured arrows chasing each other round; `turn` rotates them for the animation.
    void swirl(cairo_t* cr, double turn) const {
        cairo_save(cr);
        cairo_translate(cr, s_ * 0.5, s_ * 0.5);
        cairo_rotate(cr, turn);
        const double r = s_ * 0.24;
        for (int k = 0; k < 4; ++k) {
            // Each arc begins 0.25 radians into its quarter and spans about 1.02 radians, or 58
            // degrees. The remaining 0.55 radians before the next arc make room for the arrow
            // head.
            const double a0 = k * M_PI / 2 + 0.25, a1 = a0 + M_PI / 2 - 0.55;
            const Colour c = p_.colours[size_t(k)];
            // cairo_arc draws a line from the current point if there is one, so each arc has to
            // start from an empty path.
            cairo_new_path(cr);
            cairo_arc(cr, 0, 0, r, a0, a1);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            c.darker(0.5).use(cr);
            cairo_set_line_width(cr, 4.4 * u_);
            cairo_stroke_preserve(cr);
            c.lighter(0.15).use(cr);
            cairo_set_line_width(cr, 2.8 * u_);
            cairo_stroke(cr);
            // Arrow head at the leading end, pointing along the circle.
            const double hx = std::cos(a1) * r, hy = std::sin(a1) * r;
            // (tx, ty) points along the circle in the direction of growing angle and (nx, ny)
            // points outwards. The tip lies `len` ahead of the arc's end, and the two back corners
            // lie `wid` to either side of it.
            const double tx = -std::sin(a1), ty = std::cos(a1), nx = std::cos(a1), ny = std::sin(a1);
            const double len = 5.5 * u_, wid = 4.2 * u_;
            cairo_move_to(cr, hx + tx * len, hy + ty * len);
            cairo_line_to(cr, hx + nx * wid, hy + ny * wid);
            cairo_line_to(cr, hx - nx * wid, hy - ny * wid);
            cairo_close_path(cr);
            c.lighter(0.15).use(cr);
            cairo_fill_preserve(cr);
            c.darker(0.5).use(cr);
            cairo_set_line_width(cr, 0.8 * u_);
            cairo_stroke(cr);
        }
        artkit::circlePath(cr, 0, 0, s_ * 0.06);
        kWhite.withAlpha(0.9).use(cr);
        cairo_fill(cr);
        cairo_restore(cr);
    }

    void rivet(cairo_t* cr, double x, double y) const {
        const double r = 1.9 * u_;
        artkit::circlePath(cr, x, y, r);
        radialStops(cr, x - r * 0.4, y - r * 0.4, x, y, r,
                    {{0, p_.steel.lighter(0.8)}, {1, p_.steel.darker(0.55)}});
        cairo_fill(cr);
    }

    void steel(cairo_t* cr, bool lit) const {
        // The grain, centre plate and gloss are the same for both versions; just this base and the
        // `lit` flag passed on make the highlight.
        const Colour base = lit ? p_.steel.lighter(0.2) : p_.steel;
        body(cr, base, lit);
        cairo_save(cr);
        bodyPath(cr);
        cairo_clip(cr);
        // Brushed grain.
        artkit::Rng rng(22);
        // At size 34 the lines are 1.1 pixels apart, 31 in all. The lower limit of 0.7 keeps them
        // from crowding together on small blocks.
        for (double y = 0; y < s_; y += std::max(0.7, u_ * 1.1)) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, s_, y);
            (rng.chance(0.5) ? kWhite : kBlack).withAlpha(rng.range(0.02, 0.09)).use(cr);
            cairo_set_line_width(cr, 0.6 * u_);
            cairo_stroke(cr);
        }
        // A raised centre plate.
        artkit::roundedRect(cr, s_ * 0.27, s_ * 0.27, s_ * 0.46, s_ * 0.46, s_ * 0.06);
        linearStops(cr, s_ * 0.27, s_ * 0.27, s_ * 0.73, s_ * 0.73,
                    {{0, base.lighter(0.35)}, {1, base.darker(0.3)}});
        cairo_fill_preserve(cr);
        base.darker(0.55).use(cr);
        cairo_set_line_width(cr, 0.8 * u_);
        cairo_stroke(cr);
        cairo_restore(cr);
        const double in = s_ * 0.17;
        for (double x : {in, s_ - in})
            for (double y : {in, s_ - in}) rivet(cr, x, y);
        finish(cr, lit);
    }

    void stone(cairo_t* cr, bool lit) const {
        const Colour base = lit ? p_.stone.lighter(0.2) : p_.stone;
        body(cr, base, lit);
        cairo_save(cr);
        bodyPath(cr);
        cairo_clip(cr);
        // Speckles and cracks draw from this one generator in turn. One more or one fewer random
        // call in the speckle loop changes the shape of the cracks too.
        artkit::Rng rng(23);
        for (int i = 0; i < 70; ++i) {
            artkit::circlePath(cr, rng.range(0, s_), rng.range(0, s_), rng.range(0.6, 2.4) * u_);
            (rng.chance(0.5) ? base.lighter(0.3) : base.darker(0.35)).withAlpha(rng.range(0.15, 0.4)).use(cr);
            cairo_fill(cr);
        }
        // Cracks running out from the embedded coin.
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        for (int k = 0; k < 4; ++k) {
            // One crack for each quarter, its direction varied by up to 0.3 radians so the four do
            // not look regular.
            double a = k * M_PI / 2 + 0.6 + rng.range(-0.3, 0.3);
            double x = s_ / 2 + std::cos(a) * s_ * 0.17, y = s_ / 2 + std::sin(a) * s_ * 0.17;
            // At size 34 a crack starts 5.78 pixels from the middle. The coin's dark rim, painted
            // later, reaches 6.64 and covers that end, so the crack seems to come out from under
            // it.
            cairo_move_to(cr, x, y);
            for (int step = 0; step < 3; ++step) {
                // The heading drifts by up to 0.5 radians at each of the three steps, so the crack
                // wanders but keeps running roughly outwards.
                a += rng.range(-0.5, 0.5);
                x += std::cos(a) * s_ * 0.1;
                y += std::sin(a) * s_ * 0.1;
                cairo_line_to(cr, x, y);
            }
        }
        // The cracks are stroked as one path. Separate translucent strokes would show darker where
        // they overlap.
        base.darker(0.65).withAlpha(0.8).use(cr);
        cairo_set_line_width(cr, 0.9 * u_);
        cairo_stroke(cr);
        cairo_restore(cr);
        // The coin that a broken tough block gives.
        const double cx = s_ * 0.5, cy = s_ * 0.5, r = s_ * 0.16;
        artkit::circlePath(cr, cx, cy, r + 1.2 * u_);
        base.darker(0.6).use(cr);
        cairo_fill(cr);
        artkit::circlePath(cr, cx, cy, r);
        radialStops(cr, cx - r * 0.4, cy - r * 0.4, cx, cy, r,
                    {{0, p_.gold.lighter(0.65)}, {0.6, p_.gold}, {1, p_.gold.darker(0.4)}});
        cairo_fill(cr);
        artkit::starPath(cr, cx, cy, r * 0.55, r * 0.24, 5);
        p_.gold.darker(0.45).use(cr);
        cairo_fill(cr);
        finish(cr, lit);
    }

    // The pearl block of a level's last line; phases 0 to 3 are the shimmer of the bonus fill.
    void pearl(cairo_t* cr, int phase, bool lit) const {
        const double x = pad(), w = s_ - 2 * pad();
        body(cr, lit ? p_.pearl.lighter(0.2) : p_.pearl, lit);
        cairo_save(cr);
        bodyPath(cr);
        cairo_clip(cr);
        // Three faint tints running from the bottom left to the top right, across the direction of
        // the body's own shading. The clip keeps this paint within the block.
        linearStops(cr, x, x + w, x + w, x,
                    {{0, Colour{1, 0.7, 0.85, 0.3}},
                     {0.5, Colour{0.7, 0.95, 1, 0.25}},
                     {1, Colour{1, 0.9, 0.6, 0.3}}});
        cairo_paint(cr);
        // A chequered finish flag.
        const double poleX = s_ * 0.34, flagTop = s_ * 0.26, cell = s_ * 0.085;
        cairo_move_to(cr, poleX, flagTop - s_ * 0.02);
        cairo_line_to(cr, poleX, s_ * 0.78);
        Colour{0.35, 0.28, 0.22, 1}.use(cr);
        cairo_set_line_width(cr, 1.5 * u_);
        cairo_stroke(cr);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col) {
                // Shifts a whole column up or down, so the flag seems to ripple: column 0 stays
                // put and column 1 drops by about half a pixel at size 34.
                const double wave = std::sin(col * 0.9) * s_ * 0.02;
                // The cloth starts 0.75 units right of the pole's centre line, which is the edge
                // of the 1.5-unit pole.
                cairo_rectangle(cr, poleX + 0.75 * u_ + col * cell, flagTop + row * cell + wave, cell, cell);
                ((row + col) % 2 == 0 ? Colour{0.12, 0.1, 0.14, 1} : kWhite).use(cr);
                cairo_fill(cr);
            }
        cairo_rectangle(cr, poleX + 0.75 * u_, flagTop, 4 * cell, 3 * cell);
        Colour{0.12, 0.1, 0.14, 0.8}.use(cr);
        cairo_set_line_width(cr, 0.5 * u_);
        cairo_stroke(cr);
        // Phase 4 is the settled last-line block and skips the shimmer. Phase 0 also gets a white
        // flash over the whole block.
        if (phase < 4) {
            if (phase == 0) {
                kWhite.withAlpha(0.45).use(cr);
                cairo_paint(cr);
            }
            // A bright band sweeping from the top left to the bottom right.
            const double t = -0.15 + phase * 0.38;
            // For phases 0 to 3 `t` is -0.15, 0.23, 0.61 and 0.99, which at size 34 puts `c` at
            // -10.2, 15.64, 41.48 and 67.32 along the top edge. The shape's bottom corners are one
            // block size further left, so it slants at 45 degrees.
            const double c = t * 2 * s_;
            cairo_move_to(cr, c - s_ * 0.35, 0);
            cairo_line_to(cr, c + s_ * 0.05, 0);
            cairo_line_to(cr, c + s_ * 0.05 - s_, s_);
            cairo_line_to(cr, c - s_ * 0.35 - s_, s_);
            cairo_close_path(cr);
            linearStops(cr, c - s_ * 0.35 - s_ * 0.5, s_ * 0.5, c + s_ * 0.05 - s_ * 0.5, s_ * 0.5,
                        {{0, kWhite.withAlpha(0)}, {0.5, kWhite.withAlpha(0.85)}, {1, kWhite.withAlpha(0)}});
            cairo_fill(cr);
        }
        // The clip has to go before finish(), which sets its own and strokes the outline without
        // one.
        cairo_restore(cr);
        finish(cr, lit);
    }

    // Draws just the bulb, with no tile behind it, so frame() can put it on slate and emptySlot()
    // can use its shape.
    void bulb(cairo_t* cr) const {
        const double cx = s_ * 0.5, cy = s_ * 0.43, r = s_ * 0.19;
        artkit::circlePath(cr, cx, cy, r * 1.6);
        radialStops(cr, cx, cy, cx, cy, r * 1.7,
                    {{0, Colour{1, 0.95, 0.5, 0.7}}, {1, Colour{1, 0.9, 0.4, 0}}});
        cairo_fill(cr);
        // Glass: a circle narrowing into the neck.
        cairo_new_sub_path(cr);
        // The arc runs clockwise over the top from about 140 to 400 degrees. That leaves some 101
        // degrees open at the bottom, which the two lines close into the neck.
        cairo_arc(cr, cx, cy, r, M_PI * 0.78, M_PI * 2.22);
        cairo_line_to(cr, cx + r * 0.42, cy + r * 1.25);
        cairo_line_to(cr, cx - r * 0.42, cy + r * 1.25);
        cairo_close_path(cr);
        radialStops(
            cr, cx - r * 0.3, cy - r * 0.35, cx, cy, r * 1.3,
            {{0, Colour{1, 1, 0.92, 1}}, {0.6, Colour{1, 0.88, 0.35, 1}}, {1, Colour{0.95, 0.65, 0.15, 1}}});
        cairo_fill_preserve(cr);
        Colour{0.6, 0.4, 0.05, 1}.use(cr);
        cairo_set_line_width(cr, 0.8 * u_);
        cairo_stroke(cr);
        // Screw base.
        for (int i = 0; i < 3; ++i) {
            // The rings are 0.045 of the size apart and 0.04 high, so a thin gap parts them like a
            // thread.
            const double y = cy + r * 1.28 + i * s_ * 0.045;
            artkit::roundedRect(cr, cx - r * 0.48, y, r * 0.96, s_ * 0.04, s_ * 0.015);
            linearStops(cr, cx - r * 0.5, 0, cx + r * 0.5, 0,
                        {{0, p_.steel.lighter(0.5)}, {1, p_.steel.darker(0.4)}});
            cairo_fill(cr);
        }
    }

    // A recessed empty tray slot showing the faint outline of what belongs in it.
    void emptySlot(cairo_t* cr, int frameNumber) const {
        const double x = pad(), w = s_ - 2 * pad();
        // The slot is a translucent black, so whatever lies behind it shows through.
        bodyPath(cr);
        kBlack.withAlpha(0.34).use(cr);
        cairo_fill(cr);
        cairo_save(cr);
        bodyPath(cr, 0.8 * u_);
        // The reverse of body()'s rim, dark at the top left and light at the bottom right, which
        // makes the square look sunk in.
        linearStops(cr, x, x, x + w, x + w,
                    {{0, kBlack.withAlpha(0.55)},
                     {0.5, kBlack.withAlpha(0)},
                     {0.6, kWhite.withAlpha(0)},
                     {1, kWhite.withAlpha(0.3)}});
        cairo_set_line_width(cr, 1.6 * u_);
        cairo_stroke(cr);
        cairo_restore(cr);
        // Empty frames 54 to 60: colour bombs, scramble, hourglass, puzzle hint, row blaster,
        // row-and-column blaster, super bomb.
        static const int kGhostOf[7] = {kColourBomb + 3, kScramble,     kHourglass, kPuzzleHint,
                                        kRowBlaster,     kCrossBlaster, kSuperBomb};
        // Frame 54 gives index 0, a bomb in colour 3, and frame 60 gives index 6, the super bomb.
        // The table holds seven entries, so a further slot frame needs one of its own.
        const int ghost = kGhostOf[frameNumber - kPuzzleHint - 1];
        // The item is drawn on a clear surface of its own because it serves as a mask. The tiled
        // power-ups call their emblem functions directly: through code() they would bring the
        // slate tile, and the mask would be a filled square. Bombs have no tile and can go through
        // code().
        artkit::Canvas item(s_, s_);
        if (ghost == kPuzzleHint)
            bulb(item.cr());
        else if (ghost == kHourglass)
            hourglass(item.cr());
        else if (ghost == kRowBlaster || ghost == kCrossBlaster)
            blaster(item.cr(), ghost == kCrossBlaster);
        else if (ghost == kScramble)
            swirl(item.cr(), 0);
        else
            code(item.cr(), ghost, false);
        cairo_save(cr);
        // Moving to the centre, scaling and moving back shrinks the picture about its middle. At
        // size 34 it becomes 26.5 pixels wide with about 3.7 free on each side.
        cairo_translate(cr, s_ * 0.5, s_ * 0.5);
        cairo_scale(cr, 0.78, 0.78);
        cairo_translate(cr, -s_ * 0.5, -s_ * 0.5);
        kWhite.withAlpha(0.26).use(cr);
        // Just the item's opacity counts here, so its colours are lost and a faint white shape
        // remains.
        cairo_mask_surface(cr, item.surface(), 0, 0);
        cairo_restore(cr);
    }

    const BlockPalette& p_;
    int s_;
    double u_;  // one pixel of the 34-pixel design
};

// Stacks the frames from top to bottom and calls `draw` once for each, with the origin moved to
// that frame's corner. Frame 2 at size 34 starts at y = 68.
artkit::Raster verticalStrip(int size, int frames, const std::function<void(cairo_t*, int)>& draw) {
    artkit::Canvas canvas(size, size * frames);
    for (int n = 0; n < frames; ++n) {
        cairo_save(canvas.cr());
        // Without the clip, glows and shadows that reach past a cell would leak into its
        // neighbours.
        cairo_rectangle(canvas.cr(), 0, n * size, size, size);
        cairo_clip(canvas.cr());
        cairo_translate(canvas.cr(), 0, n * size);
        draw(canvas.cr(), n);
        cairo_restore(canvas.cr());
    }
    return canvas.toRaster();
}

}  // namespace

BlockPalette BlockPalette::fromRecipe(const artkit::Recipe& blocks) {
    BlockPalette p;
    const artkit::RecipeSection& b = blocks.section("blocks");
    p.size = b.integer("size");
    p.puzzleChooserSize = b.integer("puzzle_chooser_size");
    p.corner = b.number("corner");
    p.outline = b.colour("outline");
    // fail() is given the entry it found for "size", so the message can point to the setting at
    // fault.
    if (p.size < 12 || p.size > 64) b.fail(b.find("size"), "the block size must lie between 12 and 64");
    for (int c = 0; c < 6; ++c) {
        // The six colours come from sections named "0" to "5", and that number is the index used
        // for both the colours and the symbols.
        const artkit::RecipeSection& colour = blocks.section("colour", std::to_string(c));
        p.colours[size_t(c)] = colour.colour("base");
        p.symbols[size_t(c)] = colour.text("symbol");
        try {
            // Tries the symbol's name on a scrap canvas. An unknown name is then reported against
            // its recipe entry while the palette is read, and not later in the middle of a drawing
            // job.
            artkit::Canvas probe(4, 4);
            artkit::symbolPath(probe.cr(), p.symbols[size_t(c)], 2, 2, 2);
        } catch (const std::invalid_argument& e) {
            colour.fail(colour.find("symbol"), e.what());
        }
    }
    const artkit::RecipeSection& s = blocks.section("special");
    p.slate = s.colour("slate");
    p.gold = s.colour("gold");
    p.steel = s.colour("steel");
    p.stone = s.colour("stone");
    p.pearl = s.colour("pearl");
    p.glass = s.colour("glass");
    p.fuse = s.colour("fuse");
    p.spark = s.colour("spark");
    p.gravity = s.colour("gravity");
    return p;
}

// The size is passed apart from the palette's own, so the puzzle chooser can have the same strip
// at another scale.
artkit::Raster drawBlockStrip(const BlockPalette& palette, int size) {
    const BlockPainter painter(palette, size);
    return verticalStrip(size, kBlockFrames, [&](cairo_t* cr, int n) { painter.frame(cr, n); });
}

artkit::Raster drawPopStrip(const BlockPalette& palette, int size) {
    const BlockPainter painter(palette, size);
    return verticalStrip(size, kPopFrames, [&](cairo_t* cr, int n) {
        // Six frames for each colour: frame 14 is step 2 of colour 2. With six colours in the
        // palette, kPopFrames must not go beyond 36.
        const int colour = n / 6, step = n % 6;
        // The gem is drawn once on its own surface and then serves as the source for the flash or
        // for all four quarters.
        artkit::Canvas gem(size, size);
        painter.gem(gem.cr(), colour, step == 0);
        if (step == 0) {
            // The first frame flashes the whole block.
            cairo_set_source_surface(cr, gem.surface(), 0, 0);
            cairo_paint(cr);
            Colour{1, 1, 1, 0.3}.use(cr);
            // Using the gem as the mask keeps the white veil on the block and leaves its clear
            // corners clear.
            cairo_mask_surface(cr, gem.surface(), 0, 0);
            return;
        }
        // Then four quarters fly apart, turning, shrinking and fading, among sparkles.
        const double t = step / 5.0, half = size / 2.0;
        // Quarters 0 and 1 are the top ones, and the odd numbers are on the right. `t` rises from
        // 0.2 at step 1 to 1 at step 5.
        for (int q = 0; q < 4; ++q) {
            const double dx = q % 2 == 0 ? -1 : 1, dy = q < 2 ? -1 : 1;
            cairo_save(cr);
            const double spread = size * 0.3 * std::pow(t, 0.7);
            // The origin becomes the block's centre pushed outwards, so turning and scaling happen
            // about that point. The push grows quickly at first: at size 34 it is about 3.3 pixels
            // at step 1 and 10.2 at step 5.
            cairo_translate(cr, half + dx * spread, half + dy * spread);
            // The product of the signs makes quarters 0 and 3 turn one way and 1 and 2 the other.
            cairo_rotate(cr, dx * dy * t * 0.9);
            cairo_scale(cr, 1 - 0.55 * t, 1 - 0.55 * t);
            cairo_rectangle(cr, q % 2 == 0 ? -half : 0, q < 2 ? -half : 0, half, half);
            cairo_clip(cr);
            // Offset by half a block, so the gem's middle falls on the origin and the clip shows
            // just this quarter of it.
            cairo_set_source_surface(cr, gem.surface(), -half, -half);
            // The opacity is about 0.84 at step 1 and exactly 0 at step 5, so the last frame shows
            // sparkles alone.
            cairo_paint_with_alpha(cr, std::pow(1 - t, 0.8));
            cairo_restore(cr);
        }
        for (int k = 0; k < 4; ++k) {
            // The sparkles start on the diagonals, turn a little further each step and move out
            // from 0.18 to 0.42 of the size.
            const double a = k * M_PI / 2 + M_PI / 4 + step * 0.2;
            const double r = size * (0.12 + 0.3 * t);
            artkit::starPath(cr, half + std::cos(a) * r, half + std::sin(a) * r, size * 0.13 * (1 - t * 0.5),
                             size * 0.03, 4, step * 0.3);
            palette.colours[size_t(colour)].lighter(0.8).withAlpha(1 - t * 0.8).use(cr);
            cairo_fill(cr);
        }
    });
}

artkit::Raster drawBombOverlay(const BlockPalette& palette, int size) {
    // The frames lie side by side here, not stacked as in the other strips, so addBlockJobs passes
    // the count as columns.
    artkit::Canvas canvas(size * kOverlayFrames, size);
    const double u = size / 34.0;
    for (int f = 0; f < kOverlayFrames; ++f) {
        cairo_t* cr = canvas.cr();
        cairo_save(cr);
        // The halo can reach 0.22 of the size, but the tip is just 0.2 from the right edge, so
        // without this clip it would spill into the next frame.
        cairo_rectangle(cr, f * size, 0, size, size);
        cairo_clip(cr);
        // The origin moves to the fuse tip that BlockPainter uses. Frame 1 at size 34 is centred
        // on x = 61.2, y = 4.76.
        cairo_translate(cr, f * size + size * 0.8, size * 0.14);
        // Uneven sizes make the spark flicker. Each frame needs its own entry: one left out would
        // be 0, and the halo and star would vanish.
        static const double kReach[kOverlayFrames] = {0.13, 0.17, 0.12, 0.16};
        const double reach = kReach[f] * size;
        artkit::circlePath(cr, 0, 0, reach * 1.3);
        radialStops(cr, 0, 0, 0, 0, reach * 1.3,
                    {{0, palette.spark.withAlpha(0.9)}, {1, Colour{1, 0.5, 0.1, 0}}});
        cairo_fill(cr);
        artkit::starPath(cr, 0, 0, reach, reach * 0.28, 8, f * 0.4);
        radialStops(cr, 0, 0, 0, 0, reach,
                    {{0, kWhite}, {0.5, palette.spark}, {1, Colour{1, 0.55, 0.1, 0.9}}});
        cairo_fill(cr);
        artkit::circlePath(cr, 0, 0, 1.3 * u);
        kWhite.use(cr);
        cairo_fill(cr);
        // Embers thrown off at changing angles.
        for (int k = 0; k < 3; ++k) {
            // 2.1 radians is close to a third of a circle, which spreads the three embers evenly;
            // 1.7 more per frame makes them jump round.
            const double a = f * 1.7 + k * 2.1;
            artkit::circlePath(cr, std::cos(a) * reach * 1.25, std::sin(a) * reach * 1.25, 0.8 * u);
            Colour{1, 0.8, 0.3, 0.9}.use(cr);
            cairo_fill(cr);
        }
        cairo_restore(cr);
    }
    return canvas.toRaster();
}

void addBlockJobs(const artkit::Recipe& blocks, AssetSink& sink, JobRunner& jobs) {
    // Read here and not inside the jobs, so a bad recipe is reported before a single job is added.
    const BlockPalette palette = BlockPalette::fromRecipe(blocks);
    // The palette is captured by value because this local is gone once the function returns. The
    // sink is captured by reference and must outlive the jobs.
    jobs.add("iblocks", [palette, &sink] {
        sink.image("iblocks", "blocks", drawBlockStrip(palette, palette.size), 1, kBlockFrames);
    });
    jobs.add("iblockspuzzlechooser", [palette, &sink] {
        sink.image("iblockspuzzlechooser", "blocks", drawBlockStrip(palette, palette.puzzleChooserSize), 1,
                   kBlockFrames);
    });
    jobs.add("iblockpop", [palette, &sink] {
        sink.image("iblockpop", "blocks", drawPopStrip(palette, palette.size), 1, kPopFrames);
    });
    jobs.add("iBombOverlay", [palette, &sink] {
        // Columns and rows are the other way round from the jobs above, to match the horizontal
        // strip.
        sink.image("iBombOverlay", "blocks", drawBombOverlay(palette, palette.size), kOverlayFrames, 1);
    });
}

}  // namespace contentgen
