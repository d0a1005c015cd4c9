/*
 * Looks for layout faults in the dialogs a game canvas holds and returns them as lines of text,
 * where an empty list means that none were found. LayoutRules::parse() turns a rules text into
 * allowed overlaps and text boxes, and stringsOfContainer() makes the function that finds strings
 * by key pattern. checkLayout() hands both to a Checker, which first walks the dialogs and
 * compares their controls, then lays out the matching strings of each box rule. Problems from
 * parsing, walking and box checks end up in the same list.
 */
#include "game/testing/LayoutCheck.h"

#include <algorithm>
#include <sstream>

#include "corelib/lang/Exception.h"
#include "corelib/lang/ResourceFile.h"
#include "corelib/lang/String.h"
#include "corelib/util/Hashtable.h"
#include "engine/FancyContainer.h"
#include "engine/NewFontSprite.h"
#include "engine/Sprite.h"
#include "game/testing/CanvasHarness.h"

namespace {

// The area every visible control has to stay within, in window coordinates.
const util::RectangleNM kWindow(0, 0, 800, 600);

// Areas that only touch do not overlap: one from 0 to 10 and another starting at 10 fail the test
// 10 < 10.
bool overlap(const util::RectangleNM& a, const util::RectangleNM& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The far edges may coincide: a control at x 700 with width 100 ends at 800 and fits the window,
// one of width 101 does not.
bool inside(const util::RectangleNM& inner, const util::RectangleNM& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

std::string describe(const util::RectangleNM& r) {
    std::ostringstream out;
    out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")";
    return out.str();
}

util::RectangleNM moved(util::RectangleNM r, int dx, int dy) {
    r.x += dx;
    r.y += dy;
    return r;
}

// Sprites of other types are left out of the walk's checks, so they may lie under or over a
// control without a report.
bool isControl(sprite::SpriteBase& s) {
    return s.typeof("ButtonSprite") || s.typeof("NumberSprite") || s.typeof("NewFontSprite") ||
           s.typeof("TextSprite") || s.typeof("RichTTYSprite");
}

// A sprite found by path, with the window position of the container it lies in.
struct Found {
    // Stays null when some part of the path was not found.
    sprite::Sprite* sprite = nullptr;
    int parentX = 0, parentY = 0;
};

class Checker {
public:
    // Keeps references only, so the game, the rules and the string function must outlive the
    // checker.
    Checker(CanvasHarness& game, const LayoutRules& rules, const StringsWithPrefix& strings)
        : game_(game), rules_(rules), strings_(strings) {}

    std::vector<std::string> run() {
        // Starts from the lines parse() could not read, so a mistyped rule fails the check instead
        // of being dropped.
        problems_ = rules_.problems;
        for (const lang::Ref<sprite::SpriteBase>& top : game_.displayList()) {
            // The type tests also make the casts below valid; an entry that fails them is skipped
            // without a problem.
            if (!top->typeof("FancyContainer") || top->typeof("Map") || !top->typeof("Sprite")) continue;
            auto& screen = static_cast<sprite::Sprite&>(*top);
            walk(static_cast<sprite::FancyContainer&>(*top), top->getName().c_str(), screen.getX(), screen.getY());
        }
        for (const LayoutRules::Box& box : rules_.boxes) checkBox(box);
        return problems_;
    }

private:
    // One dialog at (x, y) of the window, then the dialogs inside it.
    void walk(sprite::FancyContainer& dialog, const std::string& path, int x, int y) {
        struct Control {
            std::string path;
            util::RectangleNM area;
        };
        // Holds the controls already visited in this dialog. Each new one is compared with these
        // alone, so every pair is looked at once, and controls of different dialogs are never
        // compared.
        std::vector<Control> controls;
        auto& self = static_cast<sprite::Sprite&>(static_cast<sprite::SpriteBase&>(dialog));
        // Children's areas are relative to their dialog, so its own area starts at (0, 0). Only
        // the test against the window shifts them by (x, y).
        const util::RectangleNM own(0, 0, self.getWidth(), self.getHeight());
        for (int i = 0; i < dialog.getChildCount(); ++i) {
            sprite::SpriteBase* child = dialog.elementAt(i);
            if (!child) continue;
            const std::string childPath = path + "/" + child->getName().c_str();
            // A dialog inside a dialog is a screen of its own, shown or not.
            if (child->typeof("FancyContainer") && child->typeof("Sprite")) {
                auto& inner = static_cast<sprite::Sprite&>(*child);
                // Offsets add up on the way down: an inner dialog at (20, 30) of one at (100, 50)
                // is walked at (120, 80).
                walk(static_cast<sprite::FancyContainer&>(*child), childPath, x + inner.getX(), y + inner.getY());
            }
            if (!child->visible() || !isControl(*child)) continue;
            const util::RectangleNM area(child->getBounding());
            if (area.width <= 0 || area.height <= 0) continue;
            // A text with nothing to say takes no room.
            if (child->typeof("NewFontSprite") && static_cast<sprite::NewFontSprite*>(child)->getText().isEmpty())
                continue;
            if (!inside(moved(area, x, y), kWindow))
                problems_.push_back(childPath + ": " + describe(moved(area, x, y)) + " leaves the window");
            // Only texts are held to the dialog's own area; other controls may stick out as long
            // as they stay in the window.
            if (child->typeof("NewFontSprite") && !inside(area, own))
                problems_.push_back(childPath + ": its text " + describe(area) + " runs out of its dialog " +
                                    describe(own));
            // Reported unless a layered rule names exactly these two paths.
            for (const Control& other : controls)
                if (overlap(area, other.area) && !rules_.layered(childPath, other.path))
                    problems_.push_back(childPath + ": " + describe(area) + " overlaps " + other.path + " " +
                                        describe(other.area));
            controls.push_back({childPath, area});
        }
    }

    // Follows a path such as A/B/C: the first name is looked up on the canvas, each later one
    // among the children of the sprite before it, where the first match wins. The positions of A
    // and B are summed, but not that of C, because its bounding area already contains it.
    Found find(const std::string& path) {
        Found found;
        std::istringstream names(path);
        sprite::SpriteBase* at = nullptr;
        for (std::string name; std::getline(names, name, '/');) {
            if (at) {
                // Every name but the last must be a container, and every one must be a Sprite,
                // since positions are read through that type.
                if (!at->typeof("FancyContainer")) return {};
                auto& parent = static_cast<sprite::Sprite&>(*at);
                found.parentX += parent.getX();
                found.parentY += parent.getY();
            }
            sprite::SpriteBase* next = nullptr;
            if (!at) {
                next = game_.canvas().getSpriteBase(name.c_str());
            } else {
                auto& container = static_cast<sprite::FancyContainer&>(*at);
                for (int i = 0; i < container.getChildCount() && !next; ++i)
                    if (container.elementAt(i) && container.elementAt(i)->getName() == name.c_str())
                        next = container.elementAt(i);
            }
            if (!next || !next->typeof("Sprite")) return {};
            at = next;
        }
        found.sprite = static_cast<sprite::Sprite*>(at);
        return found;
    }

    // The box of a rule in window coordinates; false when it names nothing.
    bool boxArea(const std::string& box, util::RectangleNM& area) {
        int values[4];
        char comma[3];
        std::istringstream numbers(box);
        // A box is either four numbers such as 10,20,300,40, taken as window coordinates as they
        // stand, or else the path of a sprite whose area is used. Rules are split at blanks, so
        // the numbers must be written without any.
        if (numbers >> values[0] >> comma[0] >> values[1] >> comma[1] >> values[2] >> comma[2] >> values[3]) {
            area = util::RectangleNM(values[0], values[1], values[2], values[3]);
            return true;
        }
        const Found found = find(box);
        if (!found.sprite) return false;
        area = moved(util::RectangleNM(found.sprite->getBounding()), found.parentX, found.parentY);
        return true;
    }

    void checkBox(const LayoutRules::Box& rule) {
        const Found text = find(rule.text);
        if (!text.sprite || !text.sprite->typeof("NewFontSprite")) {
            problems_.push_back(rule.where + ": " + rule.text + " is no text sprite");
            return;
        }
        util::RectangleNM box;
        if (!boxArea(rule.box, box)) {
            problems_.push_back(rule.where + ": the box " + rule.box + " names nothing");
            return;
        }
        auto& original = static_cast<sprite::NewFontSprite&>(*text.sprite);
        // A wrap of 0 in the rule means the sprite's own wrap width; if that is not positive
        // either, the text is laid out without wrapping.
        const int wrap = rule.wrap > 0 ? rule.wrap : original.getWrapWidth();
        for (const std::string& prefix : rule.prefixes) {
            const auto shown = strings_(prefix);
            // A pattern that matches nothing is a problem in itself; otherwise a renamed key would
            // quietly end the check of its strings.
            if (shown.empty()) problems_.push_back(rule.where + ": no string key matches " + prefix);
            for (const auto& [key, value] : shown) {
                // Each string is set on a copy, so the sprite in the dialog keeps its text. The
                // Ref takes over the copy's reference and releases it at the end of the round.
                lang::Ref<sprite::Sprite> copy = lang::Ref<sprite::Sprite>::adopt(original.copy());
                auto& laidOut = static_cast<sprite::NewFontSprite&>(*copy);
                laidOut.setText(value.c_str());
                if (wrap > 0) laidOut.wrapToWidth(wrap);
                // The copy's area is relative to its dialog; the parent offset brings it to the
                // window coordinates of the box.
                const util::RectangleNM area =
                    moved(util::RectangleNM(laidOut.getBounding()), text.parentX, text.parentY);
                if (!inside(area, box))
                    problems_.push_back(rule.text + ": the string " + key + " " + describe(area) +
                                        " does not fit its box " + describe(box));
            }
        }
    }

    CanvasHarness& game_;
    const LayoutRules& rules_;
    const StringsWithPrefix& strings_;
    std::vector<std::string> problems_;
};

}  // namespace

// Reads one rule per line. "layered A B" allows two controls to overlap, and "box A/title
// 10,20,300,40 0 KEY_*" checks strings in a text: the text's path, its box, the wrap width, then
// one or more key patterns.
LayoutRules LayoutRules::parse(std::string_view text, const std::string& fileName) {
    LayoutRules rules;
    std::istringstream lines{std::string(text)};
    int number = 0;
    for (std::string line; std::getline(lines, line);) {
        // Blank and comment lines count too, so the reported number matches the line in the file.
        ++number;
        // A semicolon starts a comment; without one, find() gives npos and the whole line is kept.
        line = line.substr(0, line.find(';'));
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string where = fileName + ":" + std::to_string(number);
        if (w[0] == "layered" && w.size() == 3) {
            rules.layers.emplace_back(w[1], w[2]);
        } else if (w[0] == "box" && w.size() >= 5 && std::all_of(w[3].begin(), w[3].end(), ::isdigit)) {
            rules.boxes.push_back({w[1], w[2], std::stoi(w[3]), {w.begin() + 4, w.end()}, where});
        } else {
            // A line with an unknown word, a wrong number of words or a wrap that is not all
            // digits is noted here, and parsing goes on with the next.
            rules.problems.push_back(where + ": not a rule: " + line);
        }
    }
    return rules;
}

// Without a star the pattern is a prefix: KEY matches KEY_OK. With one, the key must begin with
// the part before it and end with the part after it.
bool LayoutRules::keyMatches(const std::string& pattern, const std::string& key) {
    const size_t star = pattern.find('*');
    if (star == std::string::npos) return key.compare(0, pattern.size(), pattern) == 0;
    const std::string head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    // The length test keeps head and tail from sharing characters: AB*BC does not match ABC,
    // because 2 + 2 is more than 3.
    return key.size() >= head.size() + tail.size() && key.compare(0, head.size(), head) == 0 &&
           key.compare(key.size() - tail.size(), tail.size(), tail) == 0;
}

// The order of the two paths does not matter, so a rule need not know which control comes first in
// the dialog.
bool LayoutRules::layered(const std::string& a, const std::string& b) const {
    return std::any_of(layers.begin(), layers.end(), [&](const auto& pair) {
        return (pair.first == a && pair.second == b) || (pair.first == b && pair.second == a);
    });
}

StringsWithPrefix stringsOfContainer(const std::string& containerPath) {
    std::vector<std::string> keys;
    // The library throws exceptions as pointers, so the handler has to release them. A container
    // that cannot be read leaves the list short or empty, which then shows up as patterns without
    // a matching key.
    try {
        lang::Ref<lang::ResourceFile> file =
            lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(lang::String(containerPath.c_str())));
        lang::Ref<util::Enumeration> names = lang::Ref<util::Enumeration>::adopt(file->itemNames());
        while (names && names->hasMoreElements())
            keys.push_back(static_cast<lang::String*>(names->nextElement())->c_str());
    } catch (lang::Exception* e) {
        e->release();
    }
    // Sorting makes the problems come in the same order on each run, whatever order the container
    // lists its names in.
    std::sort(keys.begin(), keys.end());
    // The function owns a copy of the keys and may outlive this call. Only the keys come from the
    // container; the text is looked up through getResourceString() each time the function is
    // called.
    return [keys](const std::string& pattern) {
        std::vector<std::pair<std::string, std::string>> found;
        for (const std::string& key : keys)
            if (LayoutRules::keyMatches(pattern, key))
                found.emplace_back(key, lang::String::getResourceString(lang::String(key.c_str())).c_str());
        return found;
    };
}

std::vector<std::string> checkLayout(CanvasHarness& game, const LayoutRules& rules, const StringsWithPrefix& strings) {
    // The checker lives only for this call, so the references it holds to the arguments stay valid
    // throughout.
    return Checker(game, rules, strings).run();
}
