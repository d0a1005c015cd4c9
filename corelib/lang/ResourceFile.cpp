/*
 * Keeps the global chain of opened containers and fetches items, strings and names through each
 * container's header. The global pointer owns the head and each container owns the next, so the
 * chain's references go one after another once the head is destroyed. Lookups ask a single
 * container and do not follow the links; text resources come from the head.
 */
#include "corelib/lang/ResourceFile.h"

#include "corelib/lang/ResourceFileHeader.h"
#include "corelib/platform/Platform.h"

namespace {

lang::ResourceFile* g_ResourceFile = nullptr;

}  // namespace

namespace lang {

ResourceFile::ResourceFile(const String& name)
    : header_(new ResourceFileHeader(String(platform_independent::GetResourcesPath().c_str()) + "/" + name)) {
}

ResourceFile::ResourceFile(ResourceFileHeader* header) : header_(header) {
}

ResourceFile* ResourceFile::atPath(const String& path) {
    return new ResourceFile(new ResourceFileHeader(path));
}

ResourceFile::~ResourceFile() {
    releaseAndClear(header_);
    releaseAndClear(next_);
}

void ResourceFile::addResourceFile(ResourceFile* f) {
    if (!f) return;
    ResourceFile* last = this;
    while (last->next_) last = last->next_;
    assignRef(last->next_, f);
}

ResourceItem* ResourceFile::getResource(const String& name, bool cache) {
    // A packed container's answer is final: a miss here is not looked for further down the chain.
    return header_ ? header_->getResource(name, cache) : nullptr;
}

bool ResourceFile::hasResource(const String& name) {
    return header_ && header_->hasResource(name);
}

String ResourceFile::getString(unsigned int id) {
    return header_ ? header_->getString(id) : String();
}

util::Enumeration* ResourceFile::itemNames() {
    return header_ ? header_->itemNames() : nullptr;
}

String String::getResourceString(const String& key) {
    ResourceFile* container = getResourceFile();
    if (!container) return String();
    ResourceItem* item = container->getResource(key, true);
    if (!item) return String();
    // The last byte terminates the text; an empty item holds no text at all.
    const int length = item->getSize() - 1;
    const auto* bytes = reinterpret_cast<const char*>(item->getData());
    String text;
    // An item of 6 bytes gives 5 bytes of text; sizes 1 and 0 give lengths 0 and -1, and so an
    // empty string.
    if (length > 0 && bytes) {
        std::string_view raw(bytes, static_cast<size_t>(length));
        // Bytes below 0x80 mean the same in ASCII and UTF-8, so such text is appended as it
        // stands; a single higher byte sends the whole text through the conversion.
        bool plain = true;
        for (const char c : raw) plain = plain && static_cast<unsigned char>(c) < 0x80;
        if (plain) {
            text.append(raw.data(), raw.size());
        } else {
            text = fromUtf8(raw);
        }
    }
    item->release();
    return text;
}

}  // namespace lang

void setResourceDLL(const lang::String& name) {
    auto* container = new lang::ResourceFile(name);
    chainResourceFile(container);
    // The chain took its own reference, so dropping the creator's leaves the chain to decide how
    // long the container lives.
    container->release();
}

void chainResourceFile(lang::ResourceFile* container) {
    if (!g_ResourceFile) {
        lang::assignRef(g_ResourceFile, container);
    } else {
        g_ResourceFile->addResourceFile(container);
    }
}

void closeResourceFiles() {
    lang::releaseAndClear(g_ResourceFile);
}

lang::ResourceFile* getResourceFile() {
    // No reference is added: the pointer is borrowed from the chain.
    return g_ResourceFile;
}
