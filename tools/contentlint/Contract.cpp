/*
 * Collects the expectations that the source tree states in its text files and turns them into two
 * checked tables. Both kinds of file pass through the same split into numbered word lists; each
 * line then becomes an entry or a message in problems_, so one bad line does not stop the rest.
 * Entries keep their file and line, which lets later messages point back at the expectation. The
 * result depends on the order in which files are added, because the first line for a class wins.
 */
#include "tools/contentlint/Contract.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace contentlint {

namespace fs = std::filesystem;

namespace {

constexpr const char* kBoundNamesFile = "bound-names.txt";
constexpr const char* kRecordNumbersFile = "record-numbers.txt";

// The words of each line before its comment, with the line number; lines without words are left out.
std::vector<std::pair<int, std::vector<std::string>>> wordLines(std::string_view text) {
    std::vector<std::pair<int, std::vector<std::string>>> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    // The count includes blank and comment lines, so a reported number matches what an editor
    // shows.
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::vector<std::string> list{std::istream_iterator<std::string>(words), {}};
        if (!list.empty()) lines.emplace_back(number, std::move(list));
    }
    return lines;
}

// Takes digits alone, so "-1" and "+5" fail. The limit of six characters keeps atoi far from
// overflow. On failure value is left as it was.
bool isCount(const std::string& text, int& value) {
    if (text.empty() || text.size() > 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    value = std::atoi(text.c_str());
    return true;
}

// "4" gives 4 to 4, "2-7" gives 2 to 7 and "3+" gives 3 to -1. "7-2" fails the order test, and
// "2-3-4" fails because the part after the first dash, "3-4", is not a count. After a failure
// range may be half filled, so the caller must drop it.
bool parseRange(const std::string& text, CountRange& range) {
    if (!text.empty() && text.back() == '+') {
        range.to = -1;
        return isCount(text.substr(0, text.size() - 1), range.from);
    }
    const size_t dash = text.find('-');
    if (dash == std::string::npos) return isCount(text, range.from) && isCount(text, range.to);
    return isCount(text.substr(0, dash), range.from) && isCount(text.substr(dash + 1), range.to) &&
           range.from <= range.to;
}

bool isNumberText(const std::string& text) {
    int unused;
    return isCount(text, unused);
}

std::string readText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// One matching range is enough. A negative upper end is tested first, so "3+" lets through 3 and
// every larger count.
bool RecordNumbers::allows(int count) const {
    return std::any_of(counts.begin(), counts.end(), [count](const CountRange& r) {
        return count >= r.from && (r.to < 0 || count <= r.to);
    });
}

std::string RecordNumbers::describe() const {
    std::string text;
    for (size_t i = 0; i < counts.size(); ++i) {
        // The last range is joined with "or" and the earlier ones with commas: 4, 5 and 8 become
        // "4, 5 or 8".
        if (i > 0) text += i + 1 == counts.size() ? " or " : ", ";
        const CountRange& r = counts[i];
        text += std::to_string(r.from);
        if (r.to < 0) {
            text += " or more";
        } else if (r.to != r.from) {
            text += "-" + std::to_string(r.to);
        }
    }
    return text;
}

Contract Contract::fromSourceTree(const fs::path& root) {
    std::vector<fs::path> boundFiles, recordFiles;
    fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied), end;
    for (; it != end; ++it) {
        const fs::path& path = it->path();
        if (it->is_directory()) {
            // Stops the iterator from entering this folder, while the walk goes on with its
            // neighbours. The root itself is not tested, since the iterator yields just what lies
            // below it.
            if (path.filename().string().front() == '.' || fs::exists(path / "CMakeCache.txt"))
                it.disable_recursion_pending();
            continue;
        }
        if (path.filename() == kBoundNamesFile) boundFiles.push_back(path);
        if (path.filename() == kRecordNumbersFile) recordFiles.push_back(path);
    }
    // The order of a directory walk is unspecified. Sorting makes the messages repeatable and
    // settles which file's line for a class counts as the first.
    std::sort(boundFiles.begin(), boundFiles.end());
    std::sort(recordFiles.begin(), recordFiles.end());
    Contract contract;
    for (const fs::path& file : boundFiles)
        contract.addBoundNames(readText(file), fs::relative(file, root).string());
    for (const fs::path& file : recordFiles)
        contract.addRecordNumbers(readText(file), fs::relative(file, root).string());
    return contract;
}

void Contract::addBoundNames(std::string_view text, const std::string& fileName) {
    // The words are copied here, not bound by const reference, because the "pending" mark is
    // erased below so that KIND and NAME stand at 0 and 1 either way. A line holding just
    // "pending" is left with no words and fails the size test.
    for (auto [line, words] : wordLines(text)) {
        const std::string where = fileName + ":" + std::to_string(line);
        const bool pending = words[0] == "pending";
        if (pending) words.erase(words.begin());
        if (words.size() != 2 && !(words.size() == 3 && words[0] == "sprite")) {
            problems_.push_back(where + ": not [pending] KIND NAME, or sprite NAME CLASS");
            continue;
        }
        const std::string& kind = words[0];
        const std::string& name = words[1];
        // A "+" must be followed by at least one character to make an item name.
        const bool item = name.size() > 1 && name[0] == '+';
        bool fits;
        if (kind == "datafile" || kind == "item") {
            fits = item;
        } else if (kind == "sound") {
            fits = item || isNumberText(name);
        } else if (kind == "image" || kind == "string" || kind == "sprite") {
            // Images may be named in both forms; strings and sprites are named without the "+".
            fits = kind == "image" || !item;
        } else {
            problems_.push_back(where + ": unknown kind " + kind);
            continue;
        }
        if (!fits) {
            problems_.push_back(where + ": " + name + " is not a name of kind " + kind);
            continue;
        }
        boundNames_.push_back({kind, name, where, words.size() == 3 ? words[2] : std::string(), pending});
    }
}

void Contract::addRecordNumbers(std::string_view text, const std::string& fileName) {
    for (const auto& [line, words] : wordLines(text)) {
        const std::string where = fileName + ":" + std::to_string(line);
        RecordNumbers entry;
        entry.where = where;
        bool valid = words.size() >= 2;
        for (size_t i = 1; valid && i < words.size(); ++i) {
            CountRange range;
            valid = parseRange(words[i], range);
            // The range is added even when it failed to parse; that does no harm because the whole
            // entry is dropped below.
            entry.counts.push_back(range);
        }
        if (!valid) {
            problems_.push_back(where + ": not CLASS COUNT..., with COUNT as N, N-M or N+");
            continue;
        }
        // emplace leaves an existing entry alone, so a second line for a class changes nothing and
        // the message names the place of the first.
        const auto [existing, added] = recordNumbers_.emplace(words[0], entry);
        if (!added)
            problems_.push_back(where + ": " + words[0] + " is given already at " + existing->second.where);
    }
}

}  // namespace contentlint
