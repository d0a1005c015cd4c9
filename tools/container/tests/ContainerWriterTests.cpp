/*
 * Tests the container at two levels. The packing functions are compared byte by byte and at their
 * limits, and then the command line program is run as a separate process, with its results read
 * back through the game's own reader. The fixture gives each command test a fresh folder and wraps
 * running, writing inputs and looking up items.
 */
#include "tools/container/ContainerWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "corelib/lang/Exception.h"
#include "corelib/lang/ResourceFile.h"

namespace {

namespace fs = std::filesystem;

// The data starts at 43: 12 header bytes, 11 for the entry of "ab" and 10 each for "c" and "d".
// The empty "c" has the same offset as "d".
TEST(ContainerWriter, LaysOutHeaderDirectoryAndData) {
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(PackContainer({{"ab", {'x', 'y'}}, {"c", {}}, {"d", {'z'}}}, &bytes, &error)) << error;
    const std::vector<uint8_t> expected = {
        0,   0,   0,   0,  0, 0, 0, 0, 3, 0, 0, 0,  // unused, empty string table, three items
        2,   'a', 'b', 43, 0, 0, 0, 2, 0, 0, 0,     // "ab" at 43, 2 bytes
        1,   'c', 45,  0,  0, 0, 0, 0, 0, 0,        // "c" at 45, empty
        1,   'd', 45,  0,  0, 0, 1, 0, 0, 0,        // "d" at 45, 1 byte
        'x', 'y', 'z',
    };
    EXPECT_EQ(bytes, expected);
}

TEST(ContainerWriter, RefusesNamesTheReaderCannotHold) {
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(PackContainer({{"", {1}}}, &bytes, &error));
    // A length of 256 is the first that does not fit the one length byte; 255 is accepted further
    // down.
    EXPECT_FALSE(PackContainer({{std::string(256, 'n'), {1}}}, &bytes, &error));
    EXPECT_FALSE(PackContainer({{"a", {1}}, {"a", {2}}}, &bytes, &error));
    // The error string is reused, so this looks at the reason left by the repeated name just
    // above.
    EXPECT_NE(error.find("twice"), std::string::npos);
    EXPECT_TRUE(PackContainer({{std::string(255, 'n'), {1}}}, &bytes, &error));
    // The items are valid here, so the failure comes from the folder that does not exist.
    EXPECT_FALSE(WriteContainer("/nonexistent-folder/x.bin", {{"a", {1}}}, &error));
}

TEST(ContainerWriter, TextItemsEndLinesWithCarriageReturns) {
    const std::vector<uint8_t> item = TextItem("a\nb\r\nc\r\n\n");
    // The length is given because the text ends in a NUL, which a plain literal would drop: three
    // lines of 3 bytes, one empty line of 2 and the NUL make 12.
    EXPECT_EQ(std::string(item.begin(), item.end()), std::string("a\r\nb\r\nc\r\n\r\n\0", 12));
    EXPECT_EQ(TextItem(""), std::vector<uint8_t>{0});
}

class PackCommand : public ::testing::Test {
protected:
    // The process id keeps parallel runs apart, and the folder is built and removed again around
    // each test.
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("qw-pack-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "src");
    }
    void TearDown() override { fs::remove_all(dir_); }

    void put(const std::string& name, const std::string& text) {
        std::ofstream(dir_ / name, std::ios::binary) << text;
    }
    int pack(const std::string& args) {
        // The output is discarded, so the tests judge the program by its exit code alone.
        const std::string command =
            std::string(QUENWICK_BUILD_DIR) + "/tools/container/qw-pack " + args + " >/dev/null 2>&1";
        const int status = std::system(command.c_str());
        // A process ended by a signal gives -1, so a crash cannot be taken for exit code 0 or 1.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // The size comes from the item, so bytes after a NUL are kept, and the copy is made before the
    // item is released.
    std::string item(lang::ResourceFile* file, const char* name) {
        lang::ResourceItem* i = file->getResource(name, false);
        if (!i) return "<missing>";
        std::string bytes(reinterpret_cast<const char*>(i->getData()), static_cast<size_t>(i->getSize()));
        i->release();
        return bytes;
    }
    fs::path dir_;
};

TEST_F(PackCommand, PacksArgumentsAndListsThatTheReaderReads) {
    put("src/a.txt", "line1\nline2\n");
    // The explicit length carries the leading NUL into the file.
    put("src/b.bin", std::string("\x00\x01\n", 3));
    put("src/c.bin", "C");
    // The list mixes CR LF with a last LF line and holds a comment and an empty line. Its paths
    // are relative, so they must be found in src although the program runs elsewhere.
    put("src/items.list", "# comment\r\n\r\ntext:datafile=a.txt\r\nraw=b.bin\n");
    const std::string out = (dir_ / "out.bin").string();
    ASSERT_EQ(
        pack(out + " @" + (dir_ / "src/items.list").string() + " third=" + (dir_ / "src/c.bin").string()), 0);

    lang::ResourceFile* file = lang::ResourceFile::atPath(out.c_str());
    // Each line grows to 7 bytes with its CR, and the closing NUL makes 15. The raw item below
    // keeps its bare LF.
    EXPECT_EQ(item(file, "datafile"), std::string("line1\r\nline2\r\n\0", 15));
    EXPECT_EQ(item(file, "raw"), std::string("\x00\x01\n", 3));
    EXPECT_EQ(item(file, "third"), "C");
    file->release();
}

// Each failing call with an output path stops while reading its items, before anything is written,
// so the old bytes must still be there at the end.
TEST_F(PackCommand, FailuresLeaveTheOldContainer) {
    put("old.bin", "old");
    const std::string out = (dir_ / "old.bin").string();
    EXPECT_EQ(pack("--help"), 0);
    EXPECT_NE(pack(""), 0);
    EXPECT_EQ(pack(out + " a=" + (dir_ / "src/missing").string()), 1);
    EXPECT_EQ(pack(out + " noequals"), 1);
    EXPECT_EQ(pack(out + " @" + (dir_ / "src/missing.list").string()), 1);
    std::ifstream in(out, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "old");
}

}  // namespace
