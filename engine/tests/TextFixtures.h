#pragma once
// Images made by the content tools, decoded the way the game decodes them, and a string table in a
// data container of the test's own.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "corelib/lang/ResourceFile.h"
#include "toolkit/Image.h"
#include "tools/artkit/PngFile.h"
#include "tools/artkit/Raster.h"
#include "tools/container/ContainerWriter.h"

namespace fixtures {

// The raster written as a PNG file by the tools and decoded from its bytes by window::Image.
inline lang::Ref<window::Image> decodedPng(const artkit::Raster& raster) {
    char path[] = "/tmp/qw-text-XXXXXX";
    const int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    artkit::writePng(raster, path);
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                           std::istreambuf_iterator<char>());
    std::remove(path);
    return lang::Ref<window::Image>::adopt(new window::Image(bytes.data(), bytes.size()));
}

// Opens a data container holding the given text items for the life of the object.
class StringTable {
public:
    explicit StringTable(std::initializer_list<std::pair<std::string, std::string>> items) {
        char path[] = "/tmp/qw-strings-XXXXXX";
        const int fd = mkstemp(path);
        EXPECT_GE(fd, 0);
        close(fd);
        path_ = path;
        std::vector<ContainerEntry> entries;
        for (const auto& [name, text] : items) entries.push_back({name, TextItem(text)});
        std::string error;
        EXPECT_TRUE(WriteContainer(path_, entries, &error)) << error;
        chainResourceFile(
            lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(path_.c_str())).get());
    }
    ~StringTable() {
        closeResourceFiles();
        std::remove(path_.c_str());
    }
    StringTable(const StringTable&) = delete;
    StringTable& operator=(const StringTable&) = delete;

    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace fixtures
