/*
 * Plays an Ogg Vorbis stream out of a memory block by giving libvorbisfile read, seek and tell
 * callbacks over an Input cursor. open checks the signature, opens the stream and fixes the output
 * format; read then decodes into that format, and rewind goes back to byte 0. libvorbisfile keeps
 * the address of input_, so the decoder must stay where open created it.
 */
#include "toolkit/OggDecoder.h"

#include <vorbis/vorbisfile.h>

#include <bit>
#include <cstdio>
#include <cstring>

namespace window {
namespace {

// Follows fread and hands over whole items only. With size 1, 10 bytes left and count 4096 it
// copies 10; the next call returns 0, which means the end of the data.
size_t readInput(void* out, size_t size, size_t count, void* source) {
    auto* in = static_cast<OggDecoder::Input*>(source);
    if (size == 0) return 0;
    size_t items = (in->size - in->position) / size;
    if (items > count) items = count;
    std::memcpy(out, in->bytes + in->position, items * size);
    in->position += items * size;
    return items;
}

int seekInput(void* source, ogg_int64_t offset, int whence) {
    auto* in = static_cast<OggDecoder::Input*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR) base = static_cast<ogg_int64_t>(in->position);
    else if (whence == SEEK_END) base = static_cast<ogg_int64_t>(in->size);
    else if (whence != SEEK_SET) return -1;
    // Compared without adding, so a huge offset cannot overflow. At position 40 of 100, SEEK_CUR
    // accepts -40 to 60; the position just past the last byte is allowed.
    if (offset < -base || offset > static_cast<ogg_int64_t>(in->size) - base) return -1;
    in->position = static_cast<size_t>(base + offset);
    return 0;
}

long tellInput(void* source) { return static_cast<long>(static_cast<OggDecoder::Input*>(source)->position); }

// Consecutive decoding errors after which the rest of the data counts as damaged.
constexpr int kMaxErrors = 32;

}  // namespace

struct OggDecoder::File {
    OggVorbis_File vf;
};

bool OggDecoder::recognizes(const uint8_t* bytes, size_t size) {
    return bytes && size >= 4 && std::memcmp(bytes, "OggS", 4) == 0;
}

OggDecoder::OggDecoder(const uint8_t* bytes, size_t size) : input_{bytes, size, 0} {}

std::unique_ptr<OggDecoder> OggDecoder::open(const uint8_t* bytes, size_t size) {
    if (!recognizes(bytes, size)) return nullptr;
    std::unique_ptr<OggDecoder> decoder(new OggDecoder(bytes, size));
    auto file = std::make_unique<File>();
    const ov_callbacks callbacks{readInput, seekInput, nullptr, tellInput};
    if (ov_open_callbacks(&decoder->input_, &file->vf, nullptr, 0, callbacks) != 0) return nullptr;
    // Set only after a successful open, because the destructor calls ov_clear on whatever file_
    // holds.
    decoder->file_ = std::move(file);
    const vorbis_info* info = ov_info(&decoder->file_->vf, -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate < 1000 || info->rate > 384000)
        return nullptr;
    decoder->format_ = PcmFormat{info->channels, 16, static_cast<int>(info->rate)};
    return decoder;
}

OggDecoder::~OggDecoder() {
    if (file_) ov_clear(&file_->vf);
}

size_t OggDecoder::read(void* out, size_t frames) {
    const size_t frameBytes = format_.frameBytes();
    auto* dest = static_cast<char*>(out);
    size_t filled = 0;
    int errors = 0;
    const int bigEndian = std::endian::native == std::endian::big ? 1 : 0;
    while (filled < frames) {
        const size_t wanted = (frames - filled) * frameBytes;
        // 65536 is a multiple of both frame sizes, 2 and 4 bytes, so a capped request still ends
        // on a frame boundary.
        const int chunk = wanted > 65536 ? 65536 : static_cast<int>(wanted);
        int section = 0;
        // Returns bytes, often fewer than asked for, hence the loop. The arguments 2 and 1 ask for
        // 16-bit signed samples.
        long got = ov_read(&file_->vf, dest + filled * frameBytes, chunk, bigEndian, 2, 1, &section);
        if (got == 0) break;
        if (got < 0) {
            // A hole in the data is skipped; anything worse, or too many holes, ends the sound.
            if (got != OV_HOLE || ++errors > kMaxErrors) break;
            continue;
        }
        errors = 0;
        // A chained stream may change its layout; what follows such a change is not played.
        const vorbis_info* info = ov_info(&file_->vf, section);
        // The bytes just decoded are already in out but are not counted, so the caller ignores
        // them.
        if (!info || info->channels != format_.channels || info->rate != format_.rate) break;
        filled += static_cast<size_t>(got) / frameBytes;
    }
    return filled;
}

bool OggDecoder::rewind() { return ov_raw_seek(&file_->vf, 0) == 0; }

}  // namespace window
