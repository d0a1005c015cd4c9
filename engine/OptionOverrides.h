#pragma once
// Read-only overrides of stored options, from the file "overrides.ini" of the resources folder. Each line
// is `key = int` or `key = "text"` with the full option key; blank lines and lines starting with ';' or
// '#' are skipped. The file is UTF-8; keys and texts are kept in the program's code page. A key given
// twice keeps its last value. No file means no overrides.

#include <cstdio>
#include <map>
#include <string>
#include <string_view>

#include "corelib/lang/String.h"

namespace sprite {

class OptionOverrides {
public:
    static constexpr const char* kFileName = "overrides.ini";

    OptionOverrides() = default;
    // Reads folder/overrides.ini when it exists (an empty folder means none). Lines that are not
    // understood are reported on stderr, with source and line number, and skipped.
    static OptionOverrides fromFolder(const std::string& folder);
    // The same for a file's text; problems go to report, or nowhere when it is null.
    static OptionOverrides fromText(std::string_view text, const std::string& source,
                                    std::FILE* report = stderr);

    bool getInt(const lang::String& key, int& value) const;
    bool getString(const lang::String& key, lang::String& value) const;
    bool empty() const { return ints_.empty() && strings_.empty(); }

private:
    // False when the line is not an override.
    bool addLine(std::string_view line);

    // Keyed by the key's bytes in the program's code page.
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, std::string, std::less<>> strings_;
};

}  // namespace sprite
