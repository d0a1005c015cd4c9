// Text with backquote markup, as the score service sends it, fed to the terminal sprite: writing,
// wrapping, scrolling and drawing end without fault.
#include <cstddef>
#include <cstdint>

#include "engine/RichTTYSprite.h"
#include "toolkit/Graphics.h"

// fontconfig keeps its configuration for the life of the process, as the font cache does its faces.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int width = data[0] + 8;
    const window::Color white = window::Color::white;
    lang::Ref<sprite::RichTTYSprite> t = lang::Ref<sprite::RichTTYSprite>::adopt(
        new sprite::RichTTYSprite(width, 60, 12, &white, &white, data[0] & 1));
    lang::String text;
    text.append(reinterpret_cast<const char*>(data + 1), size - 1);
    t->appendText(text);
    lang::Ref<window::Image> target = lang::Ref<window::Image>::adopt(new window::Image(width + 8, 64, 1));
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(target->getGraphics());
    t->drawSprite(*g);
    g->dispose();
    return 0;
}
