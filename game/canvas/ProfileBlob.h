#pragma once
// The one stored form of a profile record: every field of UserData written in a fixed order as raw
// little-endian values, 3994 bytes, no header and no padding. Both progress record kinds take 10
// bytes (unlocked u8, best result i32, third i32, blocked u8).
//
//   offset  size  content
//   0       4     coins
//   4       48    24 item counts
//   52      24    24 shop item flags
//   76      20    10 easter coins
//   96      20    10 hint flags
//   116     160   map scroll state, 10 rows of 8 words
//   276     3500  350 challenge records, area 1 node 0 first, the node varying fastest
//   3776    100   10 area records
//   3876    10    shop visited
//   3886    10    casino visited
//   3896    40    casino wins
//   3936    4     quest score
//   3940    4     lifetime coins
//   3944    50    25 trophy counts
//
// A stored blob comes from outside the program: one of any other length is not read at all, and the
// values that later serve as indices or frames, the coins and the best results are brought into their
// ranges as they are read.

#include "game/canvas/UserData.h"

namespace lang {
class ByteArray;
}

class ProfileBlob {
public:
    static constexpr int kSize = 3994;
    static constexpr int kRecordSize = 10;
    static constexpr int kItemCountsOffset = 4;
    static constexpr int kScrollStateOffset = 116;
    static constexpr int kChallengeRecordsOffset = 276;
    static constexpr int kAreaRecordsOffset = 3776;
    static constexpr int kTrophyCountsOffset = 3944;

    // The ranges of the values that index or pick frames: an item count runs from -1 (never owned),
    // a trophy count from 0; a scroll word is a flag, but for area 6's first, which is a pixel extent.
    static constexpr int kLowestItemCount = -1;
    static constexpr int kMostItems = 999;
    static constexpr int kMostTrophyWins = 999;
    static constexpr int kMostScrollExtent = 32767;
    // Coins within the int range that the coin displays count in.
    static constexpr uint32_t kMostCoins = 2147483647;

    // Where the record of node index node (0 to 34) of area (1 to 10) starts.
    static constexpr int challengeRecordOffset(int area, int node) {
        return kChallengeRecordsOffset + kRecordSize * ((area - 1) * UserData::kNodesPerArea + node);
    }

    // The record's blob: bytes becomes kSize long.
    static void write(const UserData& record, lang::ByteArray& bytes);
    // Reads a blob of exactly kSize bytes over record, each value within its range. Any other length:
    // false, and the record is not touched.
    static bool read(const lang::ByteArray& bytes, UserData& record);
};
