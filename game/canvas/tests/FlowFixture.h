#pragma once
// What the tests of the canvas's screens, profile and rewards share: the canvas loaded from the game's
// container, stepped frame by frame with the dispatcher answering the notices of their chains.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/AnimateSprite.h"
#include "engine/ButtonSprite.h"
#include "engine/NumberSprite.h"
#include "engine/User.h"
#include "game/canvas/PopUpDialog.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/quest/Map.h"
#include "game/testing/CanvasHarness.h"

namespace flowfixture {

class FlowCanvas : public ::testing::Test {
protected:
    void SetUp() override { start(""); }
    void TearDown() override { stop(); }

    // A loaded canvas over settings kept in preferencesFolder (empty: in memory).
    void start(const std::string& preferencesFolder) {
        game = std::make_unique<CanvasHarness>(CanvasHarness::kContainer, preferencesFolder);
        ASSERT_TRUE(game->load()) << game->problem();
        areaMap = canvas().areaMap;
        ASSERT_NE(areaMap, nullptr);
        game->clearSounds();
        game->clearMusic();
        game->clearActions();
    }
    void stop() {
        areaMap = nullptr;
        game.reset();
    }

    Tumbelo4Canvas& canvas() { return game->canvas(); }
    UserData& profile() { return *canvas().getUserData(); }
    sprite::User& store() { return game->store(); }
    sprite::SpriteBase* named(const char* name) { return canvas().getSpriteBase(name); }
    template <class T>
    T* named(const char* name) {
        return dynamic_cast<T*>(canvas().getSpriteBase(name));
    }
    bool shown(const char* name) {
        sprite::SpriteBase* s = named(name);
        return s && s->visible();
    }
    int soundsPlayed(int n) const {
        return static_cast<int>(
            std::count(game->sounds().begin(), game->sounds().end(), CanvasHarness::SoundCall{'p', n}));
    }
    int actionsSeen(const std::string& action) const {
        return static_cast<int>(std::count(game->actions().begin(), game->actions().end(), action));
    }

    // Frames, each with the notices it raises answered by the canvas's dispatcher.
    void frames(int n) {
        for (int i = 0; i < n; ++i) game->step();
    }

    // The area map of an area as the screen flow enters it.
    void enterArea(const char* area) {
        canvas().areaName = area;
        canvas().switchState(3);
    }

    std::unique_ptr<CanvasHarness> game;
    // The canvas's area map.
    Map* areaMap = nullptr;
};

}  // namespace flowfixture
