#include "corelib/lang/ResourceFile.h"

#include "corelib/lang/Exception.h"

// Stands in until the container reader is merged: no container ever opens, so no item is found.

namespace lang {

class ResourceFileHeader {};

ResourceFile::ResourceFile(const String& name) { throw new Exception(String("Error Opening ") + name); }
ResourceFile::~ResourceFile() {
    delete header_;
    releaseAndClear(next_);
}

void ResourceFile::addResourceFile(ResourceFile* f) {
    if (next_) next_->addResourceFile(f);
    else assignRef(next_, f);
}

ResourceItem* ResourceFile::getResource(const String&, bool) { return nullptr; }

String ResourceFile::getString(unsigned int) { return String(); }

}  // namespace lang

void setResourceDLL(const lang::String& name) { throw new lang::Exception(lang::String("Error Opening ") + name); }
lang::ResourceFile* getResourceFile() { return nullptr; }
