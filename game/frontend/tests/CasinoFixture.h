/*
 * Leads from a list of items to a playable dialog: SetUp puts them in a container, the loader
 * builds the dialog from it, and placeCasino joins it to the canvas, the draws and the profile. A
 * test then calls open, confirm and play in that order, since each press needs the screen the one
 * before it left. Ticks move the canvas on, and the checks read what the dialog shows and what the
 * canvas, sounds and profile have recorded. The random source is set on the dialog's class, not on
 * one dialog, so it has to be taken back after each test.
 */
#pragma once
// A casino loaded from a small container of its own: the dialog's data file with every child the
// games need, plain opaque pictures of known sizes and a text for every key. A canvas records the
// actions, sound numbers and clips; the games draw from a scripted source; the tests press, move the
// pointer and step the canvas frame by frame.

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "corelib/lang/ResourceFile.h"
#include "corelib/util/Random.h"
#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/NewFontSprite.h"
#include "engine/NumberSprite.h"
#include "engine/ParticleSprite.h"
#include "engine/RandomSource.h"
#include "engine/tests/CanvasFixtures.h"
#include "engine/tests/LoaderFixture.h"
#include "game/board/SoundSink.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/frontend/casino/CasinoDialog.h"
#include "game/frontend/casino/MonteSprite.h"
#include "toolkit/AudioClip.h"

namespace casinotest {

// Hands out the scripted values first (each kept within 0 to n), then a seeded generator's.
class ScriptedDraws : public sprite::RandomSource {
public:
    // A constant, so code that asks for a fraction gets the same one on each run.
    double fraction() override { return 0.5; }
    int getInt(int n) override {
        // Counts scripted and seeded draws alike.
        ++drawn;
        // With the script used up, or none given, the seeded generator answers, so a test scripts
        // only the draws it cares about.
        if (script.empty()) return fallback.getInt(n);
        const int v = script.front();
        script.pop_front();
        // A value out of range fails the test but does not stop it: a scripted 7 for getInt(5) is
        // reported and then handed out as 5.
        EXPECT_TRUE(v >= 0 && v <= std::max(n, 0)) << "scripted " << v << " for getInt(" << n << ")";
        return std::clamp(v, 0, std::max(n, 0));
    }
    // Appends, so values from several calls are handed out in the order they were given.
    void then(std::initializer_list<int> values) { script.insert(script.end(), values); }
    std::deque<int> script;
    // The fixed seed makes the unscripted draws the same on each run.
    util::Random fallback{20240601};
    int drawn = 0;
};

class RecordedSounds : public SoundSink {
public:
    void play(int n) override { played.push_back(n); }
    // Looping and stopping leave no record; count covers single plays only.
    void loop(int) override {}
    void stop(int) override {}
    int count(int n) const { return static_cast<int>(std::count(played.begin(), played.end(), n)); }
    std::vector<int> played;
};

// Writes down the actions that reach it and the clips it is asked to play.
class TestCanvas : public Tumbelo4Canvas {
public:
    using Tumbelo4Canvas::playSound;
    // Only notes the action with its frame and does not pass it on to the base canvas, so a test
    // sees the request without its effects.
    void handleAction(lang::Object*, const lang::String& action) override {
        actions.push_back({frameNumber, action.c_str()});
    }
    // Keeps the pointer and plays nothing; clipPlays later finds a clip by comparing pointers.
    void playSound(window::AudioClip* clip) override { clips.push_back(clip); }
    struct Delivered {
        int frame;
        std::string action;
    };
    std::vector<Delivered> actions;
    std::vector<window::AudioClip*> clips;
};

// After name, class and picture come the position and, for animated sprites and buttons, the cells
// across and down. These have to agree with the picture sizes in items(): Slots1 has 1 by 19
// cells, and its picture is 120 wide and 125 * 19 high.
inline const char* const kChildren =
    "<sprites>\n"
    "\"\"           Sprite        background 0 0\n"
    "winstext       NewFontSprite font fontmetrics 700 40 1\n"
    "title          NewFontSprite font fontmetrics 400 130 1\n"
    "text           NewFontSprite font fontmetrics 400 205 1\n"
    "slotBack       AnimateSprite slotback 190 170 1 1 -1\n"
    "Slots1         AnimateSprite slotsymbols 0 0 1 19 -1\n"
    "Slots2         AnimateSprite slotsymbols 0 0 1 19 -1\n"
    "Slots3         AnimateSprite slotsymbols 0 0 1 19 -1\n"
    "Slots4         AnimateSprite slotsymbols 0 0 1 19 -1\n"
    "Slots5         AnimateSprite slotsymbols 0 0 1 19 -1\n"
    "Slots6         AnimateSprite slotsymbols 0 0 1 19 -1\n"
    "Slots7         AnimateSprite slotsymbols 0 0 1 19 -1\n"
    "Slots8         AnimateSprite slotsymbols 0 0 1 19 -1\n"
    "Slots9         AnimateSprite slotsymbols 0 0 1 19 -1\n"
    "slotOver       AnimateSprite slotover 190 170 1 1 -1\n"
    "MonteBlocks    MonteSprite   monteblocks 0 0 9 1 -1\n"
    "MonteCoin      AnimateSprite montecoin 0 0 4 1 -1\n"
    "monteprompt    AnimateSprite prompt 250 455 1 1 -1\n"
    "SimonBlock     AnimateSprite simonblock 0 0 5 1 -1\n"
    "simonprompt    AnimateSprite prompt 250 455 1 1 -1\n"
    "MoleMaster     AnimateSprite blocks 0 0 1 26 -1\n"
    "FallingMaster  AnimateSprite symbols 0 0 5 4 -1\n"
    "MemCover       ButtonSprite  memcover 0 0 2 1 1 0 0\n"
    "punchcover     ButtonSprite  punchcover 0 0 3 1 0 0 2\n"
    "bPunchStop     ButtonSprite  button 470 535 3 1 1 0 2\n"
    "PongBomb       AnimateSprite blocks 0 0 1 26 -1\n"
    "generictext    NewFontSprite font fontmetrics 135 535 1\n"
    "CasinoWin      AnimateSprite sign 252 110 1 1 -1\n"
    "CasinoLose     AnimateSprite sign 252 110 1 1 -1\n"
    "clickplaytostart AnimateSprite prompt 250 455 1 1 -1\n"
    "coinsicon      Sprite        coin 0 0\n"
    "coinsiconx     Sprite        times 0 0\n"
    "coins          NumberSprite  digits 0 0 1\n"
    "bdescriptionok ButtonSprite  button 0 0 3 1 1 0 2\n"
    "buttonplay     ButtonSprite  playbutton 40 535 1 2 1 0 -1\n"
    "buttonexit     ButtonSprite  button 620 535 3 1 1 0 2 1\n";

// Texts that tell the keys apart.
inline const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"CASINO_SLOTS_TITLE", "Slots"},
    {"CASINO_SLOTS_TEXT", "About slots"},
    {"CASINO_MONTE_TITLE", "Monte"},
    {"CASINO_MONTE_TEXT", "About monte"},
    {"CASINO_SIMON_TITLE", "Simon"},
    {"CASINO_SIMON_TEXT", "About simon"},
    {"CASINO_MOLE_TITLE", "Mole"},
    {"CASINO_MOLE_TEXT", "About mole"},
    {"CASINO_MEMORY_TITLE", "Memory"},
    {"CASINO_MEMORY_TEXT", "About memory"},
    {"CASINO_SLOTS2_TITLE", "Slots 2"},
    {"CASINO_SLOTS2_TEXT", "About slots 2"},
    {"CASINO_FALLING_TITLE", "Falling"},
    {"CASINO_FALLING_TEXT", "About falling"},
    {"CASINO_BOMB_TITLE", "Bomb"},
    {"CASINO_BOMB_TEXT", "About bomb"},
    {"CASINO_SLOTS_DEUX_TITLE", "Deux"},
    {"CASINO_SLOTS_DEUX_TEXT", "About deux"},
    {"CASINO_PUNCH_TITLE", "Punch"},
    {"CASINO_PUNCH_TEXT", "About punch"},
    {"STR_CASINOCOST", "It costs %COST% coins"},
    {"STR_NOTENOUGHCOINS", "Too poor"},
    {"STR_WINS", "Wins: "},
    {"STR_HITSLEFT", "Hits "},
    {"STR_BOMBSLEFT", " Bombs "},
    {"STR_MISSESLEFT", "Misses "},
    {"CASINO_BOMB_PROMPT", "Bounce "},
    {"CASINO_FALLING_PROMPT", "Catch "},
};

// Sizes of the fixture's pictures.
constexpr int kBlockSide = 56;
constexpr int kMonteSide = 100;
constexpr int kCoinSide = 60;
// The falling tests work out start heights from this, so a change here moves the positions they
// expect.
constexpr int kSymbolSide = 96;
constexpr int kCoverSide = 90;
// Four tiles make a Simon pad 148 wide. With pads 155 apart that leaves a gap of 7, so pads do not
// overlap under a press.
constexpr int kTileSide = 37;

class CasinoTest : public loadertest::LoaderTest {
protected:
    // The fixture's items, made once for all tests.
    static const std::vector<ContainerEntry>& items() {
        using loadertest::solidPng;
        // Built on the first call and kept, so later tests do not encode the pictures again.
        static const std::vector<ContainerEntry> made = [] {
            std::vector<ContainerEntry> items = {
                {"casinotest",
                 loadertest::crText("<sprites>\ncasinodlg CasinoDialog:+casinokids 0 0 800 600 1 0\n")},
                {"casinokids", loadertest::crText(kChildren)},
                {"background", solidPng(16, 16, 0xFF302040u)},
                {"font", solidPng(8, 8, 0xFFFFFFFFu)},
                {"fontmetrics", solidPng(6, 224, 0u)},
                {"slotback", solidPng(420, 260, 0xFF804020u)},
                {"slotover", solidPng(420, 260, 0x40FFFFFFu)},
                {"slotsymbols", solidPng(120, 125 * 19, 0xFFE0E0E0u)},
                {"monteblocks", solidPng(kMonteSide * 9, kMonteSide, 0xFF2060C0u)},
                {"montecoin", solidPng(kCoinSide * 4, kCoinSide, 0xFFFFC020u)},
                {"prompt", solidPng(300, 40, 0xFF000000u)},
                {"simonblock", solidPng(kTileSide * 5, kTileSide, 0xFFC02020u)},
                {"blocks", solidPng(kBlockSide, kBlockSide * 26, 0xFF40C040u)},
                {"symbols", solidPng(kSymbolSide * 5, kSymbolSide * 4, 0xFFC0C040u)},
                {"memcover", solidPng(kCoverSide * 2, kCoverSide, 0xFF203060u)},
                {"punchcover", solidPng(kCoverSide * 3, kCoverSide, 0xFF603020u)},
                {"button", solidPng(150 * 3, 44, 0xFF2452C0u)},
                {"playbutton", solidPng(150, 88, 0xFF2E9A2Au)},
                {"iCasinoPlay", solidPng(150, 88, 0xFF2E9A2Au)},
                {"iCasinoPlayAgain", solidPng(150, 88, 0xFF7EE06Au)},
                {"sign", solidPng(296, 120, 0xFFFFFFFFu)},
                {"coin", solidPng(28, 28, 0xFFFFC020u)},
                {"times", solidPng(14, 14, 0xFFFFFFFFu)},
                {"digits", solidPng(15 * 12, 24, 0xFFFFFFFFu)},
            };
            // Adds one text item for each key, so the dialog finds its titles, descriptions and
            // prompts.
            for (const auto& [key, value] : kTexts) items.push_back({key, TextItem(value)});
            return items;
        }();
        return made;
    }

    void SetUp() override {
        useContainer(items());
        loader = makeLoader();
        // Loads the first item, whose single line makes the dialog and names "casinokids" as the
        // source of its children.
        ASSERT_TRUE(loader->doLoad("+casinotest"));
        ASSERT_TRUE(report.errors.empty()) << report.errors.front();
        placeCasino();
    }

    // The loaded "casinodlg" on the canvas, drawing from the test's draws, over the test's profile.
    void placeCasino() {
        // Gives null when the name is missing or belongs to another class, and the check below
        // then leaves before the pointer is used.
        casino = dynamic_cast<CasinoDialog*>(loader->getNameTable()->get("casinodlg"));
        ASSERT_NE(casino, nullptr);
        canvas.setSoundSink(&sounds);
        canvas.addSprite("casinodlg", casino, -1);
        CasinoDialog::setRandomSource(&draws);
        casino->setUserData(&profile);
    }

    void TearDown() override {
        // draws belongs to the test and goes away with it, so the dialog class must not keep
        // pointing at it.
        CasinoDialog::setRandomSource(nullptr);
        LoaderTest::TearDown();
    }

    // Opens the casino as the canvas does, with the profile's coins and wins at that casino.
    void open(int number, uint32_t coins, uint32_t wins = 0) {
        profile.coins = coins;
        // Other numbers leave the wins alone, as the profile has places for casinos 1 to 10 only;
        // casino 1 uses place 0.
        if (number >= 1 && number <= 10) profile.casinoWins[number - 1] = wins;
        // Coins and wins are in the profile before this call, so the dialog can go by them as it
        // sets the casino up.
        casino->update(number);
        casino->show(true);
    }
    // Presses at a point of the canvas; the dialog's answer.
    int press(int x, int y) {
        return casino->mouseDown(fixtures::inputEvent(window::Event::MOUSE_DOWN, x, y).get());
    }
    bool pointAt(int x, int y) {
        return casino->mouseMove(fixtures::inputEvent(window::Event::MOUSE_MOVE, x, y).get());
    }
    // The centre of a sprite.
    int pressOn(sprite::Sprite* s) {
        return press(s->getX() + s->getWidth() / 2, s->getY() + s->getHeight() / 2);
    }
    // The child has to exist, because its position is read without a check.
    int pressOn(const char* name) { return pressOn(sprite(name)); }
    // Confirms the description, then pays for a round.
    void confirm() { ASSERT_EQ(pressOn("bdescriptionok"), sprite::DialogSprite::DIALOG_BUTTON); }
    void play() {
        // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs
        // on.
        ASSERT_EQ(pressOn("buttonplay"), sprite::DialogSprite::DIALOG_BUTTON);
        // Makes sure that the press asked for a paid round and did not just land on some button.
        ASSERT_STREQ(casino->actionString.c_str(), "casinoplay");
    }
    void openAndPlay(int number, uint32_t coins, uint32_t wins = 0) {
        open(number, coins, wins);
        confirm();
        play();
    }
    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) canvas.nextFrame();
    }
    // Ticks until done() or the limit; true when done() came.
    template <class Done>
    bool tickUntil(Done done, int limit = 20000) {
        // Calls done before each tick and once more after the last: a limit of 200 means at most
        // 200 ticks and 201 calls. Conditions that press or count rely on this order.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            tick();
        }
        return done();
    }

    sprite::Sprite* sprite(const char* name) {
        return dynamic_cast<sprite::Sprite*>(casino->getSpriteBase(name));
    }
    // A child that is missing counts as not shown.
    bool shows(const char* name) { return sprite(name) && sprite(name)->visible(); }
    std::string textOf(const char* name) {
        auto* t = dynamic_cast<sprite::NewFontSprite*>(casino->getSpriteBase(name));
        // A missing child, or one that is no text sprite, reads as empty, so a comparison with
        // real text fails without a crash.
        return t ? t->getText().c_str() : "";
    }
    int clipPlays(CasinoDialog::Clip clip) {
        window::AudioClip* c = casino->audioClip(clip);
        // A clip the dialog does not have counts as 0 plays.
        return c ? static_cast<int>(std::count(canvas.clips.begin(), canvas.clips.end(), c)) : 0;
    }
    // Frames at which the canvas received the action.
    std::vector<int> delivered(const std::string& action) {
        std::vector<int> frames;
        for (const auto& d : canvas.actions)
            if (d.action == action) frames.push_back(d.frame);
        return frames;
    }
    // Asks for the sign, the absence of the other sign and the end of play, so during a round
    // neither won nor lost holds.
    bool won() { return shows("CasinoWin") && !shows("CasinoLose") && !casino->isPlaying(); }
    bool lost() { return shows("CasinoLose") && !shows("CasinoWin") && !casino->isPlaying(); }

    TestCanvas canvas;
    RecordedSounds sounds;
    ScriptedDraws draws;
    // The dialog works on this very object, so coins and wins can be checked here after a round.
    UserData profile;
    lang::Ref<sprite::DataLoader> loader;
    CasinoDialog* casino = nullptr;
};

}  // namespace casinotest
