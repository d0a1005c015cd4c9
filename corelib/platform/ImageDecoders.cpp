/*
 * Decodes PNG and JPEG images, from a file or from memory, into BGRA pixels through libpng and
 * libjpeg, and can check a PNG's chunks without decoding them. The two read functions fill a
 * holder struct with the source and the library's state, then run the library in a helper that
 * contains the setjmp. A library error jumps back into that helper, which returns false, and the
 * holder's destructor releases what was acquired. The pixel array passes to the caller only after
 * every step has succeeded.
 */
#include "corelib/platform/ImageDecoders.h"

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

namespace {

// Owns the file of a file-mode decode.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// A pixel array of width x height 0xAARRGGBB words, or null when it cannot be had.
std::unique_ptr<unsigned char[]> allocatePixels(int width, int height) {
    // Callers check both sides first, so the largest product is 16384 * 16384 * 4, or 1 GiB, which
    // fits size_t. The nothrow form turns a lack of memory into null, which the callers report as
    // an ordinary failure.
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    return std::unique_ptr<unsigned char[]>(new (std::nothrow) unsigned char[bytes]);
}

// Takes a long because the libraries report sides as unsigned values. Zero is refused, and where
// long has 32 bits a side above 0x7FFFFFFF arrives negative and is refused too.
bool sideAccepted(long side) {
    return side > 0 && side <= kMaxImageSide;
}

// ---- PNG ----

struct PngMemory {
    const unsigned char* data = nullptr;
    size_t length = 0;
    size_t position = 0;
};

// The read callback for memory input. position never passes length, so the subtraction cannot
// wrap: with length 10 and position 8, a request for 4 bytes exceeds the 2 left. png_error does
// not return; it jumps to the setjmp in decodePng, so the copy below is not reached.
void readPngFromMemory(png_structp png, png_bytep out, size_t count) {
    auto* memory = static_cast<PngMemory*>(png_get_io_ptr(png));
    if (count > memory->length - memory->position) png_error(png, "PNG data ends early");
    std::memcpy(out, memory->data + memory->position, count);
    memory->position += count;
}

struct PngDecode {
    // Runs before the members are destroyed, so libpng is done with the file before it is closed.
    // It also copes with png or info still being null after an early return.
    ~PngDecode() { png_destroy_read_struct(&png, &info, nullptr); }

    png_structp png = nullptr;
    png_infop info = nullptr;
    File file;
    PngMemory memory;
};

// Everything that can end in the library's error jump runs here, so that nothing this frame owns is
// touched after the jump; the caller's PngDecode releases the library's structures either way.
bool decodePng(PngDecode& d) {
    if (setjmp(png_jmpbuf(d.png))) return false;
    if (d.file) {
        png_init_io(d.png, d.file.get());
    } else {
        png_set_read_fn(d.png, &d.memory, readPngFromMemory);
    }
    // Set before reading, so that a header with larger sides raises an error before memory for the
    // rows is requested.
    png_set_user_limits(d.png, kMaxImageSide, kMaxImageSide);
    png_set_sig_bytes(d.png, 0);
    // These transforms leave 8-bit samples in one to four channels: 16-bit samples are cut down,
    // palettes and low-depth grey are expanded, transparency chunks become an alpha channel, and
    // colour comes out blue first. The rows stay in d.info, where copyPngRows picks them up.
    png_read_png(d.png, d.info, PNG_TRANSFORM_STRIP_16 | PNG_TRANSFORM_EXPAND | PNG_TRANSFORM_BGR, nullptr);
    return true;
}

// Widens the decoded rows (grey, grey + alpha, BGR or BGRA samples) to BGRA words.
bool copyPngRows(PngDecode& d, std::unique_ptr<unsigned char[]>& pixels, int& width, int& height,
                 unsigned char& hasAlpha) {
    const png_uint_32 w = png_get_image_width(d.png, d.info);
    const png_uint_32 h = png_get_image_height(d.png, d.info);
    const int channels = png_get_channels(d.png, d.info);
    png_bytepp rows = png_get_rows(d.png, d.info);
    // The loops below trust these values, so a row must hold at least w * channels bytes;
    // otherwise they would read past its end.
    if (!sideAccepted(w) || !sideAccepted(h) || !rows || png_get_bit_depth(d.png, d.info) != 8 ||
        channels < 1 || channels > 4 || png_get_rowbytes(d.png, d.info) < static_cast<size_t>(w) * channels) {
        return false;
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    pixels = allocatePixels(width, height);
    if (!pixels) return false;
    for (png_uint_32 y = 0; y < h; ++y) {
        const unsigned char* in = rows[y];
        unsigned char* out = pixels.get() + static_cast<size_t>(y) * w * 4;
        switch (channels) {
            case 1:
                for (png_uint_32 x = 0; x < w; ++x, out += 4) {
                    out[0] = out[1] = out[2] = in[x];
                    out[3] = 255;
                }
                break;
            case 2:
                for (png_uint_32 x = 0; x < w; ++x, out += 4, in += 2) {
                    out[0] = out[1] = out[2] = in[0];
                    out[3] = in[1];
                }
                break;
            case 3:
                for (png_uint_32 x = 0; x < w; ++x, out += 4, in += 3) {
                    out[0] = in[0];
                    out[1] = in[1];
                    out[2] = in[2];
                    out[3] = 255;
                }
                break;
            default:
                std::memcpy(out, in, static_cast<size_t>(w) * 4);
                break;
        }
    }
    // Expansion has already turned a transparency chunk into an alpha channel, so the channel
    // count covers both kinds of transparency. A palette image with such a chunk arrives with 4
    // channels.
    hasAlpha = channels == 2 || channels == 4;
    return true;
}

// ---- JPEG ----

// Multi-scan images keep every coefficient in memory; past this the library refuses instead.
constexpr long kMaxJpegMemory = 512L << 20;
// A progressive image needs about ten scans; thousands of empty ones would only burn time.
constexpr int kMaxJpegScans = 500;
// Bytes handed to the library per fill.
constexpr int kJpegFillStep = 4096;

struct JpegErrors {
    // Must stay the first member: the library holds a pointer to it, and the callbacks cast that
    // pointer back to JpegErrors to reach jump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// Replaces the library's default handler, which would end the process. It prints the message and
// jumps to the setjmp in decodeJpeg.
[[noreturn]] void leaveJpeg(j_common_ptr cinfo) {
    (*cinfo->err->output_message)(cinfo);
    std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
}

void limitJpegScans(j_common_ptr cinfo) {
    // The library calls this as it makes progress. Scan 500 still passes and scan 501 ends the
    // decode, with no message printed.
    if (reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxJpegScans) {
        std::longjmp(reinterpret_cast<JpegErrors*>(cinfo->err)->jump, 1);
    }
}

// Feeds the library a block of memory in steps, in place. Named apart from libjpeg-turbo's own
// jpeg_mem_src, which the library exports.
struct JpegMemorySource {
    // Must stay first, because the callbacks cast cinfo->src to the whole struct.
    jpeg_source_mgr manager;
    const JOCTET* data;
    // Counts the bytes handed to the library so far, which may be more than it has consumed.
    int32_t position;
    int32_t size;
    bool startOfFile;
};

void initJpegMemory(j_decompress_ptr cinfo) {
    reinterpret_cast<JpegMemorySource*>(cinfo->src)->startOfFile = true;
}

// Points the library at the next part of the caller's data without copying. For 10000 bytes the
// fills are 4096, 4096 and 1808; any later one supplies the fake end marker.
boolean fillJpegMemory(j_decompress_ptr cinfo) {
    static const JOCTET kFakeEnd[2] = {0xFF, JPEG_EOI};
    auto* src = reinterpret_cast<JpegMemorySource*>(cinfo->src);
    const int32_t remaining = src->size - src->position;
    if (remaining > 0) {
        const int32_t count = remaining < kJpegFillStep ? remaining : kJpegFillStep;
        src->manager.next_input_byte = src->data + src->position;
        src->manager.bytes_in_buffer = static_cast<size_t>(count);
        src->position += count;
    } else {
        if (src->startOfFile) ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Data cut short ends as if an end-of-image marker followed.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        src->manager.next_input_byte = kFakeEnd;
        src->manager.bytes_in_buffer = 2;
    }
    src->startOfFile = false;
    return TRUE;
}

void skipJpegMemory(j_decompress_ptr cinfo, long count) {
    if (count < 1) return;
    jpeg_source_mgr* src = cinfo->src;
    // A skip may span several fills. With 100 bytes buffered and plenty left, a skip of 5000 uses
    // up the 100, then a fill of 4096, then 804 of the next. Past the real data it consumes end
    // markers two bytes at a time, so the loop still ends.
    while (count > static_cast<long>(src->bytes_in_buffer)) {
        count -= static_cast<long>(src->bytes_in_buffer);
        (*src->fill_input_buffer)(cinfo);
    }
    src->next_input_byte += count;
    src->bytes_in_buffer -= static_cast<size_t>(count);
}

// Nothing to release: the data belongs to the caller and the source struct to the library's pool.
void termJpegMemory(j_decompress_ptr) {
}

void setJpegMemorySource(j_decompress_ptr cinfo, const char* data, int32_t length) {
    if (!cinfo->src) {
        // The permanent pool lives until jpeg_destroy_decompress, so the struct needs no separate
        // free.
        cinfo->src = static_cast<jpeg_source_mgr*>((*cinfo->mem->alloc_small)(
            reinterpret_cast<j_common_ptr>(cinfo), JPOOL_PERMANENT, sizeof(JpegMemorySource)));
    }
    auto* src = reinterpret_cast<JpegMemorySource*>(cinfo->src);
    src->manager.init_source = initJpegMemory;
    src->manager.fill_input_buffer = fillJpegMemory;
    src->manager.skip_input_data = skipJpegMemory;
    src->manager.resync_to_restart = jpeg_resync_to_restart;
    src->manager.term_source = termJpegMemory;
    src->manager.next_input_byte = nullptr;
    // An empty buffer makes the library call fillJpegMemory before it reads its first byte, so the
    // null pointer is not followed.
    src->manager.bytes_in_buffer = 0;
    src->data = reinterpret_cast<const JOCTET*>(data);
    src->position = 0;
    src->size = length;
}

struct JpegDecode {
    // cinfo starts zeroed, so if creation fails early this finds no memory manager and frees
    // nothing.
    ~JpegDecode() { jpeg_destroy_decompress(&cinfo); }

    jpeg_decompress_struct cinfo{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    File file;
    const char* data = nullptr;
    int32_t length = 0;
    // Kept here and not as a local of decodeJpeg, because an error jump out of a scanline read
    // would not run that local's destructor.
    std::unique_ptr<unsigned char[]> pixels;
    int width = 0;
    int height = 0;
};

// Everything that can end in the library's error jump runs here (see decodePng).
bool decodeJpeg(JpegDecode& d) {
    // The error manager has to be in place before jpeg_create_decompress, which can itself report
    // an error.
    d.cinfo.err = jpeg_std_error(&d.errors.manager);
    d.errors.manager.error_exit = leaveJpeg;
    if (setjmp(d.errors.jump)) return false;
    jpeg_create_decompress(&d.cinfo);
    // Creation clears the struct apart from a few fields such as err, so the memory limit and the
    // progress hook must be set after it.
    d.cinfo.mem->max_memory_to_use = kMaxJpegMemory;
    d.progress.progress_monitor = limitJpegScans;
    d.cinfo.progress = &d.progress;
    if (d.file) {
        jpeg_stdio_src(&d.cinfo, d.file.get());
    } else {
        setJpegMemorySource(&d.cinfo, d.data, d.length);
    }
    jpeg_read_header(&d.cinfo, TRUE);
    // Checked before jpeg_start_decompress, which allocates according to these sides.
    if (!sideAccepted(d.cinfo.image_width) || !sideAccepted(d.cinfo.image_height)) return false;
    // The library has no conversion from these colour spaces to BGRA.
    if (d.cinfo.jpeg_color_space == JCS_CMYK || d.cinfo.jpeg_color_space == JCS_YCCK) return false;
    // The library writes the pixel layout itself, greyscale widened, so every row is exactly
    // width words and nothing is read past a scanline.
    d.cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&d.cinfo);
    if (d.cinfo.output_components != 4 || !sideAccepted(d.cinfo.output_width) ||
        !sideAccepted(d.cinfo.output_height)) {
        return false;
    }
    d.width = static_cast<int>(d.cinfo.output_width);
    d.height = static_cast<int>(d.cinfo.output_height);
    d.pixels = allocatePixels(d.width, d.height);
    if (!d.pixels) return false;
    const size_t stride = static_cast<size_t>(d.width) * 4;
    while (d.cinfo.output_scanline < d.cinfo.output_height) {
        JSAMPROW row = d.pixels.get() + d.cinfo.output_scanline * stride;
        // The library advances output_scanline with each row it delivers. The sources do not
        // suspend, so anything but one row is a failure.
        if (jpeg_read_scanlines(&d.cinfo, &row, 1) != 1) return false;
    }
    jpeg_finish_decompress(&d.cinfo);
    return true;
}

}  // namespace

bool CheckPNG(const unsigned char* bytes) {
    return png_sig_cmp(bytes, 0, 4) == 0;
}

// Walks the chunks, each a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so 12 bytes
// beyond its data. An IHDR with 13 bytes of data at offset 8 puts the next chunk at 8 + 12 + 13 =
// 33.
bool PNGIntact(const unsigned char* bytes, size_t length) {
    constexpr size_t kSignature = 8;
    constexpr png_uint_32 kLongestChunk = 0x7FFFFFFF;
    if (!bytes || length < kSignature || png_sig_cmp(bytes, 0, kSignature) != 0) return false;
    const auto bigEndian = [bytes](size_t at) {
        return png_uint_32{bytes[at]} << 24 | png_uint_32{bytes[at + 1]} << 16 |
               png_uint_32{bytes[at + 2]} << 8 | png_uint_32{bytes[at + 3]};
    };
    bool first = true;
    bool imageData = false;
    for (size_t at = kSignature; length - at >= 12;) {
        const png_uint_32 size = bigEndian(at);
        // Comparing with what is left, instead of adding size to at, avoids overflow. It also
        // keeps at within length, so the subtraction in the loop condition cannot wrap.
        if (size > kLongestChunk || size > length - at - 12) return false;
        const unsigned char* type = bytes + at + 4;
        // The CRC covers the type and the data but not the length field, hence size + 4 bytes
        // starting at type.
        if (crc32(crc32(0, nullptr, 0), type, size + 4) != bigEndian(at + 8 + size)) return false;
        // Refuses both a first chunk that is not IHDR and a second IHDR later on.
        if (first != (std::memcmp(type, "IHDR", 4) == 0)) return false;
        first = false;
        if (std::memcmp(type, "IDAT", 4) == 0) imageData = true;
        at += 12 + size;
        // Bytes after IEND make the result false, as does a file with no IDAT before it.
        if (std::memcmp(type, "IEND", 4) == 0) return imageData && at == length;
    }
    return false;
}

bool ReadPNG(const char* pathOrData, int length, unsigned char*& pixels, int& width, int& height,
             unsigned char& hasAlpha) {
    pixels = nullptr;
    if (!pathOrData || length < 0) return false;
    PngDecode d;
    if (length == 0) {
        d.file.reset(std::fopen(pathOrData, "rb"));
        if (!d.file) return false;
    } else {
        d.memory.data = reinterpret_cast<const unsigned char*>(pathOrData);
        d.memory.length = static_cast<size_t>(length);
    }
    d.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!d.png) return false;
    d.info = png_create_info_struct(d.png);
    if (!d.info || !decodePng(d)) return false;
    // Results are collected in locals, so a failure leaves the caller's width, height and hasAlpha
    // unchanged.
    std::unique_ptr<unsigned char[]> out;
    int w = 0;
    int h = 0;
    unsigned char alpha = 0;
    if (!copyPngRows(d, out, w, h, alpha)) return false;
    pixels = out.release();
    width = w;
    height = h;
    hasAlpha = alpha;
    return true;
}

bool ReadJPEG(const char* pathOrData, int length, unsigned char*& pixels, int& width, int& height) {
    pixels = nullptr;
    if (!pathOrData || length < 0) return false;
    JpegDecode d;
    if (length == 0) {
        d.file.reset(std::fopen(pathOrData, "rb"));
        if (!d.file) return false;
    } else {
        d.data = pathOrData;
        d.length = length;
    }
    if (!decodeJpeg(d)) return false;
    // Ownership leaves d here; on the failure paths above, d's destructor frees the array.
    pixels = d.pixels.release();
    width = d.width;
    height = d.height;
    return true;
}
