// A bitmap-font metrics table and a text, both from the input: measuring, wrapping, truncating, the
// caret and drawing end without fault whatever the table holds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/NewFontSprite.h"
#include "toolkit/Graphics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    // First byte: glyphs in the table; then the settings, the table's ints and the text.
    const int glyphs = data[0] % 40 + 1;
    const int alignment = data[1] % 4;
    const int kerning = static_cast<int8_t>(data[2]);
    const int leading = static_cast<int8_t>(data[3]);
    const int limit = data[4];
    data += 5;
    size -= 5;
    const size_t tableBytes = std::min(size, static_cast<size_t>(glyphs) * 6 * 4);
    lang::Ref<window::Image> metrics = lang::Ref<window::Image>::adopt(new window::Image(6, glyphs, 1));
    std::memcpy(metrics->getImageBuffer(), data, tableBytes);
    lang::Ref<window::Image> atlas = lang::Ref<window::Image>::adopt(new window::Image(16, 16, 1));
    const lang::String text(reinterpret_cast<const char*>(data + tableBytes), 0,
                            static_cast<int>(std::min<size_t>(size - tableBytes, 512)));

    lang::Ref<sprite::NewFontSprite> s = lang::Ref<sprite::NewFontSprite>::adopt(new sprite::NewFontSprite);
    window::ImageArray images(2);
    images.set(0, atlas.get());
    images.set(1, metrics.get());
    lang::IntArray ints(7);
    const int numbers[7] = {3, 4, alignment, static_cast<int>(0x80808080u), leading, limit, kerning};
    for (int i = 0; i < 7; ++i) ints[i] = numbers[i];
    s->init(images, ints);
    s->setText(text.c_str());
    s->setEditing(true);
    s->getBounding();
    s->wrapToWidth(limit);
    s->truncateToWidth(limit / 2);
    util::RectangleNM changed;
    util::Region region;
    s->nextFrame(0, changed, region);
    lang::Ref<window::Image> target = lang::Ref<window::Image>::adopt(new window::Image(32, 32, 1));
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(target->getGraphics());
    s->drawSprite(*g);
    g->dispose();
    return 0;
}
