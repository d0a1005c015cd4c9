/*
 * Checks how resource containers are opened, read, cached and chained, using real files in a
 * temporary directory of each test's own. Bytes typed in by hand or packed by the container writer
 * go to disk, are opened through atPath, and are read back from the file object or through the
 * process-wide chain. Reference counts matter throughout: a test releases the files and items it
 * receives, while the chain and a file's cache hold references of their own. Teardown empties the
 * chain before it deletes the directory.
 */
#include "corelib/lang/ResourceFile.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/lang/Exception.h"
#include "corelib/lang/FileItem.h"
#include "corelib/platform/Platform.h"
#include "corelib/util/Hashtable.h"
#include "tools/container/ContainerWriter.h"

namespace {

namespace fs = std::filesystem;

// Takes the length from the item, so zero bytes inside the data or at its end stay in the
// comparison. The item must not be null, which is why callers assert that first.
std::string bytesOf(lang::ResourceItem* item) {
    return std::string(reinterpret_cast<const char*>(item->getData()), static_cast<size_t>(item->getSize()));
}

class ResourceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and the test name keep test programs that run side by side out of each
        // other's files.
        dir_ = fs::temp_directory_path() / ("qw-res-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // The chain is global and outlives the fixture. A file left in it would show up in the
        // next test, and two tests here expect getResourceFile() to be null.
        closeResourceFiles();
        fs::remove_all(dir_);
    }

    std::string writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the path is handed out for opening.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string writeContainer(const std::string& name, const std::vector<ContainerEntry>& items) {
        const std::string path = (dir_ / name).string();
        std::string error;
        // A failed write is reported but does not stop the test, so the path comes back either
        // way.
        EXPECT_TRUE(WriteContainer(path, items, &error)) << error;
        return path;
    }
    // The caller owns the reference it gets back. A container that cannot be opened shows up as a
    // thrown lang::Exception pointer, not as null.
    static lang::ResourceFile* open(const std::string& path) {
        return lang::ResourceFile::atPath(path.c_str());
    }

    fs::path dir_;
};

// Written out by hand: two string entries, a plain text item, a UTF-8 text item and an empty item.
const std::vector<uint8_t> kHandMade = {
    0xDE, 0xAD, 0xBE, 0xEF,                                      // not used
    14,   0,    0,    0,                                         // string table size
    7,    0,    0,    0,    3,   'o', 'k', 0,                    // string 7: "ok"
    9,    0,    0,    0,    1,   0,                              // string 9: ""
    3,    0,    0,    0,                                         // item count
    2,    'h',  'i',  61,   0,   0,   0,   3, 0, 0, 0,           // "hi" at 61, 3 bytes
    1,    'e',  64,   0,    0,   0,   3,   0, 0, 0,              // "e" at 64, 3 bytes
    5,    'e',  'm',  'p',  't', 'y', 67,  0, 0, 0, 0, 0, 0, 0,  // "empty" at the very end, 0 bytes
    'H',  'i',  0,                                               // 61
    0xC3, 0xA9, 0,                                               // 64
};

TEST_F(ResourceFileTest, HandMadeFixtureItemByItem) {
    // The offsets in the table count from the start of the file, so the total has to match: 8
    // header bytes, 14 of strings and 4 for the count make 26, the entries of 11, 10 and 14 bytes
    // bring it to 61, and two texts of 3 bytes end at 67.
    ASSERT_EQ(kHandMade.size(), 67u);
    lang::ResourceFile* file = open(writeBytes("hand.bin", kHandMade));
    // The chain takes its own reference, so the file stays reachable through getResourceFile()
    // after the release below.
    chainResourceFile(file);
    file->release();

    lang::ResourceItem* hi = getResourceFile()->getResource("hi", false);
    ASSERT_NE(hi, nullptr);
    // The explicit length of 3 keeps the closing zero, which is part of the stored item.
    // getResourceString further down drops it and gives just "Hi".
    EXPECT_EQ(bytesOf(hi), std::string("Hi\0", 3));
    EXPECT_TRUE(hi->typeof("FileItem"));
    EXPECT_TRUE(hi->typeof("ResourceItem"));
    EXPECT_STREQ(hi->classname(), "FileItem");
    hi->release();

    lang::ResourceItem* empty = getResourceFile()->getResource("empty", false);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSize(), 0);
    // An empty item is still an item: loaded, with bytes to point at.
    EXPECT_NE(empty->getData(), nullptr);
    empty->release();

    EXPECT_EQ(lang::String::getResourceString("hi"), lang::String("Hi"));
    // The stored bytes C3 A9 are UTF-8 for one character, which becomes the single code-page byte
    // E9 in the string.
    EXPECT_EQ(lang::String::getResourceString("e"), lang::String("\xE9"));
    EXPECT_EQ(lang::String::getResourceString("empty"), lang::String(""));
    // A missing item and the unknown string number 8 both read as "", the same as entries that
    // exist but are empty, so callers cannot tell the two apart by the text.
    EXPECT_EQ(lang::String::getResourceString("missing"), lang::String(""));
    EXPECT_EQ(getResourceFile()->getString(7), lang::String("ok"));
    EXPECT_EQ(getResourceFile()->getString(9), lang::String(""));
    EXPECT_EQ(getResourceFile()->getString(8), lang::String(""));
}

TEST_F(ResourceFileTest, WrittenContainerReadsBack) {
    // A name's length is stored in one byte, so 255 characters is the longest name an entry can
    // hold.
    const std::string longName(255, 'n');
    // 70000 bytes do not fit a 16-bit size or offset, so a reader that used only the low half of
    // either field would fail here.
    std::vector<uint8_t> binary(70000);
    for (size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<uint8_t>(i * 7);
    const std::vector<ContainerEntry> items = {
        {"datafile", TextItem("<images>\n+iA a.png\n<end>\n")},
        {longName, {1, 2, 3}},
        {"blob", binary},
        {"IDS_GAMETITLE", TextItem("Tumbelo IV \xE2\x82\xAC caf\xC3\xA9")},
        {"zero", {}},
    };
    lang::ResourceFile* file = open(writeContainer("game.bin", items));
    // The file is not chained yet, so these lookups go to it directly and compare raw bytes,
    // before any text conversion.
    for (const ContainerEntry& entry : items) {
        lang::ResourceItem* item = file->getResource(entry.name.c_str(), false);
        ASSERT_NE(item, nullptr) << entry.name;
        EXPECT_EQ(bytesOf(item), std::string(entry.bytes.begin(), entry.bytes.end())) << entry.name;
        item->release();
    }
    // The enumeration is a counted object of its own and needs its own release.
    util::Enumeration* names = file->itemNames();
    int count = 0;
    while (names->hasMoreElements()) {
        names->nextElement();
        ++count;
    }
    names->release();
    EXPECT_EQ(count, 5);

    chainResourceFile(file);
    file->release();
    // Reading as text turns the UTF-8 bytes E2 82 AC into 80 and C3 A9 into E9, the code-page form
    // that strings use.
    EXPECT_EQ(lang::String::getResourceString("IDS_GAMETITLE"), lang::String("Tumbelo IV \x80 caf\xE9"));
    // The text was given to TextItem with plain line feeds and is expected back with a carriage
    // return before each one.
    EXPECT_EQ(lang::String::getResourceString("datafile"),
              lang::String("<images>\r\n+iA a.png\r\n<end>\r\n"));
    // Names are case-sensitive.
    EXPECT_EQ(getResourceFile()->getResource("ids_gametitle", true), nullptr);
}

TEST_F(ResourceFileTest, CachedItemsAreSharedAndUncachedOnesAreTheCallers) {
    lang::ResourceFile* file =
        open(writeContainer("c.bin", {{"a", {'o', 'n', 'e'}}, {"b", {'t', 'w', 'o'}}}));
    // Without caching, each fetch builds a new object whose one reference belongs to the caller,
    // hence two different pointers and a count of 1.
    lang::ResourceItem* loose = file->getResource("b", false);
    lang::ResourceItem* looseAgain = file->getResource("b", false);
    ASSERT_TRUE(loose && looseAgain);
    EXPECT_NE(looseAgain, loose);
    EXPECT_EQ(loose->refCount(), 1);
    EXPECT_EQ(bytesOf(looseAgain), "two");

    lang::ResourceItem* cached = file->getResource("a", true);
    lang::ResourceItem* cachedAgain = file->getResource("a", true);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cachedAgain, cached);
    // One reference is the cache's and two belong to the fetches above. The uncached fetch that
    // follows adds another to the same object.
    EXPECT_EQ(cached->refCount(), 3);
    // Once cached, an uncached fetch is served from memory too.
    lang::ResourceItem* cachedLoose = file->getResource("a", false);
    EXPECT_EQ(cachedLoose, cached);
    EXPECT_EQ(bytesOf(cached), "one");
    // Five fetches gave five references, so five releases balance them, although three of the
    // pointers are the same object.
    for (lang::ResourceItem* i : {loose, looseAgain, cached, cachedAgain, cachedLoose}) i->release();
    EXPECT_EQ(file->getResource("nothing", true), nullptr);
    file->release();
}

TEST_F(ResourceFileTest, ItemCutOffAfterOpeningIsNotReturned) {
    const std::string path = writeContainer("cut.bin", {{"a", std::vector<uint8_t>(100, 'x')}});
    lang::ResourceFile* file = open(path);
    // The file was intact when it was opened, so its header checks passed. The item's 100 bytes
    // come last, so cutting 10 leaves 90 of them, and the fetch must give null and not a shortened
    // item.
    fs::resize_file(path, fs::file_size(path) - 10);
    EXPECT_EQ(file->getResource("a", false), nullptr);
    // Asking again with caching on shows that the first failure left no broken item behind to be
    // served.
    EXPECT_EQ(file->getResource("a", true), nullptr);
    file->release();
}

TEST_F(ResourceFileTest, EmptyContainerAnswersNull) {
    // With no entries and no strings the container still opens, and lookups in it simply miss.
    lang::ResourceFile* file = open(writeContainer("none.bin", {}));
    EXPECT_EQ(file->getResource("datafile", true), nullptr);
    EXPECT_EQ(file->getString(0), lang::String(""));
    file->release();
}

TEST_F(ResourceFileTest, ChainAndStreamsOverItems) {
    EXPECT_EQ(getResourceFile(), nullptr);
    // The two names differ only by a leading plus and hold different bytes, so the stream checks
    // below can tell which one was looked up.
    lang::ResourceFile* first = open(writeContainer("1.bin", {{"foo", {'1'}}, {"+foo", {'2'}}}));
    lang::ResourceFile* second = open(writeContainer("2.bin", {{"onlyhere", {'3'}}}));
    chainResourceFile(first);
    chainResourceFile(second);
    // Chaining a second file appends it, so the first one chained stays at the head, where lookups
    // start.
    EXPECT_EQ(getResourceFile(), first);
    // One reference is the test's and the other is the chain's.
    EXPECT_EQ(second->refCount(), 2);
    second->release();
    first->release();

    // A miss in a packed container ends the search.
    EXPECT_EQ(getResourceFile()->getResource("onlyhere", false), nullptr);

    // A stream built from a string treats it as an item name and drops one leading plus: "+foo"
    // reads the item "foo", and "++foo" reads "+foo".
    io::ByteArrayInputStream plus(lang::String("+foo"));
    EXPECT_EQ(plus.read(), '1');
    io::ByteArrayInputStream plusPlus(lang::String("++foo"));
    EXPECT_EQ(plusPlus.read(), '2');
    // Without a plus the name is used unchanged. Were the text itself streamed, the first byte
    // would be 'f' and not '1'.
    io::ByteArrayInputStream bare(lang::String("foo"));
    EXPECT_EQ(bare.read(), '1');
    // An unknown name gives an empty stream that is at its end from the start, not an exception.
    io::ByteArrayInputStream missing(lang::String("+nothing"));
    EXPECT_EQ(missing.size(), 0);
    EXPECT_EQ(missing.read(), -1);
}

TEST_F(ResourceFileTest, SetResourceDllLooksInTheResourcesFolder) {
    // The message holds the full path, which shows that the bare name was joined to the resources
    // folder and not to the working directory.
    const lang::String expected =
        lang::String("Error Opening ") + platform_independent::GetResourcesPath().c_str() + "/no-such.bin";
    try {
        setResourceDLL("no-such.bin");
        FAIL() << "opened a missing container";
    } catch (lang::Exception* e) {
        EXPECT_EQ(e->getMessage(), expected);
        // Exceptions are thrown as counted pointers, so the handler that catches one has to
        // release it.
        e->release();
    }
    // A failed open must leave the chain as it was, here empty.
    EXPECT_EQ(getResourceFile(), nullptr);
}

TEST_F(ResourceFileTest, DamagedHeadersAreRefused) {
    std::vector<uint8_t> good;
    std::string error;
    ASSERT_TRUE(PackContainer({{"ab", {'x', 'y'}}, {"c", {'z'}}}, &good, &error));
    // good: 4 unused, N = 0, C = 2, "ab" entry at 12, "c" entry at 23, data at 33.
    auto with = [&](size_t at, std::vector<uint8_t> patch) {
        // Patches a fresh copy, so each case carries just one kind of damage and the length stays
        // 36 bytes.
        std::vector<uint8_t> b = good;
        std::copy(patch.begin(), patch.end(), b.begin() + static_cast<long>(at));
        return b;
    };
    // Keeps the first bytes only. A cut at 14, for example, falls between the two letters of the
    // name "ab".
    auto cut = [&](size_t size) {
        return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(size));
    };
    // The values sit close to the limits of the 36-byte file. A string table of 0x19 bytes ends at
    // 8 + 25 = 33, leaving 3 bytes where the count needs 4. A third item would start at 33, where
    // 'x' reads as a name length of 120. A size of 4 at offset 33 ends at 37, one byte too far.
    // Offset 0xFFFFFFF0 plus size 0x20 wraps to 16 in 32 bits, which would look valid, so the sum
    // needs wider arithmetic.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty file", {}},
        {"cut in the table size", cut(6)},
        {"cut in the item count", cut(10)},
        {"cut in a name", cut(14)},
        {"cut in an offset", cut(16)},
        {"cut in the last entry", cut(30)},
        {"huge string table", with(4, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"string table eats the count", with(4, {0x19, 0, 0, 0})},
        {"huge item count", with(8, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"one item more than listed", with(8, {3, 0, 0, 0})},
        {"name runs past the end", with(23, {0xFF})},
        {"offset past the end", with(15, {0xFF, 0, 0, 0})},
        {"size past the end", with(19, {4, 0, 0, 0})},
        {"size over 2 GiB", with(19, {0, 0, 0, 0x80})},
        {"offset and size wrap 32 bits", with(15, {0xF0, 0xFF, 0xFF, 0xFF, 0x20, 0, 0, 0})},
    };
    for (const auto& c : cases) {
        // Each case overwrites the same file, since opening the output stream truncates what the
        // previous case left.
        const std::string path = writeBytes("bad.bin", c.bytes);
        try {
            lang::ResourceFile* file = open(path);
            // Reports without leaving the test, so the remaining cases still run. The file is
            // released because it was opened after all.
            ADD_FAILURE() << c.what << ": opened";
            file->release();
        } catch (lang::Exception* e) {
            EXPECT_EQ(e->getMessage(), lang::String("Error Opening ") + path.c_str()) << c.what;
            e->release();
        }
    }
    // The good one itself opens.
    lang::ResourceFile* file = open(writeBytes("good.bin", good));
    lang::ResourceItem* item = file->getResource("ab", false);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(bytesOf(item), "xy");
    item->release();
    file->release();
}

TEST_F(ResourceFileTest, ThreadsFetchAtTheSameTime) {
    std::vector<ContainerEntry> items;
    // Each item is filled with its own number, so bytes mixed up between items can be recognised.
    for (int i = 0; i < 8; ++i)
        items.push_back({"item" + std::to_string(i), std::vector<uint8_t>(4096, uint8_t(i))});
    lang::ResourceFile* file = open(writeContainer("mt.bin", items));
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 200; ++round) {
                // The threads start one item apart and walk round the eight. Caching is on in even
                // rounds, so threads 0 and 2 cache the even items and fetch the odd ones uncached,
                // while threads 1 and 3 do the reverse. Every item is thus asked for both ways at
                // once.
                const int i = (t + round) % 8;
                lang::ResourceItem* item =
                    file->getResource(("item" + std::to_string(i)).c_str(), round % 2 == 0);
                // The last byte is checked because it would be wrong if another thread moved the
                // read position or the read stopped early.
                if (!item || item->getSize() != 4096 || item->getData()[4095] != i) ++wrong;
                lang::release(item);
            }
        });
    }
    // The threads use the file and the counter by reference, so both must outlive them. The count
    // is final only after the last join.
    for (std::thread& th : threads) th.join();
    EXPECT_EQ(wrong.load(), 0);
    file->release();
}

}  // namespace
