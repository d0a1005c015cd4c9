#pragma once
// The game's canvas for tests: a Tumbelo4Canvas loaded from the real container the build packs
// (build/game/app/data/tumbeloIV.bin), with no window and no render or input thread. A test steps
// frames one at a time on a clock of its own, feeds presses, pointer moves, keys and action strings as
// the input thread hands them over, reads the sounds the canvas asked for, and renders the screen into
// an image (or a PNG file) to look at.
//
//     CanvasHarness game;            // the container opened, a canvas over an in-memory store
//     ASSERT_TRUE(game.load()) << game.problem();   // initGame, the loader, setData
//     game.step();                   // one frame tick: the clock moves by the frame interval
//     game.press(120, 210);          // mouse down and up, routed as the input thread routes them
//     game.action("bpause");         // an action event from the input queue
//     EXPECT_EQ(game.sounds().front().number, 1);
//     game.writePng("start-menu.png");
//
// Loading decodes every image the data file declares (a few hundred milliseconds): share one harness
// across a suite (SetUpTestSuite) where the tests do not change what they look at. One harness at a
// time: the container is the process's one data container while it lives.

#include <string>
#include <vector>

#include "corelib/lang/Object.h"
#include "engine/FrameClock.h"
#include "game/board/SoundSink.h"
#include "game/canvas/MusicSink.h"
#include "game/canvas/Tumbelo4Canvas.h"

namespace sprite {
class User;
}

class CanvasHarness {
public:
    // The build's container, the options name of the game.
    static const char* const kContainer;
    static constexpr const char* kOptionsName = "TumbeloIII";

    // A time that tests move (step moves it by the frame interval); sleeping never waits.
    class Clock : public sprite::FrameClock {
    public:
        unsigned long now() override { return time; }
        void sleep(long ms) override {
            if (ms > 0) time += static_cast<unsigned long>(ms);
        }
        unsigned long time = 1000000;
    };

    // One call the canvas made to its sound sink: 'p' play, 'l' loop, 's' stop.
    struct SoundCall {
        char what;
        int number;
        bool operator==(const SoundCall&) const = default;
    };

    // One call the canvas made to its music sink: 'p' pause, 's' stop, 'l' load (with the item),
    // 'o' loop.
    struct MusicCall {
        char what;
        int clip;
        std::string item;
        bool operator==(const MusicCall&) const = default;
    };

    // Opens container as the game's data container and makes the canvas over a store (options set
    // before load are what setData reads) and the harness's clock, sound and music recorders. The
    // store keeps its settings in preferencesFolder; empty: in memory.
    explicit CanvasHarness(const std::string& container = kContainer,
                           const std::string& preferencesFolder = "");
    ~CanvasHarness();
    CanvasHarness(const CanvasHarness&) = delete;
    CanvasHarness& operator=(const CanvasHarness&) = delete;

    // Loads the data file into the canvas, as the loader thread does. False when the container or the
    // data file cannot be read, or setData refused the data; problem() says why.
    bool load();
    const std::string& problem() const { return problem_; }

    Tumbelo4Canvas& canvas();
    sprite::User& store() { return *store_; }
    Clock& clock() { return clock_; }

    // Frame ticks: each moves the clock by the frame interval, then runs the canvas's nextFrame.
    void step(int frames = 1);
    // Input as the input thread hands it to the canvas, under no lock of the test's.
    void press(int x, int y);
    // A mouse down that stays held until release.
    void hold(int x, int y);
    void release(int x, int y);
    void move(int x, int y);
    void key(int code);
    // An action event whose target is sender (null: none), as a posted action arrives.
    void action(const char* text, lang::Object* sender = nullptr);

    // How often the canvas asked the application to quit (the request never leaves the harness).
    int quitRequests() const;
    // The canvas's display list, bottom first.
    std::vector<lang::Ref<sprite::SpriteBase>> displayList();

    // The sounds asked for since construction (or the last clearSounds), in order.
    const std::vector<SoundCall>& sounds() const { return recorder_.calls; }
    void clearSounds() { recorder_.calls.clear(); }
    // The music calls since construction (or the last clearMusic), in order.
    const std::vector<MusicCall>& music() const { return musicRecorder_.calls; }
    void clearMusic() { musicRecorder_.calls.clear(); }
    // Every action string that reached the canvas's handleAction (notifications, end notices, posted
    // actions, outcomes of input), in order, since construction or the last clearActions.
    const std::vector<std::string>& actions() const;
    // The sender of action i (null when it came without one).
    lang::Object* actionSender(size_t i) const;
    void clearActions();

    // The screen as the window shows it after the last tick: every visible sprite of the display list,
    // bottom first, over the canvas's background. Owned by the caller.
    lang::Ref<window::Image> render();
    // The main thread's repaint of what the ticks since the last one changed: the dirty area drawn
    // into the canvas's back buffer (made on first use), without a window to show it on.
    void repaint();
    // render() as a PNG; false when the file cannot be written.
    bool writePng(const std::string& path);

private:
    class Canvas;
    struct Recorder : SoundSink {
        void play(int n) override { calls.push_back({'p', n}); }
        void loop(int n) override { calls.push_back({'l', n}); }
        void stop(int n) override { calls.push_back({'s', n}); }
        std::vector<SoundCall> calls;
    };

    struct MusicRecorder : MusicSink {
        void pause(int clip) override { calls.push_back({'p', clip, {}}); }
        void stop(int clip) override { calls.push_back({'s', clip, {}}); }
        void load(int clip, const lang::String& item) override { calls.push_back({'l', clip, item.c_str()}); }
        void loop(int clip) override { calls.push_back({'o', clip, {}}); }
        std::vector<MusicCall> calls;
    };

    void route(int id, int x, int y, int key);

    Clock clock_;
    Recorder recorder_;
    MusicRecorder musicRecorder_;
    sprite::User* store_ = nullptr;
    Canvas* canvas_ = nullptr;
    std::string problem_;
};
