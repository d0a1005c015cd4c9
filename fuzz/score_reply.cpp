// Replies of the online score service, as any server could send them, parsed into a table: the
// parse ends without fault, and what it accepts holds entries with names of bounded length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/frontend/GlobalScoreReply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const lang::Ref<GlobalScoreReply> reply = lang::Ref<GlobalScoreReply>::adopt(
        GlobalScoreReply::parse(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!reply) return 0;
    for (const GlobalScoreReply::Entry& entry : reply->entries())
        if (entry.name.length() > GlobalScoreReply::kLongestName) std::abort();
    return 0;
}
