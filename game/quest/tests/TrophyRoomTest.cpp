/*
 * Tests the trophy dialog and the counting of trophy wins. The room is assembled from small
 * pictures and text children, bound to the dialog, and then driven by showing, hiding and moving
 * the pointer. Won trophies are drawn from the counts in a profile, while descriptions depend
 * solely on which trophy's pixels the pointer meets. The last test needs no dialog: it feeds ids
 * to the counter and looks at the resulting rows.
 */
#include <gtest/gtest.h>

#include <string>

#include "corelib/util/Vector.h"
#include "game/canvas/UserData.h"
#include "game/quest/TrophyReward.h"
#include "game/quest/TrophyRoom.h"
#include "game/quest/tests/QuestScreenFixtures.h"

using namespace questtest;
using fixtures::picture;
using sprite::ButtonSprite;

namespace {

// Trophy n stands at (30 n, 10): a 4 x 4 picture whose left column is clear. Trophy 25 overlaps
// trophy 24.
Ref<ButtonSprite> trophy(int n) {
    Ref<window::Image> image = picture({".RRR", ".RRR", ".RRR", ".RRR"});
    // Trophy 24 starts at x 720 and trophy 25 at 722. With their left columns clear, their solid
    // pixels span 721 to 723 and 723 to 725, so they share column 723.
    Record r({image.get()}, {n == 25 ? 30 * 24 + 2 : 30 * n, 10, 1, 1, 0, 0, 0, 1});
    Ref<ButtonSprite> b = Ref<ButtonSprite>::adopt(new ButtonSprite);
    b->init(r.images, r.ints);
    return b;
}

struct Room : Screen<TrophyRoom> {
    // The children must be added before bind(), and the numbered texts before items.open(). Text
    // numbers start at 1, like the child names.
    Room() {
        for (int n = 1; n <= TrophyRoom::kTrophies; ++n) add("trophy" + std::to_string(n), trophy(n));
        add("trophytitle", text(10, 500));
        add("trophydescription", text(10, 530));
        add("btrophyclose", button(700, 550));
        bind();
        for (int n = 1; n <= TrophyRoom::kTrophies; ++n) {
            items.text("TROPHY_TITLE_" + std::to_string(n), "Title " + std::to_string(n));
            items.text("TROPHY_DESC_" + std::to_string(n), "About " + std::to_string(n));
        }
        items.open();
    }
    int alpha(int n) { return child<sprite::Sprite>("trophy" + std::to_string(n))->getAlpha(); }
    MeasuredText& title() { return *child<MeasuredText>("trophytitle"); }
    MeasuredText& description() { return *child<MeasuredText>("trophydescription"); }
    TestContainer items;
};

}  // namespace

// An unwon trophy is hidden by alpha 0 alone. It stays visible and enabled, so the pointer can
// still find it, and hitByBounding is off so that its clear pixels do not count.
TEST(TrophyRoom, onlyWonTrophiesAreDrawnAndOnlyWithAProfileRecord) {
    Room room;
    for (int n = 1; n <= TrophyRoom::kTrophies; ++n) {
        auto* t = room.child<ButtonSprite>("trophy" + std::to_string(n));
        EXPECT_EQ(t->getAlpha(), 0) << n;
        EXPECT_TRUE(t->visible()) << n;
        EXPECT_NE(t->getState(), ButtonSprite::BUTTON_DISABLED) << n;
        EXPECT_FALSE(t->hitByBounding) << n;
    }
    EXPECT_FALSE(room.shown("trophytitle"));
    EXPECT_FALSE(room.shown("trophydescription"));

    room.dialog->show(false);
    room.dialog->show(true);
    EXPECT_EQ(room.alpha(1), 0) << "no profile record: as setData left them";

    UserData profile;
    // The counts are indexed from 0: entry 0 is trophy 1 and entry 17 is trophy 18. One win and
    // three wins give the same alpha of 128.
    profile.trophyCounts[0] = 1;
    profile.trophyCounts[17] = 3;
    room.dialog->profile = &profile;
    // The dialog is already showing here; a repeated show(true) must read the profile too.
    room.dialog->show(true);
    for (int n = 1; n <= TrophyRoom::kTrophies; ++n)
        EXPECT_EQ(room.alpha(n), n == 1 || n == 18 ? 128 : 0) << n;

    profile.trophyCounts[17] = 0;
    room.dialog->show(false);
    room.dialog->show(true);
    EXPECT_EQ(room.alpha(18), 0) << "each showing reads the record again";
}

TEST(TrophyRoom, thePointerOnATrophysPixelsDescribesItWonOrNot) {
    Room room;
    // Trophy 3 covers x 90 to 93, so x 92 falls on a solid column.
    room.move(30 * 3 + 2, 12);
    EXPECT_EQ(room.dialog->shownTrophy(), 3) << "trophy 3 is not won, yet described";
    EXPECT_EQ(room.title().text(), "Title 3");
    EXPECT_EQ(room.description().text(), "About 3");
    EXPECT_EQ(room.description().wrappedAt, TrophyRoom::kDescriptionWrap);
    EXPECT_TRUE(room.shown("trophytitle"));
    EXPECT_TRUE(room.shown("trophydescription"));

    room.move(30 * 3 + 3, 13);
    // The count stays at the one wrap made on entering, so a pointer moving inside a trophy costs
    // no new layout.
    EXPECT_EQ(room.description().wraps, 1) << "moving within the trophy sets nothing again";

    // x 120 is the leftmost, clear column of trophy 4.
    room.move(30 * 4, 12);
    EXPECT_EQ(room.dialog->shownTrophy(), -1) << "the clear column of trophy 4 is not the trophy";
    EXPECT_FALSE(room.shown("trophytitle"));
    EXPECT_FALSE(room.shown("trophydescription"));

    // At x 723 both trophies are solid, and the later one must win.
    room.move(30 * 24 + 3, 12);
    EXPECT_EQ(room.dialog->shownTrophy(), 25) << "the higher trophy of two under the pointer";
    EXPECT_EQ(room.title().text(), "Title 25");
    // x 721 is solid in trophy 24 and lies left of trophy 25, which starts at 722.
    room.move(30 * 24 + 1, 12);
    EXPECT_EQ(room.dialog->shownTrophy(), 24);
}

TEST(TrophyReward, winsAreCountedPerTrophyInOrderOfFirstAppearance) {
    TestContainer items;
    items.text("TROPHY_TITLE_11", "Big Crunch");
    items.text("TROPHY_TITLE_21", "No Threes");
    items.open();
    util::Vector rows;
    // Id 10 comes twice, so three wins make two rows, and the repeat raises the first row's count
    // without moving it. Titles are numbered one above the ids: id 10 takes TROPHY_TITLE_11.
    for (int id : {10, 20, 10}) TrophyReward::countWin(rows, id);
    ASSERT_EQ(rows.size(), 2);
    auto* first = static_cast<TrophyReward*>(rows.elementAt(0));
    auto* second = static_cast<TrophyReward*>(rows.elementAt(1));
    EXPECT_EQ(first->trophyId, 10);
    EXPECT_EQ(first->count, 2);
    EXPECT_STREQ(first->title.c_str(), "Big Crunch");
    EXPECT_EQ(second->trophyId, 20);
    EXPECT_EQ(second->count, 1);
    EXPECT_STREQ(second->title.c_str(), "No Threes");

    const TrophyReward fresh;
    // Ids run one below the title numbers, so 0 would already point at the first title; -1 marks a
    // row without a trophy.
    EXPECT_EQ(fresh.trophyId, -1);
    EXPECT_EQ(fresh.count, 0);
    EXPECT_TRUE(fresh.title.isEmpty());
}
