// Encoded images from outside, through window::Image: whatever decodes can be cloned, masked, flushed
// and drawn with every blitter and with cairo without reading or writing out of bounds.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "corelib/lang/Object.h"
#include "toolkit/FancyHelper.h"
#include "toolkit/Graphics.h"
#include "toolkit/Image.h"

namespace {

// GIF screens are as large as declared whatever the data; the fuzzer keeps to those that fit its
// memory limit with a clone beside them.
constexpr uint64_t kLargestScreen = 1024 * 1024;

bool screenTooLarge(const uint8_t* data, size_t size) {
    if (size < 10 || std::memcmp(data, "GIF", 3) != 0) return false;
    const uint64_t width = static_cast<uint32_t>(data[6] | data[7] << 8);
    const uint64_t height = static_cast<uint32_t>(data[8] | data[9] << 8);
    return width * height > kLargestScreen;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (screenTooLarge(data, size)) return 0;
    lang::Ref<window::Image> image = lang::Ref<window::Image>::adopt(new window::Image(data, size));
    if (!image->valid()) return 0;
    lang::Ref<window::Image> copy = lang::Ref<window::Image>::adopt(image->clone());
    copy->setAlpha(*image);

    lang::Ref<window::Image> target = lang::Ref<window::Image>::adopt(new window::Image(64, 48, 1));
    target->setHasAlpha(true);
    lang::Ref<window::GraphicsI> g = lang::Ref<window::GraphicsI>::adopt(target->getGraphics());
    g->clipExclude(10, 10, 20, 8);
    window::FancyHelper* helper = g->getFancyHelper();
    helper->setShadowOffset(3, 2, true);
    helper->setColorBalance(size % 200, 128, 90, 255);
    g->drawImage(*copy, -copy->getWidth() / 2, 5);
    g->setDrawMode(DRAW_ADD);
    g->drawImage(*image, 7, -3);
    g->drawImageShadow(*image, 1, 1);

    // cairo draws onto the decoded pixels themselves.
    lang::Ref<window::GraphicsI> onImage = lang::Ref<window::GraphicsI>::adopt(image->getGraphics());
    onImage->setColor(window::Color::orange);
    onImage->fillOval(1, 1, image->getWidth() - 2, image->getHeight() - 2);
    onImage->fillRectAlpha(0, 0, image->getWidth(), image->getHeight(), 0x80102030u);

    // Made from bytes, the image stays empty after a flush.
    image->flush();
    image->getImageBuffer();
    return 0;
}
