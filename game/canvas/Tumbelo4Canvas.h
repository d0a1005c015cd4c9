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
#include <string>
#include <vector>

#include "corelib/lang/String.h"
#include "corelib/util/Random.h"
#include "corelib/util/Vector.h"
#include "engine/GameCanvas2.h"
#include "game/board/SoundSink.h"
#include "game/canvas/BoardMirror.h"
#include "game/canvas/ScoreServiceProbe.h"

class BlockSprite;
class BlurContainer;
class Challenge;
class GameParlorDialog;
class Map;
class PopUpDialog;
struct UserData;

namespace sprite {
class AnimateSprite;
class DialogSprite;
class NumberSprite;
class ParticleSprite;
}  // namespace sprite
namespace window {
class Frame;
}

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

    // ---- The dispatcher (Tumbelo4CanvasDispatcher.cpp): every action string of the game goes through
    // one ordered chain of tests, and the first that takes it runs its branch. The branches are
    // spread by theme over Tumbelo4Canvas*Actions.cpp.

    // One action on its way through the chain: who sent it, its text and, after a prefix test, the
    // text with every occurrence of the prefix removed.
    struct ActionCall {
        lang::Object* sender;
        const lang::String& action;
        lang::String rest;
        // rest read as a number (blanks, a sign, digits; none gives 0), when it lies in [low, high].
        bool number(int low, int high, int& n) const;
        // The sender as a sprite or an animated sprite; null for another sender or none.
        sprite::Sprite* sprite() const;
        sprite::AnimateSprite* animated() const;
        // Cancels the animated sender's end notice.
        void clearNotice() const;
    };
    using ActionBranch = void (Tumbelo4Canvas::*)(const ActionCall&);
    // One test of the chain and the branch it runs.
    struct ActionRoute {
        enum Match { EXACT, ANY_CASE, PREFIX };
        // Where it runs: before the canvas monitor (and for one, on into the chain), or under it.
        enum Stage { UNLOCKED, UNLOCKED_THEN_CHAIN, LOCKED };
        Stage stage;
        Match match;
        const char* text;
        ActionBranch branch;
        bool matches(const lang::String& action) const;
    };
    // Every test in the order it is made.
    static const ActionRoute* actionRoutes(int& count);
    // The test that takes the action; null when only the engine's default handler sees it.
    static const ActionRoute* routeOf(const lang::String& action);
    // Runs the action's branch; an exception a branch throws is reported on stderr and goes no further.
    void handleAction(lang::Object* sender, const lang::String& action) override;

    // ---- Sound

    // Sound numbers, played through the sound sink (the canvas's own sounds unless a test set one).
    void playAudio(int n);
    void playAudioLoop(int n);
    void stopAudio(int n);
    // Null gives the sounds back to the canvas.
    void setSoundSink(SoundSink* sink);

    // ---- Profile

    // A copy taken under the canvas monitor, for the other threads.
    lang::String getProfileName();
    // Under the canvas monitor.
    void setProfileName(const lang::String& name);
    // The current profile's record; null before the data is bound.
    UserData* getUserData() const { return userData; }
    // A fresh record with the defaults of a profile that has played nothing, area 1 open and the
    // classic mode unlocked; holders of the old record must be given the new one.
    void initializeUserData();
    // Quitting: under the canvas monitor, and only once the data is bound (a quit during loading
    // touches nothing the loader has not built).
    void CleanUpForExit();
    // (awaiting flow)
    // The current profile's saved record into the profile record; false when it has none.
    bool ReadProfileData();
    // The profile record under the current profile's name; nothing for an empty name.
    void WriteProfileData();
    // The start menu's greeting with the profile name.
    void SetWelcomeText();

    // ---- Screens (Tumbelo4CanvasScreens.cpp)

    // Enters a front-end screen (1 start menu) and stores the game state; other values are only
    // stored.
    void switchState(int state);
    // (awaiting flow)
    // The play console laid out for the game mode and shown, or hidden.
    void showGameArea(bool show, bool keepFrames);
    // Back to the area map after a challenge, won or lost: recorded, saved, game state 4.
    void GoBackToAreaMap(bool won);
    // The area name as a number: 1 to 10 on an area map, 0 when empty.
    int getMapNumber();
    // The music of the game state, area and mode, or both music clips paused.
    void music(bool on);
    // Whether one of the dialogs that keep a game paused is visible.
    bool ADialogIsOpen();
    // Opens the next area and completes this one on the world map.
    void UnlockNextWorldMapArea();
    // The profile's coins on the area map's and the world map's coin displays.
    void UpdateCoinUI();
    // n above 0 starts n bursts; 0 or less launches the next of the running sequence.
    void ShowFireworks(int n);
    // A start-menu level picker one up or down, stored and shown in the parlor.
    void adjustStartingLevel(const char* prefix, int delta);
    // Enters a qualifying score in the local table and shows the table, then with global submits it to
    // the score service; the submission blocks, so the caller holds no canvas monitor.
    void setHighScore(bool global);

    // ---- Rewards and trophies
    // (awaiting flow)
    // The win animation of a trophy, or its wait in the queue.
    void ShowTrophyWin(int trophy);
    // The rewards screen's next trophy picture and next description, or all that are left.
    void ShowNextRewardTrophy(bool all);
    void ShowTrophyDescription(bool all);
    // Takes the rewards screen's pieces away.
    void CleanUpRewards();
    // The coin count-up's number and the console's coin number.
    void UpdateCoinWinUI(int coins);
    void UpdateConsoleCoinUI(int coins);
    // Arms the next step of the coin count-up and shows a sparkle.
    void ShowNextCoinWinBling();

    // ---- Play
    // (awaiting play)
    // A game of the game mode at a level: game state 16.
    void startGame(int level, int difficulty, int score);
    // The same level again, from its start.
    void restartLevel();
    // The game-over state, with or without its banner.
    void showGameOver(bool show);
    // Pauses play (game state 14) or, with no dialog open, resumes it.
    void togglepause();
    // The power-up tray from the profile's item counts.
    void PopulatePowerupTray();
    void SetLevelParameters();
    void ResetGrid(bool animate);
    void HideAllBlocks();
    void stopAllBlocks();
    void RandomizeSliderDirections();
    // Puzzles: the quest puzzle of the current challenge, the parlor's puzzles, the last click undone,
    // the best solution's text.
    void loadQuestPuzzleLevelData();
    void loadGameParlorPuzzleLevelData();
    void UndoPuzzleMove();
    void ShowPuzzleSolution();
    // What a press at a canvas point would remove, highlighted (hint) or marked (the code pressed, -1
    // for none); the marks counted and removed; the glow taken away.
    void DoHintHighlighting(int x, int y);
    int HighlightBlocksAt(int x, int y, int code);
    int CountRemovableBlocks();
    void RemoveBlocks(bool special);
    void ScrambleBoard();
    void GravityBombDestroy(int kind);
    void turnOffGlow();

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

    sprite::SpriteArray powerupStack;
    sprite::SpriteArray tray;
    // The code of the power-up that follows the pointer (-1 none) and its sprite, made from "iblocks".
    int placeablePowerup = -1;
    BlockSprite* placeablePowerupSprite = nullptr;

    // ---- Puzzles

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

    // ---- What the dispatcher's branches keep

    // Whether the score service answers, probed in the background at every game start.
    ScoreServiceProbe scoreService;
    // Opens a web page; the user's browser (openInBrowser) unless a test sets another.
    using LinkOpener = void (*)(const char* url);
    static void openInBrowser(const char* url);
    LinkOpener linkOpener = &Tumbelo4Canvas::openInBrowser;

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

    CanvasSounds canvasSounds_{*this};
    SoundSink* sounds_ = &canvasSounds_;
    // Read and written under the canvas monitor (getProfileName, setProfileName).
    lang::String profileName_;

private:
    // ---- The dispatcher's branches, in the order of the chain's tests

    // Before the canvas monitor: the score prompt's yes, the high-score dialog's buttons, the area
    // map's images loaded again (Tumbelo4CanvasNavigationActions.cpp, Tumbelo4CanvasRewardActions.cpp).
    void onYesGlobal(const ActionCall& call);
    void onHighScoreButton(const ActionCall& call);
    void onPreloadMap(const ActionCall& call);
    // Pop-ups, map screens, the game parlor and the profile list (Tumbelo4CanvasNavigationActions.cpp).
    void onPopUpOk(const ActionCall& call);
    void onShowAreaUnlockPopUp(const ActionCall& call);
    void onPuzzleChooserStart(const ActionCall& call);
    void onPuzzleChooserBack(const ActionCall& call);
    void onChangeProfile(const ActionCall& call);
    void onShowAreaMap(const ActionCall& call);
    void onMoveToNextWorldMapArea(const ActionCall& call);
    void onGameParlorButton(const ActionCall& call);
    // Coins, trophies, the rewards screen and the fireworks (Tumbelo4CanvasRewardActions.cpp).
    void onShowAreaTrophy(const ActionCall& call);
    void onShowNextFirework(const ActionCall& call);
    void onAnimateCoinToTotal(const ActionCall& call);
    void onCoinReachedLocation(const ActionCall& call);
    void onShowTrophyTitle(const ActionCall& call);
    void onShowTrophy(const ActionCall& call);
    void onSendTrophyToSun(const ActionCall& call);
    void onTrophyHoldAndFadeOut(const ActionCall& call);
    void onShowNextReward(const ActionCall& call);
    void onShowQuickTrophyDescriptions(const ActionCall& call);
    void onRewardsDone(const ActionCall& call);
    void onCoinWinNext(const ActionCall& call);
    void onCoinWinDone(const ActionCall& call);
    void onShowFalse(const ActionCall& call);
    // The rewards screen's continue, the quest end, the credits, the trophy room and the area map's
    // mini menu (Tumbelo4CanvasQuestEndActions.cpp).
    void onShowCredits(const ActionCall& call);
    void onCreditsExit(const ActionCall& call);
    void onRewardsContinue(const ActionCall& call);
    void onMiniMenu(const ActionCall& call);
    void onMiniInstructions(const ActionCall& call);
    void onMiniTrophyRoom(const ActionCall& call);
    void onMiniWorldMap(const ActionCall& call);
    void onMiniMainMenu(const ActionCall& call);
    void onQuestEndTrophies(const ActionCall& call);
    void onTrophyRoomClose(const ActionCall& call);
    // The shop's purchase, the challenge-failure dialog and the puzzle console and hint
    // (Tumbelo4CanvasShopActions.cpp).
    void onFadeBackToShop(const ActionCall& call);
    void onVerifyPurchase(const ActionCall& call);
    void onTooExpensive(const ActionCall& call);
    void onPurchaseYes(const ActionCall& call);
    void onPurchaseNo(const ActionCall& call);
    void onTooExpensiveOk(const ActionCall& call);
    void onRetryChallenge(const ActionCall& call);
    void onConsoleUndo(const ActionCall& call);
    void onExitChallenge(const ActionCall& call);
    void onUnlockCurrentChallenge(const ActionCall& call);
    void onHighlightBlockLocation(const ActionCall& call);
    void onClickOnBlockLocation(const ActionCall& call);
    // A quest node's challenge, shop or casino (Tumbelo4CanvasLaunchActions.cpp).
    void onLaunchChallenge(const ActionCall& call);
    // Game starts: the parlor, the challenge, the quick starts and the level pickers
    // (Tumbelo4CanvasStartActions.cpp).
    void onExitGameParlor(const ActionCall& call);
    void onStartClassic(const ActionCall& call);
    void onStartPuzzle(const ActionCall& call);
    void onStartCountdown(const ActionCall& call);
    void onStartRelapse(const ActionCall& call);
    void onStartStrategy(const ActionCall& call);
    void onStartSlider(const ActionCall& call);
    void onStartContinuous(const ActionCall& call);
    void onStartHeadToHead(const ActionCall& call);
    void onStartGame(const ActionCall& call);
    void onGreenStart(const ActionCall& call);
    void onRedStart(const ActionCall& call);
    void onYellowStart(const ActionCall& call);
    void onBigUp(const ActionCall& call);
    void onBigDown(const ActionCall& call);
    void onPerplexUp(const ActionCall& call);
    void onPerplexDown(const ActionCall& call);
    void onZagUp(const ActionCall& call);
    void onZagDown(const ActionCall& call);
    // Screens, profiles, the web links and the exit (Tumbelo4CanvasProfileActions.cpp).
    void onButtonWorldMap(const ActionCall& call);
    void onButtonStart(const ActionCall& call);
    void onMainMenu(const ActionCall& call);
    void onProfileCancel(const ActionCall& call);
    void onExitShop(const ActionCall& call);
    void onExitCasino(const ActionCall& call);
    void onAddFirstProfile(const ActionCall& call);
    void onAddNewProfile(const ActionCall& call);
    void onSubmitProfile(const ActionCall& call);
    void onProfileChosen(const ActionCall& call);
    void onCancelAddProfile(const ActionCall& call);
    void onUpsellQW(const ActionCall& call);
    void onUpsellTumbelo(const ActionCall& call);
    void onExit(const ActionCall& call);
    // Pause, the in-game menu and the dialogs it opens, play notices (Tumbelo4CanvasPauseActions.cpp).
    void onFadeFont(const ActionCall& call);
    void onHideAllBlocks(const ActionCall& call);
    void onHidePerpDialog(const ActionCall& call);
    void onPause(const ActionCall& call);
    void onMenu(const ActionCall& call);
    void onClosed(const ActionCall& call);
    void onResume(const ActionCall& call);
    void onCancel(const ActionCall& call);
    void onInstructions(const ActionCall& call);
    void onOptions(const ActionCall& call);
    void onHighScores(const ActionCall& call);
    void onMenuInAnyCase(const ActionCall& call);
    // The end of a game: the score prompts, the statistics, quitting and the replay
    // (Tumbelo4CanvasGameEndActions.cpp).
    void onNoGlobal(const ActionCall& call);
    void onNoSubmit(const ActionCall& call);
    void onStatsDone(const ActionCall& call);
    void onQuit(const ActionCall& call);
    void onYesReplay(const ActionCall& call);
    void onNoReplay(const ActionCall& call);

    // ---- What several branches share

    // The stored difficulty, 1 or 2.
    int difficultyOption();
    // A parlor start of the game mode at a level (clamped to the levels a game can start at).
    void startParlorGame(int mode, const ActionCall& call);
    // Any start: a probe of the score service, so that its answer is there when the game ends.
    void startGameNow(int level);
    // A new current profile and its record: the old one saved first unless it was deleted, the new
    // one read (or saved fresh), and every dialog that keeps the record given it.
    void switchProfile(const lang::String& name);
    void handRecordToDialogs();
    // The page of an option that names a web address, when it is one the game opens.
    void openLink(const char* option, const char* fallback);
    // Shows the named sprite when the data has it.
    void showNamed(const char* name);
    // The sprite's end notice aimed at the canvas with a new action string.
    void notifyAtEnd(sprite::AnimateSprite& s, const char* action);
    // The backdrop shown while one of the pausing dialogs is open, hidden otherwise.
    void showBackdropForDialogs();
    // Whether the high-score table is up, as a score that entered it leaves it.
    bool scoreTableShown();

    // The binding's steps, in order (Tumbelo4CanvasData.cpp).
    void bindStatusSprites();
    void bindBoard(sprite::DataLoader& loader);
    void bindFloatingNumbers();
    void bindMusicAndVolumes();
    void bindEffects();
    void bindCoins();
    void bindMapTemplates();
    void bindOutlines();
    // The prompts the dispatcher shows, hidden (Tumbelo4CanvasPromptBinding.cpp).
    void bindPrompts();

    std::string startupProblem_;
};
