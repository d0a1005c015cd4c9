/*
 * Fills a fixed array with a burst of particles, moves them once per frame and blends them into an
 * image's pixels. reset and resetRadial write particles_ and count_ and then call updateExtents,
 * so a burst has taken its first step before it is first painted. After that nextFrame calls
 * updateExtents while the sprite is visible and hides it when nothing lives; starting a burst does
 * not itself show the sprite. drawSprite only reads the particles, and getBounding builds its box
 * from the extents left by the last updateExtents.
 */
#include "engine/ParticleSprite.h"

#include <algorithm>
#include <mutex>
#include <numbers>

#include "corelib/lang/Lock.h"
#include "corelib/util/Random.h"
#include "engine/FixedPoint.h"
#include "engine/RandomSource.h"
#include "toolkit/Graphics.h"

namespace sprite {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// A head takes one slot plus one per echo. The longest echo tables have five, so a firework fills
// at most 30 * 6 = 180 of the 200 slots; a sixth echo would need 210 and write past particles_.
constexpr int kHeads = 30;

// Sums in 64 bits, kept to int by wrapping: no run of a burst comes near, and none may be undefined.
int wrapAdd(int a, int b) {
    return static_cast<int>(int64_t{a} + b);
}

uint32_t opaque(int red, int green, int blue) {
    // Each part must lie in 0 to 255: nothing is masked, so a larger one would spill into its
    // neighbour. opaque(255, 128, 0) gives 0xFFFF8000.
    return 0xFF000000u | static_cast<uint32_t>(red) << 16 | static_cast<uint32_t>(green) << 8 |
           static_cast<uint32_t>(blue);
}

// The colours of a random burst: the first half of the particles and the rest.
struct BurstColours {
    uint32_t first;
    uint32_t second;
};

BurstColours burstColours(int colourType) {
    switch (colourType) {
        case 0:
            return {opaque(0, 0, 255), opaque(0, 0, 240)};
        case 1:
            return {opaque(255, 0, 0), opaque(240, 0, 0)};
        case 2:
            return {opaque(0, 255, 0), opaque(0, 240, 0)};
        case 3:
        case 23:
            return {opaque(255, 255, 255), opaque(255, 255, 255)};
        case 4:
            return {opaque(255, 255, 0), opaque(255, 255, 0)};
        default:
            return {opaque(255, 128, 0), opaque(255, 255, 255)};
    }
}

// Type 23 is yellow here but white in burstColours; type 3 reaches the default white.
uint32_t fireworkColour(int colourType) {
    switch (colourType) {
        case 0:
            return opaque(0, 0, 240);
        case 1:
            return opaque(240, 0, 0);
        case 2:
            return opaque(0, 240, 0);
        case 4:
        case 23:
            return opaque(255, 255, 0);
        default:
            return opaque(255, 255, 255);
    }
}

// One echo of a firework head: its life, and its velocity as fractions of the head's. A second
// factor applies to the already scaled velocity.
struct Echo {
    int life;
    int vxNumerator;
    int vyNumerator;
    int denominator;
    int thenNumerator = 0;
};

// Echoes take over step and flags from their head. A null echoes pointer means there is nothing to
// launch.
struct Pattern {
    int life;
    int step;
    int flags;
    const Echo* echoes;
    int echoCount;
};

constexpr Echo kYellowRing[] = {{62, 49, 49, 50}, {60, 48, 48, 50}, {58, 47, 46, 50}};
constexpr Echo kWideRing[] = {
    {64, 18, 18, 20}, {48, 17, 17, 20}, {48, 15, 15, 20}, {32, 13, 13, 20}, {32, 12, 11, 20}};
constexpr Echo kLongTrail[] = {
    {80, 18, 18, 20}, {70, 17, 17, 20}, {60, 15, 15, 20}, {50, 13, 13, 20}, {40, 11, 11, 20}};
constexpr Echo kDoubleRing[] = {
    {78, 39, 39, 50}, {70, 46, 46, 50}, {60, 42, 42, 50}, {50, 42, 42, 50, 38}, {40, 42, 42, 50, 34}};
constexpr Echo kShortTrail[] = {{16, 17, 17, 20}, {8, 14, 14, 20}};
constexpr Echo kFlash[] = {{3, 17, 17, 20}, {1, 14, 14, 20}};
constexpr Echo kSmallTrail[] = {{50, 18, 18, 20}, {40, 17, 17, 20}, {30, 15, 15, 20}, {20, 13, 13, 20}};

template <size_t N>
constexpr Pattern pattern(int life, int step, int flags, const Echo (&echoes)[N]) {
    return Pattern{life, step, flags, echoes, static_cast<int>(N)};
}

// Multiplies before dividing to keep the fraction; the remainder is dropped towards zero. For v =
// 65536 and the echo {50, 42, 42, 50, 38}: 65536 * 42 / 50 = 55050, then 55050 * 38 / 50 = 41838.
int scaled(int v, const Echo& e, int numerator) {
    int out = static_cast<int>(int64_t{v} * numerator / e.denominator);
    if (e.thenNumerator) out = static_cast<int>(int64_t{out} * e.thenNumerator / e.denominator);
    return out;
}

constexpr int magnitude(int v) {
    return v < 0 ? -v : v;
}

// Opacities for the 64 offsets; offset (0, 0) is entry 36 and gets 255 in all four brushes. Disc
// corners go negative, 255 * (16 - 32) / 16 = -255, which drawSprite leaves unpainted. The star
// adds two falloffs, so it needs the cap: 255 + 255 at the centre, but 63 + 63 = 126 at (2, 2).
constexpr std::array<ParticleSprite::Brush, ParticleSprite::kBrushes> computeBrushes() {
    std::array<ParticleSprite::Brush, ParticleSprite::kBrushes> brushes{};
    int i = 0;
    for (int dy = -4; dy < 4; ++dy) {
        for (int dx = -4; dx < 4; ++dx, ++i) {
            const int ax = magnitude(dx);
            const int ay = magnitude(dy);
            const int d2 = dx * dx + dy * dy;
            const int t = magnitude(ay - ax);
            brushes[0][i] = 255 * (16 - d2) / 16;
            brushes[1][i] = 255 * (8 - std::max(ax, ay)) / 8;
            brushes[2][i] = std::min(255, 255 * (4 - t) / 4);
            brushes[3][i] = std::min(255, 255 * (4 - ay) * (4 - ay) / 16 + 255 * (4 - ax) * (4 - ax) / 16);
        }
    }
    return brushes;
}

// The particle sprites' generator, seeded from the clock: bursts start on the render and input
// threads while the main thread paints, each drawing from it under its lock.
int particleInt(int n) {
    static std::mutex mutex;
    static util::Random* generator = new util::Random;
    std::lock_guard<std::mutex> lock(mutex);
    return effectInt(*generator, n);
}

}  // namespace

const std::array<ParticleSprite::Brush, ParticleSprite::kBrushes> ParticleSprite::g_PixelArray =
    computeBrushes();

// The position moves by the old velocity; drag, swirl and gravity then shape the next frame's.
// Only the swirl and the life loss scale with step. The result may be negative, and the caller
// decides what that means.
int moveParticle(int& x, int& y, int& vx, int& vy, int gx, int gy, int flags, int step, int life) {
    x = wrapAdd(x, vx);
    y = wrapAdd(y, vy);
    if (flags & kParticleDrag) {
        vx = truncToInt(vx * 0.95);
        vy = truncToInt(vy * 0.95);
    }
    if (flags & kParticleSwirl) {
        vx = wrapAdd(vx, truncToInt(vy * -0.1 * step));
        // Uses the vx just changed. With the old vx each turn would also lengthen the velocity,
        // and swirling particles would speed up.
        vy = wrapAdd(vy, truncToInt(vx * 0.1 * step));
    } else if (flags & kParticleSwirlBack) {
        vx = wrapAdd(vx, truncToInt(vy * 0.1 * step));
        vy = wrapAdd(vy, truncToInt(vx * -0.1 * step));
    }
    if (flags & kParticleGravity) {
        vy = wrapAdd(vy, gy);
        vx = wrapAdd(vx, gx);
    }
    return life - step;
}

void Particle::update() {
    const int left = moveParticle(x, y, vx, vy, gx, gy, flags, step, life);
    // Raised to the lowest int16_t before narrowing, so a large step cannot wrap to a positive
    // life.
    life = static_cast<int16_t>(std::max(left, -32768));
    if (left <= 0) alive = false;
}

ParticleSprite::ParticleSprite(int, int) {
    width_ = 1;
    height_ = 1;
    // Each shift halves a brush pixel once more: 255 becomes 127 or 63.
    for (int& shift : shifts_) shift = particleInt(2);
}

ParticleSprite::ParticleSprite() = default;

ParticleSprite::~ParticleSprite() = default;

void ParticleSprite::reset(int colourType, int count, int brush, int flags) {
    const int n = std::clamp(count, 0, kMaxParticles);
    // count_ includes particles that have died, so a nearly spent burst still holds off a smaller
    // one until the sprite is hidden. An equal count replaces it.
    if (visible_ && count_ > n) return;
    const BurstColours colours = burstColours(colourType);
    // The brush indexes the shared table.
    brush_ = std::clamp(brush, 0, kBrushes - 1);
    // The particles about to go are still on screen.
    if (visible_) addToBounding();
    // Bursts under 50 particles age twice as fast and fly at half the speed range.
    const bool few = n < 50;
    for (int i = 0; i < n; ++i) {
        Particle& p = particles_[i];
        p.alive = true;
        p.life = static_cast<int16_t>(30 + truncToInt(34 * effectFraction()));
        p.step = few ? 2 : 1;
        p.x = p.y = 0;
        const double speed = effectFraction() * (few ? 1 : 2);
        const double angle = effectFraction() * kTwoPi;
        p.vx = toFixed(std::cos(angle) * speed);
        p.vy = toFixed(std::sin(angle) * speed);
        p.gx = 0;
        // The integer division makes gravity grow in steps: none below 50 particles, and 2 *
        // 6553.6, cut to 13107, for 120. It acts only when flags has kParticleGravity.
        p.gy = truncToInt((n / 50) * 6553.6);
        // Only exactly these two bits ask for a random direction. With a further bit set, both are
        // stored and moveParticle lets kParticleSwirl win.
        if (flags == (kParticleSwirl | kParticleSwirlBack)) {
            p.flags = effectFraction() <= 0.5 ? kParticleSwirlBack : kParticleSwirl;
        } else {
            p.flags = static_cast<int16_t>(flags);
        }
        // The first colour also takes the middle: of 10 particles, 0 to 5 get it and 6 to 9 the
        // second.
        p.colour = i <= n / 2 ? colours.first : colours.second;
    }
    count_ = n;
    updateExtents();
}

void ParticleSprite::resetRadial(int colourType, int patternNumber) {
    if (visible_) addToBounding();
    const uint32_t colour = fireworkColour(colourType);
    brush_ = 3;
    Pattern p{};
    double speed = 7.0;
    switch (patternNumber) {
        case 1:
            if (colourType == 23) {
                p = pattern(64, 2, kParticleDrag, kYellowRing);
                speed = 5.0;
            } else {
                p = pattern(64, 2, kParticleDrag, kWideRing);
                speed = 20.0;
            }
            break;
        case 2:
            p = pattern(95, 2, kParticleDrag, kLongTrail);
            // Drawn once, so all heads share one speed and form a circle; pattern 3 draws a speed
            // per head and gets a ragged edge.
            speed = 11 + particleInt(2);
            break;
        case 3:
            p = pattern(95, 2, kParticleDrag | kParticleGravity, kLongTrail);
            break;
        case 4:
            p = pattern(80, 2, kParticleDrag, kDoubleRing);
            break;
        case 5:
            p = pattern(24, 1, kParticleDrag, kShortTrail);
            break;
        case 6:
            p = pattern(5, 1, kParticleDrag, kFlash);
            break;
        case 7:
            p = pattern(25, 2, kParticleDrag, kSmallTrail);
            speed = 5 + particleInt(2);
            break;
        default:
            break;
    }
    if (p.echoes) {
        int i = 0;
        double angle = 0.0;
        for (int head = 0; head < kHeads; ++head, angle += kTwoPi / kHeads) {
            Particle h{};
            h.alive = true;
            h.life = static_cast<int16_t>(p.life);
            h.step = static_cast<int16_t>(p.step);
            h.flags = static_cast<int16_t>(p.flags);
            h.colour = colour;
            double headSpeed = speed;
            if (patternNumber == 3) headSpeed = 11 + particleInt(4);
            // Pattern 3 kicks upwards against the gravity to come.
            const double kick = patternNumber == 3 ? 2.0 : 0.0;
            h.vx = toFixed(std::cos(angle) * headSpeed);
            h.vy = toFixed(std::sin(angle) * headSpeed - kick);
            // About 0.15 pixel per frame in 16.16. It is set before the echoes are copied from h,
            // so they fall as well.
            if (patternNumber == 3) h.gy = 9830;
            particles_[i++] = h;
            for (int e = 0; e < p.echoCount; ++e) {
                const Echo& echo = p.echoes[e];
                Particle copy = h;
                copy.life = static_cast<int16_t>(echo.life);
                copy.vx = scaled(h.vx, echo, echo.vxNumerator);
                copy.vy = scaled(h.vy, echo, echo.vyNumerator);
                particles_[i++] = copy;
            }
        }
        count_ = i;
    }
    updateExtents();
}

// Particles that die in this step are left out of the box. For one survivor at px = 10, left_ is 5
// and right_ is 15, which covers its block from 6 to 13.
bool ParticleSprite::updateExtents() {
    int left = 1000, top = 1000, right = -1000, bottom = -1000;
    bool any = false;
    for (int i = 0; i < count_; ++i) {
        Particle& p = particles_[i];
        if (!p.alive) continue;
        p.update();
        if (!p.alive) continue;
        any = true;
        // The shift rounds down, also below zero, exactly as in drawSprite; dividing would shift
        // negative positions by a pixel.
        const int px = p.x >> 16;
        const int py = p.y >> 16;
        left = std::min(left, px - 4);
        right = std::max(right, px + 4);
        top = std::min(top, py - 4);
        bottom = std::max(bottom, py + 4);
    }
    if (any) {
        left_ = left - 1;
        top_ = top - 1;
        right_ = right + 1;
        bottom_ = bottom + 1;
    } else {
        left_ = top_ = right_ = bottom_ = 1;
    }
    return any;
}

bool ParticleSprite::nextFrame(int frame, util::RectangleNM& changed, util::Region& region) {
    if (visible_) {
        // The old box has to be added before updateExtents overwrites the extents, or the vacated
        // area would be lost. When nothing lives, that box is all there is to repaint.
        addToBounding();
        if (updateExtents()) {
            addToBounding();
        } else {
            show(false);
        }
    }
    return Sprite::nextFrame(frame, changed, region);
}

util::RectangleNM& ParticleSprite::getBounding() {
    bounding_ = util::RectangleNM(x_ + left_ - 2, y_ + top_ - 2, right_ - left_ + 4, bottom_ - top_ + 4);
    return bounding_;
}

Sprite* ParticleSprite::copy() {
    auto* s = new ParticleSprite;
    Sprite::copy(*s);
    std::copy(std::begin(shifts_), std::end(shifts_), s->shifts_);
    if (fancy_) s->getFancy()->setParameters(*fancy_);
    return s;
}

void ParticleSprite::drawSprite(window::Graphics& g) {
    // The typeof test is what makes the static_cast below valid.
    if (!drawnVisible_ || count_ <= 0 || !g.typeof("GraphicsI")) return;
    auto& surface = static_cast<window::GraphicsI&>(g);
    window::Image* target = surface.getImage();
    if (!target) return;
    const util::RectangleNM clip = surface.getClipBounds();
    int offsetX = 0;
    int offsetY = 0;
    surface.getOffset(offsetX, offsetY);
    lang::Lock lock(*target, true);
    uint32_t* pixels = target->getImageBuffer();
    if (!pixels) return;
    // From bytes per row to 32-bit pixels per row, which is what the pointer arithmetic counts in.
    const int64_t stride = target->getImageBufferWidth() / 4;
    // Where a block's centre may lie for its 8 x 8 pixels to be inside the clip and the image.
    const int64_t minX = std::max(clip.x, 0) + 4;
    // A block covers its centre - 4 to + 3. In an unclipped image 100 wide, px may run from 4 to
    // 96, and 96 + 3 = 99 is the last column. Blocks that would cross an edge are skipped whole.
    const int64_t minY = std::max(clip.y, 0) + 4;
    const int64_t maxX = std::min(int64_t{clip.x} + clip.width, int64_t{target->getWidth()}) - 4;
    const int64_t maxY = std::min(int64_t{clip.y} + clip.height, int64_t{target->getHeight()}) - 4;
    const int64_t originX = int64_t{offsetX} + x_;
    const int64_t originY = int64_t{offsetY} + y_;
    const Brush& brush = g_PixelArray[brush_];
    // The table is fixed, so the sparkle from frame to frame comes from this random starting
    // point.
    int index = particleInt(kShiftTableSize - 1);
    for (int i = 0; i < count_; ++i) {
        const Particle& p = particles_[i];
        if (!p.alive) continue;
        const int64_t px = originX + (p.x >> 16);
        const int64_t py = originY + (p.y >> 16);
        if (px < minX || py < minY || px > maxX || py > maxY) continue;
        const int cr = static_cast<int>((p.colour >> 16) & 0xFF);
        const int cg = static_cast<int>((p.colour >> 8) & 0xFF);
        const int cb = static_cast<int>(p.colour & 0xFF);
        for (int row = 0; row < kBrushSide; ++row) {
            int r = index;
            index += kBrushSide;
            // A row needs eight shifts in sequence, so the index wraps before they run out. From
            // 40, one row reads 40 to 47; the next would end at 56, so it reads 3 to 10. r +
            // column never passes 51.
            if (index > kShiftTableSize - 1) {
                r = index % kShiftTableSize;
                index = r + kBrushSide;
            }
            uint32_t* line = pixels + (py - 4 + row) * stride + (px - 4);
            for (int column = 0; column < kBrushSide; ++column) {
                int a = brush[row * kBrushSide + column] >> shifts_[r + column];
                // Fades over the last 64 units of life: 255 at life 32 becomes 127. Live particles
                // have a life above 0.
                if (p.life < 64) a = (a * p.life) >> 6;
                if (a >= 255) {
                    line[column] = 0xFF000000u | (p.colour & 0xFFFFFF);
                } else if (a > 0) {
                    const uint32_t d = line[column];
                    auto blend = [a](int c, int dc) {
                        // Here a is 1 to 254, so the result stays between dc and c and no channel
                        // spills into the next. With c = 255, dc = 0 and a = 127 it is 126.
                        return static_cast<uint32_t>(dc + (((c - dc) * a) >> 8));
                    };
                    line[column] = 0xFF000000u | blend(cr, static_cast<int>((d >> 16) & 0xFF)) << 16 |
                                   blend(cg, static_cast<int>((d >> 8) & 0xFF)) << 8 |
                                   blend(cb, static_cast<int>(d & 0xFF));
                }
            }
        }
    }
}

}  // namespace sprite
