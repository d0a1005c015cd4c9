// The dispatcher's chain as a table: which test takes each action string of the game's vocabulary and
// its near misses, in which order the tests are made, and where the canvas monitor is taken.

#include <gtest/gtest.h>

#include <string>

#include "corelib/lang/String.h"
#include "game/canvas/Tumbelo4Canvas.h"

namespace {

using Route = Tumbelo4Canvas::ActionRoute;

// One row of the table: the action sent in, the text of the entry expected to take it, and how
// that entry compares. The text alone would not do, since "bmenu" names two entries; {"bmenu",
// "bmenu", X} and {"bMenu", "bmenu", A} are told apart by the match.
struct Case {
    const char* action;
    const char* route;  // the text of the test that takes it; null: the engine's default handler
    // Read only when route is set. Rows that expect the default handler carry X as a filler,
    // because the loop moves on before comparing it.
    Route::Match match;
};

// Takes the one spelling only: "STARTGAME" is not taken by "startgame" and ends at the default
// handler.
constexpr Route::Match X = Route::EXACT;
// Takes the text in upper or lower case, so "BZAGDOWN" lands on "bzagdown".
constexpr Route::Match A = Route::ANY_CASE;
// Takes the text with anything or nothing behind it, as "showfalse" and "showfalseagain" show, but
// counts case: "highscore:bmode" misses "HighScore:".
constexpr Route::Match P = Route::PREFIX;

// Every action string of the game, and the spellings that must not be taken as one.
const Case kCases[] = {
    // Before the monitor.
    {"byesglobal", "byesglobal", A},
    {"BYESGLOBAL", "byesglobal", A},
    {"HighScore:bmode", "HighScore:", P},
    {"highscore:bmode", nullptr, X},
    {"preloadMap", "preloadMap", P},
    // Pop-ups, fireworks, credits.
    {"PopUpOk", "PopUpOk", X},
    {"popupok", nullptr, X},
    {"showareatrophy", "showareatrophy", X},
    {"shownextfirework", "shownextfirework", X},
    {"showcredits", "showcredits", X},
    {"bcreditsexit", "bcreditsexit", X},
    // Coins and trophies: the title is no trophy number.
    {"animatecointototal", "animatecointototal", X},
    {"coinreachedlocation", "coinreachedlocation", X},
    {"showtrophytitle", "showtrophytitle", X},
    {"showtrophy", "showtrophy", P},
    {"showtrophy7x", "showtrophy", P},
    {"showtrophy18", "showtrophy", P},
    {"showtrophytitles", "showtrophy", P},
    {"sendtrophytosun4", "sendtrophytosun", P},
    {"trophyholdandfadeout14", "trophyholdandfadeout", P},
    {"shownextreward", "shownextreward", X},
    {"showquicktrophydescriptions", "showquicktrophydescriptions", X},
    {"rewardsdone", "rewardsdone", X},
    // The rewards' continue, the mini menu, the trophy room.
    {"buttonrewardscontinue", "buttonrewardscontinue", X},
    {"buttonminimenu", "buttonminimenu", X},
    {"bminiinstructions", "bminiinstructions", X},
    {"bminitrophyroom", "bminitrophyroom", X},
    {"bminiworldmap", "bminiworldmap", X},
    {"bminimainmenu", "bminimainmenu", X},
    {"btntrophies", "btntrophies", X},
    {"btrophyclose", "btrophyclose", X},
    {"coinwinanimnext", "coinwinanimnext", X},
    {"coinwinanimdone", "coinwinanimdone", X},
    // Navigation.
    {"showareaunlockpopup", "showareaunlockpopup", X},
    {"bPuzzleChooserStart", "bPuzzleChooserStart", X},
    {"bPuzzleChooserBack", "bPuzzleChooserBack", X},
    {"bchangeprofile", "bchangeprofile", X},
    {"showareamap10", "showareamap", P},
    {"movetonextworldmaparea", "movetonextworldmaparea", X},
    {"gameparlorbutton", "gameparlorbutton", X},
    {"showfalse", "showfalse", P},
    {"showfalseagain", "showfalse", P},
    // Shop, failure, hints.
    {"fadebacktoshop", "fadebacktoshop", X},
    {"verifypurchase120", "verifypurchase", P},
    {"tooexpensive", "tooexpensive", X},
    {"bpurchaseyes", "bpurchaseyes", X},
    {"bpurchaseno", "bpurchaseno", X},
    {"btooexpensiveok", "btooexpensiveok", X},
    {"retrychallenge", "retrychallenge", X},
    {"buttonconsoleundo", "buttonconsoleundo", X},
    {"bexitchallenge", "bexitchallenge", X},
    {"unlockcurrentchallenge", "unlockcurrentchallenge", X},
    {"HighlightBlockLocation", "HighlightBlockLocation", X},
    {"ClickOnBlockLocation", "ClickOnBlockLocation", X},
    {"LaunchChallenge3", "LaunchChallenge", P},
    {"LaunchChallengeLaunchChallenge3", "LaunchChallenge", P},
    // Game starts: prefixes and exact tests count case.
    {"exitgameparlor", "exitgameparlor", X},
    {"startclassic3", "startclassic", P},
    {"StartClassic3", nullptr, X},
    {"startpuzzle7", "startpuzzle", P},
    {"startcountdown", "startcountdown", P},
    {"startrelapse2", "startrelapse", P},
    {"startstrategy4", "startstrategy", P},
    {"startslider5", "startslider", P},
    {"startcontinuous", "startcontinuous", P},
    {"startheadtohead2", "startheadtohead", P},
    {"startgame", "startgame", X},
    {"STARTGAME", nullptr, X},
    {"greenstart", "greenstart", A},
    {"GreenStart", "greenstart", A},
    {"redstart", "redstart", A},
    {"yellowstart", "yellowstart", A},
    {"bbigup", "bbigup", A},
    {"bbigdown", "bbigdown", A},
    {"bperplexup", "bperplexup", A},
    {"bperplexdown", "bperplexdown", A},
    {"bzagup", "bzagup", A},
    {"BZAGDOWN", "bzagdown", A},
    // Screens and profiles.
    {"buttonworldmap", "buttonworldmap", X},
    {"buttonstart", "buttonstart", X},
    {"bMainMenu", "bMainMenu", X},
    {"profilecancel", "profilecancel", X},
    {"exitshop", "exitshop", X},
    {"EXITSHOP", nullptr, X},
    {"exitcasino", "exitcasino", X},
    {"addfirstprofile", "addfirstprofile", A},
    {"AddNewProfile", "addnewprofile", A},
    {"bsubmitprofile", "bsubmitprofile", A},
    {"profilechosenAnna", "profilechosen", P},
    {"bcanceladdprofile", "bcanceladdprofile", A},
    {"upsellQW", "upsellQW", A},
    {"upsellTumbelo", "upsellTumbelo", A},
    {"bexit", "bexit", A},
    // Pause, menus, play notices.
    {"fadefont", "fadefont", X},
    {"HIDEALLBLOCKS", "HIDEALLBLOCKS", X},
    {"HIDEPERPDLG", "HIDEPERPDLG", X},
    {"bpause", "bpause", X},
    {"bmenu", "bmenu", X},
    {"bMenu", "bmenu", A},
    {"CLOSED", "CLOSED", X},
    {"closed", nullptr, X},
    {"bresume", "bresume", A},
    {"bcancel", "bcancel", A},
    {"binstruct", "binstruct", A},
    {"boptions", "boptions", A},
    {"bhighscore", "bhighscore", A},
    // Game end.
    {"bnoglobal", "bnoglobal", A},
    {"bnosubmit", "bnosubmit", A},
    {"STATSDONE", "STATSDONE", X},
    {"bquit", "bquit", A},
    {"byesreplay", "byesreplay", A},
    {"bnoreplay", "bnoreplay", A},
    // The engine's own and the unknown.
    {"handCursor", nullptr, X},
    {"casinoplay", nullptr, X},
    {"", nullptr, X},
};

// Looks each row up through the static routeOf, without a canvas. The rows that fit two entries
// fix the order of the chain: "showtrophytitle" also begins with "showtrophy", so expecting X
// proves that the exact test is made first, while "showtrophytitles" misses it and falls to the
// prefix.
TEST(DispatcherRoutes, EachActionReachesTheTestThatTakesItFirst) {
    for (const Case& c : kCases) {
        const Route* route = Tumbelo4Canvas::routeOf(lang::String(c.action));
        if (!c.route) {
            EXPECT_EQ(route, nullptr)
                << '"' << c.action << "\" reaches the default handler, not " << (route ? route->text : "");
            // The checks below read through route, which is null here when the row holds.
            continue;
        }
        // Has to be an ASSERT, as the next lines dereference route. A failure here ends the whole
        // test, so the rows after it go unchecked.
        ASSERT_NE(route, nullptr) << c.action;
        EXPECT_STREQ(route->text, c.route) << c.action;
        // Tells entries with the same text apart: "bMenu" must pass over the exact "bmenu" and
        // reach the one that ignores case.
        EXPECT_EQ(route->match, c.match) << c.action;
    }
}

// Checks the table by position, so an entry added or moved among the first three has to be matched
// here. Only the third is also checked by its text; the other two are held to their stage alone.
TEST(DispatcherRoutes, OnlyTheScorePromptTheHighScoreButtonsAndThePreloadRunBeforeTheMonitor) {
    int count = 0;
    const Route* routes = Tumbelo4Canvas::actionRoutes(count);
    // Guards the fixed indexes 0 to 2 read next; a shorter table stops the test instead of being
    // read past its end.
    ASSERT_GE(count, 3);
    EXPECT_EQ(routes[0].stage, Route::UNLOCKED);
    EXPECT_EQ(routes[1].stage, Route::UNLOCKED);
    EXPECT_EQ(routes[2].stage, Route::UNLOCKED_THEN_CHAIN) << "the preload goes on into the chain";
    EXPECT_STREQ(routes[2].text, "preloadMap");
    // From the fourth entry on, everything runs under the monitor and must bring a branch to run.
    // The first three are not asked for one.
    for (int i = 3; i < count; ++i) {
        EXPECT_EQ(routes[i].stage, Route::LOCKED) << routes[i].text;
        EXPECT_NE(routes[i].branch, nullptr) << routes[i].text;
    }
}

// A prefix takes every longer action that begins with it, so no test after a prefix may name such an
// action: it would never be reached. "bmenu" is the one text tested twice, exactly and in any case.
TEST(DispatcherRoutes, NoTestIsShadowedByAnEarlierOne) {
    int count = 0;
    const Route* routes = Tumbelo4Canvas::actionRoutes(count);
    // Feeds the text of each entry, as if it were an action, to all entries before it. With the
    // prefix "showtrophy" ahead of "showtrophytitle" this would report the title as taken; in the
    // right order the exact title does not match "showtrophy" and nothing is reported.
    for (int later = 0; later < count; ++later) {
        // For a prefix entry its bare text is the shortest action it takes, so a hit by an earlier
        // prefix means that it takes all the longer ones too.
        const lang::String text(routes[later].text);
        for (int earlier = 0; earlier < later; ++earlier) {
            if (!routes[earlier].matches(text)) continue;
            // The pair is let through in this order only. Exact first still leaves "bMenu" for the
            // second entry; the other way round the exact entry could never be reached, and the
            // test fails.
            const bool theSecondBmenu = text.equals("bmenu") && routes[earlier].match == Route::EXACT &&
                                        routes[later].match == Route::ANY_CASE;
            EXPECT_TRUE(theSecondBmenu)
                << routes[later].text << " is taken first by " << routes[earlier].text;
        }
    }
}

// Fixes how a suffix is read: a leading blank or plus sign is accepted, reading stops at the first
// character that is no digit ("7x" gives 7), and a suffix without digits counts as 0, which then
// has to pass the range like any other number.
TEST(DispatcherRoutes, TheSuffixIsReadAsANumberOnlyInsideItsRange) {
    struct NumberCase {
        const char* rest;
        // Both ends belong to the range: 24 is taken with high 24 and 25 is not; 0 is taken with
        // low 0 but refused with low 1.
        int low, high;
        bool taken;
        // Compared only in rows that are taken; the 0 in a refused row says nothing.
        int value;
    };
    // The eleven nines do not fit a 32-bit int and must be refused like any number out of range.
    const NumberCase cases[] = {
        {"", 0, 24, true, 0},    {"7x", 0, 24, true, 7},  {" 24", 0, 24, true, 24},
        {"25", 0, 24, false, 0}, {"-1", 0, 24, false, 0}, {"99999999999", 0, 24, false, 0},
        {"+3", 1, 25, true, 3},  {"0", 1, 25, false, 0},  {"abc", 0, 0, true, 0},
    };
    for (const NumberCase& c : cases) {
        const lang::String action;
        // Built by hand, so each suffix is tried without an entry that would have to take it
        // first.
        const Tumbelo4Canvas::ActionCall call{nullptr, action, lang::String(c.rest)};
        // Lies outside every range in the table, so a call that reports success without writing n
        // is caught even where 0 is expected.
        int n = -12345;
        EXPECT_EQ(call.number(c.low, c.high, n), c.taken) << '"' << c.rest << '"';
        // What a refused call leaves in n is not fixed by this test, so callers should look at the
        // result before using it.
        if (c.taken) {
            EXPECT_EQ(n, c.value) << '"' << c.rest << '"';
        }
    }
}

}  // namespace
