/*
 * Paints the quest's world map from one recipe section and queues the job that stores it. The area
 * positions are read once into an array, which drives both the ground, computed pixel by pixel,
 * and the road and discs laid over it with cairo, so the two always line up. Painting goes from
 * ground to road, discs, compass and frame, each over the last. The job also hands the positions
 * to the sink as text beside the picture.
 */
#include "tools/contentgen/WorldMapArt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Noise.h"
#include "tools/artkit/Shapes.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/JobRunner.h"

namespace contentgen {

using artkit::Colour;

namespace {

// The position is in map pixels, since the canvas is never scaled.
struct Land {
    double x, y;
    Colour colour;
};

// Recipe keys count from 1 and the array from 0, so area1 and land1 fill lands[0].
std::array<Land, kWorldAreas> readLands(const artkit::RecipeSection& map) {
    std::array<Land, kWorldAreas> lands;
    for (int i = 0; i < kWorldAreas; ++i) {
        const std::string key = "area" + std::to_string(i + 1);
        const std::vector<double> at = map.numbers(key);
        if (at.size() != 2) map.fail(map.find(key), key + " takes x,y");
        lands[size_t(i)] = {at[0], at[1], map.colour("land" + std::to_string(i + 1))};
    }
    return lands;
}

// The island, the lands on it and the sea around it, pixel by pixel.
artkit::Raster paintGround(const artkit::RecipeSection& map, const std::array<Land, kWorldAreas>& lands,
                           int w, int h) {
    // The fixed seed keeps the coast the same from one run to the next.
    const artkit::Noise noise(7);
    const Colour sea = map.colour("sea"), shallows = map.colour("shallows"), sand = map.colour("sand");
    artkit::Raster raster(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Land where the nearest area is close enough, with a ragged coast.
            double nearest = 1e9, second = 1e9;
            int owner = 0;
            for (int i = 0; i < kWorldAreas; ++i) {
                // Stretching the y distance by 1.1 makes each land a little wider than it is high.
                const double d = std::hypot(x - lands[size_t(i)].x, (y - lands[size_t(i)].y) * 1.1);
                // One pass keeps the two smallest distances. With 80, 50 and 60 in turn, 50 pushes
                // 80 down to second, and 60 then replaces it.
                if (d < nearest) {
                    second = nearest;
                    nearest = d;
                    owner = i;
                } else if (d < second) {
                    second = d;
                }
            }
            // Positive inland and negative at sea, in roughly pixel units. With the noise at 0, a
            // pixel 100 from its nearest area gets 18 and is land, one at 120 gets -2 and is surf,
            // and one at 150 gets -32 and is open water.
            const double coast = 118 + 34 * noise.fbm(x / 70.0, y / 70.0, 4) - nearest;
            // A much finer grain than the coast's; the offset of 50 takes it from another part of
            // the noise.
            const double texture = noise.fbm(x / 14.0 + 50, y / 14.0, 3);
            Colour c;
            if (coast < -28) {
                // The blend starts at the plain shallows colour where the next band begins, so no
                // step shows, and reaches full sea at -88. At -58 it is halfway: (58 - 28) / 60 =
                // 0.5.
                c = mix(shallows, sea, std::min(1.0, (-coast - 28) / 60)).darker(0.04 * texture);
                // Thin light ripples that follow the coast every 26 units, made uneven by the
                // noise.
                if (std::fmod(-coast + 6 * noise.at(x / 30.0, y / 30.0), 26) < 1.6) c = c.lighter(0.12);
            } else if (coast < 0) {
                c = mix(shallows, shallows.lighter(0.2), (coast + 28) / 28);
            } else if (coast < 7) {
                c = sand.darker(0.05 * texture);
            } else {
                // Zero where two areas are equally near, and growing away from that line. At 30
                // the land darkens by (1 - 30 / 60) * 0.12 = 0.06; below 2.2 the seam is added.
                const double border = second - nearest;
                c = lands[size_t(owner)].colour;
                c = texture > 0 ? c.lighter(texture * 0.18) : c.darker(-texture * 0.18);
                // Lands shade towards their edges; borders are drawn as a dark seam.
                c = c.darker(std::clamp(1 - border / 60, 0.0, 1.0) * 0.12);
                if (border < 2.2) c = c.darker(0.35);
            }
            raster.at(x, y) = c.toArgb();
        }
    return raster;
}

// Builds a closed shape. The first cairo_line_to acts as a move only when there is no current
// point, so the path must be empty on entry.
void polyline(cairo_t* cr, std::initializer_list<std::pair<double, double>> points) {
    for (const auto& [x, y] : points) cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

// The emblem of each land: an oak, a pyramid, a shell, a windmill, a snowy peak, a cloud, a miner's
// lamp, a crystal, a temple and the castle.
void icon(cairo_t* cr, int area, double x, double y) {
    const Colour outline{0.15, 0.1, 0.08, 1};
    // Uses up the current path, so each part of an icon is built and finished before the next,
    // which then lies over it.
    auto finish = [&](const Colour& fill) {
        fill.use(cr);
        cairo_fill_preserve(cr);
        outline.use(cr);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
    };
    cairo_save(cr);
    // The icons below are drawn about the origin, with negative y upwards.
    cairo_translate(cr, x, y);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (area) {
        case 1:  // an oak
            cairo_rectangle(cr, -2.5, -4, 5, 12);
            finish(Colour{0.5, 0.32, 0.16, 1});
            artkit::circlePath(cr, 0, -12, 11);
            finish(Colour{0.25, 0.65, 0.22, 1});
            break;
        case 2:  // a pyramid
            polyline(cr, {{-16, 8}, {0, -14}, {16, 8}});
            finish(Colour{0.95, 0.78, 0.45, 1});
            break;
        case 3:  // a shell
            artkit::starPath(cr, 0, -2, 13, 9, 7);
            finish(Colour{1, 0.55, 0.5, 1});
            break;
        case 4:  // a windmill
            polyline(cr, {{-6, 10}, {-3, -8}, {3, -8}, {6, 10}});
            finish(Colour{0.95, 0.9, 0.8, 1});
            for (int k = 0; k < 4; ++k) {
                cairo_save(cr);
                cairo_translate(cr, 0, -8);
                // Each blade is a quarter turn on from the last about the hub at (0, -8). The
                // restore undoes the turn but keeps the rectangle in the path, so all four are
                // finished together.
                cairo_rotate(cr, 0.5 + k * M_PI / 2);
                cairo_rectangle(cr, 2, -2.5, 13, 5);
                cairo_restore(cr);
            }
            finish(Colour{0.9, 0.35, 0.25, 1});
            break;
        case 5:  // a snowy peak
            polyline(cr, {{-17, 9}, {0, -15}, {17, 9}});
            finish(Colour{0.5, 0.6, 0.8, 1});
            polyline(cr, {{-6, -6}, {0, -15}, {6, -6}, {2, -8}, {-2, -5}});
            finish(Colour{1, 1, 1, 1});
            break;
        case 6:  // a cloud
            // Outline first and the white on top, so the puffs merge into one shape.
            for (double grow : {1.4, 0.0}) {
                artkit::circlePath(cr, -7, 0, 8 + grow);
                artkit::circlePath(cr, 4, -4, 10 + grow);
                artkit::circlePath(cr, 11, 2, 6 + grow);
                // With the winding rule the overlapping puffs stay filled; even-odd would punch
                // holes where two meet. The cairo_restore at the end puts the rule back.
                cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
                (grow > 0 ? outline : Colour{1, 1, 1, 1}).use(cr);
                cairo_fill(cr);
            }
            break;
        case 7:  // a lamp of the mine
            artkit::roundedRect(cr, -7, -12, 14, 20, 3);
            finish(Colour{1, 0.7, 0.25, 1});
            cairo_rectangle(cr, -9, 8, 18, 4);
            finish(Colour{0.35, 0.3, 0.3, 1});
            break;
        case 8:  // a crystal
            polyline(cr, {{-7, 10}, {-7, -6}, {0, -16}, {7, -6}, {7, 10}});
            finish(Colour{0.7, 0.55, 1, 1});
            break;
        case 9:  // a temple
            // Three steps of height 7, from the bottom up, with widths 28, 20 and 12, each centred
            // on x 0.
            for (int k = 0; k < 3; ++k) cairo_rectangle(cr, -14 + k * 4, 6 - k * 7, 28 - k * 8, 7);
            finish(Colour{0.75, 0.72, 0.58, 1});
            break;
        // Takes every number outside 1 to 9.
        default:  // the castle
            cairo_rectangle(cr, -14, -6, 28, 16);
            // The turrets start at -14, -3 and 8 and are 6 wide, so the last ends flush with the
            // wall at 14.
            for (int k = 0; k < 3; ++k) cairo_rectangle(cr, -14 + k * 11, -16, 6, 10);
            finish(Colour{0.6, 0.55, 0.7, 1});
            break;
    }
    cairo_restore(cr);
}

}  // namespace

artkit::Raster drawWorldMap(const artkit::RecipeSection& map) {
    const int w = map.integer("width"), h = map.integer("height");
    const std::array<Land, kWorldAreas> lands = readLands(map);
    artkit::Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    canvas.drawRaster(paintGround(map, lands, w, h), 0, 0);

    // The road from land to land, in quest order.
    cairo_move_to(cr, lands[0].x, lands[0].y);
    for (int i = 1; i < kWorldAreas; ++i) {
        const Land& a = lands[size_t(i - 1)];
        const Land& b = lands[size_t(i)];
        // The control point is the midpoint moved sideways by 0.18 of the leg's length. From (100,
        // 100) to (200, 100) it is (150, 82), so the road bows upwards there.
        const double mx = (a.x + b.x) / 2 + (b.y - a.y) * 0.18, my = (a.y + b.y) / 2 - (b.x - a.x) * 0.18;
        cairo_curve_to(cr, mx, my, mx, my, b.x, b.y);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    Colour{0.25, 0.15, 0.08, 0.55}.use(cr);
    cairo_set_line_width(cr, 6);
    cairo_stroke_preserve(cr);
    // A dash of almost no length with round caps becomes a dot as wide as the line, 4.5, repeated
    // every 11.1 pixels over the dark strip.
    const double dash[] = {0.1, 11};
    cairo_set_dash(cr, dash, 2, 0);
    map.colour("road").use(cr);
    cairo_set_line_width(cr, 4.5);
    cairo_stroke(cr);
    // Back to solid lines; otherwise the disc rims and the frame line would be dotted too.
    cairo_set_dash(cr, nullptr, 0, 0);

    // The discs come after the road, so they cover its bends and ends at each area.
    for (int i = 0; i < kWorldAreas; ++i) {
        const Land& land = lands[size_t(i)];
        artkit::circlePath(cr, land.x, land.y - 4, 24);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.45}, 2, 3, 3);
        cairo_pattern_t* disc =
            cairo_pattern_create_radial(land.x - 8, land.y - 12, 2, land.x, land.y - 4, 24);
        land.colour.lighter(0.55).addStop(disc, 0);
        land.colour.darker(0.1).addStop(disc, 1);
        cairo_set_source(cr, disc);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(disc);
        Colour{0.98, 0.86, 0.5, 1}.use(cr);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        icon(cr, i + 1, land.x, land.y - 2);
    }

    // A compass rose in the open sea.
    const double cx = 70, cy = 80;
    artkit::starPath(cr, cx, cy, 34, 7, 4);
    artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.4}, 2, 2, 2);
    Colour{0.98, 0.92, 0.75, 1}.use(cr);
    cairo_fill(cr);
    // The eighth-turn puts the smaller star's points between those of the larger one.
    artkit::starPath(cr, cx, cy, 22, 5, 4, M_PI / 4);
    Colour{0.85, 0.55, 0.25, 1}.use(cr);
    cairo_fill(cr);
    artkit::circlePath(cr, cx, cy, 4);
    Colour{0.3, 0.15, 0.05, 1}.use(cr);
    cairo_fill(cr);

    // A carved frame round the chart.
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_rectangle(cr, 10, 10, w - 20, h - 20);
    // With one rectangle inside the other, even-odd fills only the 10 pixel border between them
    // and leaves the chart uncovered.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* frame = cairo_pattern_create_linear(0, 0, w, h);
    Colour{0.55, 0.36, 0.18, 1}.addStop(frame, 0);
    Colour{0.32, 0.2, 0.1, 1}.addStop(frame, 1);
    cairo_set_source(cr, frame);
    cairo_fill(cr);
    cairo_pattern_destroy(frame);
    // The 1.5 wide line runs from 9.75 to 11.25, which covers the frame's inner edge at 10.
    cairo_rectangle(cr, 10.5, 10.5, w - 21, h - 21);
    Colour{0.95, 0.8, 0.45, 1}.use(cr);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    artkit::Raster raster = canvas.toRaster();
    // Sets the alpha byte of each pixel to full and leaves its colour bits as they are, so the map
    // is opaque right up to its edges.
    for (uint32_t& p : raster.pixels) p |= 0xFF000000u;
    return raster;
}

void addWorldMapJobs(const artkit::Recipe& areas, AssetSink& sink, JobRunner& jobs) {
    for (const artkit::RecipeSection* map : areas.ofKind("worldmap")) {
        // The section pointer and the sink reference are used when the job runs, so the recipe and
        // the sink must outlive it.
        jobs.add(map->name, [map, &sink] {
            std::map<std::string, std::string> details;
            for (int i = 1; i <= kWorldAreas; ++i) {
                const std::vector<double> at = map->numbers("area" + std::to_string(i));
                // Positions are cut to whole pixels, so 212.7,90 is stored as "212,90" under the
                // same key as in the recipe.
                details["area" + std::to_string(i)] =
                    std::to_string(int(at[0])) + "," + std::to_string(int(at[1]));
            }
            sink.image(map->name, "world map", drawWorldMap(*map), 1, 1, details);
        });
    }
}

}  // namespace contentgen
