/*
 * Tests the way from source text to container items: first the string table and manifest parsers
 * on literal text, then gatherContent on a small tree written to a temporary folder. The parser
 * tests check the line numbers as well as the values, since error messages rely on them. The
 * packing tests compare names, order and exact bytes, including the line ends and the closing NUL
 * of text items.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>

#include "tools/artkit/StringTable.h"
#include "tools/contentpack/ContentPack.h"
#include "tools/contentpack/Manifest.h"

namespace fs = std::filesystem;
using namespace contentpack;

namespace {

// A folder that lives as long as the test's variable. The process id keeps test programs running
// at the same time apart; tests within one process share the path and must not hold two trees at
// once.
struct TempTree {
    fs::path root = fs::temp_directory_path() / ("contentpack-test-" + std::to_string(::getpid()));
    TempTree() { fs::create_directories(root); }
    ~TempTree() { fs::remove_all(root); }
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((root / name).parent_path());
        // Binary mode keeps the line ends as given. The unnamed stream closes at the end of the
        // statement, so the file is complete before anything reads it.
        std::ofstream(root / name, std::ios::binary) << text;
    }
};

std::string textOf(const std::vector<uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

TEST(StringTable, keysAndTextsWithBlanksTrimmedAndEscapesResolved) {
    const std::vector<artkit::StringEntry> entries = artkit::parseStringTable(
        "; a comment\n\nIDS_GAMETITLE = Tumbelo IV\r\n  welcomemessage=Hello,\\nfriend  \nPATH = "
        "a\\\\b\nEMPTY =\n",
        "strings.txt");
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].key, "IDS_GAMETITLE");
    EXPECT_EQ(entries[0].text, "Tumbelo IV");
    EXPECT_EQ(entries[0].line, 3);
    EXPECT_EQ(entries[1].key, "welcomemessage");
    EXPECT_EQ(entries[1].text, "Hello,\nfriend");
    EXPECT_EQ(entries[2].text, "a\\b");
    EXPECT_EQ(entries[3].text, "");
}

TEST(StringTable, malformedLinesAreRefusedWithTheirLine) {
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"A = 1\nno equals sign\n", "strings.txt:2: not KEY = text"},
        {" = text\n", "strings.txt:1: a string without its key"},
        {"TWO WORDS = text\n", "strings.txt:1: a key holds a blank"},
        {"A = 1\nA = 2\n", "strings.txt:2: the key A is given twice"},
        {"A = tab\\t\n", "strings.txt:1: unknown escape in A"},
        {"A = trailing\\\n", "strings.txt:1: unknown escape in A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            artkit::parseStringTable(c.text, "strings.txt");
            // Records the failure without throwing, so the loop goes on to the next case.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // rfind from position 0 matches only at the start, so the message must begin with the
            // expected words but may say more.
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(Manifest, assetLinesAndTheirRefusals) {
    const std::vector<ManifestEntry> entries = parseManifest(
        "; comment\nimage iblocks iblocks.png frames=1x61\nsong songCasino.xm songCasino.xm loop=1\n", "m");
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].kind, "image");
    EXPECT_EQ(entries[0].item, "iblocks");
    EXPECT_EQ(entries[0].file, "iblocks.png");
    EXPECT_EQ(entries[1].line, 3);
    EXPECT_THROW(parseManifest("image onlyitem\n", "m"), std::runtime_error);
    EXPECT_THROW(parseManifest("image x ../outside.png\n", "m"), std::runtime_error);
}

TEST(ContentPack, gathersDataFilesPuzzlesStringsAndAssetsUnderTheirItemNames) {
    TempTree tree;
    tree.write("content/data/datafile.txt", "<sounds>\n+sfx\n<end>\n");
    tree.write("content/data/menu.txt", "<sprites>\r\n<end>\r\n");
    // Has the wrong extension and must not turn up in the order below.
    tree.write("content/data/notes.md", "not a data file");
    tree.write("content/maps/mapconn_1.txt", "1 2\n");
    tree.write("content/puzzles/puzzle1_4.txt", "Knot 1\n");
    tree.write("content/strings/title.txt", "IDS_GAMETITLE = Tumbelo IV\n");
    // Written after title.txt but sorted before it, so TWO must come first.
    tree.write("content/strings/more.txt", "TWO = one\\ntwo\n");
    tree.write("out/manifest.txt",
               "; generated\nimage logo logo.png size=1x1\nsample sfx sfx.wav number=0\n");
    // The length is given because the bytes hold a NUL, where a plain literal would end. The CR LF
    // and the lone LF inside would show any change of line ends.
    tree.write("out/logo.png", std::string("\x89PNG\r\n\x1a\n\0\x01", 10));
    tree.write("out/sfx.wav", "RIFF....WAVE");

    const std::vector<ContainerEntry> items = gatherContent(tree.root / "content", tree.root / "out");
    std::map<std::string, std::string> byName;
    std::vector<std::string> order;
    for (const ContainerEntry& item : items) {
        byName[item.name] = textOf(item.bytes);
        order.push_back(item.name);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"datafile", "menu", "mapconn_1", "puzzle1_4", "TWO",
                                               "IDS_GAMETITLE", "logo", "sfx"}));
    EXPECT_EQ(byName["mapconn_1"], std::string("1 2\r\n\0", 6)) << "map files are text items too";
    // The count includes the added CRs and the NUL: 10 + 6 + 7 + 1 = 24.
    EXPECT_EQ(byName["datafile"], std::string("<sounds>\r\n+sfx\r\n<end>\r\n\0", 24));
    EXPECT_EQ(byName["menu"], std::string("<sprites>\r\n<end>\r\n\0", 19)) << "CR LF stays as it is";
    EXPECT_EQ(byName["puzzle1_4"], std::string("Knot 1\r\n\0", 9));
    EXPECT_EQ(byName["IDS_GAMETITLE"], std::string("Tumbelo IV\0", 11));
    // The escape becomes a line feed in the parser and then CR LF in the text item: 3 + 2 + 3 + 1
    // = 9.
    EXPECT_EQ(byName["TWO"], std::string("one\r\ntwo\0", 9));
    EXPECT_EQ(byName["logo"], std::string("\x89PNG\r\n\x1a\n\0\x01", 10)) << "assets are packed as they are";
    EXPECT_EQ(byName["sfx"], "RIFF....WAVE");
}

TEST(ContentPack, aMissingAssetOrStringTableStopsThePacking) {
    TempTree tree;
    tree.write("content/data/datafile.txt", "<end>\n");
    tree.write("out/manifest.txt", "image logo logo.png\n");
    // There is no strings folder yet, and the strings are gathered before the manifest is read, so
    // this throws before logo.png is looked for.
    EXPECT_THROW(gatherContent(tree.root / "content", tree.root / "out"), std::runtime_error);
    // With a string table in place the gathering gets as far as the asset, and the message must
    // name it.
    tree.write("content/strings/game.txt", "A = b\n");
    try {
        gatherContent(tree.root / "content", tree.root / "out");
        ADD_FAILURE() << "packed without logo.png";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("logo.png"), std::string::npos) << e.what();
    }
}
