#pragma once
// The quest's screens from content/art/questscreens.txt: the game parlor's background, mode plaques,
// cover, lock and hints; the puzzle chooser's page, padlock and selection frame; the panels and
// messages of the challenge intro and failure dialogs; the trophy room; the quest end's
// congratulations; and the buttons these screens have of their own.

namespace contentgen {

class AssetSink;
class JobRunner;
struct Recipes;

void addQuestScreenJobs(const Recipes& recipes, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
