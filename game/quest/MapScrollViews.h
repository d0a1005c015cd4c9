#pragma once
// The fixed views of the large area maps 7 to 10, as map positions (the map picture's offset on the
// screen, 0 or negative), the view each scroll arrow leads to from each view, and the view a node's
// activation uncovers. Area 6 scrolls freely and has none of these. W and H are the map picture's
// width and height.

#include <vector>

class MapScrollViews {
public:
    enum Arrow { ARROW_LEFT = 0, ARROW_RIGHT = 1, ARROW_UP = 2, ARROW_DOWN = 3 };
    static constexpr int kArrows = 4;
    // Where the arrows stand on the screen, whatever the map's position: left, right, up, down.
    static constexpr int kArrowScreenX[kArrows] = {715, 766, 738, 738};
    static constexpr int kArrowScreenY[kArrows] = {539, 539, 516, 567};
    // Views of an area, and the scroll state words that record which were uncovered.
    static constexpr int kViews = 8;

    // The map position of view v; false when the area has no such view.
    static bool view(int area, int v, int width, int height, int& x, int& y);
    // The view an arrow press leads to from view `from`; -1 when it leads nowhere.
    static int arrowTarget(int area, Arrow arrow, int from);
    // The view that activating node number `node` (1-based) scrolls to while the map stands at
    // (mapX, mapY); -1 when the activation does not scroll. In area 10 the map must stand exactly
    // on a view.
    static int activationView(int area, int mapX, int mapY, int width, int height, int node);
    // The view the map stands exactly on, or -1.
    static int viewAt(int area, int mapX, int mapY, int width, int height);
    // The node numbers the activation rows of an area name, in table order (repeats included).
    static std::vector<int> nodesNamed(int area);
};
