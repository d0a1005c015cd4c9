/*
 * Paints pages of eight puzzle miniatures into a background picture and keeps a selection among
 * the puzzles. Cells, names and profile store need to be set before show, which reads the stored
 * options, sets page_ and selected_ and calls displayLevel. That method paints the page, places
 * names and padlocks and picks the last open puzzle on it through SetSelectedPuzzle, which calls
 * displayLevel in turn when its puzzle lies on another page. Pages and puzzles count from 1, slots
 * from 0.
 */
#include "game/quest/PuzzleChooser.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>

#include "corelib/util/Vector.h"
#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/NewFontSprite.h"
#include "engine/User.h"
#include "game/board/Board.h"
#include "game/quest/ScreenSupport.h"
#include "toolkit/Graphics.h"
#include "toolkit/Image.h"

QW_DEFINE_CLASS(PuzzleChooser)

namespace {

constexpr const char* kNextArrow = "bPuzzleChooserNextArrow";
constexpr const char* kBackArrow = "bPuzzleChooserBackArrow";
constexpr const char* kStart = "bPuzzleChooserStart";
constexpr const char* kSlotButton = "rectbutton";
constexpr int kStripFrames = 61;
constexpr int kSelectionInset = 6;
constexpr int kNameLeading = -7;
// Rows of cells above the name at which a locked puzzle's padlock hangs.
constexpr int kLockRowsAboveName = 13;

// Button names count from 1, so slot 0 is "rectbutton1"; mouseDown reads the number back.
lang::String slotButton(int slot) {
    return lang::String(kSlotButton) + (slot + 1);
}

}  // namespace

PuzzleChooser::~PuzzleChooser() {
    for (int s = 0; s < kSlots; ++s) {
        lang::releaseAndClear(lockMarks_[s]);
        lang::releaseAndClear(nameTexts_[s]);
    }
    lang::releaseAndClear(user_);
}

void PuzzleChooser::setLevels(const lang::IntArray& cells) {
    cells_ = cells;
}

void PuzzleChooser::setLevelNames(util::Vector* names) {
    names_ = names;
}

void PuzzleChooser::setUser(sprite::User* store) {
    lang::assignRef(user_, store);
}

int PuzzleChooser::puzzleCount() {
    return names_ ? names_->size() : 0;
}

// Options are kept per profile under its name, a backslash and the key; without a store the value
// is 1. The inner max keeps std::clamp's bounds in order when the name list is empty.
int PuzzleChooser::profileOption(const char* key) {
    const int stored = user_ ? user_->getIntOption(currentProfileName() + "\\" + key, 1) : 1;
    // Without names there is no count to hold the option to yet.
    return std::clamp(stored, 1, names_ ? std::max(1, puzzleCount()) : INT_MAX);
}

int PuzzleChooser::highestOpenPuzzle() {
    return profileOption("puzzle_maxLevel");
}

// Division rounds toward zero: 8 puzzles give page 1, 9 give page 2, and 0 give (-1) / 8 + 1 = 1.
int PuzzleChooser::lastPage() {
    return (puzzleCount() - 1) / kSlots + 1;
}

// The extra 1 is the count element: puzzle 1 needs 194 elements, puzzle 2 needs 387. The 64-bit
// product keeps a large n from overflowing.
bool PuzzleChooser::hasCells(int n) const {
    return n >= 1 && int64_t{n - 1} * kPuzzleStride + 1 + kPuzzleStride <= cells_.length;
}

// A limit is tested only when its source is set, so setData can select puzzle 1 without a store or
// names. A refused n leaves page and selection as they were.
bool PuzzleChooser::SetSelectedPuzzle(int n) {
    if (n < 1) return false;
    if (user_ && n > highestOpenPuzzle()) return false;
    if (names_ && n > puzzleCount()) return false;
    selected_ = n;
    const int pageOfN = (n - 1) / kSlots + 1;
    if (pageOfN != page_) {
        // Set before the redraw because displayLevel calls back into this method; the nested call
        // finds its puzzle on page_ and does not redraw again.
        page_ = pageOfN;
        displayLevel();
    }
    const int k = (selected_ - 1) % kSlots + 1;
    auto* frame = childNamed<sprite::Sprite>(*this, "selectedpuzzle");
    auto* button = childNamed<sprite::Sprite>(*this, slotButton(k - 1));
    if (frame && button) {
        frame->setPosition(button->getX() - kSelectionInset, button->getY() - kSelectionInset);
        frame->show(true);
    }
    return true;
}

void PuzzleChooser::drawPuzzle(window::Graphics& g, sprite::AnimateSprite& blocks, int n, int slot,
                               bool locked) {
    if (!hasCells(n)) return;
    const int px = kSlotWidth * (slot % kSlotColumns);
    const int py = kSlotHeight * (slot / kSlotColumns);
    // Skips the count element and the puzzle's own number: puzzle 2 starts at 193 + 2 = 195.
    const int32_t* codes = cells_.data + (n - 1) * kPuzzleStride + 2;
    for (int i = 0; i < kCells; ++i) {
        int code = codes[i];
        Board::ConvertPuzzleColorValue(code);
        // Empty cells, and codes that name no block of the strip, leave the page as it is.
        if (code < 0 || code >= blocks.getNumFrames()) continue;
        // The test above uses the puzzle's own code, so a locked puzzle keeps its outline: empty
        // cells stay empty and the others share one frame.
        blocks.setFrame(locked ? kSilhouetteCode : code);
        // Rows go upward on screen: cell 13 is column 1 of row 1, drawn at px + 54, py + 199.
        blocks.forcePosition(px + kPreviewLeft + kPreviewCell * (i % kBoardColumns),
                             py + kPreviewBottomRow - kPreviewCell * (i / kBoardColumns));
        blocks.drawSprite(g);
    }
}

// The slot's text is copied from the "puzzlename" template on first use and reused for later
// pages. An entry that is absent or not a String gives an empty name.
void PuzzleChooser::placeName(int slot, int n) {
    auto* tmpl = childNamed<sprite::NewFontSprite>(*this, "puzzlename");
    if (!nameTexts_[slot] && tmpl) {
        nameTexts_[slot] = static_cast<sprite::NewFontSprite*>(tmpl->copy());
        add(nameTexts_[slot]);
    }
    sprite::NewFontSprite* text = nameTexts_[slot];
    if (!text) return;
    lang::Object* name = names_ && n - 1 < names_->size() ? names_->elementAt(n - 1) : nullptr;
    text->setText(name && name->typeof("String") ? static_cast<lang::String*>(name)->c_str() : "");
    text->wrapToWidth(kNameWrap);
    text->setLeading(kNameLeading);
    // Six cells are half a row, so x is the miniature's middle: 42 + 72 = 114 within the slot.
    text->setPosition(kSlotWidth * (slot % kSlotColumns) + kPreviewLeft + 6 * kPreviewCell,
                      kSlotHeight * (slot / kSlotColumns) + kNameTop);
    text->show(true);
}

void PuzzleChooser::placeLock(int slot, bool locked) {
    auto* tmpl = childNamed<sprite::Sprite>(*this, "puzzlelocked");
    if (!lockMarks_[slot] && tmpl) {
        lockMarks_[slot] = tmpl->copy();
        add(lockMarks_[slot]);
    }
    sprite::Sprite* lock = lockMarks_[slot];
    if (!lock) return;
    const int nameX = kSlotWidth * (slot % kSlotColumns) + kPreviewLeft + 6 * kPreviewCell;
    const int nameY = kSlotHeight * (slot / kSlotColumns) + kNameTop;
    lock->setPosition(nameX - lock->getWidth() / 2, nameY - kLockRowsAboveName * kPreviewCell);
    lock->show(locked);
}

void PuzzleChooser::hideSlot(int slot) {
    if (nameTexts_[slot]) nameTexts_[slot]->show(false);
    if (lockMarks_[slot]) lockMarks_[slot]->show(false);
    if (auto* button = childNamed<sprite::ButtonSprite>(*this, slotButton(slot))) button->enable(false);
}

void PuzzleChooser::displayLevel() {
    const int count = puzzleCount();
    const int highest = std::min(highestOpenPuzzle(), count);
    // Page 1 starts at puzzle 1, page 2 at 9. Without names count is 0 and all slots are hidden.
    const int first = page_ * kSlots - (kSlots - 1);

    lang::Ref<window::Image> strip =
        lang::Ref<window::Image>::adopt(new window::Image("+iblockspuzzlechooser"));
    lang::Ref<sprite::AnimateSprite> blocks =
        lang::Ref<sprite::AnimateSprite>::adopt(new sprite::AnimateSprite(strip.get(), 1, kStripFrames));
    lang::Ref<window::Image> page = lang::Ref<window::Image>::adopt(new window::Image("+iPuzzleChooserBG"));
    page->setHasAlpha(false);
    {
        lang::Ref<window::Graphics> g = lang::Ref<window::Graphics>::adopt(page->getGraphics());
        g->beginDrawing();
        for (int s = 0; s < kSlots; ++s) {
            const int n = first + s;
            if (n > count) {
                hideSlot(s);
                continue;
            }
            const bool locked = n > highest;
            drawPuzzle(*g, *blocks, n, s, locked);
            placeName(s, n);
            placeLock(s, locked);
            if (auto* button = childNamed<sprite::ButtonSprite>(*this, slotButton(s))) button->enable(true);
        }
        g->endDrawing();
        g->dispose();
    }
    // With 11 puzzles open, page 2 starts at 9 and has 11 - 9 + 1 = 3 open, so puzzle 11 is
    // selected. Page 3 gives -5, clamped to 0, and the frame is hidden.
    const int openOnPage = std::clamp(highest - first + 1, 0, kSlots);
    if (openOnPage > 0) {
        SetSelectedPuzzle(first + openOnPage - 1);
    } else if (auto* frame = childNamed<sprite::Sprite>(*this, "selectedpuzzle")) {
        frame->show(false);
    }
    if (auto* bg = childNamed<sprite::Sprite>(*this, "bg")) bg->setImage(page.get());
    if (auto* tmpl = childNamed<sprite::Sprite>(*this, "puzzlename")) tmpl->show(false);
    enableStart();
}

void PuzzleChooser::enableArrows() {
    if (backArrow_) backArrow_->enable(page_ >= 2);
    if (nextArrow_) nextArrow_->enable(page_ < lastPage());
}

void PuzzleChooser::enableStart() {
    const bool open = selected_ >= 1 && selected_ <= std::min(highestOpenPuzzle(), puzzleCount());
    if (auto* start = childNamed<sprite::ButtonSprite>(*this, kStart)) start->enable(open);
}

void PuzzleChooser::show(bool visible) {
    if (visible) {
        selected_ = profileOption("puzzle_currentLevel");
        // Without names the stored option has no upper limit, so lastPage() caps the page.
        page_ = std::min((selected_ - 1) / kSlots + 1, lastPage());
        enableArrows();
        // Runs before the base show, so the dialog appears with its page already painted.
        displayLevel();
    }
    DialogSprite::show(visible);
}

void PuzzleChooser::setData(sprite::DataLoader& loader) {
    DialogSprite::setData(loader);
    nextArrow_ = childNamed<sprite::ButtonSprite>(*this, kNextArrow);
    backArrow_ = childNamed<sprite::ButtonSprite>(*this, kBackArrow);
    if (auto* lock = childNamed<sprite::Sprite>(*this, "puzzlelocked")) lock->show(false);
    if (backArrow_) backArrow_->enable(false);
    if (nextArrow_) nextArrow_->enable(true);
    for (int s = 0; s < kSlots; ++s) {
        if (auto* button = childNamed<sprite::ButtonSprite>(*this, slotButton(s))) {
            button->show(true);
            button->enable(true);
        }
    }
    // page_ is still 1 here, so this places the frame without painting a page.
    SetSelectedPuzzle(1);
}

int PuzzleChooser::mouseDown(window::Event* e) {
    // The base class handles the press first and leaves the button's name in actionString. Its
    // result is passed on unchanged, so the caller also learns of presses such as Start.
    const int result = DialogSprite::mouseDown(e);
    if (result != DIALOG_BUTTON) return result;
    if (actionString.equalsIgnoreCase(kNextArrow)) {
        page_ = std::min(page_ + 1, lastPage());
        enableArrows();
        displayLevel();
    } else if (actionString.equalsIgnoreCase(kBackArrow)) {
        page_ = std::max(page_ - 1, 1);
        enableArrows();
        displayLevel();
    } else if (startsWithIgnoreCase(actionString, kSlotButton)) {
        // On page 2, "rectbutton3" gives k = 3 and puzzle 8 + 3 = 11. atoi yields 0 for a name
        // without digits, which the range test refuses.
        const int k = std::atoi(actionString.c_str() + lang::String(kSlotButton).length());
        const bool selected = k >= 1 && k <= kSlots && SetSelectedPuzzle((page_ - 1) * kSlots + k);
        playCanvasSound(selected ? kSoundSelected : kSoundRefused);
    }
    return result;
}
