/*
 * Checks the profile record by itself, without a canvas: first the values a new one holds, then
 * how earned coins feed both the balance and a lifetime total that wins a trophy.
 */
#include <gtest/gtest.h>

#include "game/canvas/UserData.h"

TEST(UserData, aNewRecordHoldsTheDefaultsOfAProfileThatHasPlayedNothing) {
    const UserData u;
    EXPECT_EQ(u.coins, 0u);
    for (int16_t count : u.itemCounts) EXPECT_EQ(count, -1);
    for (int area = 0; area < UserData::kAreas; ++area) {
        EXPECT_EQ(u.areaRecords[area].bestResult, -1);
        EXPECT_EQ(u.areaRecords[area].third, -1);
        EXPECT_EQ(u.areaRecords[area].unlocked, 0);
        for (int node = 0; node < UserData::kNodesPerArea; ++node) {
            const ProgressRecord& r = u.challengeRecords[area][node];
            EXPECT_EQ(r.bestResult, 0);
            EXPECT_EQ(r.third, -1);
            // Only node 2 of area 4 starts blocked.
            EXPECT_EQ(r.blocked, area == 4 && node == 2) << area << " " << node;
        }
        EXPECT_EQ(u.mapScrollState[area][0], area < 9 ? 1 : 0);
        EXPECT_EQ(u.mapScrollState[area][1], area == 9 ? 1 : 0);
    }
}

TEST(UserData, theLifetimeCoinsTrophyIsWonOnceAtFiveThousand) {
    UserData u;
    u.lifetimeCoins = 4999;
    // 4999 + 1 reaches the mark; only the call that wins the trophy returns true.
    EXPECT_TRUE(u.earnCoins(1));
    EXPECT_EQ(u.trophyCounts[UserData::kLifetimeCoinsTrophy], 1);
    EXPECT_FALSE(u.earnCoins(100));
    EXPECT_EQ(u.trophyCounts[UserData::kLifetimeCoinsTrophy], 1);
    EXPECT_EQ(u.coins, 101u);

    // Adding 0x100 would wrap a 32-bit balance round to 0xF0.
    u.coins = 0xFFFFFFF0u;
    u.earnCoins(0x100);
    EXPECT_EQ(u.coins, 0xFFFFFFFFu) << "the balance saturates";
}
