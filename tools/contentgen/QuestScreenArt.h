#pragma once
// The quest's screens from content/art/questscreens.txt: the game parlor's background, mode plaques,
// cover, lock and hints; the puzzle chooser's page, padlock and selection frame; the panels and
// messages of the challenge intro and failure dialogs; the trophy room; and the quest end's
// congratulations. Their own buttons are the generator's button jobs over the same recipe.

namespace contentgen {

class AssetSink;
class JobRunner;
struct Recipes;

void addQuestScreenJobs(const Recipes& recipes, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
