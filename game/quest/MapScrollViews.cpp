/*
 * Answers from constant tables where the large area maps can stand and which view follows from an
 * arrow press or a node's activation. A view number becomes a position through the picture's size,
 * and a position is turned back into a number by trying each view in turn. Activation rows are
 * matched against that position, so the caller must pass the map's exact place. No state is kept
 * here: the caller remembers the current view, checks what is uncovered and moves the map.
 */
#include "game/quest/MapScrollViews.h"

namespace {

struct Move {
    int from;
    int to;
};

// Where the map must stand for an activation row to apply.
enum Where { ANYWHERE, TOP, NOT_TOP, BOTTOM, NOT_BOTTOM, AT_VIEW };

// A row applies when area, map position and node all match, and the first such row wins, so the
// order of rows matters. Unfilled node slots are 0; a row with all five filled needs no end mark.
struct ActivationRow {
    int area;
    Where where;
    int atView;    // for AT_VIEW
    int nodes[5];  // node numbers, 0 ends the list
    int view;
};

// The same node can lead to different views depending on where the map stands: in area 10 node 26
// leads to view 3 from view 0, to 4 from view 1 and to 1 from view 2. A node without a matching
// row causes no scroll.
const ActivationRow kActivations[] = {
    {7, TOP, 0, {7, 8, 10, 11}, 1},
    {7, NOT_TOP, 0, {7, 10, 11}, 0},
    {8, TOP, 0, {14, 16}, 1},
    {8, NOT_TOP, 0, {4, 5, 6, 9, 10}, 0},
    {9, BOTTOM, 0, {5}, 0},
    {9, NOT_BOTTOM, 0, {5}, 2},
    {9, ANYWHERE, 0, {9, 10}, 2},
    {9, ANYWHERE, 0, {2, 20}, 1},
    {9, BOTTOM, 0, {15}, 1},
    {9, NOT_BOTTOM, 0, {15}, 3},
    {9, ANYWHERE, 0, {11}, 3},
    {9, ANYWHERE, 0, {21}, 0},
    {10, AT_VIEW, 0, {2, 9, 13}, 1},
    {10, AT_VIEW, 0, {23, 26}, 3},
    {10, AT_VIEW, 1, {18, 20, 25}, 0},
    {10, AT_VIEW, 1, {4, 11}, 2},
    {10, AT_VIEW, 1, {10}, 5},
    {10, AT_VIEW, 1, {26}, 4},
    {10, AT_VIEW, 2, {8, 10}, 5},
    {10, AT_VIEW, 2, {15, 16, 17, 26}, 1},
    {10, AT_VIEW, 3, {28}, 6},
    {10, AT_VIEW, 3, {2, 16}, 1},
    {10, AT_VIEW, 3, {13, 27}, 4},
    {10, AT_VIEW, 3, {18}, 0},
    {10, AT_VIEW, 4, {10, 11, 34}, 5},
    {10, AT_VIEW, 4, {2, 16}, 1},
    {10, AT_VIEW, 4, {20, 24, 25}, 3},
    {10, AT_VIEW, 4, {28}, 6},
    {10, AT_VIEW, 4, {18}, 0},
    {10, AT_VIEW, 4, {4}, 2},
    {10, AT_VIEW, 5, {2, 4}, 2},
    {10, AT_VIEW, 5, {16}, 1},
    {10, AT_VIEW, 5, {14, 15, 26, 27}, 4},
    {10, AT_VIEW, 5, {28}, 6},
    {10, AT_VIEW, 6, {29}, 7},
    {10, AT_VIEW, 6, {10, 34}, 5},
    {10, AT_VIEW, 6, {24, 25}, 3},
    {10, AT_VIEW, 6, {11}, 2},
    {10, AT_VIEW, 6, {12, 15}, 4},
    {10, AT_VIEW, 7, {29}, 6},
};

// The moves of one arrow in one area; a move from -1 ends the list.
struct ArrowMoves {
    // The end mark is needed because slots left out are filled with zeros, which would read as a
    // move from view 0 to view 0. Five moves and the mark fill the array.
    Move moves[6];
};

// Per arrow, in the order left, right, up, down.
const ArrowMoves kTall[4] = {{{{-1, -1}}}, {{{-1, -1}}}, {{{1, 0}, {-1, -1}}}, {{{0, 1}, {-1, -1}}}};
// Views 0 and 2 are the right column and 1 and 3 the left, as in view(), so left leads from 0 to
// 1.
const ArrowMoves kWideTall[4] = {{{{0, 1}, {2, 3}, {-1, -1}}},
                                 {{{1, 0}, {3, 2}, {-1, -1}}},
                                 {{{2, 0}, {3, 1}, {-1, -1}}},
                                 {{{0, 2}, {1, 3}, {-1, -1}}}};
// Views 0 to 2 are the bottom row from left to right and 3 to 5 the row above. Views 6 and 7
// continue upwards from 4 in the middle column only, so 3 and 5 have no move up.
const ArrowMoves kCastle[4] = {{{{2, 1}, {1, 0}, {5, 4}, {4, 3}, {-1, -1}}},
                               {{{0, 1}, {1, 2}, {3, 4}, {4, 5}, {-1, -1}}},
                               {{{0, 3}, {1, 4}, {2, 5}, {4, 6}, {6, 7}, {-1, -1}}},
                               {{{7, 6}, {6, 4}, {4, 1}, {3, 0}, {5, 2}, {-1, -1}}}};

const ArrowMoves* movesOf(int area, MapScrollViews::Arrow arrow) {
    switch (area) {
        case 7:
        case 8:
            return &kTall[arrow];
        case 9:
            return &kWideTall[arrow];
        case 10:
            return &kCastle[arrow];
        default:
            return nullptr;
    }
}

}  // namespace

// Positions are offsets of 0 or less for a map larger than the screen: 2400 by 1800 gives right =
// -1600, middle = -800 and bottom = -1200. When the view is refused, x and y keep their old
// values.
bool MapScrollViews::view(int area, int v, int width, int height, int& x, int& y) {
    const int right = 800 - width;
    const int bottom = 600 - height;
    const int middle = (800 - width) / 2;
    switch (area) {
        case 7:
        case 8: {
            if (v < 0 || v > 1) return false;
            x = 0;
            y = v == 0 ? 0 : bottom;
            return true;
        }
        case 9: {
            if (v < 0 || v > 3) return false;
            x = (v == 0 || v == 2) ? right : 0;
            y = v < 2 ? 0 : bottom;
            return true;
        }
        case 10: {
            static const int kColumn[kViews] = {0, 1, 2, 0, 1, 2, 1, 1};
            if (v < 0 || v >= kViews) return false;
            const int column = kColumn[v];
            x = column == 0 ? 0 : column == 1 ? middle : right;
            // The heights of views 3 to 6 are fixed numbers, so unlike the bottom row they do not
            // follow the picture's height.
            y = v < 3 ? bottom : v < 6 ? -600 : v == 6 ? -452 : 0;
            return true;
        }
        default:
            return false;
    }
}

int MapScrollViews::arrowTarget(int area, Arrow arrow, int from) {
    // The arrow indexes the move tables, so it is checked before movesOf uses it.
    if (arrow < ARROW_LEFT || arrow > ARROW_DOWN) return -1;
    const ArrowMoves* all = movesOf(area, arrow);
    if (!all) return -1;
    for (const Move& m : all->moves) {
        if (m.from < 0) break;
        if (m.from == from) return m.to;
    }
    return -1;
}

// Tries all eight numbers and relies on view() to refuse those the area lacks. Between two views
// the result is -1, which matches no AT_VIEW row.
int MapScrollViews::viewAt(int area, int mapX, int mapY, int width, int height) {
    for (int v = 0; v < kViews; ++v) {
        int x = 0;
        int y = 0;
        if (view(area, v, width, height, x, y) && x == mapX && y == mapY) return v;
    }
    return -1;
}

// In area 9, node 15 gives view 1 while the map stands at the bottom and view 3 anywhere else.
int MapScrollViews::activationView(int area, int mapX, int mapY, int width, int height, int node) {
    const int bottom = 600 - height;
    const int standsOn = viewAt(area, mapX, mapY, width, height);
    for (const ActivationRow& row : kActivations) {
        if (row.area != area) continue;
        bool here = false;
        switch (row.where) {
            case ANYWHERE:
                here = true;
                break;
            case TOP:
                here = mapY == 0;
                break;
            case NOT_TOP:
                here = mapY != 0;
                break;
            case BOTTOM:
                here = mapY == bottom;
                break;
            case NOT_BOTTOM:
                here = mapY != bottom;
                break;
            case AT_VIEW:
                here = standsOn == row.atView;
                break;
        }
        if (!here) continue;
        for (const int n : row.nodes) {
            if (n == 0) break;
            if (n == node) return row.view;
        }
    }
    return -1;
}

// For area 7 the result is 7, 8, 10, 11, 7, 10, 11.
std::vector<int> MapScrollViews::nodesNamed(int area) {
    std::vector<int> nodes;
    for (const ActivationRow& row : kActivations) {
        if (row.area != area) continue;
        for (const int n : row.nodes)
            if (n != 0) nodes.push_back(n);
    }
    return nodes;
}
