#include "tools/contentgen/MusicTracks.h"

#include <algorithm>
#include <cmath>

#include "tools/artkit/Rng.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/Instruments.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/TrackerSong.h"
#include "tools/soundkit/Synth.h"
#include "tools/soundkit/VorbisFile.h"

namespace contentgen {

namespace {

struct Mix {
    double level, pan;
};

// How loud and where each part sits.
constexpr Mix kMix[kPartCount] = {
    {1.0, 0.08},   // lead
    {0.9, 0.0},    // pad, widened below
    {1.0, 0.0},    // bass
    {0.5, -0.3},   // arp
    {0.9, 0.0},    // kick
    {0.7, 0.05},   // snare
    {0.5, 0.3},    // hat
    {0.5, -0.35},  // shaker
    {0.75, -0.2},  // low tom
    {0.75, 0.2},   // high tom
};

constexpr double kTargetRms = 0.13;
constexpr double kWarmUpSeconds = 6;  // longer than any note tail and the room's decay
constexpr double kTailSeconds = 2;    // the longest ring of a note after its hold
constexpr float kQuality = 0.25f;

}  // namespace

std::vector<float> renderPiece(const Piece& piece, double reverb) {
    const double secondsPerBeat = 60 / piece.tempo;
    const size_t loop = size_t(std::lround(piece.seconds() * kMusicRate));
    // The kept loop is preceded by the end of an earlier pass, long enough for its note tails and
    // its room to ring into the loop's start exactly as they will when the stream repeats.
    const size_t warmUp = std::min(loop, size_t(kWarmUpSeconds * kMusicRate));
    const size_t total = warmUp + loop + size_t(kTailSeconds * kMusicRate);
    std::vector<std::vector<float>> parts(kPartCount, std::vector<float>(total, 0.0f));
    uint32_t seed = 1;
    for (int pass = 0; pass < 2; ++pass)
        for (const Note& n : piece.notes) {
            const long start =
                std::lround(n.beat * secondsPerBeat * kMusicRate) - long(loop) * (1 - pass) + long(warmUp);
            const long end = start + long((n.length * secondsPerBeat + kTailSeconds) * kMusicRate);
            if (end <= 0) continue;  // over before the warm-up starts
            const size_t offset = size_t(std::max(0L, start));
            std::vector<float>& part = parts[size_t(n.part)];
            if (start >= 0) {
                renderNote(part, offset, kMusicRate, piece.instruments[size_t(n.part)], n.part, n.pitch,
                           n.length * secondsPerBeat, n.velocity, seed++);
            } else {
                // A note that began before the warm-up: render it whole and keep its end.
                std::vector<float> whole(size_t(end - start), 0.0f);
                renderNote(whole, 0, kMusicRate, piece.instruments[size_t(n.part)], n.part, n.pitch,
                           n.length * secondsPerBeat, n.velocity, seed++);
                for (size_t i = size_t(-start); i < whole.size() && i - size_t(-start) < total; ++i)
                    part[i - size_t(-start)] += whole[i];
            }
        }

    soundkit::StereoBuffer mix(kMusicRate, total);
    const size_t widen = size_t(0.011 * kMusicRate);  // the held chords reach the right ear a moment later
    for (int p = 0; p < kPartCount; ++p) {
        const std::vector<float>& part = parts[size_t(p)];
        for (size_t i = 0; i < total; ++i) {
            if (Part(p) == Part::Pad) {
                mix.samples[i * 2] += float(part[i] * kMix[p].level);
                if (i >= widen) mix.samples[i * 2 + 1] += float(part[i - widen] * kMix[p].level);
            } else {
                mix.add(i, part[i] * kMix[p].level, kMix[p].pan);
            }
        }
    }
    if (reverb > 0) soundkit::Reverb(kMusicRate, 0.7, 0.4).process(mix, reverb);

    std::vector<float> out(mix.samples.begin() + std::ptrdiff_t(warmUp * 2),
                           mix.samples.begin() + std::ptrdiff_t((warmUp + loop) * 2));
    double sum = 0;
    for (float s : out) sum += double(s) * s;
    const double rms = std::sqrt(sum / double(out.size()));
    const double gain = rms > 0 ? kTargetRms / rms : 1;
    double peak = 0;
    for (float& s : out) {
        s = float(soundkit::softClip(s * gain));
        peak = std::max(peak, double(std::abs(s)));
    }
    if (peak > 0.97)
        for (float& s : out) s = float(s * 0.97 / peak);
    return out;
}

void addMusicJobs(const artkit::Recipe& music, AssetSink& sink, JobRunner& jobs) {
    for (const artkit::RecipeSection* track : music.ofKind("track")) {
        for (const char* key : {"lead", "pad", "bass", "arp"})
            if (!knownInstrument(track->text(key)))
                track->fail(track->find(key), "unknown instrument " + track->text(key));
        jobs.add(track->name, [track, &sink] {
            const Piece piece = compose(*track);
            const std::vector<float> samples = renderPiece(piece, track->number("reverb", 0.25));
            sink.sound("stream", track->name, track->name + ".ogg",
                       soundkit::encodeVorbis(samples, 2, kMusicRate, kQuality, track->text("title")),
                       {{"seconds", std::to_string(int(std::lround(piece.seconds())))}, {"loop", "1"}});
        });
    }
    for (const artkit::RecipeSection* song : music.ofKind("song")) {
        jobs.add(song->name, [song, &sink] {
            sink.sound("song", song->name, song->name, composeTrackerSong(*song).encode(), {{"loop", "1"}});
        });
    }
}

}  // namespace contentgen
