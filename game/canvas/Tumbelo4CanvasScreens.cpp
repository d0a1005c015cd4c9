// The screens the canvas shows: the five front-end screens, the play console laid out for a mode or
// cleared, the way back from a challenge, the area maps with their console skins, the music of each
// screen, the console's frame and mode title, the challenge-failure hint and the effect list.

#include <optional>
#include <string>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/DialogSprite.h"
#include "engine/NumberSprite.h"
#include "game/canvas/BlockPopSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/quest/Challenge.h"
#include "game/quest/GameParlorDialog.h"
#include "game/quest/Map.h"
#include "toolkit/AudioClip.h"
#include "toolkit/Image.h"

namespace {

// Moves the canvas from one screen to another and keeps the board, maps, console and music in
// step. switchState hides what the new screen doesn't use, calls showGameArea to clear the console
// and records the state in board.gameState. Because music picks its tune from that state, the
// state has to be set before music is turned on. GoBackToAreaMap records a challenge's result,
// saves the profile and returns through switchState. LoadAreaMap fills the map and reskins the
// console for the area.
constexpr int kFlashlightStyle = 2;
// The flashlight and the dark overlay stop this far inside the overlay's edge.
constexpr int kOverlayInset = 17;
constexpr int kModeTitleX = 189;
constexpr int kModeTitleY = 90;
constexpr int kRelapseModeTitleY = 250;
constexpr int kParlorSkin = 11;

// The two arrays run in parallel: picture i belongs to piece i, so their order must change
// together. A skin number or area name is appended to the picture's name, as in "+iConsoleTop11"
// for the parlor.
const char* const kConsolePieces[] = {"consoletop", "consolebottom", "consoleright", "consoleleft"};
const char* const kConsolePictures[] = {"+iConsoleTop", "+iConsoleBottom", "+iConsoleRight", "+iConsoleLeft"};

}  // namespace

// A name without a sprite is passed over, so callers can list optional sprites without checking
// them.
void Tumbelo4Canvas::showNamed(const char* name, bool on) {
    if (sprite::SpriteBase* s = getSpriteBase(name)) s->show(on);
}

void Tumbelo4Canvas::disableNamed(const char* name) {
    // A hidden button is disabled already, and a state change would show it.
    auto* button = bound<sprite::ButtonSprite>(name);
    if (button && button->visible()) button->enable(false);
}

// Changes to one of the five front-end screens. The old state stays in board.gameState until the
// new screen is nearly set up, and the start menu's case relies on that. A state without a case of
// its own has just its number recorded.
void Tumbelo4Canvas::switchState(int state) {
    lang::Lock lock(*this, true);
    const bool areaMapScreen = state == STATE_AREA_MAP || state == STATE_AREA_MAP_AGAIN;
    // Screens 3 and 4 hold the area map's monitor for the whole entry, like its reload does.
    std::optional<lang::Lock> mapLock;
    // The map's monitor is taken after the canvas's and, being declared later, is released first.
    // Code that needs both should take them in this order, or two threads could block each other.
    if (areaMapScreen && areaMap) mapLock.emplace(*areaMap);
    // Every screen with a case here starts from the same base: notices run again, and a shake is
    // stopped with the board put back home, since it may have been caught off its place.
    const auto commonSteps = [this] {
        pauseNotifications(false);
        boardShakeCountdown = 0;
        boardShake = false;
        if (boardFrame) boardFrame->setPosition(kBoardHomeX, kBoardHomeY);
    };
    // Not used by the area map screens, which still need the area: LoadAreaMap is called with
    // areaName there.
    const auto clearQuestPlace = [this] {
        challengeNumber = -1;
        areaName = "";
    };
    switch (state) {
        case STATE_START_MENU:
            commonSteps();
            // The current profile is saved before LoadDefaultProfile runs, so that its progress is
            // written first.
            WriteProfileData();
            showNamed("blackdrop", false);
            LoadDefaultProfile();
            showNamed("pausing", false);
            leaveToParlor = false;
            clearQuestPlace();
            // The first entry, from setData, shows the start menu as the data made it.
            if (board.gameState != STATE_LOADING && startMenu) startMenu->fadeIn();
            showGameArea(false, false);
            if (worldMap) worldMap->show(false);
            if (areaMap) areaMap->show(false);
            if (gameParlor) gameParlor->show(false);
            showNamed("buttonminimenu", false);
            music(false);
            break;
        case STATE_WORLD_MAP:
            for (const char* banner : {"bonus", "timeup"}) {
                if (auto* s = bound<sprite::Sprite>(banner)) s->unloadImage();
            }
            commonSteps();
            board.questFlag = true;
            showNamed("blackdrop", false);
            showNamed("pausing", false);
            leaveToParlor = false;
            clearQuestPlace();
            if (worldMap) worldMap->fadeIn();
            if (startMenu) startMenu->show(false);
            if (areaMap) areaMap->show(false);
            if (gameParlor) gameParlor->show(false);
            showGameArea(false, false);
            showNamed("buttonminimenu", false);
            // Set here and not just at the end of the method, because music chooses the tune from
            // board.gameState and would otherwise pick the one for the screen being left.
            board.gameState = STATE_WORLD_MAP;
            music(true);
            break;
        case STATE_AREA_MAP:
        case STATE_AREA_MAP_AGAIN:
            commonSteps();
            showNamed("blackdrop", false);
            showNamed("pausing", false);
            leaveToParlor = false;
            if (worldMap) worldMap->show(false);
            if (startMenu) startMenu->show(false);
            showGameArea(false, false);
            // The first entry loads the area's background, map and console skin. Coming back keeps
            // the loaded map, with what was just recorded on it, and closes the shop and casino
            // dialogs.
            if (state == STATE_AREA_MAP) {
                LoadAreaMap(areaName);
            } else {
                showNamed("shopdlg", false);
                showNamed("casinodlg", false);
            }
            if (gameParlor) gameParlor->show(false);
            if (areaMap) areaMap->fadeIn();
            if (auto* miniMenu = bound<sprite::ButtonSprite>("buttonminimenu")) {
                miniMenu->enable(true);
                miniMenu->show(true);
            }
            // As on the world map, the state has to be in place before music reads it.
            board.gameState = state;
            music(true);
            break;
        case STATE_GAME_PARLOR:
            commonSteps();
            board.questFlag = false;
            showNamed("blackdrop", false);
            showNamed("pausing", false);
            leaveToParlor = false;
            clearQuestPlace();
            if (worldMap) worldMap->show(false);
            if (startMenu) startMenu->show(false);
            if (areaMap) areaMap->show(false);
            showGameArea(false, false);
            // The parlor gets the player's item counts before it fades in, so it opens up to date.
            if (gameParlor && userData) gameParlor->update(userData->itemCounts);
            if (gameParlor) gameParlor->fadeIn();
            showNamed("buttonminimenu", false);
            // The parlor belongs to no area, so LoadAreaMap doesn't run for it and the console
            // gets its own skin, number 11, here.
            for (int i = 0; i < 4; ++i) {
                auto* piece = bound<sprite::Sprite>(kConsolePieces[i]);
                if (!piece) continue;
                lang::Ref<window::Image> picture = lang::Ref<window::Image>::adopt(
                    new window::Image(lang::String(kConsolePictures[i]) + kParlorSkin));
                piece->setImage(picture.get());
            }
            break;
        default:
            break;
    }
    board.gameState = state;
}

// Lays the play console out for the current mode, or clears it when show is false. keepBlockFrames
// matters just for showing: it leaves the block sprites' types as they are. Mode, quest flag and
// challenge must be set before a showing call, since they decide which parts appear.
void Tumbelo4Canvas::showGameArea(bool show, bool keepBlockFrames) {
    lang::Lock lock(*this, true);
    // Hiding a button disables it.
    const auto showButton = [this](const char* name, bool visible, bool enabled) {
        if (auto* button = bound<sprite::ButtonSprite>(name)) {
            if (visible) {
                button->show(true);
                button->enable(enabled);
            } else {
                button->show(false);
            }
        }
    };
    if (!show) {
        // The tray numbers are named from 1, so the loop runs from 1 to kTraySlots inclusive.
        for (int n = 1; n <= kTraySlots; ++n)
            showNamed(("poweruptraynum" + std::to_string(n)).c_str(), false);
        showNamed("challengename", false);
        for (const char* cover : {"bcover", "bcovertop"}) {
            if (auto* button = bound<sprite::ButtonSprite>(cover)) {
                // The state is reset before hiding, because a state change would bring the button
                // back on the screen.
                button->setState(sprite::ButtonSprite::BUTTON_UP);
                button->show(false);
            }
        }
        for (sprite::Sprite* s :
             {static_cast<sprite::Sprite*>(coinWinSign), static_cast<sprite::Sprite*>(coinWinNumber),
              static_cast<sprite::Sprite*>(coinWinAnimation), playAreaOverlay, flashlight}) {
            if (s) s->show(false);
        }
        ShowConsoleFrame(false);
        ShowInventoryPowerups(false);
        showNamed("consolebombholder", false);
        ShowConsoleCoinUI(false);
        ShowModeTitle(false);
        for (const char* name : {"consoletrophyholder", "consoletrophyholderpulse",
                                 "consoletrophyholderbevel", "consolescore", "consolelinesleft"})
            showNamed(name, false);
        showButton("buttonconsoleundo", false, false);
        for (const char* piece : kConsolePieces) showNamed(piece, false);
        if (boardFrame) boardFrame->show(false);
        showNamed("score", false);
        // Hidden too (hiding disables): their disabled look would stay over the screens below.
        showNamed("bpause", false);
        showNamed("bmenu", false);
        for (const char* name : {"level", "linesleft", "levelholderbox", "timeup", "levelstats"})
            showNamed(name, false);
        board.ShowPauseMeter(false);
        clearPowerupStack();
        return;
    }

    if (board.questFlag && challenge) {
        if (challenge->field(Challenge::STYLE) == kFlashlightStyle) {
            const bool large = userData && userData->itemCounts[ITEM_LARGE_FLASHLIGHT] >= 1;
            // The member is replaced only when the sprite exists; otherwise the flashlight used
            // before stays in place.
            if (auto* light = bound<sprite::Sprite>(large ? "flashlightlarge" : "flashlight"))
                flashlight = light;
            if (flashlight && playAreaOverlay) {
                // The inset comes off both sides, so the size shrinks by 34: an overlay of 300 by
                // 500 leaves a clip of 266 by 466.
                util::RectangleNM inside(playAreaOverlay->getX() + kOverlayInset,
                                         playAreaOverlay->getY() + kOverlayInset,
                                         playAreaOverlay->getWidth() - 2 * kOverlayInset,
                                         playAreaOverlay->getHeight() - 2 * kOverlayInset);
                flashlight->setClip(&inside);
                playAreaOverlay->show(true);
                flashlight->show(true);
            }
        } else {
            // Another challenge style may follow a flashlight one, so overlay and light are taken
            // away again.
            if (playAreaOverlay) playAreaOverlay->show(false);
            if (flashlight) flashlight->show(false);
        }
    }
    board.bottomLinePushed = false;
    showNamed("buttonminimenu", false);
    for (int row = 0; row < boardMirror.rows; ++row) {
        for (int column = 0; column < boardMirror.columns; ++column) {
            BlockSprite* block = boardMirror.blockAt(row, column);
            if (!block) continue;
            // Slider mode keeps the positions its blocks already have. In the other modes each
            // block is put back on its cell.
            if (board.gameMode != MODE_SLIDER) boardMirror.placeAtCell(*block, row, column);
            // The pop sprite follows its block's position, whichever way that was set, so a later
            // pop appears over the block.
            if (BlockPopSprite* pop = boardMirror.popAt(row, column))
                pop->setPosition(block->getX(), block->getY());
        }
    }
    ShowConsoleFrame(true);
    // A quest challenge starts from zero. The shown number is reset along with board.score because
    // ShowChallengeRewards adds that number to the quest score.
    if (board.questFlag) {
        board.score = 0;
        if (auto* shown = bound<sprite::NumberSprite>("score")) shown->setNumber(0);
        ShowInventoryPowerups(true);
        ShowConsoleCoinUI(true);
    }
    ShowModeTitle(true);
    if (board.questFlag || board.gameMode == MODE_COUNTDOWN) showNamed("consolebombholder", true);
    if (board.questFlag) {
        showNamed("consoletrophyholder", true);
        showNamed("consoletrophyholderbevel", true);
        if (auto* pulse = bound<sprite::AnimateSprite>("consoletrophyholderpulse")) {
            pulse->setFrame(0);
            pulse->setLoopRange(0, pulse->getNumFrames() - 1);
            pulse->setFrameRate(2, 0);
            // With effects off the step is 0, so the pulse is shown but stands still.
            pulse->setFrameStep(board.effectsOn ? 1 : 0, true);
            pulse->show(true);
        }
    }
    showNamed("consolescore", true);
    if (auto* linesLabel = bound<sprite::Sprite>("consolelinesleft")) {
        // One label serves for what is counted in the mode: seconds in countdown, blocks in
        // puzzle, lines in continuous, and lines left in the rest.
        const char* picture = board.gameMode == MODE_COUNTDOWN    ? "+iConsoleSeconds"
                              : board.gameMode == MODE_PUZZLE     ? "+iConsoleBlocks"
                              : board.gameMode == MODE_CONTINUOUS ? "+iConsoleLines"
                                                                  : "+iConsoleLinesLeft";
        lang::Ref<window::Image> image =
            lang::Ref<window::Image>::adopt(new window::Image(lang::String(picture)));
        linesLabel->setImage(image.get());
        linesLabel->show(true);
    }
    // The undo button appears in puzzle mode alone, and can be pressed only when a saved grid is
    // there to go back to.
    if (board.gameMode == MODE_PUZZLE) showButton("buttonconsoleundo", true, puzzleUndoGrids.size() > 0);
    for (const char* piece : kConsolePieces) showNamed(piece, true);
    if (boardFrame) boardFrame->show(true);
    if (gameParlor) gameParlor->show(false);
    showNamed("score", true);
    if (auto* pause = bound<sprite::ButtonSprite>("bpause")) pause->enable(true);
    showButton("bmenu", true, true);
    // Level and its holder belong to play outside the quest.
    if (!board.questFlag) {
        showNamed("level", true);
        showNamed("levelholderbox", true);
    }
    showNamed("pausing", false);
    showNamed("linesleft", true);
    for (const char* name : {"timeup", "levelstats", "blackdrop"}) showNamed(name, false);
    if (!keepBlockFrames) {
        for (int row = 0; row < boardMirror.rows; ++row) {
            for (int column = 0; column < boardMirror.columns; ++column) {
                // The board's codes are indexed by column and then row, while the mirror's sprites
                // are asked for by row and then column. A code of -1 is passed over and the sprite
                // keeps its type.
                const int code = board.blocks[column][row];
                BlockSprite* block = boardMirror.blockAt(row, column);
                if (block && code != -1) block->setType(code);
            }
        }
    }
    // The two puzzle modes and bonus levels start without the cover button.
    if (board.gameMode != MODE_PUZZLE && board.gameMode != MODE_GENERATED_PUZZLE && !board.bonusLevel) {
        if (auto* cover = bound<sprite::ButtonSprite>("bcover")) {
            cover->setState(sprite::ButtonSprite::BUTTON_UP);
            cover->show(true);
        }
    }
    if (boardFrame) {
        // Both requests are cleared before the refresh, so the board is drawn again without the
        // blur.
        boardFrame->blurRequest = false;
        boardFrame->forceCompositing = false;
        boardFrame->refresh();
    }
    // Relapse gets a second cover button besides the one above.
    if (board.gameMode == MODE_RELAPSE) {
        if (auto* coverTop = bound<sprite::ButtonSprite>("bcovertop")) {
            coverTop->setState(sprite::ButtonSprite::BUTTON_UP);
            coverTop->show(true);
            coverTop->enable(true);
        }
    }
}

// Leaves a finished challenge: records the result on the map and in the profile, saves, and shows
// the area map again without reloading it.
void Tumbelo4Canvas::GoBackToAreaMap(bool won) {
    lang::Lock lock(*this, true);
    music(false);
    for (sprite::Sprite* s :
         {static_cast<sprite::Sprite*>(coinWinSign), static_cast<sprite::Sprite*>(coinWinNumber),
          static_cast<sprite::Sprite*>(coinWinAnimation)}) {
        if (s) s->show(false);
    }
    if (areaMap) {
        if (won) {
            // The order counts, as && stops at the first false. RecordChallengeSuccess runs only
            // when both checks before it return false, and the next world map area opens only when
            // it returns true.
            if (!areaMap->CheckForGameParlorUnlock() && !areaMap->CheckForExplanation() &&
                areaMap->RecordChallengeSuccess())
                UnlockNextWorldMapArea();
            if (ProgressRecord* record = challengeRecord(getMapNumber(), challengeNumber)) {
                // Keeps the best score, and at least 1 for a win, so a won challenge never stays
                // at 0. With a best of 300, a score of 500 is stored and one of 200 is not; a
                // first win with 0 points is stored as 1.
                if (board.score > record->bestResult) record->bestResult = board.score;
                if (record->bestResult < 1) record->bestResult = 1;
            }
            UpdateCoinUI();
        } else {
            areaMap->RecordChallengeFailure();
        }
    }
    // Saved after the result is recorded and before the screen changes, so the file holds this
    // challenge's outcome.
    WriteProfileData();
    switchState(STATE_AREA_MAP_AGAIN);
}

// Loads the map and its skin by the area's name: area "3" uses "+iBackground3" and
// "+iConsoleTop3". Without a map nothing happens, and the console keeps its old skin too.
void Tumbelo4Canvas::LoadAreaMap(const lang::String& area) {
    lang::Lock lock(*this, true);
    if (!areaMap) return;
    lang::Ref<window::Image> background =
        lang::Ref<window::Image>::adopt(new window::Image(lang::String("+iBackground") + area));
    areaMap->initialize(background.get(), area, userData, getUser());
    for (int i = 0; i < 4; ++i) {
        auto* piece = bound<sprite::Sprite>(kConsolePieces[i]);
        if (!piece) continue;
        lang::Ref<window::Image> picture =
            lang::Ref<window::Image>::adopt(new window::Image(lang::String(kConsolePictures[i]) + area));
        piece->setImage(picture.get());
    }
}

// Null brings back the canvas's own sink, so music_ always has a target after this call. The
// pointer is kept, so a sink passed in must stay alive until another replaces it.
void Tumbelo4Canvas::setMusicSink(MusicSink* sink) {
    music_ = sink ? sink : &canvasMusic_;
}

// The canvas's own sink passes each call on to one of its clips. A clip that doesn't exist is
// skipped, so the game runs on without music.
void Tumbelo4Canvas::CanvasMusic::pause(int clip) {
    if (window::AudioClip* c = canvas_.musicClips[clip]) c->pause();
}

void Tumbelo4Canvas::CanvasMusic::stop(int clip) {
    if (window::AudioClip* c = canvas_.musicClips[clip]) c->stop();
}

void Tumbelo4Canvas::CanvasMusic::load(int clip, const lang::String& item) {
    if (window::AudioClip* c = canvas_.musicClips[clip]) c->load(item, window::AudioClip::CLIP_STREAM);
}

// Goes through the canvas's loopSound instead of the clip, unlike the other three calls.
void Tumbelo4Canvas::CanvasMusic::loop(int clip) {
    if (window::AudioClip* c = canvas_.musicClips[clip]) canvas_.loopSound(c);
}

// Plays the tune for the current state on one of two channels. musicNames holds what was last
// loaded on each, so going back and forth between two screens needs no new load.
void Tumbelo4Canvas::music(bool on) {
    lang::Lock lock(*this, true);
    if (!on) {
        // Pausing leaves names and channel as they are, so turning the music on again with the
        // same tune finds it still loaded.
        music_->pause(0);
        music_->pause(1);
        return;
    }
    lang::String item;
    switch (board.gameState) {
        case STATE_WORLD_MAP:
            item = "+audioWorldMap";
            break;
        case STATE_AREA_MAP:
        case STATE_AREA_MAP_AGAIN:
            // Areas 4 and 9 share area 1's tune.
            item = areaName.equals("1") || areaName.equals("4") || areaName.equals("9")
                       ? lang::String("+audioArea1")
                       : lang::String("+audioArea") + areaName;
            break;
        case STATE_LEVEL_CLEAR_BONUS:
            item = "+m4";
            break;
        case STATE_QUEST_END:
            item = "+audioQuestComplete";
            break;
        default:
            // Any state not listed counts as play, where the mode decides between two tunes.
            item = board.gameMode == MODE_CLASSIC || board.gameMode == MODE_RELAPSE ? "+m1" : "+m3";
            break;
    }
    // Say channel 0 plays "+m1" and the world map opens: channel 0 stops and channel 1 loads
    // "+audioWorldMap". Back in play the name matches channel 0, so channel 1 stops and "+m1"
    // loops without a load.
    if (item.equalsIgnoreCase(musicNames[0])) {
        if (musicChannel == 1) music_->stop(1);
        musicChannel = 0;
    } else if (item.equalsIgnoreCase(musicNames[1])) {
        if (musicChannel == 0) music_->stop(0);
        musicChannel = 1;
    } else {
        // A tune on neither channel goes to the one not in use, so the tune just left stays loaded
        // and the older one is replaced.
        music_->stop(musicChannel);
        musicChannel = 1 - musicChannel;
        musicNames[musicChannel] = item;
        // The channel is stopped before its new item is loaded, since it may hold a paused tune.
        music_->stop(musicChannel);
        music_->load(musicChannel, item);
    }
    music_->loop(musicChannel);
}

void Tumbelo4Canvas::ShowConsoleFrame(bool show) {
    showNamed("consoleframe", show);
}

void Tumbelo4Canvas::ShowModeTitle(bool show) {
    lang::Lock lock(*this, true);
    if (!modeTitles) return;
    if (show) {
        // The mode's number is used directly as the frame, so the frames of the title picture must
        // follow the order of the modes.
        modeTitles->setFrame(board.gameMode);
        // In the board's own coordinates: it lies in the board, which may be shaking.
        const int y = board.gameMode == MODE_RELAPSE ? kRelapseModeTitleY : kModeTitleY;
        // The constants are screen positions with the board at home. Taking the home position away
        // turns them into board positions, so the title moves with a shake.
        modeTitles->setPosition(kModeTitleX - kBoardHomeX, y - kBoardHomeY);
    }
    modeTitles->show(show);
}

// Reports whether one of the listed dialogs is visible, stopping at the first. A new dialog that
// should count as open has to be added to this list by name.
bool Tumbelo4Canvas::ADialogIsOpen() {
    for (const char* name : {"menu", "instruct", "hscores", "options", "replay", "globalask", "questmenu",
                             "challengefailuredlg"}) {
        sprite::SpriteBase* s = getSpriteBase(name);
        if (s && s->visible()) return true;
    }
    return false;
}

// Fills the shared popup with advice for the kind of challenge that failed and shows it centred
// over the black drop.
void Tumbelo4Canvas::ShowChallengeFailureHint() {
    lang::Lock lock(*this, true);
    if (!popUp) return;
    popUp->SetMode(PopUpDialog::MODE_FAILURE_HINT);
    popUp->setTitle(lang::String::getResourceString("CHALLENGE_FAILURE_HINT_TITLE"), false);
    // Without a challenge the type is -1, which leads to the general text.
    const int type = challenge ? challenge->field(Challenge::TYPE) : -1;
    lang::String text;
    switch (type) {
        case NODE_PUZZLE:
            text = lang::String::getResourceString("CHALLENGE_FAILURE_HINT_TEXT_PUZZLE");
            break;
        case NODE_STRATEGY:
            text = lang::String::getResourceString("CHALLENGE_FAILURE_HINT_TEXT_STRATEGY");
            break;
        case NODE_SLIDER:
            text = lang::String::getResourceString("CHALLENGE_FAILURE_HINT_TEXT_SLIDER");
            break;
        default:
            text = lang::String::getResourceString("CHALLENGE_FAILURE_HINT_TEXT");
            // The general text has a "*mode*" mark for the mode's name. Types other than classic
            // and relapse, -1 included, read "Victory".
            text.replace("*mode*", type == NODE_CLASSIC   ? "Classic"
                                   : type == NODE_RELAPSE ? "Relapse"
                                                          : "Victory");
            break;
    }
    popUp->setText(text, false);
    // Width and height are read after title and text are set, so the centring follows the popup's
    // size with this text.
    popUp->setPosition(kScreenWidth / 2 - popUp->getWidth() / 2, kScreenHeight / 2 - popUp->getHeight() / 2);
    popUp->PlaceOkButton();
    showNamed("blackdrop", true);
    popUp->show(true);
}

void Tumbelo4Canvas::CheckForChallengeFailureHint() {
    lang::Lock lock(*this, true);
    // The map decides whether the hint is due, so without an area map none is shown.
    if (areaMap && areaMap->CheckForFailureHint()) ShowChallengeFailureHint();
}

// Removes passing effects, such as the thrown coins, before another screen takes over.
void Tumbelo4Canvas::CleanUp() {
    lang::Lock lock(*this, true);
    for (int i = 0; i < effectList.size(); ++i) {
        auto* s = dynamic_cast<sprite::SpriteBase*>(effectList.elementAt(i));
        if (!s) continue;
        // The notice is cleared first, so an effect cut short can't report back to the canvas and
        // set off its next step, such as a coin's flight to the total.
        if (auto* animated = dynamic_cast<sprite::AnimateSprite*>(s)) animated->setNotify(nullptr, nullptr);
        removeSprite(s);
    }
    // Emptied after the loop, because taking entries out along the way would shift the indexes and
    // skip some.
    effectList.removeAllElements();
}
