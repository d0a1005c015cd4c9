#include "engine/MagnifySprite.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "engine/tests/EffectTestSupport.h"

using effecttest::filled;
using effecttest::noise;
using effecttest::pixelsOf;
using lang::Ref;
using window::Image;

namespace {

void tick(sprite::Sprite& s, int frame = 0) {
    util::RectangleNM changed;
    util::Region region;
    s.nextFrame(frame, changed, region);
}

Ref<MagnifySprite> magnifying(Image* source, int cx, int cy) {
    Ref<MagnifySprite> m = Ref<MagnifySprite>::adopt(new MagnifySprite);
    m->setImage(source, 1, 1);
    m->setPosition(cx, cy);
    return m;
}

std::vector<uint32_t> smoothlyScaled(Image& source, int w, int h) {
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(&source));
    return pixelsOf(*scaler->scale(w, h, nullptr, BitmapScaler::kSmooth));
}

void makeOpaque(Image& image) {
    for (int i = 0; i < image.getWidth() * image.getHeight(); ++i) image.getImageBuffer()[i] |= 0xFF000000u;
}

class Receiver : public window::Receiver {
public:
    bool action(window::Event*) override {
        ++notices;
        return true;
    }
    int notices = 0;
};

TEST(MagnifySprite, HalfSizeAfterOneFrameAboutTheSameCentre) {
    Ref<Image> source = noise(40, 30, 1u);
    Ref<MagnifySprite> m = magnifying(source.get(), 100, 100);
    EXPECT_EQ(m->getBounding().x, 80);
    m->setParameters(100, 50, 1, false, 128, 128, false, 0.0);
    tick(*m);
    EXPECT_EQ(m->getWidth(), 20);
    EXPECT_EQ(m->getHeight(), 15);
    EXPECT_EQ(m->getX(), 100);
    EXPECT_EQ(m->getY(), 100);
    EXPECT_EQ(m->getBounding().x, 90);
    EXPECT_EQ(m->getBounding().y, 93);
    EXPECT_EQ(pixelsOf(*m->getImage()), smoothlyScaled(*source, 20, 15));
    EXPECT_FALSE(m->Animating());
    // Done: the picture is kept, not resampled.
    Image* shown = m->getImage();
    tick(*m, 1);
    EXPECT_EQ(m->getImage(), shown);
    EXPECT_EQ(m->getSource(), source.get());
}

TEST(MagnifySprite, ZoomsAndFadesFrameByFrame) {
    Ref<Image> source = filled(40, 30, 0xFF204060u);
    Ref<MagnifySprite> m = magnifying(source.get(), 200, 150);
    Receiver receiver;
    m->setNotify(&receiver, nullptr);
    m->setParameters(100, 200, 4, true, 128, 0, false, 0.0);
    struct Frame {
        int width, height, alpha;
    };
    const Frame frames[] = {{50, 37, 96}, {60, 45, 64}, {70, 52, 32}, {80, 60, 0}};
    for (const Frame& f : frames) {
        EXPECT_TRUE(m->Animating());
        tick(*m);
        EXPECT_EQ(m->getWidth(), f.width);
        EXPECT_EQ(m->getHeight(), f.height);
        EXPECT_EQ(m->getAlpha(), f.alpha);
        EXPECT_EQ(m->getX(), 200);
        EXPECT_EQ(m->getY(), 150);
    }
    EXPECT_FALSE(m->Animating());
    EXPECT_EQ(receiver.notices, 1);
}

TEST(MagnifySprite, ParityOfTheStartSizeKeepsTheCentrePixel) {
    Ref<Image> source = filled(41, 30, 0xFF000000u);
    Ref<MagnifySprite> m = magnifying(source.get(), 50, 50);
    // 41 * 0.5 truncates to 20; the odd width of 41 makes it 21.
    m->setParameters(50, 50, 2, false, 128, 128, false, 0.0);
    EXPECT_EQ(m->getWidth(), 21);
    EXPECT_EQ(m->getHeight(), 16);
    EXPECT_EQ(m->getX(), 50);
}

TEST(MagnifySprite, AMoveKeepsItsCourseAcrossResizes) {
    Ref<Image> source = filled(40, 40, 0xFF000000u);
    Ref<MagnifySprite> m = magnifying(source.get(), 100, 100);
    m->setDestination(200, 100, 4);
    m->setParameters(100, 50, 2, false, 128, 128, false, 0.0);
    EXPECT_EQ(m->getDestinationX(), 200);
    for (int i = 0; i < 4; ++i) tick(*m, i);
    EXPECT_EQ(m->getWidth(), 20);
    EXPECT_EQ(m->getX(), 200);
    EXPECT_EQ(m->getY(), 100);
}

TEST(MagnifySprite, AZoomToNothingHidesTheSprite) {
    Ref<Image> source = filled(40, 30, 0xFF000000u);
    Ref<MagnifySprite> m = magnifying(source.get(), 100, 100);
    m->setParameters(100, 2, 1, false, 128, 128, false, 0.0);
    tick(*m);
    EXPECT_FALSE(m->visible());
    Ref<MagnifySprite> negative = magnifying(source.get(), 100, 100);
    negative->setParameters(100, -50, 1, false, 128, 128, false, 0.0);
    tick(*negative);
    EXPECT_FALSE(negative->visible());
}

TEST(MagnifySprite, TurningResamplesEveryFrame) {
    Ref<Image> source = noise(40, 30, 2u);
    Ref<MagnifySprite> m = magnifying(source.get(), 100, 100);
    // A quarter turn per frame at 100 %: exact turns, so the sizes swap each frame.
    m->setParameters(100, 100, 4, false, 128, 128, true, 1.0);
    // The fourth turn, a full one, is no quarter turn: the general rotation adds a column and a row.
    const int sizes[4][2] = {{30, 40}, {40, 30}, {30, 40}, {41, 31}};
    for (const auto& size : sizes) {
        tick(*m);
        EXPECT_EQ(m->getWidth(), size[0]);
        EXPECT_EQ(m->getHeight(), size[1]);
        EXPECT_EQ(m->getX(), 100);
    }
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    EXPECT_EQ(pixelsOf(*m->getImage()), pixelsOf(*scaler->rotate(2 * std::numbers::pi, nullptr, 1, 1.0)));
}

TEST(MagnifySprite, RecordZoomsFadesAndTurnsInRadiansTimes360) {
    Ref<Image> source = noise(40, 30, 3u);
    window::ImageArray images(1);
    images.set(0, source.get());
    const int numbers[] = {300, 200, 1, 1, 50, 64, 90};
    lang::IntArray ints(7);
    std::copy(numbers, numbers + 7, ints.data);
    Ref<MagnifySprite> m = Ref<MagnifySprite>::adopt(new MagnifySprite);
    ASSERT_TRUE(m->init(images, ints));
    Ref<BitmapScaler> scaler = Ref<BitmapScaler>::adopt(new BitmapScaler(source.get()));
    Image* turned = scaler->rotate(0.25, nullptr, BitmapScaler::kSmooth, 1.0);
    ASSERT_NE(m->getSource(), source.get());
    EXPECT_EQ(pixelsOf(*m->getSource()), pixelsOf(*turned));
    EXPECT_EQ(m->getX(), 300);
    EXPECT_EQ(m->getY(), 200);
    tick(*m);
    EXPECT_EQ(m->getWidth(), turned->getWidth() / 2);
    EXPECT_EQ(m->getX(), 300);
    EXPECT_EQ(m->getAlpha(), 64);
    EXPECT_TRUE(m->visible());

    // Without the turn the source stays as given.
    ints.setSize(6);
    Ref<MagnifySprite> plain = Ref<MagnifySprite>::adopt(new MagnifySprite);
    ASSERT_TRUE(plain->init(images, ints));
    EXPECT_EQ(plain->getSource(), source.get());

    // A record too short to hold the zoom and alpha changes nothing.
    ints.setSize(5);
    Ref<MagnifySprite> shortRecord = Ref<MagnifySprite>::adopt(new MagnifySprite);
    EXPECT_FALSE(shortRecord->init(images, ints));
    EXPECT_EQ(shortRecord->getSource(), nullptr);
}

TEST(MagnifySprite, ARecordZoomsItsPictureTo800PixelsASideAtMost) {
    Ref<Image> source = noise(40, 30, 5u);
    window::ImageArray images(1);
    images.set(0, source.get());
    struct Case {
        int zoom;
        int turn;
        int width;  // -1: at most 800, the turned picture's own
        int height;
    };
    // 40 x 30 at 2000 per cent is 800 x 600; turned, the 50-pixel diagonal (and a pixel of rounding
    // each way) is what may grow to 800.
    const Case cases[] = {{1000, 0, 400, 300},
                          {2000, 0, 800, 600},
                          {5000, 0, 800, 600},
                          {2000000000, 0, 800, 600},
                          {90000, 90, -1, -1}};
    for (const Case& c : cases) {
        const int numbers[] = {400, 300, 1, 1, c.zoom, 128, c.turn};
        lang::IntArray ints(7);
        std::copy(numbers, numbers + 7, ints.data);
        Ref<MagnifySprite> m = Ref<MagnifySprite>::adopt(new MagnifySprite);
        ASSERT_TRUE(m->init(images, ints));
        tick(*m);
        if (c.width < 0) {
            EXPECT_LE(m->getWidth(), 800) << c.zoom;
            EXPECT_GT(m->getWidth(), 500) << c.zoom;
            EXPECT_LE(m->getHeight(), 800) << c.zoom;
        } else {
            EXPECT_EQ(m->getWidth(), c.width) << c.zoom;
            EXPECT_EQ(m->getHeight(), c.height) << c.zoom;
        }
        EXPECT_TRUE(m->visible()) << c.zoom;
        EXPECT_EQ(m->getX(), 400) << c.zoom;
    }
}

TEST(MagnifySprite, UnloadedPicturesAreDrawnAgainAtTheEndOfTheZoom) {
    effecttest::PictureFolder folder;
    Ref<Image> picture = noise(40, 30, 4u);
    makeOpaque(*picture);
    Ref<Image> source = folder.loadable("source", *picture);
    ASSERT_TRUE(source->valid());
    Ref<MagnifySprite> m = magnifying(source.get(), 100, 100);
    m->setParameters(100, 200, 2, false, 128, 128, true, 0.25);
    tick(*m);
    tick(*m);
    const std::vector<uint32_t> done = pixelsOf(*m->getImage());
    m->unloadImage();
    EXPECT_FALSE(source->valid());
    EXPECT_FALSE(m->getImage()->valid());
    tick(*m);
    EXPECT_TRUE(source->valid());
    ASSERT_TRUE(m->getImage()->valid());
    // The picture of the zoom's end, not a further turn.
    EXPECT_EQ(pixelsOf(*m->getImage()), done);
    EXPECT_FALSE(m->Animating());
}

TEST(MagnifySprite, HiddenSpritesDoNotZoom) {
    Ref<Image> source = filled(40, 30, 0xFF000000u);
    Ref<MagnifySprite> m = magnifying(source.get(), 100, 100);
    m->setParameters(100, 50, 1, false, 128, 128, false, 0.0);
    m->show(false);
    tick(*m);
    EXPECT_TRUE(m->Animating());
    m->show(true);
    tick(*m);
    EXPECT_EQ(m->getWidth(), 20);
}

TEST(MagnifySprite, SnapshotOfAnotherSprite) {
    Ref<Image> picture = noise(12, 8, 5u);
    makeOpaque(*picture);
    Ref<sprite::Sprite> other = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
    other->setImage(picture.get());
    other->setPosition(30, 40);
    Ref<MagnifySprite> m = Ref<MagnifySprite>::adopt(new MagnifySprite(other.get()));
    ASSERT_NE(m->getSource(), nullptr);
    EXPECT_EQ(m->getSource()->getWidth(), 12);
    EXPECT_EQ(m->getSource()->getHeight(), 8);
    EXPECT_EQ(pixelsOf(*m->getSource()), pixelsOf(*picture));

    Ref<MagnifySprite> none = Ref<MagnifySprite>::adopt(new MagnifySprite(nullptr));
    EXPECT_EQ(none->getSource(), nullptr);
    tick(*none);
}

}  // namespace
