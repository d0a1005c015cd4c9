// Power-ups in play: the inventory tray of a challenge (twelve slots, one per kind the profile can
// own), the placeable power-up that follows the pointer, and the countdown mode's stack of colour
// bombs won by big removals.

#include <string>

#include "engine/AnimateSprite.h"
#include "engine/NumberSprite.h"
#include "game/canvas/BlockSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"

namespace {

// One row of the tray table, tying an item count of the profile to the frames its slot shows and
// the modes that keep it empty.
struct TraySlot {
    int item;         // ItemIndex
    // Also the key by which itemOfTrayCode finds the row again, so it must differ between rows and
    // from each emptyFrame.
    int filledFrame;  // the power-up's block code
    int emptyFrame;
    // The modes in which the slot stays empty; "every mode but" when allOthers is set.
    int modes[2];
    bool allOthers;
};

// Fills the second place of "modes" when a slot lists one mode; it must equal no real game mode,
// as emptyInMode compares both places.
constexpr int kNoMode = -100;

// The order matters: the row index picks the count sprite, and DecrementItemCountPlaceablePowerup
// addresses rows 3, 4 and 5 by number.
constexpr TraySlot kSlots[Tumbelo4Canvas::kTraySlots] = {
    {ITEM_PUZZLE_HINT, BLOCK_PUZZLE_HINT, 57, {MODE_PUZZLE, kNoMode}, true},
    {ITEM_HOURGLASS, BLOCK_HOURGLASS, 56, {MODE_STRATEGY, MODE_PUZZLE}, false},
    {ITEM_SCRAMBLE, BLOCK_SCRAMBLE, 55, {MODE_PUZZLE, MODE_SLIDER}, false},
    {ITEM_SUPER_BOMB, BLOCK_SUPER_BOMB, 60, {MODE_PUZZLE, kNoMode}, false},
    {ITEM_ROW_BLASTER, BLOCK_ROW_BLASTER, 58, {MODE_PUZZLE, kNoMode}, false},
    {ITEM_ROW_COLUMN_BLASTER, BLOCK_ROW_COLUMN_BLASTER, 59, {MODE_PUZZLE, MODE_SLIDER}, false},
    {ITEM_COLOUR_BOMB_0 + 0, BLOCK_COLOUR_BOMB + 0, 54, {MODE_PUZZLE, kNoMode}, false},
    {ITEM_COLOUR_BOMB_0 + 1, BLOCK_COLOUR_BOMB + 1, 54, {MODE_PUZZLE, kNoMode}, false},
    {ITEM_COLOUR_BOMB_0 + 2, BLOCK_COLOUR_BOMB + 2, 54, {MODE_PUZZLE, kNoMode}, false},
    {ITEM_COLOUR_BOMB_0 + 3, BLOCK_COLOUR_BOMB + 3, 54, {MODE_PUZZLE, kNoMode}, false},
    {ITEM_COLOUR_BOMB_0 + 4, BLOCK_COLOUR_BOMB + 4, 54, {MODE_PUZZLE, kNoMode}, false},
    {ITEM_COLOUR_BOMB_0 + 5, BLOCK_COLOUR_BOMB + 5, 54, {MODE_PUZZLE, kNoMode}, false},
};

// The hourglass lists strategy and puzzle, so it is empty in those two. The puzzle hint lists
// puzzle with allOthers set, which reverses the test: it is empty everywhere except in puzzle
// mode.
bool emptyInMode(const TraySlot& slot, int mode) {
    const bool listed = slot.modes[0] == mode || slot.modes[1] == mode;
    return slot.allOthers ? !listed : listed;
}

// Resting height of the newest bomb in the stack; older ones stand above it.
constexpr int kStackY = 457;
// A slot's count (drawn leftwards from its x) stands this far right of and below the slot's corner.
constexpr int kCountDx = 30;
constexpr int kCountDy = 23;
constexpr int kTrayBottomY = 497;

}  // namespace

int Tumbelo4Canvas::itemOfTrayCode(int code) {
    for (const TraySlot& slot : kSlots) {
        if (slot.filledFrame == code) return slot.item;
    }
    return -1;
}

int Tumbelo4Canvas::emptyFrameOfSlot(int slot) {
    return slot >= 0 && slot < kTraySlots ? kSlots[slot].emptyFrame : BLOCK_EMPTY_SLOT_FIRST;
}

// The count sprites are numbered from 1, so slot 0 uses "poweruptraynum1" and slot 11
// "poweruptraynum12".
sprite::NumberSprite* Tumbelo4Canvas::trayCount(int slot) {
    return bound<sprite::NumberSprite>(("poweruptraynum" + std::to_string(slot + 1)).c_str());
}

// A number appears only from 2 upwards; a single power-up is told by the slot's filled frame
// alone.
void Tumbelo4Canvas::showTrayCount(int slot, int count) {
    sprite::NumberSprite* number = trayCount(slot);
    if (!number) return;
    if (count >= 2) {
        number->setNumber(count);
        number->show(true);
    } else {
        number->show(false);
    }
}

// Builds the slots on the first call that finds a block template and afterwards only refreshes
// them, with slot 0 serving as the sign that they exist. Each call also shows all existing slots
// again, undoing an earlier ShowInventoryPowerups(false).
void Tumbelo4Canvas::PopulatePowerupTray() {
    if (!tray.get(0) && boardMirror.blockTemplate) {
        lang::Ref<sprite::AnimateSprite> slotTemplate = lang::Ref<sprite::AnimateSprite>::adopt(
            new sprite::AnimateSprite(boardMirror.blockTemplate->getImage(), 1, BlockSprite::kFrames));
        sprite::SpriteBase* firstCount = getSpriteBase("poweruptraynum1");
        for (int i = 0; i < kTraySlots; ++i) {
            lang::Ref<sprite::Sprite> slot = lang::Ref<sprite::Sprite>::adopt(slotTemplate->copy());
            // Each slot stands where its count's place in the holder puts it: the count at the
            // slot's lower right.
            sprite::NumberSprite* count = trayCount(i);
            if (count) {
                slot->setPosition(count->getX() - kCountDx, count->getY() - kCountDy);
                count->show(false);
            } else {
                // Without a count sprite the slots form a column rising from kTrayBottomY: with
                // blocks of 33, slot 0 stands at 497, slot 1 at 460 and slot 11 at 90.
                slot->setPosition(boardMirror.right + 14, kTrayBottomY - (boardMirror.blockSize + 4) * i);
            }
            slot->show(false);
            addSprite(nullptr, slot.get(), firstCount ? getSpriteZ(firstCount) : -1);
            tray.set(i, slot.get());
        }
    }
    for (int i = 0; i < kTraySlots; ++i) {
        auto* slot = static_cast<sprite::AnimateSprite*>(tray.get(i));
        if (!slot) continue;
        slot->show(true);
        // A count of -1 (never owned), a count of 0 and a missing profile all lead to the empty
        // frame.
        const int n = userData ? userData->itemCounts[kSlots[i].item] : 0;
        if (n > 0 && !emptyInMode(kSlots[i], board.gameMode)) {
            slot->setFrame(kSlots[i].filledFrame);
            showTrayCount(i, n);
        } else {
            slot->setFrame(kSlots[i].emptyFrame);
            showTrayCount(i, 0);
        }
    }
}

void Tumbelo4Canvas::ShowInventoryPowerups(bool show) {
    for (int i = 0; i < kTraySlots; ++i) {
        if (sprite::Sprite* slot = tray.get(i)) slot->show(show);
    }
}

// The code is recorded even when there is no sprite to show; the sprite is centred on the pointer
// at once, without waiting for a pointer move.
void Tumbelo4Canvas::ActivatePlaceablePowerup(int code) {
    placeablePowerup = code;
    if (!placeablePowerupSprite) return;
    placeablePowerupSprite->setType(code);
    placeablePowerupSprite->setPosition(pointerX - placeablePowerupSprite->getWidth() / 2,
                                        pointerY - placeablePowerupSprite->getHeight() / 2);
    placeablePowerupSprite->show(true);
}

void Tumbelo4Canvas::dropPlaceablePowerup() {
    if (placeablePowerupSprite) placeablePowerupSprite->show(false);
    placeablePowerup = BLOCK_EMPTY;
    PopulatePowerupTray();
}

// Takes the item from the frame on display rather than from the table, so a slot showing its empty
// frame spends nothing. Going from 2 to 1 hides the number but keeps the filled frame; going from
// 1 to 0 switches to the empty frame.
void Tumbelo4Canvas::DecrementItemCount(int slot) {
    auto* sprite =
        slot >= 0 && slot < kTraySlots ? static_cast<sprite::AnimateSprite*>(tray.get(slot)) : nullptr;
    if (!sprite || !userData) return;
    const int item = itemOfTrayCode(sprite->getFrame());
    if (item < 0) return;
    // A reference into the profile, so the decrement is stored there directly. The guard keeps 0
    // and -1 from falling further.
    int16_t& count = userData->itemCounts[item];
    if (count > 0) --count;
    if (count > 0) {
        showTrayCount(slot, count);
    } else {
        sprite->setFrame(kSlots[slot].emptyFrame);
        showTrayCount(slot, 0);
    }
}

// Covers only the three kinds listed and ignores other codes. The slot's frame is not changed
// here; a later PopulatePowerupTray, such as the one in dropPlaceablePowerup, repaints it.
void Tumbelo4Canvas::DecrementItemCountPlaceablePowerup(int code) {
    if (!userData) return;
    int slot;
    switch (code) {
        case BLOCK_SUPER_BOMB:
            slot = 3;
            break;
        case BLOCK_ROW_BLASTER:
            slot = 4;
            break;
        case BLOCK_ROW_COLUMN_BLASTER:
            slot = 5;
            break;
        default:
            return;
    }
    int16_t& count = userData->itemCounts[kSlots[slot].item];
    if (count > 0) --count;
    showTrayCount(slot, count);
}

void Tumbelo4Canvas::addTrayPowerup(int code) {
    if (!boardMirror.blockTemplate) return;
    const int x = boardMirror.right + 14;
    const int size = boardMirror.blockSize;
    // BLOCK_EMPTY asks for a colour bomb of a random colour.
    if (code == BLOCK_EMPTY) code = BLOCK_COLOUR_BOMB + board.getRandom().getInt(board.colours - 1);
    int free = -1;
    for (int i = 0; i < kStackPlaces && free < 0; ++i) {
        if (!powerupStack.get(i)) free = i;
    }
    // A full stack drops the new bomb before any other bomb has been moved.
    if (free < 0) return;
    for (int i = 0; i < kStackPlaces; ++i) {
        // Steps from the destination, not the current position, so a bomb still sliding ends in
        // the right place. With blocks of 33, a bomb resting at 457 goes to 423 while the new one
        // slides from 490 to 457.
        if (auto* bomb = static_cast<sprite::AnimateSprite*>(powerupStack.get(i)))
            bomb->setDestination(x, bomb->getDestinationY() - size - 1, 10);
    }
    lang::Ref<BlockSprite> bomb =
        lang::Ref<BlockSprite>::adopt(static_cast<BlockSprite*>(boardMirror.blockTemplate->copy()));
    bomb->setType(code);
    bomb->setImages(bombOverlay, nullptr);
    bomb->setPosition(x, size + kStackY);
    bomb->setDestination(x, kStackY, 10);
    bomb->show(true);
    powerupStack.set(free, bomb.get());
    sprite::SpriteBase* backdrop = getSpriteBase("blackdrop");
    // The display list's reference is the stack's.
    addSprite(nullptr, bomb.get(), backdrop ? getSpriteZ(backdrop) : -1);
}

// Lower places hold older bombs, which stand higher, so only those below index "place" have to
// drop. The delay makes the nearest go first: for place 3, bomb 2 waits 0, bomb 1 waits 2 and bomb
// 0 waits 4.
void Tumbelo4Canvas::removeTrayPowerup(int place) {
    if (place < 0 || place >= kStackPlaces || !powerupStack.get(place)) return;
    removeSprite(powerupStack.get(place));
    const int size = boardMirror.blockSize;
    for (int j = 0; j < place; ++j) {
        if (auto* bomb = static_cast<sprite::AnimateSprite*>(powerupStack.get(j))) {
            bomb->setAnimationDelay(2 * (place - 1 - j));
            bomb->setDestination(bomb->getDestinationX(), bomb->getDestinationY() + size, 5);
        }
    }
    // Closes the gap so that the used places stay packed from 0, which lets addTrayPowerup's first
    // free place follow the newest bomb.
    for (int j = place; j < kStackPlaces - 1; ++j) powerupStack.set(j, powerupStack.get(j + 1));
    powerupStack.set(kStackPlaces - 1, nullptr);
}

void Tumbelo4Canvas::clearPowerupStack() {
    for (int i = 0; i < kStackPlaces; ++i) {
        // The sprite leaves the display before its place is cleared, since the place is what leads
        // to it.
        if (sprite::Sprite* bomb = powerupStack.get(i)) removeSprite(bomb);
        powerupStack.set(i, nullptr);
    }
}
