/*
 * Turns clip operations into requests for the main thread and carries them out there on
 * SoundSystem. A request holds a counted reference to its clip, and runRequest hands it to the
 * matching safe operation, which takes gMutex and checks s_bInitialized again before touching a
 * channel. Samples and streams remember their channel in channel_, while a song's channel is
 * looked up from its stream each time. Loading posts a stop with the lock free, then frees the old
 * sound and opens the new one under the lock. An unloaded clip that still has its name is loaded
 * again by the next play or loop.
 */
#include "toolkit/AudioClip.h"

#include <cstdio>

#include "corelib/lang/Exception.h"
#include "corelib/lang/Lock.h"
#include "corelib/lang/ResourceFile.h"
#include "corelib/platform/MainTask.h"
#include "corelib/platform/Platform.h"

namespace window {

lang::Object& AudioClip::gMutex = *new lang::Object;
std::atomic<bool> AudioClip::s_bInitialized{false};

namespace {

// 268,435,456 bytes; a longer file is refused whole, not cut short.
constexpr size_t kMaxSoundFileBytes = size_t{256} << 20;

// Signalled by the main thread when it has run a request that another thread posted; the poster waits
// for it a few milliseconds, so that its request has usually run when it goes on.
SemaphoreHandle requestDone() {
    // One semaphore serves all posting threads, and a signal that comes after its poster gave up
    // can satisfy a later wait. A wait that succeeds is therefore no proof that the caller's own
    // request has run.
    static SemaphoreHandle semaphore = CreateBinarySemaphore();
    return semaphore;
}
constexpr unsigned long kRequestWaitMs = 5;

// The data-container item of that name (given without its "+"), or null.
lang::Ref<lang::ResourceItem> containerItem(const lang::String& name) {
    lang::ResourceFile* container = getResourceFile();
    if (!container) return {};
    try {
        return lang::Ref<lang::ResourceItem>::adopt(container->getResource(name, false));
    } catch (lang::Exception* e) {
        // The exception arrives as a pointer and is released here, so a lookup that throws ends as
        // an empty reference, like a missing container.
        e->release();
        return {};
    }
}

bool readSoundFile(const lang::String& path, std::vector<uint8_t>& out) {
    std::FILE* file = std::fopen(path.toUtf8().c_str(), "rb");
    if (!file) return false;
    out.clear();
    uint8_t chunk[65536];
    bool ok = true;
    for (;;) {
        const size_t got = std::fread(chunk, 1, sizeof chunk, file);
        // Subtracting from the limit cannot wrap, because out never grows past it. A file of
        // exactly the limit passes: the last read gets 0 bytes with 0 left.
        if (got > kMaxSoundFileBytes - out.size()) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + got);
        // A short read means the end of the file or an error, and only ferror tells them apart.
        if (got < sizeof chunk) {
            ok = !std::ferror(file);
            break;
        }
    }
    std::fclose(file);
    return ok && !out.empty();
}

}  // namespace

AudioClip::AudioClip() = default;

AudioClip::~AudioClip() { unload(); }

void AudioClip::pause() { post(kQWCoClipPause); }
void AudioClip::play() { post(kQWCoClipPlay); }
void AudioClip::loop() { post(kQWCoClipLoop); }
void AudioClip::stop() { post(kQWCoClipStop); }

void AudioClip::post(int kind) {
    if (!s_bInitialized) return;
    // The main thread never waits: its request runs when its loop gets to it.
    SemaphoreHandle done = platform::IsMainThread() ? nullptr : requestDone();
    // The request holds the clip until it has run (or been dropped by a closed main loop).
    lang::Ref<AudioClip> clip = lang::Ref<AudioClip>::retain(this);
    platform::PostToMainTask([clip, kind, done] {
        runRequest(kind, clip.get());
        SignalSemaphore(done);
    });
    // The time limit turns a main thread that is busy, or blocked on a lock the caller holds, into
    // a short delay instead of a deadlock.
    if (done) WaitForSingleObject(done, kRequestWaitMs);
}

void AudioClip::runRequest(int kind, AudioClip* clip) {
    switch (kind) {
    case kQWCoClipLoop: clip->safeLoop(); break;
    case kQWCoClipPause: clip->safePause(); break;
    case kQWCoClipPlay: clip->safePlay(); break;
    case kQWCoClipStop: clip->safeStop(); break;
    default: break;
    }
}

// Pitch 1.5 on a 44100 Hz sound gives 66150. The negated test also sends NaN to 0, and the upper
// cap keeps the conversion to int in range.
int AudioClip::frequency() const {
    const double hz = static_cast<double>(pitch_) * defaultFrequency_;
    if (!(hz > 0.0)) return 0;
    return hz > 1e9 ? 1000000000 : static_cast<int>(hz);
}

SoundSystem::PlaySettings AudioClip::settings(bool plainStereo) const {
    SoundSystem::PlaySettings settings;
    // The initial volume of -1 means none was set and plays at 255. A pitch of exactly 1 leaves
    // the frequency at 0 instead of passing a computed rate.
    settings.volume = volume_ < 0 ? 255 : volume_;
    settings.frequency = pitch_ != 1.0f ? frequency() : 0;
    settings.plainStereo = plainStereo;
    return settings;
}

void AudioClip::safePlay() {
    lang::Lock lock(gMutex, true);
    if (!s_bInitialized) return;
    // reload takes the same lock again, which works because it is recursive. It may refuse or
    // fail, hence the second test.
    if (!hasHandle()) reload();
    if (!hasHandle()) return;
    // From the start, on a fresh channel.
    safeStop();
    switch (kind_) {
    case CLIP_SAMPLE:
        sample_->setLooping(false);
        channel_ = SoundSystem::play(*sample_, settings(false));
        break;
    case CLIP_STREAM:
        // A stream is opened with looping on, and an earlier loop may have left it on, so a single
        // play must clear it.
        stream_->setLooping(false);
        channel_ = SoundSystem::play(*stream_, settings(true));
        break;
    case CLIP_SONG:
        SoundSystem::play(*stream_, settings(false));
        break;
    default: break;
    }
}

void AudioClip::safeLoop() {
    lang::Lock lock(gMutex, true);
    if (!s_bInitialized) return;
    if (!hasHandle()) reload();
    if (!hasHandle()) return;
    if (kind_ == CLIP_SONG) {
        // A song that is not paused starts over, playing or not.
        const int channel = SoundSystem::channelOf(*stream_);
        // A paused song goes on from where it was, with the volume applied again in case it
        // changed meanwhile.
        if (SoundSystem::isPaused(channel)) {
            SoundSystem::setPaused(channel, false);
            if (volume_ >= 0) SoundSystem::setVolume(channel, volume_);
        } else {
            SoundSystem::play(*stream_, settings(false));
        }
        return;
    }
    if (kind_ == CLIP_SAMPLE) sample_->setLooping(true);
    else stream_->setLooping(true);
    if (SoundSystem::isPaused(channel_)) {
        SoundSystem::setPaused(channel_, false);
    } else if (!getStatus()) {
        // A play that has ended leaves its channel behind; the loop starts on a fresh one.
        SoundSystem::stopChannel(channel_);
        channel_ = kind_ == CLIP_SAMPLE ? SoundSystem::play(*sample_, settings(false))
                                        : SoundSystem::play(*stream_, settings(true));
    }
    // One that is already playing only takes the loop mode, volume and pitch.
    if (volume_ >= 0) SoundSystem::setVolume(channel_, volume_);
    if (pitch_ != 1.0f) SoundSystem::setFrequency(channel_, frequency());
}

void AudioClip::safePause() {
    lang::Lock lock(gMutex, true);
    if (!s_bInitialized) return;
    if (kind_ == CLIP_SONG) {
        if (!stream_) return;
        const int channel = SoundSystem::channelOf(*stream_);
        // A song that is not playing is left alone, so a pause cannot affect a later start.
        if (SoundSystem::isPlaying(channel)) SoundSystem::setPaused(channel, true);
        return;
    }
    if (channel_ != -1) SoundSystem::setPaused(channel_, true);
}

void AudioClip::safeStop() {
    lang::Lock lock(gMutex, true);
    if (!s_bInitialized) return;
    if (kind_ == CLIP_SONG) {
        if (stream_) SoundSystem::stopChannel(SoundSystem::channelOf(*stream_));
        return;
    }
    if (channel_ != -1) {
        SoundSystem::stopChannel(channel_);
        // Forgetting the channel keeps later pause, volume and pitch calls off a number this clip
        // no longer owns.
        channel_ = -1;
    }
}

// Works at once on the calling thread, unlike the posted requests. The value is stored even before
// the sound library starts, and the next play picks it up through settings.
void AudioClip::setVolumeAbsolute(int volume) {
    lang::Lock lock(gMutex, true);
    volume_ = volume;
    if (!s_bInitialized) return;
    if (kind_ == CLIP_SONG) {
        if (stream_) SoundSystem::setVolume(SoundSystem::channelOf(*stream_), volume);
    } else if (channel_ != -1) {
        SoundSystem::setVolume(channel_, volume);
    }
}

void AudioClip::setPitch(float pitch) {
    lang::Lock lock(gMutex, true);
    pitch_ = pitch;
    if (!s_bInitialized || kind_ == CLIP_SONG || channel_ == -1) return;
    SoundSystem::setFrequency(channel_, frequency());
}

bool AudioClip::load(const lang::String& name, int kind) {
    {
        // The main thread reads the name under the lock when it reloads.
        lang::Lock lock(gMutex, true);
        // reload passes name_ itself, which compares equal and is left untouched.
        if (!name_.equals(name)) name_ = name;
    }
    if (!s_bInitialized) return false;
    stopHeldSound();
    lang::Lock lock(gMutex, true);
    // Checked again because deinitialize may have run while the lock was free.
    if (!s_bInitialized) return false;
    unload();
    kind_ = kind;
    if (name_.startsWith("+")) {
        lang::Ref<lang::ResourceItem> item = containerItem(name_.substring(1));
        if (item && item->getData() && item->getSize() > 0) open(item->getData(), static_cast<size_t>(item->getSize()));
    } else {
        std::vector<uint8_t> bytes;
        if (readSoundFile(name_, bytes)) open(bytes.data(), bytes.size());
    }
    // Remembering the failure stops each later play from searching for the same missing sound; a
    // load by name that succeeds clears it.
    loadFailed_ = hasHandle() ? 0 : 1;
    return hasHandle();
}

bool AudioClip::load(const unsigned char* bytes, int size, int kind) {
    if (!s_bInitialized) return false;
    stopHeldSound();
    lang::Lock lock(gMutex, true);
    if (!s_bInitialized) return false;
    unload();
    kind_ = kind;
    name_ = "";
    if (bytes && size > 0) open(bytes, static_cast<size_t>(size));
    return hasHandle();
}

void AudioClip::stopHeldSound() {
    bool holding = false;
    {
        lang::Lock lock(gMutex, true);
        holding = hasHandle();
    }
    if (holding) stop();
}

void AudioClip::open(const uint8_t* bytes, size_t size) {
    switch (kind_) {
    case CLIP_SAMPLE:
        sample_ = SoundSystem::createSample(bytes, size);
        if (sample_) defaultFrequency_ = sample_->defaultFrequency();
        break;
    case CLIP_STREAM:
        // The copy must stay unchanged while the stream lives, since the stream reads from this
        // buffer.
        encoded_.assign(bytes, bytes + size);
        stream_ = SoundSystem::createStream(encoded_.data(), encoded_.size());
        if (stream_) {
            stream_->setLooping(true);
            defaultFrequency_ = stream_->defaultFrequency();
        } else {
            // Swapping with an empty vector gives the memory back, where clear would keep the
            // capacity.
            std::vector<uint8_t>().swap(encoded_);
        }
        break;
    case CLIP_SONG:
        stream_ = SoundSystem::createSong(bytes, size);
        // With a rate of 0, frequency() returns 0 at any pitch, so a stored pitch has no effect on
        // songs.
        defaultFrequency_ = 0;
        break;
    default: break;
    }
}

// Name, kind, volume and pitch survive, which lets reload bring the sound back as it was. With
// nothing held, a call changes nothing.
void AudioClip::unload() {
    lang::Lock lock(gMutex, true);
    // The stream reads the encoded bytes until it is gone.
    sample_.reset();
    stream_.reset();
    std::vector<uint8_t>().swap(encoded_);
}

bool AudioClip::reload() {
    lang::Lock lock(gMutex, true);
    // False here can also mean that a sound is already held, so callers test hasHandle afterwards.
    // Going on only without a sound also keeps load from posting a stop while this lock is held.
    if (hasHandle() || name_.isEmpty() || loadFailed_) return false;
    return load(name_, kind_);
}

bool AudioClip::getStatus() {
    lang::Lock lock(gMutex, true);
    if (!s_bInitialized) return false;
    if (kind_ == CLIP_SONG) return stream_ && SoundSystem::isPlaying(SoundSystem::channelOf(*stream_));
    // channel_ stays set after a sound ends by itself, so the number alone does not mean that it
    // plays.
    return channel_ != -1 && SoundSystem::isPlaying(channel_);
}

bool AudioClip::initialize(void* /*window*/, int mixBuffer, unsigned char alternativeOutput) {
    SoundSystem::Config config;
    config.mixBufferMs = mixBuffer;
    config.alternativeOutput = alternativeOutput != 0;
    return initialize(config);
}

bool AudioClip::initialize(const SoundSystem::Config& config) {
    lang::Lock lock(gMutex, true);
    // Once started, a further call returns true and its config is ignored. A failed start leaves
    // the flag false, so it can be tried again.
    if (s_bInitialized) return true;
    s_bInitialized = SoundSystem::start(config);
    return s_bInitialized;
}

void AudioClip::deinitialize() {
    lang::Lock lock(gMutex, true);
    if (!s_bInitialized) return;
    // Cleared before the library stops, so new requests are dropped at once and those already
    // queued return without effect when they run.
    s_bInitialized = false;
    SoundSystem::stop();
}

void AudioClip::setMasterVolume(int volume) {
    lang::Lock lock(gMutex, true);
    // Before start-up the value is dropped, not kept for later.
    if (s_bInitialized) SoundSystem::setEffectsVolume(volume);
}

}  // namespace window
