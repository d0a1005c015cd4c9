// The quest screens' work that a player waits on, with the game's own container: a page change of the
// puzzle chooser (the page picture decoded afresh and 8 x 192 blocks drawn into it), and the game
// parlor's answer to one pointer move (the hover hints and the buttons' hover looks).
#include <benchmark/benchmark.h>

#include "corelib/lang/ResourceFile.h"
#include "corelib/util/Hashtable.h"
#include "corelib/util/Vector.h"
#include "engine/DataLoader.h"
#include "engine/User.h"
#include "game/canvas/UserData.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/PuzzleChooser.h"
#include "tools/contentlint/DataFileClasses.h"

namespace {

using lang::Ref;

// The game's data file loaded once, without a canvas.
sprite::DataLoader& gameData() {
    static sprite::DataLoader* loader = [] {
        contentlint::linkDataFileClasses();
        Ref<lang::ResourceFile> container =
            Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(QUENWICK_CONTAINER));
        chainResourceFile(container.get());
        auto* l = new sprite::DataLoader("", nullptr, nullptr);
        l->doLoad("+datafile");
        return l;
    }();
    return *loader;
}

template <class D>
D* screen(const char* name) {
    return dynamic_cast<D*>(gameData().getNameTable()->get(lang::String(name)));
}

// Sixteen puzzles whose every cell holds a block, every one open: two full pages.
void BM_PuzzleChooserPageChange(benchmark::State& state) {
    PuzzleChooser* chooser = screen<PuzzleChooser>("puzzlechooserdlg");
    constexpr int kPuzzles = 16;
    lang::IntArray cells(1 + kPuzzles * PuzzleChooser::kPuzzleStride);
    cells[0] = kPuzzles;
    util::Vector names;
    for (int n = 0; n < kPuzzles; ++n) {
        cells[1 + n * PuzzleChooser::kPuzzleStride] = n + 1;
        for (int i = 0; i < PuzzleChooser::kCells; ++i)
            cells[2 + n * PuzzleChooser::kPuzzleStride + i] = (n + i) % 6;
        Ref<lang::String> name = Ref<lang::String>::adopt(new lang::String("Puzzle"));
        names.addElement(name.get());
    }
    Ref<sprite::User> store = Ref<sprite::User>::adopt(new sprite::User("", ""));
    store->loadOptions("TumbeloIV");
    store->setIntOption("\\puzzle_maxLevel", kPuzzles);
    chooser->setUser(store.get());
    chooser->setLevels(cells);
    chooser->setLevelNames(&names);
    chooser->show(true);
    int n = 0;
    for (auto _ : state) {
        chooser->SetSelectedPuzzle(n % 2 ? 1 : 9);  // the other page each time
        ++n;
    }
    chooser->show(false);
    chooser->setLevelNames(nullptr);
}
BENCHMARK(BM_PuzzleChooserPageChange)->Unit(benchmark::kMillisecond);

// A pointer crossing the parlor, with every mode but classic locked.
void BM_ParlorPointerMove(benchmark::State& state) {
    GameParlorDialog* parlor = screen<GameParlorDialog>("gameparlordlg");
    UserData profile;
    profile.itemCounts[ITEM_CLASSIC_UNLOCK] = 1;
    parlor->update(profile.itemCounts);
    parlor->show(true);
    Ref<window::Event> e =
        Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_MOVE, nullptr));
    int step = 0;
    for (auto _ : state) {
        e->x = step * 7 % 800;
        e->y = 80 + step * 13 % 440;
        benchmark::DoNotOptimize(parlor->mouseMove(e.get()));
        ++step;
    }
    parlor->show(false);
}
BENCHMARK(BM_ParlorPointerMove)->Unit(benchmark::kMicrosecond);

}  // namespace
