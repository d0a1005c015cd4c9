#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corelib/util/Vector.h"
#include "engine/User.h"
#include "engine/tests/LoaderFixture.h"
#include "game/quest/PuzzleChooser.h"
#include "game/quest/tests/QuestScreenFixtures.h"

using namespace questtest;
using sprite::ButtonSprite;

namespace {

constexpr uint32_t kPage = 0xFF101010;
constexpr int kStripFrames = 61;

// Frame n of the test block strip is a square of this colour.
uint32_t blockColour(int frame) {
    // The frame number goes into the green byte, raised by one: frame 0 gives 0xFF000140 and frame
    // 22 gives 0xFF001740. With 61 frames the byte does not overflow, and no frame has the page's
    // colour.
    return 0xFF000040u | (uint32_t(frame + 1) << 8);
}

// The page picture and a block strip whose frames tell the drawn codes apart.
void openPictures(TestContainer& items) {
    items.item("iPuzzleChooserBG", loadertest::solidPng(760, 506, kPage, false));
    std::vector<uint32_t> strip;
    // Each frame adds 144 pixels, which is 12 full rows of a strip 12 wide, so the frames lie one
    // below the other.
    for (int frame = 0; frame < kStripFrames; ++frame) strip.insert(strip.end(), 12 * 12, blockColour(frame));
    items.item("iblockspuzzlechooser", loadertest::writePng(strip, 12, 12 * kStripFrames));
    items.open();
}

// Puzzle n's cells hold colour n % 6 in its first `filled` cells and are empty above.
lang::IntArray puzzleCells(int count, int filled = 24) {
    // The array starts with the number of puzzles, followed by one block per puzzle: its number,
    // then its cell codes. Puzzle 1 begins at index 1 and its first cell is at index 2; puzzle 2
    // begins one stride later.
    lang::IntArray cells(1 + count * PuzzleChooser::kPuzzleStride);
    cells[0] = count;
    for (int n = 1; n <= count; ++n) {
        const int base = 1 + (n - 1) * PuzzleChooser::kPuzzleStride;
        cells[base] = n;
        for (int i = 0; i < PuzzleChooser::kCells; ++i) cells[base + 1 + i] = i < filled ? n % 6 : -1;
    }
    return cells;
}

struct Chooser : Screen<PuzzleChooser> {
    Chooser() {
        add("bg", plain(0, 0, 1, 1));
        add("puzzlename", text(0, 0));
        add("puzzlelocked", plain(0, 0, 20, 30));
        add("selectedpuzzle", plain(0, 0, 168, 240));
        // Eight slots in two rows of four. The left edges are at 36, 226, 416 and 606, the top
        // edges at 25 and 278.
        for (int s = 0; s < PuzzleChooser::kSlots; ++s)
            add("rectbutton" + std::to_string(s + 1),
                rectButton(190 * (s % 4) + 36, 253 * (s / 4) + 25, 156, 228));
        add("bPuzzleChooserBackArrow", button(20, 540));
        add("bPuzzleChooserNextArrow", button(80, 540));
        add("bPuzzleChooserStart", button(600, 540));
        add("bPuzzleChooserBack", button(700, 540));
        bind();
        store->loadOptions("TumbeloIV");
    }
    // count puzzles named "P1" ... and the user store, as the canvas hands them over before showing.
    void give(int count, const lang::IntArray& cells) {
        // Emptied first, so that give() can be called again on the same chooser with another
        // number of puzzles.
        names.removeAllElements();
        for (int n = 1; n <= count; ++n) {
            Ref<lang::String> name =
                Ref<lang::String>::adopt(new lang::String(("P" + std::to_string(n)).c_str()));
            names.addElement(name.get());
        }
        dialog->setLevels(cells);
        // The dialog gets a pointer to names, which is a member so that it lives as long as the
        // fixture does.
        dialog->setLevelNames(&names);
        dialog->setUser(store.get());
    }
    void give(int count) { give(count, puzzleCells(count)); }
    void setOption(const char* key, int value) { store->setIntOption(lang::String("Ann\\") + key, value); }
    // The page picture's colour in the middle of cell i of slot s.
    uint32_t cellColour(int slot, int i) {
        window::Image* page = child<sprite::Sprite>("bg")->getImage();
        // Slots count from 0 here. Cell 0 is at the bottom left, 12 cells make a row and the rows
        // go upwards; the final 6 moves to the middle of a cell. Slot 0, cell 0 is read at 48,
        // 217, and slot 5, cell 13 at 250, 458.
        const int x = 190 * (slot % 4) + 42 + 12 * (i % 12) + 6;
        const int y = 253 * (slot / 4) + 211 - 12 * (i / 12) + 6;
        return page->getImageBuffer()[y * page->getWidth() + x];
    }
    // The copies the chooser made for its slots, in slot order.
    template <class S>
    std::vector<S*> copiesOf(const char* templateName) {
        std::vector<S*> out;
        sprite::SpriteBase* tmpl = dialog->getSpriteBase(templateName);
        for (int i = 0; i < dialog->getChildCount(); ++i) {
            auto* s = dynamic_cast<S*>(dialog->elementAt(i));
            // The copies carry no name, so they are told apart by type and by having the
            // template's width. A template that shared its width with other unnamed sprites of its
            // type would bring those in as well.
            if (s && s != tmpl && s->getName().isEmpty() &&
                s->getWidth() == dynamic_cast<S*>(tmpl)->getWidth())
                out.push_back(s);
        }
        return out;
    }
    bool enabled(const std::string& name) {
        return child<ButtonSprite>(name)->getState() != ButtonSprite::BUTTON_DISABLED;
    }
    // Slots count from 1 here and in selectionOn(), as in the button names, but from 0 in
    // cellColour() and in the lists from copiesOf().
    std::string clickSlot(int s) {
        auto* b = child<ButtonSprite>("rectbutton" + std::to_string(s));
        return pressAt(b->getX() + 10, b->getY() + 10);
    }
    std::string pressButton(const std::string& name) {
        auto* b = child<ButtonSprite>(name);
        return pressAt(b->getX() + 5, b->getY() + 5);
    }
    bool selectionOn(int slot) {
        auto* frame = child<sprite::Sprite>("selectedpuzzle");
        auto* b = child<sprite::Sprite>("rectbutton" + std::to_string(slot));
        // The frame is 168 by 240 around a button of 156 by 228, which leaves a border of 6 on
        // each side.
        return frame->visible() && frame->getX() == b->getX() - 6 && frame->getY() == b->getY() - 6;
    }

    TestContainer items;
    RecordingCanvas canvas;
    Ref<sprite::User> store = Ref<sprite::User>::adopt(new sprite::User("", ""));
    util::Vector names;
};

}  // namespace

TEST(PuzzleChooser, pagesHoldEightPuzzlesAndTheArrowsStopAtTheEnds) {
    Chooser c;
    openPictures(c.items);
    // With all 20 puzzles open, the pages hold 1 to 8, 9 to 16 and 17 to 20, so the third page
    // fills four slots.
    c.setOption("puzzle_maxLevel", 20);
    c.give(20);
    c.dialog->show(true);
    EXPECT_EQ(c.dialog->page(), 1);
    EXPECT_FALSE(c.enabled("bPuzzleChooserBackArrow"));
    EXPECT_TRUE(c.enabled("bPuzzleChooserNextArrow"));
    EXPECT_EQ(c.dialog->GetSelectedPuzzle(), 8) << "the page's last open puzzle";

    EXPECT_EQ(c.pressButton("bPuzzleChooserNextArrow"), "bPuzzleChooserNextArrow");
    EXPECT_EQ(c.pressButton("bPuzzleChooserNextArrow"), "bPuzzleChooserNextArrow");
    EXPECT_EQ(c.dialog->page(), 3);
    EXPECT_FALSE(c.enabled("bPuzzleChooserNextArrow"));
    EXPECT_TRUE(c.enabled("bPuzzleChooserBackArrow"));
    EXPECT_EQ(c.dialog->GetSelectedPuzzle(), 20);
    EXPECT_TRUE(c.selectionOn(4));
    std::vector<MeasuredText*> names = c.copiesOf<MeasuredText>("puzzlename");
    ASSERT_EQ(names.size(), 8u);
    for (int s = 0; s < 8; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(c.enabled("rectbutton" + std::to_string(s + 1)), s < 4);
        EXPECT_EQ(names[s]->visible(), s < 4);
        if (s < 4) {
            EXPECT_EQ(names[s]->text(), "P" + std::to_string(17 + s));
            // The name is placed at the middle of the preview, which is 12 cells of 12 pixels, or
            // 144, wide: the first slot gives 42 + 72 = 114.
            EXPECT_EQ(names[s]->getX(), 190 * (s % 4) + 42 + 72);
            EXPECT_EQ(names[s]->getY(), 253 * (s / 4) + 228);
            EXPECT_EQ(names[s]->wrappedAt, 175);
            EXPECT_EQ(names[s]->getLeading(), -7);
        }
    }
    EXPECT_FALSE(c.shown("puzzlename")) << "the template stays hidden";

    c.pressButton("bPuzzleChooserBackArrow");
    c.pressButton("bPuzzleChooserBackArrow");
    EXPECT_EQ(c.dialog->page(), 1);
    EXPECT_FALSE(c.enabled("bPuzzleChooserBackArrow"));

    // Sixteen puzzles fill two pages exactly; a page count that rounded up one too far would offer
    // an empty third page.
    Chooser sixteen;
    sixteen.setOption("puzzle_maxLevel", 16);
    sixteen.give(16);
    sixteen.dialog->show(true);
    sixteen.pressButton("bPuzzleChooserNextArrow");
    EXPECT_EQ(sixteen.dialog->page(), 2);
    EXPECT_FALSE(sixteen.enabled("bPuzzleChooserNextArrow"));
}

TEST(PuzzleChooser, puzzlesBeyondTheHighestOpenOneAreGreyAndPadlocked) {
    Chooser c;
    openPictures(c.items);
    c.give(20);
    c.dialog->show(true);
    EXPECT_EQ(c.dialog->GetSelectedPuzzle(), 1) << "with nothing stored only puzzle 1 is open";
    EXPECT_EQ(c.cellColour(0, 0), blockColour(1 % 6));
    for (int s = 1; s < 8; ++s)
        EXPECT_EQ(c.cellColour(s, 0), blockColour(PuzzleChooser::kSilhouetteCode)) << s;
    // Cell 30 lies above the 24 filled ones, so the silhouette has to keep the outline of the
    // puzzle and not cover the whole preview.
    EXPECT_EQ(c.cellColour(1, 30), kPage) << "empty cells of a locked puzzle stay empty";
    std::vector<sprite::Sprite*> locks = c.copiesOf<sprite::Sprite>("puzzlelocked");
    ASSERT_EQ(locks.size(), 8u);
    EXPECT_FALSE(locks[0]->visible());
    for (int s = 1; s < 8; ++s) {
        EXPECT_TRUE(locks[s]->visible()) << s;
        EXPECT_TRUE(c.enabled("rectbutton" + std::to_string(s + 1))) << "a locked puzzle's slot takes clicks";
    }
    // Index 5 is the sixth slot, second in the lower row. The padlock is 20 wide, so taking off 10
    // centres it on the name's x of 304, and it sits 13 cell heights above the name's y.
    EXPECT_EQ(locks[5]->getX(), 190 + 114 - 10);
    EXPECT_EQ(locks[5]->getY(), 253 + 228 - 13 * 12);

    // The press still reports its button, but the selection stays at 1 and the refusing sound is
    // played. The list of sounds is compared as a whole, so showing the dialog must not add any.
    EXPECT_EQ(c.clickSlot(3), "rectbutton3");
    EXPECT_EQ(c.dialog->GetSelectedPuzzle(), 1);
    EXPECT_TRUE(c.selectionOn(1));
    c.clickSlot(1);
    EXPECT_EQ(c.canvas.sounds,
              (std::vector<int>{PuzzleChooser::kSoundRefused, PuzzleChooser::kSoundSelected}));
}

TEST(PuzzleChooser, theCurrentPuzzleChoosesThePageAndItsLastOpenPuzzleIsSelected) {
    Chooser c;
    openPictures(c.items);
    // Puzzle 3 is current and 11 the highest open one. The current puzzle decides the page, but
    // the selection goes to the last open puzzle there, 8 on page 1 and 11 on page 2.
    c.setOption("puzzle_maxLevel", 11);
    c.setOption("puzzle_currentLevel", 3);
    c.give(20);
    c.dialog->show(true);
    EXPECT_EQ(c.dialog->page(), 1);
    EXPECT_EQ(c.dialog->GetSelectedPuzzle(), 8);
    c.pressButton("bPuzzleChooserNextArrow");
    EXPECT_EQ(c.dialog->GetSelectedPuzzle(), 11);
    EXPECT_TRUE(c.selectionOn(3));
    c.clickSlot(2);
    EXPECT_EQ(c.dialog->GetSelectedPuzzle(), 10);

    // A page without an open puzzle: no frame, the selection stays where it was.
    c.pressButton("bPuzzleChooserNextArrow");
    EXPECT_EQ(c.dialog->page(), 3);
    EXPECT_FALSE(c.shown("selectedpuzzle"));
    EXPECT_EQ(c.dialog->GetSelectedPuzzle(), 10);
    EXPECT_TRUE(c.enabled("bPuzzleChooserStart"));

    c.setOption("puzzle_currentLevel", 17);
    // Hiding and showing again makes the dialog read the changed option; puzzle 17 is on page (17
    // - 1) / 8 + 1 = 3.
    c.dialog->show(false);
    c.dialog->show(true);
    EXPECT_EQ(c.dialog->page(), 3) << "the current puzzle's page, even when locked";
    // Puzzles 17 to 20 are all locked with 11 as the highest open one, so the current puzzle
    // itself is selected and Start is off.
    EXPECT_EQ(c.dialog->GetSelectedPuzzle(), 17);
    EXPECT_FALSE(c.enabled("bPuzzleChooserStart"));
}

TEST(PuzzleChooser, storedOptionsAreHeldToThePuzzlesThereAre) {
    struct Case {
        int current, max, page, selected;
        bool start;
    };
    // Both options are brought into 1 to 20 before use. The pair 500, 500 acts like 20, 20 and
    // selects puzzle 20 on page 3. With 9, -3 just puzzle 1 is open, so page 2 has nothing open,
    // and 9 is selected but cannot be started.
    for (const Case& k : {Case{0, 0, 1, 1, true}, Case{-9, 20, 1, 8, true}, Case{500, 500, 3, 20, true},
                          Case{9, -3, 2, 9, false}}) {
        SCOPED_TRACE(std::to_string(k.current) + ", " + std::to_string(k.max));
        Chooser c;
        openPictures(c.items);
        c.setOption("puzzle_currentLevel", k.current);
        c.setOption("puzzle_maxLevel", k.max);
        c.give(20);
        c.dialog->show(true);
        EXPECT_EQ(c.dialog->page(), k.page);
        EXPECT_EQ(c.dialog->GetSelectedPuzzle(), k.selected);
        EXPECT_EQ(c.enabled("bPuzzleChooserStart"), k.start) << "only an open puzzle can be started";
    }
}

TEST(PuzzleChooser, previewsDrawKnownBlocksOnlyAndConvertStoredCodes) {
    Chooser c;
    openPictures(c.items);
    lang::IntArray cells = puzzleCells(1, 0);
    const int codes[] = {24, -1, 99, 0, 25, 46, 47, 13, -7};
    // Index 0 is the count and index 1 the puzzle's number, so the cells begin at 2. The other
    // cells are -1 and stay empty.
    for (int i = 0; i < 9; ++i) cells[2 + i] = codes[i];
    c.give(1, cells);
    c.dialog->show(true);
    // Stored codes 24, 25, 46 and 47 are drawn as frames 22, 23, 14 and 15, while 0 and 13 stay as
    // they are. Negative codes and 99, which is past the strip's 61 frames, leave the page's
    // colour.
    const uint32_t expected[] = {blockColour(22), kPage,           kPage,
                                 blockColour(0),  blockColour(23), blockColour(14),
                                 blockColour(15), blockColour(13), kPage};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(c.cellColour(0, i), expected[i]) << "code " << codes[i];
    EXPECT_EQ(cells[2], 24) << "the canvas's cells are not changed";
    // Cell 191 is the last one, in column 11 of row 15 counted from the bottom.
    EXPECT_EQ(c.cellColour(0, 12 * 15 + 11), kPage) << "the top right cell";
}

TEST(PuzzleChooser, cellsShorterThanThePuzzlesNeedDrawNothingForTheMissingOnes) {
    Chooser c;
    openPictures(c.items);
    // 192 fills all the cells, so the page's colour at cell 0 of puzzle 2 can come only from the
    // preview not being drawn.
    lang::IntArray cells = puzzleCells(2, 192);
    cells.setSize(cells.length - 1);  // puzzle 2 lacks its last cell
    c.setOption("puzzle_maxLevel", 2);
    c.give(3, cells);  // and three names
    c.dialog->show(true);
    EXPECT_EQ(c.cellColour(0, 0), blockColour(1));
    // One cell too few drops the whole preview of puzzle 2, not just that cell, while puzzle 1 is
    // drawn as usual. Puzzle 3 has a name but no cells at all.
    EXPECT_EQ(c.cellColour(1, 0), kPage);
    EXPECT_EQ(c.cellColour(2, 0), kPage);
    EXPECT_EQ(c.copiesOf<MeasuredText>("puzzlename")[2]->text(), "P3") << "its slot still shows it";
}

TEST(PuzzleChooser, withoutPuzzlesStartCannotBePressed) {
    Chooser c;
    openPictures(c.items);
    c.give(0, lang::IntArray(1));
    c.dialog->show(true);
    EXPECT_FALSE(c.enabled("bPuzzleChooserStart"));
    EXPECT_FALSE(c.enabled("bPuzzleChooserNextArrow"));
    for (int s = 1; s <= 8; ++s) EXPECT_FALSE(c.enabled("rectbutton" + std::to_string(s)));
    // The point is inside the Start button, so the press lands on it while it is disabled: the
    // dialog takes the press but reports no button.
    EXPECT_EQ(c.press(c.child<ButtonSprite>("bPuzzleChooserStart")->getX() + 5, 545),
              sprite::DialogSprite::DIALOG_SWALLOWED);

    c.give(1);
    // The new puzzle takes effect when the dialog is shown again. No highest level is stored, so
    // puzzle 1 is the open one and Start comes on.
    c.dialog->show(false);
    c.dialog->show(true);
    EXPECT_TRUE(c.enabled("bPuzzleChooserStart"));
    EXPECT_EQ(c.pressButton("bPuzzleChooserStart"), "bPuzzleChooserStart");
}
