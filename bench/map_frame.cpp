// The quest map's work per frame and per area entered, on the game's own container with the data
// file's templates: building area 10's map (its 35 nodes and every flag path resampled), one frame of
// an area map at rest, one frame of the snowy area with its snow drawn, and a walk of the flag.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "corelib/lang/ResourceFile.h"
#include "engine/DataLoader.h"
#include "engine/LoadReporter.h"
#include "engine/LoaderCanvas.h"
#include "engine/User.h"
#include "game/canvas/CanvasClasses.h"
#include "game/canvas/UserData.h"
#include "game/frontend/FrontEndClasses.h"
#include "game/quest/Flag.h"
#include "game/quest/Map.h"
#include "game/quest/QuestClasses.h"
#include "game/quest/RainSprite.h"
#include "game/quest/tests/DataFileTemplates.h"
#include "toolkit/Graphics.h"

namespace {

// Drops what the loader reports. It goes to the loader by address, so it must live as long as the
// loader does; Game holds both.
struct Quiet : sprite::LoadReporter {
    void error(const lang::String&) override {}
    void missing(const lang::String&) override {}
};

// Answers null to every object the loader asks a canvas to build, so loading needs no real game
// canvas.
struct NoCanvas : sprite::LoaderCanvas {
    void itemLoaded() override {}
    lang::Object* loadObject(const lang::String&, lang::IntArray&, window::ImageArray&,
                             sprite::DataLoader*) override {
        return nullptr;
    }
};

// The container and the templates, loaded once.
struct Game {
    // The order matters: the classes are linked and the container chained before doLoad reads the
    // data file, and bindMapTemplates takes the loader only once it is filled.
    Game() {
        linkCanvasClasses();
        linkQuestClasses();
        linkFrontEndClasses();
        lang::Ref<lang::ResourceFile> container =
            lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(QUENWICK_CONTAINER));
        chainResourceFile(container.get());
        loader = lang::Ref<sprite::DataLoader>::adopt(new sprite::DataLoader(
            std::filesystem::path(QUENWICK_CONTAINER).parent_path().c_str(), &canvas, nullptr));
        loader->setReporter(&quiet);
        loader->doLoad("+datafile");
        questdata::bindMapTemplates(*loader);
        for (int a = 1; a <= 10; ++a) {
            // Areas count from 1 and the array from 0: a = 10 loads "+iBackground10" into
            // backgrounds[9].
            backgrounds[a - 1] =
                lang::Ref<window::Image>::adopt(new window::Image(lang::String("+iBackground") + a));
            for (int n = 0; n < UserData::kNodesPerArea; ++n) profile.challengeRecords[a - 1][n].unlocked = 1;
        }
    }
    // Makes a new map on each call, but all maps share the one profile, user and background
    // pictures. The number must be 1 to 10, since it indexes backgrounds without a check.
    lang::Ref<Map> area(int number) {
        lang::Ref<Map> map = lang::Ref<Map>::adopt(new Map);
        map->initialize(backgrounds[number - 1].get(), lang::String(number), &profile, &user);
        map->show(true);
        return map;
    }
    Quiet quiet;
    NoCanvas canvas;
    lang::Ref<sprite::DataLoader> loader;
    lang::Ref<window::Image> backgrounds[10];
    UserData profile;
    sprite::User user{"", ""};
};

// Built on the first call and never deleted, so nothing in it is torn down at exit. The benchmarks
// call this before their timed loops, which keeps the loading out of the figures.
Game& game() {
    static Game* g = new Game;
    return *g;
}

// Advances the caller's frame number, so untimed and timed frames form one unbroken count. The
// changed area and region start empty on each call and don't pile up.
void step(Map& map, int& frame) {
    util::RectangleNM changed;
    util::Region region;
    map.nextFrame(frame++, changed, region);
}

// area(10) has already built this map once, so each timed round initializes a map that holds an
// earlier build, not a fresh one.
void BM_BuildAreaTen(benchmark::State& state) {
    lang::Ref<Map> map = game().area(10);
    for (auto _ : state) map->initialize(game().backgrounds[9].get(), "10", &game().profile, &game().user);
}
BENCHMARK(BM_BuildAreaTen)->Unit(benchmark::kMillisecond);

void BM_AreaFrameAtRest(benchmark::State& state) {
    lang::Ref<Map> map = game().area(1);
    int frame = 0;
    // Frames 0 to 49 run untimed, so that movement from the map's opening is not counted as rest.
    for (int i = 0; i < 50; ++i) step(*map, frame);
    for (auto _ : state) step(*map, frame);
}
BENCHMARK(BM_AreaFrameAtRest)->Unit(benchmark::kMicrosecond);

void BM_FlagWalking(benchmark::State& state) {
    lang::Ref<Map> map = game().area(10);
    Flag& flag = *map->getFlag();
    int frame = 0;
    for (auto _ : state) {
        // A new path is given only after the last walk has ended; calling Move on every frame
        // would keep cutting the walk short.
        if (!flag.walking) flag.Move({0, 1, 2, 3, 4, 5, 6});
        step(*map, frame);
    }
}
BENCHMARK(BM_FlagWalking)->Unit(benchmark::kMicrosecond);

// Times the map's step together with the drawing of the snow alone. The rest of the map is not
// drawn, and the screen is not cleared between frames.
void BM_SnowFrameDrawn(benchmark::State& state) {
    lang::Ref<Map> map = game().area(5);
    RainSprite* snow = map->getSnow();
    lang::Ref<window::Image> screen = lang::Ref<window::Image>::adopt(new window::Image(800, 600, 1));
    lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(screen->getGraphics());
    int frame = 0;
    for (auto _ : state) {
        step(*map, frame);
        snow->drawSprite(*g);
    }
}
BENCHMARK(BM_SnowFrameDrawn)->Unit(benchmark::kMicrosecond);

}  // namespace
