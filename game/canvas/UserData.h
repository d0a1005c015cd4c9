#pragma once
// The progress record of one player profile: coins, owned power-ups and unlocks, the state of every
// quest node and area, map scroll positions, shop and casino history, quest score and trophies.
//
// A plain structure: the canvas owns the one record of the current profile and hands plain pointers
// to it to the maps, the shop, the casino, the challenge-failure dialog and the trophy room, which
// read and write its fields directly under the canvas monitor. It is saved as one blob per profile.

#include <cstdint>
#include <limits>

// One quest node of an area map, or one area as a node of the world map.
struct ProgressRecord {
    // The failures counted stop here, so that the count never leaves the int range.
    static constexpr int32_t kLowestBestResult = -std::numeric_limits<int32_t>::max();

    // One more failure (below 0), saturating.
    void countFailure() {
        if (bestResult > kLowestBestResult) --bestResult;
    }

    uint8_t unlocked = 0;    // 1: the node (area) is open
    int32_t bestResult = 0;  // 0 never finished; > 0 the best score (at least 1); < 0 minus the failures
    int32_t third = -1;      // kept with the record; nothing reads or changes it
    uint8_t blocked = 0;     // 1: held shut until a map rule opens it
};

// The index of an item in the item counts, the shop item flags and the shop (shop item n is index
// n - 1).
enum ItemIndex {
    ITEM_CRYSTAL = 0,
    ITEM_HOURGLASS = 1,
    ITEM_PUZZLE_HINT = 2,
    ITEM_COLOUR_BOMB_0 = 3,  // colour bombs of colours 0 to 5: indices 3 to 8
    ITEM_COLOUR_BOMB_5 = 8,
    ITEM_HINT_PAGES = 9,
    ITEM_SCRAMBLE = 10,
    ITEM_LARGE_FLASHLIGHT = 11,
    ITEM_SUPER_BOMB = 12,
    ITEM_ROW_BLASTER = 13,
    ITEM_ROW_COLUMN_BLASTER = 14,
    ITEM_AVALANCHE_SUPERBOMB = 15,
    ITEM_SLIDER_UNLOCK = 16,
    ITEM_POUCH_LEVEL = 17,
    ITEM_CONTINUOUS_UNLOCK = 18,
    ITEM_COUNTDOWN_UNLOCK = 19,
    ITEM_CLASSIC_UNLOCK = 20,
    ITEM_RELAPSE_UNLOCK = 21,
    ITEM_STRATEGY_UNLOCK = 22,
    ITEM_PUZZLE_UNLOCK = 23,
};

struct UserData {
    static constexpr int kAreas = 10;
    static constexpr int kNodesPerArea = 35;
    static constexpr int kScrollWords = 8;
    static constexpr int kItems = 24;
    static constexpr int kHintPages = 10;
    static constexpr int kTrophies = 25;
    static constexpr int kLifetimeCoinsTrophy = 13;
    static constexpr uint32_t kLifetimeCoinsForTrophy = 5000;

    // Every field as the new record of a profile that has played nothing: coins 0, item counts -1,
    // area 5's third node blocked, area records with best result -1, the first scroll word of areas
    // 1 to 9 at 1 and the second of area 10.
    UserData();

    // Adds earned coins to the balance and to the lifetime coins (both saturate). The first addition
    // that takes the lifetime coins to 5000 or more while trophy 13 is not owned wins it: true then.
    bool earnCoins(uint32_t amount);

    uint32_t coins = 0;
    ProgressRecord challengeRecords[kAreas][kNodesPerArea];  // [area - 1][node number - 1]
    ProgressRecord areaRecords[kAreas];                      // [area - 1]
    uint16_t mapScrollState[kAreas][kScrollWords] = {};
    int16_t itemCounts[kItems];  // -1 never owned; unlock items: 1 unlocked
    uint8_t shopItemFlags[kItems] = {};
    uint16_t easterCoins[kAreas] = {};
    uint16_t hintFlags[kHintPages] = {};
    uint8_t shopVisited[kAreas] = {};
    uint8_t casinoVisited[kAreas] = {};
    uint32_t casinoWins[kAreas] = {};
    uint32_t questScore = 0;
    uint32_t lifetimeCoins = 0;
    uint16_t trophyCounts[kTrophies] = {};
};
