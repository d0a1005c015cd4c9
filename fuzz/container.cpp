// Opens arbitrary bytes as a container file and reads every item it lists, cached and not, as bytes,
// as text and as a stream.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/lang/Exception.h"
#include "corelib/lang/ResourceFile.h"
#include "corelib/util/Hashtable.h"

namespace {

// The file each input is written to, removed when the run ends.
struct ScratchFile {
    ScratchFile() : path("/tmp/qw-fuzz-container-" + std::to_string(getpid()) + ".bin") {}
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile scratch;
    const std::string& path = scratch.path;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);

    lang::ResourceFile* file = nullptr;
    try {
        file = lang::ResourceFile::atPath(path.c_str());
    } catch (lang::Exception* e) {
        e->release();
        return 0;
    }
    chainResourceFile(file);
    util::Enumeration* names = file->itemNames();
    while (names->hasMoreElements()) {
        const auto* name = static_cast<lang::String*>(names->nextElement());
        for (const bool cache : {false, true}) {
            lang::ResourceItem* item = file->getResource(*name, cache);
            if (!item) continue;
            unsigned sum = 0;
            for (int i = 0; i < item->getSize(); ++i) sum += item->getData()[i];
            item->release();
            (void)sum;
        }
        const lang::String text = lang::String::getResourceString(*name);
        (void)text.length();
        io::ByteArrayInputStream stream(lang::String("+") + *name);
        while (stream.read() >= 0) {
        }
    }
    names->release();
    for (unsigned id = 0; id < 4; ++id) file->getString(id);
    file->release();
    closeResourceFiles();
    return 0;
}
