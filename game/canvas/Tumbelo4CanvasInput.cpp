// The board's side of input: the hover highlight, the power-up that follows the pointer, the tray's
// tooltip, the keys of play and of the developer mode, the pause, and the outline glow around the
// group a puzzle hint points at.

#include <cctype>
#include <cstring>

#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/User.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/BlurContainer.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "toolkit/Event.h"

namespace {

constexpr int kKeyEscape = 27;
// Function keys arrive as their key code + 1000.
constexpr int kPauseFunctionKeys[] = {1113, 1120};
constexpr int kDeveloperCoins = 100;
constexpr int kDeveloperHints = 5;
// Between the tray and the power-up tooltip beside it.
constexpr int kTooltipGap = 4;
// The setting that holds the developer code; without it no key sequence unlocks anything.
constexpr const char* kDeveloperCodeOption = "DEVELOPERCODE";

bool followsPointer(int state) {
    return state == STATE_PLAYING || state == STATE_LEVEL_CLEAR_BONUS || state == STATE_LEVEL_END_DELAY ||
           state == STATE_BONUS_INTRO || state == STATE_LEVEL_START;
}

// The tooltip's frame (an item index) for a tray slot's block code; -1 keeps the tooltip's frame.
int tooltipFrame(int code) {
    if (isColourBomb(code)) return code - 3;
    switch (code) {
        case BLOCK_SUPER_BOMB:
            return ITEM_SUPER_BOMB;
        case BLOCK_HOURGLASS:
            return ITEM_HOURGLASS;
        case BLOCK_ROW_BLASTER:
            return ITEM_ROW_BLASTER;
        case BLOCK_ROW_COLUMN_BLASTER:
            return ITEM_ROW_COLUMN_BLASTER;
        case BLOCK_SCRAMBLE:
            return ITEM_SCRAMBLE;
        case BLOCK_PUZZLE_HINT:
            return ITEM_PUZZLE_HINT;
        default:
            return -1;
    }
}

}  // namespace

bool Tumbelo4Canvas::OnMouseUp(window::Event* e, lang::Object*& hit, lang::String& action) {
    // The buttons change their look, which the main thread draws under this monitor, as presses do.
    lang::Lock lock(*this, true);
    board.pushRequest = 0;
    return GameCanvas2::OnMouseUp(e, hit, action);
}

bool Tumbelo4Canvas::OnMouseMove(window::Event* e, lang::Object*& hit, lang::String& action) {
    lang::Lock lock(*this, true);
    const bool result = GameCanvas2::OnMouseMove(e, hit, action);
    MoveFlashlight(*e);
    pointerX = e->x;
    pointerY = e->y;
    if (!followsPointer(board.gameState) || board.hintPlaying) return result;
    if (placeablePowerupSprite && placeablePowerup >= 0) {
        placeablePowerupSprite->setPosition(e->x - placeablePowerupSprite->getWidth() / 2,
                                            e->y - placeablePowerupSprite->getHeight() / 2);
        if (shopItemSprite) shopItemSprite->show(false);
        return result;
    }
    auto* holder = bound<sprite::Sprite>("consolebombholder");
    if (holder && holder->hittest(e->x, e->y)) {
        for (int i = 0; i < kTraySlots; ++i) {
            auto* slot = static_cast<sprite::AnimateSprite*>(tray.get(i));
            if (!slot || slot->getFrame() > BLOCK_PUZZLE_HINT || !slot->hittestImage(e->x, e->y)) continue;
            if (auto* tooltip = dynamic_cast<sprite::AnimateSprite*>(shopItemSprite)) {
                const int frame = tooltipFrame(slot->getFrame());
                if (frame >= 0) tooltip->setFrame(frame);
                // Left of the tray on the slot's row, where it hides no other slot; the area maps
                // move the same sprite for their own use.
                tooltip->setPosition(holder->getX() - tooltip->getWidth() - kTooltipGap,
                                     slot->getY() + slot->getHeight() / 2 - tooltip->getHeight() / 2);
                tooltip->show(true);
            }
            return result;
        }
    } else {
        DoHighlighting(e->x, e->y, placeablePowerup);
    }
    if (shopItemSprite) shopItemSprite->show(false);
    return result;
}

void Tumbelo4Canvas::rememberKey(int key) {
    std::memmove(lastKeys, lastKeys + 1, 3);
    lastKeys[3] = static_cast<char>(key & 0xFF);
    lastKeys[4] = 0;
    sprite::User* store = getUser();
    if (!store) return;
    const lang::String code = store->getStringOption(lang::String(kDeveloperCodeOption), lang::String(""));
    // Only a whole four-character code counts: an absent or short setting unlocks nothing.
    if (code.length() == 4 && code.equalsIgnoreCase(lastKeys)) developerFlag = true;
}

bool Tumbelo4Canvas::OnKeyDown(window::Event* e, lang::Object*& hit, lang::String& action) {
    const int key = e->key;
    // The dialogs that take keys (the name prompt) change what the main thread draws under this
    // monitor.
    lang::Lock lock(*this, true);
    rememberKey(key);
    if (GameCanvas2::OnKeyDown(e, hit, action)) return true;
    const int state = board.gameState;
    if (state == STATE_WORLD_MAP || state == STATE_AREA_MAP_AGAIN) return developerKey(key);
    if (state == STATE_PLAYING) {
        if (key == ' ') {
            board.advanceLine((board.linesLeft ^ 1) & 1);
            return true;
        }
        if (key == 'p' || key == 'P' || key == kPauseFunctionKeys[0] || key == kPauseFunctionKeys[1]) {
            menuReturnState = STATE_PAUSED;
            togglepause();
            return true;
        }
        if ((key == 'q' || key == 'Q') && developerFlag) board.levelSkip = true;
        return false;
    }
    if (state == STATE_PAUSED) {
        if (key == kKeyEscape) return false;
        togglepause();
        return true;
    }
    return false;
}

bool Tumbelo4Canvas::developerKey(int key) {
    if (!developerFlag || !userData) return false;
    if (key >= '0' && key <= '9') {
        UnlockArea(key == '0' ? 10 : key - '0');
        return false;
    }
    switch (std::tolower(key)) {
        case 'c':
            userData->coins += kDeveloperCoins;
            userData->lifetimeCoins += kDeveloperCoins;
            if (userData->trophyCounts[UserData::kLifetimeCoinsTrophy] == 0 &&
                userData->lifetimeCoins >= UserData::kLifetimeCoinsForTrophy)
                userData->trophyCounts[UserData::kLifetimeCoinsTrophy] = 1;
            UpdateCoinUI();
            return false;
        case 'h':
            userData->itemCounts[ITEM_PUZZLE_HINT] = kDeveloperHints;
            return false;
        case 'u':
            UnlockAllAreas();
            return true;
        default:
            return false;
    }
}

void Tumbelo4Canvas::togglepause() {
    lang::Lock lock(*this, true);
    auto* pauseButton = bound<sprite::ButtonSprite>("bpause");
    const bool clockRuns = board.bonusLevel || board.gameMode == MODE_COUNTDOWN;
    if (board.gameState != STATE_PAUSED) {
        if (levelCompleteBanner) levelCompleteBanner->show(false);
        music(false);
        stateBeforePause = board.gameState;
        board.gameState = STATE_PAUSED;
        pausedAt_ = timeGetTime();
        for (const char* name : {"pausing", "blackdrop"}) {
            if (sprite::SpriteBase* s = getSpriteBase(name)) s->show(true);
        }
        if (pauseButton) pauseButton->setState(sprite::ButtonSprite::BUTTON_SELECTED);
        board.pauseAllBlocks(true);
        stopAudio(SOUND_HOURGLASS);
        pauseCoinWinAnimation(true);
    } else {
        if (ADialogIsOpen()) return;
        hide("pausing");
        board.gameState = stateBeforePause;
        // The level clock leaves out the pause, by its real length.
        if (clockRuns) board.clockStart += static_cast<unsigned long>(timeGetTime() - pausedAt_);
        if (board.gameState != STATE_LOADING) music(true);
        if (pauseButton) pauseButton->setState(sprite::ButtonSprite::BUTTON_UP);
        hide("blackdrop");
        board.pauseAllBlocks(false);
        pauseCoinWinAnimation(false);
        if (board.hourglassActive) playAudioLoop(SOUND_HOURGLASS);
    }
    if (pauseButton) pauseButton->enable(true);
}

void Tumbelo4Canvas::pauseCoinWinAnimation(bool paused) {
    if (!coinWinAnimation || !coinWinAnimation->visible()) return;
    coinWinAnimation->setPaused(paused);
    for (sprite::AnimateSprite* sparkle : coinWinSparkles) {
        if (sparkle) sparkle->setPaused(paused);
    }
}

int Tumbelo4Canvas::markHover(int x, int y, int code) {
    board.effectsSuppressed = true;
    const int acted = board.HighlightBlocksAt(x, y, code);
    board.effectsSuppressed = false;
    if (board.CountRemovableBlocks() < 3 && acted != BLOCK_SUPER_BOMB) {
        for (auto& column : board.marks)
            for (int& mark : column) mark = 0;
    }
    return acted;
}

void Tumbelo4Canvas::DoHighlighting(int x, int y, int code) {
    lang::Lock lock(*this, true);
    if (!highlightOption || board.gameState != STATE_PLAYING || highlighting) return;
    highlighting = true;
    if (boardFrame && boardFrame->hittest(x, y)) markHover(x, y, code);
    board.HighlightBlocks();
    highlighting = false;
}

void Tumbelo4Canvas::DoHintHighlighting(int x, int y) {
    lang::Lock lock(*this, true);
    if (!highlightOption || board.gameState != STATE_PLAYING || highlighting) return;
    if (!boardFrame || !boardFrame->hittest(x, y)) return;
    highlighting = true;
    markHover(x, y, BLOCK_EMPTY);
    DoBlockGlow();
    board.HighlightBlocks();
    highlighting = false;
}

void Tumbelo4Canvas::turnOffGlow() {
    for (auto& kind : outlineEdges) {
        for (auto& column : kind) {
            for (sprite::Sprite* piece : column) {
                if (piece) piece->show(false);
            }
        }
    }
}

void Tumbelo4Canvas::setGlow(sprite::Sprite* piece, const char* imageName) {
    if (!piece) return;
    lang::Ref<window::Image> image =
        lang::Ref<window::Image>::adopt(new window::Image(lang::String(imageName)));
    if (image->valid()) piece->setImage(image.get());
    piece->show(true);
}

void Tumbelo4Canvas::DoBlockGlow() {
    turnOffGlow();
    // Grid point (c, r) is the lower-left corner of cell (c, r); the corner pieces stand at the grid
    // points, the right edges on a cell's vertical edges and the top edges on its horizontal ones.
    const auto corner = [this](int c, int r) { return outlineEdges[kOutlineCorners][c][r]; };
    const auto vertical = [this](int c, int r) { return outlineEdges[kOutlineVertical][c][r]; };
    const auto horizontal = [this](int c, int r) { return outlineEdges[kOutlineHorizontal][c][r]; };
    for (int c = 0; c < Board::kColumns; ++c) {
        for (int r = 0; r < Board::kRows; ++r) {
            if (board.marks[c][r] == 0) continue;
            board.outlineColumn = c;
            board.outlineRow = r;
            const bool left = board.look(0), upLeft = board.look(1), up = board.look(2),
                       upRight = board.look(3);
            const bool right = board.look(4), downRight = board.look(5), down = board.look(6),
                       downLeft = board.look(7);
            // A vertical piece hangs below its grid point: cell (c, r)'s edges are those of row r + 1.
            if (!left) setGlow(vertical(c, r + 1), "+hintLeftEdge");
            if (!right) setGlow(vertical(c + 1, r + 1), "+hintRightEdge");
            if (!down) setGlow(horizontal(c, r), "+hintBottomEdge");
            if (!up) setGlow(horizontal(c, r + 1), "+hintTopEdge");

            sprite::Sprite* upperLeft = corner(c, r + 1);
            if (left && !up && !upLeft) setGlow(upperLeft, "+hintTopHorizon");
            if (left && up && !upLeft) setGlow(upperLeft, "+hintIntersectUL");
            if (left && !up && upLeft) setGlow(upperLeft, "+hintIntersectUR");
            if (!left && up && !upLeft) setGlow(upperLeft, "+hintVerticalLeft");
            if (!left && !up && !upLeft) setGlow(upperLeft, "+hintCornerUL");
            if (!left && up && upLeft) setGlow(upperLeft, "+hintIntersectLL");

            sprite::Sprite* upperRight = corner(c + 1, r + 1);
            if (up && !upRight && !right) setGlow(upperRight, "+hintVerticalRight");
            if (!up && !upRight && !right) setGlow(upperRight, "+hintCornerUR");

            if (!left && !down && !downLeft) setGlow(corner(c, r), "+hintCornerLL");

            sprite::Sprite* lowerRight = corner(c + 1, r);
            if (!right && !down && !downRight) setGlow(lowerRight, "+hintCornerLR");
            if (right && !down && !downRight) setGlow(lowerRight, "+hintBottomHorizon");
            if (right && down && !downRight) setGlow(lowerRight, "+hintIntersectLR");
        }
    }
    board.outlineColumn = -1;
    board.outlineRow = -1;
}
