// The profile record's one stored form: the layout byte by byte, the way back, and blobs from outside
// that are refused or brought into range.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <vector>

#include "corelib/lang/Arrays.h"
#include "game/canvas/ProfileBlob.h"
#include "game/canvas/UserData.h"

namespace {

// Copies the bytes into a vector, which can be compared whole and outlives the array.
std::vector<uint8_t> bytesOf(const lang::ByteArray& a) {
    return std::vector<uint8_t>(a.data, a.data + a.length);
}

std::vector<uint8_t> blobOf(const UserData& record) {
    lang::ByteArray bytes;
    ProfileBlob::write(record, bytes);
    return bytesOf(bytes);
}

// An empty vector may give a null pointer, which memcpy must not get even for zero bytes, so the
// copy is skipped then.
lang::ByteArray arrayOf(const std::vector<uint8_t>& v) {
    lang::ByteArray a(static_cast<int>(v.size()));
    if (!v.empty()) std::memcpy(a.data, v.data(), v.size());
    return a;
}

// Low byte first; -1 becomes ff ff. The offset is not checked, so both bytes must lie inside the
// blob.
void put16(std::vector<uint8_t>& b, int at, int v) {
    b[size_t(at)] = uint8_t(v);
    b[size_t(at) + 1] = uint8_t(v >> 8);
}

// Takes 64 bits so that both -1 and 0x80000000 can be passed as they are; the low four bytes are
// stored, lowest first.
void put32(std::vector<uint8_t>& b, int at, int64_t v) {
    for (int i = 0; i < 4; ++i) b[size_t(at + i)] = uint8_t(uint64_t(v) >> (8 * i));
}

// A new profile's record as the canvas makes it.
UserData freshProfile() {
    // Two changes to the defaults: the first area is open and one classic unlock is held.
    UserData r;
    r.areaRecords[0].unlocked = 1;
    r.itemCounts[ITEM_CLASSIC_UNLOCK] = 1;
    return r;
}

TEST(ProfileBlob, aNewProfilesBlobHoldsEveryDefaultAtItsOffset) {
    // The expected bytes, written from the layout alone: zero everywhere but the defaults below.
    std::vector<uint8_t> expected(3994, 0);
    // The 24 item counts are 16-bit words from byte 4; -1 is the default for the others.
    for (int item = 0; item < 24; ++item) put16(expected, 4 + 2 * item, item == ITEM_CLASSIC_UNLOCK ? 1 : -1);
    for (int area = 0; area < 9; ++area) put16(expected, 116 + 16 * area, 1);
    put16(expected, 116 + 16 * 9 + 2, 1);  // area 10's second scroll word
    // A progress record takes 10 bytes: the unlocked byte, the best result at +1, the third value
    // at +5 and the blocked byte at +9. The 350 node records fill bytes 276 to 3775, and the area
    // records follow at 3776.
    for (int area = 1; area <= 10; ++area)
        for (int node = 0; node < 35; ++node) put32(expected, 276 + 10 * ((area - 1) * 35 + node) + 5, -1);
    expected[size_t(276 + 10 * (4 * 35 + 2) + 9)] = 1;  // area 5's third node starts blocked
    // Unlike a node's record, an area's also starts with a best result of -1.
    for (int area = 0; area < 10; ++area) {
        put32(expected, 3776 + 10 * area + 1, -1);
        put32(expected, 3776 + 10 * area + 5, -1);
    }
    expected[3776] = 1;  // area 1 open

    const std::vector<uint8_t> blob = blobOf(freshProfile());
    ASSERT_EQ(blob.size(), 3994u);
    for (size_t i = 0; i < blob.size(); ++i) ASSERT_EQ(blob[i], expected[i]) << "byte " << i;
    // The area counts from 1 and the node from 0, so (5, 2) is record 142, at byte 1696.
    EXPECT_EQ(ProfileBlob::challengeRecordOffset(5, 2), 276 + 10 * (4 * 35 + 2));
}

TEST(ProfileBlob, everyFieldComesBackAndIsWrittenAgainTheSame) {
    UserData r;
    // Four different bytes, so a swapped byte order would show.
    r.coins = 0x01020304;
    for (int i = 0; i < 24; ++i) {
        r.itemCounts[i] = static_cast<int16_t>(i * 37 % 999 - 1);
        r.shopItemFlags[i] = uint8_t(i & 1);
    }
    for (int a = 0; a < 10; ++a) {
        r.easterCoins[a] = uint16_t(a * 3);
        r.hintFlags[a] = uint16_t(a % 2);
        r.shopVisited[a] = uint8_t(a % 3 == 0);
        r.casinoVisited[a] = uint8_t(a % 2);
        r.casinoWins[a] = uint32_t(a * 100000);
        r.areaRecords[a] = {uint8_t(a % 2), a - 5, a * 7, uint8_t(a == 3)};
        // Area 6's first word holds an extent and may be 2400; the other words are flags, kept at
        // 0 or 1 so that reading does not change them.
        for (int w = 0; w < 8; ++w) r.mapScrollState[a][w] = uint16_t(a == 5 && w == 0 ? 2400 : (a + w) % 2);
        for (int n = 0; n < 35; ++n)
            r.challengeRecords[a][n] = {uint8_t(n % 2), a * 1000 - n * 300, -n, uint8_t(n % 5 == 0)};
    }
    r.questScore = 987654321;
    r.lifetimeCoins = 5123;
    for (int t = 0; t < 25; ++t) r.trophyCounts[t] = uint16_t(t % 4);

    const std::vector<uint8_t> blob = blobOf(r);
    UserData back;
    ASSERT_TRUE(ProfileBlob::read(arrayOf(blob), back));
    // Comparing the two blobs covers what is stored; the checks after it confirm that values came
    // back in their own fields, negative ones such as -1200 included.
    EXPECT_EQ(blobOf(back), blob);
    EXPECT_EQ(back.coins, r.coins);
    EXPECT_EQ(back.challengeRecords[9][34].bestResult, 9000 - 34 * 300);
    EXPECT_EQ(back.challengeRecords[9][34].third, -34);
    EXPECT_EQ(back.areaRecords[3].blocked, 1);
    EXPECT_EQ(back.mapScrollState[5][0], 2400);
    EXPECT_EQ(back.casinoWins[9], 900000u);
    EXPECT_EQ(back.lifetimeCoins, 5123u);
    EXPECT_EQ(back.trophyCounts[24], 0);
    EXPECT_EQ(back.trophyCounts[23], 3);
}

TEST(ProfileBlob, aBlobOfAnyOtherLengthIsNotReadAtAll) {
    const std::vector<uint8_t> good = blobOf(UserData());
    // Differs from the defaults, so a read that changed the record before refusing the blob would
    // be noticed.
    UserData played = freshProfile();
    played.coins = 77;
    played.challengeRecords[0][0].bestResult = 1200;
    const std::vector<uint8_t> before = blobOf(played);
    // Includes one byte too few, one too many and twice the right length. Longer blobs begin with
    // valid data and are still refused.
    for (size_t length : {0u, 1u, 2u, 276u, 3993u, 3995u, 7988u}) {
        std::vector<uint8_t> bad = good;
        bad.resize(length, 0x5a);
        EXPECT_FALSE(ProfileBlob::read(arrayOf(bad), played)) << length;
        EXPECT_EQ(blobOf(played), before) << length;
    }
}

TEST(ProfileBlob, valuesThatIndexOrPickFramesAreBroughtIntoTheirRanges) {
    std::vector<uint8_t> blob = blobOf(freshProfile());
    put16(blob, 4 + 2 * ITEM_SUPER_BOMB, -7);
    put16(blob, 4 + 2 * ITEM_POUCH_LEVEL, 30000);
    // The 25 trophy counts are the last words of the blob, bytes 3944 to 3993; this one is trophy
    // 13.
    put16(blob, 3944 + 2 * 13, 60000);
    put16(blob, 116 + 16 * 6 + 2 * 2, 5);   // area 7, a view flag
    put16(blob, 116 + 16 * 5, 1200);        // area 6's uncovered width
    // Comes back as 0, while the 5 in area 7's flag comes back as 1: the two sides of the flag's
    // range.
    put16(blob, 116 + 16 * 5 + 2, 0xffff);  // area 6's second word, a flag
    // Coins are unsigned, so the top bit makes a huge amount, which is cut to the maximum and not
    // taken for a negative one.
    put32(blob, 0, 0x80000000);             // coins
    put32(blob, ProfileBlob::challengeRecordOffset(3, 4) + 1, INT32_MIN);
    put32(blob, ProfileBlob::kAreaRecordsOffset + 10 * 2 + 1, INT32_MIN);
    UserData r;
    ASSERT_TRUE(ProfileBlob::read(arrayOf(blob), r));
    EXPECT_EQ(r.itemCounts[ITEM_SUPER_BOMB], -1);
    EXPECT_EQ(r.itemCounts[ITEM_POUCH_LEVEL], ProfileBlob::kMostItems);
    EXPECT_EQ(r.trophyCounts[13], ProfileBlob::kMostTrophyWins);
    EXPECT_EQ(r.mapScrollState[6][2], 1);
    EXPECT_EQ(r.mapScrollState[5][0], 1200);
    EXPECT_EQ(r.mapScrollState[5][1], 0);
    EXPECT_EQ(r.coins, ProfileBlob::kMostCoins);
    EXPECT_EQ(r.challengeRecords[2][4].bestResult, ProgressRecord::kLowestBestResult);
    EXPECT_EQ(r.areaRecords[2].bestResult, ProgressRecord::kLowestBestResult);

    // Bytes of any value keep every such field in range.
    std::mt19937 noise(4);
    // The generator has a fixed seed, so a failure repeats with the same bytes. The length is
    // still right, so the read must succeed.
    for (uint8_t& b : blob) b = uint8_t(noise());
    ASSERT_TRUE(ProfileBlob::read(arrayOf(blob), r));
    for (const int16_t count : r.itemCounts) {
        EXPECT_GE(count, -1);
        EXPECT_LE(count, ProfileBlob::kMostItems);
    }
    for (const uint16_t count : r.trophyCounts) EXPECT_LE(count, ProfileBlob::kMostTrophyWins);
    EXPECT_LE(r.coins, ProfileBlob::kMostCoins);
    for (const auto& area : r.challengeRecords)
        for (const ProgressRecord& node : area) EXPECT_GE(node.bestResult, ProgressRecord::kLowestBestResult);
    for (int a = 0; a < 10; ++a)
        for (int w = 0; w < 8; ++w)
            EXPECT_LE(r.mapScrollState[a][w], a == 5 && w == 0 ? ProfileBlob::kMostScrollExtent : 1);
}

}  // namespace
