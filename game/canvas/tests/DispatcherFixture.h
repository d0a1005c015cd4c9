#pragma once
// The canvas on the game's real container for the dispatcher's tests: actions handed to the canvas as
// the input thread hands them (or as a notice does, with its sender), frames stepped by hand, and the
// area map built for an area as the screens build it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "corelib/lang/String.h"
#include "engine/DialogSprite.h"
#include "engine/User.h"
#include "game/canvas/Tumbelo4Canvas.h"
#include "game/canvas/UserData.h"
#include "game/quest/Map.h"
#include "game/testing/CanvasHarness.h"
#include "toolkit/Image.h"

namespace dispatcherfixture {

// A dialog that only remembers the actions the engine's default handler offers it.
class ListeningDialog : public sprite::DialogSprite {
public:
    int dialogAction(const lang::String& action) override {
        offered.push_back(action.c_str());
        return 0;
    }
    std::vector<std::string> offered;
};

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_ = std::make_unique<CanvasHarness>();
        ASSERT_TRUE(game_->load()) << game_->problem();
        // A first start asks for a profile's name over the backdrop; the tests name their own.
        setShown("profileinputprompt", false);
        setShown("blackdrop", false);
    }
    void TearDown() override { game_.reset(); }

    CanvasHarness& game() { return *game_; }
    Tumbelo4Canvas& canvas() { return game_->canvas(); }
    UserData& profile() { return *canvas().getUserData(); }
    sprite::User& store() { return game_->store(); }

    // The action as the canvas receives it, with its sender (a pressed dialog, a notifying sprite).
    void act(const char* action, lang::Object* sender = nullptr) {
        canvas().handleAction(sender, lang::String(action));
    }
    template <class T = sprite::SpriteBase>
    T* named(const char* name) {
        T* s = dynamic_cast<T*>(canvas().getSpriteBase(name));
        EXPECT_NE(s, nullptr) << name;
        return s;
    }
    bool shown(const char* name) {
        sprite::SpriteBase* s = canvas().getSpriteBase(name);
        return s && s->visible();
    }
    void setShown(const char* name, bool on) {
        if (sprite::SpriteBase* s = canvas().getSpriteBase(name)) s->show(on);
    }

    // A press on the middle of a dialog's child, through the canvas's input routing.
    void pressChild(const char* dialog, const char* child) {
        auto* d = named<sprite::DialogSprite>(dialog);
        ASSERT_NE(d, nullptr);
        sprite::SpriteBase* c = d->getSpriteBase(child);
        ASSERT_NE(c, nullptr) << dialog << "/" << child;
        const util::RectangleNM& r = c->getBounding();
        game_->press(d->getX() + r.x + r.width / 2, d->getY() + r.y + r.height / 2);
    }

    // The area map of an area with every node open, its flag on node, as an area's entry builds it;
    // the game state is that of the area map.
    Map& enterArea(int area, int node) {
        for (ProgressRecord& r : profile().challengeRecords[area - 1]) r.unlocked = 1;
        profile().areaRecords[area - 1].unlocked = 1;
        lang::Ref<window::Image> background =
            lang::Ref<window::Image>::adopt(new window::Image(lang::String("+iBackground") + area));
        Map& map = *canvas().areaMap;
        map.initialize(background.get(), lang::String(area), &profile(), &store());
        canvas().areaName = lang::String(area);
        map.show(true);
        if (map.getCurrentNode() != node) {
            EXPECT_NE(map.ActivateChallenge(node, false), nullptr) << node;
        }
        // The flag's jump settles before the player can press again.
        for (int i = 0; i < 300 && map.isMovePending(); ++i) game_->step();
        canvas().board.gameState = 3;
        return map;
    }

private:
    std::unique_ptr<CanvasHarness> game_;
};

}  // namespace dispatcherfixture
