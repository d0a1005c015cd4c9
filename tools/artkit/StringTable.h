#pragma once
// The string table of content/: one "KEY = text" line per string item, UTF-8. Blanks around the key
// and the text are dropped; in the text "\n" is a line break and "\\" a backslash. Empty lines and
// lines that begin with ';' are skipped.

#include <string>
#include <string_view>
#include <vector>

namespace artkit {

struct StringEntry {
    std::string key;
    std::string text;
    int line = 0;
};

// The entries in file order. Throws std::runtime_error naming fileName and the line for a line
// without '=', an empty key, a key with a blank, a key given twice or an unknown escape.
std::vector<StringEntry> parseStringTable(std::string_view text, const std::string& fileName);

}  // namespace artkit
