/*
 * Checked lookups that fail with the key's name in the message instead of handing back a missing
 * or short value.
 */
#include "tools/contentgen/ContentLookups.h"

#include <stdexcept>

namespace contentgen {

// Returns a reference into strings, so the map must outlive its use.
const std::string& textOf(const std::map<std::string, std::string>& strings, const std::string& key,
                          const std::string& where) {
    const auto it = strings.find(key);
    if (it == strings.end()) throw std::runtime_error(where + ": no text " + key + " in content/strings");
    return it->second;
}

std::vector<double> numbersOf(const artkit::RecipeSection& s, const std::string& key, size_t count) {
    const std::vector<double> n = s.numbers(key);
    if (n.size() != count) s.fail(s.find(key), key + " wants " + std::to_string(count) + " numbers");
    return n;
}

}  // namespace contentgen
