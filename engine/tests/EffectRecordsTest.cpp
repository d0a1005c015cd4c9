// Every effect and card class that a data record may name, made by name and configured from records
// with images missing, too short or odd, then stepped, drawn onto both kinds of surface, unloaded and
// reloaded: nothing may fail.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelib/lang/Class.h"
#include "engine/CardSprite.h"
#include "engine/ColorSepSprite.h"
#include "engine/MagnifySprite.h"
#include "engine/MeltSprite.h"
#include "engine/ParticleSprite.h"
#include "engine/RotateCardSprite.h"
#include "engine/SparkSprite.h"
#include "engine/SparkleSprite.h"
#include "engine/tests/EffectTestSupport.h"

using effecttest::filled;
using effecttest::noise;
using effecttest::pixel;
using effecttest::surfaceOf;
using lang::Ref;
using window::Image;

namespace {

// One data record as init receives it. The length of each list is also the length of the array
// made from it, so an empty present means no slots at all, while {false} means one slot holding
// null.
struct Record {
    std::vector<int> numbers;
    // Which of four image slots hold a picture.
    std::vector<bool> present;
};

// Runs from an empty record through short ones and ones with gaps to full ones. The last two hold
// negative and huge values: 2000000000 fits an int, but a position and a size of that value add up
// to more than an int can hold.
const Record kRecords[] = {
    {{}, {}},
    {{10}, {true}},
    {{10, 20}, {false}},
    {{10, 20, 1, 1}, {false, true}},
    {{10, 20, 1, 1, 50, 64}, {true, false, true, false}},
    {{10, 20, 1, 1, 50, 64, 90}, {false, false, false, true}},
    {{10, 20, 14, 4, 100, 128, 45, 1}, {true, true, true, true}},
    {{-5, 700, 0, -3, -1, 999, 360}, {true, true, false, false}},
    {{2000000000, -2000000000, 2000000000, 2000000000, 2000000000, -2000000000, 2000000000},
     {true, false, false, false}},
};

// Runs each of the six classes through all nine records. The checks cover the lookup and the type;
// for the rest the test passes by getting through the calls, whatever they draw.
TEST(EffectRecords, EveryClassLoadsStepsAndDraws) {
    // The lookup below knows the classes only by strings, so each one is referenced in code here
    // first.
    MagnifySprite::forceInclude();
    sprite::SparkSprite::forceInclude();
    sprite::ColorSepSprite::forceInclude();
    SparkleSprite::forceInclude();
    sprite::CardSprite::forceInclude();
    sprite::RotateCardSprite::forceInclude();
    // The names leave out the namespace: sprite::SparkSprite is found as SparkSprite.
    const char* names[] = {"MagnifySprite", "SparkSprite", "ColorSepSprite",
                           "SparkleSprite", "CardSprite",  "RotateCardSprite"};
    Ref<Image> sheet = noise(280, 120, 1u);
    Ref<Image> canvas = filled(320, 240, 0xFF000000u);
    Ref<Image> back = filled(320, 240, 0xFF000000u);
    for (const char* name : names) {
        lang::Class* type = lang::Class::forName(lang::String(name));
        ASSERT_NE(type, nullptr) << name;
        for (const Record& record : kRecords) {
            // A new object for each record, so nothing loaded from one record can hide what the
            // next one lacks.
            Ref<lang::Object> made = Ref<lang::Object>::adopt(type->newInstance());
            ASSERT_TRUE(made->typeof(name));
            // Must hold before the static_cast below, which checks nothing itself.
            ASSERT_TRUE(made->typeof("Sprite"));
            auto& s = static_cast<sprite::Sprite&>(*made);
            window::ImageArray images(static_cast<int>(record.present.size()));
            for (size_t i = 0; i < record.present.size(); ++i) {
                images.set(static_cast<int>(i), record.present[i] ? sheet.get() : nullptr);
            }
            lang::IntArray ints(static_cast<int>(record.numbers.size()));
            std::copy(record.numbers.begin(), record.numbers.end(), ints.data);
            // The answer of init is not looked at, because stepping and drawing must work whatever
            // it makes of the record.
            s.init(images, ints);
            s.show(true);
            // The two kinds of surface: this one draws on canvas, the GraphicsW on back.
            Ref<window::GraphicsI> image = surfaceOf(*canvas);
            window::GraphicsW window(back.get());
            for (int frame = 0; frame < 4; ++frame) {
                util::RectangleNM changed;
                util::Region region;
                s.nextFrame(frame, changed, region);
                s.drawSprite(*image);
                s.drawSprite(window);
                // Called only to see that they cope with the record; their answers do not matter
                // here.
                s.getBounding();
                s.hittest(15, 25);
            }
            // The sprite is stepped and drawn again after the round trip, and so is a copy made
            // from it in that state.
            s.unloadImage();
            s.reloadImage();
            util::RectangleNM changed;
            util::Region region;
            s.nextFrame(5, changed, region);
            s.drawSprite(*image);
            Ref<sprite::Sprite> copy = Ref<sprite::Sprite>::adopt(s.copy());
            copy->drawSprite(*image);
        }
    }
}

// Covers three effects that are built by their constructors instead of by name. First each gets an
// empty record, then two of them are moved far off the canvas, and the canvas must stay black
// throughout.
TEST(EffectRecords, CodeMadeEffectsDrawWithNothingToShow) {
    Ref<Image> canvas = filled(64, 64, 0xFF000000u);
    Ref<window::GraphicsI> g = surfaceOf(*canvas);
    // The pixels that differ from the black the canvas was filled with.
    const auto touched = [&] {
        // Reads the canvas as it is at the time of the call. It is never cleared in between, so a
        // count of 0 also vouches for all the drawing before it.
        int count = 0;
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) count += pixel(*canvas, x, y) != 0xFF000000u ? 1 : 0;
        }
        return count;
    };
    Ref<sprite::ParticleSprite> particles =
        Ref<sprite::ParticleSprite>::adopt(new sprite::ParticleSprite(0, 0));
    Ref<sprite::MeltSprite> melt = Ref<sprite::MeltSprite>::adopt(new sprite::MeltSprite);
    Ref<sprite::SparkSprite> sparks = Ref<sprite::SparkSprite>::adopt(new sprite::SparkSprite(0, 0, 64, 64));
    // Values near the limits of int, and a double far beyond them, with emitting switched on so
    // that the sparks have a reason to appear.
    sparks->setEmitter(-1000000000, 2000000000, 1e300);
    sparks->emitting = true;
    for (sprite::Sprite* s :
         {static_cast<sprite::Sprite*>(particles.get()), static_cast<sprite::Sprite*>(melt.get()),
          static_cast<sprite::Sprite*>(sparks.get())}) {
        window::ImageArray images;
        lang::IntArray ints;
        s->init(images, ints);
        for (int frame = 0; frame < 3; ++frame) {
            util::RectangleNM changed;
            util::Region region;
            s->nextFrame(frame, changed, region);
            s->drawSprite(*g);
        }
        EXPECT_EQ(touched(), 0) << s->classname() << " with an empty record";
    }
    // Gives the particles something to draw, so that the black canvas below is due to their
    // position and not to an empty effect.
    particles->resetRadial(7, 7);
    particles->setPosition(-2000000000, 2000000000);
    particles->drawSprite(*g);
    EXPECT_EQ(touched(), 0) << "fireworks far off the canvas";
    melt->resetImage(canvas.get());
    melt->setPosition(2000000000, 0);
    melt->drawSprite(*g);
    EXPECT_EQ(touched(), 0) << "a melt far off the canvas";
}

}  // namespace
