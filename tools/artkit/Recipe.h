#pragma once
// The recipe format of content/: plain text sections of key = value lines, so that sizes, palettes,
// names and moods can be tuned without touching the drawing code.
//
//   ; a comment runs to the end of the line
//   [kind name]          a section; the name is optional
//   key = value          values may be "quoted" to keep blanks or ';'
//   layer = ...          a key may repeat; all() returns every value in order

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "tools/artkit/Colour.h"

namespace artkit {

class RecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct RecipeEntry {
    std::string key;
    std::string value;
    int line = 0;
};

class RecipeSection {
public:
    std::string kind;
    std::string name;
    std::string file;
    int line = 0;
    std::vector<RecipeEntry> entries;

    bool has(const std::string& key) const { return find(key) != nullptr; }
    const RecipeEntry* find(const std::string& key) const;
    std::vector<std::string> all(const std::string& key) const;

    // Getters throw RecipeError naming the file and line when a key is missing or malformed; the
    // forms with a fallback return it when the key is absent.
    std::string text(const std::string& key) const;
    std::string text(const std::string& key, const std::string& fallback) const;
    int integer(const std::string& key) const;
    int integer(const std::string& key, int fallback) const;
    double number(const std::string& key) const;
    double number(const std::string& key, double fallback) const;
    Colour colour(const std::string& key) const;
    Colour colour(const std::string& key, const Colour& fallback) const;
    // The value split at blanks and commas.
    std::vector<std::string> list(const std::string& key) const;
    std::vector<double> numbers(const std::string& key) const;
    std::vector<Colour> colours(const std::string& key) const;

    [[noreturn]] void fail(const RecipeEntry* entry, const std::string& message) const;
};

class Recipe {
public:
    static Recipe load(const std::filesystem::path& path);
    static Recipe parse(const std::string& text, const std::string& fileName);

    std::vector<RecipeSection> sections;

    std::vector<const RecipeSection*> ofKind(const std::string& kind) const;
    // The one section of that kind (and name, when given); throws when there is none.
    const RecipeSection& section(const std::string& kind, const std::string& name = "") const;
};

// Splits "key=value key2=a,b" at blanks into pairs (a word without '=' gets an empty value); used for
// the compact one-line descriptions in sound and music recipes.
std::vector<std::pair<std::string, std::string>> splitAssignments(const std::string& text);
// Splits at blanks and commas.
std::vector<std::string> splitWords(const std::string& text);

}  // namespace artkit
