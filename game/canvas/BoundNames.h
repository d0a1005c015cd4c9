#pragma once
// The names the game binds in the loaded data, from the lists kept beside the code of each folder
// (bound-names.txt, compiled into the game; the content lint reads the same files). The start-up check
// looks every one up before anything is bound, so that data without one of them stops the start with
// one message that names them all, never with a null pointer or an invisible picture.
//
// Lines are "KIND NAME [CLASS]" (the format is in tools/contentlint/Contract.h): a sprite with a CLASS
// must be of that class or derive from it. A line that begins with "pending" names what a screen still
// being built will bind: it is not looked up.

#include <set>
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
    // The lists of every folder of the game, in path order.
    static const BoundNames& gameNames();

    // What the loaded data lacks, one text per entry ("sprite fancy", "sound 36 (the data file has 30
    // sounds)"), in list order, each once. A sprite NAME is looked up in the canvas, PARENT/NAME in the
    // dialog PARENT; an image NAME in the loader's image table, a "+" name among the container's items
    // (a "+" image also must not be among unreadablePictures); a string among the container's text
    // items. Then every picture the load could not make ("image +iblocks (cannot be read)"): a damaged
    // picture counts as missing.
    std::vector<std::string> missingFrom(sprite::GameCanvas2& canvas, sprite::DataLoader& loader,
                                         const std::set<std::string>& unreadablePictures) const;
    // The "+" pictures of the list that the container holds but that cannot be shown, by item name,
    // proved without decoding them. It reads megabytes of backdrops: the canvas has it run beside the
    // load of the data file.
    std::set<std::string> unreadablePictures() const;
    // The one message of a failed check.
    static std::string message(const std::vector<std::string>& missing);

    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};
