/*
 * Queues one job per font or digit strip section of whichever recipe it is given, and each job
 * renders its section and hands the images to the sink.
 */
#include "tools/contentgen/FontAssets.h"

#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/digitstrip/DigitStrip.h"
#include "tools/fontatlas/BitmapFont.h"

namespace contentgen {

void addFontJobs(const artkit::Recipe& fonts, AssetSink& sink, JobRunner& jobs) {
    for (const artkit::RecipeSection* section : fonts.ofKind("font")) {
        // The section is held by pointer, so the recipe must outlive the run.
        jobs.add(section->name, [section, &sink] {
            const fontatlas::BitmapFont font = fontatlas::renderFont(*section);
            sink.image(section->name, "fonts", font.atlas);
            sink.image(section->name + "Metrics", "fonts", fontatlas::encodeMetrics(font.glyphs));
        });
    }
    for (const artkit::RecipeSection* section : fonts.ofKind("digits")) {
        jobs.add(section->name, [section, &sink] {
            const digitstrip::DigitStrip strip = digitstrip::renderDigitStrip(*section);
            // A strip is one row of cellCount cells, and its natural spacing goes along as an
            // attribute.
            sink.image(section->name, "digits", strip.image, strip.cellCount, 1,
                       {{"spacing", std::to_string(strip.naturalSpacing)}});
        });
    }
}

}  // namespace contentgen
