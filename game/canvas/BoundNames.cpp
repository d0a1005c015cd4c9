/*
 * Checks the names the game binds against the loaded data and words the result as one message. The
 * constructor parses the list into entries; unreadablePictures tests the container's pictures
 * using neither canvas nor loader, and its result is handed to missingFrom, which looks up the
 * entries by kind. missingFrom only collects texts, so one run reports all it finds, and message
 * joins them.
 */
#include "game/canvas/BoundNames.h"

#include <algorithm>
#include <sstream>

#include "corelib/lang/ResourceFile.h"
#include "engine/DataLoader.h"
#include "engine/DialogSprite.h"
#include "engine/GameCanvas2.h"
#include "toolkit/Image.h"

// The text of the game's bound-names.txt files, made by the build.
extern const char* const kGameBoundNames;

namespace {

bool isNumber(const std::string& text) {
    // Six digits at most keep std::stoi within an int; an empty text, a sign or a letter is
    // refused.
    if (text.empty() || text.size() > 6) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool hasItem(const std::string& name) {
    lang::ResourceFile* container = getResourceFile();
    // Without a resource file every item counts as absent.
    return container && container->hasResource(lang::String(name.c_str()));
}

// Whether the picture of a "+" name can be shown, proved without decoding it.
bool readablePicture(const std::string& name) {
    lang::Ref<window::Image> picture = lang::Ref<window::Image>::adopt(
        new window::Image(lang::String(name.c_str()), window::Image::Decode::WhenUsed));
    return picture->valid();
}

const char* const kUnreadable = " (cannot be read)";

// The sprite of a path "A/B/C": A in the canvas, each further part among its parent container's children.
sprite::SpriteBase* spriteAt(sprite::GameCanvas2& canvas, const std::string& path, std::string& missingPart) {
    sprite::SpriteBase* s = nullptr;
    for (size_t from = 0;;) {
        const size_t slash = path.find('/', from);
        const std::string part =
            path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
        // Only the first part starts at 0. For "A/B", A is sought in the canvas, then from becomes
        // 2 and B is sought inside A.
        if (from == 0) {
            s = canvas.getSpriteBase(part.c_str());
        } else {
            // A dialog's own lookup comes before the container's; a parent that is neither has no
            // children to search, so the path fails at this part.
            auto* dialog = dynamic_cast<sprite::DialogSprite*>(s);
            auto* container = dynamic_cast<sprite::FancyContainer*>(s);
            s = dialog      ? dialog->getSpriteBase(part.c_str())
                : container ? container->findChild(part.c_str())
                            : nullptr;
        }
        if (!s) {
            missingPart = part;
            return nullptr;
        }
        if (slash == std::string::npos) return s;
        from = slash + 1;
    }
}

}  // namespace

BoundNames::BoundNames(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        // Text from ';' on is a remark; without one, find gives npos and substr keeps the whole
        // line.
        std::istringstream words(line.substr(0, line.find(';')));
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        // The empty test comes first because w[0] is read next. One word, or more than three, is
        // malformed.
        if (w.empty() || w[0] == "pending" || w.size() < 2 || w.size() > 3) continue;
        entries_.push_back({w[0], w[1], w.size() == 3 ? w[2] : std::string()});
    }
}

const BoundNames& BoundNames::gameNames() {
    // Parsed on the first call; the language makes this initialization safe when two threads
    // arrive together.
    static const BoundNames names(kGameBoundNames);
    return names;
}

std::set<std::string> BoundNames::unreadablePictures() const {
    std::set<std::string> unreadable;
    for (const Entry& e : entries_) {
        // An absent item is skipped here, since missingFrom reports it as missing and not as
        // unreadable.
        if (e.kind != "image" || e.name.size() < 2 || e.name[0] != '+' || !hasItem(e.name.substr(1)))
            continue;
        if (!readablePicture(e.name)) unreadable.insert(e.name.substr(1));
    }
    return unreadable;
}

std::vector<std::string> BoundNames::missingFrom(sprite::GameCanvas2& canvas, sprite::DataLoader& loader,
                                                 const std::set<std::string>& unreadablePictures) const {
    std::vector<std::string> missing;
    // Several folders may bind the same name: it is told once.
    const auto add = [&missing](const std::string& what) {
        // A linear search keeps the list's order, which a sorted set would lose.
        if (std::find(missing.begin(), missing.end(), what) == missing.end()) missing.push_back(what);
    };
    for (const Entry& e : entries_) {
        const std::string what = e.kind + " " + e.name;
        const bool item = e.name.size() > 1 && e.name[0] == '+';
        if (e.kind == "datafile") continue;
        // Tested before the kinds, so a "+" name of any kind but datafile is sought among the
        // container's items. The set holds names without the "+", hence substr(1).
        if (item) {
            if (!hasItem(e.name.substr(1))) {
                add(what);
            } else if (e.kind == "image" && unreadablePictures.count(e.name.substr(1))) {
                add(what + kUnreadable);
            }
        } else if (e.kind == "image") {
            if (!loader.getImage(e.name.c_str())) add(what);
        } else if (e.kind == "sound" && isNumber(e.name)) {
            // Sounds are numbered from 0: with 30 of them, 29 passes and 30 is reported.
            if (std::stoi(e.name) >= canvas.sounds.length)
                add(what + " (the data file has " + std::to_string(canvas.sounds.length) + " sounds)");
        } else if (e.kind == "string") {
            if (!hasItem(e.name)) add(what);
        } else if (e.kind == "sprite") {
            std::string part;
            sprite::SpriteBase* s = spriteAt(canvas, e.name, part);
            if (!s) {
                // For "A/B" without A the text is "sprite A/B (no A)"; a path of one part needs no
                // such addition.
                add(part == e.name ? what : what + " (no " + part + ")");
            } else if (!e.className.empty() && !s->typeof(e.className.c_str())) {
                add(what + " (a " + s->classname() + ", not a " + e.className + ")");
            }
        }
    }
    // These pass through add too, so a text already told is not repeated.
    for (const std::string& file : loader.getUnreadableImages()) add("image " + file + kUnreadable);
    return missing;
}

std::string BoundNames::message(const std::vector<std::string>& missing) {
    // The list should not be empty: the text would still call the data incomplete.
    std::string text = "The game's data is incomplete. Missing: ";
    for (size_t i = 0; i < missing.size(); ++i) text += (i ? ", " : "") + missing[i];
    return text + ".";
}
