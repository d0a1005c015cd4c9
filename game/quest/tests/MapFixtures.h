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
#include <utility>
#include <vector>

#include "corelib/lang/ResourceFile.h"
#include "engine/ButtonSprite.h"
#include "engine/NumberSprite.h"
#include "engine/RectButtonSprite.h"
#include "engine/User.h"
#include "engine/tests/CanvasFixtures.h"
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

// Opens a container file as the game's one container (the chain holds its own reference).
inline void openContainer(const std::string& path) {
    closeResourceFiles();
    Ref<lang::ResourceFile> container =
        Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(path.c_str()));
    chainResourceFile(container.get());
}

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
        openContainer(path_.string());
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

// A sprite showing one solid picture.
inline Ref<sprite::Sprite> solidSprite(int width, int height, uint32_t argb) {
    Ref<sprite::Sprite> s = Ref<sprite::Sprite>::adopt(new sprite::Sprite);
    Ref<window::Image> picture = fixtures::solid(width, height, argb);
    s->setImage(picture.get());
    return s;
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
        Ref<sprite::Sprite> shadow = solidSprite(90, 30, 0x80000000u);
        Ref<sprite::AnimateSprite> explosion = animated(120, 120, 5, 9);
        Ref<sprite::AnimateSprite> confetti = animated(120, 120, 6, 1);
        Ref<sprite::AnimateSprite> key = animated(40, 60, 24, 1);
        Ref<sprite::Sprite> sign = solidSprite(120, 80, 0xFF204080u);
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
        Ref<sprite::Sprite> times = solidSprite(10, 10, 0xFFFFFFFFu);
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

// Options with "specialFX" as the test sets it.
struct Options : sprite::User {
    Options() : User("", "") {}
    int getIntOption(const lang::String& key, int defaultValue) override {
        return key.equals("specialFX") ? specialFX : defaultValue;
    }
    int specialFX = 1;
};

// One node of a test map.
struct NodeSpec {
    int type;
    int x;
    int y;
    int scripted = 0;
    int special = 0;
    int style = 0;
};

// The three files of a map: records, neighbour lists (1-based node numbers per node) and a straight
// flag path for every pair the lists join.
inline std::map<std::string, std::string> mapFiles(const std::string& name,
                                                   const std::vector<NodeSpec>& nodes,
                                                   const std::vector<std::vector<int>>& links, int total = 0,
                                                   int slots = 0) {
    std::string data = std::to_string(total) + " " + std::to_string(slots) + "\n";
    for (size_t i = 0; i < nodes.size(); ++i) {
        const NodeSpec& n = nodes[i];
        data += std::to_string(i + 1) + " " + std::to_string(n.x) + " " + std::to_string(n.y) + " " +
                std::to_string(n.type) + " " + std::to_string(n.style) + " 20 5 3 4 " +
                std::to_string(n.scripted) + " " + std::to_string(n.special) +
                " -1 -1 -1 -1 0 0 0 0 0 0 0 \"Node " + std::to_string(i + 1) + "\"\n";
    }
    std::string connections;
    std::string paths;
    for (size_t i = 0; i < links.size(); ++i) {
        connections += std::to_string(i + 1);
        for (const int m : links[i]) {
            connections += " " + std::to_string(m);
            if (static_cast<int>(i) + 1 < m) {
                const NodeSpec& a = nodes[i];
                const NodeSpec& b = nodes[size_t(m - 1)];
                paths += std::to_string(i + 1) + " " + std::to_string(m) + " " + std::to_string(a.x) + " " +
                         std::to_string(a.y) + " " + std::to_string(b.x) + " " + std::to_string(b.y) + "\n";
            }
        }
        connections += "\n";
    }
    return {{"mapdata_" + name, data}, {"mapconn_" + name, connections}, {"control_" + name, paths}};
}

// The pictures a map loads by item name.
inline std::map<std::string, Picture> mapPictures() {
    return {{"inodeplay_top", {80, 120, 0xFF30C030u}},
            {"inodeplay_bottom", {80, 140, 0xFF30C030u}},
            {"inodereplay_top", {80, 120, 0xFFC0C030u}},
            {"inodereplay_bottom", {80, 120, 0xFFC0C030u}},
            {"isnowworldiceboulder", {60, 50, 0xFFE0F0FFu}},
            {"iCoalMineOverlay", {120, 110, 0xFF403020u}},
            {"iambientbubble", {16, 16, 0xC0FFFFFFu}},
            {"iambientcloudshadow1", {200, 80, 0x40000000u}},
            {"iambientcloudshadow2", {160, 60, 0x40000000u}},
            {"iambientcloud", {220, 90, 0xE0FFFFFFu}},
            {"iambientsnow1", {2, 2, 0xFFFFFFFFu}},
            {"iambientsnow2", {3, 3, 0xFFFFFFFFu}},
            {"iambientsnow3", {4, 4, 0xFFFFFFFFu}},
            {"iambientbombfuse", {16 * 8, 16, 0xFFFF8020u}},
            {"iambientcrystalbling", {20 * 12, 20, 0xFFFFFFFFu}}};
}

// A map on the screen with its templates, a recording canvas, a profile and options: presses and
// frames as the canvas gives them.
struct MapScreen {
    // A press (window::Event MOUSE_DOWN) at a screen point; the dialog's answer.
    int press(int x, int y) {
        return map->mouseDown(fixtures::inputEvent(window::Event::MOUSE_DOWN, x, y).get());
    }
    void hover(int x, int y) { map->mouseMove(fixtures::inputEvent(window::Event::MOUSE_MOVE, x, y).get()); }
    // The centre of a node's click area, in screen coordinates.
    std::pair<int, int> centreOf(MapNodeSprite& n) {
        const util::RectangleNM& r = n.getRectButtonSprite()->getBounding();
        return {r.x + r.width / 2 + map->getX(), r.y + r.height / 2 + map->getY()};
    }
    int pressOn(MapNodeSprite& n) {
        const auto [x, y] = centreOf(n);
        return press(x, y);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) stepper.step();
    }

    MapTemplates templates;
    RecordingCanvas canvas;
    UserData profile;
    Options options;
    Ref<window::Image> background;
    Ref<Map> map = Ref<Map>::adopt(new Map);
    fixtures::Stepper stepper{*map};
};

// An area map built from test files on the screen.
struct AreaMap : MapScreen {
    AreaMap(int area, const std::vector<NodeSpec>& nodes, const std::vector<std::vector<int>>& links,
            int width = 800, int height = 600)
        : AreaMap(area, mapFiles(std::to_string(area), nodes, links), width, height) {}
    AreaMap(int area, const std::map<std::string, std::string>& files, int width = 800, int height = 600)
        : container(files, mapPictures()), name(std::to_string(area)) {
        background = fixtures::solid(width, height, 0xFF204020u);
        map->random.seed(5);
        // A fresh profile as the canvas makes it: area 1 open.
        profile.areaRecords[0].unlocked = 1;
    }
    void initialize() { map->initialize(background.get(), lang::String(name.c_str()), &profile, &options); }
    MapNodeSprite& node(int number) { return *map->getNode(number - 1); }
    ProgressRecord& record(int number) { return profile.challengeRecords[std::stoi(name) - 1][number - 1]; }
    // A press on a node's click area.
    int click(int number) { return pressOn(node(number)); }

    ItemContainer container;
    std::string name;
};

}  // namespace mapfixtures
