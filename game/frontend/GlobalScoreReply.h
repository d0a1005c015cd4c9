#pragma once
// The score service's reply: one XML document whose root, of any name, holds "entry" elements (the
// table's rows, in order, each with "name", "score", "level" and "rank" children) and optionally a
// "highlight" (the rank of the entry just submitted). Element names compare without regard to case.
//
// The document is read with network access off and no document type: a reply that declares one is
// refused before its declarations are read, so no entity of the reply is ever expanded.

#include <string_view>
#include <vector>

#include "corelib/lang/String.h"

class GlobalScoreReply : public lang::Object {
public:
    struct Entry {
        lang::String name;  // converted from UTF-8, at most kLongestName characters
        int score = 0;
        int level = 0;
        int rank = 0;
    };

    // Longer names are cut: the table has room for far fewer characters.
    static constexpr int kLongestName = 32;
    static constexpr int kNoHighlight = -1;

    // The parsed reply, owned by the caller; null when the text is not a well-formed document, declares
    // a document type, holds a number that does not fit an int, or has a root whose elements are none
    // of "entry" and "highlight" (a root without elements is an empty table). Numbers are read as C's
    // atol reads them (leading blanks, an optional sign, digits; no digits read as 0). An entry without
    // a rank, or with one outside 1 to the number of entries, takes its place among the entries,
    // counted from 1; a missing name is empty, a missing number 0.
    static GlobalScoreReply* parse(std::string_view document);

    const std::vector<Entry>& entries() const { return entries_; }
    // The rank to highlight (the last "highlight" of the reply), or kNoHighlight.
    int highlight() const { return highlight_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "GlobalScoreReply") || Object::typeof(name);
    }
    const char* classname() const override { return "GlobalScoreReply"; }

private:
    GlobalScoreReply() = default;

    std::vector<Entry> entries_;
    int highlight_ = kNoHighlight;
};
