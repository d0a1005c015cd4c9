#pragma once
// The sound library under the clips: one OpenAL device and context with 32 channels (sources).
// Samples are decoded whole into OpenAL buffers; streams (Ogg Vorbis or WAV decoded while they play,
// and tracker songs) are fed by one streaming thread. Every function is safe from any thread, and none
// waits for anything but the library's own short lock.
//
// Channel handles are ints, -1 for none. A handle names one play of a sound: its channel in the low
// bits and a generation above them, so once that play has ended, been stopped or been freed, the handle
// can never reach the next sound on the same channel.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace window {

class PcmSource;

class SoundSystem {
    struct Engine;

public:
    static constexpr int kChannels = 32;

    struct Config {
        // The OpenAL device to open; empty for the default one.
        std::string device;
        // Tries every playback device in turn instead of the chosen one alone.
        bool alternativeOutput = false;
        // Mixing buffer length in milliseconds; -1 leaves OpenAL's default.
        int mixBufferMs = -1;
        // Renders into memory on request (renderLoopback) instead of to a sound card.
        bool loopback = false;
        int loopbackRate = 44100;
        // Without the streaming thread, streams are fed only by pumpStreams (for driving the library step
        // by step).
        bool streamingThread = true;
    };

    // A sound decoded whole into memory. Freeing it stops the channels that play it.
    class Sample {
    public:
        ~Sample();
        Sample(const Sample&) = delete;
        Sample& operator=(const Sample&) = delete;
        int defaultFrequency() const { return rate_; }
        // Loop mode of the plays that follow and of those under way.
        void setLooping(bool looping);

    private:
        friend struct SoundSystem::Engine;
        Sample() = default;
        unsigned buffer_ = 0;
        int rate_ = 0;
        bool looping_ = false;
        uint64_t epoch_ = 0;
    };

    // A sound decoded while it plays, on one channel at a time. Freeing it stops that channel.
    class Stream {
    public:
        ~Stream();
        Stream(const Stream&) = delete;
        Stream& operator=(const Stream&) = delete;
        int defaultFrequency() const;
        // Whether its end leads back to its start; read as the end is reached.
        void setLooping(bool looping);

    private:
        friend struct SoundSystem::Engine;
        Stream() = default;
        std::unique_ptr<PcmSource> source_;
        bool looping_ = false;
        int channel_ = -1;
        uint64_t epoch_ = 0;
    };

    struct PlaySettings {
        int volume = 255;     // 0 to 255
        int frequency = 0;    // playback rate in Hz; 0 for the sound's own
        bool plainStereo = false;  // channels straight to the speakers, without panning
    };

    // Opens the device; false when there is none (nothing else works then). True when already started.
    static bool start(const Config& config);
    // Stops every channel and closes the device. Sounds made before stay valid objects but are silent.
    static void stop();
    static bool isStarted();
    // Whether the device mixes: false once nothing has been audible for a moment (a playback device
    // with the streaming thread pauses then), true again as the next sound starts.
    static bool isMixing();

    // Null when the bytes are no WAV or Ogg Vorbis sound (or are damaged) or when not started.
    static std::unique_ptr<Sample> createSample(const uint8_t* bytes, size_t size);
    // A WAV or Ogg Vorbis stream over bytes that must outlive it; null as for samples.
    static std::unique_ptr<Stream> createStream(const uint8_t* bytes, size_t size);
    // A tracker song; the bytes are not needed afterwards.
    static std::unique_ptr<Stream> createSong(const uint8_t* bytes, size_t size);

    // Starts a play on a free channel and returns its handle; -1 when no channel is free.
    static int play(Sample& sample, const PlaySettings& settings);
    // Plays the stream from its start; its earlier play, if any, stops.
    static int play(Stream& stream, const PlaySettings& settings);
    // The handle of the stream's latest play (maybe over by now), or -1.
    static int channelOf(const Stream& stream);

    // True while the play runs, paused or not.
    static bool isPlaying(int channel);
    static bool isPaused(int channel);
    static void setPaused(int channel, bool paused);
    static void stopChannel(int channel);
    static void setVolume(int channel, int volume);
    static void setFrequency(int channel, int frequency);
    // The master volume (0 to 255) of sampled sound effects; streams and songs keep their own volume.
    static void setEffectsVolume(int volume);

    // One round of the streaming thread's work: refills every playing stream.
    static void pumpStreams();
    // With a loopback device: mixes the next frames into out as interleaved stereo floats.
    static void renderLoopback(float* out, int frames);

private:
    static Engine& engine();
};

}  // namespace window
