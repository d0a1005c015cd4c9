/*
 * Reads a text of key = value lines into two tables, one of ints and one of strings, for lookup by
 * key. fromFolder loads the file and passes it to fromText, which splits it into lines and gives
 * each to addLine. A line that doesn't parse is reported and skipped, and the rest still count.
 * Keys and texts are converted from UTF-8 on the way in, so lookups compare them with the
 * program's own strings directly.
 */
#include "engine/OptionOverrides.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace sprite {

namespace {

std::string_view trim(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string toCodePage(std::string_view utf8) {
    return std::string(lang::String::fromUtf8(utf8).view());
}

// Succeeds only if the whole text is a number that fits an int, so "12px" and out-of-range values
// fail.
bool parseInt(std::string_view text, int& value) {
    // from_chars takes a minus sign but no plus sign.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        // Without this, "+-5" would be read as -5.
        if (!text.empty() && text.front() == '-') return false;
    }
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    return !text.empty() && error == std::errc() && stop == end;
}

}  // namespace

OptionOverrides OptionOverrides::fromFolder(const std::string& folder) {
    if (folder.empty()) return OptionOverrides();
    const std::string path = folder + "/" + kFileName;
    // Line ends arrive unconverted; trim removes the '\r' of a CR LF pair.
    std::ifstream in(path, std::ios::binary);
    if (!in) return OptionOverrides();
    std::ostringstream text;
    text << in.rdbuf();
    return fromText(text.str(), path);
}

OptionOverrides OptionOverrides::fromText(std::string_view text, const std::string& source,
                                          std::FILE* report) {
    OptionOverrides result;
    size_t lineNumber = 0;
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        // Without a final line feed, lf is npos and substr takes the rest of the text.
        const std::string_view raw = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        // Counted before blank and comment lines are skipped, so reports match the file's
        // numbering.
        ++lineNumber;

        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == ';' || line.front() == '#') continue;
        if (!result.addLine(line) && report) {
            std::fprintf(report, "%s:%zu: ignored, not `key = int` or `key = \"text\"`\n", source.c_str(),
                         lineNumber);
        }
    }
    return result;
}

bool OptionOverrides::addLine(std::string_view line) {
    // Splits at the first '=', so a quoted text may contain more of them.
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    // Keys and texts are C strings in the program: a NUL could never match or be kept.
    if (key.empty() || key.find('\0') != std::string_view::npos) return false;
    // The size test keeps a lone quote from serving as both ends. Blanks inside the quotes are
    // kept, and there are no escapes.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        const std::string_view inner = value.substr(1, value.size() - 2);
        if (inner.find('\0') != std::string_view::npos) return false;
        strings_[toCodePage(key)] = toCodePage(inner);
        return true;
    }
    int number = 0;
    if (!parseInt(value, number)) return false;
    // A later line with the same key replaces the earlier value of the same kind.
    ints_[toCodePage(key)] = number;
    return true;
}

// On a miss, value is left untouched, so a caller can preset its default.
bool OptionOverrides::getInt(const lang::String& key, int& value) const {
    const auto it = ints_.find(key.view());
    if (it == ints_.end()) return false;
    value = it->second;
    return true;
}

bool OptionOverrides::getString(const lang::String& key, lang::String& value) const {
    const auto it = strings_.find(key.view());
    if (it == strings_.end()) return false;
    value = lang::String();
    // The bytes were converted when the line was read, so they are appended as they are.
    value.append(it->second.data(), it->second.size());
    return true;
}

}  // namespace sprite
