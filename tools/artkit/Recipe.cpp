/*
 * Reads recipe text made of [kind name] headers and key = value lines, and hands the values out as
 * text, numbers, colours or lists. load passes the whole file to parse, which adds each entry to
 * the section opened last. The typed getters look a key up with find, convert its value and report
 * trouble through RecipeSection::fail. The two splitting functions at the end cut values into
 * words, for the list getters here and for layer lines.
 */
#include "tools/artkit/Recipe.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace artkit {

namespace {

std::string trim(const std::string& s) {
    // Including \r lets files with Windows line ends parse, since load opens them in binary mode.
    const size_t first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r\n") - first + 1);
}

// Cuts a ';' comment that is not inside quotes.
std::string withoutComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        // There is no escape character; each quote just flips the state. In "a;b" ; note the first
        // semicolon is kept and the second starts the comment.
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ';' && !quoted) return line.substr(0, i);
    }
    return line;
}

std::string unquote(const std::string& value) {
    // A lone quote is both front and back, so the length test leaves it alone. Parsing trims
    // before this call, so blanks inside the quotes survive.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

}  // namespace

// The first entry wins when a key is repeated; all() returns every one in file order. The pointer
// refers into entries and is invalid once that vector reallocates.
const RecipeEntry* RecipeSection::find(const std::string& key) const {
    for (const RecipeEntry& e : entries)
        if (e.key == key) return &e;
    return nullptr;
}

std::vector<std::string> RecipeSection::all(const std::string& key) const {
    std::vector<std::string> values;
    for (const RecipeEntry& e : entries)
        if (e.key == key) values.push_back(e.value);
    return values;
}

// Throws in every case. Without an entry, as for a missing key, the message points at the line of
// the section header.
void RecipeSection::fail(const RecipeEntry* entry, const std::string& message) const {
    throw RecipeError(file + ":" + std::to_string(entry ? entry->line : line) + ": [" + kind +
                      (name.empty() ? "" : " " + name) + "] " + message);
}

std::string RecipeSection::text(const std::string& key) const {
    const RecipeEntry* e = find(key);
    if (!e) fail(nullptr, "missing key '" + key + "'");
    return e->value;
}

std::string RecipeSection::text(const std::string& key, const std::string& fallback) const {
    const RecipeEntry* e = find(key);
    return e ? e->value : fallback;
}

double RecipeSection::number(const std::string& key) const {
    const RecipeEntry* e = find(key);
    if (!e) fail(nullptr, "missing key '" + key + "'");
    char* end = nullptr;
    const double v = std::strtod(e->value.c_str(), &end);
    // The whole value must be consumed: "12px" stops at the p and is refused. An empty value would
    // pass the end test, so it is checked separately.
    if (e->value.empty() || *end != '\0') fail(e, "'" + key + "' is not a number: " + e->value);
    return v;
}

double RecipeSection::number(const std::string& key, double fallback) const {
    // The fallback covers a missing key only; a value that is present but malformed still fails.
    return has(key) ? number(key) : fallback;
}

int RecipeSection::integer(const std::string& key) const {
    const RecipeEntry* e = find(key);
    if (!e) fail(nullptr, "missing key '" + key + "'");
    char* end = nullptr;
    // Base 10 reads "010" as ten, and "1.5" is refused because parsing stops at the point.
    const long v = std::strtol(e->value.c_str(), &end, 10);
    if (e->value.empty() || *end != '\0') fail(e, "'" + key + "' is not an integer: " + e->value);
    return int(v);
}

int RecipeSection::integer(const std::string& key, int fallback) const {
    return has(key) ? integer(key) : fallback;
}

Colour RecipeSection::colour(const std::string& key) const {
    const RecipeEntry* e = find(key);
    if (!e) fail(nullptr, "missing key '" + key + "'");
    try {
        return Colour::parse(e->value);
    } catch (const std::invalid_argument&) {
        fail(e, "'" + key + "' is not a colour: " + e->value);
    }
}

Colour RecipeSection::colour(const std::string& key, const Colour& fallback) const {
    return has(key) ? colour(key) : fallback;
}

std::vector<std::string> RecipeSection::list(const std::string& key) const {
    return splitWords(text(key));
}

// An empty value gives an empty list here, whereas LayerLine::numbers treats that as an error.
std::vector<double> RecipeSection::numbers(const std::string& key) const {
    std::vector<double> values;
    for (const std::string& word : list(key)) {
        char* end = nullptr;
        values.push_back(std::strtod(word.c_str(), &end));
        // list() has already failed if the key is missing, so find cannot return null here.
        if (*end != '\0') fail(find(key), "'" + key + "' holds a word that is not a number: " + word);
    }
    return values;
}

std::vector<Colour> RecipeSection::colours(const std::string& key) const {
    std::vector<Colour> values;
    for (const std::string& word : list(key)) {
        try {
            values.push_back(Colour::parse(word));
        } catch (const std::invalid_argument&) {
            fail(find(key), "'" + key + "' holds a word that is not a colour: " + word);
        }
    }
    return values;
}

Recipe Recipe::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RecipeError("cannot open recipe " + path.string());
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), path.string());
}

Recipe Recipe::parse(const std::string& text, const std::string& fileName) {
    Recipe recipe;
    std::istringstream in(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so reported numbers match the file.
        ++lineNumber;
        const std::string line = trim(withoutComment(raw));
        if (line.empty()) continue;
        if (line.front() == '[') {
            // A line holding just "[" also fails here, so the size() - 2 below cannot wrap round.
            if (line.back() != ']')
                throw RecipeError(fileName + ":" + std::to_string(lineNumber) + ": unclosed [");
            RecipeSection section;
            section.file = fileName;
            section.line = lineNumber;
            const std::string header = trim(line.substr(1, line.size() - 2));
            // The kind ends at the first blank and the rest is the name, inner blanks included:
            // [tile old wall] has kind "tile" and name "old wall".
            const size_t blank = header.find_first_of(" \t");
            section.kind = header.substr(0, blank);
            if (blank != std::string::npos) section.name = trim(header.substr(blank));
            if (section.kind.empty())
                throw RecipeError(fileName + ":" + std::to_string(lineNumber) + ": empty []");
            recipe.sections.push_back(std::move(section));
            continue;
        }
        // The first = divides the line, so a value may contain more of them: "layer = ridge y=0.6"
        // gives key "layer" and value "ridge y=0.6".
        const size_t equals = line.find('=');
        if (equals == std::string::npos || equals == 0)
            throw RecipeError(fileName + ":" + std::to_string(lineNumber) + ": expected key = value");
        if (recipe.sections.empty())
            throw RecipeError(fileName + ":" + std::to_string(lineNumber) + ": key outside a [section]");
        recipe.sections.back().entries.push_back(
            {trim(line.substr(0, equals)), unquote(trim(line.substr(equals + 1))), lineNumber});
    }
    return recipe;
}

// The pointers refer into this recipe's sections, so they must not outlive it or a change to that
// vector.
std::vector<const RecipeSection*> Recipe::ofKind(const std::string& kind) const {
    std::vector<const RecipeSection*> found;
    for (const RecipeSection& s : sections)
        if (s.kind == kind) found.push_back(&s);
    return found;
}

const RecipeSection& Recipe::section(const std::string& kind, const std::string& name) const {
    // An empty name accepts the first section of the kind, whatever it is called.
    for (const RecipeSection& s : sections)
        if (s.kind == kind && (name.empty() || s.name == name)) return s;
    throw RecipeError("no [" + kind + (name.empty() ? "" : " " + name) + "] section in the recipes");
}

namespace {

std::vector<std::string> split(const std::string& text, bool atCommas) {
    std::vector<std::string> words;
    std::string word;
    for (char c : text) {
        if (c == ' ' || c == '\t' || (atCommas && c == ',')) {
            // Empty words are dropped, so runs of separators act as one: "a,, b" gives "a" and "b"
            // when commas split.
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty()) words.push_back(word);
    return words;
}

}  // namespace

std::vector<std::string> splitWords(const std::string& text) {
    return split(text, true);
}

std::vector<std::pair<std::string, std::string>> splitAssignments(const std::string& text) {
    std::vector<std::pair<std::string, std::string>> pairs;
    // Commas stay inside a word, so "at=1,2" remains one pair for a later splitWords call. Blanks
    // around = would break a pair into separate words.
    for (const std::string& word : split(text, false)) {
        const size_t equals = word.find('=');
        if (equals == std::string::npos)
            pairs.emplace_back(word, "");
        else
            pairs.emplace_back(word.substr(0, equals), word.substr(equals + 1));
    }
    return pairs;
}

}  // namespace artkit
