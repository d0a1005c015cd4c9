#pragma once
// Small images, data records, a receiver of end notices and a frame stepper for the sprite tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "corelib/lang/Arrays.h"
#include "corelib/lang/String.h"
#include "corelib/util/RectangleNM.h"
#include "engine/SpriteBase.h"
#include "toolkit/Event.h"
#include "toolkit/Graphics.h"
#include "toolkit/Image.h"
#include "toolkit/Receiver.h"
#include "toolkit/Region.h"

namespace util {
inline bool operator==(const RectangleNM& a, const RectangleNM& b) { return a.equals(b); }
inline void PrintTo(const RectangleNM& r, std::ostream* out) {
    *out << r.x << ", " << r.y << ", " << r.width << ", " << r.height;
}
}  // namespace util

namespace fixtures {

using lang::Ref;

// Pixel pictures drawn as rows of characters: '.' is transparent black, the rest come from kPalette.
inline const std::map<char, uint32_t> kPalette = {
    {'.', 0x00000000u}, {'R', 0xFFFF0000u}, {'G', 0xFF00FF00u}, {'B', 0xFF0000FFu},
    {'W', 0xFFFFFFFFu}, {'K', 0xFF000000u}, {'Y', 0xFFFFFF00u}, {'C', 0xFF00FFFFu},
    {'M', 0xFFFF00FFu}, {'h', 0x80FF0000u}, {'1', 0x01000000u},
    // Red and green at half opacity over black.
    {'r', 0xFF7E0000u}, {'g', 0xFF007E00u},
};

// An image of the picture; has-alpha set when any pixel is not opaque.
inline Ref<window::Image> picture(std::initializer_list<const char*> rows) {
    const int height = static_cast<int>(rows.size());
    const int width = height ? static_cast<int>(std::string(*rows.begin()).size()) : 0;
    Ref<window::Image> image = Ref<window::Image>::adopt(new window::Image(width, height, 1));
    uint32_t* p = image->getImageBuffer();
    bool alpha = false;
    int y = 0;
    for (const char* row : rows) {
        for (int x = 0; x < width; ++x) {
            const uint32_t argb = kPalette.at(row[x]);
            alpha = alpha || (argb >> 24) != 0xFF;
            p[y * width + x] = argb;
        }
        ++y;
    }
    image->setHasAlpha(alpha);
    return image;
}

inline Ref<window::Image> solid(int width, int height, uint32_t argb) {
    Ref<window::Image> image = Ref<window::Image>::adopt(new window::Image(width, height, 1));
    uint32_t* p = image->getImageBuffer();
    for (int i = 0; i < width * height; ++i) p[i] = argb;
    image->setHasAlpha((argb >> 24) != 0xFF);
    return image;
}

// The picture of an image in the characters of kPalette ('?' for any other value).
inline std::vector<std::string> rowsOf(window::Image& image) {
    std::vector<std::string> rows;
    const uint32_t* p = image.getImageBuffer();
    for (int y = 0; y < image.getHeight(); ++y) {
        std::string row;
        for (int x = 0; x < image.getWidth(); ++x) {
            char c = '?';
            for (const auto& [name, argb] : kPalette) {
                if (argb == p[y * image.getWidth() + x]) c = name;
            }
            row += c;
        }
        rows.push_back(row);
    }
    return rows;
}

// A data record: its image list (no references of its own, as the loader's) and its number list.
struct Record {
    Record(std::initializer_list<window::Image*> imageList, std::initializer_list<int> numbers) {
        images.setSize(static_cast<int>(imageList.size()));
        int i = 0;
        for (window::Image* image : imageList) images.set(i++, image);
        ints.setSize(static_cast<int>(numbers.size()));
        i = 0;
        for (int n : numbers) ints[i++] = n;
    }
    window::ImageArray images;
    lang::IntArray ints;
};

// Records the end notices it receives: the tick, the sender and the argument's text.
class NoticeLog : public window::Receiver {
public:
    struct Notice {
        int tick;
        lang::Object* sender;
        std::string text;
    };
    bool action(window::Event* e) override {
        std::string text;
        if (e->arg && e->arg->typeof("String")) text = static_cast<lang::String*>(e->arg)->c_str();
        notices.push_back({tick, e->target, text});
        return true;
    }
    std::vector<int> ticks() const {
        std::vector<int> out;
        for (const Notice& n : notices) out.push_back(n.tick);
        return out;
    }
    int tick = 0;
    std::vector<Notice> notices;
};

// Steps one sprite as the canvas does: a fresh changed rectangle per tick, the dirty region collected.
struct Stepper {
    explicit Stepper(sprite::SpriteBase& s) : sprite(s) {}
    // One tick; true when the sprite handed over a change.
    bool step() {
        changed = util::RectangleNM(0, 0, 0, 0);
        region.reset();
        const bool result = sprite.nextFrame(frame, changed, region);
        ++frame;
        return result;
    }
    sprite::SpriteBase& sprite;
    int frame = 0;
    util::RectangleNM changed;
    util::Region region;
};

// Draws a sprite onto a surface over a copy of background and answers the picture.
inline std::vector<std::string> drawn(sprite::SpriteBase& s, window::Image& background) {
    Ref<window::Image> target = Ref<window::Image>::adopt(background.clone());
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    s.drawSprite(*g);
    g->dispose();
    return rowsOf(*target);
}

}  // namespace fixtures
