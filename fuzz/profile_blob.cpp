// Reads arbitrary bytes as a stored profile record: only a blob of the record's length is read, every
// value that indexes or picks a frame lands in its range, and the record read is written back as a
// blob that reads as the same record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "corelib/lang/Arrays.h"
#include "game/canvas/ProfileBlob.h"
#include "game/canvas/UserData.h"

namespace {

bool inRange(const UserData& r) {
    for (const int16_t count : r.itemCounts)
        if (count < ProfileBlob::kLowestItemCount || count > ProfileBlob::kMostItems) return false;
    for (const uint16_t count : r.trophyCounts)
        if (count > ProfileBlob::kMostTrophyWins) return false;
    for (int area = 0; area < UserData::kAreas; ++area)
        for (int word = 0; word < UserData::kScrollWords; ++word)
            if (r.mapScrollState[area][word] > (area == 5 && word == 0 ? ProfileBlob::kMostScrollExtent : 1))
                return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 16) return 0;
    lang::ByteArray stored(static_cast<int>(size));
    if (size > 0) std::memcpy(stored.data, data, size);
    UserData record;
    if (!ProfileBlob::read(stored, record)) {
        if (size == ProfileBlob::kSize) std::abort();
        return 0;
    }
    if (!inRange(record)) std::abort();
    lang::ByteArray written;
    ProfileBlob::write(record, written);
    UserData again;
    lang::ByteArray rewritten;
    if (!ProfileBlob::read(written, again)) std::abort();
    ProfileBlob::write(again, rewritten);
    if (written.length != ProfileBlob::kSize || rewritten.length != written.length ||
        std::memcmp(written.data, rewritten.data, static_cast<size_t>(written.length)) != 0)
        std::abort();
    return 0;
}
