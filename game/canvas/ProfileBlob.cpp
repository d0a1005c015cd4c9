/*
 * Converts a profile record to and from its fixed-layout byte form. write and read walk the fields
 * in the same order, each through a small cursor class that moves on by the size of the value.
 * Nothing in the blob marks where a field starts, so a field added or moved in one method must
 * change identically in the other and in the header's offsets. The writer stores values as they
 * are; only read brings some of them into range.
 */
#include "game/canvas/ProfileBlob.h"

#include <algorithm>

#include "corelib/lang/Arrays.h"

namespace {

constexpr int kAreaSix = 6;

// Little-endian values one after another into a blob of the full size.
class BlobWriter {
public:
    // Sizing the array up front lets u8 store by index without a check; the fields written must
    // add up to exactly kSize.
    explicit BlobWriter(lang::ByteArray& bytes) : bytes_(bytes) { bytes_.setSize(ProfileBlob::kSize); }

    void u8(uint8_t v) { bytes_[at_++] = v; }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    void record(const ProgressRecord& r) {
        u8(r.unlocked);
        u32(static_cast<uint32_t>(r.bestResult));
        u32(static_cast<uint32_t>(r.third));
        u8(r.blocked);
    }

private:
    lang::ByteArray& bytes_;
    int at_ = 0;
};

// The same values read back; the caller has checked the blob's length.
class BlobReader {
public:
    explicit BlobReader(const lang::ByteArray& bytes) : bytes_(bytes) {}

    uint8_t u8() { return bytes_[at_++]; }
    uint16_t u16() {
        // Read in a statement of its own: C++ leaves the evaluation order of the operands of |
        // open, and the low byte must be taken first.
        const uint16_t low = u8();
        return static_cast<uint16_t>(low | static_cast<uint16_t>(u8()) << 8);
    }
    uint32_t u32() {
        const uint32_t low = u16();
        return low | static_cast<uint32_t>(u16()) << 16;
    }
    ProgressRecord record() {
        ProgressRecord r;
        r.unlocked = u8();
        r.bestResult = std::max(static_cast<int32_t>(u32()), ProgressRecord::kLowestBestResult);
        r.third = static_cast<int32_t>(u32());
        r.blocked = u8();
        return r;
    }

private:
    const lang::ByteArray& bytes_;
    int at_ = 0;
};

int clampTo(int v, int low, int high) {
    return std::min(std::max(v, low), high);
}

}  // namespace

void ProfileBlob::write(const UserData& record, lang::ByteArray& bytes) {
    BlobWriter out(bytes);
    out.u32(record.coins);
    for (const int16_t count : record.itemCounts) out.u16(static_cast<uint16_t>(count));
    for (const uint8_t flag : record.shopItemFlags) out.u8(flag);
    for (const uint16_t coins : record.easterCoins) out.u16(coins);
    for (const uint16_t flag : record.hintFlags) out.u16(flag);
    for (const auto& row : record.mapScrollState)
        for (const uint16_t word : row) out.u16(word);
    for (const auto& area : record.challengeRecords)
        for (const ProgressRecord& node : area) out.record(node);
    for (const ProgressRecord& area : record.areaRecords) out.record(area);
    for (const uint8_t flag : record.shopVisited) out.u8(flag);
    for (const uint8_t flag : record.casinoVisited) out.u8(flag);
    for (const uint32_t wins : record.casinoWins) out.u32(wins);
    out.u32(record.questScore);
    out.u32(record.lifetimeCoins);
    for (const uint16_t count : record.trophyCounts) out.u16(count);
}

bool ProfileBlob::read(const lang::ByteArray& bytes, UserData& record) {
    // BlobReader checks no bounds, so this test has to come before the first read; it also leaves
    // the record as it was.
    if (bytes.length != kSize) return false;
    BlobReader in(bytes);
    // A stored 3000000000 becomes 2147483647.
    record.coins = std::min(in.u32(), kMostCoins);
    // The 16 bits are taken as signed before the clamp: FF FF becomes -1 and stays, where 65535
    // would have become 999.
    for (int16_t& count : record.itemCounts)
        count = static_cast<int16_t>(clampTo(static_cast<int16_t>(in.u16()), kLowestItemCount, kMostItems));
    for (uint8_t& flag : record.shopItemFlags) flag = in.u8();
    for (uint16_t& coins : record.easterCoins) coins = in.u16();
    for (uint16_t& flag : record.hintFlags) flag = in.u16();
    for (int area = 0; area < UserData::kAreas; ++area) {
        for (int word = 0; word < UserData::kScrollWords; ++word) {
            // area counts from 0 here, so area 6 is index 5. Its first word may reach 32767; the
            // others are cut to 0 or 1, and FF FF, read as -1, becomes 0.
            const int most = area == kAreaSix - 1 && word == 0 ? kMostScrollExtent : 1;
            record.mapScrollState[area][word] =
                static_cast<uint16_t>(clampTo(static_cast<int16_t>(in.u16()), 0, most));
        }
    }
    for (auto& area : record.challengeRecords)
        for (ProgressRecord& node : area) node = in.record();
    for (ProgressRecord& area : record.areaRecords) area = in.record();
    for (uint8_t& flag : record.shopVisited) flag = in.u8();
    for (uint8_t& flag : record.casinoVisited) flag = in.u8();
    for (uint32_t& wins : record.casinoWins) wins = in.u32();
    record.questScore = in.u32();
    record.lifetimeCoins = in.u32();
    for (uint16_t& count : record.trophyCounts)
        count = static_cast<uint16_t>(std::min<int>(in.u16(), kMostTrophyWins));
    return true;
}
