#pragma once
// FastTracker 2 extended modules (.xm): the tracker-song form of the game's sounds. A module holds
// instruments of one 16-bit sample each, patterns of rows by channels, and the order they play in.

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace soundkit {

struct XmSample {
    std::vector<int16_t> data;
    bool loop = false;
    uint32_t loopStart = 0, loopLength = 0;  // in samples
    int volume = 64;                         // 0..64
    int finetune = 0;                        // -128..127
    int relativeNote = 0;                    // semitones from C-4 at 8363 Hz
    int panning = 128;
};

struct XmInstrument {
    std::string name;
    XmSample sample;
    // Volume envelope points (tick, 0..64); empty means none. The envelope holds at `sustain`
    // while the note is held.
    std::vector<std::pair<int, int>> envelope;
    int sustain = -1;
    int fadeout = 0;
};

struct XmCell {
    uint8_t note = 0;        // 1 = C-0 ... 96 = B-7, 97 = key off, 0 = none
    uint8_t instrument = 0;  // 1-based, 0 = none
    uint8_t volume = 0;      // volume column: 0x10 + 0..64 sets the volume, 0 = none
    uint8_t effect = 0, param = 0;
};

struct XmPattern {
    int rows = 64;
    int channels = 0;
    std::vector<XmCell> cells;

    XmPattern(int rowCount, int channelCount)
        : rows(rowCount), channels(channelCount), cells(size_t(rowCount * channelCount)) {}
    XmCell& at(int row, int channel) { return cells[size_t(row * channels + channel)]; }
    const XmCell& at(int row, int channel) const { return cells[size_t(row * channels + channel)]; }
};

struct XmModule {
    std::string name;
    int channels = 4;
    int speed = 6;  // ticks per row
    int bpm = 125;
    std::vector<int> order;
    int restart = 0;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;

    std::vector<uint8_t> encode() const;
};

// The XM note number of a MIDI note number (MIDI 60, middle C, is C-4: XM note 49).
inline uint8_t xmNote(int midi) {
    return uint8_t(midi - 11);
}
// The sample rate whose C-4 plays at the pitch the sample holds at that rate with relative note 0.
constexpr int kXmBaseRate = 8363;

}  // namespace soundkit
