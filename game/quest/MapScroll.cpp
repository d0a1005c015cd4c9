// Scrolling of the area maps larger than the screen: area 6 sideways over the strip the player has
// uncovered, areas 7 to 10 between fixed views. The map moves itself; the scroll arrows and the
// backdrop move back by the same amount so that they keep their places on the screen.

#include <algorithm>
#include <cstdlib>

#include "engine/ButtonSprite.h"
#include "engine/RectSprite.h"
#include "game/quest/Map.h"
#include "game/quest/MapNodeSprite.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
// Pixels the area 6 map jumps for one arrow press.
constexpr int kAreaSixStep = 50;
constexpr int kQuadrantSpeed = 20;
// Both speeds are pixels per frame on each axis: a 600 pixel scroll takes 30 frames at 20 and 150
// at 4.
constexpr int kActivationSpeed = 4;

}  // namespace

// In area 6 word 0 is the right end of the uncovered strip in map pixels; in areas 7 to 10 word v
// is 1 once view v is uncovered. Refused requests read as 0, which counts as nothing uncovered.
// The stored word is read as signed.
int Map::scrollWord(int v) const {
    if (!profile_ || worldMap_ || areaNumber_ < 1 || areaNumber_ > kAreas || v < 0 ||
        v >= UserData::kScrollWords)
        return 0;
    return static_cast<int16_t>(profile_->mapScrollState[areaNumber_ - 1][v]);
}

void Map::setScrollWord(int v, int value) {
    if (!profile_ || worldMap_ || areaNumber_ < 1 || areaNumber_ > kAreas || v < 0 ||
        v >= UserData::kScrollWords)
        return;
    profile_->mapScrollState[areaNumber_ - 1][v] = static_cast<uint16_t>(value);
}

void Map::moveHeadUp(int dx, int dy) {
    for (const lang::Ref<sprite::ButtonSprite>& arrow : arrows_)
        if (arrow) arrow->movePosition(dx, dy);
    if (backdrop_) backdrop_->movePosition(dx, dy);
}

// Moves the map and records the new place as its rest position, the one a shake is undone to. The
// arrows travel with the map, so a map step of -20 moves them by +20.
void Map::scrollBy(int dx, int dy) {
    movePosition(dx, dy);
    restX_ = getX();
    restY_ = getY();
    moveHeadUp(-dx, -dy);
}

// Only sets the scroll up; nextFrame carries it out through ScrollStep. The target is taken as
// given, without clamping. A speed of 0 would make the first step look like an arrival, hence the
// minimum of 1.
void Map::ScrollMapToLocation(int x, int y, int speed) {
    // A scroll ends any shake first, from the map's place at rest.
    shaking_ = false;
    shakeCountdown_ = 0;
    setPosition(restX_, restY_);
    DisableScrollArrows();
    autoScroll_ = true;
    scrollSpeed_ = speed < 1 ? 1 : speed;
    scrollTargetX_ = x;
    scrollTargetY_ = y;
}

void Map::ScrollMapCenterTo(int x, int y, int speed) {
    // Keeps the screen filled by the map. For a width of 2000 the range is -1200 to 0: x = 100
    // gives 300 and is held at 0, x = 1000 gives -600, and x = 1900 gives -1500 and is held at
    // -1200.
    const int tx = std::max(kScreenWidth - getWidth(), std::min(0, kScreenWidth / 2 - x));
    const int ty = std::max(kScreenHeight - getHeight(), std::min(0, kScreenHeight / 2 - y));
    ScrollMapToLocation(tx, ty, speed);
}

// The axes move independently, and the last step is shortened to land exactly: from 0 to -50 at
// speed 20 the steps are -20, -20, -10. The frame after that finds no distance left, ends the
// scroll and sets the arrows again.
void Map::ScrollStep() {
    int dx = 0;
    int dy = 0;
    const int x = getX();
    const int y = getY();
    if (scrollTargetX_ < x) dx = -std::min(scrollSpeed_, x - scrollTargetX_);
    if (scrollTargetX_ > x) dx = std::min(scrollSpeed_, scrollTargetX_ - x);
    if (dx) scrollBy(dx, 0);
    if (scrollTargetY_ < y) dy = -std::min(scrollSpeed_, y - scrollTargetY_);
    if (scrollTargetY_ > y) dy = std::min(scrollSpeed_, scrollTargetY_ - y);
    if (dy) scrollBy(0, dy);
    if (dx == 0 && dy == 0) {
        autoScroll_ = false;
        ConfigScrollArrows();
    }
}

// The view number changes at once, before the map has arrived there.
void Map::ScrollToQuadrant(int view) {
    scrollQuadrant_ = view;
    autoScroll_ = false;
    int x = 0;
    int y = 0;
    if (MapScrollViews::view(areaNumber_, view, getWidth(), getHeight(), x, y))
        ScrollMapToLocation(x, y, kQuadrantSpeed);
}

void Map::arrowPress(MapScrollViews::Arrow arrow) {
    if (worldMap_) return;
    if (areaNumber_ >= 7 && areaNumber_ <= 10) {
        autoScroll_ = false;
        const int target = MapScrollViews::arrowTarget(areaNumber_, arrow, scrollQuadrant_);
        if (target >= 0) ScrollToQuadrant(target);
        return;
    }
    if (areaNumber_ != 6 || (arrow != MapScrollViews::ARROW_LEFT && arrow != MapScrollViews::ARROW_RIGHT))
        return;
    const int x = restX_;
    int target = 0;
    if (arrow == MapScrollViews::ARROW_LEFT) {
        // Near the left end the step is cut short: from -30 the sum is 20, so the target is 0. The
        // right end is held at 800 minus the map's width in the same way.
        target = x + kAreaSixStep < 1 ? x + kAreaSixStep : 0;
    } else {
        const int edge = kScreenWidth - getWidth();
        target = x - kAreaSixStep >= edge ? x - kAreaSixStep : edge;
    }
    shaking_ = false;
    shakeCountdown_ = 0;
    // scrollBy adds to the present position, so a shake's offset must be gone first or it would
    // become part of the rest position.
    setPosition(restX_, restY_);
    scrollBy(target - x, 0);
    ConfigScrollArrows();
}

void Map::ScrollLeft() {
    arrowPress(MapScrollViews::ARROW_LEFT);
}
void Map::ScrollRight() {
    arrowPress(MapScrollViews::ARROW_RIGHT);
}
void Map::ScrollUp() {
    arrowPress(MapScrollViews::ARROW_UP);
}
void Map::ScrollDown() {
    arrowPress(MapScrollViews::ARROW_DOWN);
}

void Map::ConfigScrollArrows() {
    if (worldMap_) return;
    ShowScrollArrows(false);
    bool enabled[MapScrollViews::kArrows] = {};
    if (areaNumber_ == 6) {
        const int x = restX_;
        // 800 - x is the screen's right edge in map pixels. With word 0 at 1300 and a map 2000
        // wide, x = -100 gives 900 and the arrow works; at x = -500 the edge reaches 1300 and it
        // stops.
        enabled[MapScrollViews::ARROW_RIGHT] =
            scrollWord(0) > kScreenWidth - x && -x < getWidth() - kScreenWidth;
        enabled[MapScrollViews::ARROW_LEFT] = x < 0;
    } else if (areaNumber_ >= 7 && areaNumber_ <= 10) {
        for (int a = 0; a < MapScrollViews::kArrows; ++a) {
            const int target = MapScrollViews::arrowTarget(areaNumber_, static_cast<MapScrollViews::Arrow>(a),
                                                           scrollQuadrant_);
            enabled[a] = target >= 0 && scrollWord(target) == 1;
        }
    }
    // With nowhere to go all arrows stay hidden; otherwise all are shown and those with a target
    // are enabled.
    if (std::none_of(std::begin(enabled), std::end(enabled), [](bool b) { return b; })) return;
    ShowScrollArrows(true);
    for (int a = 0; a < MapScrollViews::kArrows; ++a)
        if (enabled[a] && arrows_[a]) arrows_[a]->enable(true);
}

void Map::ShowScrollArrows(bool show) {
    for (const lang::Ref<sprite::ButtonSprite>& arrow : arrows_)
        if (arrow) arrow->show(show);
}

void Map::DisableScrollArrows() {
    sprite::ButtonSprite* right = arrows_[MapScrollViews::ARROW_RIGHT].get();
    // ShowScrollArrows switches all arrows together, so the right one speaks for the group.
    if (!right || !right->visible()) return;
    for (const lang::Ref<sprite::ButtonSprite>& arrow : arrows_)
        if (arrow) arrow->enable(false);
}

void Map::ScrollForActivation(int node) {
    const MapNodeSprite* n = getNode(node);
    if (!n || worldMap_) return;
    if (areaNumber_ == 6) {
        const int cx = n->centreX();
        ScrollMapCenterTo(cx, n->centreY(), kActivationSpeed);
        // The uncovered strip reaches half a screen past the node and only ever grows here: a node
        // at 900 stores 1300, and a later one at 600 would need 1000 and leaves it.
        if (cx + 400 > kScreenWidth && scrollWord(0) < cx + 400) setScrollWord(0, cx + 400);
        return;
    }
    if (areaNumber_ < 7 || areaNumber_ > 10) return;
    // Takes the rest position, because the view table compares positions exactly and a shake would
    // spoil the match.
    const int view = MapScrollViews::activationView(areaNumber_, restX_, restY_, getWidth(), getHeight(),
                                                    nodeNumber(node));
    int x = 0;
    int y = 0;
    if (view < 0 || !MapScrollViews::view(areaNumber_, view, getWidth(), getHeight(), x, y)) return;
    ScrollMapToLocation(x, y, kActivationSpeed);
    // Both values must be in place before the scroll ends, when ConfigScrollArrows reads them to
    // choose the arrows.
    scrollQuadrant_ = view;
    setScrollWord(view, 1);
}
