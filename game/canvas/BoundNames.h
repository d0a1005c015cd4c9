#pragma once
// The names the canvas binds in the loaded data, from the list kept beside its code (bound-names.txt,
// compiled into the game; the content lint reads the same file). The start-up check looks every one
// up before anything is bound, so that data without one of them stops the start with one message that
// names them all, never with a null pointer.
//
// Lines are "KIND NAME [CLASS]" (the format is in tools/contentlint/Contract.h): a sprite with a CLASS
// must be of that class or derive from it. A line that begins with "pending" names what a screen still
// being built will bind: it is not looked up.

#include <string>
#include <string_view>
#include <vector>

namespace sprite {
class DataLoader;
class GameCanvas2;
}  // namespace sprite

class BoundNames {
public:
    struct Entry {
        std::string kind;
        std::string name;
        std::string className;
    };

    // The entries of a list text; malformed lines are left out.
    explicit BoundNames(std::string_view text);
    // The canvas's own list.
    static const BoundNames& canvasNames();

    // What the loaded data lacks, one text per entry ("sprite fancy", "sound 36 (the data file has 30
    // sounds)"), in list order. A sprite NAME is looked up in the canvas, PARENT/NAME in the dialog
    // PARENT; an image NAME in the loader's image table, a "+" name among the container's items; a
    // string among the container's text items.
    std::vector<std::string> missingFrom(sprite::GameCanvas2& canvas, sprite::DataLoader& loader) const;
    // The one message of a failed check.
    static std::string message(const std::vector<std::string>& missing);

    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
