// The layout check over the game's own container, and over the same canvas with a collision planted
// in it: two buttons moved onto each other, a control pushed off the window, a description too long
// for its box.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/DialogSprite.h"
#include "engine/Sprite.h"
#include "game/testing/CanvasHarness.h"
#include "game/testing/LayoutCheck.h"

namespace {

// A file that cannot be opened gives an empty string, not an error, so callers must notice missing
// content themselves.
std::string contentFile(const char* name) {
    std::ifstream in(std::string(QUENWICK_CONTENT_DIR) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// One problem a line, so a failed expectation prints the whole list.
std::string listed(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += p + "\n";
    return all;
}

// Matches any part of a message, so a test can look for a path or a phrase without fixing the full
// wording.
bool mentions(const std::vector<std::string>& problems, const std::string& part) {
    for (const std::string& p : problems)
        if (p.find(part) != std::string::npos) return true;
    return false;
}

// The canvas, rules and strings are loaded once and shared by the tests of this suite. A test that
// moves a sprite must put it back, and one that needs other rules or strings must work on a copy,
// or the later tests would check a changed layout.
class LayoutCheck : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        game = new CanvasHarness;
        ASSERT_TRUE(game->load()) << game->problem();
        rules = new LayoutRules(LayoutRules::parse(contentFile("layout.txt"), "content/layout.txt"));
        strings = new StringsWithPrefix(stringsOfContainer(CanvasHarness::kContainer));
    }
    static void TearDownTestSuite() {
        delete strings;
        delete rules;
        delete game;
        strings = nullptr;
        rules = nullptr;
        game = nullptr;
    }

    // The delete confirmation's buttons inside the profile list.
    static sprite::Sprite& confirmButton(const char* name) {
        // The confirmation is a child of the profile list, so it is looked up through its parent
        // and not on the canvas. The casts are not checked: name must be a sprite of that dialog.
        // The canvas keeps ownership of the result.
        auto* list = dynamic_cast<sprite::DialogSprite*>(game->canvas().getSpriteBase("profilelist"));
        auto* confirm = dynamic_cast<sprite::DialogSprite*>(list->getSpriteBase("profileConfirm"));
        return *dynamic_cast<sprite::Sprite*>(confirm->getSpriteBase(name));
    }

    static CanvasHarness* game;
    static LayoutRules* rules;
    static StringsWithPrefix* strings;
};

CanvasHarness* LayoutCheck::game = nullptr;
LayoutRules* LayoutCheck::rules = nullptr;
StringsWithPrefix* LayoutCheck::strings = nullptr;

TEST_F(LayoutCheck, theGamesDialogsKeepTheirLayoutRules) {
    EXPECT_TRUE(rules->problems.empty()) << listed(rules->problems);
    // Guards against passing over nothing: an unreadable rules file would be empty text, with no
    // malformed line to report and no box to check.
    EXPECT_FALSE(rules->boxes.empty());
    const std::vector<std::string> problems = checkLayout(*game, *rules, *strings);
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << listed(problems);
}

TEST_F(LayoutCheck, theMenusButtonsStandInOneStraightColumn) {
    const struct {
        const char* menu;
        std::vector<const char*> buttons;
    } menus[] = {{"menu", {"bcancel", "binstruct", "boptions", "bhighscore", "bquit"}},
                 // Its last button, leaving the challenge, is wider by its label.
                 {"questmenu", {"bcancel", "binstruct", "boptions"}},
                 {"mapminimenudlg", {"bminiinstructions", "bminitrophyroom", "bminiworldmap", "bminimainmenu"}}};
    for (const auto& m : menus) {
        auto* menu = dynamic_cast<sprite::DialogSprite*>(game->canvas().getSpriteBase(m.menu));
        ASSERT_NE(menu, nullptr) << m.menu;
        for (const char* name : m.buttons) {
            auto* button = dynamic_cast<sprite::Sprite*>(menu->getSpriteBase(name));
            ASSERT_NE(button, nullptr) << name;
            // The first button named sets the width that the others must share.
            auto* first = dynamic_cast<sprite::Sprite*>(menu->getSpriteBase(m.buttons.front()));
            EXPECT_EQ(button->getWidth(), first->getWidth()) << m.menu << "/" << name;
            // A button's x counts from its menu's left edge, so its centre is compared with half
            // the menu's width. Dividing by 2.0 keeps half pixels: a button 101 wide at x 99 has
            // its centre at 149.5, within 1 of the 150 of a menu 300 wide.
            EXPECT_NEAR(button->getX() + button->getWidth() / 2.0, menu->getWidth() / 2.0, 1) << m.menu << "/" << name;
        }
    }
}

TEST_F(LayoutCheck, aControlMovedOntoAnotherOrOffTheWindowIsFoundUnlessLayeredOnPurpose) {
    sprite::Sprite& yes = confirmButton("deleteProfile");
    sprite::Sprite& no = confirmButton("cancelDelete");
    const int x = no.getX(), y = no.getY();
    // The first case is the smallest overlap, a single column: if yes starts at 100 and is 80
    // wide, it covers 100 to 179 and no is put at 179, while 180 would only touch. The text looked
    // for ends in a colon, so the problem must be reported under the path of the moved button. The
    // second case keeps x and moves only y, below the 600-pixel window.
    const struct {
        int x, y;
        const char* found;
    } cases[] = {{yes.getX() + yes.getWidth() - 1, yes.getY(), "profileConfirm/cancelDelete: "},
                 {x, 700, "leaves the window"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        no.setPosition(c.x, c.y);
        const std::vector<std::string> problems = checkLayout(*game, *rules, *strings);
        // Put back before the expectation, so each case starts from the real layout.
        no.setPosition(x, y);
        EXPECT_TRUE(mentions(problems, c.found)) << listed(problems);
    }

    // A copy, so the added pair does not reach the shared rules.
    LayoutRules layered = *rules;
    layered.layers.emplace_back("profilelist/profileConfirm/deleteProfile", "profilelist/profileConfirm/cancelDelete");
    // This overlap is much deeper than the one column found above, so only the added rule can
    // account for an empty result.
    no.setPosition(yes.getX() + 10, yes.getY());
    const std::vector<std::string> problems = checkLayout(*game, layered, *strings);
    no.setPosition(x, y);
    EXPECT_TRUE(problems.empty()) << listed(problems);
}

TEST_F(LayoutCheck, aDescriptionTooLongForItsBoxIsFoundByItsKey) {
    // Wraps the real lookup and changes one text in the list it returned, so the container's
    // strings stay as they are. The key is kept, and the box rule that covers it picks up the long
    // text.
    const StringsWithPrefix overlong = [](const std::string& pattern) {
        std::vector<std::pair<std::string, std::string>> found = (*strings)(pattern);
        for (auto& [key, text] : found)
            if (key == "TROPHY_DESC_15")
                text = "Finished a level of a challenge without a single special block or power-up, "
                       "without a hint, without a pause and without a single click that cleared nothing.";
        return found;
    };
    const std::vector<std::string> problems = checkLayout(*game, *rules, overlong);
    // Exactly one, so the other strings must still fit and the long one must not be reported
    // twice.
    ASSERT_EQ(problems.size(), 1u) << listed(problems);
    EXPECT_NE(problems[0].find("trophyroom/trophydescription: the string TROPHY_DESC_15"), std::string::npos)
        << problems[0];
}

TEST_F(LayoutCheck, rulesThatNameNothingOrCannotBeReadAreProblems) {
    // The first two lines fail in parsing: one has a single path where two are needed, the other
    // has "wide" where the wrap number belongs. The next three are well formed and fail only when
    // checkLayout looks up their sprite, box or key. The comment and the blank line must add no
    // problem.
    const LayoutRules bad = LayoutRules::parse(
        "layered a/b\n"
        "box trophyroom/trophydescription 0,0,10,10 wide TROPHY_DESC_\n"
        "box trophyroom/nosuchtext 0,0,800,600 0 TROPHY_DESC_\n"
        "box trophyroom/trophydescription trophyroom/nosuchbox 0 TROPHY_DESC_\n"
        "box trophyroom/trophytitle 0,0,800,600 0 NO_SUCH_KEY_\n"
        "; a comment, and a blank line\n"
        "\n",
        "rules.txt");
    const std::vector<std::string> problems = checkLayout(*game, bad, *strings);
    for (const char* found : {"rules.txt:1: not a rule", "rules.txt:2: not a rule",
                              "rules.txt:3: trophyroom/nosuchtext is no text sprite",
                              "rules.txt:4: the box trophyroom/nosuchbox names nothing",
                              "rules.txt:5: no string key matches NO_SUCH_KEY_"})
        EXPECT_TRUE(mentions(problems, found)) << found << "\n" << listed(problems);
    // Counts only messages that begin with the rules file's name. These rules declare no layered
    // pairs, so overlaps made on purpose may be reported too, under sprite paths, and must not
    // disturb the count.
    EXPECT_EQ(std::count_if(problems.begin(), problems.end(),
                            [](const std::string& p) { return p.rfind("rules.txt:", 0) == 0; }),
              5)
        << listed(problems);
}

TEST(LayoutRules, keysMatchByTheirBeginningOrByHeadAndTail) {
    EXPECT_TRUE(LayoutRules::keyMatches("TROPHY_DESC_", "TROPHY_DESC_15"));
    EXPECT_FALSE(LayoutRules::keyMatches("TROPHY_DESC_", "TROPHY_TITLE_15"));
    EXPECT_TRUE(LayoutRules::keyMatches("CASINO_*_TEXT", "CASINO_SLOTS_TEXT"));
    EXPECT_FALSE(LayoutRules::keyMatches("CASINO_*_TEXT", "CASINO_SLOTS_TITLE"));
    // The head "CASINO_" has 7 characters and the tail "_TEXT" has 5, so a match needs at least
    // 12. This key has 11: both ends fit only by using the same underscore twice.
    EXPECT_FALSE(LayoutRules::keyMatches("CASINO_*_TEXT", "CASINO_TEXT")) << "head and tail do not share";
}

}  // namespace
