#pragma once
// The chain of opened data containers: named items read on demand from the packed file
// "tumbeloIV.bin" in the resources folder.

#include <cstdint>

#include "corelib/lang/String.h"

namespace util {
class Enumeration;
}

namespace lang {

// One item of a container; fetched by name and released by the fetcher.
class ResourceItem : public Object {
public:
    virtual const uint8_t* getData() = 0;
    virtual int getSize() = 0;
    bool typeof(const char* name) const override {
        return nameIs(name, "ResourceItem") || Object::typeof(name);
    }
    const char* classname() const override { return "ResourceItem"; }
};

class ResourceFileHeader;

class ResourceFile : public Object {
public:
    // Opens the packed container of that name in the resources folder; throws "Error Opening " + path.
    explicit ResourceFile(const String& name);
    // Opens the packed container at path, owned by the caller (tests and tools); throws as above.
    static ResourceFile* atPath(const String& path);
    ~ResourceFile() override;
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;

    // Links f at the end of the chain (adds a reference).
    void addResourceFile(ResourceFile* f);
    // The item with a reference for the caller, or null. With cache the item stays loaded for the life
    // of the container; without, every fetch reads it again into an item of the caller's own.
    ResourceItem* getResource(const String& name, bool cache);
    // Whether the container holds an item of that name, without reading it.
    bool hasResource(const String& name);
    String getString(unsigned int id);
    // The names of this container's items (Strings), owned by the caller.
    util::Enumeration* itemNames();

    bool typeof(const char* name) const override {
        return nameIs(name, "ResourceFile") || Object::typeof(name);
    }
    const char* classname() const override { return "ResourceFile"; }

private:
    explicit ResourceFile(ResourceFileHeader* header);

    ResourceFileHeader* header_ = nullptr;
    ResourceFile* next_ = nullptr;
};

}  // namespace lang

// Opens a container: the first becomes the head of the chain, later ones are appended.
void setResourceDLL(const lang::String& name);
// Links an opened container into the chain in the same way (adds a reference).
void chainResourceFile(lang::ResourceFile* container);
// Releases the whole chain; getResourceFile() is null again.
void closeResourceFiles();
// The head of the chain, or null before the first container is opened.
lang::ResourceFile* getResourceFile();
