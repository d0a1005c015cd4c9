// Every button of every dialog the game's data holds, pressed through the canvas's input routing on
// the real container: what each press hands the canvas is an action one of the dispatcher's tests
// takes, or one the dialogs themselves answer through the default handler.

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/ButtonSprite.h"
#include "engine/DialogSprite.h"
#include "game/canvas/tests/DispatcherFixture.h"

namespace {

using dispatcherfixture::DispatcherTest;

void openNothing(const char*) {
}

class DispatcherButtons : public DispatcherTest {
protected:
    // The dialogs of the display list, each once, by name.
    std::vector<std::string> dialogNames() {
        std::vector<std::string> names;
        for (const lang::Ref<sprite::SpriteBase>& s : game().displayList()) {
            if (dynamic_cast<sprite::DialogSprite*>(s.get()) && !s->getName().isEmpty())
                names.push_back(s->getName().c_str());
        }
        return names;
    }
    void hideEveryDialog() {
        for (const lang::Ref<sprite::SpriteBase>& s : game().displayList()) {
            if (dynamic_cast<sprite::DialogSprite*>(s.get())) s->show(false);
        }
    }
};

TEST_F(DispatcherButtons, EveryPressOfEveryDialogsButtonIsAnActionTheGameTakes) {
    canvas().linkOpener = &openNothing;
    // Dialogs that only pass their buttons' names on: every press must be one of the dispatcher's.
    const std::set<std::string> passOn = {"DialogSprite", "BorderedDialog", "BombDialog", "PopUpDialog"};
    int pressed = 0;
    for (const std::string& name : dialogNames()) {
        auto* dialog = named<sprite::DialogSprite>(name.c_str());
        if (!dialog) continue;
        std::vector<std::string> buttons;
        for (int i = 0; i < dialog->getChildCount(); ++i) {
            auto* b = dynamic_cast<sprite::ButtonSprite*>(dialog->elementAt(i));
            if (b && !b->getName().isEmpty()) buttons.push_back(b->getName().c_str());
        }
        const bool passesOn = passOn.count(dialog->classname()) > 0;
        for (const std::string& button : buttons) {
            SCOPED_TRACE(name + "/" + button);
            hideEveryDialog();
            dialog->show(true);
            auto* b = dynamic_cast<sprite::ButtonSprite*>(dialog->getSpriteBase(button.c_str()));
            if (!b || !b->visible()) continue;
            b->enable(true);
            game().clearActions();
            pressChild(name.c_str(), button.c_str());
            ++pressed;
            if (passesOn) {
                ASSERT_EQ(game().actions().size(), 1u);
                EXPECT_NE(Tumbelo4Canvas::routeOf(lang::String(game().actions()[0].c_str())), nullptr)
                    << '"' << game().actions()[0] << "\" is no action of the game";
                continue;
            }
            // A dialog of its own answers its inner buttons (a cover over a locked choice, too) itself;
            // what it hands on is the game's.
            for (const std::string& action : game().actions()) {
                if (action.empty() || std::find(buttons.begin(), buttons.end(), action) != buttons.end())
                    continue;
                EXPECT_NE(Tumbelo4Canvas::routeOf(lang::String(action.c_str())), nullptr)
                    << '"' << action << "\" is no action of the game";
            }
        }
    }
    EXPECT_GT(pressed, 100) << "every dialog of the data was reached";
}

}  // namespace
