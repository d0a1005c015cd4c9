/*
 * Builds and checks the string that ties a level and a score to a player name and a game. Both
 * directions derive the same two masks from salt, fold and lane and XOR them onto the numbers, so
 * encode and verify must change together. The score is compared with the one the caller passes,
 * while the level has no counterpart and is handed back as decoded.
 */
#include "game/frontend/ScoreCheck.h"

#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

// Keeps the level and the score apart, so that one never checks as the other.
constexpr uint32_t kLevelLane = 0x4C45564Cu;
constexpr uint32_t kScoreLane = 0x53434F52u;

// FNV-1a over the name's bytes, then the game identifier's.
uint32_t foldOf(std::string_view name, std::string_view gameId) {
    uint32_t h = 0x811C9DC5u;
    for (std::string_view part : {name, gameId})
        for (const char c : part) {
            h ^= static_cast<unsigned char>(c);
            h *= 0x01000193u;
        }
    return h;
}

// Spreads the bits of the combined word with shifts and multiplications in uint32_t, whose
// overflow wraps by definition. Changing a constant or a step here makes verify refuse strings
// encoded before the change.
uint32_t maskOf(int salt, uint32_t fold, uint32_t lane) {
    uint32_t k = fold ^ (static_cast<uint32_t>(salt) * 0x9E3779B1u) ^ lane;
    k ^= k >> 16;
    k *= 0x7FEB352Du;
    k ^= k >> 15;
    k *= 0x846CA68Bu;
    k ^= k >> 16;
    return k;
}

// XOR undoes itself, so the same call with the same mask both hides a value and recovers it.
int32_t mixed(int value, uint32_t mask) {
    return static_cast<int32_t>(static_cast<uint32_t>(value) ^ mask);
}

// The inner remainder can be negative, hence the added 1000: -1 gives 999, 1005 gives 5, and 2000
// gives 0 and so 999.
int normalSalt(int salt) {
    const int s = ((salt % 1000) + 1000) % 1000;
    return s == 0 ? ScoreCheck::kLargestSalt : s;
}

// A signed decimal int32 at text[pos] up to the next 'A' or the end; false for anything else.
bool readInt(std::string_view text, size_t& pos, int32_t& value) {
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    const size_t first = pos;
    int64_t v = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        v = v * 10 + (text[pos] - '0');
        // Tested at each digit, so v cannot overflow however long the text is. The bound lets the
        // digits of -2147483648 through; the range test after the sign refuses a positive
        // 2147483648.
        if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
        ++pos;
    }
    if (pos == first) return false;
    if (negative) v = -v;
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(v);
    return true;
}

}  // namespace

int ScoreCheck::saltOf(double draw) {
    const int whole = draw >= 0 && draw < 1 ? static_cast<int>(draw * 1000) : 0;
    return whole == 0 ? kLargestSalt : whole;
}

lang::String ScoreCheck::encode(std::string_view nameUtf8, std::string_view gameId, int level, int score,
                                int salt) {
    const int s = normalSalt(salt);
    const uint32_t fold = foldOf(nameUtf8, gameId);
    char text[48];
    std::snprintf(text, sizeof text, "%03dA%dA%d", s, mixed(level, maskOf(s, fold, kLevelLane)),
                  mixed(score, maskOf(s, fold, kScoreLane)));
    return lang::String(text);
}

bool ScoreCheck::verify(std::string_view check, std::string_view nameUtf8, std::string_view gameId, int score,
                        int& level) {
    if (check.size() < 4 || check[3] != 'A') return false;
    int salt = 0;
    for (size_t i = 0; i < 3; ++i) {
        if (check[i] < '0' || check[i] > '9') return false;
        salt = salt * 10 + (check[i] - '0');
    }
    if (salt == 0) return false;
    size_t pos = 4;
    int32_t mixedLevel = 0, mixedScore = 0;
    if (!readInt(check, pos, mixedLevel) || pos >= check.size() || check[pos] != 'A') return false;
    ++pos;
    if (!readInt(check, pos, mixedScore) || pos != check.size()) return false;
    const uint32_t fold = foldOf(nameUtf8, gameId);
    if (mixed(mixedScore, maskOf(salt, fold, kScoreLane)) != score) return false;
    // Written only once the tests have passed, so a refused check leaves the caller's level as it
    // was.
    level = mixed(mixedLevel, maskOf(salt, fold, kLevelLane));
    return true;
}
