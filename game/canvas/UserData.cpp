/*
 * Sets up a fresh profile's record and credits earned coins to both the balance and the lifetime
 * total, whose trophy is granted once.
 */
#include "game/canvas/UserData.h"

#include <limits>

namespace {

// Compares against the maximum less b, so the test itself cannot overflow: 4294967290 plus 10
// gives 4294967295.
uint32_t saturatingAdd(uint32_t a, uint32_t b) {
    return a > std::numeric_limits<uint32_t>::max() - b ? std::numeric_limits<uint32_t>::max() : a + b;
}

}  // namespace

UserData::UserData() {
    for (ProgressRecord& area : areaRecords) area.bestResult = -1;
    challengeRecords[4][2].blocked = 1;
    for (int16_t& count : itemCounts) count = -1;
    for (int area = 0; area < 9; ++area) mapScrollState[area][0] = 1;
    mapScrollState[9][1] = 1;
}

bool UserData::earnCoins(uint32_t amount) {
    coins = saturatingAdd(coins, amount);
    lifetimeCoins = saturatingAdd(lifetimeCoins, amount);
    if (lifetimeCoins < kLifetimeCoinsForTrophy || trophyCounts[kLifetimeCoinsTrophy] != 0) return false;
    trophyCounts[kLifetimeCoinsTrophy] = 1;
    return true;
}
