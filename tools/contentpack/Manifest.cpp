/*
 * Splits the manifest into entries line by line, skipping blank and comment lines and throwing at
 * the first line that does not fit.
 */
#include "tools/contentpack/Manifest.h"

#include <sstream>
#include <stdexcept>

namespace contentpack {

std::vector<ManifestEntry> parseManifest(std::string_view text, const std::string& fileName) {
    std::vector<ManifestEntry> entries;
    std::istringstream in{std::string(text)};
    std::string line;
    for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
        std::istringstream fields(line);
        ManifestEntry entry;
        // Reading the kind skips leading blanks, so an indented ';' still marks a comment. Skipped
        // lines are counted, which keeps the numbers in messages right.
        if (!(fields >> entry.kind) || entry.kind[0] == ';') continue;
        entry.line = lineNumber;
        const std::string where = fileName + ":" + std::to_string(lineNumber) + ": ";
        // Whatever follows the third field is left unread.
        if (!(fields >> entry.item >> entry.file)) throw std::runtime_error(where + "not KIND ITEM FILE");
        if (entry.file.find('/') != std::string::npos || entry.file == "..")
            throw std::runtime_error(where + "the file " + entry.file + " is not in the manifest's folder");
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace contentpack
