#pragma once
// The game's one canvas: it holds the board, the current game, the profile record, the area map and
// the bindings to every named sprite of the data file, and its dispatcher receives every action
// string of the game. The quest and front-end screens reach it through g_CanvasInstance.
//
// Life cycle: made by the frame on the main thread, touching nothing; setData binds the loaded data
// on the loader thread before the render and input threads start, then enters the start menu; the
// frame's destroy stops the threads before the canvas goes.
//
// Its monitor guards the game fields: the frame tick (render thread), the dispatcher and the board
// press (input thread) hold it. Its methods are spread over source files by concern
// (Tumbelo4Canvas*.cpp); the fields below are grouped the same way.

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "corelib/lang/String.h"
#include "corelib/util/Random.h"
#include "corelib/util/Vector.h"
#include "engine/GameCanvas2.h"
#include "game/board/SoundSink.h"
#include "game/canvas/BoardMirror.h"
#include "game/canvas/MusicSink.h"

class BlockSprite;
class BlurContainer;
class Challenge;
class GameParlorDialog;
class Map;
class PopUpDialog;
struct ProgressRecord;
struct UserData;

namespace sprite {
class AnimateSprite;
class DialogSprite;
class NumberSprite;
class ParticleSprite;
}  // namespace sprite

class Tumbelo4Canvas : public sprite::GameCanvas2 {
public:
    static constexpr int kFrameInterval = 36;
    static constexpr int kFloatingNumbers = 5;
    static constexpr int kStackPlaces = 10;
    static constexpr int kTraySlots = 12;
    static constexpr int kFireworks = 50;
    static constexpr int kSpecialOdds = 7;
    static constexpr int kCoinWinSparkles = 3;
    static constexpr int kOutlineKinds = 3;  // lower-left intersections, right edges, top edges
    // The board frame's place whenever a screen is entered.
    static constexpr int kBoardHomeX = 187;
    static constexpr int kBoardHomeY = 20;
    static constexpr int kScreenWidth = 800;
    static constexpr int kScreenHeight = 600;

    // Frame interval 36 ms; stores itself in g_CanvasInstance. Touches no sprite, option or file.
    Tumbelo4Canvas();
    // Clears g_CanvasInstance when it is this canvas; lets go of everything setData bound.
    ~Tumbelo4Canvas() override;

    // The one canvas, for code that holds no reference to it; no reference of its own.
    static Tumbelo4Canvas* g_CanvasInstance;

    // ---- The canvas as the engine sees it (Tumbelo4Canvas.cpp)

    // Keeps every class the data file may name linked; true.
    bool initGame() override;
    // Asks for a pause at the next tick; nothing else.
    void pause() override;
    // Loader thread, once, before the threads start (Tumbelo4CanvasData.cpp): checks every bound name
    // first and throws a lang::Exception naming all missing ones, touching nothing; then binds the
    // data and enters the start menu.
    void setData(sprite::DataLoader* loader) override;

    // ---- Sound

    // Sound numbers, played through the sound sink (the canvas's own sounds unless a test set one).
    void playAudio(int n);
    void playAudioLoop(int n);
    void stopAudio(int n);
    // Null gives the sounds back to the canvas.
    void setSoundSink(SoundSink* sink);

    // ---- Profile (Tumbelo4CanvasProfile.cpp): the one record of the current profile, its blob in the
    // store under "<profile name>\userdata", the unlocks, the parlor's level pickers, the high scores

    // A copy taken under the canvas monitor, for the other threads.
    lang::String getProfileName();
    // Under the canvas monitor.
    void setProfileName(const lang::String& name);
    // The current profile's record; null before the data is bound. The same object for the whole run.
    UserData* getUserData() const { return userData; }
    // Resets the one record in place to a new profile's (area 1 open, the classic mode unlocked), so
    // that every holder's pointer stays good; the first call makes it.
    void initializeUserData();
    // Saves the record under the profile's key with the large-data option; nothing without a profile
    // name or with one that cannot be a key.
    void WriteProfileData();
    // Reads the profile's blob over the record; false when none is stored. A blob of any length but
    // the record's is not read (false, the record untouched): it is moved aside under the profile's
    // "userdata.damaged" and reported on stderr.
    bool ReadProfileData();
    // The most recently used profile ("MRUHSNAME") becomes current and its record is read; with none,
    // the name prompt opens over the backdrop for the first profile.
    void LoadDefaultProfile();
    // The start menu's "welcomemessage": the welcome text and the profile name.
    void SetWelcomeText();
    // The area name as a number; 0 when it does not begin with digits.
    int getMapNumber();
    // Opens the next area once the current area's exit is reached, on the world map too, with
    // fireworks.
    void UnlockNextWorldMapArea();
    // The developer keys' unlocks: one area with all its nodes and the next area; areas 1 to 4 and
    // the parlor's classic, relapse, strategy and puzzle modes.
    void UnlockArea(int area);
    void UnlockAllAreas();
    // Steps the parlor's level picker prefix ("big", "perplexor", "zigzag") by delta within 1 and its
    // "_maxLevel" (never below 5); sound 1 when it cannot move, 0 when it does.
    void adjustStartingLevel(const char* prefix, int delta);
    // Enters the finished game's score into the local table, and into the global one when global;
    // then offers the replay after a game over.
    void setHighScore(bool global);
    // Quitting: under the canvas monitor, and only once the data is bound (a quit during loading
    // touches nothing the loader has not built). Records a success whose pop-up is still open, then
    // saves the record.
    void CleanUpForExit();
    // A name that may stand in front of a key: not empty, no backslash and no control byte.
    static bool isUsableProfileName(const lang::String& name);

    // ---- Screens (Tumbelo4CanvasScreens.cpp): the front-end screens, the play console, the way back
    // from a challenge, the area maps, the music

    // Enters a front-end screen (1 start menu, 2 world map, 3 area map, 4 area map after a shop or
    // casino, 5 game parlor) and stores the game state; other values are only stored.
    void switchState(int state);
    // Lays the play console out for the game mode (true) or clears it (false).
    void showGameArea(bool show, bool keepBlockFrames);
    // From a finished challenge to its area map: the success or failure recorded, the record saved.
    void GoBackToAreaMap(bool won);
    // Builds the area map and the console's skin for the area "1" to "10".
    void LoadAreaMap(const lang::String& area);
    // On: the music of the game state loops, loaded into the other clip unless one of the two already
    // holds it. Off: both clips pause.
    void music(bool on);
    // Null gives the music back to the canvas's clips.
    void setMusicSink(MusicSink* sink);
    void ShowConsoleFrame(bool show);
    // "consolemodetitles" at the game mode's frame.
    void ShowModeTitle(bool show);
    // Whether a menu, prompt or dialog of play is open.
    bool ADialogIsOpen();
    // The canvas's pop-up with a hint for the current challenge's kind, over the backdrop.
    void ShowChallengeFailureHint();
    // The hint on every second failure of the current node.
    void CheckForChallengeFailureHint();
    // Takes the effect list's sprites out of the display list.
    void CleanUp();

    // ---- Coins and rewards (Tumbelo4CanvasRewards.cpp): the coin displays, the tough blocks' coins,
    // the rewards screen of a won challenge and the trophy wins

    // A coin count (a negative one shows 0) in the console's display or the rewards screen's, laid out
    // around its anchor.
    void UpdateConsoleCoinUI(int coins);
    void UpdateCoinWinUI(int coins);
    // The console's display with the profile's coins, or hidden.
    void ShowConsoleCoinUI(bool show);
    // The profile's coins on the area map's and the world map's displays.
    void UpdateCoinUI();
    // Three to seven coins (one in puzzle mode) leave the broken tough block two frames apart.
    void ShowToughBlockCoin(int row, int column);
    // Game state 11: the quest score totalled, the challenge's coins counted up.
    void ShowChallengeRewards();
    // Credits the coins at once and starts the count-up in tenths (single coins below 10).
    void ShowCoinWinAnim(int coins);
    // One step of the count-up: the next step asked for in 5 frames, a sparkle rising, sound 30.
    void ShowNextCoinWinBling();
    // The rewards screen's list of the game's trophies, one row per trophy; all shows it at once.
    void StartTrophyCountReward(bool all);
    void ShowNextRewardTrophy(bool all);
    void ShowTrophyDescription(bool all);
    // A press on the rewards screen: everything at its final value at once.
    void ShowAllChallengeEndRewards();
    // The rewards screen's pieces hidden and its copies removed.
    void CleanUpRewards();
    // A trophy's win zooms up over the game or the area map, or waits while another is on its way in.
    void ShowTrophyWin(int id);

    // ---- Effects (Tumbelo4CanvasEffects.cpp)

    // One frame of the board shake; a shake starts with the flag set and the countdown at 20.
    void UpdateBoardShake();
    // The flashlight of a dark challenge follows the pointer.
    void MoveFlashlight(window::Event& event);
    // count > 0 starts a sequence of count bursts (at most one per firework sprite); 0 or less shows
    // the next one. Bursts follow each other on a timer of their own ("shownextfirework").
    void ShowFireworks(int count);

    // ---- What the start-up check found missing, for the frame's message; empty when nothing was.
    const std::string& getStartupProblem() const { return startupProblem_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "Tumbelo4Canvas") || GameCanvas2::typeof(name);
    }
    const char* classname() const override { return "Tumbelo4Canvas"; }

    // ---- Profile and quest

    UserData* userData = nullptr;  // owned
    // The area map screen, made by setData; held.
    Map* areaMap = nullptr;
    // The current area as "1" to "10"; empty outside the area maps.
    lang::String areaName;
    // The canvas's own pop-up ("mapbigpopupdlg").
    PopUpDialog* popUp = nullptr;
    // The quest node being played; held.
    Challenge* challenge = nullptr;
    // Its number within the area, from 0; -1 for none.
    int challengeNumber = -1;
    // Set on the world map, cleared in the game parlor: a game is a quest challenge while set.
    bool questFlag = true;
    // Trophy ids won in the current game, waiting to be shown.
    util::TVector<int> trophiesWon{10};
    // The rewards screen's entries (TrophyReward) and the title and count copies it shows.
    util::Vector rewardList{10};
    util::Vector rewardSprites{10};
    int rewardsLeft = 0;

    // ---- Screens

    sprite::DialogSprite* startMenu = nullptr;
    Map* worldMap = nullptr;
    GameParlorDialog* gameParlor = nullptr;
    // Set when a free-play game is quit or the replay declined: the score prompts then lead to the
    // game parlor. Cleared by every switchState.
    bool leaveToParlor = false;

    // ---- Options read at binding

    int difficulty = 0;
    bool showLinkOption = false;
    bool highlightOption = false;
    bool effectsOption = false;

    // ---- The board on the screen: its geometry, block and pop templates, and the block, slider-row
    // and pop sprites that mirror the board's cells (the board's rules keep the block, mark and kind
    // grids, the column range and the slider rows' directions and offsets)

    BoardMirror boardMirror;
    // The board's frame, "fancy": it holds the block and pop sprites and places the board.
    BlurContainer* boardFrame = nullptr;
    // The spark drawn over bombs, "BombOverlay"; held, out of the display list.
    sprite::AnimateSprite* bombOverlay = nullptr;
    // The outline of a highlighted group: [kind][column][row], row 0 at the bottom.
    sprite::Sprite* outlineEdges[kOutlineKinds][BoardMirror::kMostColumns][BoardMirror::kMostRows] = {};
    // The cell the outline walk is examining.
    int outlineColumn = -1;
    int outlineRow = -1;

    // ---- The game and its level

    // (awaiting play)
    // The block code of a board cell, -1 when it is empty.
    int boardBlockCode(int column, int row);

    int gameState = 0;
    int score = 0;
    int level = 0;
    // Set to 1 by startGame; the level shown is level - first level + 1.
    int firstLevel = 0;
    int gameMode = 0;
    int puzzleMoves = 0;
    int linesLeft = 0;
    int linesLeftAtSpeedUp = 0;
    int startRows = 0;
    int colours = 0;
    util::Random random;
    int boardSeed = 0;
    int levelStartScore = 0;
    // The power-up stack's codes when the level started; -1 for an empty place.
    int stackAtLevelStart[kStackPlaces] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int clockStart = 0;
    int frameCountdown = 0;
    int gameOverCountdown = 0;
    int blockCountdown = 0;
    int speed = 0;
    int linesBetweenSpeedUps = 0;
    int specialOdds[kSpecialOdds] = {};
    int bonusFillRow = 0;
    int bonusFillColumn = 0;
    bool bonusRowEmpty = false;
    bool bonusLevel = false;
    int previewFill = 0;
    int relapsePushesFromBottom = 0;
    int relapsePushesFromTop = 0;
    int linePattern = 0;
    int blocksSinceSpecial = 0;
    int generationCounters[2] = {};
    int strategyPushCount = 0;
    // Slider mode: the chance that a new row turns; grows while it does not.
    double directionChangeChance = 0.5;
    bool noMove = false;
    bool rowsToSettle = false;
    bool columnsToClose = false;
    bool rowMoved = false;
    // Board presses in this level, presses that removed nothing, quick removals, and the event time
    // of the last removal.
    int clicks = 0;
    int misses = 0;
    int quickClicks = 0;
    int lastClickTime = 0;
    // Trophy marks of the level: a special block or power-up used, a group of exactly three removed.
    bool specialUsed = false;
    bool exactlyThree = false;
    int scoreStep = 0;
    bool hourglassActive = false;
    int hourglassTicks = 0;
    int pushHeld = 0;
    bool pushFromTop = false;
    bool linePushed = false;
    bool highlighting = false;
    bool levelSkip = false;
    bool boardShake = false;
    int boardShakeCountdown = 0;

    // ---- Pause, menus and keys

    // Set by pause (on the main thread), honoured by the frame tick.
    std::atomic<bool> pauseRequest{false};
    int stateBeforePause = 0;
    int menuReturnState = 0;
    int pointerX = -1;
    int pointerY = -1;
    bool developerFlag = false;
    // The last four keys typed and a terminating zero.
    char lastKeys[5] = {};

    // ---- Power-ups and the tray (each element held by the display list)

    // (awaiting play)
    // Shows or hides every tray sprite made so far.
    void ShowInventoryPowerups(bool show);
    // The hourglass's pause meter: shown full, or hidden with the pause ended.
    void ShowPauseMeter(bool show);

    sprite::SpriteArray powerupStack;
    sprite::SpriteArray tray;
    // The code of the power-up that follows the pointer (-1 none) and its sprite, made from "iblocks".
    int placeablePowerup = -1;
    BlockSprite* placeablePowerupSprite = nullptr;

    // ---- Puzzles

    // (awaiting play)
    // The sum of the profile's best scores of the parlor puzzles.
    int GetPuzzleHighscore();
    // In puzzle mode, the best solution's text against the player's clicks on the rewards screen.
    void ShowPuzzleSolution();

    int parlorPuzzleCount = 0;
    lang::IntArray parlorPuzzleCells;
    util::Vector* parlorPuzzleList = nullptr;  // owned
    lang::IntArray questPuzzleCells;
    util::Vector hintSteps{10};
    int puzzlePar = 0;
    bool questPuzzleLoaded = false;
    bool puzzleHintMode = false;
    int puzzleHintStep = 0;
    BlockSprite* hintTarget = nullptr;  // not owned
    // Per puzzle click: a snapshot of each column of the block grid, and coins, lifetime coins and
    // score before it.
    util::Vector puzzleUndoGrids{10};
    util::TVector<int> puzzleUndoValues{10};

    // ---- Effects, banners and the console's coins

    // Effect sprites that CleanUp takes out of the display list.
    util::Vector effectList{10};
    // The five floating bonus numbers, copies of "bonusnum", with a frame counter each.
    sprite::SpriteArray floatingNumbers;
    lang::IntArray floatingNumberAges;
    int nextFloatingNumber = 0;
    sprite::ParticleSprite* fireworks[kFireworks] = {};
    int fireworksLeft = 0;
    sprite::Sprite* flashlight = nullptr;
    sprite::Sprite* playAreaOverlay = nullptr;
    sprite::Sprite* levelCompleteBanner = nullptr;
    sprite::AnimateSprite* coinWinAnimation = nullptr;
    sprite::AnimateSprite* coinWinSparkles[kCoinWinSparkles] = {};
    sprite::Sprite* consoleCoinDisplay = nullptr;
    sprite::NumberSprite* consoleCoinNumber = nullptr;
    sprite::NumberSprite* coinWinNumber = nullptr;
    sprite::Sprite* consoleCoinSign = nullptr;
    sprite::Sprite* coinWinSign = nullptr;
    int coinWinStep = 0;
    int coinWinTotal = 0;
    bool coinCountUpDone = false;
    bool trophyCountStarted = false;
    sprite::Sprite* shopItemSprite = nullptr;

    // ---- Music: two clips cross-faded by the screens, the item loaded in each and the one playing

    window::AudioClip* musicClips[2] = {};  // held
    lang::String musicNames[2];
    int musicChannel = 0;

    // ---- The standard generator the board shake draws from (rand); tests script it.
    int (*shakeRandom)() = &std::rand;

protected:
    // Plays through the canvas's sound list.
    class CanvasSounds : public SoundSink {
    public:
        explicit CanvasSounds(Tumbelo4Canvas& canvas) : canvas_(canvas) {}
        void play(int n) override;
        void loop(int n) override;
        void stop(int n) override;

    private:
        Tumbelo4Canvas& canvas_;
    };

    // The sprite of that name when it is of class T; null otherwise.
    template <class T>
    T* bound(const char* name) {
        return dynamic_cast<T*>(getSpriteBase(name));
    }
    // Hides the named sprite when the data has it.
    void hide(const char* name);

    // Plays the music on the canvas's two clips.
    class CanvasMusic : public MusicSink {
    public:
        explicit CanvasMusic(Tumbelo4Canvas& canvas) : canvas_(canvas) {}
        void pause(int clip) override;
        void stop(int clip) override;
        void load(int clip, const lang::String& item) override;
        void loop(int clip) override;

    private:
        Tumbelo4Canvas& canvas_;
    };

    // Shows or hides the named sprite when the data has it.
    void showNamed(const char* name, bool on);
    // Disables the named button when the data has it and it shows (a hidden button is disabled).
    void disableNamed(const char* name);

    CanvasSounds canvasSounds_{*this};
    SoundSink* sounds_ = &canvasSounds_;
    CanvasMusic canvasMusic_{*this};
    MusicSink* music_ = &canvasMusic_;
    // Read and written under the canvas monitor (getProfileName, setProfileName).
    lang::String profileName_;

private:
    // The binding's steps, in order (Tumbelo4CanvasData.cpp).
    void bindStatusSprites();
    void bindBoard(sprite::DataLoader& loader);
    void bindFloatingNumbers();
    void bindMusicAndVolumes();
    void bindEffects();
    void bindCoins();
    void bindMapTemplates();
    void bindOutlines();

    // The profile's record key, "<name>\\" + what; false (reported on stderr) for a name that cannot
    // stand in front of a key.
    bool profileKey(const char* what, lang::String& key);
    // The challenge record of an area (1 to 10) and node index (0 to 34); null outside.
    ProgressRecord* challengeRecord(int area, int node);
    ProgressRecord* areaRecord(int area);
    // Puts the trophy sprite of a reward row at its place and size.
    void placeRewardTrophy(int row, bool dropping);
    // The count sign, count and title of a reward row, as reward sprites.
    void describeReward(int row);
    // A copy of a named sprite, shown, in the display list just beneath the trophy pictures and in the
    // reward sprites; null when the data has no such sprite.
    sprite::Sprite* addRewardCopy(const char* name);
    // The profile's coins as an int (0 without a record).
    int profileCoins() const;
    // A hidden sprite that only counts frames for a chain of end notices; made on first use.
    sprite::AnimateSprite& timerSprite(lang::Ref<sprite::AnimateSprite>& slot);

    std::string startupProblem_;
    // The timers of the fireworks and of the rewards' trophy list.
    lang::Ref<sprite::AnimateSprite> fireworksTimer_;
    lang::Ref<sprite::AnimateSprite> rewardTimer_;
};
