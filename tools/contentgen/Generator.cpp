/*
 * Runs the generator from start to end: load the recipes, clear the output folder, queue the
 * drawing and sound jobs, run them, write the manifest, then draw the sheets. The queued jobs keep
 * references into the recipes and the sink, so both stay in scope for the whole run. The sheets
 * need the finished images and therefore go through a second runner once the first is done.
 */
#include "tools/contentgen/Generator.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "tools/artkit/PngFile.h"
#include "tools/contentgen/BlockArt.h"
#include "tools/contentgen/ButtonArt.h"
#include "tools/contentgen/CasinoArt.h"
#include "tools/contentgen/ConsoleArt.h"
#include "tools/contentgen/PlayArt.h"
#include "tools/contentgen/ContactSheet.h"
#include "tools/contentgen/DialogArt.h"
#include "tools/contentgen/FontAssets.h"
#include "tools/contentgen/HighScoreArt.h"
#include "tools/contentgen/InstructionArt.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/LandscapeArt.h"
#include "tools/contentgen/LoadingArt.h"
#include "tools/contentgen/MapArt.h"
#include "tools/contentgen/MusicTracks.h"
#include "tools/contentgen/QuestScreenArt.h"
#include "tools/contentgen/Recipes.h"
#include "tools/contentgen/RewardArt.h"
#include "tools/contentgen/SettingsArt.h"
#include "tools/contentgen/ShopArt.h"
#include "tools/contentgen/SoundEffects.h"
#include "tools/contentgen/StartMenuArt.h"
#include "tools/contentgen/TrophyArt.h"
#include "tools/contentgen/WorldMapArt.h"

namespace contentgen {

namespace {

// Starts from an empty folder, so that an asset dropped from the recipes does not linger. Only a
// folder that is empty or holds an earlier run's manifest is cleared.
void prepareFolder(const std::filesystem::path& out) {
    // A folder that does not exist yet needs no clearing.
    if (!std::filesystem::exists(out)) return;
    if (!std::filesystem::is_directory(out) ||
        (!std::filesystem::is_empty(out) && !std::filesystem::exists(out / "manifest.txt")))
        throw std::runtime_error(out.string() + " is not an output folder of the generator; not clearing it");
    // Removes what is in the folder but keeps the folder itself.
    for (const auto& entry : std::filesystem::directory_iterator(out))
        std::filesystem::remove_all(entry.path());
}

}  // namespace

std::vector<ManifestLine> generateContent(const GeneratorOptions& options) {
    // Loading comes before clearing, so a recipe error thrown here leaves the previous output
    // untouched.
    const Recipes recipes = Recipes::load(options.content);
    prepareFolder(options.out);
    AssetSink sink(options.out);
    JobRunner jobs;
    // The longest jobs first, so that no thread is left with a long one at the end.
    addMusicJobs(recipes.music, sink, jobs);
    addLandscapeJobs(recipes.areas, sink, jobs);
    addWorldMapJobs(recipes.areas, sink, jobs);
    addMapArtJobs(recipes.maps, sink, jobs);
    addBlockJobs(recipes.blocks, sink, jobs);
    addFontJobs(recipes.fonts, sink, jobs);
    addLoadingJobs(recipes.interface, recipes.blocks, sink, jobs);
    addButtonJobs(recipes.interface, recipes.interface, sink, jobs);
    addDialogJobs(recipes.interface, sink, jobs);
    addHighScoreJobs(recipes.highscores, recipes.interface, sink, jobs);
    addInstructionJobs(recipes.instructions, recipes.blocks, recipes.strings, sink, jobs);
    addSettingsJobs(recipes.settings, sink, jobs);
    addButtonJobs(recipes.settings, recipes.interface, sink, jobs);
    addButtonJobs(recipes.instructions, recipes.interface, sink, jobs);
    addQuestScreenJobs(recipes, sink, jobs);
    addTrophyJobs(recipes.trophies, sink, jobs);
    addButtonJobs(recipes.questscreens, recipes.interface, sink, jobs);
    addCasinoJobs(recipes.casino, recipes.blocks, sink, jobs);
    addButtonJobs(recipes.casino, recipes.interface, sink, jobs);
    addShopJobs(recipes.shop, recipes.blocks, recipes.interface, recipes.strings, sink, jobs);
    addSoundEffectJobs(recipes.sounds, sink, jobs);
    addConsoleJobs(recipes.console, sink, jobs);
    addPlayJobs(recipes.play, sink, jobs);
    // The console and reward recipes hold font or digit sections of their own, which take the same
    // path as those of the fonts recipe.
    addFontJobs(recipes.console, sink, jobs);
    addStartMenuJobs(recipes.console, sink, jobs);
    addRewardJobs(recipes.rewards, sink, jobs);
    addFontJobs(recipes.rewards, sink, jobs);
    // Work has to be queued above this line to appear in the manifest and on the sheets.
    jobs.run(options.threads);

    // The sheets are written straight to disk and not through the sink, so the manifest does not
    // list them.
    sink.writeManifest();
    // These pointers borrow from the sink, which must not be given further images while the sheets
    // are drawn.
    const std::vector<const ImageAsset*> images = sink.images();
    JobRunner sheets;
    sheets.add("contact sheet", [&] {
        artkit::writePng(drawContactSheet(images, "Tumbelo IV content"), options.out / "contact-sheet.png",
                         true);
    });
    // Stays empty unless review sheets were asked for, and then the loop below queues nothing. The
    // jobs refer to its entries, so it must stay unchanged until the sheets have run.
    std::map<std::string, std::vector<const ImageAsset*>> groups;
    if (options.reviewSheets) {
        for (const ImageAsset* image : images) groups[image->group].push_back(image);
        std::filesystem::create_directories(options.out / "review");
    }
    // The auto reference binds to the map's own entry. Spelling out the pair type without the
    // const key would bind to a temporary copy that is gone before the job runs.
    for (const auto& group : groups) {
        sheets.add("review sheet " + group.first, [&options, &group] {
            // The group high scores becomes high-scores.png.
            std::string file = group.first;
            std::replace(file.begin(), file.end(), ' ', '-');
            artkit::writePng(drawContactSheet(group.second, group.first),
                             options.out / "review" / (file + ".png"), true);
        });
    }
    sheets.run(options.threads);
    return sink.manifest();
}

}  // namespace contentgen
