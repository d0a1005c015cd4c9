#pragma once
// One compact recipe line: a type word followed by key=value words, as in
//   layer = ridge y=0.6 amp=40 colour=#5fae4c
// Every error names the recipe file and line.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/artkit/Colour.h"
#include "tools/artkit/Recipe.h"

namespace artkit {

class LayerLine {
public:
    LayerLine(const RecipeSection& section, const RecipeEntry& entry);

    const std::string& type() const { return type_; }
    bool has(const std::string& key) const { return values_.count(key) != 0; }

    double number(const std::string& key) const;
    double number(const std::string& key, double fallback) const { return has(key) ? number(key) : fallback; }
    int count(const std::string& key = "count") const { return int(number(key)); }
    uint32_t seed() const { return uint32_t(number("seed", 1)); }
    std::vector<double> numbers(const std::string& key) const;  // comma separated
    Colour colour(const std::string& key) const;
    Colour colour(const std::string& key, const Colour& fallback) const {
        return has(key) ? colour(key) : fallback;
    }
    std::vector<Colour> colours(const std::string& key) const;  // comma separated, at least one
    std::string text(const std::string& key) const { return required(key); }
    std::string text(const std::string& key, const std::string& fallback) const {
        return has(key) ? required(key) : fallback;
    }

    [[noreturn]] void fail(const std::string& message) const { section_.fail(&entry_, message); }
    // The section the line belongs to (its file names the recipe the line came from).
    const RecipeSection& section() const { return section_; }

private:
    const std::string& required(const std::string& key) const;

    const RecipeSection& section_;
    const RecipeEntry& entry_;
    std::string type_;
    std::map<std::string, std::string> values_;
};

}  // namespace artkit
