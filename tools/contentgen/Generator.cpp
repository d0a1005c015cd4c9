#include "tools/contentgen/Generator.h"

#include <map>

#include "tools/artkit/PngFile.h"
#include "tools/contentgen/BlockArt.h"
#include "tools/contentgen/ButtonArt.h"
#include "tools/contentgen/ContactSheet.h"
#include "tools/contentgen/DialogArt.h"
#include "tools/contentgen/FontAssets.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/LoadingArt.h"
#include "tools/contentgen/Recipes.h"

namespace contentgen {

std::vector<ManifestLine> generateContent(const GeneratorOptions& options) {
    const Recipes recipes = Recipes::load(options.content);
    AssetSink sink(options.out);
    JobRunner jobs;
    addBlockJobs(recipes.blocks, sink, jobs);
    addFontJobs(recipes.fonts, sink, jobs);
    addLoadingJobs(recipes.interface, recipes.blocks, sink, jobs);
    addButtonJobs(recipes.interface, sink, jobs);
    addDialogJobs(recipes.interface, sink, jobs);
    jobs.run(options.threads);

    sink.writeManifest();
    const std::vector<const ImageAsset*> images = sink.images();
    artkit::writePng(drawContactSheet(images, "Tumbelo IV content"), options.out / "contact-sheet.png");
    if (options.reviewSheets) {
        std::map<std::string, std::vector<const ImageAsset*>> groups;
        for (const ImageAsset* image : images) groups[image->group].push_back(image);
        std::filesystem::create_directories(options.out / "review");
        for (const auto& [group, members] : groups) {
            std::string file = group;
            for (char& c : file)
                if (c == ' ') c = '-';
            artkit::writePng(drawContactSheet(members, group), options.out / "review" / (file + ".png"));
        }
    }
    return sink.manifest();
}

}  // namespace contentgen
