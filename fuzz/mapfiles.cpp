// Reads arbitrary bytes as each of the three quest map files; the first byte picks the node count
// the connection and flag-path readers check against.

#include <cstddef>
#include <cstdint>

#include "corelib/io/ByteArrayInputStream.h"
#include "game/quest/MapFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > 1 << 20) return 0;
    // The extra 1 lets the limit itself be picked as well as 0. Only readConnections is given this
    // count; the other two readers get kMostAreaNodes.
    const int nodes = data[0] % (MapFiles::kMostAreaNodes + 1);
    // Reading uses a stream up, so each reader gets a new one over the same bytes. An input of one
    // byte gives an empty stream.
    auto read = [&](auto reader) {
        auto* stream = new io::ByteArrayInputStream(data + 1, static_cast<int>(size - 1));
        reader(stream);
        stream->release();
    };
    std::string error;
    read([&](io::InputStream* in) {
        std::vector<lang::Ref<Challenge>> records;
        MapHeader header;
        MapFiles::readMapData(in, MapFiles::kMostAreaNodes, records, header, error);
    });
    read([&](io::InputStream* in) {
        std::vector<std::vector<int>> lists;
        // Only accepted files are checked. With 0 nodes any entry at all traps, so every list must
        // then be empty.
        if (MapFiles::readConnections(in, nodes, lists, error)) {
            for (const std::vector<int>& list : lists)
                for (const int n : list)
                    if (n < 0 || n >= nodes) __builtin_trap();
        }
    });
    read([&](io::InputStream* in) {
        std::vector<FlagPathLine> lines;
        if (MapFiles::readFlagPaths(in, MapFiles::kMostAreaNodes, lines, error)) {
            long total = 0;
            for (const FlagPathLine& line : lines) total += MapFiles::sampledLength(line.points);
            // The limit holds for the sum over all lines of the file, not for each line.
            if (total > MapFiles::kMostSampledPoints) __builtin_trap();
        }
    });
    return 0;
}
