/*
 * Turns interleaved float samples into a complete Ogg Vorbis stream in memory. Samples pass
 * through the analysis state as blocks, the bitrate manager makes packets of them, and the Ogg
 * stream gathers these into pages, which are appended to the output. The three header packets go
 * in before any audio, and a final write of zero frames closes the stream.
 */
#include "tools/soundkit/VorbisFile.h"

#include <vorbis/vorbisenc.h>

#include <stdexcept>

namespace soundkit {

namespace {

// The page only points into memory owned by the Ogg stream, so its bytes are copied before the
// next call on that stream.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int rate,
                                  float quality, const std::string& title) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
        vorbis_info_clear(&info);
        throw std::runtime_error("the Vorbis encoder refuses these settings");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "TITLE", title.c_str());
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x51574B21);  // a fixed serial number keeps the output identical run to run

    std::vector<uint8_t> out;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    // Flushing forces the headers out even if the page is not full, so that audio starts on a
    // fresh page, as the Vorbis mapping requires.
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);

    const size_t frames = interleaved.size() / size_t(channels);
    constexpr size_t kChunk = 4096;
    ogg_packet packet;
    bool done = false;
    for (size_t at = 0; !done;) {
        // Reaches 0 once all frames are written: 10000 frames go in as 4096, 4096, 1808 and then
        // 0.
        const size_t count = std::min(kChunk, frames - at);
        if (count > 0) {
            // The encoder wants one array per channel, so the samples are de-interleaved here.
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = interleaved[(at + i) * size_t(channels) + size_t(c)];
        }
        vorbis_analysis_wrote(&dsp, int(count));  // a count of 0 marks the end of the stream
        at += count;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            // No packet is taken here, because the bitrate manager hands them out below.
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) done = true;
                }
            }
        }
        // Flushes whatever is still held back after the end mark, and sets done in any case so
        // that the loop ends.
        if (count == 0 && !done) {
            while (ogg_stream_flush(&stream, &page) != 0) appendPage(out, page);
            done = true;
        }
    }
    // Torn down in reverse: the block refers to the analysis state, and that state to the info,
    // which therefore goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace soundkit
