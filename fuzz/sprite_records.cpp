// Data-file records for the sprite classes: any numbers and any image list (of small images, with
// empty slots) make a sprite whose ticks, hit tests, edge scans and drawing stay within its pixels.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "corelib/lang/Class.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/DialogSprite.h"
#include "engine/FancyContainer.h"
#include "engine/RectButtonSprite.h"
#include "toolkit/Graphics.h"

namespace {

const char* const kClasses[] = {"Sprite",       "AnimateSprite",  "ButtonSprite",
                                "RectButtonSprite", "FancyContainer", "DialogSprite"};

// Reads the input front to back; zeros once it is used up.
struct Input {
    // Moves forward as size shrinks, so the two together always describe the unread rest.
    const uint8_t* data;
    size_t size;
    uint8_t byte() {
        if (size == 0) return 0;
        --size;
        return *data++;
    }
    // The first byte is the most significant: 00 00 01 02 gives 258.
    int32_t number() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v = v << 8 | byte();
        return static_cast<int32_t>(v);
    }
    // Mostly small values, now and then any 32-bit one.
    int32_t value() {
        // A first byte below 200 takes one more byte as -128 to 127, so 05 FF gives -1; from 200
        // up, four more bytes are read. Used-up input gives 0.
        const uint8_t kind = byte();
        if (kind < 200) return static_cast<int8_t>(byte());
        return number();
    }
};

// Sides run from 0 to 8, so images without pixels occur too. The caller owns the reference
// returned.
window::Image* smallImage(Input& in) {
    const int width = in.byte() % 9;
    const int height = in.byte() % 9;
    auto* image = new window::Image(width, height, 1);
    if (uint32_t* p = image->getImageBuffer()) {
        // One input byte per pixel becomes its top byte, over a fixed colour, so opacity varies
        // across the image.
        for (int i = 0; i < width * height; ++i) p[i] = static_cast<uint32_t>(in.byte()) << 24 | 0xFF0000u;
    }
    // Flushed here, before init, so that some sprites are handed an image that has already been
    // through a flush.
    if (in.byte() & 1) image->flush();
    return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    sprite::Sprite::forceInclude();
    sprite::AnimateSprite::forceInclude();
    sprite::ButtonSprite::forceInclude();
    sprite::RectButtonSprite::forceInclude();
    sprite::FancyContainer::forceInclude();
    sprite::DialogSprite::forceInclude();
    Input in{data, size};
    lang::Class* type = lang::Class::forName(kClasses[in.byte() % (sizeof kClasses / sizeof kClasses[0])]);
    lang::Ref<lang::Object> made = lang::Ref<lang::Object>::adopt(type->newInstance());
    auto* s = static_cast<sprite::Sprite*>(made.get());

    window::ImageArray images(in.byte() % 4);
    // An even byte leaves the slot null and reads nothing more for it.
    for (int i = 0; i < images.length; ++i) images.set(i, in.byte() & 1 ? smallImage(in) : nullptr);
    lang::IntArray ints(in.byte() % 12);
    for (int i = 0; i < ints.length; ++i) ints[i] = in.value();
    s->init(images, ints);
    // Drops the references from smallImage, and not before init has taken the list. Empty slots
    // pass through here as null.
    for (int i = 0; i < images.length; ++i) lang::release(images.get(i));

    lang::Ref<window::Image> canvas = lang::Ref<window::Image>::adopt(new window::Image(16, 16, 1));
    // Null for classes not derived from AnimateSprite; the cases that use it then do nothing. The
    // object stays owned by made.
    auto* animated = dynamic_cast<sprite::AnimateSprite*>(s);
    // Ends after 64 rounds or when the input runs out. A round that starts with too few bytes is
    // finished with zeros.
    for (int frame = 0; frame < 64 && in.size > 0; ++frame) {
        // Both numbers are read before the operation is picked, so each round uses them up whether
        // or not the operation needs them.
        const int x = in.value();
        const int y = in.value();
        switch (in.byte() % 10) {
            case 0: s->hittest(x, y); s->hittestImage(x, y); break;
            case 1: {
                // The search takes its position in variables of its own, since x and y are const.
                int px = x;
                int py = y;
                s->findOpaquePixel(px, py, "TBLRX"[in.byte() % 5], in.byte());
                break;
            }
            case 2: s->unloadImage(); break;
            case 3: s->show(x & 1); break;
            case 4:
                // The values go in as they come, negative or past the last frame, so the sprite
                // itself has to cope with them.
                if (animated) {
                    animated->setFrame(x);
                    animated->setLoopRange(y, in.value());
                    animated->setFrameStep(in.value(), in.byte() & 1);
                    animated->setPingPong(in.byte() & 1);
                }
                break;
            case 5:
                if (animated) animated->setFrameRate(x, y);
                break;
            case 6:
                if (auto* button = dynamic_cast<sprite::ButtonSprite*>(s)) {
                    button->setState(x);
                    button->onMouseMove(y, x);
                    button->hitByBounding = y & 1;
                }
                break;
            // Remainders 7, 8 and 9 land here, which makes drawing more frequent than any other
            // operation.
            default: {
                lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(canvas->getGraphics());
                s->drawSprite(*g);
                break;
            }
        }
        // The step follows every operation, so each state set above is also advanced once, with an
        // empty rectangle and region each time.
        util::RectangleNM changed;
        util::Region region;
        s->nextFrame(frame, changed, region);
    }
    return 0;
}
