#pragma once
// The loader of one data file. What the containers take from a loaded sub-file: its table of sprite
// names and the numbers of its "<data>" section.

#include "corelib/lang/Arrays.h"
#include "corelib/util/Hashtable.h"

namespace sprite {

class DataLoader : public lang::Object {
public:
    ~DataLoader() override { lang::releaseAndClear(nameTable_); }

    // Sprite name -> object of the loaded file, without an added reference; null before a load.
    util::Hashtable* getNameTable() const { return nameTable_; }
    // The numbers of the file's "<data>" section, in order.
    lang::IntArray& getNumbers() { return numbers_; }

    bool typeof(const char* name) const override { return nameIs(name, "DataLoader") || Object::typeof(name); }
    const char* classname() const override { return "DataLoader"; }

protected:
    lang::IntArray numbers_;
    util::Hashtable* nameTable_ = nullptr;
};

}  // namespace sprite
