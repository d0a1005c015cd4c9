// The casino's work in a frame while a round runs, with the game's own container: the dialog's step
// with a game's frame function and its ~300 children, and a full repaint of the dialog.
#include <benchmark/benchmark.h>

#include "corelib/lang/ResourceFile.h"
#include "corelib/util/Hashtable.h"
#include "engine/DataLoader.h"
#include "game/canvas/UserData.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "toolkit/Graphics.h"
#include "tools/contentlint/DataFileClasses.h"

namespace {

using lang::Ref;

// The casino of the game's data file, loaded once, without a canvas.
CasinoDialog& casino() {
    static CasinoDialog* dialog = [] {
        contentlint::linkDataFileClasses();
        Ref<lang::ResourceFile> container =
            Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(QUENWICK_CONTAINER));
        chainResourceFile(container.get());
        auto* loader = new sprite::DataLoader("", nullptr, nullptr);
        loader->doLoad("+datafile");
        return dynamic_cast<CasinoDialog*>(loader->getNameTable()->get(lang::String("casinodlg")));
    }();
    return *dialog;
}

// Presses at the centre of a named child.
void pressOn(CasinoDialog& dialog, const char* name) {
    auto* s = dynamic_cast<sprite::Sprite*>(dialog.getSpriteBase(name));
    Ref<window::Event> e =
        Ref<window::Event>::adopt(new window::Event(nullptr, window::Event::MOUSE_DOWN, nullptr));
    e->x = s->getX() + s->getWidth() / 2;
    e->y = s->getY() + s->getHeight() / 2;
    dialog.mouseDown(e.get());
}

// Opens a casino with plenty of coins and pays for a round.
CasinoDialog& playing(int number, UserData& profile, uint32_t wins) {
    CasinoDialog& dialog = casino();
    dialog.show(false);
    profile.coins = 1000000;
    profile.casinoWins[number - 1] = wins;
    dialog.setUserData(&profile);
    dialog.update(number);
    dialog.show(true);
    pressOn(dialog, "bdescriptionok");
    pressOn(dialog, "buttonplay");
    return dialog;
}

// One frame of a round: slots (casino 1) spinning, falling (7) with nine cards on the way down,
// bomb pong (8) in flight; a round that ends is paid for again.
void BM_CasinoRoundFrame(benchmark::State& state) {
    const int number = int(state.range(0));
    UserData profile;
    CasinoDialog& dialog = playing(number, profile, number == 7 ? 13 : 0);
    util::RectangleNM changed;
    util::Region region;
    int frame = 0;
    for (auto _ : state) {
        dialog.nextFrame(frame++, changed, region);
        if (!dialog.isPlaying() && dialog.getSpriteBase("buttonplay")) {
            state.PauseTiming();
            playing(number, profile, number == 7 ? 13 : 0);
            state.ResumeTiming();
        }
    }
    dialog.show(false);
}
BENCHMARK(BM_CasinoRoundFrame)->Arg(1)->Arg(7)->Arg(8)->Unit(benchmark::kMicrosecond);

// The whole casino drawn into an 800 x 600 picture, the slot machine on show.
void BM_CasinoRepaint(benchmark::State& state) {
    UserData profile;
    CasinoDialog& dialog = playing(1, profile, 0);
    util::RectangleNM changed;
    util::Region region;
    dialog.nextFrame(0, changed, region);
    Ref<window::Image> picture = Ref<window::Image>::adopt(new window::Image(800, 600, 1));
    Ref<window::GraphicsI> g = Ref<window::GraphicsI>::adopt(picture->getGraphics());
    for (auto _ : state) dialog.drawSprite(*g);
    g->dispose();
    dialog.show(false);
}
BENCHMARK(BM_CasinoRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
