#pragma once
// The music of content/audio/music.txt: each [track] composed, played on the synthesised
// instruments and encoded as an Ogg Vorbis stream that loops without a seam; the [song] section
// becomes the tracker module.

#include <vector>

#include "tools/artkit/Recipe.h"
#include "tools/contentgen/Composition.h"

namespace contentgen {

class AssetSink;
class JobRunner;

constexpr int kMusicRate = 32000;  // the game mixes at 22050 Hz; more would be wasted

// The interleaved stereo samples of one loop of the piece. Everything that rings past the loop's end
// (note tails, the room) is heard again at its start, as it is when the stream repeats.
std::vector<float> renderPiece(const Piece& piece, double reverb);

void addMusicJobs(const artkit::Recipe& music, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
