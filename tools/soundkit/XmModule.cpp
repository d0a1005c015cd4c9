/*
 * Serialises a tracker module into the bytes of an .xm file. The module header with its order
 * table comes first, then the patterns, then each instrument followed directly by its sample. All
 * of it is appended to one writer, so the order of the calls is the file layout, and a size that
 * is not known beforehand is patched in later.
 */
#include "tools/soundkit/XmModule.h"

#include <algorithm>
#include <stdexcept>

namespace soundkit {

namespace {

class Writer {
public:
    std::vector<uint8_t> bytes;

    // Keeps the low 8 bits, so a negative value is stored in two's complement.
    void u8(int v) { bytes.push_back(uint8_t(v)); }
    void u16(uint32_t v) {
        u8(int(v & 0xFF));
        u8(int(v >> 8 & 0xFF));
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // Always writes exactly `size` bytes, cutting long text and padding short text, because the
    // fields around it sit at fixed offsets.
    void text(const std::string& s, size_t size, char pad = '\0') {
        for (size_t i = 0; i < size; ++i) u8(i < s.size() ? s[i] : pad);
    }
    void zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    size_t size() const { return bytes.size(); }
    void patch16(size_t at, uint32_t v) {
        bytes[at] = uint8_t(v);
        bytes[at + 1] = uint8_t(v >> 8);
    }
};

constexpr uint32_t kHeaderSize = 276;      // from the header-size field to the end of the order table
constexpr uint32_t kInstrumentSize = 263;  // what FastTracker 2 writes, padding included
constexpr uint32_t kSampleHeaderSize = 40;

void writePattern(Writer& w, const XmPattern& p) {
    // The length of the pattern header: 4 + 1 + 2 + 2 bytes.
    w.u32(9);
    w.u8(0);
    w.u16(uint32_t(p.rows));
    const size_t sizeAt = w.size();
    // A placeholder for the packed size, filled in once the cells are written.
    w.u16(0);
    const size_t start = w.size();
    for (int row = 0; row < p.rows; ++row)
        for (int ch = 0; ch < p.channels; ++ch) {
            // Packed cells: a flag byte says which of the five fields follow.
            const XmCell& c = p.at(row, ch);
            // Bit 0x80 marks a packed cell. Note 49, instrument 1 and volume 0x50 give 0x87 and
            // three more bytes; an empty cell is the single byte 0x80.
            const int flags = 0x80 | (c.note ? 1 : 0) | (c.instrument ? 2 : 0) | (c.volume ? 4 : 0) |
                              (c.effect ? 8 : 0) | (c.param ? 16 : 0);
            w.u8(flags);
            if (c.note) w.u8(c.note);
            if (c.instrument) w.u8(c.instrument);
            if (c.volume) w.u8(c.volume);
            if (c.effect) w.u8(c.effect);
            if (c.param) w.u8(c.param);
        }
    w.patch16(sizeAt, uint32_t(w.size() - start));
}

void writeInstrument(Writer& w, const XmInstrument& in) {
    const size_t start = w.size();
    w.u32(kInstrumentSize);
    w.text(in.name, 22);
    w.u8(0);
    w.u16(1);
    w.u32(kSampleHeaderSize);
    w.zeros(96);  // every note plays sample 0
    if (in.envelope.size() > 12) throw std::runtime_error("an XM envelope has at most 12 points");
    // The table has 12 slots whatever the number of points; unused ones are zero.
    for (size_t i = 0; i < 12; ++i) {
        w.u16(i < in.envelope.size() ? uint32_t(in.envelope[i].first) : 0);
        w.u16(i < in.envelope.size() ? uint32_t(in.envelope[i].second) : 0);
    }
    w.zeros(48);  // no panning envelope
    w.u8(int(in.envelope.size()));
    w.u8(0);
    // A sustain of -1 is written as 0; the flag bit 2 below tells whether the point counts.
    w.u8(std::max(0, in.sustain));
    w.u8(0);
    w.u8(0);
    w.zeros(3);
    w.u8(in.envelope.empty() ? 0 : (1 | (in.sustain >= 0 ? 2 : 0)));
    w.u8(0);
    w.zeros(4);  // no auto-vibrato
    w.u16(uint32_t(in.fadeout));
    // Pads the 241 bytes written so far to 263. A field added above has to stay within that room,
    // or the unsigned difference wraps round.
    w.zeros(kInstrumentSize - (w.size() - start));

    const XmSample& s = in.sample;
    // Lengths and loop points are in bytes here, two per sample: 2000 samples are written as 4000.
    w.u32(uint32_t(s.data.size() * 2));
    w.u32(s.loop ? s.loopStart * 2 : 0);
    w.u32(s.loop ? s.loopLength * 2 : 0);
    w.u8(s.volume);
    w.u8(s.finetune & 0xFF);
    w.u8((s.loop ? 1 : 0) | 0x10);
    w.u8(s.panning);
    w.u8(s.relativeNote & 0xFF);
    w.u8(0);
    w.text(in.name, 22);
    // Sample data is stored as differences between neighbours.
    int16_t previous = 0;
    for (int16_t v : s.data) {
        // The difference wraps at 16 bits and the reader's sum wraps back: from 30000 to -30000 is
        // -60000, stored as 5536.
        w.u16(uint16_t(int16_t(v - previous)));
        previous = v;
    }
}

}  // namespace

std::vector<uint8_t> XmModule::encode() const {
    if (order.empty() || order.size() > 256 || patterns.empty() || instruments.empty() || channels < 1 ||
        channels > 32)
        throw std::runtime_error(
            "an XM module needs 1 to 256 orders, patterns, instruments and 1 to 32 channels");
    Writer w;
    w.text("Extended Module: ", 17);
    w.text(name, 20);
    w.u8(0x1A);
    w.text("quenwick contentgen", 20);
    w.u16(0x0104);
    w.u32(kHeaderSize);
    w.u16(uint32_t(order.size()));
    w.u16(uint32_t(restart));
    w.u16(uint32_t(channels));
    w.u16(uint32_t(patterns.size()));
    w.u16(uint32_t(instruments.size()));
    w.u16(1);  // linear frequency table
    w.u16(uint32_t(speed));
    w.u16(uint32_t(bpm));
    for (size_t i = 0; i < 256; ++i) w.u8(i < order.size() ? order[i] : 0);
    for (const XmPattern& p : patterns) {
        // The cells carry no channel number, so a pattern of another width would be read out of
        // step.
        if (p.channels != channels) throw std::runtime_error("pattern with a different channel count");
        writePattern(w, p);
    }
    for (const XmInstrument& in : instruments) writeInstrument(w, in);
    return w.bytes;
}

}  // namespace soundkit
