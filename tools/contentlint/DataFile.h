#pragma once
// One data file as the loader reads it, with the data tokenizer and the loader's section rules, kept
// whole for checking: the image entries, the sound table, the numbers, the strings and the sprite
// records with their class, sub-file, image names and number counts. Names that the tokenizer takes
// as numbers, or that begin like one, and sound entries the loader skips are noted as problems.

#include <cstdint>
#include <string>
#include <vector>

namespace contentlint {

struct ImageEntry {
    std::string name;
    std::string file;  // empty for an image pack
    bool pack = false;
    int line = 0;
};

struct SoundEntry {
    std::string token;  // as written, with a leading '*' for a stream
    int line = 0;
};

struct SpriteRecord {
    std::string name;
    std::string className;
    std::string subFile;  // empty without ':'
    std::vector<std::string> images;
    int numberCount = 0;
    std::vector<int> numbers;  // as the loader takes them
    int line = 0;
};

struct DataFile {
    std::vector<ImageEntry> images;  // every <images> section, in order
    std::vector<SoundEntry> sounds;  // the sound table: the last <sounds> section's numbered entries
    std::vector<int> numbers;        // the last <data> section
    std::vector<std::string> strings;
    std::vector<SpriteRecord> records;
    // "line N: message" for each name that is or begins like a number and each skipped sound entry.
    std::vector<std::string> problems;
};

DataFile readDataFile(const uint8_t* bytes, size_t size);

// Whether a name begins with a digit, '-' or '.', which the tokenizer would take as a number.
bool beginsLikeNumber(const std::string& name);

}  // namespace contentlint
