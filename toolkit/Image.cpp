/*
 * Turns encoded pictures, named by a source string or handed over as bytes, into one 32-bit pixel
 * buffer that cairo also draws into. A load runs from decodeSource through readSource, which
 * fetches the bytes, to createImage, which picks a decoder by the leading bytes; a mask named
 * after '|' is loaded as an image of its own and written into the alpha. The surface and the write
 * context borrow the pixel buffer, so both must go before it is freed or handed on. Locks nest
 * here, so the monitor must be re-entrant.
 */
#include "toolkit/Image.h"

#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/FileInputStream.h"
#include "corelib/lang/Exception.h"
#include "corelib/lang/Lock.h"
#include "corelib/platform/ImageDecoders.h"
#include "corelib/platform/Platform.h"
#include "toolkit/CDC.h"
#include "toolkit/CGIFReader.h"
#include "toolkit/Graphics.h"
#include "toolkit/ImagePairLock.h"

namespace window {

namespace {

// Data of this many bytes or fewer holds no image.
constexpr size_t kShortestImage = 6;
constexpr size_t kFirstReadSize = 8192;
// A source larger than this is refused rather than read whole.
constexpr size_t kLargestSource = size_t{1} << 30;

size_t pixelCount(int width, int height) {
    return static_cast<size_t>(std::max(width, 0)) * static_cast<size_t>(std::max(height, 0));
}

// The cast back matters: the buffer was allocated as unsigned char[] and must be deleted as that
// type. Clearing the caller's pointer makes a second call harmless.
void freePixels(uint32_t*& pixels) {
    delete[] reinterpret_cast<unsigned char*>(pixels);
    pixels = nullptr;
}

struct SourceReaders {
    std::mutex mutex;
    std::vector<std::pair<std::string, Image::SourceReader>> readers;
};

SourceReaders& sourceReaders() {
    static SourceReaders* readers = new SourceReaders;
    return *readers;
}

// The first matching prefix in order of registration wins, not the longest. The lock ends before
// the caller runs the reader, so a reader may load images itself.
Image::SourceReader readerFor(const lang::String& name) {
    SourceReaders& all = sourceReaders();
    std::lock_guard<std::mutex> lock(all.mutex);
    for (const auto& [prefix, reader] : all.readers) {
        if (name.startsWith(prefix.c_str())) return reader;
    }
    return nullptr;
}

}  // namespace

Image::Image() = default;

Image::Image(const lang::String& name) : source_(name) {
    decodeSource();
}

Image::Image(const lang::String& name, Decode when) : source_(name) {
    // The size read can fail in two ways: a source that is no usable PNG falls through to a full
    // decode, while one that set the load-failed flag is not tried again.
    if (when == Decode::WhenUsed && readSize()) return;
    if (!loadFailed_) decodeSource();
}

Image::Image(const unsigned char* bytes, size_t length) {
    createImage(bytes, length);
}

Image::Image(int width, int height, int clearMode, bool shared)
    : height_(std::max(height, 0)), width_(std::max(width, 0)) {
    allocate(clearMode == 1);
    if (shared) makeSystemObj();
}

Image::~Image() {
    flush();
}

// Expects pixels_ to be null, since an earlier buffer would be lost. The side limit keeps the
// largest buffer at 16384 * 16384 * 4 bytes, which is 1 GiB.
bool Image::allocate(bool cleared) {
    if (width_ > kMaxImageSide || height_ > kMaxImageSide) return false;
    const size_t count = pixelCount(width_, height_);
    if (count == 0) return false;
    auto* bytes = new (std::nothrow) unsigned char[count * 4];
    if (!bytes) return false;
    if (cleared) std::memset(bytes, 0, count * 4);
    pixels_ = reinterpret_cast<uint32_t*>(bytes);
    return true;
}

GraphicsI* Image::getGraphics() {
    return new GraphicsI(*this);
}

int Image::getImageBufferWidth() const {
    return width_ * 4;
}

uint32_t* Image::getImageBuffer() {
    lang::Lock lock(*this, true);
    if (!pixels_) reload();
    return pixels_;
}

const lang::String& Image::getImageSource() const {
    return source_;
}

Image* Image::clone() {
    lang::Lock lock(*this, true);
    // Fetching the pixels may decode the source and change the size, so it comes before width_ and
    // height_ are read.
    const uint32_t* pixels = getImageBuffer();
    Image* copy = pixels ? new Image(width_, height_, 2, hasSystemObj()) : new Image;
    if (pixels && copy->pixels_) {
        std::memcpy(copy->pixels_, pixels, pixelCount(width_, height_) * 4);
        copy->hasAlpha_ = hasAlpha_;
    }
    copy->width_ = width_;
    copy->height_ = height_;
    copy->source_ = source_;
    return copy;
}

void Image::setHasAlpha(bool on) {
    lang::Lock lock(*this, true);
    if (pixels_) hasAlpha_ = on;
}

void Image::flush() {
    lang::Lock lock(*this, true);
    hasAlpha_ = false;
    releaseSystemObj();
    freePixels(pixels_);
}

// The write context draws on the surface, so it goes first. Finishing the surface ends cairo's use
// of the pixels even if something else still holds a reference to it.
void Image::releaseSystemObj() {
    if (writeDC_) {
        writeDC_->detach();
        lang::releaseAndClear(writeDC_);
    }
    if (surface_) {
        cairo_surface_finish(surface_);
        cairo_surface_destroy(surface_);
        surface_ = nullptr;
    }
}

void Image::reload() {
    lang::Lock lock(*this, true);
    if (!pixels_ && !source_.isEmpty() && !loadFailed_) decodeSource();
}

bool Image::adoptPixels(Image& decoded) {
    if (&decoded == this) return false;
    lang::Lock lock(*this, true);
    lang::Lock other(decoded, true);
    if (pixels_ || !decoded.pixels_ || decoded.width_ != width_ || decoded.height_ != height_) return false;
    // The surface of decoded points into the buffer that is about to change owner.
    decoded.releaseSystemObj();
    pixels_ = decoded.pixels_;
    decoded.pixels_ = nullptr;
    hasAlpha_ = decoded.hasAlpha_;
    return true;
}

// Splits at the first bar only: "a.png|b.png" loads a.png and then takes its alpha from b.png. If
// the mask fails to load, the picture stays as decoded, and the failure is recorded on the mask
// alone.
void Image::decodeSource() {
    const int bar = source_.indexOf('|');
    if (bar < 0) {
        createImage(source_);
        return;
    }
    createImage(source_.substring(0, bar));
    lang::Ref<Image> mask = lang::Ref<Image>::adopt(new Image(source_.substring(bar + 1)));
    setAlphaInternal(*mask);
}

void Image::addSourceReader(const char* prefix, SourceReader reader) {
    // An empty prefix would match each name and take over all loading.
    if (!prefix || !*prefix || !reader) return;
    SourceReaders& all = sourceReaders();
    std::lock_guard<std::mutex> lock(all.mutex);
    for (auto& entry : all.readers) {
        if (entry.first == prefix) {
            entry.second = reader;
            return;
        }
    }
    all.readers.emplace_back(prefix, reader);
}

bool Image::readSource(const lang::String& name, std::vector<unsigned char>& encoded) {
    encoded.clear();
    // Registered prefixes are tried before the container and the file system, and a reader that
    // fails ends the search.
    if (SourceReader reader = readerFor(name)) {
        if (reader(name, encoded)) return true;
        loadFailed_ = true;
        return false;
    }
    try {
        lang::Ref<io::InputStream> stream;
        if (name.startsWith("+")) {
            stream = lang::Ref<io::InputStream>::adopt(new io::ByteArrayInputStream(name));
        } else {
            if (!platform_independent::FileExists(name.c_str())) {
                loadFailed_ = true;
                return false;
            }
            stream = lang::Ref<io::InputStream>::adopt(new io::FileInputStream(name));
        }
        // total counts the bytes filled, while the vector's size is the room. For 10000 bytes,
        // 8192 fill up, the room doubles to 16384, 1808 more arrive, and the final resize cuts it
        // to 10000.
        size_t total = 0;
        encoded.resize(kFirstReadSize);
        for (;;) {
            const int n = stream->read(encoded.data(), static_cast<int>(total),
                                       static_cast<int>(encoded.size() - total));
            if (n < 1) break;
            total += static_cast<size_t>(n);
            if (total < encoded.size()) continue;
            if (encoded.size() >= kLargestSource) {
                loadFailed_ = true;
                return false;
            }
            encoded.resize(encoded.size() * 2);
        }
        encoded.resize(total);
        stream->close();
    } catch (lang::Exception* e) {
        e->release();
        loadFailed_ = true;
        return false;
    }
    return true;
}

void Image::createImage(const lang::String& name) {
    std::vector<unsigned char> encoded;
    if (readSource(name, encoded)) createImage(encoded.data(), encoded.size());
}

bool Image::readSize() {
    const int bar = source_.indexOf('|');
    std::vector<unsigned char> encoded;
    if (!readSource(bar < 0 ? source_ : source_.substring(0, bar), encoded)) return false;
    // A PNG's size is its first chunk's: IHDR, with width and height big-endian.
    if (encoded.size() < 24 || !CheckPNG(encoded.data()) || std::memcmp(encoded.data() + 12, "IHDR", 4) != 0)
        return false;
    const auto bigEndian = [&encoded](size_t at) {
        return uint32_t{encoded[at]} << 24 | uint32_t{encoded[at + 1]} << 16 |
               uint32_t{encoded[at + 2]} << 8 | uint32_t{encoded[at + 3]};
    };
    // Compared unsigned, so a value of 0x80000000 or more is refused before the cast to int could
    // turn it negative.
    const uint32_t width = bigEndian(16), height = bigEndian(20);
    if (width < 1 || height < 1 || width > uint32_t(kMaxImageSide) || height > uint32_t(kMaxImageSide))
        return false;
    // A damaged picture fails now, where it can be told, not as an invisible picture when first drawn.
    if (!PNGIntact(encoded.data(), encoded.size())) {
        loadFailed_ = true;
        return false;
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    decodePending_ = true;
    return true;
}

void Image::createImage(const unsigned char* bytes, size_t length) {
    decodePending_ = false;
    releaseSystemObj();
    freePixels(pixels_);
    hasAlpha_ = false;
    loadFailed_ = false;
    // The size changes only when the decode gives another: a picture whose size was read ahead keeps it
    // for the readers that do not wait for the decode.
    const auto takeSize = [this](int width, int height) {
        if (width_ != width) width_ = width;
        if (height_ != height) height_ = height;
    };
    // Too little data gives an empty image without the load-failed flag, so a later reload reads
    // the source again.
    if (!bytes || length <= kShortestImage) {
        takeSize(0, 0);
        return;
    }
    if (length > INT_MAX) {
        takeSize(0, 0);
        loadFailed_ = true;
        return;
    }
    const char* data = reinterpret_cast<const char*>(bytes);
    const int size = static_cast<int>(length);
    unsigned char* decoded = nullptr;
    unsigned char alpha = 0;
    int width = 0;
    int height = 0;
    bool ok;
    if (std::memcmp(bytes, "GIF89a", 6) == 0 || std::memcmp(bytes, "GIF87a", 6) == 0) {
        ok = ReadGIF(data, size, width, height, decoded, alpha);
    } else if (CheckPNG(bytes)) {
        ok = ReadPNG(data, size, decoded, width, height, alpha);
    } else {
        // Whatever carries neither signature goes to the JPEG decoder, whose failure then marks it
        // as unreadable. alpha stays 0 here, so a JPEG counts as opaque.
        ok = ReadJPEG(data, size, decoded, width, height);
    }
    if (!ok || !decoded) {
        takeSize(0, 0);
        loadFailed_ = true;
        return;
    }
    pixels_ = reinterpret_cast<uint32_t*>(decoded);
    takeSize(width, height);
    hasAlpha_ = alpha != 0;
}

void Image::clear(int x, int y, int width, int height) {
    lang::Lock lock(*this, true);
    if (!pixels_) return;
    // 64-bit sums keep x + width from overflowing. With x = -5 and width = 20, left is 0 and right
    // is 15, so 15 columns are zeroed.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(int64_t{x} + width, width_);
    const int64_t bottom = std::min<int64_t>(int64_t{y} + height, height_);
    if (right <= left || bottom <= top) return;
    for (int64_t row = top; row < bottom; ++row) {
        std::memset(pixels_ + row * width_ + left, 0, static_cast<size_t>(right - left) * 4);
    }
}

void Image::setAlpha(Image& mask) {
    lang::Lock lock(*this, true);
    const lang::String& maskSource = mask.getImageSource();
    if (!maskSource.isEmpty()) {
        // An earlier mask name is replaced, not added to: "a.png|b.png" given the mask c.png
        // becomes "a.png|c.png".
        const int bar = source_.indexOf('|');
        lang::String named = bar < 0 ? source_ : source_.substring(0, bar);
        named.append('|');
        named.append(maskSource);
        source_ = named;
    }
    setAlphaInternal(mask);
}

void Image::setAlphaInternal(Image& mask) {
    ImagePairLock lock(this, &mask);
    // getImageBuffer may decode the mask, so it comes before the size tests. Sides of at least 1
    // make the loops advance: a mask 40 wide on an image 100 wide lands at 0, 40 and 80.
    if (!pixels_ || !mask.getImageBuffer() || mask.width_ < 1 || mask.height_ < 1) return;
    for (int y = 0; y < height_; y += mask.height_) {
        for (int x = 0; x < width_; x += mask.width_) setAlphaAt(mask, x, y);
    }
}

void Image::setAlphaAt(Image& mask, int x, int y) {
    ImagePairLock lock(this, &mask);
    const uint32_t* maskPixels = mask.getImageBuffer();
    if (!pixels_ || !maskPixels) return;
    // A tile placed partly above or left of the image starts inside the mask.
    const int maskX = std::max(0, -x);
    const int maskY = std::max(0, -y);
    // With x = -3 and a mask 10 wide on an image 100 wide, maskX is 3 and columns is 7, written
    // from image column 0. A tile wholly outside gives 0 or less, and nothing is written.
    const int columns = std::min(width_ - x, mask.width_) - maskX;
    const int rows = std::min(mask.height_, height_ - y) - maskY;
    for (int row = 0; row < rows; ++row) {
        uint32_t* target = pixels_ + static_cast<size_t>(y + maskY + row) * width_ + (x + maskX);
        const uint32_t* source = maskPixels + static_cast<size_t>(maskY + row) * mask.width_ + maskX;
        for (int column = 0; column < columns; ++column) {
            // A white mask pixel gives alpha 0 and a black one 255. For a blue byte of 0x40,
            // 0xFF102030 becomes 0xBF102030, with the colour bytes kept.
            const uint32_t alpha = 255u - (source[column] & 0xFFu);
            target[column] = (target[column] & 0x00FFFFFFu) | alpha << 24;
        }
    }
    hasAlpha_ = true;
}

void Image::makeSystemObj() {
    lang::Lock lock(*this, true);
    if (surface_) return;
    if (!pixels_) reload();
    if (!pixels_ && !allocate(true)) return;
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels_), CAIRO_FORMAT_ARGB32, width_, height_, width_ * 4);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        // cairo reports failure through an error surface rather than null, and that too has to be
        // destroyed.
        cairo_surface_destroy(surface);
        return;
    }
    surface_ = surface;
}

CDC* Image::getWriteDC() {
    lang::Lock lock(*this, true);
    if (writeDC_) return writeDC_;
    makeSystemObj();
    if (!surface_) return nullptr;
    writeDC_ = new CDC(cairo_create(surface_), height_);
    return writeDC_;
}

}  // namespace window
