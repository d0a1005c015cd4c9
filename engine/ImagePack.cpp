/*
 * Lists the images in a pack file without decoding them, and later fetches the bytes of one image
 * on demand. The listing walks the entry headers, skips the image data and gives each entry that
 * has data a source name holding its offset, length and pack path. That name is all the two halves
 * share: the reader registered for its prefix parses it, opens the pack again and undoes the
 * scrambling. Nothing stays open or cached between the calls.
 */
#include "engine/ImagePack.h"

#include <charconv>
#include <cstdint>
#include <string_view>

#include "corelib/io/FileInputStream.h"
#include "corelib/lang/Exception.h"
#include "toolkit/Image.h"

namespace sprite {

namespace {

// Null when the file cannot be opened.
lang::Ref<io::FileInputStream> openPack(const lang::String& path) {
    try {
        return lang::Ref<io::FileInputStream>::adopt(new io::FileInputStream(path));
    } catch (lang::Exception* e) {
        e->release();
        return {};
    }
}

// A single read may deliver fewer bytes than asked for, so this loops until length bytes are in; a
// result below 1 counts as the end and fails.
bool readAll(io::InputStream& in, unsigned char* buffer, int length) {
    int done = 0;
    while (done < length) {
        const int n = in.read(buffer, done, length - done);
        if (n < 1) return false;
        done += n;
    }
    return true;
}

bool readInt(io::InputStream& in, int32_t& value) {
    unsigned char bytes[4];
    if (!readAll(in, bytes, 4)) return false;
    // The shifts are done unsigned so that a top byte of 128 or more is well defined; bytes 0, 0,
    // 1, 2 give 258.
    value = static_cast<int32_t>(uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 |
                                 uint32_t{bytes[2]} << 8 | uint32_t{bytes[3]});
    return true;
}

lang::String sourceName(int64_t offset, int32_t length, const lang::String& path) {
    lang::String source(ImagePack::kSourcePrefix);
    source += static_cast<int>(offset);
    source += ',';
    source += static_cast<int>(length);
    source += ':';
    source += path;
    return source;
}

// Reads a decimal number up to the separator and moves text past it.
bool takeNumber(std::string_view& text, char separator, int64_t& value) {
    const size_t end = text.find(separator);
    if (end == std::string_view::npos || end == 0) return false;
    const auto [last, error] = std::from_chars(text.data(), text.data() + end, value);
    if (error != std::errc() || last != text.data() + end) return false;
    text.remove_prefix(end + 1);
    return true;
}

}  // namespace

bool ImagePack::read(const lang::String& path,
                     const std::function<void(const lang::String& name, const lang::String& source)>& found) {
    // Registered before any source name is handed out, so that found can already have one decoded.
    registerSource();
    lang::Ref<io::FileInputStream> in = openPack(path);
    if (!in) return false;
    int32_t count = 0;
    int32_t total = 0;
    // True only says that the file opened: a short or refused header gives no entries.
    if (!readInt(*in, count) || !readInt(*in, total)) return true;
    if (count < 1 || total > kLargestTotal || int64_t{total} < int64_t{4} * count) return true;
    // Every entry reads at least five bytes, so the walk ends with the file at the latest.
    int64_t position = 8;
    try {
        for (int32_t i = 0; i < count; ++i) {
            int32_t length = 0;
            if (!readInt(*in, length)) break;
            const int nameSize = in->read();
            if (nameSize < 1) break;
            unsigned char name[255];
            if (!readAll(*in, name, nameSize)) break;
            // Four length bytes, the size byte and the name: with a 4-byte name the first entry's
            // data starts at 8 + 9 = 17, and 100 data bytes make its source "pack:17,100:" plus
            // the path.
            position += 5 + nameSize;
            if (length < 0 || length > total - position) break;
            if (length == 0) continue;
            if (in->skip(length) != length) break;
            lang::String entryName;
            entryName.append(reinterpret_cast<const char*>(name), static_cast<size_t>(nameSize - 1));
            found(entryName, sourceName(position, length, path));
            position += length;
        }
    } catch (lang::Exception* e) {
        // A read error ends the pack; the entries found so far stay.
        e->release();
    }
    in->close();
    return true;
}

bool ImagePack::readSource(const lang::String& source, std::vector<unsigned char>& bytes) {
    if (!source.startsWith(kSourcePrefix)) return false;
    std::string_view text = source.view().substr(std::string_view(kSourcePrefix).size());
    int64_t offset = 0;
    int64_t length = 0;
    // Each number ends at the first separator, so the path may itself contain commas and colons.
    if (!takeNumber(text, ',', offset) || !takeNumber(text, ':', length) || text.empty()) return false;
    // The first 8 bytes are the pack's header, so no entry's data can start there.
    if (offset < 8 || length < 1 || offset + length > kLargestTotal) return false;
    lang::String path;
    path.append(text.data(), text.size());
    lang::Ref<io::FileInputStream> in = openPack(path);
    if (!in || in->setFilePos(static_cast<long>(offset)) != offset) return false;
    bytes.resize(static_cast<size_t>(length));
    if (!readAll(*in, bytes.data(), static_cast<int>(length))) return false;
    for (unsigned char& b : bytes) b ^= kScrambleKey;
    return true;
}

void ImagePack::registerSource() {
    // The static's initializer runs once, even with several threads calling; the comma expression
    // only supplies its value.
    static const bool registered =
        (window::Image::addSourceReader(kSourcePrefix, &ImagePack::readSource), true);
    (void)registered;
}

}  // namespace sprite
