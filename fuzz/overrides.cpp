// The overrides file of the resources folder: any text parses without fault, and every lookup answers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/OptionOverrides.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const sprite::OptionOverrides overrides = sprite::OptionOverrides::fromText(text, "fuzz", nullptr);
    // Look up the text of each line before its '=' as a key.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        const std::string key(line.substr(0, line.find('=')));
        int number = 0;
        lang::String value;
        overrides.getInt(key.c_str(), number);
        overrides.getString(key.c_str(), value);
        start = end + 1;
    }
    return 0;
}
