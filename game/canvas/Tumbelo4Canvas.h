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
#include <future>
#include <set>
#include <string>
#include <vector>

#include "corelib/lang/String.h"
#include "corelib/util/Random.h"
#include "corelib/util/Vector.h"
#include "engine/FrameClock.h"
#include "engine/GameCanvas2.h"
#include "game/board/Board.h"
#include "game/board/SoundSink.h"
#include "game/canvas/BoardMirror.h"
#include "game/canvas/MusicSink.h"
#include "game/canvas/ServiceReachability.h"

class BlockSprite;
class BlurContainer;
class Challenge;
class GameParlorDialog;
class Map;
class PopUpDialog;
struct ProgressRecord;
class QuestPuzzle;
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
    static constexpr int kOutlineKinds = 3;
    // The outline grids: pieces at the grid points, on the vertical edges, on the horizontal edges.
    static constexpr int kOutlineCorners = 0;
    static constexpr int kOutlineVertical = 1;
    static constexpr int kOutlineHorizontal = 2;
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
    // The generator of the slider rows' directions; null gives back the system's.
    void setSystemRandom(SystemRandom* random) { systemRandom_ = random ? random : &SystemRandom::system(); }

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
    // the record's, or a value of another type, is not read (false, the record untouched): it is moved
    // aside under the profile's "userdata.damaged" and reported on stderr.
    bool ReadProfileData();
    // The most recently used profile ("MRUHSNAME") becomes current and its record is read; with none
    // (or a stored name that cannot be a key or is longer than the prompt allows), the name prompt
    // opens over the backdrop for the first profile.
    void LoadDefaultProfile();
    // The start menu's "welcomemessage": the welcome text and the profile name.
    void SetWelcomeText();
    // Saved data found damaged, kept aside and started afresh, told on the canvas's pop-up over the
    // backdrop; its OK leaves the backdrop as it found it.
    void ShowResetNotice(const lang::String& text);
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

    // ---- The frame tick and level flow (Tumbelo4CanvasFrame.cpp)

    // Render thread, under the canvas monitor for the whole tick: the pause request, the score and the
    // floating numbers, one step of the game state, the mode's frame, then the engine's tick.
    void nextFrame() override;

    // ---- Game start, game over, the overflow crack and restart (Tumbelo4CanvasGame.cpp)

    // A new game at level (from 1); a start score of 0 takes the level's default. Ends in state 16.
    void startGame(int level, int difficulty, int startScore);
    // False only hides "gameover" (after stopping the shake and dropping a held power-up); true enters
    // the game-over state 7.
    void showGameOver(bool show);
    // One tick of state 18: the crack runs outward from the marked cells, then the game is over.
    void updateCrack();
    // The current level again, from the score and power-up stack it started with.
    void restartLevel();
    // The board's odds of special blocks become those of the challenge.
    void takeOddsOf(const Challenge& c);
    // The coins that pass a lost challenge of an area (1 to 10); -1 when it cannot be passed.
    static int unlockPrice(int area, int challengeNumber);

    // ---- The puzzle frame and hints (Tumbelo4CanvasPuzzle.cpp)

    // The frame of the puzzle modes (3 and 8): blocks left, settling, solved or stuck, the hint run.
    void perplexerFrame();
    // Starts or steps the hint run: the next stored click is highlighted and clicked two frames on
    // ("HighlightBlockLocation"); after the last one the puzzle starts again.
    void ShowNextPuzzleHint();
    // Occupied cells other than unbreakable blocks.
    int countBlocksLeft() const;
    // Reads the parlor puzzles ("+gameparlorpuzzlelevels") once: their cells, names and count (0 when
    // the file is missing or damaged), and the option "NumLevels".
    void loadGameParlorPuzzleLevelData();
    // Reads the quest puzzle of the current area and challenge number: its cells, and its par and hint
    // steps when it has a solution. The loaded flag stays clear for a missing or short item.
    void loadQuestPuzzleLevelData();
    // The quest puzzle's data from a puzzle read (loadQuestPuzzleLevelData's second half).
    void takeQuestPuzzle(const QuestPuzzle& puzzle);
    // The block code of a cell of the current puzzle: the quest puzzle's in a quest puzzle game, else
    // parlor puzzle `puzzle` (from 1); -1 for a cell or puzzle that is not there.
    int LoadPuzzleColor(int row, int column, int puzzle);
    // The name of parlor puzzle `puzzle` (from 1); empty when there is none.
    lang::String getParlorPuzzleName(int puzzle);
    // Before a puzzle click: a snapshot of the board and the coins, lifetime coins and score.
    void AddPuzzleGrid();
    // Takes the last puzzle click back (not while the board settles).
    void UndoPuzzleMove();
    // Every block sprite placed and shown again from the board.
    void ResetPuzzleGrid();
    // The sum of the profile's best scores of every parlor puzzle.
    int GetPuzzleHighscore();
    // The best solution against the player's clicks, on the rewards screen (puzzle mode only); shown
    // once however often it is asked for.
    void ShowPuzzleSolution();

    // ---- Power-ups, the tray and the countdown's bomb stack (Tumbelo4CanvasTray.cpp)

    // Builds the twelve slots on the first call; every call brings each slot up to date with the
    // profile's item counts and the game mode.
    void PopulatePowerupTray();
    // Shows or hides every slot sprite that exists.
    void ShowInventoryPowerups(bool show);
    // The placeable power-up (12, 14 or 15) follows the pointer until a board press places it.
    void ActivatePlaceablePowerup(int code);
    // Drops a held power-up unused: hides it and refreshes the tray.
    void dropPlaceablePowerup();
    // Uses one item of the slot's kind; a slot showing no power-up changes nothing.
    void DecrementItemCount(int slot);
    // Uses one placed super bomb or blaster (12, 14, 15).
    void DecrementItemCountPlaceablePowerup(int code);
    // A colour bomb onto the countdown's stack (-1: a colour in play); nothing when the stack is full.
    void addTrayPowerup(int code);
    // Takes a place off the stack; the places above slide down.
    void removeTrayPowerup(int place);
    // Empties the stack, each sprite out of the display list.
    void clearPowerupStack();
    // The item a tray slot shows; -1 for none.
    static int itemOfTrayCode(int code);
    static int emptyFrameOfSlot(int slot);

    // ---- The board press (Tumbelo4CanvasPress.cpp)

    // Input thread, under the canvas monitor: the dialogs first, then the press's meaning in play.
    bool OnMouseDown(window::Event* e, lang::Object*& hit, lang::String& action) override;
    // Adds 1 to the profile's count of the trophy and the id to the trophies won.
    void awardTrophy(int id);

    // ---- Board input, pause and the hint highlight (Tumbelo4CanvasInput.cpp)

    // Ends a held push cover, then the engine's handling.
    bool OnMouseUp(window::Event* e, lang::Object*& hit, lang::String& action) override;
    // Hover highlight, the held power-up following the pointer, the tray's tooltip.
    bool OnMouseMove(window::Event* e, lang::Object*& hit, lang::String& action) override;
    // Push, pause and resume keys, and the developer keys once the developer code is typed.
    bool OnKeyDown(window::Event* e, lang::Object*& hit, lang::String& action) override;
    // Pauses at once, or resumes unless a dialog is open.
    void togglepause();
    // Highlights what a press at the point would remove (with the held power-up's code, -1 none).
    void DoHighlighting(int x, int y, int code);
    // The hint's highlight with the outline glow around the group.
    void DoHintHighlighting(int x, int y);
    // The outline of the marked cells; turnOffGlow hides every outline sprite.
    void DoBlockGlow();
    void turnOffGlow();
    // Gives an outline sprite the named picture and shows it.
    void setGlow(sprite::Sprite* piece, const char* imageName);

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
    // (The quest flag is the board's: set on the world map, cleared in the game parlor.)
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

    // ---- Options read at binding (the difficulty and "specialFX" are the board's)

    bool showLinkOption = false;
    // "hiliteBlocks": the hover and hint highlights.
    bool highlightOption = false;

    // ---- The board on the screen: its geometry, block and pop templates, and the block, slider-row
    // and pop sprites that mirror the board's cells (the board's rules keep the block, mark and kind
    // grids, the column range and the slider rows' directions and offsets)

    BoardMirror boardMirror;
    // The board's frame, "fancy": it holds the block and pop sprites and places the board.
    BlurContainer* boardFrame = nullptr;
    // The game mode's title, "fancy/consolemodetitles": on the board's backing, under the blocks.
    sprite::AnimateSprite* modeTitles = nullptr;
    // The spark drawn over bombs, "BombOverlay"; held, out of the display list.
    sprite::AnimateSprite* bombOverlay = nullptr;
    // The outline of a highlighted group: [kind][column][row], row 0 at the bottom.
    sprite::Sprite* outlineEdges[kOutlineKinds][BoardMirror::kMostColumns][BoardMirror::kMostRows] = {};
    // The cell the outline walk is examining.
    int outlineColumn = -1;
    int outlineRow = -1;

    // ---- The game and its level: the board's rules keep the game state, mode, score, level, lines,
    // the level's counters, the settling flags, the hourglass and the random generator of play
    // (board.gameState, board.score, ...); the canvas keeps what only the screens need.

private:
    // The board's side of the canvas (Tumbelo4CanvasBoard.cpp): its sprites, numbers and banners, the
    // canvas operations its rules call, its sounds (wherever the canvas's go) and the frame clock.
    class BoardScreen : public BoardView {
    public:
        explicit BoardScreen(Tumbelo4Canvas& canvas) : canvas_(canvas) {}
        BoardSprite& block(int column, int row) override;
        BoardSprite& edge(int row) override;
        void pop(int column, int row, int code) override;
        void burst(int column, int row, int code, int count, int spread, int speed) override;
        void radialBurst(int column, int row, int code) override;
        int setBonusNumber(int index, int value) override;
        void showBonusNumber(int index, int x, int y) override;
        void hideFadedBonusNumbers() override;
        int getShownScore() override;
        void showScore(int value) override;
        int getShownLinesLeft() override;
        void showLinesLeft(int value) override;
        void showLevel(int value) override;
        void showBanner(Banner banner) override;
        void showChallengeTitle(const lang::String& title) override;
        void showPushCover(bool top, bool on) override;
        void enablePushCover(bool top, bool on) override;
        void showPauseMeter(bool on) override;
        void updatePauseMeter(int framesLeft) override;
        void resetBoardShake() override;
        void pauseNotifications(bool paused) override;

    private:
        void showNumber(const char* name, int value);
        int shownNumber(const char* name);
        Tumbelo4Canvas& canvas_;
    };
    class BoardCalls : public BoardHost {
    public:
        explicit BoardCalls(Tumbelo4Canvas& canvas) : canvas_(canvas) {}
        void music(bool on) override;
        void showModeTitle(bool quest) override;
        void refreshHoverHighlight() override;
        void forgetHoverPosition() override;
        void showToughBlockCoin(int row, int column) override;
        void awardTrophy(int id) override;
        int getParlorPuzzleCount() override;
        lang::String getParlorPuzzleName(int puzzle) override;
        int LoadPuzzleColor(int row, int column, int puzzle) override;
        void clearPuzzleUndo() override;
        void snapshotPowerupStack() override;

    private:
        Tumbelo4Canvas& canvas_;
    };
    class BoardSounds : public SoundSink {
    public:
        explicit BoardSounds(Tumbelo4Canvas& canvas) : canvas_(canvas) {}
        void play(int n) override { canvas_.playAudio(n); }
        void loop(int n) override { canvas_.playAudioLoop(n); }
        void stop(int n) override { canvas_.stopAudio(n); }

    private:
        Tumbelo4Canvas& canvas_;
    };
    class BoardTime : public BoardClock {
    public:
        explicit BoardTime(Tumbelo4Canvas& canvas) : canvas_(canvas) {}
        unsigned long now() override { return canvas_.frameClock().now(); }

    private:
        Tumbelo4Canvas& canvas_;
    };

    class BoardChance : public SystemRandom {
    public:
        explicit BoardChance(Tumbelo4Canvas& canvas) : canvas_(canvas) {}
        double fraction() override { return canvas_.systemRandom_->fraction(); }

    private:
        Tumbelo4Canvas& canvas_;
    };

    BoardScreen boardScreen_{*this};
    BoardCalls boardCalls_{*this};
    BoardSounds boardSounds_{*this};
    BoardTime boardTime_{*this};
    BoardChance boardChance_{*this};
    // The system generator the slider's rows draw from; tests replace it (setSystemRandom).
    SystemRandom* systemRandom_ = &SystemRandom::system();

public:
    Board board{boardScreen_, boardCalls_, boardSounds_, boardTime_, boardChance_};
    // Set to 1 by startGame; the level shown is board.level - firstLevel + 1.
    int firstLevel = 0;
    // The seed of the current board, kept to build it again.
    int boardSeed = 0;
    // Frames left in the game-over state.
    int gameOverCountdown = 0;
    // The board shakes while the countdown runs from 20.
    bool boardShake = false;
    int boardShakeCountdown = 0;
    // Re-entry guard of the highlight routines.
    bool highlighting = false;

    // ---- Pause, menus and keys (Tumbelo4CanvasInput.cpp)

    // Set by pause (on the main thread), honoured by the frame tick.
    std::atomic<bool> pauseRequest{false};
    int stateBeforePause = 0;
    // The game state in which the pause or the in-game menu was opened (14 for a pause).
    int menuReturnState = 0;
    // The last pointer position over the canvas; -1 when forgotten.
    int pointerX = -1;
    int pointerY = -1;
    // Set for the rest of the run once the developer code (a setting) has been typed.
    bool developerFlag = false;
    // The last four keys typed and a terminating zero.
    char lastKeys[5] = {};

    // ---- Power-ups and the tray (each element held by the display list)

    sprite::SpriteArray powerupStack;
    sprite::SpriteArray tray;
    // The code of the power-up that follows the pointer (-1 none) and its sprite, made from "iblocks".
    int placeablePowerup = -1;
    BlockSprite* placeablePowerupSprite = nullptr;
    // The power-up stack's codes when the level started, replayed by restartLevel; -1 for an empty
    // place.
    int stackAtLevelStart[kStackPlaces] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};

    // ---- Puzzles

    // The parlor puzzles: their count (0: not loaded), their cells as the puzzle chooser takes them
    // (entry 0 the count, then per puzzle its number and 192 stored codes) and their names
    // (lang::String; the list exists once they were read).
    int parlorPuzzleCount = 0;
    lang::IntArray parlorPuzzleCells;
    util::Vector* parlorPuzzleList = nullptr;  // owned
    // The current quest puzzle's stored codes, row x 12 + column; its par (0: none) and solution.
    lang::IntArray questPuzzleCells;
    // One click of a puzzle's stored solution (row 0 at the bottom).
    struct PuzzleClick {
        int row = 0;
        int column = 0;
    };
    std::vector<PuzzleClick> hintSteps;
    int puzzlePar = 0;
    bool questPuzzleLoaded = false;
    // (The hint mode is the board's hintPlaying.)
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

    // Whether the score service answers, as the last free game's start found out.
    ServiceReachability& getScoreService() { return scoreService_; }

    // Opens a web page; the user's browser (openInBrowser) unless a test sets another.
    using LinkOpener = void (*)(const char* url);
    static void openInBrowser(const char* url);
    LinkOpener linkOpener = &Tumbelo4Canvas::openInBrowser;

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

    // The canvas clock's milliseconds (timeGetTime; the harness's clock in tests).
    int timeGetTime() { return static_cast<int>(frameClock().now()); }

    CanvasSounds canvasSounds_{*this};
    SoundSink* sounds_ = &canvasSounds_;
    CanvasMusic canvasMusic_{*this};
    MusicSink* music_ = &canvasMusic_;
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
    void onProfileDeleted(const ActionCall& call);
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
    // A quick start: free play of the mode at a level, the start menu left for the play console.
    void startQuickGame(int mode, int level);
    // Any start, at the stored difficulty.
    void startGameNow(int level);
    // A new current profile and its record: the old one saved first unless it was deleted, the new
    // one read (or saved fresh), and every dialog that keeps the record given it.
    void switchProfile(const lang::String& name);
    // The current profile stops being current once the profile list has deleted it from the store:
    // no later save may bring its record back, nor hand it to a profile made again under its name.
    void forgetDeletedProfile();
    void handRecordToDialogs();
    // The web address an option names (empty by default), normalised; "" when it names none the game
    // opens.
    std::string linkAddress(const char* option);
    // Opens the page of linkAddress(option), when there is one.
    void openLink(const char* option);
    // Shows the named sprite when the data has it.
    void showNamed(const char* name);
    // The sprite's end notice aimed at the canvas with a new action string.
    void notifyAtEnd(sprite::AnimateSprite& s, const char* action);
    // The backdrop shown while one of the pausing dialogs is open, hidden otherwise.
    void showBackdropForDialogs();
    // The "Paused" ribbon, wider than the in-game menus, shows while paused with neither menu over it.
    void showPauseRibbon();
    // Whether the high-score table is up, as a score that entered it leaves it.
    bool scoreTableShown();

    // The frame tick's steps (Tumbelo4CanvasFrame.cpp).
    void shimmerBonusBlocks();
    void stepFloatingNumbers();
    void stepGameState();
    void runModeFrame();
    void levelStartStep();
    void recordFreePlayLevel();
    int rowBonus(int row);
    void levelClearBonusStep();
    void levelEndDelayStep();
    void showCountdownStatistics();
    void gameOverStep();
    // Melts a visible banner away over the frames.
    void meltBanner(sprite::Sprite* banner, int frames);
    // The picture of the label over the lines-left number.
    void setConsoleLabel(const char* imageName);

    // The press's parts (Tumbelo4CanvasPress.cpp): what was pressed and what it fired.
    struct Press {
        int code = BLOCK_EMPTY;  // the code acted on; -1 for a power-up used from the stack or tray
        bool special = false;
        bool onBoard = false;
        bool fired = false;  // a gravity bomb went off: a press that marks little but is no miss
        int kind = 0;        // the pressed cell's relapse kind
    };
    bool boardPress(int x, int y, Press& press);
    bool stackPress(int x, int y, Press& press);
    bool trayPress(int x, int y, Press& press);
    // The removal of what the press marked; false when it removed nothing.
    bool removePressed(window::Event* e, const Press& press);
    void awardBoardEmptied(int x, int y, int removed, const Press& press);
    void awardPressTrophy(int id);
    void countMiss();

    // Input (Tumbelo4CanvasInput.cpp).
    void rememberKey(int key);
    bool developerKey(int key);
    void pauseCoinWinAnimation(bool paused);
    // Marks what a press would remove, without effects; fewer than three cells (but a super bomb's)
    // are unmarked. Returns the code acted on.
    int markHover(int x, int y, int code);

    // The tray's count sprites (Tumbelo4CanvasTray.cpp): shown for 2 or more.
    sprite::NumberSprite* trayCount(int slot);
    void showTrayCount(int slot, int count);

    // Puzzles (Tumbelo4CanvasPuzzle.cpp).
    void puzzleSolved();
    void setUndoButton(bool shown, bool enabled);
    // The puzzle hint slot empty while a click can be undone, usable again at the start.
    void showHintSlot(bool usable);
    // The parlor puzzle of the current level (the level counts on past the last puzzle).
    int currentParlorPuzzle() const;

    // The score service's reachability, tested off the render thread.
    ServiceReachability scoreService_;
    // When the pause began (canvas clock): the level clock is moved on by the pause's length.
    int pausedAt_ = 0;
    // The hint run's watch over a click that never comes: frames waited, whether the board has come
    // to rest after the click, and whether this hint was armed again already.
    int hintWaitFrames_ = 0;
    bool hintClickSettled_ = false;
    bool hintRetried_ = false;
    // The best-solution text last shown: while the rewards screen still lists it, it is not made
    // again (a press during the trophy list and the list's end both ask for it).
    lang::Ref<sprite::SpriteBase> puzzleSolutionText_;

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
    // Whether the backdrop was up before a reset notice showed over it.
    bool backdropBeforeNotice_ = false;
    // The start-up check's proof of the bound pictures, run beside the load of the data file.
    std::future<std::set<std::string>> pictureProof_;
    // The timers of the fireworks and of the rewards' trophy list.
    lang::Ref<sprite::AnimateSprite> fireworksTimer_;
    lang::Ref<sprite::AnimateSprite> rewardTimer_;
};
