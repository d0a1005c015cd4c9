#include <gtest/gtest.h>

#include "engine/AnimateSprite.h"
#include "engine/TextSprite.h"
#include "game/frontend/tests/HighScoreFixture.h"

namespace {

using HighScores = HighScoreFixture;

bool enabled(sprite::ButtonSprite* b) {
    return b && b->getState() != sprite::ButtonSprite::BUTTON_DISABLED;
}

}  // namespace

TEST_F(HighScores, aScoreQualifiesWhenItBeatsOneOfTheFirstEightRows) {
    struct Case {
        int stored;  // rows of 100, 200, ... before the test score
        int score;
        bool qualifies;
    } cases[] = {{0, 1, true},    {0, 0, false},  {0, -5, false}, {7, 1, true},
                 {8, 100, false}, {8, 101, true}, {8, 0, false}};
    for (const Case& c : cases) {
        user_->clearHighScores("M0");
        for (int i = 1; i <= c.stored; ++i) user_->saveHighScore("P", "M0", 1, i * 100, 0);
        EXPECT_EQ(dialog_->isHighscore("M0", c.score), c.qualifies) << c.stored << " rows, score " << c.score;
    }
}

// With ten rows stored (1000 down to 100), the eight shown are 1000 to 300: a score that would only
// beat the ninth or tenth row does not count.
TEST_F(HighScores, onlyTheEightShownRowsCountOfATableOfTen) {
    for (int i = 1; i <= 10; ++i) user_->saveHighScore("P", "M0", 1, i * 100, 0);
    EXPECT_FALSE(dialog_->isHighscore("M0", 250));
    EXPECT_TRUE(dialog_->isHighscore("M0", 301));
    dialog_->setMode("M0");
    EXPECT_EQ(dialog_->getRowCount(), 8);
    EXPECT_EQ(rowText(7), "8. P 1 300");
    EXPECT_FALSE(enabled(button("hsdown")));
}

TEST_F(HighScores, aNewScoreGoesBelowTheRowsItTiesWithAndIsHighlighted) {
    storeLocal("M0", {{"Ann", 4, 500}, {"Bob", 3, 400}, {"Cy", 2, 400}});
    dialog_->highscore("Dee", "M0", 0, 400);
    EXPECT_EQ(user_->getHighScoreName("M0", 3).c_str(), std::string("Dee"));
    EXPECT_EQ(user_->getStringOption("MRUHSNAME", "").c_str(), std::string("Dee"));
    EXPECT_FALSE(dialog_->isGlobalView());
    EXPECT_EQ(dialog_->getHighlightRank(), 4);
    EXPECT_EQ(dialog_->getHighlightedRow(), 3);
    EXPECT_EQ(rowText(0), "1. Ann 4 500");
    EXPECT_EQ(rowText(2), "3. Cy 2 400");
    EXPECT_EQ(rowText(3), "4. Dee  400") << "a level of 0 shows no level";
    EXPECT_EQ(rowText(4), "   ");

    // The new row cycles from frame to frame, its four texts a colour apart; the
    // other rows stay white.
    step();
    EXPECT_EQ(textColour(3 + 16), 0xEE6600u) << "frame 1: the score takes colour 1 + 2";
    step(18);
    EXPECT_EQ(textColour(24 + 3), 0xEE6600u) << "frame 19: rank takes colour (19 + 3) mod 19";
    EXPECT_EQ(textColour(3), 0xEE0000u);
    EXPECT_EQ(textColour(2), 0xFFFFFFu);

    // While fewer than eight rows are stored any positive score enters; then only one that beats a row.
    dialog_->highscore("Eve", "M0", 1, 10);
    EXPECT_EQ(dialog_->getHighlightRank(), 5);
    EXPECT_EQ(user_->getHighScoreScore("M0", 4), 10);
    storeLocal("M0", {{"Fay", 1, 5}, {"Gus", 1, 4}, {"Hal", 1, 3}});
    dialog_->highscore("Ivy", "M0", 1, 3);
    EXPECT_EQ(dialog_->getHighlightRank(), HighScoreSprite::kNoHighlight);
    EXPECT_EQ(dialog_->getHighlightedRow(), -1);
    EXPECT_EQ(user_->getHighScoreScore("M0", 8), -1) << "a tie with the eighth row is not a high score";
    dialog_->highscore("Jo", "M0", 1, 0);
    EXPECT_STREQ(user_->getStringOption("MRUHSNAME", "").c_str(), "Eve");
}

TEST_F(HighScores, eachModeKeyHasItsOwnTableAndModeFrame) {
    storeLocal("M0", {{"Ann", 1, 100}});
    storeLocal("M4", {{"Bob", 2, 200}, {"Cy", 3, 300}});
    dialog_->setMode("M4");
    auto* mode = dynamic_cast<sprite::AnimateSprite*>(child("mode"));
    EXPECT_EQ(mode->getFrame(), 4);
    EXPECT_EQ(dialog_->getRowCount(), 2);
    EXPECT_EQ(rowText(0), "1. Cy 3 300");
    dialog_->highscore("Dee", "M1", 1, 50);
    EXPECT_EQ(mode->getFrame(), 1);
    EXPECT_EQ(rowText(0), "1. Dee 1 50");
    EXPECT_EQ(user_->getHighScoreScore("M0", 0), 100);
    EXPECT_EQ(user_->getHighScoreScore("M4", 1), 200);

    // "bmode" steps M1 ... M6 and back to M0, staying in the local view.
    for (const char* expected : {"M2", "M3", "M4", "M5", "M6", "M0"}) {
        dialog_->handleAction(lang::String("bmode"));
        EXPECT_STREQ(dialog_->getModeKey().c_str(), expected);
        EXPECT_FALSE(dialog_->isGlobalView());
    }
    EXPECT_EQ(rowText(0), "1. Ann 1 100");
    EXPECT_EQ(mode->getFrame(), 0);
    // A key outside M0 to M6 shows its table and keeps the frame.
    dialog_->setMode("X9");
    dialog_->handleAction(lang::String("bmode"));
    EXPECT_STREQ(dialog_->getModeKey().c_str(), "X9");
    EXPECT_EQ(mode->getFrame(), 0);
}

TEST_F(HighScores, clearingAsksFirstAndEmptiesOnlyTheShownModesTable) {
    storeLocal("M2", {{"Ann", 1, 100}, {"Bob", 1, 90}});
    storeLocal("M3", {{"Cy", 1, 80}});
    dialog_->setMode("M2");
    ASSERT_TRUE(enabled(button("clear")));
    EXPECT_EQ(message(), "");
    auto* prompt = child("prompt");

    EXPECT_EQ(press("clear"), sprite::DialogSprite::DIALOG_BUTTON);
    EXPECT_TRUE(prompt->visible());
    EXPECT_EQ(press("close"), sprite::DialogSprite::DIALOG_SWALLOWED) << "the prompt takes every press";
    EXPECT_TRUE(dialog_->visible());
    EXPECT_EQ(press("bnoclear"), sprite::DialogSprite::DIALOG_SWALLOWED);
    EXPECT_FALSE(prompt->visible());
    EXPECT_EQ(dialog_->getRowCount(), 2);
    EXPECT_EQ(user_->getHighScoreScore("M2", 1), 90);

    press("clear");
    EXPECT_EQ(press("bclear"), sprite::DialogSprite::DIALOG_SWALLOWED);
    EXPECT_FALSE(prompt->visible());
    EXPECT_EQ(dialog_->getRowCount(), 0);
    EXPECT_EQ(user_->getHighScoreScore("M2", 0), -1);
    EXPECT_EQ(user_->getHighScoreScore("M3", 0), 80);
    EXPECT_FALSE(enabled(button("clear")));
    EXPECT_EQ(rowText(0), "   ");
    EXPECT_EQ(message(), "[hsempty]") << "an empty table says so";
}

TEST_F(HighScores, pressesOutsideAreSwallowedAndCloseHidesTheDialog) {
    EXPECT_EQ(pressAt(5, 5), sprite::DialogSprite::DIALOG_SWALLOWED) << "modal";
    EXPECT_FALSE(dialog_->keyDown(nullptr));
    EXPECT_EQ(press("close"), sprite::DialogSprite::DIALOG_CLOSED);
    EXPECT_FALSE(dialog_->visible());
    EXPECT_EQ(pressAt(5, 5), sprite::DialogSprite::DIALOG_MISS) << "a hidden dialog takes nothing";

    dialog_->show(true);
    // The buttons that may wait for the score service go back to the canvas, named for it.
    for (const char* b : {"bglobals", "bmode"}) {
        EXPECT_EQ(press(b), sprite::DialogSprite::DIALOG_BUTTON) << b;
        EXPECT_STREQ(dialog_->actionString.c_str(), (std::string("HighScore:") + b).c_str());
        release();
        EXPECT_TRUE(dialog_->actionString.isEmpty());
    }
}

// Numbers are right-aligned, then each column moves right by half its widest number, so that it
// is centred on its x; ranks end 3 pixels left of the names.
TEST_F(HighScores, numberColumnsAreCentredOnTheirPlaces) {
    storeLocal("M0", {{"Ann", 1234, 987654}, {"Bob", 7, 5}, {"Cy", 0, 3}});
    dialog_->setMode("M0");
    int widest = 0;
    for (int r = 0; r < 2; ++r) widest = std::max(widest, dialog_->getText(8 + r)->getWidth());
    for (int r = 0; r < 2; ++r) {
        sprite::TextSprite* level = dialog_->getText(8 + r);
        EXPECT_EQ(level->getAlignment(), 2);
        EXPECT_EQ(level->getX(), kLevelX + widest / 2) << r;
    }
    EXPECT_FALSE(dialog_->getText(10)->visible());
    const int widestScore = dialog_->getText(16)->getWidth();
    EXPECT_EQ(dialog_->getText(16)->getX(), kScoreX + widestScore / 2);
    EXPECT_EQ(dialog_->getText(18)->getX(), kScoreX + widestScore / 2);
    sprite::TextSprite* rank = dialog_->getText(24);
    EXPECT_EQ(rank->getAlignment(), 2);
    EXPECT_EQ(rank->getX(), kNameX - 3);
    EXPECT_EQ(dialog_->getText(0)->getX(), kNameX);
    EXPECT_EQ(rowText(0), "1. Ann 1,234 987,654");
}
