#pragma once
// Area backgrounds ("iBackground1" to "iBackground10") and the backdrops of the menus, painted from
// the [scene] sections of content/art/areas.txt. A scene is a list of layers painted back to front,
// one `layer = <type> key=value ...` line each. Positions are shares of the picture's width (x) and
// height (y); sizes are pixels. Layer types:
//
//   sky      top bottom [until]               vertical gradient down to `until`
//   glow     x y r colour                     a soft round light
//   sun      x y r colour [glow]              a sun or moon disc with its halo
//   stars    count [until] [seed]
//   clouds   count from to colour [shade] [scale] [seed]
//   ridge    y amp scale colour [top] [rough] [rim] [snow] [speckle] [tufts] [seed]
//            a hill or mountain line filled to the bottom; later layers that stand on the land
//            (trees, flowers, houses) stand on the most recent ridge
//   strata   from to colours [seed]           wavy bands of rock between two heights
//   water    y depth colour [deep] [shine]
//   trees    kind count size colour [trunk] [depth] [seed]    kind: round, pine, palm, snowpine
//   flowers  count colours [depth] [seed]
//   rocks    count size colour [depth] [seed]
//   windmills count size colour [seed]
//   pyramids count size colour [seed]
//   islands  count size colour top [from] [to] [seed]
//   rays     count colour [seed]              slanting light from above (under water)
//   seaweed  count colour [height] [seed]
//   coral    count colours [size] [seed]
//   bubbles  count colour [seed]
//   walls    colour [depth] [seed]            rock closing in from the sides (caves)
//   ledges   count colour [from] [to] [seed]  rock shelves from the walls; later crystals grow on
//            them and drips hang below them
//   drips    count colour [size] [from] [to] [seed]    stalactites
//   crystals count colours [size] [from] [to] [seed]
//   lanterns count colour [from] [to] [seed]
//   tunnels  count colour [light] [from] [to] [seed]  mine galleries with rails, props and lamps
//   cracks   count colour [from] [to] [seed]  glowing seams in rock
//   ruins    count size colour [seed]         stepped temples overgrown with vines
//   castle   x y size colour [windows]
//   snow     count [from] [to] [seed]         falling flakes
//   mist     y height colour                  a band of haze
//   trails   file edge colour dots [width]    the walks of the area's map (MapLayerArt.h)
//   gems     at colours [size] [seed]         crystal clusters on map points (MapLayerArt.h)
//   spot     x y w h kind [colour]            a hint at a map's secret spot (MapLayerArt.h)
//   vignette strength
//   grain    amount                           a fine noise that keeps large gradients from banding

#include "tools/artkit/Raster.h"
#include "tools/artkit/Recipe.h"

namespace contentgen {

class AssetSink;
class JobRunner;

// Paints the layers of a [scene] section at its width and height.
artkit::Raster paintScene(const artkit::RecipeSection& scene);

void addLandscapeJobs(const artkit::Recipe& areas, AssetSink& sink, JobRunner& jobs);

}  // namespace contentgen
