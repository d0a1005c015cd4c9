#pragma once
// The layout of the game's dialogs, checked over the canvas as its data file leaves it:
//   - no two shown controls (buttons, number displays, texts) of one dialog overlap, unless the rules
//     say that they are layered on purpose;
//   - every shown control lies inside the 800 x 600 window;
//   - every text that shows its own string item lies inside its dialog, and every string the code
//     gives a text box fits that box, each laid out by the text sprite itself in its own font and
//     wrapped as the game wraps it.
// The quest maps, whose pieces move with the view, have a lint of their own and are not walked here.
//
// The rules (content/layout.txt), one a line; ';' starts a comment. A path names a sprite of the
// display list, then the children of dialogs down to it, joined by '/' (as GameLayout's):
//   layered PATH PATH
//       two controls of one dialog that overlap on purpose (a label on its button, one of two games
//       of a dialog that are never shown together)
//   box TEXT BOX WRAP KEY...
//       the text sprite TEXT shows, wrapped at WRAP pixels (0: its record's wrap width), every string
//       item whose key matches one of the KEY patterns (a key's beginning, or HEAD*TAIL); each must
//       lie inside BOX: a sprite's path, or a rectangle "x,y,width,height" of the window

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corelib/util/RectangleNM.h"

class CanvasHarness;

struct LayoutRules {
    struct Box {
        std::string text;
        std::string box;
        int wrap = 0;
        std::vector<std::string> prefixes;
        std::string where;  // file:line
    };

    // Malformed lines go to problems, "file:line: message".
    static LayoutRules parse(std::string_view text, const std::string& fileName);
    bool layered(const std::string& a, const std::string& b) const;
    // Whether a string key matches a box's KEY pattern.
    static bool keyMatches(const std::string& pattern, const std::string& key);

    std::vector<std::pair<std::string, std::string>> layers;
    std::vector<Box> boxes;
    std::vector<std::string> problems;
};

// The string items (key, text) whose keys match a KEY pattern.
using StringsWithPrefix = std::function<std::vector<std::pair<std::string, std::string>>(const std::string&)>;

// The string items of the container file, as the game reads them.
StringsWithPrefix stringsOfContainer(const std::string& containerPath);

// The problems, "PATH: message" each, in display-list order; none when the layout keeps the rules.
std::vector<std::string> checkLayout(CanvasHarness& game, const LayoutRules& rules, const StringsWithPrefix& strings);
