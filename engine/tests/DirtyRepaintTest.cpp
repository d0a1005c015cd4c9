// The engine's central promise: after any sequence of sprite changes, repainting only the dirty region
// gives exactly the pixels of a full repaint, in the back buffer and on the window. Random sequences
// of moves, visibility, frames, opacity, fades, reordering, removals and container changes, each step
// checked against a full repaint.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/FancyContainer.h"
#include "engine/GameCanvas2.h"
#include "engine/tests/CanvasFixtures.h"
#include "engine/tests/SpriteFixtures.h"
#include "toolkit/Display.h"
#include "toolkit/WindowImage.h"

namespace {

using lang::Ref;

// The canvas sits at 20, 10 in the frame rather than in its corner, so window and back buffer
// coordinates differ and a mix-up of the two shows in the compared pixels.
constexpr int kLeft = 20;
constexpr int kTop = 10;
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// An image whose alpha and colour vary over it, so that blending shows every overlap.
Ref<window::Image> shaded(int width, int height, uint32_t seed) {
    Ref<window::Image> image = Ref<window::Image>::adopt(new window::Image(width, height, 1));
    uint32_t* p = image->getImageBuffer();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Alpha climbs from left to right, starting at the seed and wrapping at 256: in a
            // picture 12 wide with seed 51, column 0 gets 51 and column 11 gets (255 + 51) & 0xFF
            // = 50. The max keeps a picture one pixel wide from dividing by zero.
            const uint32_t alpha = (x * 255 / std::max(width - 1, 1) + seed) & 0xFF;
            p[y * width + x] = alpha << 24 | ((seed * 77 + y * 9) & 0xFF) << 16 | ((x * 13) & 0xFF) << 8 | (seed & 0xFF);
        }
    }
    image->setHasAlpha(true);
    return image;
}

// Copies the rectangle row by row without clipping, so it must lie inside the image. Later
// repaints leave the copy alone, which lets checkStep hold two pictures of the same buffer.
std::vector<uint32_t> pixelsOf(window::Image& image, int left, int top, int width, int height) {
    lang::Lock lock(image, true);
    std::vector<uint32_t> out;
    const uint32_t* p = image.getImageBuffer();
    for (int y = top; y < top + height; ++y) {
        for (int x = left; x < left + width; ++x) out.push_back(p[y * image.getWidth() + x]);
    }
    return out;
}

// The first pixel where two pictures differ, as "x, y", and how many differ.
std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int count = 0;
    std::string first;
    // Both pictures must be kWidth wide, since the index is split by it (165 reads as 5, 1), and b
    // must be at least as long as a.
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) continue;
        if (!count++) first = std::to_string(i % kWidth) + ", " + std::to_string(i / kWidth);
    }
    return count ? std::to_string(count) + " pixels differ, the first at " + first : "";
}

// Holds the window, the canvas and a pool of pictures, and builds, changes and checks a random
// scene. A test calls populate before change, which picks from the lists populate fills and
// divides by their sizes; checkStep then ticks the canvas and compares the two ways of painting
// it.
class DirtyRepaint : public ::testing::Test {
protected:
    void SetUp() override {
        frame = fixtures::offscreenFrame();
        frame->setBackground(window::Color(24, 24, 24));
        canvas = Ref<sprite::GameCanvas2>::adopt(new sprite::GameCanvas2);
        canvas->create(frame.get(), util::RectangleNM(kLeft, kTop, kWidth, kHeight));
        Ref<window::Graphics> g = Ref<window::Graphics>::adopt(canvas->getGraphics());
        canvas->update(*g);  // makes the window graphics and the back buffer
        // A fatal failure in SetUp keeps the test body from running, so the tests may use the back
        // buffer without asking again.
        ASSERT_NE(canvas->getBackBuffer(), nullptr);
        for (uint32_t i = 0; i < 4; ++i) {
            // The eight pictures of the pool all differ in size, from 10 x 8 upwards, so giving a
            // sprite another picture also changes the area it covers.
            images.push_back(fixtures::solid(10 + 7 * static_cast<int>(i), 8 + 5 * static_cast<int>(i),
                                             0xFF000000u | (0x3F5A7Bu * (i + 1))));
            images.push_back(shaded(12 + 9 * static_cast<int>(i), 10 + 4 * static_cast<int>(i), i * 51));
        }
        strip = shaded(48, 12, 200);  // four 12 x 12 frames
    }

    // A display list of plain, animated and container sprites, in random places.
    void populate(std::mt19937& rng) {
        for (int i = 0; i < 12; ++i) {
            Ref<sprite::AnimateSprite> s = Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite);
            // Sprites 0, 3, 6 and 9 get the strip with its four frames, the other eight a picture
            // of a single frame.
            if (i % 3 == 0) {
                s->setImage(strip.get(), 4, 1);
            } else {
                s->setImage(images[rng() % images.size()].get(), 1, 1);
            }
            s->setPosition(coordinate(rng, kWidth), coordinate(rng, kHeight));
            sprites.push_back(s);
        }
        for (int i = 0; i < 2; ++i) {
            Ref<sprite::FancyContainer> c = Ref<sprite::FancyContainer>::adopt(new sprite::FancyContainer(50, 40));
            c->setPosition(coordinate(rng, kWidth), coordinate(rng, kHeight));
            for (int k = 0; k < 3; ++k) {
                Ref<sprite::AnimateSprite> child = Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite);
                child->setImage(images[rng() % images.size()].get(), 1, 1);
                // The cast comes before the subtraction because rng() is unsigned and would wrap
                // below zero. Positions run from -10 to 39 across and -10 to 29 down in a
                // container of 50 x 40, so its edges can cut a child.
                child->setPosition(static_cast<int>(rng() % 50) - 10, static_cast<int>(rng() % 40) - 10);
                c->add(child.get());
                // Kept here as well, so that change can move a child behind its container's back.
                children.push_back(child);
            }
            containers.push_back(c);
        }
        std::vector<sprite::SpriteBase*> all;
        for (auto& s : sprites) all.push_back(s.get());
        for (auto& c : containers) all.push_back(c.get());
        // Without the shuffle the containers would always be added after the plain sprites.
        std::shuffle(all.begin(), all.end(), rng);
        for (size_t i = 0; i < all.size(); ++i) canvas->addSprite(("s" + std::to_string(i)).c_str(), all[i], -1);
    }

    // For an extent of 160 the result runs from -30 to 189, so a sprite may hang over an edge of
    // the canvas or lie wholly outside it.
    static int coordinate(std::mt19937& rng, int extent) { return static_cast<int>(rng() % (extent + 60)) - 30; }

    // One random change of the scene.
    void change(std::mt19937& rng) {
        // Both targets are drawn before the operation is known, so a change uses up these two
        // numbers even when it needs neither.
        sprite::AnimateSprite& s = *sprites[rng() % sprites.size()];
        sprite::FancyContainer& c = *containers[rng() % containers.size()];
        static const char* const kNames[] = {"move",    "show",     "frame",      "opacity", "destination",
                                             "fade",    "image",    "depth",      "remove",  "add back",
                                             "child",   "fade box", "move box"};
        // The number indexes kNames and selects the case, so the two must keep the same order and
        // 13 must stay the count of both; 12 falls to the default, the container's move.
        const unsigned op = rng() % 13;
        ops += std::string(kNames[op]) + "; ";
        switch (op) {
            case 0: s.setPosition(coordinate(rng, kWidth), coordinate(rng, kHeight)); break;
            case 1: s.show(!s.visible()); break;
            case 2: s.setFrame(static_cast<int>(rng() % 4)); break;
            case 3: s.setColorBalance(static_cast<int>(rng() % 5) * 32, 128, 128, 128); break;
            // The move is spread over one to five ticks, so it runs on into later steps, even
            // those that make no change of their own.
            case 4: s.setDestination(coordinate(rng, kWidth), coordinate(rng, kHeight), 1 + static_cast<int>(rng() % 5)); break;
            case 5: s.setAlphaDestination(static_cast<int>(rng() % 129), 1 + static_cast<int>(rng() % 6)); break;
            case 6: s.setImage(images[rng() % images.size()].get(), 1, 1); break;
            // The sprite is usually on the canvas already, which makes this a change of depth
            // under its own name. One that was removed comes back this way too, while its entry in
            // removed stays.
            case 7: canvas->addSprite(s.getName().c_str(), &s, static_cast<int>(rng() % 16)); break;
            case 8: {
                // The name is copied before the removal, so that adding the sprite back uses the
                // one it had on the canvas.
                const std::string name = s.getName().c_str();
                canvas->removeSprite(&s);
                removed.push_back({name, Ref<sprite::SpriteBase>::retain(&s)});
                break;
            }
            // The last one removed comes back first, and visible even if it was hidden when it
            // left. With nothing removed the change does nothing.
            case 9:
                if (!removed.empty()) {
                    canvas->addSprite(removed.back().first.c_str(), removed.back().second.get(), -1);
                    removed.back().second->show(true);
                    removed.pop_back();
                }
                break;
            case 10: {
                sprite::AnimateSprite& child = *children[rng() % children.size()];
                child.setPosition(static_cast<int>(rng() % 60) - 10, static_cast<int>(rng() % 50) - 10);
                break;
            }
            // A container that is hidden or on its way out fades in, otherwise it fades out, so a
            // fade can be turned round halfway.
            case 11: c.visible() && !c.fadingOut() ? c.fadeOut() : c.fadeIn(); break;
            default: c.setPosition(coordinate(rng, kWidth), coordinate(rng, kHeight)); break;
        }
    }

    // A tick and its dirty repaint, then the same picture through a full repaint.
    void checkStep(const std::string& where) {
        // This is the only tick in a step. Moves and fades stand still between the two repaints,
        // so any difference comes from the painting.
        canvas->nextFrame();
        canvas->safeUpdate();
        window::Image& back = *canvas->getBackBuffer();
        // Both copies must be taken before the full repaint below, which paints over the back
        // buffer and the window.
        const std::vector<uint32_t> dirty = pixelsOf(back, 0, 0, kWidth, kHeight);
        const std::vector<uint32_t> shown =
            pixelsOf(*frame->display()->backImage(), kLeft, kTop, kWidth, kHeight);
        canvas->changed(nullptr);
        canvas->redraw();
        const std::vector<uint32_t> full = pixelsOf(back, 0, 0, kWidth, kHeight);
        // A failed ASSERT leaves only this function, so a caller that loops has to ask
        // HasFatalFailure itself.
        ASSERT_EQ(firstDifference(dirty, full), "") << where << ": the back buffer, after " << ops;
        // Cleared only after the first comparison, whose message lists the changes.
        ops.clear();
        ASSERT_EQ(firstDifference(shown, full), "") << where << ": the window";
    }

    // Members are destroyed in reverse order, so the canvas reference goes before that of the
    // frame it was created on.
    Ref<window::Frame> frame;
    Ref<sprite::GameCanvas2> canvas;
    std::vector<Ref<window::Image>> images;
    Ref<window::Image> strip;
    std::vector<Ref<sprite::AnimateSprite>> sprites;
    std::vector<Ref<sprite::AnimateSprite>> children;
    std::vector<Ref<sprite::FancyContainer>> containers;
    // Used as a stack by the remove and add back changes. A sprite may be in it twice, since
    // change also picks sprites that are off the canvas.
    std::vector<std::pair<std::string, Ref<sprite::SpriteBase>>> removed;
    // The changes of the step under way, for the failure message.
    std::string ops;
};

class DirtyRepaintSequence : public DirtyRepaint, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(DirtyRepaintSequence, EqualsAFullRepaintAfterEveryStep) {
    std::mt19937 rng(GetParam());
    populate(rng);
    canvas->changed(nullptr);
    checkStep("the first frame");
    // Stops at the first mismatch, as later steps would only repeat it.
    for (int step = 0; step < 250 && !HasFatalFailure(); ++step) {
        // None to three changes. With none, the step shows only the moves and fades still under
        // way.
        const int changes = static_cast<int>(rng() % 4);
        for (int i = 0; i < changes; ++i) change(rng);
        checkStep("seed " + std::to_string(GetParam()) + ", step " + std::to_string(step));
    }
}

// The end of the range is left out: the seeds are 1 to 16.
INSTANTIATE_TEST_SUITE_P(Seeds, DirtyRepaintSequence, ::testing::Range(1u, 17u));

TEST_F(DirtyRepaint, AnIdleFrameDrawsNothing) {
    std::mt19937 rng(7);
    populate(rng);
    canvas->changed(nullptr);
    // Uses up the marks of the new scene. populate starts no move or fade, so the ticks that
    // follow have nothing to change.
    checkStep("the first frame");
    window::Image& back = *canvas->getBackBuffer();
    {
        lang::Lock lock(back, true);
        // Written straight into the buffer, so the canvas is not told of it and does not count it
        // as a change.
        back.getImageBuffer()[0] = 0x12345678u;  // a mark that only a repaint of the corner would cover
    }
    for (int i = 0; i < 3; ++i) {
        canvas->nextFrame();
        canvas->safeUpdate();
    }
    EXPECT_EQ(pixelsOf(back, 0, 0, 1, 1), std::vector<uint32_t>{0x12345678u});
}

}  // namespace
