/*
 * Plays sounds on a fixed set of channels, each an OpenAL source held in a Voice. Samples are
 * decoded whole into one buffer; streams keep a PcmSource that feed decodes piece by piece into
 * cycling buffers. play claims a free channel and returns a handle that stops matching once the
 * channel is freed or reused. The shared state sits in one Engine behind a mutex, where a
 * streaming thread, or the caller through pumpStreams, refills the streams. start must succeed
 * before sounds are made, and sounds made before a stop stay silent after the next start.
 */
#include "toolkit/SoundSystem.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "toolkit/ModulePlayer.h"
#include "toolkit/OggDecoder.h"
#include "toolkit/WavReader.h"

namespace window {
namespace {

constexpr int kIndexBits = 5;
static_assert((1 << kIndexBits) == SoundSystem::kChannels);
// Generations run from 1 up to what still keeps a handle a non-negative int.
constexpr uint32_t kMaxGeneration = (1u << (31 - kIndexBits)) - 1;
constexpr int kStreamBuffers = 4;
// The largest sound decoded whole: a few minutes of stereo at 48 kHz.
constexpr size_t kMaxSampleBytes = size_t{256} << 20;
// A stream's buffers hold 400 ms: refilled every 50 ms, they never run dry. While only samples play,
// the streaming thread looks only for the moment when all have ended.
constexpr auto kStreamingPeriod = std::chrono::milliseconds(50);
constexpr auto kWatchingPeriod = std::chrono::milliseconds(100);
// Nothing audible for this long pauses the device: the last sound's tail leaves its buffer first.
constexpr auto kQuietBeforePause = std::chrono::milliseconds(200);
// The mixing rate of the sound library the game was made for.
constexpr int kMixingRate = 22050;
constexpr float kMinPitch = 1.0f / 256.0f;
constexpr float kMaxPitch = 255.0f;

int clampVolume(int volume) { return std::clamp(volume, 0, 255); }

// Anything but mono is taken as stereo and anything but 8 bits as 16, so a source must keep to the
// ranges of PcmFormat.
ALenum alFormat(const PcmFormat& format) {
    if (format.channels == 1) return format.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
    return format.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// The reader is chosen by content. Data that one reader recognizes but cannot open gives null; the
// other is not tried.
std::unique_ptr<PcmSource> openPcm(const uint8_t* bytes, size_t size) {
    if (WavReader::recognizes(bytes, size)) return WavReader::open(bytes, size);
    if (OggDecoder::recognizes(bytes, size)) return OggDecoder::open(bytes, size);
    return nullptr;
}

// One channel: an OpenAL source and, for streams, the buffers it cycles through.
struct Voice {
    // 0 until createContext has made it, which tells closeDevice which voices need no cleaning up.
    ALuint source = 0;
    uint32_t generation = 0;  // of the play on the channel; 0 while it is free
    bool paused = false;
    bool effect = false;      // a sample, under the effects master volume
    int volume = 255;
    // Frequencies are turned into OpenAL pitch by dividing by this.
    int rate = 0;             // the sound's own rate
    SoundSystem::Sample* sample = nullptr;
    SoundSystem::Stream* stream = nullptr;
    std::array<ALuint, kStreamBuffers> buffers{};
    std::vector<ALuint> idle;  // stream buffers not queued on the source
    bool drained = false;      // the stream has delivered its last frame

    // The low 5 bits hold the channel index and the rest the generation: generation 3 on channel 2
    // gives 3 * 32 + 2 = 98.
    int handle(size_t index) const { return static_cast<int>((generation << kIndexBits) | index); }
    ALint state() const {
        ALint state = AL_INITIAL;
        alGetSourcei(source, AL_SOURCE_STATE, &state);
        return state;
    }
    // The play has come to its end by itself.
    bool ended() const {
        // A paused play never counts as ended, so acquire cannot take its channel away.
        if (paused) return false;
        const ALint s = state();
        if (s == AL_PLAYING || s == AL_PAUSED) return false;
        // A stream that ran dry before its end is restarted by the next refill.
        return sample != nullptr || drained;
    }
};

}  // namespace

// Shared by the callers and the streaming thread. The helpers up to owns expect the mutex to be
// held, except streamingLoop, which takes it itself; makeSample and the methods after it lock it
// themselves.
struct SoundSystem::Engine {
    std::mutex mutex;
    bool started = false;
    // Goes up with each successful start. A sound remembers the value it was made under, so its
    // OpenAL names are never used on a later device.
    uint64_t epoch = 0;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    LPALCDEVICEPAUSESOFT pauseDevice = nullptr;
    LPALCDEVICERESUMESOFT resumeDevice = nullptr;
    // While nothing is audible the device mixes nothing: its thread sleeps, and so does the streamer.
    bool devicePaused = false;
    bool directChannels = false;
    std::array<Voice, kChannels> voices;
    // One counter for all channels, so a reused channel gets a generation different from its last
    // one until the counter wraps.
    uint32_t lastGeneration = 0;
    int effectsVolume = 255;
    std::vector<uint8_t> scratch;
    std::thread streamer;
    std::condition_variable streamerWake;
    bool streamerStop = false;
    // Remembers a wake-up that comes while the streaming thread is not waiting, which a
    // notification alone would lose.
    bool streamerKick = false;

    Voice* lookup(int channel) {
        if (!started || channel < 0) return nullptr;
        // Handle 98 gives index 98 & 31 = 2 and generation 98 >> 5 = 3. It matches only while
        // channel 2 still carries generation 3. Handles below 32 have generation 0, the mark of a
        // free channel, and are refused.
        Voice& voice = voices[static_cast<size_t>(channel) & (kChannels - 1)];
        const uint32_t generation = static_cast<uint32_t>(channel) >> kIndexBits;
        return generation != 0 && voice.generation == generation ? &voice : nullptr;
    }

    void free(Voice& voice) {
        // The source has to stop first, since OpenAL refuses to change the buffer of a playing
        // source. Setting buffer 0 then also releases everything queued.
        alSourceStop(voice.source);
        alSourcei(voice.source, AL_BUFFER, 0);
        voice.generation = 0;
        voice.paused = false;
        voice.sample = nullptr;
        voice.stream = nullptr;
        voice.drained = false;
        // With the queue released, all stream buffers are idle again. Assigning the full list
        // avoids listing any of them twice.
        voice.idle.assign(voice.buffers.begin(), voice.buffers.end());
    }

    // A free channel (one whose play has ended counts as free) with a new generation, or null.
    Voice* acquire(size_t& index) {
        for (size_t i = 0; i < voices.size(); ++i) {
            Voice& voice = voices[i];
            // Nothing frees a voice at the moment its sound ends; the channel is recovered here,
            // when a new play needs it.
            if (voice.generation != 0 && !voice.ended()) continue;
            free(voice);
            // Wraps to 1, not 0, because 0 marks a free channel.
            lastGeneration = lastGeneration >= kMaxGeneration ? 1 : lastGeneration + 1;
            voice.generation = lastGeneration;
            index = i;
            return &voice;
        }
        return nullptr;
    }

    void applyGain(const Voice& voice) const {
        float gain = static_cast<float>(voice.volume) / 255.0f;
        // A sample at volume 128 under an effects volume of 128 gets 0.502 * 0.502, about 0.25.
        // Streams ignore the effects volume.
        if (voice.effect) gain *= static_cast<float>(effectsVolume) / 255.0f;
        alSourcef(voice.source, AL_GAIN, gain);
    }

    static void applyFrequency(const Voice& voice, int frequency) {
        float pitch = 1.0f;
        // 11025 on a sound of 22050 gives pitch 0.5, half speed and an octave lower. A frequency
        // of 0 or less keeps the sound's own rate.
        if (frequency > 0 && voice.rate > 0) pitch = static_cast<float>(frequency) / static_cast<float>(voice.rate);
        alSourcef(voice.source, AL_PITCH, std::clamp(pitch, kMinPitch, kMaxPitch));
    }

    // The voice's effect and rate must be set before this call, as the gain and the pitch are
    // worked out from them.
    void configure(Voice& voice, const PlaySettings& settings) {
        voice.volume = clampVolume(settings.volume);
        applyGain(voice);
        applyFrequency(voice, settings.frequency);
        // Set either way, because a source keeps the value from the play before.
        if (directChannels) alSourcei(voice.source, AL_DIRECT_CHANNELS_SOFT, settings.plainStereo ? AL_TRUE : AL_FALSE);
    }

    // Up to frames frames of the stream into the scratch area; at its end a looping stream starts over.
    size_t readStream(Stream& stream, size_t frames) {
        PcmSource& source = *stream.source_;
        const size_t frameBytes = source.format().frameBytes();
        // One area serves all streams, so its content is good only until the next call; feed
        // copies it into an OpenAL buffer at once.
        scratch.resize(frames * frameBytes);
        size_t filled = 0;
        bool rewound = false;
        // A looping stream of 1000 frames asked for 4410 is read four times in full and then for
        // 410 frames, so short loops join without a gap. Only a rewind followed by another read of
        // nothing ends it.
        while (filled < frames) {
            const size_t got = source.read(scratch.data() + filled * frameBytes, frames - filled);
            if (got > 0) {
                filled += got;
                rewound = false;
                continue;
            }
            // An empty stream ends even when it loops.
            if (!stream.looping_ || rewound || !source.rewind()) break;
            rewound = true;
        }
        return filled;
    }

    // Takes back the buffers the source has played, refills and queues them, and (re)starts the source
    // when it is not paused and has something to play.
    void feed(Voice& voice) {
        ALint processed = 0;
        alGetSourcei(voice.source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0; --processed) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(voice.source, 1, &buffer);
            voice.idle.push_back(buffer);
        }
        const PcmFormat format = voice.stream->source_->format();
        // A tenth of a second, but at least 1024 frames: 22050 Hz gives 2205 frames, while 8000 Hz
        // gives 1024, or 128 ms.
        const size_t chunkFrames = static_cast<size_t>(std::max(1024, format.rate / 10));
        while (!voice.drained && !voice.idle.empty()) {
            const size_t frames = readStream(*voice.stream, chunkFrames);
            // A short last chunk is still queued, and the end shows only when a read gives
            // nothing. What is queued then plays out before ended reports true.
            if (frames == 0) {
                voice.drained = true;
                break;
            }
            // Which idle buffer is taken does not matter: OpenAL plays them in the order they are
            // queued.
            const ALuint buffer = voice.idle.back();
            voice.idle.pop_back();
            alBufferData(buffer, alFormat(format), scratch.data(), static_cast<ALsizei>(frames * format.frameBytes()),
                         format.rate);
            alSourceQueueBuffers(voice.source, 1, &buffer);
        }
        ALint queued = 0;
        alGetSourcei(voice.source, AL_BUFFERS_QUEUED, &queued);
        // The state is checked because alSourcePlay on a playing source would start it over from
        // the beginning of its queue.
        if (!voice.paused && queued > 0 && voice.state() != AL_PLAYING) alSourcePlay(voice.source);
    }

    void pump() {
        if (!started) return;
        for (Voice& voice : voices) {
            // Paused streams are filled too, so they have data ready when they resume; feed does
            // not start them.
            if (voice.generation != 0 && voice.stream) feed(voice);
        }
    }

    enum class Playing { nothing, samples, streams };
    // One stream outranks any number of samples, because it needs the shorter refill period.
    // Paused and ended voices do not count, so a fully paused program lets the device sleep.
    Playing playing() const {
        Playing what = Playing::nothing;
        for (const Voice& voice : voices) {
            if (voice.generation == 0 || voice.paused || voice.ended()) continue;
            if (voice.stream) return Playing::streams;
            what = Playing::samples;
        }
        return what;
    }

    // Before a source starts: the device mixes again, and the streamer watches the play.
    void wake() {
        // The device must run again before the source is started, or the play would make no
        // progress.
        if (devicePaused) {
            resumeDevice(device);
            devicePaused = false;
        }
        streamerKick = true;
        streamerWake.notify_all();
    }

    // Each pass refills the streams, looks at what is audible and picks how long to sleep. The
    // waits release the mutex, which lets the other calls in between passes.
    void streamingLoop() {
        std::unique_lock<std::mutex> lock(mutex);
        auto lastAudible = std::chrono::steady_clock::now();
        const auto woken = [this] { return streamerStop || streamerKick; };
        while (!streamerStop) {
            pump();
            const Playing what = playing();
            const auto now = std::chrono::steady_clock::now();
            // After a sample's last audible pass at 0 ms, the pass at 100 ms keeps waiting and the
            // one at 200 ms pauses the device.
            if (what != Playing::nothing) lastAudible = now;
            if (what == Playing::streams) {
                streamerWake.wait_for(lock, kStreamingPeriod, woken);
            } else if (now - lastAudible < kQuietBeforePause || !pauseDevice) {
                // Without the pause extension the thread stays on this timed wait even when all is
                // quiet.
                streamerWake.wait_for(lock, kWatchingPeriod, woken);
            } else {
                if (!devicePaused) pauseDevice(device);
                devicePaused = true;
                // This wait has no time limit: only wake or stop ends it.
                streamerWake.wait(lock, woken);
            }
            streamerKick = false;
        }
    }

    // Opens one of three kinds of device: a loopback that mixes only on request, the configured or
    // default one, or, for alternativeOutput, the first in the list that opens, whatever
    // config.device names.
    bool openDevice(const Config& config) {
        if (config.loopback) {
            // The loopback functions belong to an extension, so they are looked up at run time.
            auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!openLoopback || !renderSamples) return false;
            device = openLoopback(nullptr);
            return device != nullptr;
        }
        if (!config.alternativeOutput) {
            device = alcOpenDevice(config.device.empty() ? nullptr : config.device.c_str());
            return device != nullptr;
        }
        // The list is a run of NUL-terminated names ending in an empty one.
        const ALCenum listing = alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT") ? ALC_ALL_DEVICES_SPECIFIER
                                                                                         : ALC_DEVICE_SPECIFIER;
        for (const ALCchar* name = alcGetString(nullptr, listing); name && *name;
             name += std::char_traits<ALCchar>::length(name) + 1) {
            device = alcOpenDevice(name);
            if (device) return true;
        }
        return false;
    }

    bool createContext(const Config& config) {
        std::vector<ALCint> attributes;
        if (config.loopback) {
            attributes = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                          ALC_FREQUENCY, config.loopbackRate};
        } else {
            attributes = {ALC_FREQUENCY, kMixingRate};
            // ALC_REFRESH counts updates per second: 20 ms becomes 50. More than 1000 ms would
            // divide to 0 and is raised to 1.
            if (config.mixBufferMs > 0)
                attributes.insert(attributes.end(), {ALC_REFRESH, std::max(1, 1000 / config.mixBufferMs)});
        }
        if (alcIsExtensionPresent(device, "ALC_SOFT_HRTF")) attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE});
        // The attributes are pairs of name and value, and a 0 ends the list.
        attributes.push_back(0);
        context = alcCreateContext(device, attributes.data());
        if (!context || !alcMakeContextCurrent(context)) return false;
        // A loopback device is left out, as it mixes only when renderLoopback asks.
        if (!config.loopback && alcIsExtensionPresent(device, "ALC_SOFT_pause_device")) {
            pauseDevice = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device, "alcDevicePauseSOFT"));
            resumeDevice = reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device, "alcDeviceResumeSOFT"));
            // Pausing is used only together with resuming; otherwise a paused device would stay
            // silent for good.
            if (!resumeDevice) pauseDevice = nullptr;
        }
        directChannels = alIsExtensionPresent("AL_SOFT_direct_channels");
        alDistanceModel(AL_NONE);
        // Clears any older error, so that the check in the loop speaks only for the sources and
        // buffers made there.
        alGetError();
        for (Voice& voice : voices) {
            alGenSources(1, &voice.source);
            alGenBuffers(kStreamBuffers, voice.buffers.data());
            if (alGetError() != AL_NO_ERROR) return false;
            // Every channel plays at the listener: no positioning, no distance.
            alSourcei(voice.source, AL_SOURCE_RELATIVE, AL_TRUE);
            alSource3f(voice.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
            voice.generation = 0;
            voice.idle.assign(voice.buffers.begin(), voice.buffers.end());
        }
        return true;
    }

    // Also cleans up after a start that failed halfway, so each part is checked before it is
    // released. Sources go before their buffers, since OpenAL does not delete a buffer in use, and
    // the context is made not current before it is destroyed.
    void closeDevice() {
        for (Voice& voice : voices) {
            if (voice.source) {
                free(voice);
                alDeleteSources(1, &voice.source);
                alDeleteBuffers(kStreamBuffers, voice.buffers.data());
            }
            voice = Voice();
        }
        if (context) {
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context);
        }
        if (device) alcCloseDevice(device);
        context = nullptr;
        device = nullptr;
        renderSamples = nullptr;
        pauseDevice = nullptr;
        resumeDevice = nullptr;
        devicePaused = false;
    }

    // True when the sound belongs to the device open now.
    bool owns(uint64_t soundEpoch) const { return started && soundEpoch == epoch; }

    std::unique_ptr<Sample> makeSample(const PcmFormat& format, const std::vector<uint8_t>& pcm) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!started) return nullptr;
        std::unique_ptr<Sample> sample(new Sample);
        alGetError();
        alGenBuffers(1, &sample->buffer_);
        if (alGetError() != AL_NO_ERROR) return nullptr;
        // OpenAL copies the data, so the caller's vector may go afterwards.
        alBufferData(sample->buffer_, alFormat(format), pcm.data(), static_cast<ALsizei>(pcm.size()), format.rate);
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &sample->buffer_);
            return nullptr;
        }
        sample->rate_ = format.rate;
        sample->epoch_ = epoch;
        return sample;
    }

    std::unique_ptr<Stream> makeStream(std::unique_ptr<PcmSource> source) {
        // Lets createStream and createSong pass on the null of a failed open.
        if (!source) return nullptr;
        std::lock_guard<std::mutex> lock(mutex);
        if (!started) return nullptr;
        std::unique_ptr<Stream> stream(new Stream);
        stream->source_ = std::move(source);
        stream->epoch_ = epoch;
        return stream;
    }

    void forget(Sample& sample) {
        std::lock_guard<std::mutex> lock(mutex);
        // After a stop the buffer has gone with its device, and its name may belong to another
        // sound on a new one.
        if (!owns(sample.epoch_)) return;
        for (Voice& voice : voices) {
            // Voices let go first: OpenAL keeps a buffer that is still attached, and the voice
            // would point to a destroyed sample.
            if (voice.sample == &sample) free(voice);
        }
        alDeleteBuffers(1, &sample.buffer_);
    }

    void forget(Stream& stream) {
        // Holding the lock keeps the streaming thread out of feed, so the stream's source is not
        // destroyed while being read.
        std::lock_guard<std::mutex> lock(mutex);
        if (!owns(stream.epoch_)) return;
        for (Voice& voice : voices) {
            if (voice.stream == &stream) free(voice);
        }
    }

    void setLooping(Sample& sample, bool looping) {
        std::lock_guard<std::mutex> lock(mutex);
        // Kept for later plays even when the sample's device is closed; the loop below changes the
        // plays under way.
        sample.looping_ = looping;
        if (!owns(sample.epoch_)) return;
        for (Voice& voice : voices) {
            if (voice.generation != 0 && voice.sample == &sample)
                alSourcei(voice.source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
        }
    }

    void setLooping(Stream& stream, bool looping) {
        std::lock_guard<std::mutex> lock(mutex);
        // The flag alone is enough, since readStream looks at it when the source runs out. A play
        // already drained does not start again.
        stream.looping_ = looping;
    }

    // A sample can play on several channels at once, as they share its buffer. Returns -1 when all
    // channels are busy or the sample is from before the last stop.
    int play(Sample& sample, const PlaySettings& settings) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!owns(sample.epoch_)) return -1;
        size_t index = 0;
        Voice* voice = acquire(index);
        if (!voice) return -1;
        voice->sample = &sample;
        voice->effect = true;
        voice->rate = sample.rate_;
        alSourcei(voice->source, AL_BUFFER, static_cast<ALint>(sample.buffer_));
        alSourcei(voice->source, AL_LOOPING, sample.looping_ ? AL_TRUE : AL_FALSE);
        configure(*voice, settings);
        wake();
        alSourcePlay(voice->source);
        return voice->handle(index);
    }

    int play(Stream& stream, const PlaySettings& settings) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!owns(stream.epoch_)) return -1;
        // A stream has a single read position, so it plays on one channel at a time; a new play
        // ends the earlier one.
        if (Voice* earlier = lookup(stream.channel_)) free(*earlier);
        stream.channel_ = -1;
        // Rewound before a channel is claimed, so a source that cannot start over takes none.
        if (!stream.source_->rewind()) return -1;
        size_t index = 0;
        Voice* voice = acquire(index);
        if (!voice) return -1;
        voice->stream = &stream;
        voice->effect = false;
        voice->rate = stream.source_->format().rate;
        // The channel may have looped a sample before. Looping here would repeat the queue, and no
        // buffer would count as processed for feed to refill.
        alSourcei(voice->source, AL_LOOPING, AL_FALSE);
        configure(*voice, settings);
        wake();
        // Fills the first buffers and starts the source right away, without waiting for the
        // streaming thread.
        feed(*voice);
        stream.channel_ = voice->handle(index);
        return stream.channel_;
    }

    int channelOf(const Stream& stream) {
        std::lock_guard<std::mutex> lock(mutex);
        // The handle of the last play, which may have ended since; isPlaying tells.
        return stream.channel_;
    }

    void setPaused(int channel, bool paused) {
        std::lock_guard<std::mutex> lock(mutex);
        Voice* voice = lookup(channel);
        if (!voice || voice->ended() || voice->paused == paused) return;
        // Has to change before feed below, which starts only voices that are not paused.
        voice->paused = paused;
        if (paused) {
            alSourcePause(voice->source);
            return;
        }
        wake();
        if (voice->stream) feed(*voice);
        else alSourcePlay(voice->source);
    }
};

SoundSystem::Engine& SoundSystem::engine() {
    // Never destroyed: clips may still be freed while the program exits.
    static Engine* instance = new Engine;
    return *instance;
}

SoundSystem::Sample::~Sample() { engine().forget(*this); }
void SoundSystem::Sample::setLooping(bool looping) { engine().setLooping(*this, looping); }

SoundSystem::Stream::~Stream() { engine().forget(*this); }
int SoundSystem::Stream::defaultFrequency() const { return source_->format().rate; }
void SoundSystem::Stream::setLooping(bool looping) { engine().setLooping(*this, looping); }

// Returns true without looking at config when already started. Without config.streamingThread, the
// caller has to keep streams going through pumpStreams.
bool SoundSystem::start(const Config& config) {
    Engine& e = engine();
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        if (e.started) return true;
        if (!e.openDevice(config) || !e.createContext(config)) {
            e.closeDevice();
            return false;
        }
        e.started = true;
        ++e.epoch;
        e.effectsVolume = 255;
        e.streamerStop = false;
    }
    if (config.streamingThread) e.streamer = std::thread([&e] { e.streamingLoop(); });
    return true;
}

// Sounds may outlive this call: their destructors then find that no open device owns them and
// leave OpenAL alone.
void SoundSystem::stop() {
    Engine& e = engine();
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        // Set under the lock, so the thread cannot miss it between its check and its wait.
        e.streamerStop = true;
    }
    e.streamerWake.notify_all();
    // Joined without the lock, because the thread needs the mutex to return from its wait.
    if (e.streamer.joinable()) e.streamer.join();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (!e.started) return;
    e.closeDevice();
    e.started = false;
}

bool SoundSystem::isStarted() {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.started;
}

bool SoundSystem::isMixing() {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.started && !e.devicePaused;
}

std::unique_ptr<SoundSystem::Sample> SoundSystem::createSample(const uint8_t* bytes, size_t size) {
    std::unique_ptr<PcmSource> source = openPcm(bytes, size);
    if (!source) return nullptr;
    // Decoding needs no lock: the streaming thread goes on meanwhile.
    std::vector<uint8_t> pcm;
    // Sound beyond 256 MiB of PCM, or without a single frame, gives null.
    if (!source->readAll(pcm, kMaxSampleBytes) || pcm.empty()) return nullptr;
    return engine().makeSample(source->format(), pcm);
}

std::unique_ptr<SoundSystem::Stream> SoundSystem::createStream(const uint8_t* bytes, size_t size) {
    return engine().makeStream(openPcm(bytes, size));
}

std::unique_ptr<SoundSystem::Stream> SoundSystem::createSong(const uint8_t* bytes, size_t size) {
    return engine().makeStream(ModulePlayer::open(bytes, size));
}

int SoundSystem::play(Sample& sample, const PlaySettings& settings) { return engine().play(sample, settings); }
int SoundSystem::play(Stream& stream, const PlaySettings& settings) { return engine().play(stream, settings); }
int SoundSystem::channelOf(const Stream& stream) { return engine().channelOf(stream); }

bool SoundSystem::isPlaying(int channel) {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    Voice* voice = e.lookup(channel);
    // A paused play still counts as playing; isPaused tells them apart.
    return voice && !voice->ended();
}

bool SoundSystem::isPaused(int channel) {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    Voice* voice = e.lookup(channel);
    return voice && voice->paused;
}

void SoundSystem::setPaused(int channel, bool paused) { engine().setPaused(channel, paused); }

void SoundSystem::stopChannel(int channel) {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (Voice* voice = e.lookup(channel)) e.free(*voice);
}

void SoundSystem::setVolume(int channel, int volume) {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (Voice* voice = e.lookup(channel)) {
        voice->volume = clampVolume(volume);
        e.applyGain(*voice);
    }
}

void SoundSystem::setFrequency(int channel, int frequency) {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    // A frequency of 0 or less brings back the sound's own rate.
    if (Voice* voice = e.lookup(channel)) Engine::applyFrequency(*voice, frequency);
}

void SoundSystem::setEffectsVolume(int volume) {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (!e.started) return;
    e.effectsVolume = clampVolume(volume);
    for (const Voice& voice : e.voices) {
        // Later samples pick up the new level in configure; start sets it back to 255.
        if (voice.generation != 0 && voice.effect) e.applyGain(voice);
    }
}

void SoundSystem::pumpStreams() {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    // A caller without the streaming thread must come back well within the 400 ms that the buffers
    // hold.
    e.pump();
}

void SoundSystem::renderLoopback(float* out, int frames) {
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    // Leaves out untouched unless a loopback device is open. Its format is stereo float, so out
    // needs room for 2 * frames values.
    if (e.started && e.renderSamples) e.renderSamples(e.device, out, frames);
}

}  // namespace window
