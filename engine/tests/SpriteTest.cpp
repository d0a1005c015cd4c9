/*
 * Checks what a sprite reports as changed, what it draws, which points hit it, and how it is
 * loaded and copied. Changes made through its methods gather into one rectangle, which the next
 * tick, run here by Stepper, hands over and clears. Drawing follows the visibility seen by the
 * last tick, and hit tests read a stored bounding rectangle, so several tests must step or call
 * getBounding before they look. Pixel results are compared as rows of palette characters.
 */
#include "engine/Sprite.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "corelib/lang/Class.h"
#include "engine/tests/SpriteFixtures.h"

using fixtures::drawn;
using fixtures::picture;
using fixtures::Record;
using fixtures::solid;
using fixtures::Stepper;
using lang::Ref;
using sprite::Sprite;
using util::RectangleNM;

namespace {

// A visible 4 x 3 sprite at 10, 20 whose placement has been handed over already.
Ref<Sprite> settledSprite() {
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    s->setImage(solid(4, 3, 0xFFFF0000u).get());
    s->setPosition(10, 20);
    // This step takes away the area marked by the image and the placement. Without it every case
    // would also report the sprite's first appearance.
    Stepper(*s).step();
    return s;
}

// One change to a settled sprite. The area is compared only when marks is true; otherwise the test
// expects an empty rectangle at 0, 0.
struct MarkCase {
    const char* name;
    std::function<void(Sprite&)> change;
    bool marks;
    RectangleNM area;
};

}  // namespace

TEST(Sprite, ChangesMarkTheOldAndTheNewArea) {
    // Each area joins the rectangles before and after the change. For setPosition, 10, 20 to 14,
    // 23 and 30, 25 to 34, 28 join to 10, 20 with size 24 x 8. Clip, scale and balance leave the
    // area at 4 x 3, since a smaller clip must still repaint what it uncovers. Setting a value the
    // sprite already has marks nothing, and neither do forcePosition, setShadowOffset and
    // setExclude.
    const std::vector<MarkCase> cases = {
        {"setPosition", [](Sprite& s) { s.setPosition(30, 25); }, true, RectangleNM(10, 20, 24, 8)},
        {"movePosition", [](Sprite& s) { s.movePosition(-2, 1); }, true, RectangleNM(8, 20, 6, 4)},
        {"hide", [](Sprite& s) { s.show(false); }, true, RectangleNM(10, 20, 4, 3)},
        {"bigger image", [](Sprite& s) { s.setImage(solid(6, 5, 0xFF00FF00u).get()); }, true,
         RectangleNM(10, 20, 6, 5)},
        {"clip", [](Sprite& s) { RectangleNM c(11, 21, 1, 1); s.setClip(&c); }, true, RectangleNM(10, 20, 4, 3)},
        {"scale", [](Sprite& s) { s.setScale(2); }, true, RectangleNM(10, 20, 4, 3)},
        {"new balance", [](Sprite& s) { s.setColorBalance(64, 128, 128, 128); }, true, RectangleNM(10, 20, 4, 3)},
        {"same position", [](Sprite& s) { s.setPosition(10, 20); }, false, RectangleNM()},
        {"no move", [](Sprite& s) { s.movePosition(0, 0); }, false, RectangleNM()},
        {"already shown", [](Sprite& s) { s.show(true); }, false, RectangleNM()},
        {"forced position", [](Sprite& s) { s.forcePosition(50, 50); }, false, RectangleNM()},
        {"same balance", [](Sprite& s) { s.setColorBalance(128, 128, 128, 128); }, false, RectangleNM()},
        {"shadow", [](Sprite& s) { s.setShadowOffset(3, 3, true); }, false, RectangleNM()},
        {"exclude", [](Sprite& s) { RectangleNM e(10, 20, 2, 2); s.setExclude(&e); }, false, RectangleNM()},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Sprite> s = settledSprite();
        c.change(*s);
        Stepper step(*s);
        EXPECT_EQ(step.step(), c.marks);
        EXPECT_EQ(step.changed, c.marks ? c.area : RectangleNM(0, 0, 0, 0));
        EXPECT_EQ(step.region.getBounds(), c.marks ? c.area : RectangleNM(0, 0, 0, 0));
        EXPECT_FALSE(step.step()) << "a change is handed over once";
    }
}

TEST(Sprite, ChangesBetweenTwoTicksAreHandedOverTogetherOnce) {
    Ref<Sprite> s = settledSprite();
    s->setPosition(0, 0);
    s->setPosition(100, 50);
    s->setPosition(40, 40);
    Stepper step(*s);
    EXPECT_TRUE(step.step());
    // Positions passed through between ticks count too: 0, 0 from the first move and 100 + 4, 50 +
    // 3 from the second set the corners, although the sprite ends at 40, 40.
    EXPECT_EQ(step.changed, RectangleNM(0, 0, 104, 53));
    EXPECT_FALSE(step.step());
}

TEST(Sprite, HiddenSpriteMarksNothingUntilShownAgain) {
    Ref<Sprite> s = settledSprite();
    Ref<window::Image> background = solid(30, 30, 0xFF000000u);
    s->show(false);
    // Still drawn until the next tick has seen the change.
    EXPECT_EQ(drawn(*s, *background)[20].substr(10, 4), "RRRR");
    s->setPosition(0, 0);
    s->movePosition(1, 1);
    Stepper step(*s);
    EXPECT_TRUE(step.step());
    // Only the place where the sprite was last seen is reported. The moves to 0, 0 and then 1, 1
    // came after hiding and add nothing, though the position itself is kept.
    EXPECT_EQ(step.changed, RectangleNM(10, 20, 4, 3));
    EXPECT_EQ(drawn(*s, *background)[1].substr(1, 4), "KKKK");
    s->show(true);
    EXPECT_TRUE(step.step());
    // Showing marks the place reached while hidden, not the one where the sprite disappeared.
    EXPECT_EQ(step.changed, RectangleNM(1, 1, 4, 3));
    EXPECT_EQ(drawn(*s, *background)[1].substr(1, 4), "RRRR");
}

TEST(Sprite, AreasLeftOfOrAboveTheCanvasAreNotMarked) {
    struct Case {
        int x, y;
        bool marked;
    };
    // The right and bottom edges decide, and an edge at exactly 0 still marks: -4 + 4 = 0 is
    // marked, -5 + 4 = -1 is not; likewise -3 + 3 = 0 and -4 + 3 = -1 for the height.
    for (const Case c : {Case{-4, 0, true}, Case{-5, 0, false}, Case{0, -3, true}, Case{0, -4, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
        // Hidden while the image and position are set, so that show(true) is the only call that
        // can mark an area.
        s->show(false);
        s->setImage(solid(4, 3, 0xFFFF0000u).get());
        s->forcePosition(c.x, c.y);
        s->show(true);
        EXPECT_EQ(Stepper(*s).step(), c.marked);
    }
}

TEST(Sprite, WithoutSizeNothingIsMarkedOrHit) {
    Ref<Sprite> blank = Ref<Sprite>::adopt(new Sprite);
    blank->setPosition(5, 5);
    EXPECT_FALSE(Stepper(*blank).step()) << "a new sprite has size 0 x 0";

    // Sets the protected size directly to reach a state with one negative side. The width of -1
    // empties the whole rectangle, so the height of 7 is dropped as well.
    struct NoSize : Sprite {
        NoSize() { width_ = -1; height_ = 7; }
    };
    Ref<Sprite> s = Ref<Sprite>::adopt(new NoSize);
    s->setPosition(5, 5);
    EXPECT_EQ(s->getBounding(), RectangleNM(5, 5, 0, 0));
    EXPECT_FALSE(s->hittest(5, 5));
    EXPECT_FALSE(Stepper(*s).step());
}

TEST(Sprite, HittestReadsTheBoundingRectangleOfTheLastChange) {
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    s->show(false);
    s->setImage(solid(4, 3, 0xFFFF0000u).get());
    EXPECT_FALSE(s->hittest(0, 0)) << "a sprite never visible keeps an empty rectangle";
    // Called for its side effect: it recomputes the stored rectangle that hittest reads. While the
    // sprite is hidden, setting the image or the clip does not refresh it, so the test has to.
    s->getBounding();
    EXPECT_TRUE(s->hittest(0, 0));
    EXPECT_TRUE(s->hittest(3, 2));
    // Right and bottom edges are exclusive: a 4 x 3 sprite at 0, 0 covers x 0 to 3 and y 0 to 2.
    EXPECT_FALSE(s->hittest(4, 2));
    EXPECT_FALSE(s->hittest(3, 3));
    RectangleNM clip(1, 1, 10, 10);
    s->setClip(&clip);
    s->getBounding();
    // The clip cuts the rectangle down to 1, 1 through 3, 2, so the corner no longer hits.
    EXPECT_FALSE(s->hittest(0, 0));
    EXPECT_TRUE(s->hittest(1, 1));
}

TEST(Sprite, HittestImageAnswersByAlpha) {
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    s->setImage(picture({".1", "RR"}).get());
    // Points are given in canvas coordinates and the position is subtracted: 11, 20 reads pixel 1,
    // 0, whose alpha of 1 is enough for a hit.
    s->setPosition(10, 20);
    EXPECT_FALSE(s->hittestImage(10, 20)) << "alpha 0";
    EXPECT_TRUE(s->hittestImage(11, 20)) << "alpha 1";
    EXPECT_TRUE(s->hittestImage(10, 21));
    EXPECT_FALSE(s->hittestImage(12, 20)) << "x + image width";
    EXPECT_FALSE(s->hittestImage(9, 21));
    EXPECT_FALSE(s->hittestImage(10, 22));

    struct Sized : Sprite {
        Sized() { width_ = 3; height_ = 3; }
    };
    Ref<Sprite> sized = Ref<Sprite>::adopt(new Sized);
    // Assigning the size in the constructor leaves the stored rectangle empty; this call fills it
    // before the fallback reads it.
    sized->getBounding();
    EXPECT_TRUE(sized->hittestImage(2, 2)) << "without an image the bounding rectangle answers";
}

TEST(Sprite, PixelTestsNeverReadAFlushedImage) {
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    s->setImage(picture({"RR", "RR"}).get());
    // This picture was built in memory, so there is no file to decode it from again. The pixel
    // tests must then answer false instead of trusting the size that remains.
    s->unloadImage();
    ASSERT_EQ(s->getImage()->getWidth(), 2) << "the size outlives the pixels";
    EXPECT_FALSE(s->hittestImage(0, 0));
    int x = 0;
    int y = 0;
    EXPECT_FALSE(s->findOpaquePixel(x, y, 'T', 1));
    EXPECT_FALSE(s->findOpaquePixel(x, y, 'R', 1));
}

TEST(Sprite, FlushedImageFromAFileDecodesAgainForAHitTest) {
    // One white pixel.
    const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,
                                 0, 0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 2, 0x44, 1, 0, 0x3B};
    const std::string path = std::string(QUENWICK_BUILD_DIR) + "/sprite-test-pixel.gif";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(gif), sizeof gif);
    Ref<window::Image> image = Ref<window::Image>::adopt(new window::Image(lang::String(path.c_str())));
    ASSERT_TRUE(image->valid());
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    s->setImage(image.get());
    s->unloadImage();
    // The sprite shares the caller's image, so unloading through the sprite empties this one too.
    EXPECT_FALSE(image->valid());
    // The hit test decodes the file a second time, which is why the file may be removed only
    // afterwards.
    EXPECT_TRUE(s->hittestImage(0, 0));
    std::remove(path.c_str());
}

TEST(Sprite, FindOpaquePixelScansOneLineFromEachSide) {
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    s->setImage(picture({"....",
                         ".hR.",
                         "..R.",
                         "...."})
                    .get());
    s->setPosition(100, 200);
    // T and B scan the column given by x, L and R the row given by y. The other coordinate is
    // output only and is overwritten on success; on failure both stay as they were.
    struct Case {
        char side;
        int x, y, alpha;
        bool found;
        int foundX, foundY;
    };
    // The picture lies at 100, 200, so column 102 is its column 2, opaque in rows 1 and 2: T finds
    // 201, B finds 202. The threshold is inclusive: 'h' has alpha 0x80, which passes 1 but fails
    // 200 and 0x81, so L with 200 goes on to the next pixel. Lines outside the picture and an
    // unknown side find nothing.
    const Case cases[] = {
        {'T', 102, 0, 1, true, 102, 201},      {'B', 102, 0, 1, true, 102, 202},
        {'L', 0, 201, 1, true, 101, 201},      {'L', 0, 201, 200, true, 102, 201},
        {'R', 0, 201, 1, true, 102, 201},      {'T', 100, 0, 1, false, 100, 0},
        {'T', 104, 0, 1, false, 104, 0},       {'L', 0, 199, 1, false, 0, 199},
        {'X', 102, 201, 1, false, 102, 201},   {'B', 101, 0, 0x81, false, 101, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.side) + " " + std::to_string(c.x) + ", " + std::to_string(c.y));
        int x = c.x;
        int y = c.y;
        EXPECT_EQ(s->findOpaquePixel(x, y, c.side, c.alpha), c.found);
        EXPECT_EQ(x, c.foundX);
        EXPECT_EQ(y, c.foundY);
    }
}

TEST(Sprite, InitMasksACloneOfThePicture) {
    Ref<window::Image> art = picture({"RG", "BW"});
    Ref<window::Image> mask = picture({"KW", "WK"});
    // The first image is the picture, the second its mask, and the numbers are x and y. Black in
    // the mask keeps a pixel and white makes it transparent, so R stays while the G beside it gets
    // alpha 0.
    Record record({art.get(), mask.get()}, {10, 20});
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    EXPECT_TRUE(s->init(record.images, record.ints));
    EXPECT_EQ(s->getX(), 10);
    EXPECT_EQ(s->getY(), 20);
    EXPECT_EQ(s->getWidth(), 2);
    EXPECT_EQ(s->getHeight(), 2);
    ASSERT_NE(s->getImage(), art.get());
    EXPECT_EQ(s->getImage()->refCount(), 1) << "the sprite's reference is the only one";
    EXPECT_EQ(fixtures::rowsOf(*s->getImage())[0][0], 'R');
    EXPECT_EQ(s->getImage()->getImageBuffer()[1] >> 24, 0u);
    EXPECT_EQ(fixtures::rowsOf(*art), (std::vector<std::string>{"RG", "BW"})) << "the shared picture is untouched";
}

TEST(Sprite, InitSharesOneImageAndToleratesShortRecords) {
    Ref<window::Image> art = picture({"RG"});
    Record one({art.get()}, {3, 4, 99});
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    EXPECT_TRUE(s->init(one.images, one.ints));
    EXPECT_EQ(s->getImage(), art.get());
    // One reference is held by this test and one by the sprite. With no mask to apply there is no
    // need for a clone.
    EXPECT_EQ(art->refCount(), 2);
    EXPECT_EQ(s->getX(), 3);

    // A mask without a picture gives no image, and a lone number is not used as x: the position
    // stays 0, 0 instead of 7, 0. Init still answers true.
    Record shortRecord({nullptr, art.get()}, {7});
    Ref<Sprite> t = Ref<Sprite>::adopt(new Sprite);
    EXPECT_TRUE(t->init(shortRecord.images, shortRecord.ints));
    EXPECT_EQ(t->getImage(), nullptr) << "an empty slot gives no image";
    EXPECT_EQ(t->getX(), 0);
    EXPECT_EQ(t->getY(), 0);
}

TEST(Sprite, CopyTakesItsOwnRectangles) {
    Ref<Sprite> s = settledSprite();
    RectangleNM clip(10, 20, 2, 2);
    s->setClip(&clip);
    s->setName("source");
    s->show(false);
    Ref<Sprite> c = Ref<Sprite>::adopt(s->copy());
    EXPECT_STREQ(c->classname(), "Sprite");
    EXPECT_EQ(c->getImage(), s->getImage());
    EXPECT_FALSE(c->visible());
    EXPECT_EQ(c->getX(), 10);
    // The name stays behind, while image, visibility, position and clip are taken over.
    EXPECT_TRUE(c->getName().isEmpty());
    Ref<RectangleNM> theirs = Ref<RectangleNM>::adopt(c->getClip());
    Ref<RectangleNM> ours = Ref<RectangleNM>::adopt(s->getClip());
    ASSERT_NE(theirs.get(), ours.get());
    EXPECT_EQ(*theirs, clip);
    RectangleNM other(0, 0, 1, 1);
    // Changing the copy's clip must not reach the source's rectangle.
    c->setClip(&other);
    EXPECT_EQ(*ours, clip);
}

TEST(Sprite, DrawsItsImageWithClipExcludeAndParameters) {
    Ref<window::Image> background = solid(6, 3, 0xFF000000u);
    Ref<Sprite> s = Ref<Sprite>::adopt(new Sprite);
    s->setImage(picture({"RRRR", "R.GR"}).get());
    s->setPosition(1, 1);
    EXPECT_EQ(drawn(*s, *background), (std::vector<std::string>{"KKKKKK", "KRRRRK", "KRKGRK"}));

    // Both rectangles are in canvas coordinates. The sprite covers columns 1 to 4; the clip ends
    // before column 4 and the exclusion leaves out column 2 of row 1, so its top row shows only in
    // columns 1 and 3.
    RectangleNM clip(0, 0, 4, 6);
    RectangleNM exclude(2, 1, 1, 1);
    s->setClip(&clip);
    s->setExclude(&exclude);
    EXPECT_EQ(drawn(*s, *background), (std::vector<std::string>{"KKKKKK", "KRKRKK", "KRKGKK"}));

    s->setClip(nullptr);
    s->setExclude(nullptr);
    // The first value is the opacity, with 128 as full, so 64 turns 0xFF over black into 0x7E, the
    // palette's 'r' and 'g'.
    s->setColorBalance(64, 128, 128, 128);
    EXPECT_EQ(drawn(*s, *background), (std::vector<std::string>{"KKKKKK", "KrrrrK", "KrKgrK"}))
        << "half opacity over black";
}

TEST(Sprite, IsMadeByName) {
    lang::Class* c = lang::Class::forName("Sprite");
    ASSERT_NE(c, nullptr);
    Ref<lang::Object> o = Ref<lang::Object>::adopt(c->newInstance());
    // typeof answers for the class itself and its bases, but not for a class derived from it,
    // whereas classname gives only the exact class.
    EXPECT_STREQ(o->classname(), "Sprite");
    EXPECT_TRUE(o->typeof("Sprite"));
    EXPECT_TRUE(o->typeof("SpriteBase"));
    EXPECT_TRUE(o->typeof("Object"));
    EXPECT_FALSE(o->typeof("AnimateSprite"));
    sprite::SpriteArray array(2);
    EXPECT_TRUE(array.typeof("ObjectArray"));
    EXPECT_STREQ(array.classname(), "SpriteArray");
}
