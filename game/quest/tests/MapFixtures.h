#pragma once
// What the map tests share: a container of map files written for one test, the map's and the nodes'
// templates made of plain pictures, a canvas that records the sounds and actions the quest sends it,
// and a stepper that runs frames of a sprite as the canvas does.

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "corelib/lang/ResourceFile.h"
#include "engine/ButtonSprite.h"
#include "engine/NumberSprite.h"
#include "engine/tests/SpriteFixtures.h"
#include "game/board/SoundSink.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/quest/Flag.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"
#include "tools/artkit/PngFile.h"
#include "tools/container/ContainerWriter.h"

namespace mapfixtures {

using lang::Ref;

// A plain picture for a container item.
struct Picture {
    int width;
    int height;
    uint32_t argb;
};

// Container items for one test, opened as the game's container; closed again at the end.
class ItemContainer {
public:
    explicit ItemContainer(const std::map<std::string, std::string>& texts,
                           const std::map<std::string, Picture>& pictures = {}) {
        path_ = std::filesystem::temp_directory_path() /
                ("quest-maps-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++) + ".bin");
        std::vector<ContainerEntry> items;
        for (const auto& [name, text] : texts) items.push_back({name, TextItem(text)});
        for (const auto& [name, picture] : pictures) items.push_back({name, png(picture)});
        std::string error;
        EXPECT_TRUE(WriteContainer(path_.string(), items, &error)) << error;
        closeResourceFiles();
        chainResourceFile(lang::ResourceFile::atPath(path_.string().c_str()));
    }
    ~ItemContainer() {
        closeResourceFiles();
        std::filesystem::remove(path_);
    }
    ItemContainer(const ItemContainer&) = delete;
    ItemContainer& operator=(const ItemContainer&) = delete;

private:
    static std::vector<uint8_t> png(const Picture& p) {
        artkit::Raster raster(p.width, p.height);
        for (uint32_t& pixel : raster.pixels) pixel = p.argb;
        const std::filesystem::path file =
            std::filesystem::temp_directory_path() / ("quest-picture-" + std::to_string(::getpid()) + ".png");
        artkit::writePng(raster, file);
        std::ifstream in(file, std::ios::binary);
        std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::filesystem::remove(file);
        return bytes;
    }
    static int& counter() {
        static int n = 0;
        return n;
    }
    std::filesystem::path path_;
};

// Records every sound by number and kind.
struct SoundLog : SoundSink {
    void play(int n) override { events.push_back("play " + std::to_string(n)); }
    void loop(int n) override { events.push_back("loop " + std::to_string(n)); }
    void stop(int n) override { events.push_back("stop " + std::to_string(n)); }
    int count(const std::string& e) const {
        int k = 0;
        for (const std::string& s : events) k += s == e;
        return k;
    }
    std::vector<std::string> events;
};

// The one canvas, recording the actions the quest sends it and the sounds it plays.
class RecordingCanvas : public Tumbelo4Canvas {
public:
    RecordingCanvas() { setSoundSink(&sounds); }
    ~RecordingCanvas() override { setSoundSink(nullptr); }
    void handleAction(lang::Object* sender, const lang::String& action) override {
        actions.push_back(action.c_str());
        senders.push_back(sender);
    }
    int count(const std::string& action) const {
        int k = 0;
        for (const std::string& s : actions) k += s == action;
        return k;
    }
    std::vector<std::string> actions;
    std::vector<lang::Object*> senders;
    SoundLog sounds;
};

inline Ref<window::Image> strip(int frameWidth, int frameHeight, int columns, int rows, uint32_t argb) {
    return fixtures::solid(frameWidth * columns, frameHeight * rows, argb);
}

inline Ref<sprite::AnimateSprite> animated(int frameWidth, int frameHeight, int columns, int rows,
                                           uint32_t argb = 0xFF808080u) {
    Ref<window::Image> image = strip(frameWidth, frameHeight, columns, rows, argb);
    return Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite(image.get(), columns, rows));
}

// The eleven node templates, of the frame grids the data file gives them: node image 100 x 100.
struct NodeTemplates {
    static constexpr int kNodeSize = 100;
    NodeTemplates() {
        Ref<sprite::AnimateSprite> image = animated(kNodeSize, kNodeSize, 13, 1);
        Ref<sprite::AnimateSprite> marker = animated(kNodeSize, kNodeSize, 9, 1);
        Ref<sprite::AnimateSprite> star = animated(40, 40, 6, 9);
        Ref<sprite::AnimateSprite> arrow = animated(30, 30, 8, 1);
        Ref<sprite::AnimateSprite> title = animated(160, 40, 14, 1);
        Ref<sprite::Sprite> shadow = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
        Ref<window::Image> shadowPicture = fixtures::solid(90, 30, 0x80000000u);
        shadow->setImage(shadowPicture.get());
        Ref<sprite::AnimateSprite> explosion = animated(120, 120, 5, 9);
        Ref<sprite::AnimateSprite> confetti = animated(120, 120, 6, 1);
        Ref<sprite::AnimateSprite> key = animated(40, 60, 24, 1);
        Ref<sprite::Sprite> sign = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
        Ref<window::Image> signPicture = fixtures::solid(120, 80, 0xFF204080u);
        sign->setImage(signPicture.get());
        Ref<sprite::AnimateSprite> signArrows = animated(30, 30, 12, 1);
        MapNodeSprite::SetStaticImages(image.get(), marker.get(), star.get(), arrow.get(), title.get(),
                                       shadow.get(), explosion.get(), confetti.get(), key.get(), sign.get(),
                                       signArrows.get());
    }
    ~NodeTemplates() { MapNodeSprite::releaseStaticImages(); }
};

// A pop-up without children of its own: enough for the map, which only sets it up and shows it.
inline Ref<PopUpDialog> popUp(int width, int height) {
    Ref<PopUpDialog> p = Ref<PopUpDialog>::adopt(new PopUpDialog);
    fixtures::Record frame({}, {0, 0, width, height});
    p->init(frame.images, frame.ints);
    p->show(false);
    return p;
}

inline Ref<sprite::ButtonSprite> button(int width, int height, int columns, int rows) {
    Ref<window::Image> image = strip(width, height, columns, rows, 0xFF30A030u);
    return Ref<sprite::ButtonSprite>::adopt(
        new sprite::ButtonSprite(image.get(), columns, rows, 1, 0, 2, -1, -1));
}

inline Ref<Flag> flagTemplate(int width, int height) {
    Ref<Flag> flag = Ref<Flag>::adopt(new Flag);
    Ref<window::Image> image = strip(width, height, 4, 1, 0xFFE03030u);
    flag->setImage(image.get(), 4, 1);
    return flag;
}

// Every template of the map and of its nodes.
struct MapTemplates {
    MapTemplates() {
        Ref<sprite::ButtonSprite> left = button(40, 40, 3, 1);
        Ref<sprite::ButtonSprite> right = button(40, 40, 3, 1);
        Ref<sprite::ButtonSprite> up = button(40, 40, 3, 1);
        Ref<sprite::ButtonSprite> down = button(40, 40, 3, 1);
        Ref<sprite::AnimateSprite> coin = animated(20, 20, 8, 1, 0xFFFFD000u);
        Ref<sprite::Sprite> times = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
        Ref<window::Image> timesPicture = fixtures::solid(10, 10, 0xFFFFFFFFu);
        times->setImage(timesPicture.get());
        Ref<sprite::NumberSprite> number = Ref<sprite::NumberSprite>::adopt(new sprite::NumberSprite);
        Ref<window::Image> digits = fixtures::solid(150, 16, 0xFFFFFFFFu);
        fixtures::Record digitRecord({digits.get()}, {0, 0, 1});
        number->init(digitRecord.images, digitRecord.ints);
        Ref<sprite::ButtonSprite> enter = button(80, 40, 1, 2);
        Ref<sprite::ButtonSprite> play = button(80, 40, 1, 2);
        Ref<sprite::ButtonSprite> replay = button(80, 40, 1, 2);
        Ref<sprite::AnimateSprite> shopItems = animated(50, 50, 24, 1);
        Ref<sprite::AnimateSprite> cover = animated(200, 150, 1, 1);
        Map::SetStaticSprites(left.get(), right.get(), up.get(), down.get(), areaFlag.get(), worldFlag.get(),
                              small.get(), big.get(), coin.get(), times.get(), number.get(), enter.get(),
                              play.get(), replay.get(), shopItems.get(), cover.get());
    }
    ~MapTemplates() { Map::releaseStaticSprites(); }

    NodeTemplates nodes;
    Ref<Flag> areaFlag = flagTemplate(40, 60);
    Ref<Flag> worldFlag = flagTemplate(30, 40);
    Ref<PopUpDialog> small = popUp(200, 80);
    Ref<PopUpDialog> big = popUp(400, 300);
};

// Steps a sprite's frames as the canvas does.
struct Frames {
    explicit Frames(sprite::SpriteBase& s) : stepper(s) {}
    void run(int n) {
        for (int i = 0; i < n; ++i) stepper.step();
    }
    fixtures::Stepper stepper;
};

}  // namespace mapfixtures

namespace mapfixtures {

// A node record: number, centre, type, style, then the flags; goals and odds left at their defaults.
inline Ref<Challenge> challenge(int number, int x, int y, int type, int style = 0, int scripted = 0,
                                int special = 0) {
    Ref<Challenge> c = Ref<Challenge>::adopt(new Challenge);
    c->fields[Challenge::NODE_NUMBER] = number;
    c->fields[Challenge::CENTRE_X] = x;
    c->fields[Challenge::CENTRE_Y] = y;
    c->fields[Challenge::TYPE] = type;
    c->fields[Challenge::STYLE] = style;
    c->fields[Challenge::SCRIPTED] = scripted;
    c->fields[Challenge::SPECIAL] = special;
    c->title = "Node";
    return c;
}

}  // namespace mapfixtures
