/*
 * Draws the instructions dialog's pictures from a recipe: backgrounds that combine a panel, a
 * title and wrapped intro text, and pages that lay entries out in a grid of icon, heading and body
 * text. addInstructionJobs reads the text styles once and queues one job per picture; the jobs run
 * later, so what they capture has to outlive the run. Both drawing functions pass text through
 * wrap and drawLines, add up the heights returned and throw when the sum exceeds the space given,
 * before anything reaches the sink.
 */
#include "tools/contentgen/InstructionArt.h"
#include "tools/contentgen/ContentLookups.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "tools/artkit/Blur.h"
#include "tools/artkit/Canvas.h"
#include "tools/artkit/Recipe.h"
#include "tools/artkit/Shapes.h"
#include "tools/artkit/TextStyle.h"
#include "tools/contentgen/AssetSink.h"
#include "tools/contentgen/BlockArt.h"
#include "tools/contentgen/JobRunner.h"
#include "tools/contentgen/PanelArt.h"

namespace contentgen {

using artkit::Colour;

namespace {

constexpr const char* kGroup = "instructions";
constexpr double kPi = std::numbers::pi;

using Strings = std::map<std::string, std::string>;

// The lines of a paragraph broken at blanks to fit width; a word wider than the width stands alone.
std::vector<std::string> wrap(cairo_t* cr, const artkit::TextStyle& style, const std::string& paragraph,
                              double width) {
    // Greedy fill: a word joins the current line as long as the measured advance stays within
    // width, and otherwise starts the next one. The !line.empty() test keeps an overlong first
    // word from pushing an empty line. An empty paragraph yields no lines, so drawLines then
    // reports height 0.
    std::vector<std::string> lines;
    std::string line;
    size_t start = 0;
    while (start <= paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos) end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        const std::string longer = line.empty() ? word : line + " " + word;
        if (!line.empty() && artkit::measureText(cr, style, longer).advance > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
        start = end + 1;
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

// Splits at the line breaks of a string-table text.
std::vector<std::string> paragraphs(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    // Empty pieces are kept: a text with two breaks in a row gives an empty paragraph between
    // them, which adds a gap but no line in drawBackground. The piece after the last break is
    // added behind the loop, so the result holds at least one entry.
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

// Frame `code` of the block strip, size x size at (x, y).
void paintBlock(cairo_t* cr, cairo_surface_t* strip, int blockSize, int code, double x, double y,
                double size) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, size / blockSize, size / blockSize);
    cairo_rectangle(cr, 0, 0, blockSize, blockSize);
    cairo_clip(cr);
    // The frames are stacked downwards in the strip, so shifting it up by code frames brings the
    // wanted one to the origin: with blockSize 40 and code 3 the strip starts at -120 and its rows
    // 120 to 159 land on 0 to 39. The clip set above keeps the neighbouring frames out.
    cairo_set_source_surface(cr, strip, 0, -double(code) * blockSize);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

const Colour kGold = Colour::parse("#f3b531");
const Colour kGoldEdge = Colour::parse("#5a3004");

// Fills the current path with a light-to-dark gradient between y0 and y1, then strokes the same
// path in kGoldEdge whatever the fill colour. The stroke uses the path up, so the caller can start
// its next shape without clearing.
void fillShaded(cairo_t* cr, const Colour& colour, double y0, double y1) {
    artkit::linearStops(cr, 0, y0, 0, y1,
                        {{0, colour.lighter(0.45)}, {0.5, colour}, {1, colour.darker(0.3)}});
    cairo_fill_preserve(cr);
    kGoldEdge.use(cr);
    cairo_set_line_width(cr, 1.4);
    cairo_stroke(cr);
}

// The drawn icons of the pages, in a size x size square at (x, y), lit from the top left.
void paintSymbol(cairo_t* cr, const std::string& icon, double x, double y, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (icon == "flag") {
        cairo_rectangle(cr, s * 0.2, s * 0.08, s * 0.08, s * 0.86);
        fillShaded(cr, Colour::parse("#c8ccd8"), 0, s);
        cairo_move_to(cr, s * 0.28, s * 0.1);
        cairo_curve_to(cr, s * 0.5, s * 0.02, s * 0.62, s * 0.22, s * 0.86, s * 0.14);
        cairo_line_to(cr, s * 0.86, s * 0.5);
        cairo_curve_to(cr, s * 0.62, s * 0.58, s * 0.5, s * 0.38, s * 0.28, s * 0.46);
        cairo_close_path(cr);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 1, 1.5, 1.5);
        fillShaded(cr, Colour::parse("#e0403a"), 0, s * 0.6);
    } else if (icon == "coin") {
        artkit::circlePath(cr, s / 2, s / 2, s * 0.44);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 1, 1.5, 1.5);
        fillShaded(cr, kGold, 0, s);
        artkit::circlePath(cr, s / 2, s / 2, s * 0.32);
        kGoldEdge.withAlpha(0.6).use(cr);
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        artkit::starPath(cr, s / 2, s / 2, s * 0.2, s * 0.09, 5);
        kGold.lighter(0.6).use(cr);
        cairo_fill(cr);
    } else if (icon == "trophy") {
        cairo_move_to(cr, s * 0.22, s * 0.1);
        cairo_line_to(cr, s * 0.78, s * 0.1);
        cairo_curve_to(cr, s * 0.78, s * 0.52, s * 0.6, s * 0.6, s * 0.56, s * 0.62);
        cairo_line_to(cr, s * 0.56, s * 0.76);
        cairo_line_to(cr, s * 0.72, s * 0.9);
        cairo_line_to(cr, s * 0.28, s * 0.9);
        cairo_line_to(cr, s * 0.44, s * 0.76);
        cairo_line_to(cr, s * 0.44, s * 0.62);
        cairo_curve_to(cr, s * 0.4, s * 0.6, s * 0.22, s * 0.52, s * 0.22, s * 0.1);
        cairo_close_path(cr);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 1, 1.5, 1.5);
        fillShaded(cr, kGold, 0, s);
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            cairo_arc(cr, s / 2 + side * s * 0.3, s * 0.28, s * 0.12, 0, 2 * kPi);
            kGoldEdge.use(cr);
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
        }
    } else if (icon == "die") {
        artkit::roundedRect(cr, s * 0.12, s * 0.12, s * 0.76, s * 0.76, s * 0.14);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 1, 1.5, 1.5);
        artkit::linearStops(cr, 0, 0, 0, s, {{0, Colour::parse("#ffffff")}, {1, Colour::parse("#c8cedc")}});
        cairo_fill_preserve(cr);
        Colour::parse("#2a2e3c").use(cr);
        cairo_set_line_width(cr, 1.4);
        cairo_stroke(cr);
        const double pips[5][2] = {{0.32, 0.32}, {0.68, 0.32}, {0.5, 0.5}, {0.32, 0.68}, {0.68, 0.68}};
        for (const auto& p : pips) artkit::circlePath(cr, s * p[0], s * p[1], s * 0.07);
        Colour::parse("#c0302a").use(cr);
        cairo_fill(cr);
    } else if (icon == "star") {
        artkit::starPath(cr, s / 2, s * 0.53, s * 0.46, s * 0.2, 5);
        artkit::paintSoftShadow(cr, Colour{0, 0, 0, 0.5}, 1, 1.5, 1.5);
        fillShaded(cr, kGold, 0, s);
    } else {
        cairo_restore(cr);
        throw std::invalid_argument("unknown icon: " + icon);
    }
    cairo_restore(cr);
}

// A borrowed view of the drawn strip: the page job in addInstructionJobs creates the surface and
// destroys it after drawPage. size is the edge length of one frame.
struct BlockStrip {
    cairo_surface_t* surface = nullptr;
    int size = 0;
};

void paintIcon(cairo_t* cr, const std::string& icon, double x, double y, double size,
               const BlockStrip& blocks) {
    // An icon such as block:12 names a strip frame: the six characters of the prefix are cut off
    // and 12 is read as the code. Codes from 0 to kBlockFrames - 1 pass; std::stoi itself throws
    // if no number follows.
    if (icon.rfind("block:", 0) == 0) {
        const int code = std::stoi(icon.substr(6));
        if (code < 0 || code >= kBlockFrames) throw std::invalid_argument("no block " + icon);
        paintBlock(cr, blocks.surface, blocks.size, code, x, y, size);
    } else {
        paintSymbol(cr, icon, x, y, size);
    }
}

// Draws the lines from top; the height they take.
double drawLines(cairo_t* cr, const artkit::TextStyle& style, const std::vector<std::string>& lines, double x,
                 double top, double lineHeight) {
    // The ascent is measured on one fixed sample, so the baselines stay evenly spaced whatever
    // letters a line holds. lead is half the room left over by the font size: size 16 in a
    // lineHeight of 22 leaves 3 pixels above and below.
    const double ascent = artkit::measureText(cr, style, "Ag").ascent;
    const double lead = (lineHeight - style.size) / 2;
    for (size_t i = 0; i < lines.size(); ++i)
        artkit::drawText(cr, style, lines[i], x, top + lead + ascent * 0.92 + double(i) * lineHeight);
    return double(lines.size()) * lineHeight;
}

struct Styles {
    artkit::TextStyle title, heading, body, intro;
};

artkit::Raster drawBackground(const artkit::RecipeSection& s, const artkit::RecipeSection& frame,
                              const Styles& styles, const Strings& strings) {
    const std::vector<double> size = numbersOf(s, "size", 2), box = numbersOf(s, "text_box", 4);
    artkit::Canvas canvas{int(size[0]), int(size[1])};
    canvas.drawRaster(drawPanel(frame, int(size[0]), int(size[1])), 0, 0);
    cairo_t* cr = canvas.cr();
    artkit::drawTextCentred(cr, styles.title, textOf(strings, s.text("title"), s.name), size[0] / 2,
                            s.number("title_y"));
    const double lineHeight = s.number("line_height"), gap = s.number("paragraph_gap");
    double y = box[1];
    for (const std::string& paragraph : paragraphs(textOf(strings, s.text("text"), s.name))) {
        y += drawLines(cr, styles.intro, wrap(cr, styles.intro, paragraph, box[2]), box[0], y, lineHeight) +
             gap;
    }
    // y has moved one gap past the last paragraph, so that gap is taken off first. With a box of
    // height 200, a line height of 22 and a gap of 8, two paragraphs of four lines move y by 192
    // and need 184, which fits.
    if (y - gap > box[1] + box[3])
        throw std::runtime_error(s.name + ": " + s.text("text") + " needs " +
                                 std::to_string(int(y - gap - box[1])) +
                                 " pixels of height, more than its text_box");
    return canvas.toRaster();
}

artkit::Raster drawPage(const artkit::RecipeSection& page, const artkit::RecipeSection& look,
                        const Styles& styles, const Strings& strings, const BlockStrip& blocks) {
    const std::vector<double> size = numbersOf(page, "size", 2);
    const double w = size[0], h = size[1];
    artkit::Canvas canvas{int(w), int(h)};
    cairo_t* cr = canvas.cr();
    // Inset by half a pixel so that the 1-pixel edge stroke covers whole pixels instead of
    // smearing over two.
    artkit::roundedRect(cr, 0.5, 0.5, w - 1, h - 1, 14);
    look.colour("fill").use(cr);
    cairo_fill_preserve(cr);
    look.colour("edge").use(cr);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);

    const double margin = look.number("margin"), gap = look.number("gap"), top = look.number("title_height");
    artkit::drawTextCentred(cr, styles.title, textOf(strings, page.text("title"), page.name), w / 2, top / 2);
    cairo_rectangle(cr, margin, top - 2, w - 2 * margin, 1);
    look.colour("edge").use(cr);
    cairo_fill(cr);

    const std::vector<std::string> entries = page.all("entry");
    const int columns = page.integer("columns");
    // Stops the divisions by zero that no columns or no entries would cause just below.
    if (columns < 1 || entries.empty()) page.fail(page.find("columns"), "a page needs columns and entries");
    // Rounds up: seven entries in three columns give (7 + 2) / 3 = 3 rows.
    const int rows = (int(entries.size()) + columns - 1) / columns;
    const double cellW = (w - 2 * margin - (columns - 1) * gap) / columns;
    const double cellH = (h - top - margin) / rows;
    const double icon = look.number("icon"), lineHeight = look.number("line_height");
    const double headingHeight = look.number("heading_height");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::vector<std::string> words = artkit::splitWords(entries[i]);
        if (words.size() != 2) page.fail(page.find("entry"), "an entry is an icon and a text key");
        // Entries run down a column before moving to the next: with 3 rows, entry 4 goes to column
        // 4 / 3 = 1 and row 4 % 3 = 1.
        const double x = margin + double(int(i) / rows) * (cellW + gap);
        const double y = top + 6 + double(int(i) % rows) * cellH;
        paintIcon(cr, words[0], x, y + 2, icon, blocks);
        const double textX = x + icon + 10, textW = cellW - icon - 10;
        // The entry's second word is a string key used twice: with _NAME appended for the heading,
        // and as it stands for the body. The heading is drawn as one unwrapped line.
        drawLines(cr, styles.heading, {textOf(strings, words[1] + "_NAME", page.name)}, textX, y,
                  headingHeight);
        const std::vector<std::string> lines =
            wrap(cr, styles.body, textOf(strings, words[1], page.name), textW);
        const double used =
            headingHeight + drawLines(cr, styles.body, lines, textX, y + headingHeight, lineHeight);
        // Four pixels of the cell are held back as a gap to the entry below. A cell of 90 takes a
        // heading of 20 and three lines of 22, 86 in total, but not a fourth line.
        if (used > cellH - 4)
            throw std::runtime_error(page.name + ": " + words[1] + " needs " + std::to_string(int(used)) +
                                     " pixels of height; its place has " + std::to_string(int(cellH - 4)));
    }
    return canvas.toRaster();
}

}  // namespace

void addInstructionJobs(const artkit::Recipe& instructions, const artkit::Recipe& blocks,
                        const Strings& strings, AssetSink& sink, JobRunner& jobs) {
    const artkit::RecipeSection& frame = instructions.section("dialog", "instructions");
    const artkit::RecipeSection& look = instructions.section("page_style");
    // Shared ownership, because the jobs run after this function has returned and a local would be
    // gone by then. The recipes, strings and sink are held by reference or pointer instead, so the
    // caller has to keep them until JobRunner::run is done.
    auto styles = std::make_shared<Styles>();
    styles->title = artkit::TextStyle::fromRecipe(instructions.section("text_style", "title"));
    styles->heading = artkit::TextStyle::fromRecipe(instructions.section("text_style", "heading"));
    styles->body = artkit::TextStyle::fromRecipe(instructions.section("text_style", "body"));
    styles->intro = artkit::TextStyle::fromRecipe(instructions.section("text_style", "intro"));
    for (const artkit::RecipeSection* background : instructions.ofKind("background")) {
        jobs.add(background->name, [background, &frame, styles, &strings, &sink] {
            sink.image(background->name, kGroup, drawBackground(*background, frame, *styles, strings));
        });
    }
    for (const artkit::RecipeSection* page : instructions.ofKind("page")) {
        jobs.add(page->name, [page, &look, styles, &blocks, &strings, &sink] {
            // Each page job draws its own block strip and surface, so no strip surface is shared
            // between threads.
            const BlockPalette palette = BlockPalette::fromRecipe(blocks);
            const artkit::Raster strip = drawBlockStrip(palette, palette.size);
            BlockStrip icons{artkit::surfaceFromRaster(strip), palette.size};
            // The surface is a plain cairo handle without a destructor, so it is destroyed on both
            // ways out: after success, and in the handler before the error goes on to JobRunner.
            try {
                sink.image(page->name, kGroup, drawPage(*page, look, *styles, strings, icons));
            } catch (...) {
                cairo_surface_destroy(icons.surface);
                throw;
            }
            cairo_surface_destroy(icons.surface);
        });
    }
}

}  // namespace contentgen
