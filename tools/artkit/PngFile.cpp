#include "tools/artkit/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace artkit {

namespace {

std::runtime_error pngError(const char* what, const std::filesystem::path& path, const png_image& image) {
    return std::runtime_error(std::string(what) + " " + path.string() + ": " + image.message);
}

}  // namespace

void writePng(const Raster& raster, const std::filesystem::path& path, bool fast) {
    if (raster.empty()) throw std::runtime_error("empty image for " + path.string());
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(raster.width);
    image.height = png_uint_32(raster.height);
    if (fast) image.flags |= PNG_IMAGE_FLAG_FAST;
    int ok;
    if (raster.opaque()) {
        // Dropping the alpha channel keeps big backgrounds small; the decoder adds alpha 255 back.
        std::vector<uint8_t> rgb(raster.pixels.size() * 3);
        for (size_t i = 0; i < raster.pixels.size(); ++i) {
            rgb[i * 3] = redOf(raster.pixels[i]);
            rgb[i * 3 + 1] = greenOf(raster.pixels[i]);
            rgb[i * 3 + 2] = blueOf(raster.pixels[i]);
        }
        image.format = PNG_FORMAT_RGB;
        ok = png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr);
    } else {
        // The words are little-endian in memory: blue, green, red, alpha.
        image.format = PNG_FORMAT_BGRA;
        ok = png_image_write_to_file(&image, path.c_str(), 0, raster.pixels.data(), 0, nullptr);
    }
    if (!ok) throw pngError("cannot write", path, image);
}

namespace {

// The reader reports a failure through its return value, not on stderr.
void quietError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void quietWarning(png_structp, png_const_charp) {
}

// Decodes the way the game's loader does (16-bit samples cut, palettes and grey expanded, colour as
// blue-green-red), so what the tests see is what the game sees. Only plain data lives across the
// library's error jump. Returns an error text, or nullptr on success.
const char* decodeLikeTheGame(FILE* file, std::vector<uint32_t>& pixels, int& width, int& height) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return "no memory";
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return "no memory";
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return "damaged data";
    }
    png_init_io(png, file);
    png_read_png(png, info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_BGR, nullptr);
    width = int(png_get_image_width(png, info));
    height = int(png_get_image_height(png, info));
    const int channels = png_get_channels(png, info);
    png_bytepp rows = png_get_rows(png, info);
    pixels.assign(size_t(width) * size_t(height), 0);
    for (int y = 0; y < height; ++y) {
        const png_bytep row = rows[y];
        for (int x = 0; x < width; ++x) {
            const png_bytep s = row + size_t(x) * size_t(channels);
            uint32_t& p = pixels[size_t(y) * size_t(width) + size_t(x)];
            switch (channels) {
                case 1:
                    p = argb(255, s[0], s[0], s[0]);
                    break;
                case 2:
                    p = argb(s[1], s[0], s[0], s[0]);
                    break;
                case 3:
                    p = argb(255, s[2], s[1], s[0]);
                    break;
                default:
                    p = argb(s[3], s[2], s[1], s[0]);
                    break;
            }
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
}

}  // namespace

Raster readPng(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) throw std::runtime_error("cannot open " + path.string());
    Raster raster;
    const char* error = decodeLikeTheGame(file, raster.pixels, raster.width, raster.height);
    std::fclose(file);
    if (error) throw std::runtime_error("cannot decode " + path.string() + ": " + error);
    return raster;
}

}  // namespace artkit
