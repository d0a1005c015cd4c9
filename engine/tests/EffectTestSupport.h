#pragma once
// Pictures and a scripted random source for the effect sprite tests.

#include <cairo.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "corelib/lang/Object.h"
#include "engine/RandomSource.h"
#include "engine/Sprite.h"
#include "toolkit/Region.h"
#include "toolkit/Graphics.h"
#include "toolkit/Image.h"

namespace effecttest {

// Repeats its fractions and ints in order; installed for the lifetime of the object.
class ScriptedRandom : public sprite::RandomSource {
public:
    ScriptedRandom(std::vector<double> fractions, std::vector<int> ints)
        : fractions_(std::move(fractions)), ints_(std::move(ints)) {
        sprite::RandomSource::install(this);
    }
    ~ScriptedRandom() override { sprite::RandomSource::install(nullptr); }

    double fraction() override {
        ++fractionCalls;
        return fractions_.empty() ? 0.0 : fractions_[(fractionCalls - 1) % fractions_.size()];
    }
    int getInt(int n) override {
        ++intCalls;
        const int v = ints_.empty() ? 0 : ints_[(intCalls - 1) % ints_.size()];
        return v > n ? n : v;
    }

    size_t fractionCalls = 0;
    size_t intCalls = 0;

private:
    std::vector<double> fractions_;
    std::vector<int> ints_;
};

// One frame step of a sprite with nothing else on the canvas.
inline void tick(sprite::Sprite& s) {
    util::RectangleNM changed;
    util::Region region;
    s.nextFrame(0, changed, region);
}

inline lang::Ref<window::Image> filled(int width, int height, uint32_t argb) {
    lang::Ref<window::Image> image = lang::Ref<window::Image>::adopt(new window::Image(width, height, 1));
    uint32_t* p = image->getImageBuffer();
    for (int i = 0; i < width * height; ++i) p[i] = argb;
    return image;
}

// Every pixel from the generator, with about one in five transparent and some half transparent.
inline lang::Ref<window::Image> noise(int width, int height, unsigned seed) {
    std::mt19937 generator(seed);
    lang::Ref<window::Image> image = filled(width, height, 0);
    uint32_t* p = image->getImageBuffer();
    for (int i = 0; i < width * height; ++i) {
        uint32_t v = generator();
        const uint32_t kind = v % 5;
        if (kind == 0) v &= 0x00FFFFFFu;
        if (kind == 1) v = (v & 0x00FFFFFFu) | 0x80000000u;
        if (kind >= 2) v |= 0xFF000000u;
        p[i] = v;
    }
    return image;
}

inline uint32_t pixel(window::Image& image, int x, int y) {
    return image.getImageBuffer()[static_cast<size_t>(y) * image.getWidth() + x];
}

inline std::vector<uint32_t> pixelsOf(window::Image& image) {
    const uint32_t* p = image.getImageBuffer();
    return std::vector<uint32_t>(p, p + static_cast<size_t>(image.getWidth()) * image.getHeight());
}

inline lang::Ref<window::GraphicsI> surfaceOf(window::Image& image) {
    return lang::Ref<window::GraphicsI>::adopt(image.getGraphics());
}

// A private folder for files that images load from (and load again after a flush), removed at the end.
class PictureFolder {
public:
    PictureFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quenwick-effects-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~PictureFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    PictureFolder(const PictureFolder&) = delete;
    PictureFolder& operator=(const PictureFolder&) = delete;

    // Writes the opaque picture as a PNG and returns an image that decodes it from there.
    lang::Ref<window::Image> loadable(const std::string& name, window::Image& picture) const {
        const std::string file = path_ + "/" + name + ".png";
        cairo_surface_t* surface = cairo_image_surface_create_for_data(
            reinterpret_cast<unsigned char*>(picture.getImageBuffer()), CAIRO_FORMAT_ARGB32,
            picture.getWidth(), picture.getHeight(), picture.getWidth() * 4);
        cairo_surface_write_to_png(surface, file.c_str());
        cairo_surface_destroy(surface);
        return lang::Ref<window::Image>::adopt(new window::Image(lang::String(file.c_str())));
    }

private:
    std::string path_;
};

inline int alphaOf(uint32_t p) {
    return static_cast<int>(p >> 24);
}
inline int redOf(uint32_t p) {
    return static_cast<int>((p >> 16) & 0xFF);
}
inline int greenOf(uint32_t p) {
    return static_cast<int>((p >> 8) & 0xFF);
}
inline int blueOf(uint32_t p) {
    return static_cast<int>(p & 0xFF);
}

}  // namespace effecttest
