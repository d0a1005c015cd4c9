// The dispatcher: the one chain of tests that turns an action string into the game's behaviour. The
// first test that takes the action runs its branch, and that is all; an action no test takes goes to
// the engine's default handler, which offers it to the visible dialogs.
//
// Three tests come before the canvas monitor, so that a blocking score-service request or a reload of
// the area map's pictures never holds up the frame tick; the reload then goes on through the chain.
// Every other branch runs under the monitor, which the render thread's notices already hold.

#include <cstdio>
#include <exception>
#include <iterator>

#include "corelib/lang/Exception.h"
#include "corelib/lang/Integer.h"
#include "corelib/lang/Lock.h"
#include "engine/AnimateSprite.h"
#include "game/canvas/Tumbelo4Canvas.h"

namespace {

using Route = Tumbelo4Canvas::ActionRoute;
using C = Tumbelo4Canvas;

}  // namespace

// Rows are tested from the top by routeOf, so a row's place decides which branch wins when two
// texts cover the same action. handleAction turns the winning row into a call of its member
// function. The rows live in a static array, so the pointer returned here, and a pointer to a
// single row, stay valid after the call.
const Tumbelo4Canvas::ActionRoute* Tumbelo4Canvas::actionRoutes(int& count) {
    // A new row belongs above a PREFIX row that would also take its text. An EXACT
    // "startpuzzlehelp" put below "startpuzzle", for instance, would never be reached, and
    // onStartPuzzle would get the action with "help" as its rest. The stage matters as well: an
    // UNLOCKED or UNLOCKED_THEN_CHAIN branch runs without the monitor and has to take it itself
    // for canvas state it shares with the frame tick.
    static const Route kRoutes[] = {
        {Route::UNLOCKED, Route::ANY_CASE, "byesglobal", &C::onYesGlobal},
        {Route::UNLOCKED, Route::PREFIX, "HighScore:", &C::onHighScoreButton},
        {Route::UNLOCKED_THEN_CHAIN, Route::PREFIX, "preloadMap", &C::onPreloadMap},

        {Route::LOCKED, Route::EXACT, "PopUpOk", &C::onPopUpOk},
        {Route::LOCKED, Route::EXACT, "showareatrophy", &C::onShowAreaTrophy},
        {Route::LOCKED, Route::EXACT, "shownextfirework", &C::onShowNextFirework},
        {Route::LOCKED, Route::EXACT, "showcredits", &C::onShowCredits},
        {Route::LOCKED, Route::EXACT, "bcreditsexit", &C::onCreditsExit},

        {Route::LOCKED, Route::EXACT, "animatecointototal", &C::onAnimateCoinToTotal},
        {Route::LOCKED, Route::EXACT, "coinreachedlocation", &C::onCoinReachedLocation},
        // Before the prefix that would take it as trophy 0.
        {Route::LOCKED, Route::EXACT, "showtrophytitle", &C::onShowTrophyTitle},
        {Route::LOCKED, Route::PREFIX, "showtrophy", &C::onShowTrophy},
        {Route::LOCKED, Route::PREFIX, "sendtrophytosun", &C::onSendTrophyToSun},
        {Route::LOCKED, Route::PREFIX, "trophyholdandfadeout", &C::onTrophyHoldAndFadeOut},
        {Route::LOCKED, Route::EXACT, "shownextreward", &C::onShowNextReward},
        {Route::LOCKED, Route::EXACT, "showquicktrophydescriptions", &C::onShowQuickTrophyDescriptions},
        {Route::LOCKED, Route::EXACT, "rewardsdone", &C::onRewardsDone},

        {Route::LOCKED, Route::EXACT, "buttonrewardscontinue", &C::onRewardsContinue},
        {Route::LOCKED, Route::EXACT, "buttonminimenu", &C::onMiniMenu},
        {Route::LOCKED, Route::EXACT, "bminiinstructions", &C::onMiniInstructions},
        {Route::LOCKED, Route::EXACT, "bminitrophyroom", &C::onMiniTrophyRoom},
        {Route::LOCKED, Route::EXACT, "bminiworldmap", &C::onMiniWorldMap},
        {Route::LOCKED, Route::EXACT, "bminimainmenu", &C::onMiniMainMenu},
        {Route::LOCKED, Route::EXACT, "btntrophies", &C::onQuestEndTrophies},
        {Route::LOCKED, Route::EXACT, "btrophyclose", &C::onTrophyRoomClose},

        {Route::LOCKED, Route::EXACT, "coinwinanimnext", &C::onCoinWinNext},
        {Route::LOCKED, Route::EXACT, "coinwinanimdone", &C::onCoinWinDone},

        {Route::LOCKED, Route::EXACT, "showareaunlockpopup", &C::onShowAreaUnlockPopUp},
        {Route::LOCKED, Route::EXACT, "bPuzzleChooserStart", &C::onPuzzleChooserStart},
        {Route::LOCKED, Route::EXACT, "bPuzzleChooserBack", &C::onPuzzleChooserBack},
        {Route::LOCKED, Route::EXACT, "bchangeprofile", &C::onChangeProfile},
        {Route::LOCKED, Route::PREFIX, "showareamap", &C::onShowAreaMap},
        {Route::LOCKED, Route::EXACT, "movetonextworldmaparea", &C::onMoveToNextWorldMapArea},
        {Route::LOCKED, Route::EXACT, "gameparlorbutton", &C::onGameParlorButton},

        {Route::LOCKED, Route::PREFIX, "showfalse", &C::onShowFalse},

        {Route::LOCKED, Route::EXACT, "fadebacktoshop", &C::onFadeBackToShop},
        {Route::LOCKED, Route::PREFIX, "verifypurchase", &C::onVerifyPurchase},
        {Route::LOCKED, Route::EXACT, "tooexpensive", &C::onTooExpensive},
        {Route::LOCKED, Route::EXACT, "bpurchaseyes", &C::onPurchaseYes},
        {Route::LOCKED, Route::EXACT, "bpurchaseno", &C::onPurchaseNo},
        {Route::LOCKED, Route::EXACT, "btooexpensiveok", &C::onTooExpensiveOk},
        {Route::LOCKED, Route::EXACT, "retrychallenge", &C::onRetryChallenge},
        {Route::LOCKED, Route::EXACT, "buttonconsoleundo", &C::onConsoleUndo},
        {Route::LOCKED, Route::EXACT, "bexitchallenge", &C::onExitChallenge},
        {Route::LOCKED, Route::EXACT, "unlockcurrentchallenge", &C::onUnlockCurrentChallenge},
        {Route::LOCKED, Route::EXACT, "HighlightBlockLocation", &C::onHighlightBlockLocation},
        {Route::LOCKED, Route::EXACT, "ClickOnBlockLocation", &C::onClickOnBlockLocation},

        {Route::LOCKED, Route::PREFIX, "LaunchChallenge", &C::onLaunchChallenge},

        {Route::LOCKED, Route::EXACT, "exitgameparlor", &C::onExitGameParlor},
        {Route::LOCKED, Route::PREFIX, "startclassic", &C::onStartClassic},
        {Route::LOCKED, Route::PREFIX, "startpuzzle", &C::onStartPuzzle},
        {Route::LOCKED, Route::PREFIX, "startcountdown", &C::onStartCountdown},
        {Route::LOCKED, Route::PREFIX, "startrelapse", &C::onStartRelapse},
        {Route::LOCKED, Route::PREFIX, "startstrategy", &C::onStartStrategy},
        {Route::LOCKED, Route::PREFIX, "startslider", &C::onStartSlider},
        {Route::LOCKED, Route::PREFIX, "startcontinuous", &C::onStartContinuous},
        {Route::LOCKED, Route::PREFIX, "startheadtohead", &C::onStartHeadToHead},

        {Route::LOCKED, Route::EXACT, "buttonworldmap", &C::onButtonWorldMap},
        {Route::LOCKED, Route::EXACT, "buttonstart", &C::onButtonStart},
        {Route::LOCKED, Route::EXACT, "bMainMenu", &C::onMainMenu},
        {Route::LOCKED, Route::EXACT, "profilecancel", &C::onProfileCancel},
        {Route::LOCKED, Route::EXACT, "deleteProfile", &C::onProfileDeleted},
        {Route::LOCKED, Route::EXACT, "startgame", &C::onStartGame},
        {Route::LOCKED, Route::EXACT, "exitshop", &C::onExitShop},
        {Route::LOCKED, Route::EXACT, "exitcasino", &C::onExitCasino},

        {Route::LOCKED, Route::ANY_CASE, "bnoglobal", &C::onNoGlobal},
        {Route::LOCKED, Route::ANY_CASE, "addfirstprofile", &C::onAddFirstProfile},
        {Route::LOCKED, Route::ANY_CASE, "addnewprofile", &C::onAddNewProfile},
        {Route::LOCKED, Route::ANY_CASE, "bsubmitprofile", &C::onSubmitProfile},
        {Route::LOCKED, Route::PREFIX, "profilechosen", &C::onProfileChosen},
        {Route::LOCKED, Route::ANY_CASE, "bcanceladdprofile", &C::onCancelAddProfile},
        {Route::LOCKED, Route::ANY_CASE, "bnosubmit", &C::onNoSubmit},
        {Route::LOCKED, Route::EXACT, "STATSDONE", &C::onStatsDone},

        {Route::LOCKED, Route::EXACT, "fadefont", &C::onFadeFont},
        {Route::LOCKED, Route::EXACT, "HIDEALLBLOCKS", &C::onHideAllBlocks},
        {Route::LOCKED, Route::EXACT, "HIDEPERPDLG", &C::onHidePerpDialog},
        {Route::LOCKED, Route::EXACT, "bpause", &C::onPause},
        // Tested again in any case near the end, for a button spelled otherwise.
        {Route::LOCKED, Route::EXACT, "bmenu", &C::onMenu},
        {Route::LOCKED, Route::EXACT, "CLOSED", &C::onClosed},
        {Route::LOCKED, Route::ANY_CASE, "bresume", &C::onResume},
        {Route::LOCKED, Route::ANY_CASE, "bcancel", &C::onCancel},
        {Route::LOCKED, Route::ANY_CASE, "binstruct", &C::onInstructions},
        {Route::LOCKED, Route::ANY_CASE, "boptions", &C::onOptions},
        {Route::LOCKED, Route::ANY_CASE, "bhighscore", &C::onHighScores},

        {Route::LOCKED, Route::ANY_CASE, "bquit", &C::onQuit},
        {Route::LOCKED, Route::ANY_CASE, "byesreplay", &C::onYesReplay},
        {Route::LOCKED, Route::ANY_CASE, "bnoreplay", &C::onNoReplay},

        {Route::LOCKED, Route::ANY_CASE, "greenstart", &C::onGreenStart},
        {Route::LOCKED, Route::ANY_CASE, "redstart", &C::onRedStart},
        {Route::LOCKED, Route::ANY_CASE, "yellowstart", &C::onYellowStart},
        {Route::LOCKED, Route::ANY_CASE, "bbigup", &C::onBigUp},
        {Route::LOCKED, Route::ANY_CASE, "bbigdown", &C::onBigDown},
        {Route::LOCKED, Route::ANY_CASE, "bperplexup", &C::onPerplexUp},
        {Route::LOCKED, Route::ANY_CASE, "bperplexdown", &C::onPerplexDown},
        {Route::LOCKED, Route::ANY_CASE, "bzagup", &C::onZagUp},
        {Route::LOCKED, Route::ANY_CASE, "bzagdown", &C::onZagDown},

        {Route::LOCKED, Route::ANY_CASE, "upsellQW", &C::onUpsellQW},
        {Route::LOCKED, Route::ANY_CASE, "upsellTumbelo", &C::onUpsellTumbelo},
        {Route::LOCKED, Route::ANY_CASE, "bmenu", &C::onMenuInAnyCase},
        {Route::LOCKED, Route::ANY_CASE, "bexit", &C::onExit},
    };
    // Counted from the array itself, so adding or removing a row needs no second change.
    count = static_cast<int>(std::size(kRoutes));
    return kRoutes;
}

// EXACT and ANY_CASE compare the whole action, PREFIX its beginning only. A PREFIX row therefore
// also takes the bare prefix with nothing after it, and its branch then has to cope with an empty
// rest.
bool Tumbelo4Canvas::ActionRoute::matches(const lang::String& action) const {
    switch (match) {
        case EXACT:
            return action.equals(text);
        case ANY_CASE:
            return action.equalsIgnoreCase(text);
        case PREFIX:
            return action.startsWith(text);
    }
    // Reached only when match holds none of the three kinds; such a row takes no action.
    return false;
}

// Returns the first row that takes the action, whatever its stage, or null when none does. Null is
// no error: handleAction then passes the action to the engine.
const Tumbelo4Canvas::ActionRoute* Tumbelo4Canvas::routeOf(const lang::String& action) {
    int count = 0;
    const ActionRoute* routes = actionRoutes(count);
    for (int i = 0; i < count; ++i) {
        if (routes[i].matches(action)) return &routes[i];
    }
    return nullptr;
}

namespace {

// The route after the one that continues into the chain: the first test under the monitor that
// takes the action, or null.
const Route* lockedRouteOf(const lang::String& action) {
    int count = 0;
    const Route* routes = Tumbelo4Canvas::actionRoutes(count);
    for (int i = 0; i < count; ++i) {
        // The stage test skips the row that has just run, which would otherwise be found again.
        // With "preloadMap3" no LOCKED row matches, so the result is null and the action ends at
        // the engine's default handler.
        if (routes[i].stage == Route::LOCKED && routes[i].matches(action)) return &routes[i];
    }
    return nullptr;
}

}  // namespace

// Finds the row, cuts the argument out of the action, runs a branch that must not hold the
// monitor, and then takes the monitor for the locked branch or the engine's handler. The whole run
// sits in one try block, so a failing branch costs this action and not the thread that delivered
// it.
void Tumbelo4Canvas::handleAction(lang::Object* sender, const lang::String& action) {
    // Looked up before the monitor is taken: whether to take it at all depends on the row, and the
    // table is constant, so reading it needs no lock.
    const ActionRoute* route = routeOf(action);
    ActionCall call{sender, action, lang::String()};
    // Only PREFIX rows carry an argument. For "showtrophy12" the row's text is cut away and
    // call.rest becomes "12"; for the other kinds rest stays empty.
    if (route && route->match == ActionRoute::PREFIX) {
        call.rest = action;
        call.rest.replace(lang::String(route->text), lang::String());
    }
    try {
        // This must stay above the Lock below. Were the monitor taken first, a branch that waits
        // for the network or loads pictures would stop nextFrame, which needs the same monitor.
        if (route && route->stage != ActionRoute::LOCKED) {
            (this->*route->branch)(call);
            // An UNLOCKED action is finished here and reaches neither the locked rows nor the
            // engine.
            if (route->stage == ActionRoute::UNLOCKED) return;
            // Searched afresh among the LOCKED rows, since the row found first has had its turn.
            route = lockedRouteOf(action);
            // The rest was cut with the first row's prefix and means nothing to another row, so it
            // is not carried over.
            call.rest = lang::String();
        }
        // Held until the try block is left, through the branch or the engine's handler. Notices
        // arrive with the monitor already held by the same thread, so it has to be re-entrant.
        // When something is thrown, the lock is given up before a catch block below runs.
        lang::Lock lock(*this, true);
        if (route) {
            (this->*route->branch)(call);
            // An action taken by a branch is not offered to the engine as well.
            return;
        }
        // Named with its class so that the engine's version runs; the plain name would call this
        // method again without end.
        sprite::GameCanvas2::handleAction(sender, action);
    } catch (lang::Exception* e) {
        // The corelib exceptions are thrown as pointers, so they need a handler of their own
        // beside the one for std::exception. The failure is logged and not passed on, and whatever
        // the branch had changed before it threw stays changed.
        std::fprintf(stderr, "The action \"%s\" failed: %s\n", action.c_str(), e->getMessage().c_str());
        // The handler owns the caught object and gives it up here, after the message has been read
        // from it.
        e->release();
    } catch (const std::exception& e) {
        // Taken by reference, so there is nothing to release. Something thrown that is neither of
        // these two kinds still leaves this method.
        std::fprintf(stderr, "The action \"%s\" failed: %s\n", action.c_str(), e.what());
    }
}

// ---- The call

bool Tumbelo4Canvas::ActionCall::number(int low, int high, int& n) const {
    // Reads the text behind the prefix, so this has a use only in the branch of a PREFIX row;
    // elsewhere rest is empty.
    const int value = lang::Integer::parseInt(rest.c_str());
    // Both ends belong to the range. On a value outside it n is left untouched: number(1, 10, n)
    // with a rest of "11" returns false and n keeps what the caller put there. Callers must look
    // at the result before using n as an index.
    if (value < low || value > high) return false;
    n = value;
    return true;
}

// The sender arrives as a plain object and may be null or something other than a sprite. Null
// comes back in both cases, so a branch has to test the result.
sprite::Sprite* Tumbelo4Canvas::ActionCall::sprite() const {
    return dynamic_cast<sprite::Sprite*>(sender);
}

// Narrower than sprite(): a sender that is a sprite but not an AnimateSprite gives null here.
sprite::AnimateSprite* Tumbelo4Canvas::ActionCall::animated() const {
    return dynamic_cast<sprite::AnimateSprite*>(sender);
}

// Takes the sender's notice away, target and text together, so that a later movement of the same
// sprite does not send the old action again. Nothing happens when the sender is not an
// AnimateSprite.
void Tumbelo4Canvas::ActionCall::clearNotice() const {
    if (sprite::AnimateSprite* s = animated()) s->setNotify(nullptr, nullptr);
}
