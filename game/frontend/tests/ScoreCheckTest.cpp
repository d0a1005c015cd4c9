/*
 * Checks the text that ScoreCheck makes for a submitted score. The strings come from encode and go
 * back to verify, which fills in the level through its last argument; the tests then alter the
 * name, the game, the score or the string itself and expect a refusal.
 */
#include "game/frontend/ScoreCheck.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

TEST(ScoreCheck, theSaltIsThreeDigitsFrom001To999) {
    // 0.0999 gives 99, so the draw is cut to whole thousandths, not rounded; a draw below one
    // thousandth gives 999 instead of 0.
    struct Case {
        double draw;
        int salt;
    } cases[] = {{0.0, 999}, {0.0005, 999}, {0.001, 1}, {0.5, 500}, {0.9999, 999}, {0.0999, 99}};
    for (const Case& c : cases) {
        EXPECT_EQ(ScoreCheck::saltOf(c.draw), c.salt) << c.draw;
        const std::string check = ScoreCheck::encode("Ann", "qz4t", 3, 1200, c.salt).c_str();
        char digits[4];
        std::snprintf(digits, sizeof digits, "%03d", c.salt);
        EXPECT_EQ(check.substr(0, 4), std::string(digits) + "A") << check;
    }
    // Salt 0 is encoded as 999, in keeping with verify, which refuses a string that starts with
    // 000.
    EXPECT_EQ(ScoreCheck::encode("Ann", "qz4t", 3, 1200, 0), ScoreCheck::encode("Ann", "qz4t", 3, 1200, 999));
}

// The service recovers the level and accepts exactly the name, game and score the string was made for.
TEST(ScoreCheck, verifiesWhatItEncodedAndRecoversTheLevel) {
    struct Case {
        std::string name;
        int level;
        int score;
        int salt;
    } cases[] = {{"Ann", 3, 1200, 17},
                 {"", 0, 0, 999},
                 {"Zo\xC3\xAB", 12, 98765, 1},
                 {"Max", INT_MAX, INT_MIN, 500},
                 {"a b-c.", -4, INT_MAX, 250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const lang::String check = ScoreCheck::encode(c.name, "qz4t", c.level, c.score, c.salt);
        // No case has the level -99, so a match below shows that verify wrote it.
        int level = -99;
        ASSERT_TRUE(ScoreCheck::verify(check.c_str(), c.name, "qz4t", c.score, level)) << check.c_str();
        EXPECT_EQ(level, c.level);
        EXPECT_FALSE(ScoreCheck::verify(check.c_str(), c.name + "x", "qz4t", c.score, level));
        EXPECT_FALSE(ScoreCheck::verify(check.c_str(), c.name, "qz4u", c.score, level));
        // Flipping the lowest bit changes the score by one and cannot overflow, even for INT_MIN
        // and INT_MAX.
        EXPECT_FALSE(ScoreCheck::verify(check.c_str(), c.name, "qz4t", c.score ^ 1, level));
    }
}

TEST(ScoreCheck, refusesStringsOfAnyOtherForm) {
    const std::string good = ScoreCheck::encode("Ann", "qz4t", 3, 1200, 42).c_str();
    int level = 0;
    ASSERT_TRUE(ScoreCheck::verify(good, "Ann", "qz4t", 1200, level));
    // The rfind case loses its last A and the number after it; others have a zero or short salt,
    // trailing text, a number too large for an int, a minus sign or empty fields.
    for (const std::string& bad :
         {std::string(), std::string("042"), std::string("000A1A2"), std::string("42A1A2"), good + "A1",
          good + " ", "x" + good.substr(1), good.substr(0, good.rfind('A')), std::string("042A99999999999A1"),
          std::string("042A-A5"), std::string("042AA")}) {
        EXPECT_FALSE(ScoreCheck::verify(bad, "Ann", "qz4t", 1200, level)) << bad;
    }
}
