/*
 * Exercises images through their whole life: choosing a decoder, loading by name, masking,
 * dropping and reloading pixels, cloning, write contexts and decoding on demand. The fixture
 * writes a container of small encoded images into a temporary directory and chains it as a
 * resource file. Names that start with a plus sign are looked up there, and other names are file
 * paths. Asking a named image for its buffer brings flushed pixels back, whereas an image made
 * from bytes has nothing to reload from. Teardown closes the resource files before it deletes what
 * the test wrote.
 */
#include "toolkit/Image.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "corelib/lang/Lock.h"
#include "corelib/lang/ResourceFile.h"
#include "toolkit/CDC.h"
#include "toolkit/Graphics.h"
#include "toolkit/tests/TestImages.h"
#include "tools/container/ContainerWriter.h"

using lang::Ref;
using window::Image;

namespace {

// Equals the first palette colour in gifOf, 204, 0, 0, so decoded GIF pixels can be compared with
// it.
constexpr uint32_t kRed = 0xFFCC0000u;

std::vector<uint32_t> solid(int width, int height, uint32_t argb) {
    return std::vector<uint32_t>(static_cast<size_t>(width) * height, argb);
}

// A mask whose pixels have the given blue bytes (the other channels are noise the mask must ignore).
std::vector<uint8_t> maskPng(const std::vector<uint8_t>& blues, int width, int height) {
    std::vector<uint32_t> pixels;
    // The red and green bytes differ from the blue one, so code that read the wrong channel would
    // give a wrong alpha. There must be width * height blue bytes.
    for (uint8_t b : blues) pixels.push_back(0xFF000000u | 0x5A3C00u | b);
    return testimage::writePng(pixels, width, height);
}

// Pixels alternate between the two palette entries in reading order, starting with red. The last
// argument is the palette index to treat as transparent, or -1 for none.
std::vector<uint8_t> gifOf(int width, int height, int transparent) {
    testimage::GifSpec spec;
    spec.screenWidth = width;
    spec.screenHeight = height;
    spec.globalColors = {{204, 0, 0}, {0, 0, 255}};
    testimage::GifFrame frame;
    frame.width = width;
    frame.height = height;
    frame.transparent = transparent;
    for (int i = 0; i < width * height; ++i) frame.indexes.push_back(static_cast<uint8_t>(i % 2));
    spec.frames.push_back(frame);
    return testimage::writeGif(spec);
}

// Callers often pass a temporary, so the bytes need to live no longer than this call; the image
// has to finish with them in its constructor.
Ref<Image> imageOf(const std::vector<uint8_t>& bytes) {
    return Ref<Image>::adopt(new Image(bytes.data(), bytes.size()));
}

Ref<Image> named(const char* name) {
    return Ref<Image>::adopt(new Image(lang::String(name)));
}

std::vector<uint32_t> pixelsOf(Image& image) {
    // The buffer is fetched before the size because this call may load the image, and the width
    // and height can be unknown until then. An image that cannot load gives an empty vector.
    const uint32_t* p = image.getImageBuffer();
    if (!p) return {};
    return std::vector<uint32_t>(p, p + static_cast<size_t>(image.getWidth()) * image.getHeight());
}

}  // namespace

// Items of a data container and files beside them.
class ImageTest : public testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X characters in place, so dir_ has to be a writable array, and
        // every path must be built after this call.
        ASSERT_NE(mkdtemp(dir_), nullptr);
        container_ = std::string(dir_) + "/images.bin";
        std::string error;
        ASSERT_TRUE(WriteContainer(container_,
                                   {{"iRed", testimage::writePng(solid(4, 3, kRed), 4, 3)},
                                    {"iGif", gifOf(4, 2, 1)},
                                    {"iMask", maskPng({0, 255, 100, 0}, 2, 2)},
                                    {"iWideMask", maskPng(std::vector<uint8_t>(24, 255), 6, 4)},
                                    {"iJunk", std::vector<uint8_t>(40, 7)}},
                                   &error))
            << error;
        // The temporary Ref gives up its reference at the end of the statement, so the chain has
        // to hold its own for the container to stay open.
        chainResourceFile(
            Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(container_.c_str())).get());
    }
    void TearDown() override {
        // Order matters: the container is closed first, then the files go, and the directory last,
        // because rmdir fails on a directory that is not empty. A path listed twice is harmless,
        // as the second remove merely fails.
        closeResourceFiles();
        for (const std::string& f : files_) std::remove(f.c_str());
        std::remove(container_.c_str());
        rmdir(dir_);
    }
    std::string writeFile(const char* name, const std::vector<uint8_t>& bytes) {
        const std::string path = std::string(dir_) + "/" + name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement and
        // the file is complete before anyone reads it. Writing the same name again replaces the
        // content.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        files_.push_back(path);
        return path;
    }

    char dir_[32] = "/tmp/qw-images-XXXXXX";
    std::string container_;
    std::vector<std::string> files_;
};

TEST_F(ImageTest, DecoderChosenFromTheLeadingBytes) {
    const std::vector<uint32_t> photo = solid(5, 4, 0xFF808080u);
    std::vector<uint8_t> otherGif = gifOf(2, 2, -1);
    // Changes the version digit in the signature, so GIF89a reads GIF88a and no longer matches.
    otherGif[4] = '8';
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        bool valid, failed, alpha;
        int width, height;
    } cases[] = {
        {"GIF with a transparent index", gifOf(4, 2, 1), true, false, true, 4, 2},
        {"GIF without", gifOf(3, 3, -1), true, false, false, 3, 3},
        {"PNG", testimage::writePng(solid(2, 3, 0x80FFFFFFu), 2, 3), true, false, true, 2, 3},
        {"JPEG", testimage::writeJpeg(photo, 5, 4), true, false, false, 5, 4},
        {"GIF88a goes to the JPEG decoder", otherGif, false, true, false, 0, 0},
        {"six bytes hold no image", {'G', 'I', 'F', '8', '9', 'a'}, false, false, false, 0, 0},
    };
    // A source that a decoder rejects counts as failed, while one too short to hold an image is
    // neither valid nor failed. Images from bytes have no source name in any of the cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Image> image = imageOf(c.bytes);
        EXPECT_EQ(image->valid(), c.valid);
        EXPECT_EQ(image->loadFailed(), c.failed);
        EXPECT_EQ(image->hasAlpha(), c.alpha);
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        EXPECT_TRUE(image->getImageSource().isEmpty());
    }
    Ref<Image> gif = imageOf(gifOf(4, 2, 1));
    // Index 1 is transparent and decodes to 0, colour included, not to blue with alpha 0.
    EXPECT_EQ(pixelsOf(*gif), (std::vector<uint32_t>{kRed, 0, kRed, 0, kRed, 0, kRed, 0}));
    // This width is in bytes: 4 pixels of 4 bytes each.
    EXPECT_EQ(gif->getImageBufferWidth(), 16);
}

TEST_F(ImageTest, SourceNames) {
    Ref<Image> item = named("+iRed");
    EXPECT_EQ(pixelsOf(*item), solid(4, 3, kRed));
    EXPECT_STREQ(item->getImageSource().c_str(), "+iRed");

    const std::string path = writeFile("red.png", testimage::writePng(solid(2, 2, kRed), 2, 2));
    Ref<Image> file = named(path.c_str());
    EXPECT_EQ(pixelsOf(*file), solid(2, 2, kRed));

    // A missing file and an item that no decoder accepts are both failures, unlike the missing
    // item further down, which may be tried again.
    Ref<Image> missingFile = named((std::string(dir_) + "/none.png").c_str());
    EXPECT_TRUE(missingFile->loadFailed());
    Ref<Image> junk = named("+iJunk");
    EXPECT_TRUE(junk->loadFailed());

    // A missing item is no failure: another container may bring it.
    Ref<Image> late = named("+iLate");
    EXPECT_FALSE(late->valid());
    EXPECT_FALSE(late->loadFailed());
    std::string error;
    const std::string second = std::string(dir_) + "/late.bin";
    // Listed before it is written, so teardown deletes it even if the assertion on the next line
    // ends the test.
    files_.push_back(second);
    ASSERT_TRUE(WriteContainer(second, {{"iLate", gifOf(2, 1, -1)}}, &error)) << error;
    closeResourceFiles();
    chainResourceFile(Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(second.c_str())).get());
    // Asking for the buffer repeats the lookup, now in the new container, with no explicit reload.
    ASSERT_NE(late->getImageBuffer(), nullptr);
    EXPECT_EQ(late->getWidth(), 2);
}

// "image|mask": the mask's blue byte, complemented, is the alpha; the mask is tiled from the top-left
// corner and cut at the image's edges.
TEST_F(ImageTest, MaskedNames) {
    Ref<Image> tiled = named("+iRed|+iMask");
    ASSERT_TRUE(tiled->valid());
    EXPECT_TRUE(tiled->hasAlpha());
    const uint32_t rgb = kRed & 0xFFFFFFu;
    auto with = [rgb](uint32_t alpha) { return alpha << 24 | rgb; };
    // The 2 by 2 mask has blue bytes 0, 255 and 100, 0. Their complements, 255, 0 and 155, 255,
    // repeat across the four columns, and the third row starts the mask again from its top.
    const std::vector<uint32_t> expected = {with(255), with(0),   with(255), with(0),    // row 0
                                            with(155), with(255), with(155), with(255),  // row 1
                                            with(255), with(0),   with(255), with(0)};   // row 2
    EXPECT_EQ(pixelsOf(*tiled), expected);

    // The mask is 6 by 4 and the image 4 by 3, so the surplus is cut off. Blue 255 gives alpha 0
    // everywhere, while the colour bytes stay.
    Ref<Image> cut = named("+iRed|+iWideMask");
    EXPECT_EQ(pixelsOf(*cut), solid(4, 3, with(0)));

    // A mask that did not load leaves the image as it was.
    for (const char* name : {"+iRed|/nowhere/mask.png", "+iRed|+iJunk", "+iRed|+iMissing"}) {
        Ref<Image> image = named(name);
        EXPECT_EQ(pixelsOf(*image), solid(4, 3, kRed)) << name;
    }
    Ref<Image> empty = Ref<Image>::adopt(new Image);
    // A JPEG has no alpha of its own, so a flag set by an empty mask would show. The pixels are
    // compared with a second decode of the same bytes because the format is lossy.
    const std::vector<uint8_t> jpeg = testimage::writeJpeg(solid(4, 3, 0xFF000000u), 4, 3);
    Ref<Image> opaque = imageOf(jpeg);
    opaque->setAlphaInternal(*empty);
    opaque->setAlphaAt(*empty, 0, 0);
    EXPECT_FALSE(opaque->hasAlpha());
    EXPECT_EQ(pixelsOf(*opaque), pixelsOf(*imageOf(jpeg)));
}

TEST_F(ImageTest, SetAlphaRecordsTheMaskForReload) {
    Ref<Image> image = named("+iRed");
    Ref<Image> mask = named("+iMask");
    image->setAlpha(*mask);
    EXPECT_STREQ(image->getImageSource().c_str(), "+iRed|+iMask");
    const std::vector<uint32_t> masked = pixelsOf(*image);
    // Drops the pixels but keeps the size. The next pixelsOf loads the image again from its
    // recorded name, and equal pixels prove that the mask was applied again too.
    image->flush();
    EXPECT_FALSE(image->valid());
    EXPECT_EQ(image->getWidth(), 4);
    EXPECT_EQ(pixelsOf(*image), masked);

    Ref<Image> wide = named("+iWideMask");
    // The second mask takes the place of the first in the name; it is not appended as a third
    // part.
    image->setAlpha(*wide);
    EXPECT_STREQ(image->getImageSource().c_str(), "+iRed|+iWideMask");

    // A mask without a name changes the pixels only; the alpha is gone after a reload.
    Ref<Image> unnamed = imageOf(maskPng({255}, 1, 1));
    Ref<Image> plain = named("+iRed");
    plain->setAlpha(*unnamed);
    EXPECT_STREQ(plain->getImageSource().c_str(), "+iRed");
    // Blue 255 complements to alpha 0, so just the colour bytes remain.
    EXPECT_EQ(pixelsOf(*plain)[0], kRed & 0xFFFFFFu);
    plain->flush();
    EXPECT_EQ(pixelsOf(*plain)[0], kRed);
}

TEST_F(ImageTest, FlushReloadAndFlags) {
    Ref<Image> fromBytes = imageOf(gifOf(2, 2, 1));
    fromBytes->flush();
    EXPECT_FALSE(fromBytes->valid());
    EXPECT_FALSE(fromBytes->hasAlpha());
    // There is no source name to load from, so the pixels are gone for good, though the width is
    // still known. Setting the alpha flag has no effect while there are no pixels.
    EXPECT_EQ(fromBytes->getImageBuffer(), nullptr);
    EXPECT_EQ(fromBytes->getWidth(), 2);
    fromBytes->setHasAlpha(true);
    EXPECT_FALSE(fromBytes->hasAlpha());

    Ref<Image> missing = named("/nowhere/at/all.png");
    ASSERT_TRUE(missing->loadFailed());
    missing->reload();
    EXPECT_FALSE(missing->valid());

    Ref<Image> blank = Ref<Image>::adopt(new Image(4, 3, 1));
    EXPECT_EQ(pixelsOf(*blank), solid(4, 3, 0));
    EXPECT_FALSE(blank->hasSystemObj());
    blank->setHasAlpha(true);
    EXPECT_TRUE(blank->hasAlpha());
    uint32_t* p = blank->getImageBuffer();
    for (int i = 0; i < 12; ++i) p[i] = 0xFFFFFFFFu;
    // The rectangle runs from x = -2 to 2 and is cut at the left edge, so columns 0 to 2 become 0
    // and column 3 keeps its white.
    blank->clear(-2, 0, 5, 3);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(p[y * 4 + x], x < 3 ? 0u : 0xFFFFFFFFu) << x << ", " << y;
    }
    // Starts just past the right edge, so there is nothing to clear. Pixel 3, the last of the
    // first row, must keep its value.
    blank->clear(4, 0, 5, 5);
    EXPECT_EQ(p[3], 0xFFFFFFFFu);

    // Too wide to be created: the image ends up without pixels, and asking for a write context
    // gives null instead of failing later.
    Ref<Image> tooWide = Ref<Image>::adopt(new Image(16385, 1, 1, true));
    EXPECT_FALSE(tooWide->valid());
    EXPECT_EQ(tooWide->getWriteDC(), nullptr);
}

TEST_F(ImageTest, CloneCopiesPixelsNeverSharesThem) {
    // The last argument asks for a system object, which the clone must have as well, next to the
    // same pixels and alpha flag.
    Ref<Image> shared = Ref<Image>::adopt(new Image(3, 2, 1, true));
    ASSERT_TRUE(shared->hasSystemObj());
    shared->getImageBuffer()[1] = 0x12345678u;
    shared->setHasAlpha(true);
    Ref<Image> copy = Ref<Image>::adopt(shared->clone());
    EXPECT_TRUE(copy->hasSystemObj());
    EXPECT_TRUE(copy->hasAlpha());
    EXPECT_FALSE(copy->loadFailed());
    EXPECT_EQ(pixelsOf(*copy), pixelsOf(*shared));
    EXPECT_NE(copy->getImageBuffer(), shared->getImageBuffer());
    copy->getImageBuffer()[1] = 0;
    EXPECT_EQ(shared->getImageBuffer()[1], 0x12345678u);

    Ref<Image> item = named("+iGif");
    // The clone is taken while the original holds no pixels, so cloning has to load them first. It
    // also takes over the source name.
    item->flush();
    Ref<Image> reloaded = Ref<Image>::adopt(item->clone());
    EXPECT_FALSE(reloaded->hasSystemObj());
    EXPECT_STREQ(reloaded->getImageSource().c_str(), "+iGif");
    EXPECT_EQ(pixelsOf(*reloaded), pixelsOf(*item));

    // Nothing to copy: an empty clone of the same size.
    for (Ref<Image> source : {Ref<Image>::adopt(new Image), imageOf(std::vector<uint8_t>(30, 1))}) {
        source->flush();
        Ref<Image> empty = Ref<Image>::adopt(source->clone());
        EXPECT_FALSE(empty->valid());
        EXPECT_EQ(empty->getWidth(), source->getWidth());
    }
}

TEST_F(ImageTest, WriteContextLivesUntilFlush) {
    Ref<Image> image = named("+iRed");
    // The pointer still belongs to the image, so it is not adopted here. Repeated calls return the
    // same object until a flush.
    window::CDC* dc = image->getWriteDC();
    ASSERT_NE(dc, nullptr);
    EXPECT_NE(dc->getContext(), nullptr);
    EXPECT_EQ(dc->getHeight(), 3);
    EXPECT_EQ(image->getWriteDC(), dc);
    EXPECT_TRUE(image->hasSystemObj());
    // This extra reference keeps the object alive across the flush, so the test can look at it
    // afterwards: the context inside is gone, though the object remains. The release below
    // balances it.
    dc->addRef();
    image->flush();
    EXPECT_FALSE(image->hasSystemObj());
    EXPECT_EQ(dc->getContext(), nullptr);
    dc->release();
    window::CDC* fresh = image->getWriteDC();
    ASSERT_NE(fresh, nullptr);
    // A new write context after the flush comes with the pixels loaded again from the source name,
    // not with a blank image.
    EXPECT_EQ(pixelsOf(*image), solid(4, 3, kRed));

    Ref<Image> none = Ref<Image>::adopt(new Image);
    EXPECT_EQ(none->getWriteDC(), nullptr);
}

TEST_F(ImageTest, ClassAnswers) {
    Ref<Image> image = Ref<Image>::adopt(new Image);
    EXPECT_STREQ(image->classname(), "Image");
    EXPECT_TRUE(image->typeof("Image"));
    EXPECT_TRUE(image->typeof("Object"));
    window::ImageArray frames(2);
    frames.set(1, image.get());
    EXPECT_EQ(frames.get(1), image.get());
    // Storing an image in the array adds no reference, so the image has to outlive its use there.
    // Here it is declared first and therefore destroyed last.
    EXPECT_EQ(image->refCount(), 1);
    EXPECT_STREQ(frames.classname(), "ImageArray");
    EXPECT_TRUE(frames.typeof("ImageArray"));
    EXPECT_TRUE(frames.typeof("ObjectArray"));
}

// One thread flushes an image again and again while others draw it and clone it: every draw sees whole
// pixels (a reload races with nothing).
TEST_F(ImageTest, ReloadRacesWithDrawing) {
    // A named image, so each flush can be undone by a reload from whichever thread draws or clones
    // next.
    Ref<Image> source = named("+iRed");
    std::atomic<bool> stop{false};
    std::thread flusher([&] {
        for (int i = 0; i < 300; ++i) source->flush();
        stop = true;
    });
    std::vector<std::thread> drawers;
    std::atomic<int> wrong{0};
    for (int t = 0; t < 3; ++t) {
        drawers.emplace_back([&] {
            // Each thread has its own target and surface; the source is the one image they share.
            Ref<Image> target = Ref<Image>::adopt(new Image(4, 3, 1));
            Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
            while (!stop) {
                // Cleared before each round, so a draw that wrote nothing cannot pass on the
                // pixels of the previous one.
                target->clear(0, 0, 4, 3);
                g->drawImage(*source, 0, 0);
                if (pixelsOf(*target) != solid(4, 3, kRed)) ++wrong;
                Ref<Image> copy = Ref<Image>::adopt(source->clone());
                // A clone without pixels is tolerated, as a flush may get in between; a valid
                // clone with wrong pixels is not.
                if (copy->valid() && pixelsOf(*copy) != solid(4, 3, kRed)) ++wrong;
            }
        });
    }
    flusher.join();
    // The threads use local variables by reference, so all must end before the count is read and
    // before those variables go away.
    for (std::thread& t : drawers) t.join();
    EXPECT_EQ(wrong, 0);
}

TEST_F(ImageTest, ADecodeWhenUsedReadsOnlyAPngsSizeUntilItsPixelsAreAskedFor) {
    constexpr uint32_t kBlue = 0xFF0000CCu;
    const std::string path = writeFile("late.png", testimage::writePng(solid(5, 2, kRed), 5, 2));
    // The size comes from the file's header at once, while the pixels wait for the first request.
    // The image counts as valid already.
    Ref<Image> late = Ref<Image>::adopt(new Image(lang::String(path.c_str()), Image::Decode::WhenUsed));
    EXPECT_TRUE(late->valid());
    EXPECT_EQ(late->getWidth(), 5);
    EXPECT_EQ(late->getHeight(), 2);
    // The file changes before the pixels are first asked for: they are the new file's.
    writeFile("late.png", testimage::writePng(solid(5, 2, kBlue), 5, 2));
    // Blue pixels show that decoding happened after the rewrite; an image decoded in the
    // constructor would still be red.
    EXPECT_EQ(pixelsOf(*late), solid(5, 2, kBlue));

    // A masked name decodes as the plain constructor decodes it.
    Ref<Image> masked = Ref<Image>::adopt(new Image(lang::String("+iRed|+iMask"), Image::Decode::WhenUsed));
    Ref<Image> now = Ref<Image>::adopt(new Image(lang::String("+iRed|+iMask")));
    EXPECT_EQ(masked->getWidth(), 4);
    EXPECT_EQ(pixelsOf(*masked), pixelsOf(*now));
    EXPECT_TRUE(masked->hasAlpha());

    // Missing and undecodable sources are not valid from the start; a GIF decodes at once.
    for (const char* name : {"+iNone", "+iJunk"}) {
        Ref<Image> failed = Ref<Image>::adopt(new Image(lang::String(name), Image::Decode::WhenUsed));
        EXPECT_FALSE(failed->valid()) << name;
        EXPECT_EQ(failed->getImageBuffer(), nullptr) << name;
    }
    Ref<Image> gif = Ref<Image>::adopt(new Image(lang::String("+iGif"), Image::Decode::WhenUsed));
    EXPECT_TRUE(gif->valid());
    EXPECT_EQ(gif->getWidth(), 4);

    // A PNG whose header is sound but whose body is damaged fails from the start, not when first drawn.
    std::vector<uint8_t> damaged = testimage::writePng(solid(5, 2, kRed), 5, 2);
    // A PNG ends with a 12-byte closing chunk, so the byte 20 from the end lies before that chunk
    // and well behind the header. XOR with a nonzero value is sure to change it.
    damaged[damaged.size() - 20] ^= 0x5A;
    const std::string broken = writeFile("broken.png", damaged);
    Ref<Image> bad = Ref<Image>::adopt(new Image(lang::String(broken.c_str()), Image::Decode::WhenUsed));
    // The size from the sound header is not kept once the body proves bad: the image reports a
    // width of 0, as after any failed decode.
    EXPECT_EQ(bad->getWidth(), 0);
    EXPECT_FALSE(bad->valid());
    EXPECT_TRUE(bad->loadFailed());
    EXPECT_EQ(bad->getImageBuffer(), nullptr);
}
