/*
 * Checks the generator against known output, for independence from the C library's shared rand
 * state, and for the range and spread of bounded values. Generators with equal seeds are drawn in
 * step to compare them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <thread>
#include <vector>

#include "corelib/util/Random.h"

namespace {

using util::Random;

TEST(RandomTest, MatchesThePublishedIsaacVectors) {
    // The reference prints the second block after initialising from 256 zero words; this generator
    // hands each block out from its last word down.
    const uint32_t expected[16] = {0xf650e4c8, 0xe448e96d, 0x98db2fb4, 0xf5fad54f, 0x433f1afb, 0xedec154a,
                                   0xd8370487, 0x46ca4f9a, 0x5de3743e, 0x88381097, 0xf1d444eb, 0x823cedb6,
                                   0x6a83e1e0, 0x4a5f6355, 0xc7442433, 0x25890e2e};
    const uint32_t zeros[256] = {};
    Random r(1);
    r.seedWords(zeros);
    std::vector<uint32_t> drawn;
    for (int i = 0; i < 512; ++i) drawn.push_back(static_cast<uint32_t>(r.getLong()));
    // The second block is drawn[256] to drawn[511], last word first, so j = 0 reads drawn[511] and
    // j = 15 reads drawn[496].
    for (int j = 0; j < 16; ++j) EXPECT_EQ(drawn[256 + 255 - j], expected[j]) << j;
}

TEST(RandomTest, SameSeedSameSequenceWhateverRandDoes) {
    Random a(12345), b(99);
    std::vector<int> first;
    for (int i = 0; i < 300; ++i) first.push_back(a.getLong());
    std::thread noisy([] {
        for (int i = 0; i < 10000; ++i) std::rand();
    });
    // Seeds while the other thread may be calling rand, so a shared state could disturb the words.
    b.seed(12345);
    noisy.join();
    std::srand(7);
    for (int i = 0; i < 300; ++i) ASSERT_EQ(b.getLong(), first[static_cast<size_t>(i)]) << i;
}

TEST(RandomTest, BoundedValues) {
    Random r(5);
    Random twin(5);
    EXPECT_EQ(r.getInt(0), 0);
    EXPECT_EQ(r.getInt(-5), 0);
    EXPECT_EQ(r.getLong(), twin.getLong());  // getInt below 1 drew nothing
    // One bit covers 0 and 1, so no draw is rejected and both generators stay in step.
    EXPECT_EQ(r.getInt(1), static_cast<int>(static_cast<uint32_t>(twin.getLong()) >> 31));
    int seen[5] = {};
    for (int i = 0; i < 5000; ++i) {
        const int v = r.getInt(4);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 4);
        ++seen[v];
    }
    // The average is 1000 each, and the fixed seed makes the counts repeatable.
    for (int count : seen) EXPECT_GT(count, 800);
    EXPECT_GE(r.getInt(0x7FFFFFFF), 0);
}

}  // namespace
