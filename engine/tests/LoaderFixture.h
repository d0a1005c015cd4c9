#pragma once
// A base folder and a container for each loader test, a reporter and a canvas that record what the
// loader tells them, and PNGs and image packs made with libpng.

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "corelib/lang/ResourceFile.h"
#include "engine/DataLoader.h"
#include "engine/ImagePack.h"
#include "engine/tests/StoreFolder.h"
#include "tools/container/ContainerWriter.h"

namespace loadertest {

struct RecordingReporter : sprite::LoadReporter {
    void error(const lang::String& message) override { errors.push_back(message.c_str()); }
    void missing(const lang::String& message) override { missed.push_back(message.c_str()); }
    std::vector<std::string> errors;
    std::vector<std::string> missed;
};

// One sprite record as the canvas hook saw it.
struct Record {
    std::string classToken;
    std::vector<int> ints;
    std::vector<window::Image*> images;
};

struct RecordingCanvas : sprite::LoaderCanvas {
    void itemLoaded() override { ++loaded; }
    lang::Object* loadObject(const lang::String& classToken, lang::IntArray& ints, window::ImageArray& images,
                             sprite::DataLoader*) override {
        Record r{classToken.c_str(), std::vector<int>(ints.data, ints.data + ints.length), {}};
        for (int i = 0; i < images.length; ++i) r.images.push_back(images.get(i));
        records.push_back(r);
        return make ? make(classToken) : nullptr;
    }
    int loaded = 0;
    std::vector<Record> records;
    // Objects the canvas makes itself; null leaves the record to the loader.
    std::function<lang::Object*(const lang::String&)> make;
};

// A data text with CR line ends, as the game's container holds them.
inline std::vector<uint8_t> crText(const std::string& text) {
    std::vector<uint8_t> bytes;
    for (const char c : text) bytes.push_back(static_cast<uint8_t>(c == '\n' ? '\r' : c));
    return bytes;
}

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A PNG of 0xAARRGGBB pixels; without alpha the pixels' alpha bytes are dropped.
inline std::vector<uint8_t> writePng(const std::vector<uint32_t>& pixels, int width, int height,
                                     bool alpha = true) {
    std::vector<uint8_t> rows;
    for (const uint32_t p : pixels) {
        rows.push_back(static_cast<uint8_t>(p));
        rows.push_back(static_cast<uint8_t>(p >> 8));
        rows.push_back(static_cast<uint8_t>(p >> 16));
        if (alpha) rows.push_back(static_cast<uint8_t>(p >> 24));
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = alpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, rows.data(), 0, nullptr));
    std::vector<uint8_t> file(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, file.data(), &size, 0, rows.data(), 0, nullptr));
    file.resize(size);
    return file;
}

inline std::vector<uint8_t> solidPng(int width, int height, uint32_t argb, bool alpha = true) {
    return writePng(std::vector<uint32_t>(static_cast<size_t>(width * height), argb), width, height, alpha);
}

// libpng's own decoding, as 0xAARRGGBB with straight alpha.
inline std::vector<uint32_t> libpngPixels(const std::vector<uint8_t>& file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return {};
    image.format = PNG_FORMAT_BGRA;
    std::vector<uint32_t> pixels(static_cast<size_t>(image.width) * image.height);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

inline std::vector<uint32_t> pixelsOf(window::Image& image) {
    const uint32_t* p = image.getImageBuffer();
    if (!p) return {};
    return std::vector<uint32_t>(p, p + static_cast<size_t>(image.getWidth()) * image.getHeight());
}

inline void putInt(std::vector<uint8_t>& out, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (const int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A pack's header.
inline std::vector<uint8_t> packHeader(int32_t count, int32_t total) {
    std::vector<uint8_t> out;
    putInt(out, count);
    putInt(out, total);
    return out;
}

// One entry: length, name field (the name and a NUL), and the image bytes scrambled.
inline void putEntry(std::vector<uint8_t>& out, const std::string& name, const std::vector<uint8_t>& image,
                     int32_t length) {
    putInt(out, length);
    out.push_back(static_cast<uint8_t>(name.size() + 1));
    out.insert(out.end(), name.begin(), name.end());
    out.push_back(0);
    for (const uint8_t b : image) out.push_back(b ^ sprite::ImagePack::kScrambleKey);
}

struct PackEntry {
    std::string name;
    std::vector<uint8_t> image;
};

// A well-formed pack whose total is exactly its size.
inline std::vector<uint8_t> pack(const std::vector<PackEntry>& entries) {
    std::vector<uint8_t> body;
    for (const PackEntry& e : entries) putEntry(body, e.name, e.image, static_cast<int32_t>(e.image.size()));
    std::vector<uint8_t> out =
        packHeader(static_cast<int32_t>(entries.size()), static_cast<int32_t>(8 + body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

class LoaderTest : public ::testing::Test {
protected:
    void TearDown() override { closeResourceFiles(); }

    // Opens a container of these items as the game's data container.
    void useContainer(const std::vector<ContainerEntry>& items) {
        closeResourceFiles();
        std::string error;
        ASSERT_TRUE(WriteContainer(folder.file("items.dat"), items, &error)) << error;
        lang::Ref<lang::ResourceFile> container = lang::Ref<lang::ResourceFile>::adopt(
            lang::ResourceFile::atPath(folder.file("items.dat").c_str()));
        chainResourceFile(container.get());
    }

    void writeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(std::filesystem::path(folder.file(name)).parent_path());
        folder.write(name, std::string(bytes.begin(), bytes.end()));
    }

    lang::Ref<sprite::DataLoader> makeLoader(sprite::LoaderCanvas* canvas = nullptr,
                                             sprite::User* user = nullptr) {
        auto loader = lang::Ref<sprite::DataLoader>::adopt(
            new sprite::DataLoader(lang::String(folder.path().c_str()), canvas, user));
        loader->setReporter(&report);
        return loader;
    }

    std::string base() const { return folder.path(); }

    StoreFolder folder;
    RecordingReporter report;
};

}  // namespace loadertest
