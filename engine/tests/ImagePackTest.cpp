/*
 * Checks that PNG files bundled in one pack file reach the loader's image table under their entry
 * names, with the pixels libpng gives for the same bytes. A test builds the pack in memory, writes
 * it to disk and names it in the <images> part of a data file; the loader then reads that data
 * file, and the images are fetched by name. Images can drop their pixels and read them again from
 * the pack, so the pack file must stay in place after loading. Damaged packs keep the entries
 * before the damage, and packs that cannot be opened are noted as missed without failing the load.
 */
#include "engine/ImagePack.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DialogSprite.h"
#include "engine/Sprite.h"
#include "engine/tests/LoaderFixture.h"

using lang::Ref;
using loadertest::crText;
using loadertest::LoaderTest;
using loadertest::packHeader;
using loadertest::putEntry;
using loadertest::putInt;
using loadertest::RecordingCanvas;
using loadertest::solidPng;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Pixels with every alpha level and colours that differ per pixel.
std::vector<uint32_t> gradient(int width, int height) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Only the alpha and blue terms are masked to a byte. Red and green rely on small
            // sizes: x * 9 stays below 256 up to a width of 29 and y * 7 up to a height of 37. A
            // larger picture would spill into the neighbouring channel.
            const uint32_t alpha = static_cast<uint32_t>((x * 37 + y * 11) & 0xFF);
            pixels.push_back(alpha << 24 | static_cast<uint32_t>(x * 9) << 16 |
                             static_cast<uint32_t>(y * 7) << 8 | static_cast<uint32_t>((x + y) * 5 & 0xFF));
        }
    }
    return pixels;
}

class ImagePackTest : public LoaderTest {
protected:
    // Loads the pack file "p.bin" through a data file and answers the image table's names.
    std::vector<std::string> loadPack(const std::vector<uint8_t>& bytes) {
        // Each call overwrites the same file and makes a new loader, so one test can try many
        // packs without names left over from the last.
        writeFile("p.bin", bytes);
        useContainer({{"datafile", crText("<images> p.bin")}});
        loader = makeLoader();
        // Expected for broken packs as well: damage in a pack shows in the names, not in the
        // result of the load.
        EXPECT_TRUE(loader->doLoad("+datafile"));
        std::vector<std::string> names;
        // Probes three fixed names in this order. An entry with another name would go unnoticed,
        // and the answer does not show the order within the pack.
        for (const char* name : {"first", "second", "third"}) {
            if (loader->getImage(name)) names.push_back(name);
        }
        return names;
    }

    // A member, so that the images of the last loadPack can still be fetched after it returns.
    Ref<sprite::DataLoader> loader;
};

TEST_F(ImagePackTest, EntriesDecodeAsLibpngDecodesThePackedFiles) {
    const std::vector<std::vector<uint8_t>> files = {
        loadertest::writePng(gradient(17, 9), 17, 9),
        loadertest::writePng(gradient(5, 31), 5, 31, false),
        solidPng(1, 1, 0x80123456u),
    };
    const std::vector<std::string> names =
        loadPack(loadertest::pack({{"first", files[0]}, {"second", files[1]}, {"third", files[2]}}));
    ASSERT_THAT(names, ElementsAre("first", "second", "third"));
    for (size_t i = 0; i < files.size(); ++i) {
        int width = 0;
        int height = 0;
        // The expected pixels come from libpng decoding the same file bytes, not from the gradient
        // that went in, so the two decoders are compared directly.
        const std::vector<uint32_t> expected = loadertest::libpngPixels(files[i], width, height);
        window::Image* image = loader->getImage(names[i].c_str());
        ASSERT_EQ(image->getWidth(), width) << names[i];
        ASSERT_EQ(image->getHeight(), height) << names[i];
        EXPECT_EQ(loadertest::pixelsOf(*image), expected) << names[i];
        // The source names the pack and the entry, so the pixels come back after a flush.
        image->flush();
        EXPECT_FALSE(image->valid());
        // Reading the pixels is what brings them back: the image was not valid a line earlier, and
        // nothing else has loaded it since.
        EXPECT_EQ(loadertest::pixelsOf(*image), expected) << names[i];
    }
    EXPECT_THAT(report.missed, IsEmpty());
}

TEST_F(ImagePackTest, AHiddenDialogGetsItsPackImagesBackWhenShown) {
    writeFile("ui.bin", loadertest::pack(
                            {{"face", solidPng(2, 2, 0xFF00FF00u)}, {"mask", solidPng(2, 2, 0xFF0000C0u)}}));
    useContainer(
        {{"datafile", crText("<sprites> dlg DialogSprite:+dialog 0 0 50 50 0 0")},
         {"dialog", crText("<images> ui.bin\n<sprites> plain Sprite face 1 1 masked Sprite face mask 2 2")}});
    loader = makeLoader();
    ASSERT_TRUE(loader->doLoad("+datafile"));
    auto* dialog = dynamic_cast<sprite::DialogSprite*>(loader->getNameTable()->get("dlg"));
    ASSERT_NE(dialog, nullptr);
    auto* plain = dynamic_cast<sprite::Sprite*>(dialog->getSpriteBase("plain"));
    auto* masked = dynamic_cast<sprite::Sprite*>(dialog->getSpriteBase("masked"));
    ASSERT_TRUE(plain && masked);
    // Hidden from the start, the dialog unloaded its children's images in setData.
    EXPECT_FALSE(plain->getImage()->valid());
    EXPECT_FALSE(masked->getImage()->valid());

    dialog->show(true);
    // nextFrame needs somewhere to report what changed; the test does not look at either of them.
    util::RectangleNM changed;
    util::Region region;
    dialog->nextFrame(1, changed, region);
    ASSERT_TRUE(plain->getImage()->valid());
    EXPECT_EQ(plain->getImage()->getImageBuffer()[0], 0xFF00FF00u);
    ASSERT_TRUE(masked->getImage()->valid());
    // The mask is 0xC0 in blue and the alpha comes out as 0xFF - 0xC0 = 0x3F, so a brighter mask
    // makes a more transparent pixel. The colour is still that of the face, which shows that both
    // pictures came back.
    EXPECT_EQ(masked->getImage()->getImageBuffer()[0], 0x3F00FF00u);
}

TEST_F(ImagePackTest, BrokenPacksStopAndKeepWhatCameBefore) {
    const std::vector<uint8_t> png = solidPng(2, 2, 0xFFFF0000u);
    const auto size = static_cast<int32_t>(png.size());
    // Header 8, then each entry 5 + n bytes and its data: "first" and "second" have n = 6 and 7.
    const int32_t exact = 8 + (5 + 6 + size) + (5 + 7 + size);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<std::string> names;
    };
    // secondLength is the length written into the second entry, while the data that follows is the
    // whole PNG whatever it says. A secondNameSize of 0 or more replaces the name by that bare
    // size byte.
    auto build = [&](int32_t count, int32_t total, int32_t secondLength, int secondNameSize = -1) {
        std::vector<uint8_t> out = packHeader(count, total);
        putEntry(out, "first", png, size);
        if (secondNameSize < 0) {
            putEntry(out, "second", png, secondLength);
        } else {
            putInt(out, secondLength);
            out.push_back(static_cast<uint8_t>(secondNameSize));
            out.insert(out.end(), png.begin(), png.end());
        }
        return out;
    };
    std::vector<uint8_t> truncated = build(2, exact, size);
    // Takes the three bytes off the data of the second entry; its length and name, and the whole
    // first entry, stay intact.
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> emptyFirst = packHeader(2, exact);
    // An entry of length 0 is skipped and does not end the reading, so "second" must still load.
    putEntry(emptyFirst, "first", {}, 0);
    putEntry(emptyFirst, "second", png, size);
    // The limits are tried right at their edge. Three entries need a total of at least 4 x 3 = 12,
    // so 11 yields nothing, and 10,000,001 is one too many. With exact - 1 the first entry still
    // fits and the second ends one byte past the total, so "first" alone remains.
    const Case cases[] = {
        {"well formed, total exactly its size", build(2, exact, size), {"first", "second"}},
        {"count 0", build(0, exact, size), {}},
        {"count negative", build(-1, exact, size), {}},
        {"total over 10,000,000", build(2, 10000001, size), {}},
        {"total below 4 x count", build(3, 11, size), {}},
        {"second entry one byte over total", build(2, exact - 1, size), {"first"}},
        {"second entry's length negative", build(2, exact, -5), {"first"}},
        {"second entry's name size 0", build(2, exact, size, 0), {"first"}},
        {"data cut short", truncated, {"first"}},
        {"header cut short", std::vector<uint8_t>{0, 0, 0, 2, 0}, {}},
        {"an empty entry yields nothing", emptyFirst, {"second"}},
        {"more entries declared than present", build(3, exact + 100, size), {"first", "second"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(loadPack(c.bytes), c.names) << c.what;
    }
}

TEST_F(ImagePackTest, AMissingPackIsNotedAndLoadsNothing) {
    useContainer({{"datafile", crText("<images> gone.bin +ok.bin\n<sprites> s Sprite 1")}});
    RecordingCanvas canvas;
    loader = makeLoader(&canvas);
    ASSERT_TRUE(loader->doLoad("+datafile"));
    // The data file lists two packs and one sprite, and the count gets to 3 although neither pack
    // opens.
    EXPECT_EQ(canvas.loaded, 3);
    // Noted in the order of the list, as missed and not as errors. The name with the plus is
    // looked for under "./" of the base directory, the plain one directly in it.
    EXPECT_THAT(report.missed, ElementsAre("Cannot open image pack " + base() + "/gone.bin",
                                           "Cannot open image pack " + base() + "/./+ok.bin"));
    EXPECT_THAT(report.errors, IsEmpty());
}

TEST(ImagePackSourceTest, OnlyWellFormedSourcesRead) {
    std::vector<unsigned char> bytes;
    // The full form has two numbers and a path. The list leaves parts out or changes one number at
    // a time; the last has every part but names a file that does not exist. Each must answer
    // false.
    for (const char* source :
         {"pack:", "pack:8,1:", "pack:x,1:/tmp/a.bin", "pack:8:/tmp/a.bin", "pack:7,1:/tmp/a.bin",
          "pack:8,0:/tmp/a.bin", "pack:8,10000000:/tmp/a.bin", "+item", "pack:8,4:/no/such.bin"}) {
        EXPECT_FALSE(sprite::ImagePack::readSource(source, bytes)) << source;
    }
}

}  // namespace
