/*
 * Reads the table in one pass, cutting lines off the front of the text and turning each one that
 * is neither empty nor a comment into an entry. A set of the keys seen so far catches repeats,
 * while the vector keeps the file order. The first bad line throws, so the caller never gets part
 * of a table.
 */
#include "tools/artkit/StringTable.h"

#include <set>
#include <stdexcept>

namespace artkit {

namespace {

// The carriage return counts as blank so that lines ending in CR LF lose it when trimmed.
bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

}  // namespace

std::vector<StringEntry> parseStringTable(std::string_view text, const std::string& fileName) {
    std::vector<StringEntry> entries;
    std::set<std::string, std::less<>> keys;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view raw = text.substr(0, end);
        // The last line may lack a line break; npos + 1 would wrap to 0, remove nothing and loop
        // forever.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++lineNumber;
        const std::string_view line = trimmed(raw);
        if (line.empty() || line.front() == ';') continue;
        const auto fail = [&](const std::string& message) {
            throw std::runtime_error(fileName + ":" + std::to_string(lineNumber) + ": " + message);
        };
        // Only the first '=' separates, so "A = b=c" gives the key A and the text "b=c".
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) fail("not KEY = text");
        const std::string_view key = trimmed(line.substr(0, eq));
        if (key.empty()) fail("a string without its key");
        for (const char c : key)
            if (isBlank(c)) fail("a key holds a blank: " + std::string(key));
        if (!keys.insert(std::string(key)).second) fail("the key " + std::string(key) + " is given twice");
        StringEntry entry{std::string(key), {}, lineNumber};
        const std::string_view value = trimmed(line.substr(eq + 1));
        for (size_t i = 0; i < value.size(); ++i) {
            if (value[i] != '\\') {
                entry.text.push_back(value[i]);
                continue;
            }
            // A backslash at the very end yields NUL here and is reported as an unknown escape.
            const char next = i + 1 < value.size() ? value[i + 1] : '\0';
            if (next == 'n') {
                entry.text.push_back('\n');
            } else if (next == '\\') {
                entry.text.push_back('\\');
            } else {
                fail("unknown escape in " + std::string(key) + ": only \\n and \\\\ are known");
            }
            ++i;
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace artkit
