/*
 * Checks a container sprite that keeps an ordered list of children, steps them with its own step
 * and draws them cut to its rectangle. The helpers build sprites and containers and step them
 * once, so that the marks of their making do not mix with those a test looks for. A test then
 * changes a child or the container, steps it through a Stepper and reads the answer, the changed
 * rectangle and the region, all in canvas coordinates; the drawing tests compare pixels or
 * pictures written as letters. The last part checks that children with nothing to do are passed
 * over and woken in time.
 */
#include "engine/FancyContainer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corelib/lang/Class.h"
#include "engine/AnimateSprite.h"
#include "engine/tests/SpriteFixtures.h"

using fixtures::drawn;
using fixtures::picture;
using fixtures::Record;
using fixtures::solid;
using fixtures::Stepper;
using lang::Ref;
using sprite::AnimateSprite;
using sprite::FancyContainer;
using sprite::Sprite;
using sprite::SpriteBase;
using util::RectangleNM;

namespace {

// A sprite at x, y whose own marks are handed over already.
Ref<Sprite> spriteAt(int x, int y, Ref<window::Image> image) {
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    s->setImage(image.get());
    s->setPosition(x, y);
    // Comes after the picture and the position are set, since both leave marks that the first step
    // takes away.
    Stepper(*s).step();
    return s;
}

// A container at x, y of width x height whose first marks are handed over.
Ref<FancyContainer> settled(int x, int y, int width, int height) {
    Ref<FancyContainer> c = Ref<FancyContainer>::adopt(new FancyContainer(width, height));
    c->setPosition(x, y);
    Stepper(*c).step();
    return c;
}

// A SpriteBase that is not a Sprite.
struct Marker : SpriteBase {
    bool init(window::ImageArray&, lang::IntArray&) override { return true; }
    void drawSprite(window::Graphics&) override {}
    void setPosition(int, int) override {}
    void forcePosition(int, int) override {}
    void movePosition(int, int) override {}
    void show(bool) override {}
    bool hittest(int, int) override { return false; }
    RectangleNM& getBounding() override { return bounds; }
    bool visible() override { return true; }
    // getBounding hands out a reference, so the rectangle has to live in the object.
    RectangleNM bounds;
};

// Lists the children from the bottom of the stack to the top. The pointers hold no references, so
// they are good only while something else keeps the children.
std::vector<SpriteBase*> childrenOf(FancyContainer& c) {
    std::vector<SpriteBase*> out;
    for (int i = 0; i < c.getChildCount(); ++i) out.push_back(c.elementAt(i));
    return out;
}

}  // namespace

TEST(FancyContainer, AddPutsChildrenOnTopBelowOrAboveOthers) {
    Ref<FancyContainer> c = Ref<FancyContainer>::adopt(new FancyContainer(50, 50));
    Ref<window::Image> art = solid(2, 2, 0xFFFF0000u);
    Ref<Sprite> a = spriteAt(0, 0, art), b = spriteAt(0, 0, art), d = spriteAt(0, 0, art);
    EXPECT_TRUE(c->add(a.get()));
    EXPECT_TRUE(c->add(b.get()));
    EXPECT_EQ(childrenOf(*c), (std::vector<SpriteBase*>{a.get(), b.get()}));
    // A null sibling puts the child below all others, whereas the add with one argument puts it on
    // top.
    EXPECT_TRUE(c->add(d.get(), nullptr));
    EXPECT_EQ(childrenOf(*c), (std::vector<SpriteBase*>{d.get(), a.get(), b.get()})) << "null: at the bottom";
    EXPECT_TRUE(c->add(d.get()));
    EXPECT_EQ(childrenOf(*c), (std::vector<SpriteBase*>{a.get(), b.get(), d.get()}))
        << "a child moves to the top";
    // With a sibling given, add places the child directly above it and addBefore directly below
    // it. Both also move a sprite that is already a child, so the list stays at three.
    EXPECT_TRUE(c->add(d.get(), a.get()));
    EXPECT_EQ(childrenOf(*c), (std::vector<SpriteBase*>{a.get(), d.get(), b.get()}));
    EXPECT_TRUE(c->addBefore(b.get(), a.get()));
    EXPECT_EQ(childrenOf(*c), (std::vector<SpriteBase*>{b.get(), a.get(), d.get()}));
    // One reference is the local Ref, the other the list's. The moves within the list above must
    // not have added or dropped any.
    EXPECT_EQ(a->refCount(), 2) << "the list holds one reference";
    EXPECT_EQ(c->elementAt(3), nullptr);
    EXPECT_EQ(c->elementAt(-1), nullptr);

    Ref<Marker> marker = Ref<Marker>::adopt(new Marker);
    // The container takes only Sprites. A refused object gets no reference, which the count of 1
    // below confirms.
    EXPECT_FALSE(c->add(marker.get()));
    EXPECT_FALSE(c->add(marker.get(), a.get()));
    EXPECT_FALSE(c->remove(marker.get()));
    EXPECT_EQ(marker->refCount(), 1);

    EXPECT_TRUE(c->remove(a.get()));
    EXPECT_TRUE(c->remove(a.get())) << "true whether or not it was a child";
    EXPECT_EQ(a->refCount(), 1);
    c->removeAll();
    EXPECT_EQ(c->getChildCount(), 0);
    EXPECT_EQ(b->refCount(), 1);
}

TEST(FancyContainer, AddingAndRemovingMarkTheChildOnTheCanvas) {
    Ref<FancyContainer> c = settled(100, 100, 50, 50);
    Ref<Sprite> child = spriteAt(5, 5, solid(4, 3, 0xFFFF0000u));
    c->add(child.get());
    Stepper step(*c);
    EXPECT_TRUE(step.step());
    // The container's 100, 100 plus the child's 5, 5, in the size of the child's picture.
    EXPECT_EQ(step.changed, RectangleNM(105, 105, 4, 3));
    // Clears the way, so that the next step reports the removal alone.
    step.step();
    c->remove(child.get());
    EXPECT_TRUE(step.step());
    // The child is gone from the list by now, yet the place it covered must still be repainted.
    EXPECT_EQ(step.changed, RectangleNM(105, 105, 4, 3));

    Ref<Sprite> hidden = spriteAt(1, 1, solid(2, 2, 0xFFFF0000u));
    hidden->show(false);
    Stepper(*hidden).step();
    c->add(hidden.get());
    // The child is visible here, unlike the hidden one, so this shows that addBefore itself leaves
    // no mark, where the plain add above did.
    c->addBefore(child.get(), nullptr);
    EXPECT_FALSE(step.step()) << "hidden children and addBefore mark nothing";
}

TEST(FancyContainer, ChildrenMarksReachTheCanvasCutAndMoved) {
    Ref<FancyContainer> c = settled(100, 50, 20, 20);
    Ref<Sprite> child = spriteAt(2, 3, solid(4, 4, 0xFFFF0000u));
    c->add(child.get());
    Stepper step(*c);
    step.step();
    child->setPosition(18, 3);
    EXPECT_TRUE(step.step());
    // In the container the child covered columns 2 to 5 and now starts at 18, where the edge at 20
    // cuts it to two columns. Old and new place together span 2 to 19, which is 18 wide and starts
    // at 100 + 2 on the canvas.
    EXPECT_EQ(step.changed, RectangleNM(102, 53, 18, 4)) << "cut at the container's right edge";
    EXPECT_EQ(step.region.getBounds(), RectangleNM(102, 53, 18, 4));

    child->setPosition(30, 30);
    // This step still has to clear the old place inside the container. Only the next move runs
    // from outside to outside.
    step.step();
    child->setPosition(40, 40);
    EXPECT_FALSE(step.step()) << "wholly outside the container";

    c->show(false);
    // Takes the mark of the hiding itself, so that the step after it can show the child's move
    // alone.
    step.step();
    child->setPosition(1, 1);
    EXPECT_FALSE(step.step()) << "a hidden container hands nothing to the canvas";
    EXPECT_TRUE(step.region.isEmpty());
}

TEST(FancyContainer, FadesStepByStep) {
    Ref<FancyContainer> c = settled(0, 0, 10, 10);
    c->show(false);
    Stepper step(*c);
    step.step();
    c->fadeIn();
    // Visible as soon as the fade-in is asked for, before the first step has raised the opacity.
    EXPECT_TRUE(c->visible());
    std::vector<int> in;
    for (int i = 0; i < 7; ++i) {
        step.step();
        in.push_back(c->getAlpha());
    }
    // Each step adds 20, and the last one is cut at 128, which is full opacity.
    EXPECT_EQ(in, (std::vector<int>{20, 40, 60, 80, 100, 120, 128}));
    EXPECT_FALSE(c->fadingIn());

    c->fadeOut();
    std::vector<int> out;
    std::vector<bool> shown;
    for (int i = 0; i < 7; ++i) {
        step.step();
        out.push_back(c->getAlpha());
        shown.push_back(c->visible());
    }
    // The fade goes down by 20 from 128. From 8 the next step would fall below zero, so it hides
    // the container instead and leaves the opacity at 8.
    EXPECT_EQ(out, (std::vector<int>{108, 88, 68, 48, 28, 8, 8}));
    EXPECT_EQ(shown, (std::vector<bool>{true, true, true, true, true, true, false}));
    EXPECT_FALSE(c->fadingOut());

    c->fadeIn();
    step.step();
    step.step();
    c->fadeIn();
    // The fade-in began at 0 and not at the 8 left by the fade-out, as two steps make 40. Asking
    // again neither restarts it nor speeds it up.
    EXPECT_EQ(c->getAlpha(), 40) << "a second fade-in changes nothing";
    c->fadeOut();
    step.step();
    EXPECT_EQ(c->getAlpha(), 20) << "a fade-out during a fade-in goes on from the current opacity";
}

TEST(FancyContainer, CompositedAndDirectDrawingGiveTheSamePixels) {
    Ref<window::Image> background =
        picture({"WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW", "WWWWWWWWWW"});
    Ref<FancyContainer> c = settled(2, 1, 6, 4);
    c->add(spriteAt(0, 0, picture({"RRR", "RRR"})).get());
    c->add(spriteAt(2, 1, picture({"GG", "GG", "GG"})).get());
    // Lies at the container's bottom right corner, so only one of its four pixels is inside:
    // column 2 + 5, row 1 + 3 of the canvas.
    c->add(spriteAt(5, 3, picture({"BB", "BB"})).get());
    Stepper(*c).step();
    const std::vector<std::string> expected = {"WWWWWWWWWW", "WWRRRWWWWW", "WWRRGGWWWW",
                                               "WWWWGGWWWW", "WWWWGGWBWW", "WWWWWWWWWW"};
    EXPECT_EQ(drawn(*c, *background), expected);
    // From here the children go into one picture that is then drawn, instead of straight to the
    // canvas. The result must be the same, with the green over the red and the blue cut at the
    // edge.
    c->forceCompositing = true;
    c->refresh();
    EXPECT_EQ(drawn(*c, *background), expected);
    EXPECT_EQ(drawn(*c, *background), expected) << "an unchanged composition is drawn again as it was";
}

TEST(FancyContainer, AFadingContainerDrawsAsOnePicture) {
    Ref<window::Image> background = solid(4, 1, 0xFF000000u);
    Ref<FancyContainer> c = settled(0, 0, 4, 1);
    c->add(spriteAt(0, 0, picture({"RR"})).get());
    c->add(spriteAt(1, 0, picture({"GG"})).get());
    c->show(false);
    Stepper step(*c);
    step.step();
    c->fadeIn();
    // Three steps of 20 bring the opacity to the 60 that the numbers below are worked out from.
    for (int i = 0; i < 3; ++i) step.step();
    ASSERT_EQ(c->getAlpha(), 60);
    Ref<window::Image> target = Ref<window::Image>::adopt(background->clone());
    {
        // The inner scope releases the graphics before the pixels are read.
        Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
        c->drawSprite(*g);
    }
    const uint32_t* p = target->getImageBuffer();
    // Alpha (255 * 60) >> 7 = 119 of each channel over black: the green child covers the red one
    // inside the picture, so no red shows through it.
    EXPECT_EQ(p[0], 0xFF760000u);
    EXPECT_EQ(p[1], 0xFF007600u);
    EXPECT_EQ(p[2], 0xFF007600u);
    // No child covers the last column, so the background must come through unchanged.
    EXPECT_EQ(p[3], 0xFF000000u);
}

// The first child's notice arrives while the container is walking through its children. The
// sibling it removes is destroyed on the spot, and the one it adds must not be reached in the same
// walk.
TEST(FancyContainer, StepsTolerateChildrenChangedByANotice) {
    // Counts its steps; its end notice removes one sibling and adds another.
    struct Counted : AnimateSprite {
        // Its count is a change each step makes.
        bool quiet() override { return false; }
        bool nextFrame(int frame, RectangleNM& changed, util::Region& region) override {
            ++steps;
            return AnimateSprite::nextFrame(frame, changed, region);
        }
        int steps = 0;
    };
    struct Rearranger : window::Receiver {
        bool action(window::Event*) override {
            container->remove(gone);
            container->add(added);
            return true;
        }
        // Plain pointers without initial values, so all three must be set before the notice can
        // come.
        FancyContainer* container;
        SpriteBase* gone;
        SpriteBase* added;
    };
    Ref<FancyContainer> c = settled(0, 0, 20, 20);
    Ref<Counted> first = Ref<Counted>::adopt(new Counted);
    Counted* second = new Counted;
    Ref<Counted> third = Ref<Counted>::adopt(new Counted);
    c->add(first.get());
    c->add(second);
    // Leaves the list with the only reference, so the removal in the notice destroys the sprite.
    // The pointer must not be used after the step.
    second->release();
    Rearranger rearranger;
    rearranger.container = c.get();
    rearranger.gone = second;
    rearranger.added = third.get();
    first->setNotify(&rearranger, nullptr);
    // A move to where the sprite already stands, lasting one step, so it ends and sends its notice
    // in the very next tick.
    first->setDestination(0, 0, 1);
    Stepper(*c).step();
    EXPECT_EQ(first->steps, 1);
    EXPECT_EQ(third->steps, 0) << "an added child waits for the next step";
    // The second child was removed before its turn, and the third took its place at the top.
    EXPECT_EQ(childrenOf(*c), (std::vector<SpriteBase*>{first.get(), third.get()}));
    Stepper(*c).step();
    EXPECT_EQ(third->steps, 1);
}

TEST(FancyContainer, AChildThatLeavesInItsOwnStepFinishesItAndTheWalkGoesOn) {
    // Leaves its container while stepping, the list holding the only reference, then goes on working.
    struct Leaving : AnimateSprite {
        // Its count is a change each step makes.
        bool quiet() override { return false; }
        bool nextFrame(int frame, RectangleNM& changed, util::Region& region) override {
            // This gives up the list's only reference while the method is still running. The lines
            // after it use the object's members, so the container must keep a child alive until
            // its step returns.
            container->remove(this);
            ++steps;
            *stepsSeen = steps;
            return AnimateSprite::nextFrame(frame, changed, region);
        }
        FancyContainer* container = nullptr;
        int steps = 0;
        // Points to a count outside the object, because the sprite is gone by the time the test
        // can look.
        int* stepsSeen = nullptr;
    };
    struct Counted : AnimateSprite {
        // Its count is a change each step makes.
        bool quiet() override { return false; }
        bool nextFrame(int frame, RectangleNM& changed, util::Region& region) override {
            ++steps;
            return AnimateSprite::nextFrame(frame, changed, region);
        }
        int steps = 0;
    };
    Ref<FancyContainer> c = settled(0, 0, 20, 20);
    int leavingSteps = 0;
    auto* leaving = new Leaving;
    leaving->container = c.get();
    leaving->stepsSeen = &leavingSteps;
    Ref<Counted> after = Ref<Counted>::adopt(new Counted);
    c->add(leaving);
    leaving->release();
    c->add(after.get());
    Stepper(*c).step();
    EXPECT_EQ(leavingSteps, 1);
    // When the first child leaves, this one slides from index 1 to index 0. A walk that simply
    // went on to index 1 would miss it.
    EXPECT_EQ(after->steps, 1) << "the child above the one that left is still stepped";
    EXPECT_EQ(childrenOf(*c), (std::vector<SpriteBase*>{after.get()}));
}

TEST(FancyContainer, PassesBalancePauseAndImagesToItsChildren) {
    Ref<FancyContainer> c = settled(0, 0, 20, 20);
    // One row of two columns: frame 0 is the red pixel, frame 1 the green one.
    Ref<AnimateSprite> a = Ref<AnimateSprite>::adopt(new AnimateSprite(picture({"RG"}).get(), 2, 1));
    Ref<Sprite> s = spriteAt(0, 0, picture({"B"}));
    c->add(a.get());
    c->add(s.get());
    // Refused, as it is not a Sprite, so the calls below go to two children only.
    c->add(Ref<Marker>::adopt(new Marker).get());
    c->setColorBalance(64, 100, 128, 128);
    EXPECT_EQ(a->getAlpha(), 64);
    EXPECT_EQ(s->getAlpha(), 64);
    EXPECT_EQ(c->getAlpha(), 128) << "the container's own opacity is left alone";

    c->setAnimateSpritesPaused(true);
    // A frame run that would show frame 1 after one step, but the pause holds it at 0 until it is
    // lifted.
    a->setFrameStep(1, true);
    Stepper(*c).step();
    EXPECT_EQ(a->getFrame(), 0);
    c->setAnimateSpritesPaused(false);
    Stepper(*c).step();
    EXPECT_EQ(a->getFrame(), 1);

    c->unloadAll();
    // The children keep their image objects; only the pixels behind them are dropped.
    EXPECT_FALSE(s->getImage()->valid());
    EXPECT_FALSE(a->getImage()->valid());
}

TEST(FancyContainer, RecordAndBounds) {
    Record record({}, {10, 20, 300, 200});
    Ref<FancyContainer> c = Ref<FancyContainer>::adopt(new FancyContainer);
    EXPECT_TRUE(c->init(record.images, record.ints));
    // The four numbers of the record are x, y, width and height.
    EXPECT_EQ(c->getBounding(), RectangleNM(10, 20, 300, 200));
    Record shortRecord({}, {5});
    Ref<FancyContainer> d = Ref<FancyContainer>::adopt(new FancyContainer);
    EXPECT_TRUE(d->init(shortRecord.images, shortRecord.ints));
    // One number is too few, so even the 5 is ignored and the container stays at 0, 0 with a size
    // of 1 x 1.
    EXPECT_EQ(d->getBounding(), RectangleNM(0, 0, 1, 1));

    c->add(spriteAt(5, 5, solid(2, 2, 0xFFFF0000u)).get());
    c->add(spriteAt(-1, 8, solid(2, 3, 0xFFFF0000u)).get());
    // The children span columns -1 to 6 and rows 5 to 10, so 8 x 6. The result is in the
    // container's own coordinates and is not cut at its edges, as the -1 shows.
    EXPECT_EQ(c->getChildBounds(), RectangleNM(-1, 5, 8, 6));

    lang::Class* made = lang::Class::forName("FancyContainer");
    ASSERT_NE(made, nullptr);
    Ref<lang::Object> o = Ref<lang::Object>::adopt(made->newInstance());
    EXPECT_STREQ(o->classname(), "FancyContainer");
    // The type test also answers to the name of the base class.
    EXPECT_TRUE(o->typeof("Sprite"));
}

TEST(FancyContainer, NestedContainersComposeTheirOffsets) {
    Ref<FancyContainer> outer = settled(2, 1, 8, 5);
    Ref<FancyContainer> inner = settled(3, 1, 4, 3);
    Ref<Sprite> child = spriteAt(1, 1, picture({"RG"}));
    inner->add(child.get());
    outer->add(inner.get());
    Stepper step(*outer);
    step.step();
    Ref<window::Image> background = solid(12, 7, 0xFF000000u);
    // The offsets add up: 2 + 3 + 1 = 6 across and 1 + 1 + 1 = 3 down, where the red pixel stands.
    EXPECT_EQ(drawn(*outer, *background),
              (std::vector<std::string>{"KKKKKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKRGKKKK",
                                        "KKKKKKKKKKKK", "KKKKKKKKKKKK", "KKKKKKKKKKKK"}));
    child->setPosition(2, 2);
    EXPECT_TRUE(step.step());
    // The old place is 6, 3 and the new one 7, 4, each 2 x 1, so together they cover 3 x 2. The
    // mark has passed through both containers and picked up both offsets.
    EXPECT_EQ(step.changed, RectangleNM(6, 3, 3, 2));
    EXPECT_EQ(step.region.getBounds(), RectangleNM(6, 3, 3, 2));
}

namespace {

// Counts its steps; its quiet answer is its class's.
struct CountedAnimation : AnimateSprite {
    // The count is left out of the quiet answer on purpose here: a step that is passed over shows
    // as a count that stands still.
    bool nextFrame(int frame, RectangleNM& changed, util::Region& region) override {
        ++steps;
        return AnimateSprite::nextFrame(frame, changed, region);
    }
    int steps = 0;
};

// An outer container holding an inner one, which holds two counted two-frame animations, settled so
// that every tick passes over them.
struct QuietNest {
    // The stepper is built from outer, so outer has to be declared before it; members are
    // initialised in the order of their declaration.
    QuietNest() : outer(settled(10, 10, 40, 40)), inner(settled(5, 5, 30, 30)), stepper(*outer) {
        for (Ref<CountedAnimation>* s : {&first, &second}) {
            *s = Ref<CountedAnimation>::adopt(new CountedAnimation);
            (*s)->setImage(solid(2, 4, 0xFF102030).get(), 1, 2);
            inner->add(s->get());
        }
        outer->add(inner.get());
        // Enough steps to use up the marks of the new pictures and children. The count is then
        // stored as the base that the cases compare with.
        for (int i = 0; i < 3; ++i) stepper.step();
        settledSteps = first->steps;
    }
    Ref<FancyContainer> outer;
    Ref<FancyContainer> inner;
    Ref<CountedAnimation> first;
    Ref<CountedAnimation> second;
    Stepper stepper;
    int settledSteps = 0;
};

}  // namespace

// Each case takes a nest whose children are all quiet, makes one change and allows a single tick
// for the effect to show. Since the animations sit two containers deep, the change has to wake the
// containers above them too.
TEST(FancyContainer, QuietChildrenArePassedOverAndWhatGivesOneAStepWakesItOnTheNextTick) {
    struct Case {
        const char* what;
        std::function<void(QuietNest&)> change;
        std::function<bool(QuietNest&)> stepped;
    };
    // Hides the first animation from within a step, when the notice of another sprite arrives.
    struct HideFirst : window::Receiver {
        bool action(window::Event*) override {
            first->show(false);
            return true;
        }
        AnimateSprite* first = nullptr;
    };
    HideFirst hideFirst;
    // The expected values are those after one tick: a move of 4 in two steps stands at 2, and a
    // fade from 128 to 0 in two steps at 64. The pause and the new child show nothing on the
    // sprite itself, so there the step count must have grown by one.
    const Case cases[] = {
        {"a move", [](QuietNest& n) { n.first->setDestination(4, 0, 2); },
         [](QuietNest& n) { return n.first->getX() == 2; }},
        {"a fade", [](QuietNest& n) { n.first->setAlphaDestination(0, 2); },
         [](QuietNest& n) { return n.first->getAlpha() == 64; }},
        {"a frame run", [](QuietNest& n) { n.first->setFrameStep(1, true); },
         [](QuietNest& n) { return n.first->getFrame() == 1; }},
        {"a pause, which counts its ticks", [](QuietNest& n) { n.first->setPaused(true); },
         [](QuietNest& n) { return n.first->steps == n.settledSteps + 1; }},
        {"a hide", [](QuietNest& n) { n.first->show(false); },
         [](QuietNest& n) { return !n.first->drawnVisible(); }},
        {"a hide by the notice of a later sibling",
         [&hideFirst](QuietNest& n) {
             hideFirst.first = n.first.get();
             n.second->setNotify(&hideFirst, nullptr);
             n.second->setDestination(0, 0, 1);
             // Steps inside the change, so that the notice comes now. The second animation is
             // above the first, whose turn in this tick is already over when it is hidden, so the
             // hide has to be taken up by the next tick.
             n.stepper.step();
         },
         [](QuietNest& n) { return !n.first->drawnVisible(); }},
        {"a changed frame", [](QuietNest& n) { n.first->setFrame(1); },
         [](QuietNest& n) { return !n.stepper.changed.isEmpty(); }},
        {"a new child", [](QuietNest& n) { n.inner->add(Ref<CountedAnimation>::adopt(new CountedAnimation).get()); },
         [](QuietNest& n) { return n.first->steps == n.settledSteps + 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new nest for each case, so that no change wakes the children of the next one.
        QuietNest n;
        n.stepper.step();
        // Without this check a container that steps all its children on every tick would pass the
        // cases as well.
        EXPECT_EQ(n.first->steps, n.settledSteps) << "a quiet child is passed over";
        c.change(n);
        n.stepper.step();
        EXPECT_TRUE(c.stepped(n));
    }
}
