// The current profile on the canvas over the game's container: its record saved and read under its
// name, damaged blobs and unusable names, the last profile at the start menu, the unlocks, the
// parlor's level pickers, the high-score entry, the save at quit, and a record that outlives the
// process killed right after a reward.

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <vector>

#include "corelib/lang/Arrays.h"
#include "engine/NewFontSprite.h"
#include "engine/tests/StoreFolder.h"
#include "game/canvas/ProfileBlob.h"
#include "game/canvas/tests/FlowFixture.h"
#include "game/frontend/ProfileInputPrompt.h"

namespace {

using flowfixture::FlowCanvas;

// The helpers here read what the player would see in the pop-up and what the store holds, so that
// the tests can judge by results and not by the canvas's inner state.
class CanvasProfile : public FlowCanvas {
protected:
    // The text the canvas's pop-up shows when it is up with a notice; empty otherwise.
    std::string noticeShown() {
        auto* popUp = named<PopUpDialog>("mapbigpopupdlg");
        // The same pop-up serves other messages too, so being visible is not enough; only the
        // notice mode counts.
        if (!popUp || !popUp->visible() || popUp->getMode() != PopUpDialog::MODE_NOTICE) return "";
        auto* text = dynamic_cast<sprite::NewFontSprite*>(popUp->getSpriteBase("text"));
        // A pop-up without its text sprite gives a question mark, which matches neither an
        // expected notice nor the empty text for no notice.
        if (!text) return "?";
        // As one line, however the box wraps it.
        std::string shown = text->getText().c_str();
        std::replace(shown.begin(), shown.end(), '\n', ' ');
        return shown;
    }
    // The player presses the pop-up's OK.
    void pressNoticeOk() {
        auto* popUp = named<PopUpDialog>("mapbigpopupdlg");
        // The button's box is relative to the pop-up, so the pop-up's position is added and the
        // centre is pressed. An OK of 80 x 20 at 40, 60 in a pop-up at 200, 100 would be pressed
        // at 280, 170.
        const util::RectangleNM& ok = popUp->getSpriteBase("PopUpOk")->getBounding();
        game->press(popUp->getX() + ok.x + ok.width / 2, popUp->getY() + ok.y + ok.height / 2);
    }
    bool stored(const char* key, lang::ByteArray& bytes) { return store().getLargeDataOption(key, bytes); }
    std::vector<std::string> profilesInStore() {
        lang::StringArray names;
        store().getSubKeys(names);
        std::vector<std::string> out;
        for (int i = 0; i < names.length; ++i) {
            out.emplace_back(names.get(i)->c_str());
            // getSubKeys leaves the caller a reference to each name, which is dropped only after
            // the text has been copied.
            names.get(i)->release();
        }
        return out;
    }
};

TEST_F(CanvasProfile, theRecordIsSavedUnderItsNameAndReadBackIntoTheOneRecord) {
    // The pointer is kept through the whole test, since the record must stay the same object
    // across saving, resetting and reading.
    UserData* record = canvas().getUserData();
    canvas().setProfileName("Anna");
    record->coins = 321;
    record->challengeRecords[2][7].bestResult = 4500;
    record->trophyCounts[4] = 2;
    canvas().WriteProfileData();
    lang::ByteArray bytes;
    ASSERT_TRUE(stored("Anna\\userdata", bytes));
    EXPECT_EQ(bytes.length, ProfileBlob::kSize);

    // A new profile resets the same record in place: the maps' pointers stay good.
    canvas().initializeUserData();
    ASSERT_EQ(canvas().getUserData(), record);
    // A new record is not all zeros: the first area and the classic mode are open, while -1 stands
    // in a locked mode's count and in an area's result.
    EXPECT_EQ(record->coins, 0u);
    EXPECT_EQ(record->areaRecords[0].unlocked, 1);
    EXPECT_EQ(record->itemCounts[ITEM_CLASSIC_UNLOCK], 1);
    EXPECT_EQ(record->itemCounts[ITEM_RELAPSE_UNLOCK], -1);
    EXPECT_EQ(record->challengeRecords[4][2].blocked, 1);
    EXPECT_EQ(record->areaRecords[1].bestResult, -1);

    ASSERT_TRUE(canvas().ReadProfileData());
    EXPECT_EQ(record->coins, 321u);
    EXPECT_EQ(record->challengeRecords[2][7].bestResult, 4500);
    EXPECT_EQ(record->trophyCounts[4], 2);

    canvas().setProfileName("Bert");
    EXPECT_FALSE(canvas().ReadProfileData()) << "no blob for Bert";
    // A failed read leaves Anna's coins in the record under Bert's name, so whoever opens a new
    // profile has to call initializeUserData itself.
    EXPECT_EQ(record->coins, 321u) << "and nothing read";
}

TEST_F(CanvasProfile, aNameThatCouldChangeTheKeysNamesNoRecord) {
    testing::internal::CaptureStderr();
    // The backslash separates the parts of a key, so a name such as a\b would reach into another
    // profile's keys. Control characters, the tab and the delete character among them, are refused
    // as well.
    for (const char* name : {"", "a\\b", "tab\there", "bell\a", "del\x7f"}) {
        canvas().setProfileName(name);
        canvas().WriteProfileData();
        EXPECT_FALSE(canvas().ReadProfileData()) << name;
    }
    const std::string reported = testing::internal::GetCapturedStderr();
    // Neither call may leave a key behind. The refusal is reported on the error stream, which is
    // captured to keep the test's output quiet and to look for the name.
    EXPECT_EQ(profilesInStore(), std::vector<std::string>());
    EXPECT_NE(reported.find("a\\b"), std::string::npos);

    // Nor does the last profile's name, when stored so or longer than the prompt allows: the first
    // profile is asked for instead.
    for (const char* last : {"x\\userdata", "Abcdefgh"}) {
        SCOPED_TRACE(last);
        store().setStringOption("MRUHSNAME", last);
        // The prompt is already up from the start, so it is hidden first; otherwise seeing it
        // afterwards would prove nothing.
        named("profileinputprompt")->show(false);
        testing::internal::CaptureStderr();
        canvas().switchState(1);
        testing::internal::GetCapturedStderr();
        EXPECT_TRUE(canvas().getProfileName().isEmpty());
        EXPECT_TRUE(shown("profileinputprompt"));
    }
}

// A damaged store: the record is a block of the wrong length, or a value of another type.
TEST_F(CanvasProfile, aDamagedRecordIsKeptAsideAndTheProfileStartsAfresh) {
    // The bytes follow a pattern and are not all alike, so the comparison later shows that the
    // copy is exact. The vector is static so that the lambdas below can use it without a capture,
    // which would keep them from turning into plain function pointers.
    static const std::vector<uint8_t> kShort = [] {
        std::vector<uint8_t> b(100);
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7);
        return b;
    }();
    const struct {
        const char* what;
        // Each case brings its own way to store the bad value and to recognise it, because each
        // uses a different type of option.
        void (*store)(sprite::User&, const lang::String& key);
        // Whether the key holds the value stored, as it was.
        bool (*holds)(sprite::User&, const lang::String& key);
        const char* reported;
    } cases[] = {
        {"a short block",
         [](sprite::User& s, const lang::String& key) {
             lang::ByteArray b(static_cast<int>(kShort.size()));
             std::copy(kShort.begin(), kShort.end(), b.data);
             s.setLargeDataOption(key, b);
         },
         [](sprite::User& s, const lang::String& key) {
             lang::ByteArray b;
             return s.getLargeDataOption(key, b) && std::vector<uint8_t>(b.data, b.data + b.length) == kShort;
         },
         "100 bytes"},
        {"a text", [](sprite::User& s, const lang::String& key) { s.setStringOption(key, "coins=9"); },
         [](sprite::User& s, const lang::String& key) { return s.getStringOption(key, "").equals("coins=9"); },
         "not a block of bytes"},
        {"an integer", [](sprite::User& s, const lang::String& key) { s.setIntOption(key, 9); },
         [](sprite::User& s, const lang::String& key) { return s.getIntOption(key, 0) == 9; },
         "not a block of bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // What the previous case left under Anna goes first, or its copy set aside could be taken
        // for this one's.
        store().deleteOption("Anna\\");
        c.store(store(), "Anna\\userdata");
        canvas().setProfileName("Anna");
        canvas().initializeUserData();
        // Five coins are a marker: a read that touched the record before giving up would change
        // them.
        profile().coins = 5;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(canvas().ReadProfileData());
        const std::string reported = testing::internal::GetCapturedStderr();
        EXPECT_NE(reported.find("Anna"), std::string::npos);
        EXPECT_NE(reported.find(c.reported), std::string::npos) << reported;
        EXPECT_EQ(profile().coins, 5u) << "nothing read";

        // The bad value is moved, not just copied: it is found whole under the new key and is gone
        // from the old one. The next write then puts a record of full size in its place.
        EXPECT_TRUE(c.holds(store(), "Anna\\userdata.damaged"));
        EXPECT_FALSE(c.holds(store(), "Anna\\userdata"));
        canvas().WriteProfileData();
        lang::ByteArray current;
        ASSERT_TRUE(stored("Anna\\userdata", current));
        EXPECT_EQ(current.length, ProfileBlob::kSize);
    }
}

TEST_F(CanvasProfile, theStartMenuAsksForTheFirstProfileThenOpensTheLastOne) {
    // The data bound with no profile stored: the prompt for the first one, without cancel.
    EXPECT_TRUE(canvas().getProfileName().isEmpty());
    EXPECT_TRUE(shown("profileinputprompt"));
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_EQ(named<ProfileInputPrompt>("profileinputprompt")->cancelAllowed, 0);
    EXPECT_EQ(profilesInStore(), std::vector<std::string>()) << "nothing written without a name";

    profile().coins = 250;
    canvas().setProfileName("Cleo");
    canvas().WriteProfileData();
    store().setStringOption("MRUHSNAME", "Cleo");
    // The name and the record are both cleared after saving, so the 250 coins and the greeting
    // below can only have come from the store.
    canvas().setProfileName("");
    canvas().initializeUserData();
    named("profileinputprompt")->show(false);
    canvas().board.gameState = 2;
    canvas().switchState(1);
    EXPECT_STREQ(canvas().getProfileName().c_str(), "Cleo");
    EXPECT_EQ(profile().coins, 250u);
    EXPECT_FALSE(shown("profileinputprompt"));
    EXPECT_FALSE(shown("blackdrop"));
    auto* welcome = dynamic_cast<sprite::NewFontSprite*>(canvas().startMenu->getSpriteBase("welcomemessage"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_STREQ(welcome->getText().c_str(), "Welcome, Cleo");
}

TEST_F(CanvasProfile, theExitOfAnAreaOpensTheNextAreaWithFireworks) {
    struct Case {
        const char* area;
        int opened;  // the area opened, 0 for none
        bool completed;
    };
    // Area 10 is the last one, so it is completed without opening another. The last four are not
    // areas at all and must change nothing.
    for (const Case& c : {Case{"3", 4, true}, Case{"9", 10, true}, Case{"10", 0, true}, Case{"", 0, false},
                          Case{"11", 0, false}, Case{"0", 0, false}, Case{"x", 0, false}}) {
        SCOPED_TRACE(c.area);
        canvas().initializeUserData();
        // The value -1 is set beforehand so that a call that starts no fireworks can be told from
        // one that does, which leaves between 6 and 10.
        canvas().fireworksLeft = -1;
        game->clearSounds();
        canvas().areaName = c.area;
        canvas().UnlockNextWorldMapArea();
        // Area 1 is open in every new record and is left out. Areas count from 1 and the records
        // from 0, hence the - 1.
        for (int area = 2; area <= 10; ++area)
            EXPECT_EQ(profile().areaRecords[area - 1].unlocked, area == c.opened ? 1 : 0) << area;
        // The number is used as an index only in the completed cases; for a name that is no area
        // it would not fit the records.
        const int n = canvas().getMapNumber();
        if (c.completed) {
            EXPECT_EQ(profile().areaRecords[n - 1].bestResult, 1);
            EXPECT_EQ(soundsPlayed(25), 1);
            EXPECT_GE(canvas().fireworksLeft, 6);
            EXPECT_LE(canvas().fireworksLeft, 10);
        } else {
            EXPECT_EQ(soundsPlayed(25), 0);
            EXPECT_EQ(canvas().fireworksLeft, -1);
        }
    }
}

TEST_F(CanvasProfile, theDeveloperUnlocksOpenTheirAreasAndNoOthers) {
    canvas().UnlockArea(5);
    EXPECT_EQ(profile().areaRecords[4].unlocked, 1);
    EXPECT_EQ(profile().areaRecords[4].bestResult, 1);
    for (const ProgressRecord& node : profile().challengeRecords[4]) {
        EXPECT_EQ(node.unlocked, 1);
        EXPECT_EQ(node.bestResult, 1);
    }
    EXPECT_EQ(profile().areaRecords[5].unlocked, 1) << "and the next area";
    // The next area is opened, but its first challenge is not unlocked along with it.
    EXPECT_EQ(profile().challengeRecords[5][0].unlocked, 0);

    canvas().initializeUserData();
    canvas().UnlockArea(10);
    EXPECT_EQ(profile().areaRecords[9].unlocked, 1);
    // Numbers outside 1 to 10 have to be turned away before they are used as an index into the ten
    // area records.
    for (const int outside : {0, 11, -3}) canvas().UnlockArea(outside);

    canvas().initializeUserData();
    // Despite its name, this opens only areas 1 to 4. Area 5 stays closed, although UnlockArea
    // opens the area after the one it is given.
    canvas().UnlockAllAreas();
    for (int area = 1; area <= 10; ++area) {
        SCOPED_TRACE(area);
        const int open = area <= 4 ? 1 : 0;
        EXPECT_EQ(profile().areaRecords[area - 1].unlocked, area == 1 ? 1 : open);
        EXPECT_EQ(profile().areaRecords[area - 1].bestResult, area <= 4 ? 1 : -1);
        // The node at index 34 speaks for its area's nodes here.
        EXPECT_EQ(profile().challengeRecords[area - 1][34].unlocked, open);
    }
    // The mode unlocks from classic to puzzle are consecutive values, so the loop covers that
    // range; the slider is outside it and keeps its -1.
    for (int item = ITEM_CLASSIC_UNLOCK; item <= ITEM_PUZZLE_UNLOCK; ++item)
        EXPECT_EQ(profile().itemCounts[item], 1);
    EXPECT_EQ(profile().itemCounts[ITEM_SLIDER_UNLOCK], -1);
}

TEST_F(CanvasProfile, theParlorsLevelPickersStepWithinOneAndAtLeastFive) {
    struct Case {
        int maxLevel;  // 0: not stored
        int start;     // 0: not stored
        int delta;
        int expected;
        int sound;
    };
    // The top level is the stored maximum, but at least 5: with 3 stored, 4 steps up to 5 and then
    // stays there. With 8 stored, 12 - 1 = 11 is cut to 8. INT_MAX + 1 must come out as 5, so the
    // sum may not overflow first. Sound 1 goes with a press that leaves the level as it was and
    // sound 0 with one that changes it.
    for (const Case& c :
         {Case{0, 0, -1, 1, 1}, Case{0, 0, 1, 2, 0}, Case{3, 4, 1, 5, 0}, Case{3, 5, 1, 5, 1},
          Case{8, 5, 1, 6, 0}, Case{8, 12, -1, 8, 0}, Case{0, INT_MAX, 1, 5, 0}, Case{0, -40, 1, 1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.maxLevel << " " << c.start << " " << c.delta);
        for (const char* prefix : {"big", "perplexor", "zigzag"}) {
            const lang::String name(prefix);
            // Both keys are removed first, since a 0 in the table means that the key is not there,
            // not that it holds 0.
            store().deleteOption(name + "_maxLevel");
            store().deleteOption(name + "_start");
            if (c.maxLevel) store().setIntOption(name + "_maxLevel", c.maxLevel);
            if (c.start) store().setIntOption(name + "_start", c.start);
            game->clearSounds();
            canvas().adjustStartingLevel(prefix, c.delta);
            // The default of -99 is no expected level, so a press that stored nothing shows up as
            // a failure.
            EXPECT_EQ(store().getIntOption(name + "_start", -99), c.expected) << prefix;
            // The whole list is compared, so a second sound would fail as well as a wrong one.
            EXPECT_EQ(game->sounds(), std::vector<CanvasHarness::SoundCall>({{'p', c.sound}})) << prefix;
        }
    }
}

TEST_F(CanvasProfile, aFinishedGamesScoreEntersTheTableAndTheReplayFollowsAGameOver) {
    canvas().setProfileName("Dana");
    canvas().board.gameMode = 0;
    canvas().board.level = 4;
    canvas().board.score = 0;
    canvas().board.gameState = 7;
    canvas().setHighScore(false);
    // The name is remembered as the last profile even when the score does not reach the table.
    EXPECT_STREQ(store().getStringOption("MRUHSNAME", "").c_str(), "Dana");
    EXPECT_FALSE(shown("hscores")) << "a score of 0 is no high score";
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_TRUE(shown("replay"));

    // Both are hidden again so that the second call alone decides what is shown.
    named("replay")->show(false);
    named("blackdrop")->show(false);
    canvas().board.score = 48200;
    canvas().setHighScore(false);
    EXPECT_TRUE(shown("hscores"));
    EXPECT_TRUE(shown("blackdrop"));
    EXPECT_FALSE(shown("replay")) << "the table comes first";
    // Mode 0 keeps its scores in the table M0, and the best entry is at place 0.
    EXPECT_EQ(store().getHighScoreScore("M0", 0), 48200);
    EXPECT_STREQ(store().getHighScoreName("M0", 0).c_str(), "Dana");
    EXPECT_EQ(store().getHighScoreLevel("M0", 0), 4);
}

TEST_F(CanvasProfile, quittingRecordsASuccessWhosePopUpIsOpenThenSavesTheRecord) {
    // Counts the open challenges of area 1; unlocked is 0 or 1, so the sum is the count.
    const auto openNodes = [this] {
        int open = 0;
        for (const ProgressRecord& node : profile().challengeRecords[0]) open += node.unlocked;
        return open;
    };
    // The parlor's news and the shop's or casino's explanation both put the success off.
    for (const int mode : {PopUpDialog::MODE_PARLOR_UNLOCK, PopUpDialog::MODE_EXPLANATION}) {
        SCOPED_TRACE(mode);
        canvas().initializeUserData();
        canvas().setProfileName("Emil");
        enterArea("1");
        ASSERT_GE(areaMap->getCurrentNode(), 0);
        const int before = openNodes();
        profile().coins = 90;
        canvas().popUp->SetMode(mode);
        canvas().popUp->show(true);
        // The success has to be recorded before the record is saved. In the opposite order the
        // newly opened nodes would be in memory but not in what is read back below.
        canvas().CleanUpForExit();
        canvas().popUp->show(false);
        // The count is taken before initializeUserData wipes the record, so that it can be
        // compared with what the store gives back.
        const int atQuit = openNodes();
        EXPECT_GT(atQuit, before) << "the success opened the node's neighbours";
        canvas().initializeUserData();
        ASSERT_TRUE(canvas().ReadProfileData());
        EXPECT_EQ(profile().coins, 90u);
        EXPECT_EQ(openNodes(), atQuit);
        // The map's fade in ends before the next entry.
        frames(40);
    }
}

// Killed with no chance to save: everything up to the last write must be on disk.
class KilledGame : public FlowCanvas {
protected:
    // This replaces the base's SetUp and starts no game, so none is running in the parent when the
    // test forks. The folder is named after the parent's process id; the child has another id and
    // must use the name already made.
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() / ("tumbelo-killed-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder);
    }
    void TearDown() override {
        // The game is stopped before its folder is deleted, since it has its store there.
        stop();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

// SIGKILL cannot be caught, so no destructor and no save at quit runs in the child. The 40 coins
// and the score of 3100 can reach the parent only through what was already written.
TEST_F(KilledGame, aProfileSurvivesTheProcessBeingKilledRightAfterAReward) {
    // The child is forked from here (no thread runs yet), with the folder already chosen.
    EXPECT_EXIT(
        {
            start(folder.string());
            canvas().setProfileName("Finn");
            store().setStringOption("MRUHSNAME", "Finn");
            enterArea("1");
            canvas().challengeNumber = areaMap->getCurrentNode();
            canvas().board.score = 3100;
            canvas().ShowCoinWinAnim(40);
            canvas().GoBackToAreaMap(true);
            std::raise(SIGKILL);
        },
        testing::KilledBySignal(SIGKILL), "");

    // This is the first game the parent starts, over the folder the child left behind.
    start(folder.string());
    EXPECT_STREQ(canvas().getProfileName().c_str(), "Finn") << "the start menu opens the last profile";
    EXPECT_EQ(profile().coins, 40u);
    EXPECT_EQ(profile().lifetimeCoins, 40u);
    bool recorded = false;
    // The node that was played is known only in the child, so the result is looked for in every
    // node of area 1.
    for (const ProgressRecord& node : profile().challengeRecords[0])
        recorded = recorded || node.bestResult == 3100;
    EXPECT_TRUE(recorded) << "the won challenge's best result";
}

// Saved data found damaged is told on the screen, once: the profile's record when the profile is
// opened, the settings file when the game starts over it.
TEST_F(CanvasProfile, damagedSavedDataIsToldOnTheScreenOnce) {
    // A text stored where a block of bytes belongs makes the record unreadable without making the
    // store itself so.
    store().setStringOption("Anna\\userdata", "not a record");
    store().setStringOption("MRUHSNAME", "Anna");
    named("profileinputprompt")->show(false);
    named("blackdrop")->show(false);
    canvas().board.gameState = 2;
    canvas().switchState(1);
    EXPECT_EQ(noticeShown(),
              "The saved progress of Anna was damaged and has been reset; a copy was kept.");
    EXPECT_TRUE(shown("blackdrop"));
    pressNoticeOk();
    EXPECT_EQ(noticeShown(), "");
    EXPECT_FALSE(shown("blackdrop")) << "the start menu as it was";
    // The bad value was set aside at the first visit, so entering the menu again finds nothing to
    // report.
    canvas().board.gameState = 2;
    canvas().switchState(1);
    EXPECT_EQ(noticeShown(), "") << "told once";

    // The first game has to end before another starts, because there is only one canvas at a time.
    stop();
    StoreFolder folder;
    // A file full of the letter x is no SQLite database. It carries the store's own file name so
    // that the game tries to open it.
    folder.write("quenwick.TumbeloIII.sqlite3", std::string(8192, 'x'));
    testing::internal::CaptureStderr();
    start(folder.path());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(noticeShown(),
              "The saved progress and settings were damaged and have been reset; a copy was kept.");
    // Closing the notice must uncover the prompt and keep the backdrop. In the case above no
    // prompt was waiting, and the backdrop went away with the notice.
    pressNoticeOk();
    EXPECT_EQ(noticeShown(), "");
    EXPECT_TRUE(shown("profileinputprompt")) << "the first profile is asked for, over the backdrop";
    EXPECT_TRUE(shown("blackdrop"));
}

}  // namespace
