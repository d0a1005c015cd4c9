/*
 * Opens a container and compares what its data files declare with the contract and with the bytes
 * that are there. The Linter first gathers the item names, then walks the main data file and the
 * other bound data files with their sub-files, keeping a summary of each in walked_. Bound names
 * are looked up in those summaries, so the walks must come first. Findings go to problems_ and
 * checking continues; absent names marked pending go to pending_. Contents are judged by their
 * opening bytes and not decoded.
 */
#include "tools/contentlint/Lint.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>

#include "corelib/lang/Class.h"
#include "corelib/lang/Exception.h"
#include "corelib/lang/ResourceFile.h"
#include "corelib/util/Hashtable.h"
#include "engine/DataLoader.h"
#include "engine/SpriteBase.h"
#include "tools/contentlint/DataFile.h"
#include "tools/contentlint/DataFileClasses.h"
#include "tools/contentlint/MapLint.h"

namespace contentlint {

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// The size test comes before memcmp, so short or empty contents answer false and are not read past
// their end. strlen measures the magic, so it cannot contain a NUL.
bool startsWith(const Bytes& bytes, size_t at, const char* magic) {
    const size_t n = std::strlen(magic);
    return bytes.size() >= at + n && std::memcmp(bytes.data() + at, magic, n) == 0;
}

bool endsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The signatures of PNG, both GIF versions and JPEG.
bool isImage(const Bytes& b) {
    return startsWith(b, 0, "\x89PNG\r\n\x1a\n") || startsWith(b, 0, "GIF87a") ||
           startsWith(b, 0, "GIF89a") || startsWith(b, 0, "\xFF\xD8\xFF");
}

bool isSampleOrStream(const Bytes& b) {
    // In a RIFF file the four bytes between the two words hold a length, which is not compared.
    return (startsWith(b, 0, "RIFF") && startsWith(b, 8, "WAVE")) || startsWith(b, 0, "OggS");
}

bool isXm(const Bytes& b) {
    return startsWith(b, 0, "Extended Module: ");
}

// An S3M song has its mark at byte 44, not at the start.
bool isS3m(const Bytes& b) {
    return startsWith(b, 44, "SCRM");
}

// A sound as the loader takes its name: a tracker song of the kind the name ends in, else a sample or
// stream. A .mod file has no signature of its own, only a size.
bool isSoundFor(const std::string& name, const Bytes& b) {
    // The ending picks a single test, with no fallback: a WAV file named "a.xm" is refused.
    // Endings are compared in lower case as written.
    if (endsWith(name, ".xm")) return isXm(b);
    if (endsWith(name, ".s3m")) return isS3m(b);
    if (endsWith(name, ".mod")) return b.size() >= 1084;
    return isSampleOrStream(b);
}

bool isMedia(const std::string& name, const Bytes& b) {
    // The last test adds the .mod songs, which can be told by name and size alone; the other sound
    // kinds are already covered.
    return isImage(b) || isSampleOrStream(b) || isXm(b) || isS3m(b) || isSoundFor(name, b);
}

// What a data file learned: the names that bound names are looked up in.
struct FileSummary {
    // Names from the <images> sections, and also those that records use directly as items.
    std::set<std::string> images;
    int soundCount = 0;
    // Record name -> class name.
    std::map<std::string, std::string> records;
    // The contents of each named record's sub-file.
    std::map<std::string, std::shared_ptr<const FileSummary>> children;
};

// Holds the state of one run. It keeps a reference to the contract, which must therefore outlive
// it.
class Linter {
public:
    // Loose files are looked for in the folder that holds the container.
    Linter(const std::string& containerPath, const Contract& contract)
        : resources_(fs::path(containerPath).parent_path()), contract_(contract) {
        try {
            container_ =
                lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath(containerPath.c_str()));
        } catch (lang::Exception* e) {
            // The exception arrives as a pointer that this handler releases after copying its
            // message. container_ stays null, and run() then answers with this one problem.
            problems_.push_back(containerPath + ": " + e->getMessage().c_str());
            e->release();
            return;
        }
        lang::Ref<util::Enumeration> names = lang::Ref<util::Enumeration>::adopt(container_->itemNames());
        // Item names are kept without the "+" that data files and bound names put before them.
        while (names && names->hasMoreElements())
            items_.insert(static_cast<lang::String*>(names->nextElement())->c_str());
    }

    // The pending names the container lacks, once run.
    const std::vector<std::string>& pending() const { return pending_; }

    std::vector<std::string> run() {
        if (!container_) return problems_;
        // Must come before the lookups below, which find just the classes linked in.
        linkDataFileClasses();
        problems_.insert(problems_.end(), contract_.problems().begin(), contract_.problems().end());
        for (const auto& [className, entry] : contract_.recordNumbers())
            if (!lang::Class::forName(className.c_str()))
                problems_.push_back(entry.where + ": the class " + className + " is not registered");
        checkTextItems();

        // The main data file is walked even if no line binds it, and a name bound twice becomes
        // one root.
        std::vector<std::string> roots = {kMainDataFile};
        for (const BoundName& bound : contract_.boundNames())
            if (bound.kind == "datafile" && std::find(roots.begin(), roots.end(), bound.name) == roots.end())
                roots.push_back(bound.name);
        for (const std::string& root : roots) {
            // Each root starts with an empty chain, since nothing includes it.
            std::vector<std::string> chain;
            walk(root, chain, root + ": the data file");
        }
        // Needs the summaries that the walks above leave in walked_.
        for (const BoundName& bound : contract_.boundNames()) checkBound(bound);
        for (const std::string& problem :
             lintMaps([this](const std::string& name) { return itemBytes(name); }))
            problems_.push_back(problem);
        return problems_;
    }

private:
    // Drops the first character untested, so callers must pass a name that begins with "+".
    bool hasItem(const std::string& plusName) const { return items_.count(plusName.substr(1)) > 0; }

    // Takes the name without "+". A missing item and an item without data both give empty bytes,
    // so callers that must tell them apart ask items_ first. The bytes are copied because the item
    // is released on return.
    Bytes itemBytes(const std::string& name) {
        lang::Ref<lang::ResourceItem> item =
            lang::Ref<lang::ResourceItem>::adopt(container_->getResource(name.c_str(), false));
        if (!item || !item->getData() || item->getSize() <= 0) return {};
        return Bytes(item->getData(), item->getData() + item->getSize());
    }

    // The loader's path rule for names without "+": below the resources folder; false when refused.
    static bool loosePath(std::string name, std::string& relative) {
        for (char& c : name)
            if (c == '\\') c = '/';
        if (name.empty() || name[0] == '/') return false;
        // Goes through the parts between slashes and refuses one that is exactly "..": "a/../b"
        // fails, while "a..b" passes. The last part ends at the size of the name, which puts from
        // one past it and ends the loop.
        for (size_t from = 0; from <= name.size();) {
            const size_t slash = std::min(name.find('/', from), name.size());
            if (name.compare(from, slash - from, "..") == 0 && slash - from == 2) return false;
            from = slash + 1;
        }
        relative = name;
        return true;
    }

    // The bytes of a source name ("+item" or a loose file); false, with the reason, when it is refused
    // or missing.
    bool sourceBytes(const std::string& name, Bytes& bytes, std::string& why) {
        // A "+" name is sought in the container and nowhere else; there is no fallback to a loose
        // file of that name.
        if (!name.empty() && name[0] == '+') {
            if (!hasItem(name)) {
                why = "the item " + name + " is missing";
                return false;
            }
            bytes = itemBytes(name.substr(1));
            return true;
        }
        std::string relative;
        if (!loosePath(name, relative)) {
            why = "the path " + name + " is refused (empty, absolute or with ..)";
            return false;
        }
        std::ifstream in(resources_ / relative, std::ios::binary);
        if (!in) {
            why = "the file " + relative + " is missing beside the container";
            return false;
        }
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        return true;
    }

    void checkImageSource(const std::string& name, const std::string& where) {
        // "@key" is a user option with the item "+key" as its fallback, which must be there.
        if (!name.empty() && name[0] == '@') {
            checkImageSource("+" + name.substr(1), where);
            return;
        }
        // A source may list several images divided by '|', and each is checked by itself: "+a|+b"
        // checks +a, then +b. An empty part, as in "+a|", is refused by the path rule.
        for (size_t from = 0;;) {
            const size_t bar = name.find('|', from);
            const std::string part =
                name.substr(from, bar == std::string::npos ? std::string::npos : bar - from);
            Bytes bytes;
            std::string why;
            if (!sourceBytes(part, bytes, why)) {
                problems_.push_back(where + ": the image " + part + ": " + why);
            } else if (!isImage(bytes)) {
                problems_.push_back(where + ": " + part + " is not a PNG, GIF or JPEG image");
            }
            if (bar == std::string::npos) return;
            from = bar + 1;
        }
    }

    void checkSoundSource(const std::string& token, const std::string& where) {
        // The leading '*' marks a stream and is not part of the name. Tokens come from the sound
        // table, which keeps none shorter than three characters, so token[0] exists.
        const std::string name = token[0] == '*' ? token.substr(1) : token;
        Bytes bytes;
        std::string why;
        if (!sourceBytes(name, bytes, why)) {
            problems_.push_back(where + ": the sound " + name + ": " + why);
        } else if (!isSoundFor(name, bytes)) {
            problems_.push_back(where + ": " + name +
                                " is not a sound of its kind (WAV, Ogg or tracker song)");
        }
    }

    void checkTextItems() {
        for (const std::string& name : items_) {
            const Bytes bytes = itemBytes(name);
            // Media is binary, where a byte equal to LF means nothing as a line end.
            if (isMedia(name, bytes)) continue;
            int line = 1;
            for (size_t i = 0; i < bytes.size(); ++i) {
                if (bytes[i] != '\n') continue;
                // An LF at the very start has no CR before it and is reported too. One message per
                // item is enough, so the loop stops at the first.
                if (i == 0 || bytes[i - 1] != '\r') {
                    problems_.push_back("+" + name + " line " + std::to_string(line) +
                                        ": a line ends in a bare LF; text items end their lines with CR LF");
                    break;
                }
                ++line;
            }
        }
    }

    // Reads the data file once, checks it and the sub-files it reaches, and answers what it declares.
    // chain holds the files that include it; what names it for the message when it is missing.
    std::shared_ptr<const FileSummary> walk(const std::string& name, std::vector<std::string>& chain,
                                            const std::string& what) {
        if (const auto found = walked_.find(name); found != walked_.end()) return found->second;
        auto summary = std::make_shared<FileSummary>();
        // Stored before the file is read, so a file that several records include is read and
        // reported once. The map and the includers share this object, which is filled in below.
        walked_[name] = summary;
        Bytes bytes;
        std::string why;
        if (!sourceBytes(name, bytes, why)) {
            problems_.push_back(what + ": " + why);
            // A missing file still answers with an empty summary, never null, so callers can
            // search it without a test. The chain has not been touched yet at this point.
            return summary;
        }
        // Paired with the pop_back at the end; nothing between the two returns, so the chain holds
        // exactly the files being read now.
        chain.push_back(name);
        const DataFile file = readDataFile(bytes.data(), bytes.size());
        for (const std::string& problem : file.problems) problems_.push_back(name + " " + problem);
        const auto at = [&name](int line) { return name + " line " + std::to_string(line); };

        for (const ImageEntry& image : file.images) {
            if (image.pack) {
                // A pack is a file even when its name begins with "+".
                Bytes unused;
                // The "./" keeps sourceBytes from taking "+x.bin" as an item; it then looks for
                // the file "+x.bin" beside the container.
                const std::string path = image.name[0] == '+' ? "./" + image.name : image.name;
                if (!sourceBytes(path, unused, why))
                    problems_.push_back(at(image.line) + ": the image pack: " + why);
                continue;
            }
            summary->images.insert(image.name);
            checkImageSource(image.file, at(image.line));
        }
        for (const SoundEntry& sound : file.sounds) checkSoundSource(sound.token, at(sound.line));
        // Bound sound numbers are compared with this. Entries that the loader skips are not in the
        // table and so do not count.
        summary->soundCount = int(file.sounds.size());

        for (const SpriteRecord& record : file.records) {
            const std::string where = at(record.line) + (record.name.empty() ? ": an unnamed record"
                                                                             : ": the record " + record.name);
            // If a name occurs twice in one file, the later record's class is the one kept.
            if (!record.name.empty()) summary->records[record.name] = record.className;
            for (const std::string& image : record.images) {
                // An image name outside the <images> sections read from this file means the item
                // of that name. Adding it to the set means a second record with the same name does
                // not check it again, and lets a bound image name find it.
                if (image.empty() || summary->images.count(image)) continue;
                summary->images.insert(image);
                checkImageSource("+" + image, where);
            }
            // Called for every record, since it also checks the class and the numbers; its answer
            // matters just for those with a sub-file.
            const bool container = checkClass(record, where);
            if (record.subFile.empty()) continue;
            if (!container) {
                // An unregistered class was reported by checkClass already, so this message is
                // left out for it.
                if (lang::Class::forName(record.className.c_str()))
                    problems_.push_back(where + ": its sub-file is never read: " + record.className +
                                        " is not a container class");
                continue;
            }
            // Must come before walk(): a file still being read is already in walked_, so walk()
            // would return its unfinished summary and the loop would go unreported. With a
            // including b and b including a, the chain is {a, b} when a turns up again.
            if (std::find(chain.begin(), chain.end(), record.subFile) != chain.end()) {
                problems_.push_back(where + ": the sub-file " + record.subFile +
                                    " is this file or a file that includes it");
                continue;
            }
            // Limits how many files records can pull in. The roots stand in walked_ too and count
            // toward it.
            if (walked_.size() >= size_t(sprite::DataLoader::kMostSubFiles)) {
                problems_.push_back(where + ": too many sub-files");
                continue;
            }
            const auto child = walk(record.subFile, chain, where + ": the sub-file");
            if (!record.name.empty()) summary->children[record.name] = child;
        }
        chain.pop_back();
        return summary;
    }

    // Checks the record's class and number count; true when the class makes containers.
    bool checkClass(const SpriteRecord& record, const std::string& where) {
        // The number rule and the registration are checked apart, so one record can give a message
        // for each.
        const auto numbers = contract_.recordNumbers().find(record.className);
        if (numbers == contract_.recordNumbers().end()) {
            problems_.push_back(where + ": the class " + record.className +
                                " has no line in any record-numbers.txt");
        } else if (!numbers->second.allows(record.numberCount)) {
            problems_.push_back(where + " carries " + std::to_string(record.numberCount) + " numbers; " +
                                record.className + " takes " + numbers->second.describe() + " (" +
                                numbers->second.where + ")");
        }
        lang::Class* type = lang::Class::forName(record.className.c_str());
        if (!type) {
            problems_.push_back(where + ": the class " + record.className + " is not registered");
            return false;
        }
        // An object is made just to ask it for its type. The Ref adopts it, so it is released on
        // return.
        lang::Ref<lang::Object> probe = lang::Ref<lang::Object>::adopt(type->newInstance());
        // The cast gives null for an object of another kind, and also when no object was made, so
        // the typeof call below has an object to ask.
        if (!dynamic_cast<sprite::SpriteBase*>(probe.get())) {
            problems_.push_back(where + ": the class " + record.className + " is not a sprite class");
            return false;
        }
        return probe->typeof("FancyContainer");
    }

    // Whether a record of recordClass makes an object of className or of a class derived from it.
    static bool isOfClass(const std::string& recordClass, const std::string& className) {
        lang::Class* type = lang::Class::forName(recordClass.c_str());
        // A record whose class is not registered matches no class, so a bound name that asks for
        // one is reported as well.
        if (!type) return false;
        lang::Ref<lang::Object> probe = lang::Ref<lang::Object>::adopt(type->newInstance());
        return probe->typeof(className.c_str());
    }

    void checkBound(const BoundName& bound) {
        const std::string& name = bound.name;
        const bool item = name[0] == '+';
        // Every failure below goes through here, so the pending mark alone decides which list gets
        // the message.
        const auto missing = [&](const std::string& what) {
            (bound.pending ? pending_ : problems_)
                .push_back(bound.where + ": " + bound.kind + " " + name + ": " + what);
        };
        const std::shared_ptr<const FileSummary> main =
            walked_.count(kMainDataFile) ? walked_.at(kMainDataFile) : std::make_shared<FileSummary>();
        // Data files are read as roots, and reported there when missing.
        if (bound.kind == "datafile") return;
        // Tested first for every "+" name, so the item branches below can count on the item being
        // there.
        if (item && !hasItem(name)) {
            missing("the item is missing");
        } else if (bound.kind == "image" && item) {
            if (!isImage(itemBytes(name.substr(1)))) missing("the item is not an image");
        } else if (bound.kind == "sound" && item) {
            if (!isSoundFor(name, itemBytes(name.substr(1)))) missing("the item is not a sound");
        } else if (bound.kind == "image") {
            if (!main->images.count(name)) missing(std::string("not an image of ") + kMainDataFile);
        } else if (bound.kind == "sound") {
            // Sounds are numbered from 0: with 5 sounds, 4 is the last that passes. stoi cannot
            // throw here, because the contract takes only names of one to six digits for sounds
            // without "+".
            if (std::stoi(name) >= main->soundCount)
                missing(std::string(kMainDataFile) + " has " + std::to_string(main->soundCount) + " sounds");
        } else if (bound.kind == "string") {
            // The key is the item's name without "+". Its bytes are tested for emptiness before
            // back() is called, which needs at least one.
            const Bytes bytes = items_.count(name) ? itemBytes(name) : Bytes();
            if (!items_.count(name)) {
                missing("no string item of that key");
            } else if (isMedia(name, bytes) || bytes.empty() || bytes.back() != 0) {
                missing("the item is not a text with its terminating NUL");
            }
        } else if (bound.kind == "sprite") {
            const FileSummary* file = main.get();
            // Each part names a record in the current file, and all but the last step into that
            // record's sub-file. For "menu/ok" the slash is at 4: "menu" is sought in the main
            // file, from becomes 5, and "ok" is sought in the sub-file of "menu".
            for (size_t from = 0; file;) {
                const size_t slash = name.find('/', from);
                const std::string part =
                    name.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
                const auto record = file->records.find(part);
                if (record == file->records.end()) {
                    // from is 0 for the first part, which lies in the main file. Later, from - 1
                    // cuts the slash off the path walked so far, giving "menu" for from = 5.
                    missing("no sprite record " + part +
                            (from ? " in the sub-file of " + name.substr(0, from - 1) : ""));
                    break;
                }
                if (slash == std::string::npos) {
                    if (!bound.className.empty() && !isOfClass(record->second, bound.className))
                        missing("a record of class " + record->second + ", not of " + bound.className);
                    break;
                }
                const auto child = file->children.find(part);
                if (child == file->children.end()) {
                    // A child is stored just when the sub-file was accepted by walk(), so a
                    // sub-file refused there also ends here.
                    missing("the record " + part + " has no sub-file");
                    break;
                }
                // A plain pointer is enough, since walked_ and the children maps own the summaries
                // throughout.
                file = child->second.get();
                from = slash + 1;
            }
        }
    }

    fs::path resources_;
    const Contract& contract_;
    lang::Ref<lang::ResourceFile> container_;
    std::set<std::string> items_;
    // Keyed by the name as data files write it, with "+" for items.
    std::map<std::string, std::shared_ptr<FileSummary>> walked_;
    std::vector<std::string> problems_;
    std::vector<std::string> pending_;
};

}  // namespace

std::vector<std::string> lintContainer(const std::string& containerPath, const Contract& contract,
                                       std::vector<std::string>* pending) {
    Linter linter(containerPath, contract);
    // run() must come before pending(), because it fills that list.
    std::vector<std::string> problems = linter.run();
    // The list is optional. When given, its old contents are replaced, with an empty list if the
    // container could not be opened.
    if (pending) *pending = linter.pending();
    return problems;
}

}  // namespace contentlint
