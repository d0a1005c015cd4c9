/*
 * Tests AudioClip by the sound it produces: a loopback device renders into memory, and the tests
 * measure loudness and frequency there. Sound time passes only while a test renders, so the render
 * calls form the timeline and their lengths decide which part of a sound is measured. play, loop,
 * pause and stop are carried out as main-loop requests, so a test runs those before it looks at
 * the result; volume, pitch and the safe variants are expected to work at once.
 */
#include "toolkit/AudioClip.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <thread>

#include "corelib/platform/MainTask.h"
#include "toolkit/tests/LoopbackFixture.h"
#include "toolkit/tests/TestSounds.h"
#include "tools/container/ContainerWriter.h"

#include <unistd.h>

#include "corelib/lang/ResourceFile.h"

using lang::Ref;
using window::AudioClip;
using window::SoundSystem;

namespace {

constexpr int kSampleRate = 22050;

// A steady 441 Hz tone of the given length at 22050 Hz.
std::vector<uint8_t> steadyWav(double seconds) {
    return testsound::wav16(testsound::tone(441, kSampleRate, seconds, 0.5, 0.5), kSampleRate);
}

// A 441 Hz tone whose amplitude rises from 0 to 0.8 over two seconds: its loudness tells where it is.
std::vector<uint8_t> risingWav() {
    return testsound::wav16(testsound::tone(441, kSampleRate, 2.0, 0.0, 0.8), kSampleRate);
}

// The clip comes back with one reference, the caller's. EXPECT is used since ASSERT cannot be used
// in a function that returns a value; a failed load is reported and the test goes on.
Ref<AudioClip> clipOf(const std::vector<uint8_t>& bytes, int kind) {
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    EXPECT_TRUE(clip->load(bytes.data(), static_cast<int>(bytes.size()), kind));
    return clip;
}

// Stands in for one turn of the main loop, on the test's own thread.
void runRequests() { platform::RunMainTasks(); }

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

class AudioClipTest : public LoopbackTest {
protected:
    // Rendering moves the sound on, so two calls in a row measure two successive stretches, not
    // the same one.
    double loudness(double seconds) {
        const std::vector<float> out = render(seconds);
        return testsound::rms(out, kRate, 0.0, seconds);
    }
};

TEST_F(AudioClipTest, SamplePlaysAtPitchTimesItsOwnRate) {
    const struct {
        float pitch;
        double hz;
    } cases[] = {{1.0f, 441.0}, {1.5f, 661.5}, {0.5f, 220.5}};
    // The 0.5 s rendered fits inside each play: at pitch 1.5 the one-second tone still lasts about
    // 0.67 s. The measured part leaves out the first and last 0.05 s, and 1% of tolerance is far
    // less than the gap between the cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pitch);
        Ref<AudioClip> clip = clipOf(steadyWav(1.0), AudioClip::CLIP_SAMPLE);
        clip->setPitch(c.pitch);
        clip->play();
        runRequests();
        const std::vector<float> out = render(0.5);
        EXPECT_NEAR(testsound::frequency(out, kRate, 0.05, 0.45), c.hz, c.hz * 0.01);
    }
}

TEST_F(AudioClipTest, PitchChangesWhilePlaying) {
    Ref<AudioClip> clip = clipOf(steadyWav(1.0), AudioClip::CLIP_SAMPLE);
    clip->play();
    runRequests();
    render(0.1);
    clip->setPitch(2.0f);
    // No requests are run after setPitch, so the change has to reach the running channel directly.
    // The 0.9 s left of the tone last 0.45 s at double speed, longer than the 0.3 s rendered.
    const std::vector<float> out = render(0.3);
    EXPECT_NEAR(testsound::frequency(out, kRate, 0.05, 0.25), 882.0, 9.0);
}

TEST_F(AudioClipTest, VolumeScalesTheSoundAndWaitsForTheNextPlay) {
    Ref<AudioClip> full = clipOf(steadyWav(1.0), AudioClip::CLIP_SAMPLE);
    full->play();
    runRequests();
    // The first 0.05 s are thrown away so that the start of the play does not colour the
    // measurement.
    render(0.05);
    const double reference = loudness(0.2);
    // Without this floor a silent device would pass every comparison below, since all of them are
    // relative to the reference.
    ASSERT_GT(reference, 0.1);
    // Stopped so that the next clip is measured alone.
    full->safeStop();

    for (int volume : {128, 64, 0}) {
        SCOPED_TRACE(volume);
        Ref<AudioClip> clip = clipOf(steadyWav(1.0), AudioClip::CLIP_SAMPLE);
        clip->setVolumeAbsolute(volume);  // stopped: kept for the play
        clip->play();
        runRequests();
        render(0.05);
        // Gain is linear in the volume: 128 gives about 0.502 of the reference. The tolerance is
        // taken from the reference, not from the expected value, so it does not shrink to nothing
        // at volume 0.
        EXPECT_NEAR(loudness(0.2), reference * volume / 255.0, reference * 0.02);
        clip->safeStop();
    }

    Ref<AudioClip> clip = clipOf(steadyWav(1.0), AudioClip::CLIP_SAMPLE);
    clip->play();
    runRequests();
    render(0.05);
    clip->setVolumeAbsolute(51);  // while playing: at once
    render(0.05);
    // 51 / 255 is 0.2.
    EXPECT_NEAR(loudness(0.2), reference * 0.2, reference * 0.02);
}

TEST_F(AudioClipTest, EffectsMasterVolumeScalesSamplesButNotStreams) {
    // Both clips are made from the same bytes, so only their kind can cause a difference.
    const std::vector<uint8_t> wav = steadyWav(1.0);
    Ref<AudioClip> sample = clipOf(wav, AudioClip::CLIP_SAMPLE);
    Ref<AudioClip> stream = clipOf(wav, AudioClip::CLIP_STREAM);
    // Stops the clip after measuring, so the two never sound together and each later call starts a
    // new play. The tone is steady, which makes the levels comparable.
    auto loudnessOf = [&](AudioClip* clip) {
        clip->play();
        runRequests();
        render(0.05);
        const double level = loudness(0.2);
        clip->safeStop();
        return level;
    };
    const double sampleFull = loudnessOf(sample.get());
    const double streamFull = loudnessOf(stream.get());
    AudioClip::setMasterVolume(128);
    EXPECT_NEAR(loudnessOf(sample.get()), sampleFull * 128 / 255, sampleFull * 0.02);
    EXPECT_NEAR(loudnessOf(stream.get()), streamFull, streamFull * 0.02);
}

TEST_F(AudioClipTest, PlayOnceEndsAndLoopGoesOn) {
    Ref<AudioClip> once = clipOf(steadyWav(0.1), AudioClip::CLIP_SAMPLE);
    once->play();
    runRequests();
    EXPECT_TRUE(once->getStatus());
    std::vector<float> out = render(0.3);
    // The two windows lie clearly on either side of the tone's end at 0.1 s.
    EXPECT_GT(testsound::rms(out, kRate, 0.02, 0.08), 0.1);
    EXPECT_LT(testsound::rms(out, kRate, 0.15, 0.3), 1e-4);
    EXPECT_FALSE(once->getStatus());

    Ref<AudioClip> looped = clipOf(steadyWav(0.1), AudioClip::CLIP_SAMPLE);
    looped->loop();
    runRequests();
    out = render(0.6);
    // By 0.5 s the 0.1 s tone has run through five times, so sound here can only come from
    // looping.
    EXPECT_GT(testsound::rms(out, kRate, 0.5, 0.6), 0.1);
    EXPECT_TRUE(looped->getStatus());
    looped->stop();
    runRequests();
    EXPECT_FALSE(looped->getStatus());
    EXPECT_LT(loudness(0.05), 1e-4);
}

// loop also resumes a paused clip. A clip whose play has run out must not be taken for a paused
// one, or nothing would sound.
TEST_F(AudioClipTest, LoopAfterAnEndedPlayStartsTheLoop) {
    Ref<AudioClip> clip = clipOf(steadyWav(0.1), AudioClip::CLIP_SAMPLE);
    clip->play();
    runRequests();
    render(0.3);
    ASSERT_FALSE(clip->getStatus());
    clip->loop();
    runRequests();
    EXPECT_TRUE(clip->getStatus());
    const std::vector<float> out = render(0.5);
    EXPECT_GT(testsound::rms(out, kRate, 0.4, 0.5), 0.1);
}

TEST_F(AudioClipTest, PlayTwiceRestartsOnOneChannel) {
    Ref<AudioClip> clip = clipOf(risingWav(), AudioClip::CLIP_SAMPLE);
    clip->play();
    runRequests();
    // Goes to the middle of the rise. If it is even, the amplitude is about 0.4 there, against at
    // most 0.02 in the first 0.05 s, so a restart is easy to tell from a play that went on or from
    // two plays at once.
    render(1.0);
    clip->play();
    runRequests();
    // Back at the quiet start; the first play would still be loud.
    EXPECT_LT(loudness(0.05), 0.02);
}

// The parameter is the clip kind, so each test runs for samples and for streams, whose positions
// are kept in different ways.
class AudioClipPauseTest : public AudioClipTest, public ::testing::WithParamInterface<int> {};

TEST_P(AudioClipPauseTest, PauseKeepsThePositionForLoopAndPlayStartsOver) {
    Ref<AudioClip> clip = clipOf(risingWav(), GetParam());
    clip->play();
    runRequests();
    const std::vector<float> before = render(0.5);
    const double levelBeforePause = testsound::rms(before, kRate, 0.45, 0.5);
    ASSERT_GT(levelBeforePause, 0.05);

    clip->pause();
    runRequests();
    // These 0.3 s must not count as playing time. If the position moved on during the pause, the
    // level after resuming would be far above the tolerance below.
    EXPECT_LT(loudness(0.3), 1e-4);
    EXPECT_TRUE(clip->getStatus()) << "a paused clip counts as playing";

    clip->loop();
    runRequests();
    // With an even rise the amplitude goes from about 0.19 in the middle of the window before the
    // pause to 0.21 in the middle of this one, some 10% more; 15% allows for that. A restart would
    // be near silence.
    EXPECT_NEAR(loudness(0.05), levelBeforePause, levelBeforePause * 0.15);

    // Paused again, so that play is tried on a clip that loop would have resumed.
    clip->pause();
    runRequests();
    clip->play();
    runRequests();
    EXPECT_LT(loudness(0.05), 0.02);
}

INSTANTIATE_TEST_SUITE_P(SampleAndStream, AudioClipPauseTest,
                         ::testing::Values(AudioClip::CLIP_SAMPLE, AudioClip::CLIP_STREAM));

// Two ways to lose a channel are covered: a play that ran out by itself and a clip unloaded in the
// middle of its play. The third clip sounds an octave higher, at 882 Hz, so its frequency
// identifies it.
TEST_F(AudioClipTest, EndedOrUnloadedClipCannotTouchTheNextSoundOnItsChannel) {
    Ref<AudioClip> ended = clipOf(steadyWav(0.05), AudioClip::CLIP_SAMPLE);
    Ref<AudioClip> unloaded = clipOf(steadyWav(1.0), AudioClip::CLIP_SAMPLE);
    Ref<AudioClip> other = clipOf(testsound::wav16(testsound::tone(882, kSampleRate, 2.0, 0.5, 0.5), kSampleRate),
                                  AudioClip::CLIP_SAMPLE);
    ended->play();
    unloaded->play();
    runRequests();
    render(0.2);
    ASSERT_FALSE(ended->getStatus());
    unloaded->unload();
    // No requests are run in between: unload itself ends the play.
    EXPECT_FALSE(unloaded->getStatus());

    // The free channels are taken again by the next plays.
    other->play();
    runRequests();
    const double level = loudness(0.1);
    ASSERT_GT(level, 0.1);

    // Each call would show if an old handle still reached the channel: volume 0 or a pause would
    // silence the other clip, pitch 3 would raise it to 2646 Hz, and stop would end it.
    for (AudioClip* stale : {ended.get(), unloaded.get()}) {
        stale->setVolumeAbsolute(0);
        stale->setPitch(3.0f);
        stale->pause();
        stale->stop();
    }
    runRequests();
    EXPECT_FALSE(ended->getStatus());
    EXPECT_FALSE(unloaded->getStatus());
    EXPECT_TRUE(other->getStatus());
    const std::vector<float> out = render(0.2);
    EXPECT_NEAR(testsound::rms(out, kRate, 0.0, 0.2), level, level * 0.05);
    EXPECT_NEAR(testsound::frequency(out, kRate, 0.0, 0.2), 882.0, 10.0);
}

TEST_F(AudioClipTest, OggStreamPlaysWhileDecodingAndLoops) {
    const std::vector<uint8_t> ogg = testsound::oggVorbis(testsound::tone(440, 44100, 0.5, 0.5, 0.5), 44100);
    // Checked first, so a failed encoding is not mistaken for a failed load.
    ASSERT_FALSE(ogg.empty());
    Ref<AudioClip> clip = clipOf(ogg, AudioClip::CLIP_STREAM);
    clip->play();
    runRequests();
    std::vector<float> out = render(1.0);
    EXPECT_GT(testsound::rms(out, kRate, 0.1, 0.4), 0.1);
    EXPECT_NEAR(testsound::frequency(out, kRate, 0.1, 0.4), 440.0, 7.0);
    // The tone ends at 0.5 s; once the stream has no more data and its queue has played out, the
    // clip must report that it has ended.
    EXPECT_LT(testsound::rms(out, kRate, 0.7, 1.0), 1e-3);
    EXPECT_FALSE(clip->getStatus());

    clip->loop();
    runRequests();
    out = render(2.0);
    // 1.6 to 1.9 s lies in the fourth pass of the 0.5 s tone, so the stream has led back to its
    // start three times by then.
    EXPECT_GT(testsound::rms(out, kRate, 1.6, 1.9), 0.1);
    EXPECT_TRUE(clip->getStatus());
}

TEST_F(AudioClipTest, OggSampleDecodesWhole) {
    const std::vector<uint8_t> ogg = testsound::oggVorbis(testsound::tone(440, 44100, 0.5, 0.5, 0.5), 44100);
    Ref<AudioClip> clip = clipOf(ogg, AudioClip::CLIP_SAMPLE);
    clip->setPitch(1.5f);
    clip->play();
    runRequests();
    // At pitch 1.5 the half second lasts about 0.33 s, just enough for the 0.3 s rendered, and 440
    // Hz becomes 660.
    const std::vector<float> out = render(0.3);
    EXPECT_NEAR(testsound::frequency(out, kRate, 0.05, 0.25), 660.0, 10.0);
}

TEST_F(AudioClipTest, TrackerSongPlaysPausesAndStops) {
    const std::vector<uint8_t> module = testsound::protrackerModule();
    Ref<AudioClip> song = clipOf(module, AudioClip::CLIP_SONG);
    song->loop();
    runRequests();
    EXPECT_TRUE(song->getStatus());
    // A song has no simple expected level, so the floor only asks that something is heard.
    EXPECT_GT(loudness(0.5), 0.01);

    song->pause();
    runRequests();
    EXPECT_TRUE(song->getStatus());
    EXPECT_LT(loudness(0.1), 1e-4);
    // For a paused song too, loop resumes the play.
    song->loop();
    runRequests();
    EXPECT_GT(loudness(0.2), 0.01);

    song->setVolumeAbsolute(0);
    render(0.05);  // OpenAL glides to a new gain
    EXPECT_LT(loudness(0.1), 1e-4);
    song->stop();
    runRequests();
    EXPECT_FALSE(song->getStatus());
}

TEST_F(AudioClipTest, LoadingAgainStopsTheOldSoundAndTakesTheNewKind) {
    Ref<AudioClip> clip = clipOf(steadyWav(2.0), AudioClip::CLIP_SAMPLE);
    clip->loop();
    runRequests();
    ASSERT_GT(loudness(0.1), 0.1);

    const std::vector<uint8_t> module = testsound::protrackerModule();
    ASSERT_TRUE(clip->load(module.data(), static_cast<int>(module.size()), AudioClip::CLIP_SONG));
    // Checked before the stop that load posted has run: giving up the old sample must silence its
    // channel by itself.
    EXPECT_FALSE(clip->getStatus());
    EXPECT_LT(loudness(0.05), 1e-4);
    runRequests();  // the posted stop
    clip->play();
    runRequests();
    EXPECT_TRUE(clip->getStatus());
    EXPECT_GT(loudness(0.3), 0.01);
}

// Covers sounds cut short, bytes that are no sound, a sound given as the wrong kind, a kind that
// does not exist and unusable arguments. After a failed load the clip must remain usable: play and
// loop are accepted and do nothing audible.
TEST_F(AudioClipTest, DamagedSoundsFailToLoadAndPlayNothing) {
    const std::vector<uint8_t> wav = steadyWav(0.5);
    const std::vector<uint8_t> ogg = testsound::oggVorbis(testsound::tone(440, 44100, 0.5, 0.5, 0.5), 44100);
    // Four thousand equal bytes, enough that the length alone is no reason to refuse them.
    const std::vector<uint8_t> garbage(4000, 0x5A);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        int kind;
    } cases[] = {
        {"cut WAV", std::vector<uint8_t>(wav.begin(), wav.begin() + 30), AudioClip::CLIP_SAMPLE},
        {"cut WAV stream", std::vector<uint8_t>(wav.begin(), wav.begin() + 30), AudioClip::CLIP_STREAM},
        {"cut Ogg", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60), AudioClip::CLIP_SAMPLE},
        {"cut Ogg stream", std::vector<uint8_t>(ogg.begin(), ogg.begin() + 60), AudioClip::CLIP_STREAM},
        {"garbage sample", garbage, AudioClip::CLIP_SAMPLE},
        {"garbage song", garbage, AudioClip::CLIP_SONG},
        {"WAV as a song", wav, AudioClip::CLIP_SONG},
        {"unknown kind", wav, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
        EXPECT_FALSE(clip->load(c.bytes.data(), static_cast<int>(c.bytes.size()), c.kind));
        clip->play();
        clip->loop();
        runRequests();
        EXPECT_FALSE(clip->getStatus());
        EXPECT_LT(loudness(0.05), 1e-4);
    }
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    // A null pointer with a positive size and a negative size with real bytes must both be refused
    // before anything is read.
    EXPECT_FALSE(clip->load(nullptr, 100, AudioClip::CLIP_SAMPLE));
    EXPECT_FALSE(clip->load(wav.data(), -5, AudioClip::CLIP_SAMPLE));
}

TEST_F(AudioClipTest, LoadsFilesAndReloadsUnlessTheLastLoadFailed) {
    const std::string path = testing::TempDir() + "/quenwick-clip.wav";
    writeFile(path, steadyWav(1.0));
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    ASSERT_TRUE(clip->load(lang::String::fromUtf8(path), AudioClip::CLIP_SAMPLE));
    clip->unload();
    EXPECT_FALSE(clip->getStatus());
    // The clip remembers its file name after unload, so the play can fetch the sound again.
    clip->play();  // reloads on its own
    runRequests();
    EXPECT_TRUE(clip->getStatus());
    EXPECT_GT(loudness(0.1), 0.1);
    EXPECT_FALSE(clip->reload()) << "still loaded";

    const std::string missing = testing::TempDir() + "/quenwick-missing.wav";
    // A file left by an earlier run would make the load succeed.
    std::remove(missing.c_str());
    Ref<AudioClip> absent = Ref<AudioClip>::adopt(new AudioClip);
    EXPECT_FALSE(absent->load(lang::String::fromUtf8(missing), AudioClip::CLIP_SAMPLE));
    // The file is there now, so a new attempt would work; the false below therefore shows that the
    // clip remembers the failure and does not try.
    writeFile(missing, steadyWav(1.0));
    EXPECT_FALSE(absent->reload()) << "a failed load is not tried again";
    absent->play();
    runRequests();
    EXPECT_FALSE(absent->getStatus());
    std::remove(path.c_str());
    std::remove(missing.c_str());
}

TEST_F(AudioClipTest, MissingContainerItemFailsAndIsNotReloaded) {
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    // The leading plus sign asks for a container item instead of a file.
    EXPECT_FALSE(clip->load("+audioNoSuchItem", AudioClip::CLIP_SONG));
    EXPECT_FALSE(clip->reload());
    clip->loop();
    runRequests();
    EXPECT_FALSE(clip->getStatus());
}

TEST_F(AudioClipTest, RequestsRunInPostingOrderAndHoldTheClip) {
    Ref<AudioClip> clip = clipOf(steadyWav(1.0), AudioClip::CLIP_SAMPLE);
    // Each thread is joined before the next one starts, which fixes the order of the two requests.
    std::thread([&] { clip->play(); }).join();
    std::thread([&] { clip->stop(); }).join();
    // One reference is the test's own and one belongs to each waiting request.
    EXPECT_EQ(clip->refCount(), 3) << "each request holds a reference";
    EXPECT_EQ(platform::RunMainTasks(), 2);
    EXPECT_EQ(clip->refCount(), 1);
    // Play followed by stop ends in silence; the reverse order would leave the clip playing.
    EXPECT_FALSE(clip->getStatus());

    clip->stop();
    clip->play();
    AudioClip* raw = clip.get();
    // A reference for the test itself, so that the clip can still be asked for its status once the
    // requests have run and dropped theirs. It is given back on the last line.
    raw->addRef();
    clip.reset();
    runRequests();
    EXPECT_TRUE(raw->getStatus()) << "played although its owner had let go";
    raw->release();
}

TEST_F(AudioClipTest, ClosedMainLoopDropsRequestsAndTheirReferences) {
    Ref<AudioClip> clip = clipOf(steadyWav(1.0), AudioClip::CLIP_SAMPLE);
    std::thread([&] { clip->play(); }).join();
    // Closing throws the waiting play away, and its reference must go with it, or the clip would
    // leak.
    platform::CloseMainTasks();
    EXPECT_EQ(clip->refCount(), 1);
    // Reopened so that later tests can post requests again.
    platform::OpenMainTasks();
    EXPECT_FALSE(clip->getStatus());
}

// Records whether the sound lock was held where load posts its stop.
class PostWatchingClip : public AudioClip {
public:
    void stop() override {
        ++stops;
        // Asks whether the calling thread holds the lock, and stays true once it has been so. The
        // call then goes on to the real stop, so the clip behaves as usual.
        postedUnderLock = postedUnderLock || AudioClip::gMutex.holdsMonitor();
        AudioClip::stop();
    }
    int stops = 0;
    bool postedUnderLock = false;
};

TEST_F(AudioClipTest, LoadPostsItsStopOutsideTheSoundLockAndOnlyForAHeldSound) {
    const std::string path = testing::TempDir() + "/quenwick-watched.wav";
    writeFile(path, steadyWav(1.0));
    const lang::String name = lang::String::fromUtf8(path);
    Ref<PostWatchingClip> clip = Ref<PostWatchingClip>::adopt(new PostWatchingClip);
    ASSERT_TRUE(clip->load(name, AudioClip::CLIP_SAMPLE));
    EXPECT_EQ(clip->stops, 0) << "nothing to stop yet";
    // Loading over a held sound must post exactly one stop. The join makes it possible to read the
    // plain counters here without a lock.
    std::thread([&] { clip->load(name, AudioClip::CLIP_SAMPLE); }).join();
    EXPECT_EQ(clip->stops, 1);
    EXPECT_FALSE(clip->postedUnderLock);
    runRequests();

    // A lazy reload inside a play posts no stop that would silence the play right after.
    clip->unload();
    clip->safePlay();
    // Still the one stop from the second load: after unload no sound was held, so the reload had
    // nothing to stop.
    EXPECT_EQ(clip->stops, 1);
    runRequests();
    EXPECT_TRUE(clip->getStatus());
    std::remove(path.c_str());
}

TEST_F(AudioClipTest, LoadNamesTheClipUnderTheSoundLock) {
    // The main thread reloads from the clip's name while another thread loads it under new names
    // (a race that ThreadSanitizer reports when the name changes outside the lock).
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    // Atomic because the loader sets it while this thread polls it.
    std::atomic<bool> done{false};
    std::thread loader([&] {
        for (int i = 0; i < 200; ++i) {
            // Neither name exists, so every load fails, but each one still changes the clip's
            // name, and that is what the two threads compete for.
            clip->load(i % 2 ? "+audioNoSuchItem" : "/no/such/folder/a-clip-with-a-longer-name.wav",
                       AudioClip::CLIP_SAMPLE);
        }
        done = true;
    });
    while (!done) {
        clip->reload();
        // Carries out requests along the way so that they do not pile up.
        runRequests();
    }
    // The loader uses the clip and the flag by reference, so it must have finished before they go
    // out of scope.
    loader.join();
    EXPECT_FALSE(clip->getStatus());
}

TEST_F(AudioClipTest, AnswersItsClassNames) {
    AudioClip clip;
    EXPECT_STREQ(clip.classname(), "AudioClip");
    // A class answers to its own name and to those of its bases, but not to an unrelated one.
    EXPECT_TRUE(clip.typeof("AudioClip"));
    EXPECT_TRUE(clip.typeof("Object"));
    EXPECT_FALSE(clip.typeof("Image"));
}

TEST_F(AudioClipTest, WithoutTheLibraryEveryOperationDoesNothing) {
    const std::vector<uint8_t> wav = steadyWav(0.5);
    // Loaded while the library still runs, so the loop below meets both a clip that never had a
    // sound and one whose sound has outlived the device.
    Ref<AudioClip> loaded = clipOf(wav, AudioClip::CLIP_SAMPLE);
    AudioClip::deinitialize();
    Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
    EXPECT_FALSE(clip->load(wav.data(), static_cast<int>(wav.size()), AudioClip::CLIP_SAMPLE));
    EXPECT_FALSE(clip->load("+audioWorldMap", AudioClip::CLIP_STREAM));
    for (AudioClip* c : {clip.get(), loaded.get()}) {
        c->play();
        c->loop();
        c->pause();
        c->stop();
        c->safePlay();
        c->safeLoop();
        c->setVolumeAbsolute(10);
        c->setPitch(2.0f);
        EXPECT_FALSE(c->getStatus());
    }
    // Zero means that the calls gave up before posting, rather than posting requests that later
    // find no device.
    EXPECT_EQ(platform::RunMainTasks(), 0) << "nothing is posted";
    AudioClip::setMasterVolume(3);
    // Freeing a sound after the library has closed must work too, since clips may live longer than
    // the device.
    loaded->unload();
}

TEST_F(AudioClipTest, LoadsEveryKindFromContainerItems) {
    // mkdtemp writes the name it chose over the six X characters, so this has to be a writable
    // array.
    char dir[] = "/tmp/qw-clips-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/sounds.bin";
    const std::vector<float> samples = testsound::tone(441, kSampleRate, 0.5, 0.5, 0.5);
    std::string error;
    ASSERT_TRUE(WriteContainer(path,
                               {{"beep", steadyWav(0.5)},
                                {"audioTheme", testsound::oggVorbis(samples, kSampleRate)},
                                {"song", testsound::protrackerModule()}},
                               &error))
        << error;
    // From here on, names with a plus sign are looked up in this container; its items are stored
    // without the sign.
    chainResourceFile(lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(path.c_str())).get());
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"+beep", AudioClip::CLIP_SAMPLE}, {"+audioTheme", AudioClip::CLIP_STREAM}, {"+song", AudioClip::CLIP_SONG}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<AudioClip> clip = Ref<AudioClip>::adopt(new AudioClip);
        ASSERT_TRUE(clip->load(c.name, c.kind));
        clip->play();
        runRequests();
        EXPECT_GT(loudness(0.3), 0.05);
        // Ends this clip's play so that the next kind is not credited with its sound.
        clip->stop();
        runRequests();
    }
    Ref<AudioClip> missing = Ref<AudioClip>::adopt(new AudioClip);
    EXPECT_FALSE(missing->load("+nothing", AudioClip::CLIP_SAMPLE));
    EXPECT_FALSE(missing->reload());  // a failed load is not tried again
    // The container is closed before its file is deleted, and the file goes before the directory,
    // because rmdir removes only empty ones.
    closeResourceFiles();
    std::remove(path.c_str());
    rmdir(dir);
}
