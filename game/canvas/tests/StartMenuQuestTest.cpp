// The start menu's quest button on the real container: pressed as a player presses it, it builds the
// world map from the profile's records, so the areas the profile has open stand there to be chosen.

#include <gtest/gtest.h>

#include "engine/DialogSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/testing/CanvasHarness.h"

namespace {

TEST(StartMenuQuest, TheQuestButtonBuildsTheWorldMapWithTheProfilesOpenAreas) {
    CanvasHarness game;
    ASSERT_TRUE(game.load()) << game.problem();
    Tumbelo4Canvas& canvas = game.canvas();
    canvas.setProfileName(lang::String("Tester"));
    for (const char* name : {"profileinputprompt", "blackdrop"}) canvas.getSpriteBase(name)->show(false);
    auto* quest = dynamic_cast<sprite::Sprite*>(canvas.startMenu->getSpriteBase("buttonstart"));
    ASSERT_NE(quest, nullptr) << "the start menu has no quest button";
    game.press(canvas.startMenu->getX() + quest->getX() + quest->getWidth() / 2,
               canvas.startMenu->getY() + quest->getY() + quest->getHeight() / 2);
    game.step(60);
    auto* worldMap = dynamic_cast<sprite::DialogSprite*>(canvas.getSpriteBase("worldmapdlg"));
    ASSERT_NE(worldMap, nullptr);
    EXPECT_TRUE(worldMap->visible());
    EXPECT_EQ(canvas.board.gameState, 2);
    // A new profile has area 1 open and no other.
    EXPECT_TRUE(worldMap->getSpriteBase("buttonarea1")->visible());
    EXPECT_FALSE(worldMap->getSpriteBase("buttonarea2")->visible());
}

}  // namespace
