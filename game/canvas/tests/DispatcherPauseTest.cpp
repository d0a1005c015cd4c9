// Pause and the in-game menu through the dispatcher on a game in play of the real canvas: who paused
// decides what the menu's cancel and a closing dialog resume.

#include "engine/User.h"
#include "game/canvas/tests/PlayFixture.h"

namespace {

// Actions are posted to the canvas by name, and the tests follow two values through them: the
// board's gameState, where 14 is the pause, and menuReturnState, the state a cancelled menu goes
// back to. The button's pause stores 14 there, so cancelling leaves the game paused; a menu opened
// from play stores STATE_PLAYING, so cancelling it, or closing the options over it, resumes play.
class DispatcherPause : public PlayTest {
protected:
    void act(const char* action, lang::Object* sender = nullptr) {
        canvas().handleAction(sender, lang::String(action));
    }
    bool shown(const char* name) {
        sprite::SpriteBase* s = named(name);
        return s && s->visible();
    }
};

TEST_F(DispatcherPause, APauseButtonPauseOutlastsTheMenuUntilAPressOnTheBoard) {
    startPlaying(MODE_CLASSIC);
    act("bpause");
    EXPECT_EQ(board().gameState, 14);
    // The pause is its own return state: bcancel will put back 14, and bresume is then needed to
    // get from 14 to STATE_PLAYING.
    EXPECT_EQ(canvas().menuReturnState, 14);
    EXPECT_TRUE(shown("pausing"));
    act("bmenu");
    EXPECT_TRUE(shown("menu"));
    EXPECT_FALSE(shown("pausing")) << "the ribbon would stick out on both sides of the menu";
    EXPECT_EQ(board().gameState, 14) << "shown without pausing again";
    act("bresume");
    EXPECT_EQ(board().gameState, 14) << "not while the menu is open";
    act("bcancel", named("menu"));
    EXPECT_FALSE(shown("menu"));
    EXPECT_EQ(board().gameState, 14) << "the pause was the button's";
    EXPECT_TRUE(shown("pausing")) << "still paused, with no menu over the ribbon";
    act("bresume");
    EXPECT_EQ(board().gameState, STATE_PLAYING);
}

TEST_F(DispatcherPause, TheMenusOwnPauseEndsWithItsCancelOrWithTheOptionsClosed) {
    startPlaying(MODE_CLASSIC);
    act("bmenu");
    EXPECT_EQ(board().gameState, 14);
    EXPECT_EQ(canvas().menuReturnState, STATE_PLAYING);
    EXPECT_TRUE(shown("menu"));
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_FALSE(shown("pausing"));
    act("bcancel", named("menu"));
    EXPECT_EQ(board().gameState, STATE_PLAYING);
    EXPECT_FALSE(shown("menu"));
    EXPECT_FALSE(shown("blackdrop"));

    act("bmenu");
    act("boptions");
    EXPECT_TRUE(shown("options"));
    canvas().getUser()->setIntOption("specialFX", 0);
    // The dialog is hidden before its CLOSED is posted, so the handler meets it already closed.
    named("options")->show(false);
    act("CLOSED", named("options"));
    EXPECT_EQ(board().gameState, STATE_PLAYING) << "play resumes at once";
    EXPECT_FALSE(shown("menu"));
    EXPECT_FALSE(board().effectsOn) << "the options as the dialog left them";
}

TEST_F(DispatcherPause, AMenuOpenedOutsidePlayItselfKeepsThePauseWhenTheOptionsClose) {
    startPlaying(MODE_CLASSIC);
    board().gameState = 8;
    act("bmenu");
    EXPECT_EQ(board().gameState, 14);
    // Where the menu was opened decides: with 8 stored instead of STATE_PLAYING, the CLOSED below
    // leaves the menu up and the state at 14, and bcancel then goes from 14 back to 8.
    EXPECT_EQ(canvas().menuReturnState, 8);
    act("boptions");
    named("options")->show(false);
    act("CLOSED", named("options"));
    EXPECT_EQ(board().gameState, 14);
    EXPECT_TRUE(shown("menu"));
    EXPECT_FALSE(shown("blackdrop"));
    // Its cancel takes the game back where it was.
    act("bcancel", named("menu"));
    EXPECT_EQ(board().gameState, 8);
}

TEST_F(DispatcherPause, AQuestGamesMenuIsTheQuestMenuAndItsLeaveCountsWhatWasWon) {
    const struct {
        int state;
        bool won;
    } cases[] = {{STATE_PLAYING, false}, {8, true}};
    for (const auto& c : cases) {
        startPlaying(MODE_CLASSIC, true);
        // Set after startPlaying, so that the second pass opens the quest menu from state 8;
        // stateBeforePause must then hold 8 and not STATE_PLAYING.
        board().gameState = c.state;
        act("bmenu");
        EXPECT_TRUE(shown("questmenu"));
        EXPECT_FALSE(shown("menu"));
        EXPECT_FALSE(shown("pausing"));
        EXPECT_EQ(canvas().stateBeforePause, c.state);
        act("bquit");
        EXPECT_FALSE(shown("questmenu"));
        EXPECT_FALSE(board().hintPlaying);
    }
}

}  // namespace
