/*
 * Builds small GIF, PNG and JPEG files in memory, and reads a GIF's first frame back through
 * giflib as a reference. GIFs come about in two ways: writeGif leaves the encoding to giflib,
 * while gifHeader, lzwEncode and appendImage lay the bytes down by hand, which gives the caller
 * control of the code stream. By hand the order is header first, then images, and the caller adds
 * the closing 0x3B byte, as neither function writes it. PNG and JPEG input is one 32-bit number
 * per pixel, with alpha in the top byte, then red, green and blue.
 */
#include "toolkit/tests/TestImages.h"

#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>

namespace testimage {

namespace {

// UserData is the vector given to EGifOpen. giflib takes a return value other than length as a
// failed write.
int toVector(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

struct Reading {
    const std::vector<uint8_t>* file;
    size_t position;
};

int fromVector(GifFileType* gif, GifByteType* data, int length) {
    auto* in = static_cast<Reading*>(gif->UserData);
    // Near the end of the file the read comes up short: at position 8 of 10 bytes, a request for 6
    // copies 2. giflib sees the short count as a read error, so a cut-off file fails instead of
    // reading past the vector.
    const size_t n = std::min(static_cast<size_t>(length), in->file->size() - in->position);
    std::memcpy(data, in->file->data() + in->position, n);
    in->position += n;
    return static_cast<int>(n);
}

// An empty list gives null, which giflib takes as no color table. GifMakeMapObject accepts only
// counts that are powers of two, from 2 to 256, and returns null for others. It copies the
// entries; the caller frees the map.
ColorMapObject* mapOf(const std::vector<Rgb>& colors) {
    if (colors.empty()) return nullptr;
    std::vector<GifColorType> entries;
    for (const Rgb& c : colors) entries.push_back(GifColorType{c.r, c.g, c.b});
    return GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
}

// Image rows in the order an interlaced file stores them.
std::vector<int> rowOrder(int height, bool interlaced) {
    std::vector<int> rows;
    if (!interlaced) {
        for (int y = 0; y < height; ++y) rows.push_back(y);
        return rows;
    }
    // Four passes that together visit each row once. For height 10 they give 0, 8, then 4, then 2,
    // 6, then 1, 3, 5, 7, 9.
    const int starts[] = {0, 4, 2, 1};
    const int steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
        for (int y = starts[pass]; y < height; y += steps[pass]) rows.push_back(y);
    }
    return rows;
}

}  // namespace

std::vector<uint8_t> writeGif(const GifSpec& spec) {
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, toVector, &error);
    if (!gif) return out;
    // This has to precede the screen descriptor, because giflib writes the version along with it.
    // The extensions below belong to version 89a.
    EGifSetGifVersion(gif, true);
    ColorMapObject* global = mapOf(spec.globalColors);
    EGifPutScreenDesc(gif, spec.screenWidth, spec.screenHeight, 8, 0, global);
    // giflib has made its own copy of the map by now, so this one can go. The same holds for the
    // local map of each frame.
    GifFreeMapObject(global);
    if (spec.netscapeLoop) {
        EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE);
        EGifPutExtensionBlock(gif, 11, "NETSCAPE2.0");
        // Sub-block number 1, then the loop count with its low byte first; a count of 0 means
        // repeat forever.
        const unsigned char loop[] = {1, 0, 0};
        EGifPutExtensionBlock(gif, 3, loop);
        EGifPutExtensionTrailer(gif);
    }
    for (const GifFrame& frame : spec.frames) {
        // The control block applies to the image after it, so it is written before the descriptor.
        // Its bytes are the flags, with bit 0 for transparency, a delay of 10 hundredths of a
        // second, and the transparent index. Without transparency the index becomes 0 and the
        // clear flag makes readers ignore it. A lone opaque frame gets no block.
        if (frame.transparent >= 0 || spec.frames.size() > 1) {
            const unsigned char control[] = {static_cast<unsigned char>(frame.transparent >= 0 ? 1 : 0), 10, 0,
                                             static_cast<unsigned char>(std::max(frame.transparent, 0))};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        ColorMapObject* local = mapOf(frame.localColors);
        EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, frame.interlaced, local);
        GifFreeMapObject(local);
        std::vector<GifPixelType> line(static_cast<size_t>(frame.width));
        // giflib only records the interlace flag; putting the rows in stored order is left to the
        // caller. The copy into line keeps the frame's indexes intact, since EGifPutLine may alter
        // its buffer.
        for (int y : rowOrder(frame.height, frame.interlaced)) {
            std::memcpy(line.data(), frame.indexes.data() + static_cast<size_t>(y) * frame.width, line.size());
            EGifPutLine(gif, line.data(), frame.width);
        }
    }
    // Closing writes the trailer byte and frees gif, so out is a whole file only after this.
    EGifCloseFile(gif, &error);
    return out;
}

bool giflibFirstFrame(const std::vector<uint8_t>& file, std::vector<uint8_t>& indexes, int& width, int& height) {
    Reading reading{&file, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&reading, fromVector, &error);
    if (!gif) return false;
    // DGifSlurp decodes the whole file and puts interlaced rows back in order, so an error in a
    // later frame also gives false. The outputs are then left as they were.
    const bool ok = DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0;
    if (ok) {
        const SavedImage& image = gif->SavedImages[0];
        width = image.ImageDesc.Width;
        height = image.ImageDesc.Height;
        indexes.assign(image.RasterBits, image.RasterBits + static_cast<size_t>(width) * height);
    }
    DGifCloseFile(gif, &error);
    return ok;
}

// Packs codes from the lowest bit up. Codes 4, 1 and 5 at 3 bits each make 4 + 8 + 320 = 0x14C:
// byte 0x4C goes out and one bit, 1, is held. Fewer than 8 bits remain between calls. The code is
// not masked, so it must fit in bits or it would spoil its neighbors.
void CodeWriter::put(int code, int bits) {
    accumulator_ |= static_cast<uint32_t>(code) << held_;
    held_ += bits;
    while (held_ >= 8) {
        bytes_.push_back(static_cast<uint8_t>(accumulator_));
        accumulator_ >>= 8;
        held_ -= 8;
    }
}

// Leftover bits are padded with zeros in a copy, so the writer itself is unchanged. 600 bytes
// become blocks of 255, 255 and 90, each after its length, then the 0 that ends the data; with no
// codes only that 0 remains.
std::vector<uint8_t> CodeWriter::subBlocks() const {
    std::vector<uint8_t> all = bytes_;
    if (held_ > 0) all.push_back(static_cast<uint8_t>(accumulator_));
    std::vector<uint8_t> out;
    for (size_t i = 0; i < all.size(); i += 255) {
        const size_t n = std::min<size_t>(255, all.size() - i);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), all.begin() + static_cast<std::ptrdiff_t>(i),
                   all.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.push_back(0);
    return out;
}

// The table maps a string's code plus one more index to the code of the longer string. Indexes
// must be below clear, as clear + 1 ends the data and new entries start at clear + 2. For indexes
// 1, 1, 1, 1 at minimum size 2 the codes are 4 (clear), 1, 6, 1 in 3 bits, then 5 (end) in 4 bits.
// Empty input gives just clear and end.
std::vector<uint8_t> lzwEncode(const std::vector<uint8_t>& indexes, int minimumCodeSize, bool deferClear) {
    const int clear = 1 << minimumCodeSize;
    CodeWriter out;
    std::map<std::pair<int, int>, int> table;
    int size = minimumCodeSize + 1;
    int next = clear + 2;
    out.put(clear, size);
    int current = -1;
    // The reader makes an entry for every code after the first since a clear.
    int sinceClear = 0;
    for (uint8_t index : indexes) {
        if (current < 0) {
            current = index;
            continue;
        }
        const auto found = table.find({current, index});
        if (found != table.end()) {
            current = found->second;
            continue;
        }
        out.put(current, size);
        ++sinceClear;
        // Code 4095 is the last that fits in 12 bits. After that, deferClear keeps the full table
        // and goes on at 12 bits; otherwise a clear goes out at the old size before the sizes
        // start over.
        if (next < 4096) {
            table[{current, index}] = next;
            // The reader makes this entry only with the next code, and reads that code at the new size.
            if (next == (1 << size) && size < 12) ++size;
            ++next;
        } else if (!deferClear) {
            out.put(clear, size);
            table.clear();
            size = minimumCodeSize + 1;
            next = clear + 2;
            sinceClear = 0;
        }
        // The index that broke the match has not been written yet, so it begins the next string,
        // also after a clear.
        current = index;
    }
    if (current >= 0) {
        out.put(current, size);
        ++sinceClear;
    }
    // The reader's entry for the last code may have widened its codes by one bit.
    if (sinceClear >= 2 && next == (1 << size) && size < 12) ++size;
    // In the example above next has reached 8 = 1 << 3, hence 4 bits here. Requiring two codes
    // matters at minimum size 1, where next starts at 4 = 1 << 2 before the reader has made any
    // entry.
    out.put(clear + 1, size);
    return out.subBlocks();
}

std::vector<uint8_t> gifHeader(int screenWidth, int screenHeight, int bits, const std::vector<Rgb>& colors) {
    std::vector<uint8_t> file = {'G', 'I', 'F', '8', '9', 'a'};
    file.push_back(static_cast<uint8_t>(screenWidth));
    file.push_back(static_cast<uint8_t>(screenWidth >> 8));
    file.push_back(static_cast<uint8_t>(screenHeight));
    file.push_back(static_cast<uint8_t>(screenHeight >> 8));
    // The low bits hold the table size as a power of two: bits = 2 gives 0x81 and four colors.
    // Missing colors become black and surplus ones are dropped. With bits = 0 there is no table.
    file.push_back(static_cast<uint8_t>(bits > 0 ? 0x80 | (bits - 1) : 0));
    file.push_back(0);
    file.push_back(0);
    for (int i = 0; bits > 0 && i < (1 << bits); ++i) {
        const Rgb c = i < static_cast<int>(colors.size()) ? colors[static_cast<size_t>(i)] : Rgb{0, 0, 0};
        file.insert(file.end(), {c.r, c.g, c.b});
    }
    return file;
}

void appendImage(std::vector<uint8_t>& file, int left, int top, int width, int height, int minimumCodeSize,
                 const std::vector<uint8_t>& data, bool interlaced) {
    const int fields[] = {left, top, width, height};
    file.push_back(0x2C);
    for (int v : fields) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    }
    // This only sets the flag: the rows in data must already be in interlaced order. The data must
    // also be cut into sub-blocks with the closing 0, as lzwEncode returns it.
    file.push_back(interlaced ? 0x40 : 0);
    file.push_back(static_cast<uint8_t>(minimumCodeSize));
    file.insert(file.end(), data.begin(), data.end());
}

std::vector<uint8_t> writePng(const std::vector<uint32_t>& pixels, int width, int height) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, size_t n) {
            auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            v->insert(v->end(), data, data + n);
        },
        nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width + x];
            // PNG wants red, green, blue, alpha in byte order, so 0x80FF0000 becomes FF 00 00 80.
            row[x * 4 + 0] = static_cast<uint8_t>(p >> 16);
            row[x * 4 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 4 + 2] = static_cast<uint8_t>(p);
            row[x * 4 + 3] = static_cast<uint8_t>(p >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<uint8_t> writeJpeg(const std::vector<uint32_t>& pixels, int width, int height) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on the input color space, so that is set first, and the quality goes
    // after them because they set one too.
    jpeg_set_defaults(&cinfo);
    // Even at 100 JPEG loses detail, and the defaults store color at reduced resolution, so
    // decoded pixels can only be expected to come close.
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const size_t y = cinfo.next_scanline;
        for (int x = 0; x < width; ++x) {
            const uint32_t p = pixels[y * static_cast<size_t>(width) + x];
            row[x * 3 + 0] = static_cast<uint8_t>(p >> 16);
            row[x * 3 + 1] = static_cast<uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<uint8_t>(p);
        }
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // buffer and size are final only after jpeg_finish_compress. The library allocated the memory
    // but leaves it to the caller, hence the copy and the free below.
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

}  // namespace testimage
