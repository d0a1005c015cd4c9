// Data-file records of the effect and card sprites: any numbers, with pictures present or missing, give
// a sprite that steps, draws, hit-tests and copies without fault.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "corelib/lang/Class.h"
#include "engine/CardSprite.h"
#include "engine/ColorSepSprite.h"
#include "engine/MagnifySprite.h"
#include "engine/RotateCardSprite.h"
#include "engine/SparkSprite.h"
#include "engine/SparkleSprite.h"
#include "toolkit/Graphics.h"

namespace {

// Looked up through Class::forName, so each name here needs its forceInclude call below, and the
// modulo that picks an entry must match the length of the list.
const char* const kClasses[] = {"MagnifySprite", "SparkSprite", "ColorSepSprite",
                                "SparkleSprite", "CardSprite",  "RotateCardSprite"};

// One picture is built on the first call and shared by all slots and runs. Every seventh pixel
// gets a zero top byte and the rest 0xFF; the wrapped product, shifted right by 8, fills only the
// low 24 bits.
window::Image& picture() {
    static window::Image* image = [] {
        auto* p = new window::Image(56, 24, 1);
        for (int i = 0; i < 56 * 24; ++i)
            p->getImageBuffer()[i] = (i % 7 == 0 ? 0u : 0xFF000000u) | (i * 2654435761u >> 8);
        return p;
    }();
    return *image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MagnifySprite::forceInclude();
    sprite::SparkSprite::forceInclude();
    sprite::ColorSepSprite::forceInclude();
    SparkleSprite::forceInclude();
    sprite::CardSprite::forceInclude();
    sprite::RotateCardSprite::forceInclude();
    if (size < 2) return 0;
    const char* name = kClasses[data[0] % 6];
    // The low four bits say which image slots are filled and the high four how many frames run:
    // 0x35 fills slots 0 and 2 and runs 3 frames.
    const uint8_t present = data[1];
    data += 2;
    size -= 2;
    lang::Ref<lang::Object> made =
        lang::Ref<lang::Object>::adopt(lang::Class::forName(lang::String(name))->newInstance());
    auto& s = static_cast<sprite::Sprite&>(*made);
    window::ImageArray images(4);
    for (int i = 0; i < 4; ++i) images.set(i, present & (1 << i) ? &picture() : nullptr);
    // At most 12 whole ints are taken and leftover bytes are dropped, so 11 bytes give 2 ints. A
    // count of 0 is passed on too, as a record with no numbers.
    const int count = static_cast<int>(size / 4 > 12 ? 12 : size / 4);
    lang::IntArray ints(count);
    if (count > 0) std::memcpy(ints.data, data, static_cast<size_t>(count) * 4);
    s.init(images, ints);
    s.show(true);
    lang::Ref<window::Image> canvas = lang::Ref<window::Image>::adopt(new window::Image(64, 48, 1));
    lang::Ref<window::GraphicsI> g = lang::Ref<window::GraphicsI>::adopt(canvas->getGraphics());
    const int frames = present >> 4;
    for (int frame = 0; frame < frames; ++frame) {
        util::RectangleNM changed;
        util::Region region;
        s.nextFrame(frame, changed, region);
        s.drawSprite(*g);
        s.hittest(frame, frame);
    }
    // Copied after the frames have run, so the copy starts from a sprite that has already been
    // stepped.
    lang::Ref<sprite::Sprite> copy = lang::Ref<sprite::Sprite>::adopt(s.copy());
    copy->drawSprite(*g);
    return 0;
}
