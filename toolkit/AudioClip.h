#pragma once
// One sound of the game: a sample decoded whole, a stream decoded while it plays, or a tracker song.
// Any thread may ask a clip to play, loop, pause or stop; the request is posted to the main thread,
// where the clip's safe operation does the work. Every call into the sound library is made under the
// sound lock.

#include <atomic>
#include <memory>
#include <vector>

#include "corelib/lang/String.h"
#include "toolkit/SoundSystem.h"

namespace window {

class AudioClip : public lang::Object {
public:
    static constexpr int CLIP_SAMPLE = 0;
    static constexpr int CLIP_STREAM = 1;
    static constexpr int CLIP_SONG = 2;

    // The kinds of the main-thread requests that carry clip operations.
    static constexpr int kQWCoClipLoop = 3;
    static constexpr int kQWCoClipPause = 4;
    static constexpr int kQWCoClipPlay = 5;
    static constexpr int kQWCoClipStop = 6;

    AudioClip();
    ~AudioClip() override;
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    // Requests, from any thread; they run on the main thread in the order they were made.
    virtual void pause();
    virtual void play();
    virtual void loop();
    virtual void stop();
    // The work of the requests, on the main thread.
    virtual void safeLoop();
    virtual void safePause();
    virtual void safePlay();
    virtual void safeStop();
    // 0 to 255; a clip that is not playing keeps it for its next play.
    virtual void setVolumeAbsolute(int volume);
    // Playback rate = pitch x the sound's own rate (songs ignore it).
    virtual void setPitch(float pitch);

    // From a data-container item ("+" and its name) or a file path. Stops and frees the sound held
    // before. False (and later reloads refused) when nothing could be loaded.
    bool load(const lang::String& name, int kind);
    // From memory, which is not needed afterwards. The clip then has no name to reload from.
    bool load(const unsigned char* bytes, int size, int kind);
    void unload();
    // Loads again from the stored name when unloaded and the last load did not fail.
    bool reload();
    // True while the clip plays (paused counts as playing).
    bool getStatus();

    // Starts the sound library: once, at start-up. window is the native window (none on Linux);
    // mixBuffer is the mixing buffer in milliseconds (-1 for the default); alternativeOutput tries
    // every playback device instead of the default one. False when there is no sound device; every
    // clip operation then does nothing.
    static bool initialize(void* window, int mixBuffer, unsigned char alternativeOutput);
    // The same with the library's own settings (a chosen device, a loopback device).
    static bool initialize(const SoundSystem::Config& config);
    static void deinitialize();
    // The master volume of sampled sound effects, 0 to 255.
    static void setMasterVolume(int volume);

    bool typeof(const char* name) const override { return nameIs(name, "AudioClip") || Object::typeof(name); }
    const char* classname() const override { return "AudioClip"; }

    // The sound lock: held around every call into the sound library. Recursive. Never destroyed, so
    // that clips released while the program exits can still take it.
    static lang::Object& gMutex;
    static std::atomic<bool> s_bInitialized;

private:
    void post(int kind);
    // Posts a stop when the clip holds a sound. Never under the sound lock: a poster on another thread
    // waits briefly for the main thread, whose request needs that lock.
    void stopHeldSound();
    static void runRequest(int kind, AudioClip* clip);
    bool hasHandle() const { return sample_ || stream_; }
    // Opens the bytes as a sound of the clip's kind; the clip holds nothing before.
    void open(const uint8_t* bytes, size_t size);
    int frequency() const;
    SoundSystem::PlaySettings settings(bool plainStereo) const;

    // The sound: a sample (kind 0) or a stream (kinds 1 and 2); neither while unloaded.
    std::unique_ptr<SoundSystem::Sample> sample_;
    std::unique_ptr<SoundSystem::Stream> stream_;
    // A stream's own copy of its encoded bytes, read while it plays.
    std::vector<uint8_t> encoded_;
    int channel_ = -1;
    int volume_ = -1;
    int kind_ = CLIP_SAMPLE;
    int defaultFrequency_ = 0;
    float pitch_ = 1.0f;
    lang::String name_;
    uint8_t loadFailed_ = 0;
};

}  // namespace window
