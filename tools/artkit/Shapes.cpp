/*
 * Appends outlines to the current path of a cairo context and never paints, so the caller chooses
 * between fill, stroke and clip. Each outline opens with a new sub-path, because an arc would
 * otherwise be joined by a line to whatever point came before. Angles are measured with y growing
 * downwards, as in cairo's default space, so minus a quarter turn points up. The symbol function
 * picks one of the other shapes by name and adjusts its size and centre.
 */
#include "tools/artkit/Shapes.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace artkit {

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // A radius above half the shorter side would make the corner arcs overlap: 10 by 40 with
    // radius 8 is drawn with radius 5, which gives half circles at the ends.
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    // Each arc is joined to the end of the previous one by a straight line, so the four corners,
    // taken clockwise, also draw the edges.
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        // Tips and notches alternate, so 5 points give 10 vertices 36 degrees apart.
        const double angle = rotation - M_PI / 2 + i * M_PI / points;
        const double r = i % 2 == 0 ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(angle), cy + r * std::sin(angle));
    }
    cairo_close_path(cr);
}

void polygonPath(cairo_t* cr, double cx, double cy, double radius, int sides, double rotation) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < sides; ++i) {
        const double angle = rotation - M_PI / 2 + i * 2 * M_PI / sides;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

// Runs from the bottom tip up the left side to the notch at half of s above the centre, then down
// the right side with mirrored control points.
void heartPath(cairo_t* cr, double cx, double cy, double size) {
    const double s = size / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + s * 0.95);
    cairo_curve_to(cr, cx - s * 0.35, cy + s * 0.6, cx - s * 1.05, cy + s * 0.15, cx - s * 1.0,
                   cy - s * 0.35);
    cairo_curve_to(cr, cx - s * 0.95, cy - s * 0.95, cx - s * 0.2, cy - s * 1.05, cx, cy - s * 0.5);
    cairo_curve_to(cr, cx + s * 0.2, cy - s * 1.05, cx + s * 0.95, cy - s * 0.95, cx + s * 1.0,
                   cy - s * 0.35);
    cairo_curve_to(cr, cx + s * 1.05, cy + s * 0.15, cx + s * 0.35, cy + s * 0.6, cx, cy + s * 0.95);
    cairo_close_path(cr);
}

void crescentPath(cairo_t* cr, double cx, double cy, double radius) {
    // The outer arc of the full moon, then back along the arc of a second, offset circle.
    const double offset = radius * 0.55, inner = radius * 0.92;
    // Where the two circles cross: solve |p - c| = radius and |p - (c + offset)| = inner.
    const double d = offset;
    // With radius 1, d is 0.55 and inner 0.92, so a is about 0.415 and h 0.910. The crossings then
    // lie at about 65.5 degrees seen from the first centre and 98.5 from the second.
    const double a = (radius * radius - inner * inner + d * d) / (2 * d);
    const double h = std::sqrt(std::max(0.0, radius * radius - a * a));
    const double outerAngle = std::atan2(h, a);
    const double innerAngle = std::atan2(h, a - d);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, outerAngle, 2 * M_PI - outerAngle);
    // Going backwards, cairo lowers the end angle below the start, so the arc passes through the
    // left side of the inner circle and meets the start of the outer arc.
    cairo_arc_negative(cr, cx + d, cy, inner, -innerAngle, innerAngle);
    cairo_close_path(cr);
}

void circlePath(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ringPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    circlePath(cr, cx, cy, outer);
    cairo_new_sub_path(cr);
    // The hole runs against the outer circle, so the two windings cancel and the winding rule
    // leaves it empty.
    cairo_arc_negative(cr, cx, cy, inner, 2 * M_PI, 0);
    cairo_close_path(cr);
}

void symbolPath(cairo_t* cr, const std::string& symbol, double cx, double cy, double size) {
    const double r = size / 2;
    if (symbol == "heart")
        heartPath(cr, cx, cy + r * 0.05, size * 0.95);
    else if (symbol == "star")
        starPath(cr, cx, cy + r * 0.06, r * 1.05, r * 0.45, 5);
    else if (symbol == "triangle")
        polygonPath(cr, cx, cy + r * 0.18, r * 1.05, 3);
    else if (symbol == "diamond")
        polygonPath(cr, cx, cy, r * 1.05, 4);
    else if (symbol == "moon")
        crescentPath(cr, cx + r * 0.1, cy, r * 0.95);
    else if (symbol == "ring")
        ringPath(cr, cx, cy, r * 0.9, r * 0.45);
    else
        throw std::invalid_argument("unknown symbol: " + symbol);
}

}  // namespace artkit
