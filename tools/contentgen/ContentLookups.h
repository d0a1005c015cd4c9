#pragma once
// Lookups of the generators that draw words and layouts: a text of content/strings by key, and a
// recipe key's numbers of a given count, each failing with where it was asked.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "tools/artkit/Recipe.h"

namespace contentgen {

// The text of key; throws std::runtime_error naming where and the key when there is none.
const std::string& textOf(const std::map<std::string, std::string>& strings, const std::string& key,
                          const std::string& where);

// The numbers of key; throws the section's RecipeError when there are not exactly count of them.
std::vector<double> numbersOf(const artkit::RecipeSection& s, const std::string& key, size_t count);

}  // namespace contentgen
