// The container the build packs: the engine's loader reads its data file whole, every generated
// asset is packed under its manifest name and declared where the game looks for it, and the texts
// and the contact sheet are there.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "corelib/lang/ResourceFile.h"
#include "engine/DataLoader.h"
#include "engine/LoadReporter.h"
#include "engine/LoaderCanvas.h"
#include "toolkit/AudioClip.h"
#include "toolkit/Image.h"
#include "tools/artkit/Recipe.h"
#include "tools/contentlint/Contract.h"
#include "tools/contentlint/DataFile.h"
#include "tools/contentlint/DataFileClasses.h"

namespace fs = std::filesystem;

namespace {

struct RecordingReporter : sprite::LoadReporter {
    void error(const lang::String& message) override { errors.push_back(message.c_str()); }
    void missing(const lang::String& message) override { missed.push_back(message.c_str()); }
    std::vector<std::string> errors;
    std::vector<std::string> missed;
};

struct CountingCanvas : sprite::LoaderCanvas {
    void itemLoaded() override { ++loaded; }
    lang::Object* loadObject(const lang::String&, lang::IntArray&, window::ImageArray&,
                             sprite::DataLoader*) override {
        return nullptr;
    }
    int loaded = 0;
};

struct Asset {
    std::string kind, item, file;
    std::map<std::string, std::string> details;
};

std::vector<Asset> readManifest() {
    std::ifstream in(fs::path(QUENWICK_CONTENT_OUT) / "manifest.txt");
    std::vector<Asset> assets;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == ';') continue;
        std::istringstream fields(line);
        Asset asset;
        fields >> asset.kind >> asset.item >> asset.file;
        for (std::string detail; fields >> detail;) {
            const size_t eq = detail.find('=');
            asset.details[detail.substr(0, eq)] = detail.substr(eq + 1);
        }
        assets.push_back(asset);
    }
    return assets;
}

std::vector<uint8_t> itemBytes(const char* name) {
    lang::Ref<lang::ResourceItem> item =
        lang::Ref<lang::ResourceItem>::adopt(getResourceFile()->getResource(name, false));
    if (!item) return {};
    return std::vector<uint8_t>(item->getData(), item->getData() + item->getSize());
}

// The images that the records of a data file and of the sub-files it reaches name directly: those
// not declared in their file's <images>, which the loader takes as the container item of that name.
void collectRecordImages(const std::string& item, std::set<std::string>& visited,
                         std::set<std::string>& names) {
    if (!visited.insert(item).second) return;
    const std::vector<uint8_t> text = itemBytes(item.c_str());
    const contentlint::DataFile data = contentlint::readDataFile(text.data(), text.size());
    std::set<std::string> declared;
    for (const contentlint::ImageEntry& entry : data.images) declared.insert(entry.name);
    for (const contentlint::SpriteRecord& record : data.records) {
        for (const std::string& image : record.images)
            if (!declared.count(image)) names.insert(image);
        if (record.subFile.size() > 1 && record.subFile[0] == '+')
            collectRecordImages(record.subFile.substr(1), visited, names);
    }
}

// The container images the code loads by name (bound names "image +NAME" beside the code).
void collectCodeImages(std::set<std::string>& names) {
    const contentlint::Contract contract =
        contentlint::Contract::fromSourceTree(fs::path(QUENWICK_CONTENT_DIR).parent_path());
    for (const contentlint::BoundName& bound : contract.boundNames())
        if (bound.kind == "image" && bound.name.size() > 1 && bound.name[0] == '+')
            names.insert(bound.name.substr(1));
}

// The container opened as the game opens it, and sound started on a device that plays into memory,
// so that every sound is decoded for real.
class BuiltContainer : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        contentlint::linkDataFileClasses();
        window::SoundSystem::Config config;
        config.loopback = true;
        config.streamingThread = false;
        window::AudioClip::initialize(config);
        lang::Ref<lang::ResourceFile> container =
            lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(QUENWICK_CONTAINER));
        chainResourceFile(container.get());
    }
    static void TearDownTestSuite() {
        closeResourceFiles();
        window::AudioClip::deinitialize();
    }

    void SetUp() override {
        ASSERT_TRUE(window::AudioClip::s_bInitialized) << "sounds would not be decoded";
        loader = lang::Ref<sprite::DataLoader>::adopt(
            new sprite::DataLoader(fs::path(QUENWICK_CONTAINER).parent_path().c_str(), &canvas, nullptr));
        loader->setReporter(&report);
    }

    RecordingReporter report;
    CountingCanvas canvas;
    lang::Ref<sprite::DataLoader> loader;
};

TEST_F(BuiltContainer, theDataFileLoadsWithoutAFaultAndItsCountAgrees) {
    const int toLoad = loader->getItemsToLoad("+datafile");
    ASSERT_TRUE(loader->doLoad("+datafile"));
    EXPECT_EQ(report.errors, std::vector<std::string>());
    EXPECT_EQ(report.missed, std::vector<std::string>());
    EXPECT_GT(toLoad, 150);
    EXPECT_EQ(canvas.loaded, toLoad);
    const std::vector<uint8_t> text = itemBytes("datafile");
    EXPECT_EQ(loader->getObjects()->size(),
              int(contentlint::readDataFile(text.data(), text.size()).records.size()));
    for (const char* record : {"BombOverlay", "worldmapdlg", "mapbigpopupdlg", "nodetype", "staranimbigflag"})
        EXPECT_NE(loader->getNameTable()->get(lang::String(record)), nullptr) << record;
}

TEST_F(BuiltContainer, everyGeneratedAssetIsPackedAndDeclaredWhereTheGameLooks) {
    ASSERT_TRUE(loader->doLoad("+datafile"));
    const std::vector<uint8_t> text = itemBytes("datafile");
    const contentlint::DataFile data = contentlint::readDataFile(text.data(), text.size());
    std::vector<std::string> soundTokens;
    for (const contentlint::SoundEntry& sound : data.sounds) soundTokens.push_back(sound.token);
    ASSERT_EQ(loader->getSoundCount(), int(soundTokens.size()));

    const std::vector<Asset> assets = readManifest();
    ASSERT_GT(assets.size(), 150u);
    std::set<std::string> visited, namedDirectly;
    collectRecordImages("datafile", visited, namedDirectly);
    collectCodeImages(namedDirectly);
    std::map<int, std::string> numbered;
    bool songDeclared = false;
    for (const Asset& asset : assets) {
        SCOPED_TRACE(asset.item);
        EXPECT_TRUE(getResourceFile()->hasResource(asset.item.c_str()));
        if (asset.kind == "image") {
            // Declared in <images> under its item name, so that every screen shares one decoded copy,
            // or named directly by the records of the one screen that shows it, or by the code that
            // loads it.
            window::Image* image = loader->getImage(asset.item.c_str());
            lang::Ref<window::Image> direct;
            if (!image && namedDirectly.count(asset.item)) {
                direct = lang::Ref<window::Image>::adopt(
                    new window::Image(lang::String(("+" + asset.item).c_str())));
                image = direct.get();
            }
            ASSERT_NE(image, nullptr);
            ASSERT_TRUE(image->valid());
            EXPECT_EQ(std::to_string(image->getWidth()) + "x" + std::to_string(image->getHeight()),
                      asset.details.at("size"));
        } else if (asset.kind == "sample" && asset.details.count("number")) {
            numbered[std::stoi(asset.details.at("number"))] = "+" + asset.item;
        } else if (asset.kind == "song") {
            songDeclared =
                std::find(soundTokens.begin(), soundTokens.end(), "+" + asset.item) != soundTokens.end();
        }
    }
    // The board plays sounds by number: sound n of the data file is the sample made as number n.
    ASSERT_FALSE(numbered.empty());
    for (const auto& [number, item] : numbered) {
        ASSERT_LT(number, int(soundTokens.size()));
        EXPECT_EQ(soundTokens[size_t(number)], item) << "sound " << number;
    }
    EXPECT_TRUE(songDeclared) << "the tracker song is in the sound table";
}

TEST_F(BuiltContainer, theBoardNumbersMatchTheBlockArt) {
    ASSERT_TRUE(loader->doLoad("+datafile"));
    const artkit::Recipe recipe = artkit::Recipe::load(fs::path(QUENWICK_CONTENT_DIR) / "art" / "blocks.txt");
    const artkit::RecipeSection& blocks = recipe.section("blocks");
    lang::IntArray& numbers = loader->getNumbers();
    ASSERT_EQ(numbers.length, 5) << "block size, x offset, y offset, rows, columns";
    EXPECT_EQ(numbers[0], blocks.integer("size"));
    EXPECT_EQ(numbers[3], blocks.integer("board_rows"));
    EXPECT_EQ(numbers[4], blocks.integer("board_columns"));
    EXPECT_EQ(loader->getImage("iblocks")->getWidth(), numbers[0]);
    EXPECT_EQ(loader->getImage("iblocks")->getHeight(), numbers[0] * 61);
    // The hint outlines exist for boards of up to 13 columns and 17 rows.
    EXPECT_LE(numbers[3], 17);
    EXPECT_LE(numbers[4], 13);
}

TEST_F(BuiltContainer, textsAreStoredWithCrLfAndTheirTerminatingByte) {
    EXPECT_STREQ(lang::String::getResourceString("IDS_GAMETITLE").c_str(), "Tumbelo IV");
    const std::vector<uint8_t> title = itemBytes("IDS_GAMETITLE");
    ASSERT_FALSE(title.empty());
    EXPECT_EQ(title.back(), 0);
    const std::vector<uint8_t> data = itemBytes("datafile");
    ASSERT_FALSE(data.empty());
    EXPECT_EQ(data.back(), 0);
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '\n') {
            ASSERT_TRUE(i > 0 && data[i - 1] == '\r') << "a bare LF at byte " << i;
        }
    }
}

// The build's contact sheet shows every generated image at actual size: it is at least as large as
// all of them together, and no older than the assets.
TEST(ContactSheet, theBuildDrawsOneLargeEnoughForEveryImage) {
    const fs::path sheetPath = fs::path(QUENWICK_CONTENT_OUT) / "contact-sheet.png";
    ASSERT_TRUE(fs::exists(sheetPath));
    EXPECT_GE(fs::last_write_time(sheetPath),
              fs::last_write_time(fs::path(QUENWICK_CONTENT_OUT) / "manifest.txt"));
    // The size from the PNG header: the sheet may be taller than the game's images may be.
    std::ifstream in(sheetPath, std::ios::binary);
    uint8_t header[24] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    ASSERT_TRUE(in && std::memcmp(header, "\x89PNG\r\n\x1a\n", 8) == 0);
    const auto bigEndian = [&header](int at) {
        return (long long)header[at] << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    long long area = 0;
    for (const Asset& asset : readManifest()) {
        if (asset.kind != "image") continue;
        const std::string& size = asset.details.at("size");
        area += std::stoll(size.substr(0, size.find('x'))) * std::stoll(size.substr(size.find('x') + 1));
    }
    EXPECT_GE(bigEndian(16) * bigEndian(20), area);
}

}  // namespace
