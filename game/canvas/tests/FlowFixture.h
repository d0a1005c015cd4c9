#pragma once
// What the tests of the canvas's screens, profile and rewards share: the canvas loaded from the game's
// container, and the dispatcher's answers to the few notices these tests follow through their chains.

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

    // Frames, each followed by the dispatcher's answer to the notices these tests follow.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            const size_t seen = game->actions().size();
            game->step();
            const size_t now = game->actions().size();
            for (size_t a = seen; a < now; ++a) answer(game->actions()[a], game->actionSender(a));
        }
    }

    // Part of what the dispatcher does with these notices.
    void answer(const std::string& action, lang::Object* sender) {
        Tumbelo4Canvas& c = canvas();
        auto* animated = dynamic_cast<sprite::AnimateSprite*>(sender);
        const auto numberAfter = [&action](const char* prefix) {
            return std::stoi(action.substr(std::string(prefix).size()));
        };
        if (action.rfind("showfalse", 0) == 0) {
            if (animated) {
                animated->setNotify(nullptr, nullptr);
                animated->show(false);
            }
        } else if (action.rfind("showtrophy", 0) == 0 && action != "showtrophytitle") {
            c.ShowTrophyWin(numberAfter("showtrophy"));
        } else if (action.rfind("sendtrophytosun", 0) == 0) {
            if (animated) animated->setNotify(nullptr, nullptr);
            const std::string name = "trophy" + std::to_string(numberAfter("sendtrophytosun"));
            if (auto* trophy = named<sprite::AnimateSprite>(name.c_str())) {
                trophy->setAlphaDestination(0, 20);
                lang::Ref<lang::String> hide = lang::Ref<lang::String>::adopt(new lang::String("showfalse"));
                trophy->setNotify(&c, hide.get());
            }
        } else if (action == "shownextfirework") {
            c.ShowFireworks(-1);
        } else if (action == "coinwinanimnext") {
            const int shownNow = c.coinWinNumber->getNumber();
            if (shownNow < c.coinWinTotal) {
                const int next = std::min(c.coinWinTotal, shownNow + c.coinWinStep);
                c.UpdateCoinWinUI(next);
                c.UpdateConsoleCoinUI(static_cast<int>(profile().coins) - c.coinWinTotal + next);
                c.ShowNextCoinWinBling();
            } else {
                c.setNotify(10, "coinwinanimdone", 0, nullptr, nullptr);
            }
        } else if (action == "coinwinanimdone") {
            c.coinCountUpDone = true;
        } else if (action == "showtrophytitle") {
            c.ShowTrophyDescription(false);
        } else if (action == "shownextreward") {
            c.ShowNextRewardTrophy(false);
        }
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
