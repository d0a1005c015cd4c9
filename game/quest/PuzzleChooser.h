#pragma once
// The puzzle chooser "puzzlechooserdlg": the parlor puzzles eight to a page, each as a miniature of its
// starting board with its name. Puzzles beyond the highest one open to the profile show as grey
// silhouettes under a padlock; a frame marks the selected puzzle; two arrows turn the pages. Every
// button name reaches the canvas, which starts the selected puzzle on "bPuzzleChooserStart".
//
// The puzzle cells are laid out as the canvas reads them: element 0 the puzzle count, then per puzzle
// its number and its 192 cell codes (row 0, the bottom row, first; 12 to a row).
//
// Runs under the canvas monitor on the input thread; setData once on the loader thread.

#include "corelib/lang/Arrays.h"
#include "engine/DialogSprite.h"
#include "game/board/BoardCodes.h"

namespace util {
class Vector;
}
namespace window {
class Graphics;
}
namespace sprite {
class AnimateSprite;
class ButtonSprite;
class NewFontSprite;
class User;
}  // namespace sprite

class PuzzleChooser : public sprite::DialogSprite {
    QW_DECLARE_CLASS(PuzzleChooser)

public:
    static constexpr int kSlots = 8;
    static constexpr int kSlotColumns = 4;
    static constexpr int kSlotWidth = 190;
    static constexpr int kSlotHeight = 253;
    static constexpr int kCells = 192;
    static constexpr int kBoardColumns = 12;
    // A puzzle's number and its cells.
    static constexpr int kPuzzleStride = 1 + kCells;
    // Where a slot's miniature and name sit in its slot; the name wraps at kNameWrap.
    static constexpr int kPreviewLeft = 42;
    static constexpr int kPreviewBottomRow = 211;
    static constexpr int kPreviewCell = 12;
    static constexpr int kNameTop = 228;
    static constexpr int kNameWrap = 175;
    // A locked puzzle's blocks are all drawn as this block: the grey silhouette.
    static constexpr int kSilhouetteCode = BLOCK_TOUGH;
    static constexpr int kSoundSelected = 17;
    static constexpr int kSoundRefused = 1;

    PuzzleChooser() = default;
    ~PuzzleChooser() override;

    // A copy of the canvas's parlor puzzle cells.
    void setLevels(const lang::IntArray& cells);
    // The puzzle names (lang::String), whose count is the puzzle count; not held: the canvas keeps them.
    void setLevelNames(util::Vector* names);
    // Keeps a reference to the store of the profile's puzzle options.
    void setUser(sprite::User* store);

    int GetSelectedPuzzle() const { return selected_; }
    // Selects puzzle n (from 1) when it is open; turns to its page when it lies on another.
    bool SetSelectedPuzzle(int n);
    // Draws the current page's miniatures into a fresh page picture and lays out names and padlocks.
    void displayLevel();
    int page() const { return page_; }
    int puzzleCount();

    // Showing opens on the page of the profile's current puzzle.
    void show(bool visible) override;
    // Finds the arrows and selects puzzle 1.
    void setData(sprite::DataLoader& loader) override;
    // The arrows turn pages and the slots select; every press keeps its button's name as the action.
    int mouseDown(window::Event* e) override;

    bool typeof(const char* name) const override {
        return nameIs(name, "PuzzleChooser") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "PuzzleChooser"; }

private:
    // The profile's option, held within 1 and the puzzle count (1 without puzzles).
    int profileOption(const char* key);
    int highestOpenPuzzle();
    int lastPage();
    // Whether the cells hold every code of puzzle n.
    bool hasCells(int n) const;
    void drawPuzzle(window::Graphics& g, sprite::AnimateSprite& blocks, int n, int slot, bool locked);
    void placeName(int slot, int n);
    void placeLock(int slot, bool locked);
    void hideSlot(int slot);
    void enableArrows();
    // Start needs an open puzzle to start.
    void enableStart();

    sprite::Sprite* lockMarks_[kSlots] = {};         // owned; also children
    sprite::NewFontSprite* nameTexts_[kSlots] = {};  // owned; also children
    sprite::User* user_ = nullptr;
    int page_ = 1;
    int selected_ = 1;
    sprite::ButtonSprite* nextArrow_ = nullptr;  // children: the child list holds them
    sprite::ButtonSprite* backArrow_ = nullptr;
    lang::IntArray cells_;
    util::Vector* names_ = nullptr;
};
