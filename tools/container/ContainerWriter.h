#pragma once
// Packs named items into the game's container format (read by lang::ResourceFile): little-endian, 4
// unused bytes, an empty string table, the item count, the directory of name length, name, absolute
// offset and size, then the items' bytes in the order given.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ContainerEntry {
    // Stored as given; the game names an item with a "+" in front, which is not part of its name.
    std::string name;
    std::vector<uint8_t> bytes;
};

// The whole container in memory. False, with the reason in *error (when given), for an empty name, a
// name over 255 bytes, a name given twice, an item over 2 GiB or a container over 4 GiB.
bool PackContainer(const std::vector<ContainerEntry>& items, std::vector<uint8_t>* out, std::string* error);

// Writes the container to path; an existing file is replaced only once the new one is complete.
bool WriteContainer(const std::string& path, const std::vector<ContainerEntry>& items, std::string* error);

// The bytes of a text item: every LF not preceded by CR becomes CR LF, because the data tokenizer ends
// lines only at CR, and one NUL byte ends the text, which the string lookup drops.
std::vector<uint8_t> TextItem(std::string_view text);
