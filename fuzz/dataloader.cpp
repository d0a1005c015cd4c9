// Loads a data file from a generated container: the input, cut at each 0x1F byte, gives the data file
// "+datafile", a sub-file item "+sub", an image item "+img", an image pack file "pack.bin" and a
// sub-file "sub.txt" in the base folder. Counts, loads, then flushes and decodes again every image
// loaded. The count must cover what was loaded.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "corelib/lang/ResourceFile.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/DialogSprite.h"
#include "engine/FancyContainer.h"
#include "engine/RectButtonSprite.h"
#include "engine/Sprite.h"
#include "engine/User.h"
#include "tools/container/ContainerWriter.h"

namespace {

// Faults are what the loader is expected to meet here; none is shown.
struct SilentReporter : sprite::LoadReporter {
    void error(const lang::String&) override {}
    void missing(const lang::String&) override {}
};

struct CountingCanvas : sprite::LoaderCanvas {
    void itemLoaded() override { ++loaded; }
    lang::Object* loadObject(const lang::String&, lang::IntArray&, window::ImageArray&,
                             sprite::DataLoader*) override {
        return nullptr;
    }
    int loaded = 0;
};

// The base folder each input is written to, removed when the run ends.
struct Scratch {
    Scratch() : folder("/tmp/qw-fuzz-dataloader-" + std::to_string(getpid())) {
        std::filesystem::create_directories(folder);
        sprite::Sprite::forceInclude();
        sprite::AnimateSprite::forceInclude();
        sprite::ButtonSprite::forceInclude();
        sprite::RectButtonSprite::forceInclude();
        sprite::FancyContainer::forceInclude();
        sprite::DialogSprite::forceInclude();
        user = new sprite::User("", "");
        user->loadOptions("fuzz");
        user->setStringOption("skin", "pack.bin");
    }
    ~Scratch() {
        user->release();
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    void write(const std::string& name, const std::vector<uint8_t>& bytes) const {
        FILE* f = std::fopen((folder + "/" + name).c_str(), "wb");
        if (!f) return;
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    std::string folder;
    sprite::User* user;
};

std::vector<std::vector<uint8_t>> split(const uint8_t* data, size_t size, size_t parts) {
    std::vector<std::vector<uint8_t>> out(parts);
    size_t part = 0;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0x1F && part + 1 < parts) {
            ++part;
        } else {
            out[part].push_back(data[i]);
        }
    }
    return out;
}

void decodeAgain(util::Hashtable& images) {
    util::Enumeration* names = images.keys();
    while (names->hasMoreElements()) {
        auto* image = static_cast<window::Image*>(images.get(names->nextElement()));
        image->flush();
        image->getImageBuffer();
    }
    names->release();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const Scratch scratch;
    const std::vector<std::vector<uint8_t>> parts = split(data, size, 5);
    const std::string containerPath = scratch.folder + "/items.dat";
    if (!WriteContainer(containerPath, {{"datafile", parts[0]}, {"sub", parts[1]}, {"img", parts[2]}},
                        nullptr)) {
        return 0;
    }
    scratch.write("pack.bin", parts[3]);
    scratch.write("sub.txt", parts[4]);
    lang::ResourceFile* container = lang::ResourceFile::atPath(containerPath.c_str());
    chainResourceFile(container);
    container->release();

    SilentReporter reporter;
    CountingCanvas canvas;
    {
        lang::Ref<sprite::DataLoader> loader = lang::Ref<sprite::DataLoader>::adopt(
            new sprite::DataLoader(lang::String(scratch.folder.c_str()), &canvas, scratch.user));
        loader->setReporter(&reporter);
        const int count = loader->getItemsToLoad("+datafile");
        if (loader->doLoad("+datafile")) decodeAgain(*loader->getImageTable());
        if (canvas.loaded > count) std::abort();
    }
    closeResourceFiles();
    return 0;
}
