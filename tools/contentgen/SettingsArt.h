#pragma once
// The pictures of content/art/settings.txt: the panels of the profile list, its confirmation, the
// name prompt and the options dialog, with their wells, grooves and switch wells drawn in; the
// profile list's row strip (up, pointer over, chosen side by side); the volume knob; and the marks
// of the options' switches. Their buttons are [button] sections drawn by ButtonArt.

namespace artkit {
class Recipe;
}

namespace contentgen {

class AssetSink;
class JobRunner;

void addSettingsJobs(const artkit::Recipe& settings, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
