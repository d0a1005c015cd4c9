/*
 * Exercises the memory, file and reader classes on small inputs whose bytes are known by position.
 * Within a test the stream position carries over from one call to the next, so an expected value
 * often depends on the calls above it, and inserting a read changes those below. The reader tests
 * also count references and closes to check who owns the stream.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "corelib/io/BufferedReader.h"
#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/ByteArrayOutputStream.h"
#include "corelib/io/FileInputStream.h"
#include "corelib/io/InputStreamReader.h"
#include "corelib/lang/Exception.h"

namespace {

namespace fs = std::filesystem;

const unsigned char kThree[] = {'a', 'b', 'c'};

TEST(ByteArrayInputStream, ReadsToTheEnd) {
    io::ByteArrayInputStream s(kThree, 3);
    EXPECT_EQ(s.read(), 'a');
    EXPECT_EQ(s.read(), 'b');
    EXPECT_EQ(s.read(), 'c');
    EXPECT_EQ(s.read(), -1);
    s.reset();
    unsigned char buf[10] = {};
    EXPECT_EQ(s.read(buf, 0, 10), 3);
    // At the end a block read answers 0, while the single-byte read above answers -1.
    EXPECT_EQ(s.read(buf, 0, 10), 0);
    s.reset();
    // The offset applies to buf, not to the stream: a and b land at 4 and 5.
    EXPECT_EQ(s.read(buf, 4, 2), 2);
    EXPECT_EQ(buf[4], 'a');
    EXPECT_EQ(buf[5], 'b');
    EXPECT_TRUE(s.typeof("ByteArrayInputStream"));
    EXPECT_TRUE(s.typeof("InputStream"));
    EXPECT_TRUE(s.typeof("Object"));
    EXPECT_STREQ(s.classname(), "ByteArrayInputStream");
}

TEST(ByteArrayInputStream, SkipStaysInsideAndBadArgumentsReadNothing) {
    io::ByteArrayInputStream s(kThree, 3);
    s.read();
    // One byte is already read, so only 2 of the 5 can be skipped.
    EXPECT_EQ(s.skip(5), 2);
    EXPECT_EQ(s.position(), 3);
    EXPECT_EQ(s.read(), -1);
    EXPECT_EQ(s.skip(-10), -3);
    EXPECT_EQ(s.position(), 0);
    // Adding this largest 64-bit value to a position would overflow, so the amount has to be
    // limited first.
    EXPECT_EQ(s.skip(0x7FFFFFFFFFFFFFFFL), 3);
    unsigned char buf[4] = {};
    s.reset();
    EXPECT_EQ(s.read(buf, -1, 2), 0);
    EXPECT_EQ(s.read(buf, 0, -2), 0);
    EXPECT_EQ(s.read(nullptr, 0, 2), 0);
    // The three refused reads must not have moved the cursor.
    EXPECT_EQ(s.position(), 0);

    io::ByteArrayInputStream negative(kThree, -5);
    EXPECT_EQ(negative.size(), 0);
    EXPECT_EQ(negative.read(), -1);
}

TEST(ByteArrayInputStream, WithoutContainerIsEmpty) {
    io::ByteArrayInputStream s(lang::String("+datafile"));
    EXPECT_EQ(s.size(), 0);
    EXPECT_EQ(s.read(), -1);
}

TEST(ByteArrayOutputStream, GrowsToExactlyWhatIsWritten) {
    io::ByteArrayOutputStream out(0);
    EXPECT_EQ(out.buffer.length, 100);
    unsigned char ten[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    out.write(ten, 10);
    EXPECT_EQ(out.buffer.length, 100);
    EXPECT_EQ(out.position, 10);
    unsigned char more[140] = {};
    // Marks the last byte of the block; after the first 10 bytes it belongs at 10 + 139 = 149.
    more[139] = 77;
    out.write(more, 140);
    EXPECT_EQ(out.buffer.length, 150);
    EXPECT_EQ(out.buffer.data[149], 77);
    EXPECT_EQ(out.buffer.data[9], 10);
    // Only the low 8 bits of 0x1FF are kept, which gives 0xFF.
    out.write(0x1FF);
    EXPECT_EQ(out.buffer.data[150], 0xFF);
    out.writeString(lang::String("hi"));
    out.writeString(lang::String(""));
    out.write(ten, -3);
    out.write(nullptr, 3);
    // 151 bytes plus the two of hi make 153; the empty text, the negative length and the null
    // block add nothing.
    EXPECT_EQ(out.position, 153);
    EXPECT_EQ(out.buffer.data[152], 'i');
    lang::ByteArray bytes(2);
    bytes.data[0] = 5;
    out.write(bytes);
    EXPECT_EQ(out.position, 155);
    EXPECT_STREQ(out.classname(), "ByteArrayOutputStream");
    EXPECT_TRUE(out.typeof("OutputStream"));
}

// Gives each test a folder with one ten-byte file in which every digit equals its own offset, so a
// byte read tells the position it came from.
class FileInputStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's folder.
        dir_ = fs::temp_directory_path() / ("qw-io-" + std::to_string(getpid()));
        fs::create_directories(dir_ / "images");
        // The temporary ofstream is closed at the end of this statement, so the digits are written
        // before a test opens the file.
        std::ofstream(dir_ / "images" / "a.png", std::ios::binary) << "0123456789";
    }
    void TearDown() override { fs::remove_all(dir_); }
    lang::String path(const fs::path& p) const { return lang::String(p.string().c_str()); }
    fs::path dir_;
};

TEST_F(FileInputStreamTest, JoinsFolderAndName) {
    const lang::String images = path(dir_ / "images");
    // Both spellings must lead to the same file: a slash is added to the first and not doubled in
    // the second.
    for (const lang::String& folder : {images, images + "/"}) {
        io::FileInputStream s(lang::String("a.png"), folder);
        EXPECT_EQ(s.read(), '0');
    }
    io::FileInputStream noFolder(path(dir_ / "images" / "a.png"), lang::String(""));
    EXPECT_EQ(noFolder.length(), 10);
}

TEST_F(FileInputStreamTest, MissingFileOrFolderThrowsWithThePath) {
    // The second path is a folder, which fopen may accept; the later check has to reject it with
    // the same message.
    for (const lang::String& bad : {path(dir_ / "nothing.bin"), path(dir_ / "images")}) {
        try {
            io::FileInputStream s(bad);
            ADD_FAILURE() << "opened " << bad.c_str();
        } catch (lang::Exception* e) {
            EXPECT_EQ(e->getMessage(), lang::String("Error Opening ") + bad);
            // The exception is thrown as a pointer to a heap object, so the handler releases it.
            e->release();
        }
    }
}

TEST_F(FileInputStreamTest, SeeksStayInsideTheFile) {
    io::FileInputStream s(path(dir_ / "images" / "a.png"));
    EXPECT_EQ(s.skip(3), 3);
    EXPECT_EQ(s.read(), '3');
    // Skipping 3 and reading 1 leaves the position at 4, so 6 bytes remain of the 10.
    EXPECT_EQ(s.skip(100), 6);
    EXPECT_EQ(s.read(), -1);
    EXPECT_EQ(s.skip(-100), -10);
    EXPECT_EQ(s.setFilePos(8), 8);
    unsigned char buf[8] = {};
    // From position 8 only two bytes are left, and they are stored from buf[1] on.
    EXPECT_EQ(s.read(buf, 1, 8), 2);
    EXPECT_EQ(buf[1], '8');
    // The read above ended at 10, and -4 is raised to 0, so the distance is -10.
    EXPECT_EQ(s.setFilePos(-4), -10);
    EXPECT_EQ(s.setFilePos(50), 10);
    EXPECT_EQ(s.read(buf, -1, 2), 0);
    s.reset();
    EXPECT_EQ(s.read(), '0');
    s.close();
    // A second close finds a null handle and does nothing.
    s.close();
    EXPECT_EQ(s.read(), -1);
    EXPECT_EQ(s.read(buf, 0, 2), 0);
    EXPECT_EQ(s.skip(2), 0);
    EXPECT_STREQ(s.classname(), "FileInputStream");
}

// Counts closes so the readers' ownership rules can be seen.
class CountingStream : public io::ByteArrayInputStream {
public:
    using ByteArrayInputStream::ByteArrayInputStream;
    // Only counts, so the data stays readable after a close.
    void close() override { ++closes; }
    int closes = 0;
};

TEST(Readers, BufferedReaderRefillsInBlocks) {
    std::string text(2500, 'x');
    // The alphabet repeats every 26 characters and 1024 is not a multiple of 26, so a lost or
    // repeated block would show up in the comparison.
    for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>('a' + i % 26);
    auto* stream = new CountingStream(reinterpret_cast<const unsigned char*>(text.data()), 2500);
    auto* inner = new io::InputStreamReader(stream);
    auto* reader = new io::BufferedReader(inner);
    inner->release();
    std::string got;
    char buf[1024];
    std::vector<int> counts;
    int n;
    // 1023 is one less than the reader's block size, so the second read has to cross a block
    // border; 1023 + 1023 + 454 = 2500.
    while ((n = reader->read(buf, 0, 1023)) > 0) {
        counts.push_back(n);
        got.append(buf, static_cast<size_t>(n));
    }
    EXPECT_EQ(counts, (std::vector<int>{1023, 1023, 454}));
    EXPECT_EQ(n, 0);
    EXPECT_EQ(got, text);
    EXPECT_TRUE(reader->ready());

    reader->reset();
    EXPECT_EQ(reader->read(), 'a');
    EXPECT_EQ(reader->skip(2), 2);
    EXPECT_EQ(reader->read(), 'd');
    // The position is 4 here, so this skip runs past the first block of 1024 and ends at 2004.
    EXPECT_EQ(reader->skip(2000), 2000);
    EXPECT_EQ(reader->read(), text[2004]);
    EXPECT_EQ(reader->skip(-1), 0);
    EXPECT_EQ(reader->read(buf, -1, 5), 0);
    lang::ByteArray four(4);
    // Neither the negative skip nor the bad offset consumed anything, so these four characters
    // start at 2005.
    EXPECT_EQ(reader->read(four), 4);
    EXPECT_EQ(four.data[0], static_cast<uint8_t>(text[2005]));

    const int held = stream->refCount();
    reader->release();
    // Releasing the outer reader takes the inner one with it, and that gives up its single
    // reference to the stream.
    EXPECT_EQ(stream->refCount(), held - 1);
    // At least one, because each reader in the chain closes its source when destroyed.
    EXPECT_GE(stream->closes, 1);
    stream->release();
}

TEST(Readers, InputStreamReaderForwards) {
    auto* stream = new CountingStream(kThree, 3);
    {
        auto* reader = new io::InputStreamReader(stream);
        // One reference belongs to the test and one to the reader.
        EXPECT_EQ(stream->refCount(), 2);
        EXPECT_EQ(reader->read(), 'a');
        EXPECT_EQ(reader->skip(1), 1);
        char buf[4];
        // A read and a skip have used a and b, so only c is left for a request of four.
        EXPECT_EQ(reader->read(buf, 0, 4), 1);
        EXPECT_EQ(buf[0], 'c');
        reader->reset();
        lang::ByteArray two(2);
        EXPECT_EQ(reader->read(two), 2);
        EXPECT_TRUE(reader->ready());
        EXPECT_TRUE(reader->typeof("Reader"));
        EXPECT_STREQ(reader->classname(), "InputStreamReader");
        reader->release();
    }
    // The reader's destructor closed the stream once and left the test's own reference in place.
    EXPECT_EQ(stream->closes, 1);
    EXPECT_EQ(stream->refCount(), 1);
    stream->release();
}

}  // namespace
