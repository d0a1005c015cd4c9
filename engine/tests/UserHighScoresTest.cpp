/*
 * Checks the high score tables of User both in memory and in the stored preferences. Places are
 * counted per mode, while the stored keys are numbered through all modes together, so the tests
 * read tables through User and look at raw keys separately. Opening the folder again gives a
 * second User that knows only what was written, which shows whether each change reached the store.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/PreferencesDomain.h"
#include "engine/User.h"
#include "engine/tests/StoreFolder.h"

using lang::Ref;
using lang::String;
using sprite::PreferencesDomain;
using sprite::User;

namespace {

// The order is name, score, level, setting, whereas saveHighScore takes the level before the
// score.
struct Row {
    std::string name;
    int score;
    int level;
    int setting;
    bool operator==(const Row&) const = default;
};

// Reads a mode's table from place 0 until the score is -1, the answer for a place that is not
// taken. An entry whose own score was -1 would therefore end the walk early.
std::vector<Row> rows(User& user, const char* mode) {
    std::vector<Row> result;
    for (int i = 0; user.getHighScoreScore(mode, i) != -1; ++i) {
        result.push_back({std::string(user.getHighScoreName(mode, i).view()), user.getHighScoreScore(mode, i),
                          user.getHighScoreLevel(mode, i), user.getHighScoreSetting(mode, i)});
    }
    return result;
}

std::vector<int> scores(User& user, const char* mode) {
    std::vector<int> result;
    for (const Row& row : rows(user, mode)) result.push_back(row.score);
    return result;
}

// Opens the domain a second time beside any User still in use, so it sees what is already stored
// and not what a User merely holds in memory. Keys are compared in full, prefix included.
bool hasKey(const StoreFolder& folder, const char* key) {
    auto stored = Ref<PreferencesDomain>::adopt(new PreferencesDomain(folder.path(), "quenwick.TumbeloIV"));
    for (const String& k : stored->keys()) {
        if (k == key) return true;
    }
    return false;
}

// Ten entries 1000, 900, ..., 100 in mode M0.
void fillTable(User& user) {
    // Each score is lower than the one before, so entry i lands at place i. A failed ASSERT_EQ
    // leaves only this function, and the calling test goes on.
    for (int i = 0; i < 10; ++i) ASSERT_EQ(user.saveHighScore("P", "M0", 1, 1000 - 100 * i, 0), i);
}

}  // namespace

TEST(UserHighScores, TiesGoAfterTheEntriesTheyEqual) {
    StoreFolder folder;
    auto user = folder.open();
    EXPECT_EQ(user->saveHighScore("A", "M0", 3, 500, 1), 0);
    EXPECT_EQ(user->saveHighScore("B", "M0", 2, 400, 0), 1);
    EXPECT_EQ(user->saveHighScore("C", "M0", 2, 400, 0), 2);
    EXPECT_EQ(user->saveHighScore("D", "M0", 4, 400, 0), 3);
    // 450 goes between 500 and the three entries of 400, moving those down without changing their
    // order.
    EXPECT_EQ(user->saveHighScore("E", "M0", 5, 450, 2), 1);
    const std::vector<Row> expected = {
        {"A", 500, 3, 1}, {"E", 450, 5, 2}, {"B", 400, 2, 0}, {"C", 400, 2, 0}, {"D", 400, 4, 0}};
    EXPECT_EQ(rows(*user, "M0"), expected);
    EXPECT_EQ(rows(*folder.open(), "M0"), expected);
}

TEST(UserHighScores, AFullTableKeepsItsBestTenAndReportsOnlyStoredPlaces) {
    StoreFolder folder;
    auto user = folder.open();
    fillTable(*user);
    // Neither score gets in: 50 is below the last entry, and 100 equals it, so it would go after
    // it to eleventh place.
    EXPECT_EQ(user->saveHighScore("Low", "M0", 1, 50, 0), -1);
    EXPECT_EQ(user->saveHighScore("Tie", "M0", 1, 100, 0), -1);
    // Keys count from 0, so this one would belong to an eleventh entry.
    EXPECT_FALSE(hasKey(folder, "SCORE10"));

    // 950 takes place 1 and pushes out 100, which leaves 200 as the last score.
    EXPECT_EQ(user->saveHighScore("New", "M0", 1, 950, 0), 1);
    EXPECT_EQ(scores(*user, "M0"), (std::vector<int>{1000, 950, 900, 800, 700, 600, 500, 400, 300, 200}));
    // 150 beats the entry that just dropped out, but it would be eleventh.
    EXPECT_EQ(user->saveHighScore("Late", "M0", 1, 150, 0), -1);
    EXPECT_EQ(rows(*user, "M0"), rows(*folder.open(), "M0"));
    EXPECT_FALSE(hasKey(folder, "SCORE10"));
}

TEST(UserHighScores, IndicesCountOverAllModes) {
    StoreFolder folder;
    auto user = folder.open();
    user->saveHighScore("Ann", "M0", 2, 300, 0);
    user->saveHighScore("Bo", "M6", 3, 700, 1);
    // This overload takes no mode. Its entry is read back through the getters without a mode, yet
    // it is numbered with the others and has a SCOREMODE key too.
    user->saveHighScore("Cy", 4, 900, 0);
    user->saveHighScore("Di", "M0", 1, 100, 0);

    auto reloaded = folder.open();
    EXPECT_EQ(rows(*reloaded, "M0"), (std::vector<Row>{{"Ann", 300, 2, 0}, {"Di", 100, 1, 0}}));
    EXPECT_EQ(rows(*reloaded, "M6"), (std::vector<Row>{{"Bo", 700, 3, 1}}));
    EXPECT_EQ(reloaded->getHighScoreName(0), "Cy");
    EXPECT_EQ(reloaded->getHighScoreLevel(0), 4);
    EXPECT_EQ(reloaded->getHighScoreScore(0), 900);
    EXPECT_EQ(reloaded->getHighScoreScore(1), -1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(hasKey(folder, ("SCOREMODE" + std::to_string(i)).c_str()));
    }
    EXPECT_FALSE(hasKey(folder, "SCORE4"));

    // For a place not taken only the score is telling: a level or setting of 0 could also be a
    // real value.
    EXPECT_EQ(reloaded->getHighScoreName("M3", 0), "");
    EXPECT_EQ(reloaded->getHighScoreScore("M3", 0), -1);
    EXPECT_EQ(reloaded->getHighScoreLevel("M3", 0), 0);
    EXPECT_EQ(reloaded->getHighScoreSetting("M0", 2), 0);
    EXPECT_EQ(reloaded->getHighScoreScore("M0", -1), -1);
}

TEST(UserHighScores, ExtraStoredEntriesAreDroppedAndDeleted) {
    StoreFolder folder;
    {
        auto user = folder.open();
        // Writes twelve entries, 1200 down to 100, straight into the option keys, since
        // saveHighScore would keep only ten. Levels and settings are left out, and the entries
        // still load.
        for (int i = 0; i < 12; ++i) {
            user->setIntOption(("SCORE" + std::to_string(i)).c_str(), 1200 - 100 * i);
            user->setStringOption(("SCORENAME" + std::to_string(i)).c_str(), "Old");
            user->setStringOption(("SCOREMODE" + std::to_string(i)).c_str(), "M0");
        }
    }
    auto user = folder.open();
    EXPECT_EQ(scores(*user, "M0").size(), 10u);
    // Loading kept 1200 to 300, so 350 takes the last place from 300.
    EXPECT_EQ(user->saveHighScore("New", "M0", 1, 350, 0), 9);
    for (const char* key : {"SCORE10", "SCORENAME10", "SCOREMODE10", "SCORE11", "SCORENAME11"}) {
        EXPECT_FALSE(hasKey(folder, key)) << key;
    }
    EXPECT_EQ(scores(*folder.open(), "M0"),
              (std::vector<int>{1200, 1100, 1000, 900, 800, 700, 600, 500, 400, 350}));
}

TEST(UserHighScores, ClearingOneModeKeepsTheOthers) {
    StoreFolder folder;
    auto user = folder.open();
    user->saveHighScore("A", "M0", 1, 10, 0);
    user->saveHighScore("B", "M1", 1, 20, 0);
    user->saveHighScore("C", "M0", 1, 30, 0);
    user->saveHighScore("D", "M2", 1, 40, 0);

    // No entry has this mode, so all four must stay.
    user->clearHighScores("M5");
    EXPECT_TRUE(hasKey(folder, "SCORE3"));
    user->clearHighScores("M0");
    EXPECT_TRUE(rows(*user, "M0").empty());
    // Two entries remain and are renumbered to 0 and 1, so the keys with 2 and 3 have to go;
    // otherwise the next load would find stale entries.
    EXPECT_FALSE(hasKey(folder, "SCORE2"));
    auto reloaded = folder.open();
    EXPECT_TRUE(rows(*reloaded, "M0").empty());
    EXPECT_EQ(scores(*reloaded, "M1"), std::vector<int>{20});
    EXPECT_EQ(scores(*reloaded, "M2"), std::vector<int>{40});

    user->clearHighScores();
    EXPECT_TRUE(rows(*user, "M1").empty());
    EXPECT_FALSE(hasKey(folder, "SCORE0"));
    EXPECT_FALSE(hasKey(folder, "SCORENAME1"));
    EXPECT_TRUE(rows(*folder.open(), "M2").empty());
}

TEST(UserHighScores, HighScoreKeyPrefixesTheStoredKeys) {
    StoreFolder folder;
    auto user = folder.open();
    user->setHighScoreKey("Arcade");
    user->saveHighScore("A", "M0", 1, 10, 0);
    // A backslash is added only where the key lacks one: both spellings give a single separator.
    user->setHighScoreKey("Party\\");
    user->saveHighScore("B", "M0", 1, 20, 0);
    EXPECT_TRUE(hasKey(folder, "Arcade\\SCORE0"));
    EXPECT_TRUE(hasKey(folder, "Party\\SCORE0"));
    // Changing the key keeps the table in memory, so this save writes A again, in second place,
    // under the new prefix.
    EXPECT_TRUE(hasKey(folder, "Party\\SCORE1"));
    EXPECT_FALSE(hasKey(folder, "SCORE0"));
}

TEST(UserHighScores, NamesAreKeptAsStored) {
    StoreFolder folder;
    auto user = folder.open();
    const String longName(std::string(300, 'n').c_str());
    user->saveHighScore(longName, "M0", 1, 10, 0);
    // The name is cut to 255 characters when saved, not just when loaded, so this User and a newly
    // opened one agree.
    EXPECT_EQ(user->getHighScoreName("M0", 0).length(), 255);
    EXPECT_EQ(folder.open()->getHighScoreName("M0", 0), user->getHighScoreName("M0", 0));
}
