#include "game/frontend/OptionsSprite.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "corelib/platform/MainTask.h"
#include "engine/TextSprite.h"
#include "engine/User.h"
#include "engine/tests/StoreFolder.h"
#include "game/frontend/tests/ProfileOptionsFixtures.h"
#include "toolkit/AudioClip.h"
#include "toolkit/EventLoop.h"
#include "toolkit/Frame.h"
#include "toolkit/SoundSystem.h"

using fixtures::inputEvent;
using frontend_fixtures::makeButton;
using frontend_fixtures::makeDialog;
using frontend_fixtures::makeSprite;
using frontend_fixtures::RecordingCanvas;
using frontend_fixtures::SubFile;
using lang::Ref;
using window::Event;

namespace {

constexpr int kDialogX = 160, kDialogY = 65;
constexpr int kKnobMin = 200, kKnobMax = 400;
constexpr int kEffectsRow = 100, kMusicRow = 160;

// A clip that writes down what it is asked and plays nothing.
class RecordingClip : public window::AudioClip {
public:
    void play() override { calls.push_back("play"); }
    void loop() override { calls.push_back("loop"); }
    void stop() override { calls.push_back("stop"); }
    void setVolumeAbsolute(int volume) override { calls.push_back("volume " + std::to_string(volume)); }
    std::vector<std::string> calls;
};

// The dialog as its sub-file builds it: knobs of 20 x 30 on their rows, marks of 150 x 30, the close
// button at the top right; shown on a canvas.
struct OptionsScreen {
    explicit OptionsScreen(int knobMin = kKnobMin, int knobMax = kKnobMax) {
        SubFile sub;
        sub.put(*options, "sliderFX", makeSprite(0, kEffectsRow, 20, 30).get());
        sub.put(*options, "sliderMusic", makeSprite(0, kMusicRow, 20, 30).get());
        sub.put(*options, "normal", makeSprite(60, 220, 150, 30).get());
        sub.put(*options, "hard", makeSprite(240, 220, 150, 30).get());
        sub.put(*options, "hiliting", makeSprite(60, 280, 150, 30).get());
        sub.put(*options, "specialFX", makeSprite(60, 320, 150, 30).get());
        sub.put(*options, "full", makeSprite(60, 360, 150, 30).get());
        sub.put(*options, "bclose", makeButton(420, 10, 44, 44).get());
        sub.put(*options, "version", version.get());
        sub.setNumbers({knobMin, knobMax});
        options->setData(sub);
        canvas.addDialog("options", *options);
    }
    void bind(window::AudioClip* effect = nullptr) {
        options->setUserAndSounds(user.get(), music1.get(), music2.get(), effect ? effect : effects.get());
    }
    sprite::Sprite* child(const char* name) {
        return dynamic_cast<sprite::Sprite*>(options->getSpriteBase(name));
    }
    // Pointer events at dialog coordinates, through the canvas.
    void down(int x, int y) { canvas.route(*inputEvent(Event::MOUSE_DOWN, kDialogX + x, kDialogY + y)); }
    void drag(int x, int y) { canvas.route(*inputEvent(Event::MOUSE_DRAG, kDialogX + x, kDialogY + y)); }
    void up(int x, int y) { canvas.route(*inputEvent(Event::MOUSE_UP, kDialogX + x, kDialogY + y)); }
    void click(const char* name) {
        sprite::Sprite* s = child(name);
        down(s->getX() + 5, s->getY() + 5);
        up(s->getX() + 5, s->getY() + 5);
    }
    int stored(const char* key) { return user->getIntOption(key, -1); }

    StoreFolder folder;
    Ref<sprite::User> user = folder.open();
    RecordingCanvas canvas;
    Ref<OptionsSprite> options = makeDialog<OptionsSprite>(kDialogX, kDialogY, 480, 470);
    Ref<sprite::TextSprite> version = Ref<sprite::TextSprite>::adopt(new sprite::TextSprite);
    Ref<RecordingClip> music1 = Ref<RecordingClip>::adopt(new RecordingClip);
    Ref<RecordingClip> music2 = Ref<RecordingClip>::adopt(new RecordingClip);
    Ref<RecordingClip> effects = Ref<RecordingClip>::adopt(new RecordingClip);
};

// A steady 441 Hz tone at half amplitude, one second of 16-bit mono WAV at 22050 Hz.
std::vector<uint8_t> steadyTone() {
    constexpr int kRate = 22050;
    std::vector<uint8_t> wav;
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](uint16_t v) {
        wav.push_back(static_cast<uint8_t>(v));
        wav.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) wav.push_back(static_cast<uint8_t>(t[i]));
    };
    tag("RIFF");
    put32(36 + kRate * 2);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(1);
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(kRate * 2);
    for (int i = 0; i < kRate; ++i)
        put16(static_cast<uint16_t>(static_cast<int16_t>(16000 * std::sin(i * 2 * std::numbers::pi / 50))));
    return wav;
}

}  // namespace

TEST(OptionsSprite, controlsStartInTheStoredState) {
    const struct {
        const char* what;
        std::vector<std::pair<const char*, int>> options;
        int effectsX, musicX;
        bool normal, hard, hiliting, specialFX;
    } cases[] = {
        {"nothing stored", {}, kKnobMax, kKnobMin + 100 * 200 / 255, true, false, true, true},
        {"hard, no highlighting, no effects",
         {{"DIFFICULTY", 2}, {"hiliteBlocks", 0}, {"specialFX", 0}},
         kKnobMax,
         kKnobMin + 78,
         false,
         true,
         false,
         false},
        {"silent", {{"VOLUMEFX", 0}, {"VOLUMEMUSIC", 0}}, kKnobMin, kKnobMin, true, false, true, true},
        {"out of range volumes stay on the row",
         {{"VOLUMEFX", 999}, {"VOLUMEMUSIC", -5}},
         kKnobMax,
         kKnobMin,
         true,
         false,
         true,
         true},
        {"half", {{"VOLUMEFX", 128}}, kKnobMin + 100, kKnobMin + 78, true, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OptionsScreen s;
        for (const auto& [key, value] : c.options) s.user->setIntOption(key, value);
        s.bind();
        EXPECT_EQ(s.child("sliderFX")->getX(), c.effectsX);
        EXPECT_EQ(s.child("sliderFX")->getY(), kEffectsRow);
        EXPECT_EQ(s.child("sliderMusic")->getX(), c.musicX);
        EXPECT_EQ(s.child("normal")->visible(), c.normal);
        EXPECT_EQ(s.child("hard")->visible(), c.hard);
        EXPECT_EQ(s.child("hiliting")->visible(), c.hiliting);
        EXPECT_EQ(s.child("specialFX")->visible(), c.specialFX);
        EXPECT_TRUE(s.music1->calls.empty()) << "no volume is applied here";
    }
    OptionsScreen s;
    EXPECT_STREQ(s.version->getText().c_str(), "v3.11");
}

TEST(OptionsSprite, marksSwitchAndStoreTheirOptions) {
    const struct {
        const char* press;
        const char* key;
        int value;
        bool normal, hard, hiliting, specialFX;
    } steps[] = {
        {"hard", "DIFFICULTY", 2, false, true, true, true},
        {"hard", "DIFFICULTY", 2, false, true, true, true},  // again: nothing visible changes
        {"normal", "DIFFICULTY", 1, true, false, true, true},
        {"hiliting", "hiliteBlocks", 0, true, false, false, true},
        {"specialFX", "specialFX", 0, true, false, false, false},
        {"hiliting", "hiliteBlocks", 1, true, false, true, false},
    };
    OptionsScreen s;
    s.bind();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.press);
        s.user->setIntOption(step.key, -1);
        s.canvas.actions.clear();
        s.click(step.press);
        EXPECT_EQ(s.stored(step.key), step.value);
        EXPECT_EQ(s.child("normal")->visible(), step.normal);
        EXPECT_EQ(s.child("hard")->visible(), step.hard);
        EXPECT_EQ(s.child("hiliting")->visible(), step.hiliting);
        EXPECT_EQ(s.child("specialFX")->visible(), step.specialFX);
        EXPECT_EQ(s.canvas.actions, std::vector<std::string>{""}) << "handled by the dialog";
    }
}

// Knobs follow the pointer within the row; the volume is stored and reaches the clips as they move,
// and a press that moves nothing stores nothing.
TEST(OptionsSprite, knobsDragWithinTheirRowAndApplyTheVolume) {
    OptionsScreen s;
    s.user->setIntOption("VOLUMEMUSIC", 100);
    s.bind();
    sprite::Sprite* effects = s.child("sliderFX");
    sprite::Sprite* music = s.child("sliderMusic");

    // Press and release on the effects knob: the effect plays once, nothing is stored.
    s.down(kKnobMax + 5, kEffectsRow + 5);
    s.up(kKnobMax + 5, kEffectsRow + 5);
    EXPECT_EQ(s.effects->calls, std::vector<std::string>{"play"});
    EXPECT_EQ(s.stored("VOLUMEFX"), -1);
    s.down(music->getX() + 5, kMusicRow + 5);
    s.up(music->getX() + 5, kMusicRow + 5);
    EXPECT_EQ(s.stored("VOLUMEMUSIC"), 100) << "not 99: no step lost to the round trip";
    EXPECT_EQ(s.music1->calls, (std::vector<std::string>{"loop", "stop"}));
    s.music1->calls.clear();
    s.effects->calls.clear();

    // Effects: every move plays the effect again; past either end the knob stops there.
    s.down(kKnobMax + 5, kEffectsRow + 5);
    s.drag(kKnobMax - 95, kEffectsRow + 20);
    EXPECT_EQ(effects->getX(), kKnobMax - 100);
    EXPECT_EQ(effects->getY(), kEffectsRow);
    EXPECT_EQ(s.stored("VOLUMEFX"), 127);
    s.drag(-300, kEffectsRow);
    EXPECT_EQ(effects->getX(), kKnobMin);
    EXPECT_EQ(s.stored("VOLUMEFX"), 0);
    s.drag(-200, 0);  // still beyond the end: the knob does not move
    s.up(-200, 0);
    EXPECT_EQ(s.effects->calls, (std::vector<std::string>{"play", "play", "play"}));

    // Music: the first track loops while held; both tracks take the volume.
    s.down(music->getX() + 10, kMusicRow + 10);
    s.drag(kKnobMax + 400, kMusicRow);
    EXPECT_EQ(music->getX(), kKnobMax);
    EXPECT_EQ(s.stored("VOLUMEMUSIC"), 255);
    s.up(kKnobMax + 400, kMusicRow);
    EXPECT_EQ(s.music1->calls, (std::vector<std::string>{"loop", "volume 255", "volume 255", "stop"}));
    EXPECT_EQ(s.music2->calls, (std::vector<std::string>{"volume 255", "volume 255"}));

    // After the release the pointer moves no knob; over a mark it asks for the hand.
    s.drag(65, 225);
    EXPECT_EQ(music->getX(), kKnobMax);
    EXPECT_EQ(effects->getX(), kKnobMin);
    EXPECT_EQ(s.canvas.actions.back(), "handCursor");
}

TEST(OptionsSprite, anEmptyKnobRangeHoldsNoVolume) {
    OptionsScreen s(300, 300);
    s.user->setIntOption("VOLUMEFX", 200);
    s.bind();
    EXPECT_EQ(s.child("sliderFX")->getX(), 300);
    EXPECT_EQ(s.options->volumeAtKnob(300), -1);
    s.down(305, kEffectsRow + 5);
    s.drag(100, kEffectsRow + 5);
    s.drag(500, kEffectsRow + 5);
    s.up(500, kEffectsRow + 5);
    EXPECT_EQ(s.child("sliderFX")->getX(), 300);
    EXPECT_EQ(s.stored("VOLUMEFX"), 200);
}

TEST(OptionsSprite, closeHidesTheDialogAndPressesOutsideAreSwallowed) {
    OptionsScreen s;
    s.bind();
    s.canvas.press(5, 5);
    EXPECT_EQ(s.canvas.actions, std::vector<std::string>{""});
    s.click("bclose");
    EXPECT_EQ(s.canvas.actions.back(), "CLOSED");
    EXPECT_FALSE(s.options->visible());
}

// Full screen is asked of the application's real frame (an SDL window on the offscreen driver); the
// mark shows the state asked for at once and then follows the frame.
TEST(OptionsSprite, fullScreenGoesThroughTheFrame) {
    auto pump = [] {
        platform::PostToMainTask([] { PostQuitMessage(0); });
        window::RunEventLoop();
    };
    Ref<window::Frame> frame = Ref<window::Frame>::adopt(new window::Frame);
    ASSERT_TRUE(frame->create(nullptr, util::RectangleNM(0, 0, 800, 600)));
    frame->show(true);
    pump();
    OptionsScreen s;
    s.bind();
    s.options->setFrame(frame.get());
    fixtures::Stepper frames(*s.options);
    sprite::Sprite* mark = s.child("full");

    // Shown by the data file while windowed: the first press only stores 0.
    s.click("full");
    EXPECT_EQ(s.stored("FULLSCREEN"), 0);
    EXPECT_FALSE(mark->visible());
    EXPECT_FALSE(frame->wantsFullScreen());

    s.click("full");
    EXPECT_EQ(s.stored("FULLSCREEN"), 1);
    EXPECT_TRUE(mark->visible()) << "the state asked for, before the switch is served";
    frames.step();
    EXPECT_TRUE(mark->visible());
    pump();
    EXPECT_TRUE(frame->isFullScreen());

    // Left elsewhere (the Escape key): the mark follows while the dialog is visible.
    frame->setFullScreen(0, 0);
    pump();
    frames.step();
    EXPECT_FALSE(mark->visible());
    EXPECT_EQ(s.stored("FULLSCREEN"), 1) << "only the dialog stores the option";

    s.click("full");
    pump();
    EXPECT_TRUE(frame->isFullScreen());
    s.click("full");
    pump();
    EXPECT_FALSE(frame->isFullScreen());
    EXPECT_FALSE(mark->visible());
    EXPECT_EQ(s.stored("FULLSCREEN"), 0);
    frame->close();
}

// The effects knob sets the master volume of the sampled sounds: the same sample sounds at half
// its loudness with the knob half way (rendered on OpenAL Soft's loopback device).
TEST(OptionsSprite, effectsVolumeReachesTheSoundLibrary) {
    window::SoundSystem::Config config;
    config.loopback = true;
    config.streamingThread = false;
    ASSERT_TRUE(window::AudioClip::initialize(config));
    const std::vector<uint8_t> wav = steadyTone();
    Ref<window::AudioClip> sample = Ref<window::AudioClip>::adopt(new window::AudioClip);
    ASSERT_TRUE(sample->load(wav.data(), static_cast<int>(wav.size()), window::AudioClip::CLIP_SAMPLE));
    auto loudness = [&] {
        sample->safeStop();
        sample->safePlay();
        std::vector<float> out(2 * 4410);
        window::SoundSystem::renderLoopback(out.data(), 441);  // past the start
        window::SoundSystem::renderLoopback(out.data(), 4410);
        double sum = 0;
        for (float v : out) sum += double(v) * v;
        return std::sqrt(sum / double(out.size()));
    };
    window::AudioClip::setMasterVolume(255);
    const double full = loudness();
    ASSERT_GT(full, 0.05);

    OptionsScreen s;
    s.bind(sample.get());
    s.down(kKnobMax + 5, kEffectsRow + 5);
    s.drag(kKnobMin + 100 + 5, kEffectsRow + 5);
    s.up(kKnobMin + 100 + 5, kEffectsRow + 5);
    ASSERT_EQ(s.stored("VOLUMEFX"), 127);
    platform::RunMainTasks();  // the plays of the drag
    EXPECT_NEAR(loudness(), full * 127 / 255, full * 0.03);
    sample->safeStop();
    window::AudioClip::setMasterVolume(255);
    window::AudioClip::deinitialize();
}
