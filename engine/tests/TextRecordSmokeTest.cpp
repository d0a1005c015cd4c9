// Every record class of the text and frame sprites made by name and initialised from records whose
// images are partly missing (failed, empty slots, or too few), then stepped, drawn, copied and
// released, as the data loader and the canvas would.

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "corelib/lang/Class.h"
#include "engine/BorderedDialog.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/RectSprite.h"
#include "engine/RichTTYSprite.h"
#include "engine/TextSprite.h"
#include "engine/TiledSprite.h"
#include "engine/tests/SpriteFixtures.h"

using fixtures::Stepper;
using lang::Ref;

// Runs 7 classes against 6 image lists and 5 number lists, 210 records in all. Most of the test
// has no expected picture: it passes when each sprite survives the whole sequence, with the class
// names checked on the way.
TEST(TextRecordSmoke, EveryClassLoadsFromRecordsWithMissingImages) {
    // The loop below reaches the classes only through their names, so each one is first referred
    // to by its type here.
    sprite::NewFontSprite::forceInclude();
    sprite::NumberSprite::forceInclude();
    sprite::TextSprite::forceInclude();
    sprite::TiledSprite::forceInclude();
    sprite::RectSprite::forceInclude();
    sprite::BorderedDialog::forceInclude();
    sprite::RichTTYSprite::forceInclude();

    Ref<window::Image> picture = fixtures::solid(30, 12, 0xFF336699u);
    // A failed image is a real object without usable pixels, which code that tests only for null
    // would let through. The lists below therefore mix it with null slots.
    Ref<window::Image> failed =
        Ref<window::Image>::adopt(new window::Image(lang::String("/no/such/image.png")));
    ASSERT_FALSE(failed->valid());
    const std::vector<std::vector<window::Image*>> imageLists = {
        {},
        {failed.get()},
        {nullptr},
        {failed.get(), failed.get(), failed.get()},
        {picture.get(), nullptr, failed.get(), picture.get(), nullptr, failed.get(), picture.get(), nullptr,
         failed.get()},
        {picture.get(), picture.get()},
    };
    // The lists run from no numbers to more than some records use. The last one puts the int
    // limits and 1 << 30 in places where sizes, positions or counts may be read, so sums and
    // products of them are exercised too.
    const std::vector<std::vector<int>> numberLists = {
        {},
        {5},
        {10, 20, 1, 300},
        {10, 20, 2, 120, 60, 14, 0xFFFFFF, 0x101010, 1, 1},
        {-3, INT_MAX, INT_MIN, -1, 1 << 30, -(1 << 30), INT_MAX, INT_MIN, 7, 0, -1},
    };
    for (const char* name : {"NewFontSprite", "NumberSprite", "TextSprite", "TiledSprite", "RectSprite",
                             "BorderedDialog", "RichTTYSprite"}) {
        lang::Class* record = lang::Class::forName(name);
        ASSERT_NE(record, nullptr) << name;
        for (const std::vector<window::Image*>& images : imageLists) {
            for (const std::vector<int>& numbers : numberLists) {
                SCOPED_TRACE(std::string(name) + " with " + std::to_string(images.size()) + " images and " +
                             std::to_string(numbers.size()) + " numbers");
                Ref<sprite::Sprite> s =
                    Ref<sprite::Sprite>::adopt(static_cast<sprite::Sprite*>(record->newInstance()));
                ASSERT_TRUE(s->typeof(name));
                EXPECT_STREQ(s->classname(), name);
                // The array is filled from raw pointers; the Refs for picture and failed outlive
                // every sprite made in the loop.
                window::ImageArray imageArray(static_cast<int>(images.size()));
                for (size_t i = 0; i < images.size(); ++i) imageArray.set(static_cast<int>(i), images[i]);
                lang::IntArray ints(static_cast<int>(numbers.size()));
                for (size_t i = 0; i < numbers.size(); ++i) ints[static_cast<int>(i)] = numbers[i];
                // The result is deliberately left unchecked, because a class may refuse a short
                // record, as TextSprite does with one number. A sprite whose init failed must
                // still step, draw and copy.
                s->init(imageArray, ints);
                s->setName(name);
                Stepper step(*s);
                for (int frame = 0; frame < 3; ++frame) step.step();
                Ref<window::Image> target = fixtures::solid(64, 48, 0xFF000000u);
                Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
                s->drawSprite(*g);
                g->dispose();
                // Draws a second time through the other surface class, over the same image, after
                // the first surface has been disposed.
                window::GraphicsW windowSurface(target.get());
                s->drawSprite(windowSurface);
                windowSurface.dispose();
                // The system-font sprites have no copy of their own.
                Ref<sprite::Sprite> copy = Ref<sprite::Sprite>::adopt(s->copy());
                const bool ownCopy =
                    std::string(name) != "TextSprite" && std::string(name) != "RichTTYSprite";
                // A class without its own copy falls back to the inherited one, which yields a
                // plain Sprite.
                EXPECT_STREQ(copy->classname(), ownCopy ? name : "Sprite");
                Stepper(*copy).step();
            }
        }
    }
}
