#pragma once
// The casino of every area map: the dialog "casinodlg" of the data file. Each casino number (the area,
// 1 to 10) offers one mini-game at a fixed cost and prize in coins. The dialog shows the game's title
// and description, and once the player confirms, each press on Play pays the cost, plays a round and
// pays the prize for a win, counting the wins at this casino, which make its game harder.
//
// The games are slots and slots deux, monte, mole, simon, memory, bomb pong, punch and falling; each
// keeps its state here and its code in CasinoDialog<Game>.cpp. Every game sprite is a copy of a
// template child of the data file, inserted just above its template; the child list owns them.
//
// Threads: presses (input thread) and the frame step and notices (render thread) run under the
// canvas monitor, which guards all round state. Pointer moves arrive on the input thread and take the
// monitor as well, because the hover looks they set belong to buttons the frame step enables and
// hides; they change no round state, and the bomb pong paddle's wanted place waits for the frame step.
//
// How the canvas opens it: setUserData with the profile record, update with the area number, then
// fadeIn (or show(true)). It answers presses with the action strings "exitcasino" (leave), "casinoplay"
// (a round was paid for) and "" (a press that needs no answer), and sends "showtrophy18" and
// "showtrophy13" to the canvas as timed notifications.

#include <atomic>

#include "corelib/util/Random.h"
#include "engine/DialogSprite.h"

struct UserData;

namespace sprite {
class AnimateSprite;
class ButtonSprite;
class NewFontSprite;
class NumberSprite;
class ParticleSprite;
class RandomSource;
class RectButtonSprite;
class Sprite;
}  // namespace sprite

namespace window {
class AudioClip;
class Image;
}  // namespace window

class MonteSprite;

class CasinoDialog : public sprite::DialogSprite {
    QW_DECLARE_CLASS(CasinoDialog)

public:
    enum GameType {
        GAME_SLOTS = 0,
        GAME_MONTE = 1,
        GAME_MOLE = 2,
        GAME_SIMON = 3,
        GAME_MEMORY = 5,
        GAME_PONG = 6,
        GAME_PUNCH = 7,
        GAME_FALLING = 8,
        GAME_DEUX = 9,
    };
    // The dialog's sound clips, loaded by item name on first use.
    enum Clip {
        CLIP_PAY,
        CLIP_WIN,
        CLIP_LOSE,
        CLIP_SLOT_SPIN,
        CLIP_SLOT_STOP,
        CLIP_SIMON_1,  // the tones of the simon pads 0 to 3
        CLIP_COUNT = CLIP_SIMON_1 + 4,
    };
    static constexpr int kCasinos = 10;
    // Wins at a casino are read as at most this, so that no rule of difficulty overflows.
    static constexpr int kMostWinsCounted = 1000000;

    CasinoDialog();
    ~CasinoDialog() override;

    // While playing, the selected game's frame step, then the children's.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    // Opening (from hidden): the description of the casino's game, or the cost notice when the coins
    // do not pay for a round. Closing: every game sprite hidden, the round dropped.
    void show(bool on) override;
    // The dialog's own end notices.
    bool action(window::Event* e) override;
    // Builds every game's sprites from the templates among the children.
    void setData(sprite::DataLoader& loader) override;
    // Nothing: the casino keeps its pictures while hidden (some are drawn by code and cannot reload).
    void unloadAll() override;
    int mouseDown(window::Event* e) override;
    bool mouseMove(window::Event* e) override;

    // The profile record, not owned; the canvas sets it before every opening.
    void setUserData(UserData* data) { userData_ = data; }
    // The casino number: the map area, 1 to 10; any other number offers the first casino's slots
    // and keeps no record.
    void update(int casino);

    void ShowWin(int prize);
    void roundOver();
    void PlaceCasinoWin();
    void PlaceCasinoLose();
    void UpdateCoinUI();
    void UpdateCoinUIPlacement();
    void HideAllCasinoSprites();

    // Each set-up takes first = true on the description's confirmation, false at the start of a round.
    void setUpSlots(bool first);
    void setUpDeux(bool first);
    void setUpMonte(bool first);
    void setUpMole(bool first);
    void setUpSimon(bool first);
    void setUpMemory(bool first);
    void setUpPong(bool first);
    void setUpPunch(bool first);
    void setUpFalling(bool first);
    void nextFrameSlots(int frame);
    void nextFrameMonte(int frame);
    void nextFrameMole(int frame);
    void nextFrameSimon(int frame);
    void nextFrameMemory(int frame);
    void nextFramePong(int frame);
    void nextFrameFalling(int frame);
    void SpinSlots();
    void dropFalling();

    GameType getGameType() const { return gameType_; }
    int getCost() const { return cost_; }
    int getPrize() const { return prize_; }
    bool isPlaying() const { return playing_; }
    // Null until first used.
    window::AudioClip* audioClip(Clip clip) const { return clips_[clip]; }

    // The generator of every random choice of every game.
    static util::Random m_RNG;
    // Not owned; null goes back to m_RNG. Tests script the games' draws with it.
    static void setRandomSource(sprite::RandomSource* source);

    bool typeof(const char* name) const override {
        return nameIs(name, "CasinoDialog") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "CasinoDialog"; }

    // The game sprites made by setData, for the tests; null before it.
    MonteSprite* monteBlock(int i) const { return monte_.blocks[i]; }
    int monteCoinBlock() const { return monte_.coinBlock; }
    int monteSwapsLeft() const { return monte_.swapsLeft; }
    sprite::AnimateSprite* slotCell(int reel, int cell) const { return slots_.cells[reel][cell]; }
    sprite::AnimateSprite* deuxReel(int reel) const { return deux_.reels[reel]; }
    sprite::AnimateSprite* moleBomb(int column, int row) const { return mole_.bombs[column][row]; }
    int moleTimer(int column, int row) const { return mole_.timers[column][row]; }
    int moleStay() const { return mole_.stay; }
    sprite::AnimateSprite* simonTile(int pad, int tile) const { return simon_.pads[pad][tile]; }
    int simonStep() const { return simon_.step; }
    int simonTargetLength() const { return simon_.targetLength; }
    int simonSequence(int i) const { return simon_.sequence[i]; }
    sprite::AnimateSprite* memoryCard(int column, int row) const { return memory_.cards[column][row]; }
    sprite::ButtonSprite* memoryCover(int column, int row) const { return memory_.covers[column][row]; }
    sprite::AnimateSprite* pongBomb() const { return pong_.bomb; }
    sprite::AnimateSprite* pongPaddle() const { return pong_.paddle; }
    sprite::AnimateSprite* punchCard(int row, int column) const { return punch_.cards[row][column]; }
    sprite::ButtonSprite* punchCover(int row, int column) const { return punch_.covers[row][column]; }
    sprite::NumberSprite* punchValue(int row, int column) const { return punch_.values[row][column]; }
    int punchTotal() const { return punch_.total; }
    sprite::AnimateSprite* fallingItem(int i) const { return falling_.items[i]; }
    sprite::ParticleSprite* particles() const { return particles_; }

private:
    // One random value from 0 to n inclusive.
    static int draw(int n);

    // The wins at this casino (W of the rules); 0 without a profile or for another casino number.
    int wins() const;
    uint32_t coins() const;
    bool validCasino() const { return casino_ >= 1 && casino_ <= kCasinos; }

    // Named children, without references; null when the data file lacks them.
    sprite::Sprite* child(const char* name);
    sprite::AnimateSprite* animated(const char* name);
    sprite::ButtonSprite* button(const char* name);
    sprite::NewFontSprite* text(const char* name);
    void showChild(const char* name, bool on);
    // Sets a text sprite's text, wrapped at width (0: not wrapped), and shows it.
    void showText(const char* name, const lang::String& value, int width);
    // A copy of the template placed just above it in the child list; null without the template.
    template <class T>
    T* copyOf(sprite::Sprite* templ);
    // Sends sprite to its own place over frames frames, then action to this dialog.
    void timerMove(sprite::AnimateSprite* sprite, int frames, const char* action);
    // Shows the sprite from transparent, fading to opaque over frames frames.
    static void fadeInFromClear(sprite::AnimateSprite* sprite, int frames);
    static void setOpacity(sprite::Sprite* sprite, int alpha);
    void scheduleNextRound();
    // Adds the coins to the profile's coins and lifetime coins and shows them; the lifetime trophy
    // follows when they reach it.
    void payOut(int prize);
    void playClip(Clip clip);
    void loadClip(Clip clip);
    void releaseClips();
    void playSound(int n);
    // Dialog coordinates of an event.
    int localX(const window::Event* e) const { return e->x - x_; }
    int localY(const window::Event* e) const { return e->y - y_; }
    // False for a game whose sprites the data file did not give: no round of it starts.
    bool selectedGameBuilt();
    void setUpSelectedGame(bool first);
    void startSelectedGame();
    void pressSelectedGame(window::Event* e, int answer);
    bool slotsGame() const;
    void cancelNotices();

    // The games' parts of setData, mouseDown and action.
    void buildSlots();
    void buildDeux();
    void buildMonte();
    void buildMole();
    void buildSimon();
    void buildMemory();
    void buildPong();
    void buildPunch();
    void buildFalling();
    void pressDeux(int x, int y);
    void pressMonte(int x, int y, int answer);
    void pressMole(int x, int y);
    void pressSimon(int x, int y);
    void pressMemory(int x, int y);
    void pressPunch(int x, int y);
    void pressFalling(int x, int y);
    void stopPunch();
    void revealPunch();
    void hideMonte();
    void hideSlots();
    void hideSimon();
    void hideMemory();
    void hidePunch();
    void startMonte();
    void monteCoinFadedIn(sprite::AnimateSprite* coin);
    void monteCoinGone(sprite::AnimateSprite* coin);
    void centreMonteCoin();
    // The monte swap's choice of two blocks that are done animating; false when none can be made now.
    bool chooseMontePair(int& a, int& b);
    void swapMonteBlocks(int a, int b);
    void distinctSlotSpeeds();
    void snapSlotCell(sprite::AnimateSprite* cell, int reel, int c);
    void settleSlots();
    void setMoleCounter();
    void moleEnds();
    void lightSimonPad(int pad);
    void dimSimonPad(int pad, int frames);
    bool simonPadLit(int pad);
    void beginSimonInput();
    void simonTooLate();
    void setMemoryCounter();
    // Compares the waiting pair; fades take frames frames.
    void decideMemoryPair(int frames, bool hideMatchedCovers);
    void endMemoryTurn();
    void hideMemoryBoard();
    void setPongPrompt();
    void pongPaddleTo(int pointerX);
    void burstAt(sprite::Sprite* s, int pattern);
    void setFallingPrompt(int toCatch);

    UserData* userData_ = nullptr;
    window::AudioClip* clips_[CLIP_COUNT] = {};
    // Set while a round runs; read by pointer moves on the input thread.
    std::atomic<bool> playing_{false};
    int prize_ = 5;
    int cost_ = 1;
    GameType gameType_ = GAME_SLOTS;
    int casino_ = 0;
    sprite::ParticleSprite* particles_ = nullptr;
    window::Image* playImage_ = nullptr;       // owned, loaded on first use
    window::Image* playAgainImage_ = nullptr;  // owned, loaded on first use
    bool built_ = false;

    struct Slots {
        int rowY[3] = {83, 208, 333};
        sprite::AnimateSprite* cells[3][3] = {};  // [reel][cell], bound on first use
        int speed[3] = {};
        int slowDown[3] = {};
        bool win = false;
        int stopCount = 0;
        int forcedSymbol = -1;
        bool locked[3] = {};
        int longestReel = 0;
    } slots_;
    struct Deux {
        sprite::AnimateSprite* reels[3] = {};
    } deux_;
    struct Monte {
        MonteSprite* blocks[9] = {};
        int coinBlock = 0;
        int wait = 0;
        int delay = 0;
        int speed = 0;
        int swapsLeft = 0;
    } monte_;
    struct Mole {
        sprite::AnimateSprite* bombs[7][4] = {};  // [column][row]
        int timers[7][4] = {};
        int atOnce = 0;
        int hitsLeft = 0;
        int bombsLeft = 0;
        int stay = 0;
    } mole_;
    struct Simon {
        static constexpr int kLongest = 100;
        int sequence[kLongest] = {};
        int inputIndex = 0;
        int shownLength = 0;
        int targetLength = 0;
        bool inputMode = false;
        int answerTimer = 0;
        int step = 0;
        int stepCounter = 0;
        sprite::AnimateSprite* pads[4][16] = {};
        sprite::RectButtonSprite* padButtons[4] = {};
    } simon_;
    struct Memory {
        struct Place {
            int column = 0;
            int row = 0;
            bool operator==(const Place&) const = default;
        };
        int flips = 0;
        int missesLeft = 0;
        sprite::AnimateSprite* cards[6][3] = {};  // [column][row]
        sprite::ButtonSprite* covers[6][3] = {};
        Place lastCard;
        Place pendingCard;
        int pairTimer = -1;
        int preview = 0;
    } memory_;
    struct Pong {
        sprite::AnimateSprite* bomb = nullptr;
        sprite::AnimateSprite* paddle = nullptr;
        double x = 0, y = 0, vx = 0, vy = 0, gravity = 0;
        int hitsSinceSpeedUp = 0;
        int hitsLeft = 0;
        // Where pointer moves want the paddle; the frame step moves it there.
        std::atomic<int> paddleX{0};
    } pong_;
    struct Punch {
        sprite::AnimateSprite* cards[3][6] = {};  // [row][column]
        sprite::ButtonSprite* covers[3][6] = {};
        sprite::NumberSprite* values[3][6] = {};
        sprite::NumberSprite* totalSprite = nullptr;
        int total = 0;
    } punch_;
    struct Falling {
        sprite::AnimateSprite* items[10] = {};
        double speeds[10] = {};
        int toDrop = 0;
        int atOnce = 0;
        int speedRange = 0;
    } falling_;
};
