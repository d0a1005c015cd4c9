/*
 * Splits the value of one recipe entry into a type and a key/value map, then converts values when
 * asked. Lookups of mandatory values go through required, and failures go through the section so
 * that they carry the entry's line. The section and entry are held by reference and must outlive
 * this object.
 */
#include "tools/artkit/LayerLine.h"

#include <cstdlib>

namespace artkit {

LayerLine::LayerLine(const RecipeSection& section, const RecipeEntry& entry)
    : section_(section), entry_(entry) {
    // The first word without a value becomes the type; later ones are stored with an empty value,
    // so has() finds them. A repeated key keeps its last value.
    for (const auto& [key, value] : splitAssignments(entry.value)) {
        if (type_.empty() && value.empty())
            type_ = key;
        else
            values_[key] = value;
    }
    if (type_.empty()) fail("a " + entry.key + " line starts with its type");
}

const std::string& LayerLine::required(const std::string& key) const {
    const auto found = values_.find(key);
    if (found == values_.end()) fail(type_ + " needs " + key + "=");
    return found->second;
}

double LayerLine::number(const std::string& key) const {
    const std::string& v = required(key);
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // strtod stops at the first character it cannot use, so "40px" fails at the p. Empty text also
    // ends at '\0' and needs its own test.
    if (v.empty() || *end != '\0') fail(key + " is not a number: " + v);
    return d;
}

std::vector<double> LayerLine::numbers(const std::string& key) const {
    std::vector<double> list;
    for (const std::string& word : splitWords(required(key))) {
        char* end = nullptr;
        list.push_back(std::strtod(word.c_str(), &end));
        if (*end != '\0') fail(key + " holds a word that is not a number: " + word);
    }
    // splitWords drops empty words, so a value of only commas arrives here with nothing.
    if (list.empty()) fail(key + " holds no number");
    return list;
}

Colour LayerLine::colour(const std::string& key) const {
    try {
        return Colour::parse(required(key));
    } catch (const std::invalid_argument&) {
        fail(key + " is not a colour: " + required(key));
    }
}

std::vector<Colour> LayerLine::colours(const std::string& key) const {
    std::vector<Colour> list;
    for (const std::string& word : splitWords(required(key))) {
        try {
            list.push_back(Colour::parse(word));
        } catch (const std::invalid_argument&) {
            fail(key + " holds a word that is not a colour: " + word);
        }
    }
    if (list.empty()) fail(key + " names no colour");
    return list;
}

}  // namespace artkit
