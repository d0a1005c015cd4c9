/*
 * Reads a data file token by token and turns its sections into image, sound, number, string and
 * sprite tables. The same walk serves two passes: counting adds up the items for a progress total,
 * loading fills the tables and reports each item to the canvas. A sprite record that names a
 * sub-file starts a nested loader, which shares the canvas, user, stream cache and reporter of its
 * parent but fills tables of its own. Limits and the list of unreadable images are kept on the
 * outermost loader, found through the parent chain. Image, sound, pack and data file names all go
 * through sourcePath before they are opened.
 */
#include "engine/DataLoader.h"

#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "corelib/io/ByteArrayInputStream.h"
#include "corelib/io/FileInputStream.h"
#include "corelib/io/StreamTokenizer.h"
#include "corelib/lang/Class.h"
#include "corelib/lang/Exception.h"
#include "corelib/lang/ResourceFile.h"
#include "engine/FancyContainer.h"
#include "engine/ImagePack.h"
#include "engine/SpriteBase.h"
#include "engine/User.h"

namespace sprite {

namespace {

// Releases the table's elements and fills it with fresh, whose references it takes over.
void replaceTable(lang::ObjectArray& table, const std::vector<lang::Object*>& fresh) {
    // Runs while the table still has its old length; after setSize the bound would be the new one.
    for (int i = 0; i < table.length; ++i) lang::release(table[i]);
    table.setSize(static_cast<int>(fresh.size()));
    for (int i = 0; i < table.length; ++i) table[i] = fresh[static_cast<size_t>(i)];
}

void handOver(lang::ObjectArray& from, lang::ObjectArray& into) {
    // Handing a table to itself would release its elements and then empty it.
    if (&from == &into) return;
    for (int i = 0; i < into.length; ++i) lang::release(into[i]);
    into = from;
    // The references went along with the pointers, so the source is emptied to keep the destructor
    // from releasing them a second time.
    from.setSize(0);
}

// True for a symbolic link to a regular file as well, since stat follows links; false for a
// folder.
bool isRegularFile(const lang::String& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// The data tokenizer with the loader's settings, and the current token read as the loader reads it.
class DataLoader::Reader {
public:
    // Line ends are plain white space here, so a record may run over several lines. Making '<' and
    // '>' word characters lets a header such as <images> arrive as one word instead of three
    // tokens.
    explicit Reader(io::InputStream* stream) : tokens_(stream) {
        tokens_.eolIsSignificant(false);
        tokens_.commentChar(';');
        tokens_.quoteChar('"');
        tokens_.parseNumbers();
        tokens_.wordChars('<', '<');
        tokens_.wordChars('>', '>');
    }

    // False at the end of input.
    bool next() { return tokens_.nextToken() != io::StreamTokenizer::TT_EOF; }
    bool isNumber() const { return tokens_.tokenType == io::StreamTokenizer::TT_NUMBER; }
    // A word beginning with "<": a header, "<end>", or another word that ends a section.
    bool isMark() const { return !isNumber() && tokens_.stringValue.startsWith("<"); }
    bool isMark(const char* mark) const { return !isNumber() && tokens_.stringValue.equalsIgnoreCase(mark); }
    lang::String text() const { return isNumber() ? lang::String(tokens_.numberValue) : tokens_.stringValue; }
    // Truncated toward zero. Values up to 0xFFFFFFFF keep their 32 bits (colours are written as
    // 0xAARRGGBB); anything beyond stops at the ends of that range.
    int number() const {
        // The text 4278255360 (0xFF00FF00) passes through int64_t and uint32_t and comes out as
        // -16711936, the same 32 bits. A direct cast from double to int would be undefined for it.
        const double value = tokens_.numberValue;
        if (std::isnan(value)) return 0;
        // -1 has all 32 bits set, the same pattern as 0xFFFFFFFF.
        if (value >= 4294967295.0) return -1;
        if (value <= static_cast<double>(INT_MIN)) return INT_MIN;
        return static_cast<int>(static_cast<uint32_t>(static_cast<int64_t>(value)));
    }

private:
    io::StreamTokenizer tokens_;
};

// With an empty base folder, sourcePath joins names below ".".
DataLoader::DataLoader() : DataLoader(lang::String(), nullptr, nullptr, nullptr) {
}

DataLoader::DataLoader(const lang::String& baseFolder, LoaderCanvas* canvas, User* user)
    : DataLoader(baseFolder, canvas, user, nullptr) {
}

DataLoader::DataLoader(const lang::String& baseFolder, LoaderCanvas* canvas, User* user,
                       util::Hashtable* streamCache)
    : canvas_(canvas), baseFolder_(baseFolder), imageTable_(new util::Hashtable) {
    lang::assignRef(user_, user);
    if (streamCache) {
        lang::assignRef(streamCache_, streamCache);
    } else {
        // A new cache starts with the one reference that the destructor gives back.
        streamCache_ = new util::Hashtable;
    }
}

// The image table is new, not shared: a sub-file's records do not see images declared by the file
// that includes it. The parent pointer is not counted, so whoever makes a nested loader clears it
// when the nested work is done.
DataLoader::DataLoader(DataLoader* parent)
    : canvas_(parent->canvas_),
      baseFolder_(parent->baseFolder_),
      imageTable_(new util::Hashtable),
      reporter_(parent->reporter_),
      parent_(parent) {
    lang::assignRef(user_, parent->user_);
    lang::assignRef(streamCache_, parent->streamCache_);
}

DataLoader::~DataLoader() {
    // Filling from an empty list just releases the elements. The canvas, reporter and parent are
    // borrowed pointers and are left alone.
    replaceTable(sounds_, {});
    replaceTable(strings_, {});
    lang::releaseAndClear(objects_);
    lang::releaseAndClear(nameTable_);
    lang::releaseAndClear(streamCache_);
    lang::releaseAndClear(user_);
    lang::releaseAndClear(imageTable_);
}

void DataLoader::setReporter(LoadReporter* reporter) {
    reporter_ = reporter;
}

LoadReporter& DataLoader::reporter() const {
    return reporter_ ? *reporter_ : LoadReporter::standard();
}

// A loader without a parent is its own root.
DataLoader& DataLoader::root() {
    DataLoader* top = this;
    while (top->parent_) top = top->parent_;
    return *top;
}

int DataLoader::getItemsToLoad(const lang::String& fileName) {
    int count = 0;
    // The counting pass leaves the loaded tables as they are, so it can run before or after a
    // load.
    return walk(fileName, Pass::Count, count) ? count : 0;
}

// The object list and the name and image tables are renewed before the file is opened, so after a
// failed open they are empty rather than stale. Sounds, strings and numbers are replaced only when
// their section is met.
bool DataLoader::doLoad(const lang::String& fileName) {
    lang::releaseAndClear(objects_);
    objects_ = new util::Vector(10);
    lang::releaseAndClear(imageTable_);
    imageTable_ = new util::Hashtable;
    lang::releaseAndClear(nameTable_);
    nameTable_ = new util::Hashtable;
    int unused = 0;
    return walk(fileName, Pass::Load, unused);
}

bool DataLoader::walk(const lang::String& fileName, Pass pass, int& count) {
    lang::String key;
    if (!parent_) {
        // Only the outermost loader resets these, at the start of each pass, so counting and
        // loading each get the full limits and sub-files draw on the same allowance.
        subFilesRead_ = 0;
        recordsMade_ = 0;
        tooFarReported_ = false;
        tooManyReported_ = false;
        if (pass == Pass::Load) unreadableImages_.clear();
    } else if (sourcePath(fileName, key) && !mayOpen(fileName, key)) {
        // A name that sourcePath refuses does not get here; getDataFileInputStream reports it and
        // the walk ends there.
        return false;
    }
    lang::Ref<io::InputStream> stream = lang::Ref<io::InputStream>::adopt(getDataFileInputStream(fileName));
    if (!stream) return false;
    sourcePath(fileName, currentFile_);
    // Clears the current file name on each way out, exceptions included, so that mayOpen compares
    // only against files still being read.
    struct Done {
        lang::String& file;
        ~Done() { file = lang::String(); }
    } done{currentFile_};

    Reader in(stream.get());
    bool more = in.next();
    // A section reader stops with the token that ended it still current. The loop therefore tests
    // that token before reading on, and one header can directly follow another section.
    while (more && !in.isMark("<end>")) {
        if (in.isMark("<images>")) {
            more = readImages(in, pass, count);
        } else if (in.isMark("<sounds>")) {
            more = readSounds(in, pass, count);
        } else if (in.isMark("<data>")) {
            more = readData(in, pass);
        } else if (in.isMark("<strings>")) {
            more = readStrings(in, pass);
        } else if (in.isMark("<sprites>")) {
            more = readSprites(in, pass, count);
        } else {
            more = in.next();
        }
    }
    // A file that ends inside a section still counts as read; what was complete is kept.
    return true;
}

// Must run before the stream is fetched. The cache hands out one stream per file and rewinds it,
// so reopening a file in progress would move the position of the outer reader.
bool DataLoader::mayOpen(const lang::String& fileName, const lang::String& key) {
    int depth = 0;
    for (DataLoader* outer = parent_; outer; outer = outer->parent_) {
        if (outer->currentFile_ == key) {
            reporter().error(lang::String("Data file includes itself: ") + fileName);
            return false;
        }
        ++depth;
    }
    DataLoader& top = root();
    // A sub-file of the top file has depth 1, so depth 32 is accepted and 33 refused. A file
    // refused for its depth does not use up the count of sub-files.
    if (depth <= kDeepestNesting && ++top.subFilesRead_ <= kMostSubFiles) return true;
    // Both limits share this flag on the root, so at most one such report is made per pass.
    if (!top.tooFarReported_) {
        top.tooFarReported_ = true;
        reporter().error(lang::String("Data files nest too far: ") + fileName);
    }
    return false;
}

bool DataLoader::mayMakeRecord() {
    DataLoader& top = root();
    // The 100000th record is accepted and the next one refused.
    if (++top.recordsMade_ <= kMostRecords) return true;
    if (!top.tooManyReported_) {
        top.tooManyReported_ = true;
        reporter().error(lang::String("Data files hold too many records: ") + currentFile_);
    }
    return false;
}

// Both passes call this at matching points so that the progress reported while loading can reach
// the counted total. A change to one pass needs the same change in the other.
void DataLoader::itemDone(Pass pass, int& count) {
    if (pass == Pass::Count) {
        ++count;
    } else if (canvas_) {
        canvas_->itemLoaded();
    }
}

bool DataLoader::readImages(Reader& in, Pass pass, int& count) {
    for (;;) {
        if (!in.next()) return false;
        if (in.isMark()) return true;
        const lang::String name = in.text();
        if (name.endsWith(".bin")) {
            // A pack is one item however many images it holds.
            if (pass == Pass::Load) loadCompound(name);
            itemDone(pass, count);
            continue;
        }
        // A name whose file is cut off by the end of input is dropped and not counted.
        if (!in.next()) return false;
        const lang::String file = in.text();
        itemDone(pass, count);
        if (pass == Pass::Load) loadImage(name, file);
    }
}

bool DataLoader::readSounds(Reader& in, Pass pass, int& count) {
    std::vector<lang::Object*> clips;
    bool more;
    while ((more = in.next()) && !in.isMark()) {
        const lang::String token = in.text();
        // Skipped tokens take no index: with tokens "a.wav", "-" quoted, and "b.wav", the last is
        // sound 1.
        if (token.length() <= 2) continue;
        if (pass == Pass::Load) {
            const bool streamed = token.startsWith("*");
            // A clip that failed to load is still added, so the sounds after it keep their
            // numbers.
            clips.push_back(loadAudio(streamed ? token.substring(1) : token, !streamed));
        }
        itemDone(pass, count);
    }
    // The old clips stay in place until the section is read through; an empty section leaves an
    // empty table.
    if (pass == Pass::Load) replaceTable(sounds_, clips);
    return more;
}

bool DataLoader::readData(Reader& in, Pass pass) {
    std::vector<int> values;
    bool more;
    while ((more = in.next()) && in.isNumber()) values.push_back(in.number());
    if (pass == Pass::Load) {
        numbers_.setSize(static_cast<int>(values.size()));
        for (int i = 0; i < numbers_.length; ++i) numbers_[i] = values[static_cast<size_t>(i)];
    }
    return more;
}

bool DataLoader::readStrings(Reader& in, Pass pass) {
    std::vector<lang::Object*> texts;
    bool more;
    while ((more = in.next()) && !in.isMark()) {
        // The string's first reference passes to the table in replaceTable.
        if (pass == Pass::Load) texts.push_back(new lang::String(in.text()));
    }
    if (pass == Pass::Load) replaceTable(strings_, texts);
    return more;
}

// At the top of the loop the current token is the name of the next record. For "ball Sprite iball
// 10 20 bat", the name is ball, the class Sprite, the images {iball} and the numbers {10, 20};
// bat, the token that ended the numbers, is then the next name.
bool DataLoader::readSprites(Reader& in, Pass pass, int& count) {
    bool more = in.next();
    std::vector<lang::String> imageNames;
    std::vector<int> values;
    for (;;) {
        // Tested only here, after the previous record was handled, so a last record whose numbers
        // run to the end of input is still made.
        if (!more) return false;
        if (in.isMark()) return true;
        const lang::String name = in.text();
        if (!in.next()) return false;
        const lang::String classToken = in.text();
        imageNames.clear();
        while ((more = in.next()) && !in.isNumber()) imageNames.push_back(in.text());
        // A record that reaches the end of input before its first number is not made.
        if (!more) return false;
        values.clear();
        // The first number is already current when the loop starts, so it is stored before the
        // next token is read.
        do {
            values.push_back(in.number());
        } while ((more = in.next()) && in.isNumber());
        // One array serves all records of this file. A nested loader has its own, so reading a
        // sub-file does not overwrite the numbers of the record that named it.
        ints_.setSize(static_cast<int>(values.size()));
        for (int i = 0; i < ints_.length; ++i) ints_[i] = values[static_cast<size_t>(i)];
        // A refused record has already been read in full, so the reader stands at the next name
        // and parsing stays in step.
        if (!mayMakeRecord()) continue;
        if (pass == Pass::Count) {
            countRecord(classToken, count);
        } else {
            loadRecord(name, classToken, imageNames);
        }
    }
}

namespace {

// The class name and the sub-file name of a record's class token.
std::pair<lang::String, lang::String> splitClassToken(const lang::String& classToken) {
    // Splits at the first colon: "Foo:a:b" gives class "Foo" and sub-file "a:b".
    const int colon = classToken.indexOf(':');
    if (colon < 0) return {classToken, lang::String()};
    return {classToken.substring(0, colon), classToken.substring(colon + 1)};
}

}  // namespace

// Counts the record itself, then the items of its sub-file if the class is a container.
void DataLoader::countRecord(const lang::String& classToken, int& count) {
    itemDone(Pass::Count, count);
    const auto [className, subFile] = splitClassToken(classToken);
    lang::Class* type = lang::Class::forName(className);
    if (!type || subFile.isEmpty() || !canvas_) return;
    // An instance is made just to ask whether the class is a container; it is not initialised and
    // goes away on return.
    lang::Ref<lang::Object> probe = lang::Ref<lang::Object>::adopt(type->newInstance());
    if (!probe || !probe->typeof("FancyContainer")) return;
    lang::Ref<DataLoader> nested = lang::Ref<DataLoader>::adopt(new DataLoader(this));
    count += nested->getItemsToLoad(subFile);
    nested->parent_ = nullptr;
}

void DataLoader::loadRecord(const lang::String& name, const lang::String& classToken,
                            const std::vector<lang::String>& imageNames) {
    std::vector<window::Image*> slots;
    for (const lang::String& imageName : imageNames) {
        if (imageName.isEmpty()) {
            // An empty name keeps its place as a null slot, so the images after it keep their
            // positions.
            slots.push_back(nullptr);
            continue;
        }
        auto* image = static_cast<window::Image*>(imageTable_->get(imageName));
        if (!image) {
            // An undeclared name such as "ball" is loaded as "+ball" but entered as "ball", so
            // later records find it. A failed load enters the empty image, which also spares a
            // second try and a second report.
            loadImage(imageName, lang::String("+") + imageName);
            image = static_cast<window::Image*>(imageTable_->get(imageName));
        }
        if (image) slots.push_back(image);
    }
    images_.setSize(static_cast<int>(slots.size()));
    for (int i = 0; i < images_.length; ++i) images_.set(i, slots[static_cast<size_t>(i)]);

    // The canvas is asked first; null from it means that the class is looked up by name instead.
    lang::Object* object = canvas_ ? canvas_->loadObject(classToken, ints_, images_, this) : nullptr;
    if (!object) object = loadObject(classToken, ints_, images_, this);
    if (!object) return;
    int unused = 0;
    itemDone(Pass::Load, unused);
    objects_->addElement(object);
    if (!name.isEmpty()) {
        if (auto* sprite = dynamic_cast<SpriteBase*>(object)) sprite->setName(name);
        // When a name repeats, the table points to the later object, while the object list keeps
        // both.
        nameTable_->put(name, object);
    }
    // The list and the name table hold references of their own, so the one from creation is
    // dropped last.
    object->release();
}

lang::Object* DataLoader::loadObject(const lang::String& classToken, lang::IntArray& ints,
                                     window::ImageArray& images, DataLoader*) {
    const auto [className, subFile] = splitClassToken(classToken);
    lang::Class* type = lang::Class::forName(className);
    if (!type) {
        reporter().error(lang::String("Unknown class ") + className);
        return nullptr;
    }
    lang::Object* object = type->newInstance();
    auto* sprite = dynamic_cast<SpriteBase*>(object);
    if (!sprite) {
        reporter().error(lang::String("Not a sprite class ") + className);
        lang::release(object);
        return nullptr;
    }
    // The container is initialised before its children are loaded and added.
    sprite->init(images, ints);
    if (!subFile.isEmpty() && sprite->typeof("FancyContainer")) {
        if (auto* container = dynamic_cast<FancyContainer*>(sprite)) loadChildren(*container, subFile);
    }
    return object;
}

void DataLoader::loadChildren(FancyContainer& container, const lang::String& subFile) {
    lang::Ref<DataLoader> nested = lang::Ref<DataLoader>::adopt(new DataLoader(this));
    if (nested->doLoad(subFile)) {
        util::Vector* children = nested->getObjects();
        for (int i = 0; i < children->size(); ++i) {
            if (auto* child = dynamic_cast<SpriteBase*>(children->elementAt(i))) container.add(child);
        }
    }
    // Also called when the sub-file could not be read; doLoad has made the tables by then, so the
    // container is given empty ones, not null.
    container.setData(*nested);
    // The container may keep a reference to the nested loader beyond this call, and the uncounted
    // parent pointer must not outlive the parent.
    nested->parent_ = nullptr;
}

window::Image* DataLoader::getImage(const char* name) {
    if (!name || !imageTable_) return nullptr;
    return static_cast<window::Image*>(imageTable_->get(name));
}

// For "@back" the user option "back" is looked up with "+back" as its default. A chosen path that
// gives no valid image is let go and "+back" is used.
window::Image* DataLoader::loadImage(const lang::String& name) {
    if (!name.startsWith("@")) return imageFromPath(name);
    const lang::String key = name.substring(1);
    const lang::String fallback = lang::String("+") + key;
    const lang::String path = user_ ? user_->getStringOption(key, fallback) : fallback;
    // When the option equals the fallback, the image is tried once instead of twice.
    if (!path.equals(fallback)) {
        window::Image* chosen = imageFromPath(path);
        if (chosen->valid()) return chosen;
        chosen->release();
    }
    return imageFromPath(fallback);
}

void DataLoader::loadImage(const lang::String& name, const lang::String& file) {
    lang::Ref<window::Image> image = lang::Ref<window::Image>::adopt(loadImage(file));
    if (!image->valid()) {
        // Recorded on the root, so failures in sub-files end up in one list. The search keeps a
        // source used under several names from being listed twice.
        std::vector<std::string>& unreadable = root().unreadableImages_;
        const std::string source(file.c_str());
        if (std::find(unreadable.begin(), unreadable.end(), source) == unreadable.end())
            unreadable.push_back(source);
    }
    imageTable_->put(name, image.get());
}

// Does not return null: a refused path gives an empty image, so callers can ask valid() directly.
window::Image* DataLoader::imageFromPath(const lang::String& path) {
    lang::String source;
    if (!imageSource(path, source)) {
        reporter().missing(lang::String("Refused image path ") + path);
        return new window::Image;
    }
    // Decoded when first drawn: the pictures of screens that start hidden are not decoded to be let go.
    auto* image = new window::Image(source, window::Image::Decode::WhenUsed);
    if (!image->valid()) reporter().missing(lang::String("Cannot load image ") + source);
    return image;
}

// With base folder "data", "a.gif|b.gif" becomes "data/a.gif|data/b.gif". One refused part refuses
// the whole name, so "a.gif|" fails on its empty second part.
bool DataLoader::imageSource(const lang::String& path, lang::String& source) const {
    source = lang::String();
    int from = 0;
    for (;;) {
        const int bar = path.indexOf("|", from);
        const int end = bar < 0 ? path.length() : bar;
        lang::String part;
        if (!sourcePath(path.substring(from, end), part)) return false;
        source += part;
        if (bar < 0) return true;
        source += '|';
        from = bar + 1;
    }
}

// The song endings win over streaming, so "*x.mod" is a song; they are matched in lower case only.
int DataLoader::soundKind(const lang::String& name, bool plain) {
    if (name.endsWith(".s3m") || name.endsWith(".mod") || name.endsWith(".xm"))
        return window::AudioClip::CLIP_SONG;
    return plain ? window::AudioClip::CLIP_SAMPLE : window::AudioClip::CLIP_STREAM;
}

window::AudioClip* DataLoader::loadAudio(const lang::String& name, bool plain) {
    auto* clip = new window::AudioClip;
    lang::String source;
    if (!sourcePath(name, source)) {
        reporter().missing(lang::String("Refused sound path ") + name);
        return clip;
    }
    // Without a sound device no clip loads; only a missing source is worth a note then.
    const bool loaded = clip->load(source, soundKind(name, plain));
    if (!loaded && (window::AudioClip::s_bInitialized || !sourceExists(source))) {
        reporter().missing(lang::String("Cannot load sound ") + source);
    }
    return clip;
}

void DataLoader::loadCompound(const lang::String& fileName) {
    lang::String path;
    // A pack is a file even when its name begins with "+"; its entries' source names cannot hold '|'.
    const lang::String asFile = fileName.startsWith("+") ? lang::String("./") + fileName : fileName;
    // "+p.bin" is turned into "./+p.bin" first, which keeps sourcePath from taking it as a
    // container item.
    if (!sourcePath(asFile, path) || path.indexOf('|') >= 0) {
        reporter().missing(lang::String("Refused image pack path ") + fileName);
        return;
    }
    const bool opened = ImagePack::read(path, [&](const lang::String& name, const lang::String& source) {
        lang::Ref<window::Image> image = lang::Ref<window::Image>::adopt(new window::Image(source));
        if (!image->valid())
            reporter().missing(lang::String("Cannot load image ") + name + " of pack " + path);
        imageTable_->put(name, image.get());
    });
    if (!opened) reporter().missing(lang::String("Cannot open image pack ") + path);
}

io::InputStream* DataLoader::getDataFileInputStream(const lang::String& fileName) {
    lang::String key;
    if (!sourcePath(fileName, key)) {
        reporter().error(lang::String("Refused path ") + fileName);
        return nullptr;
    }
    if (lang::Object* cached = streamCache_->get(key)) {
        auto* stream = static_cast<io::InputStream*>(cached);
        // Callers share one stream and its position, so a caller must be done with it before the
        // same file is requested again.
        stream->reset();
        stream->addRef();
        return stream;
    }
    io::InputStream* stream = nullptr;
    if (key.startsWith("+")) {
        lang::ResourceFile* container = getResourceFile();
        if (!container || !container->hasResource(key.substring(1))) {
            reporter().error(lang::String("Error Opening ") + key);
            return nullptr;
        }
        // The stream takes the name with its "+", while hasResource wants it without.
        stream = new io::ByteArrayInputStream(key);
    } else {
        try {
            stream = new io::FileInputStream(key);
        } catch (lang::Exception* e) {
            reporter().error(e->getMessage());
            e->release();
            return nullptr;
        }
    }
    // The cache keeps its own reference and the one from creation goes to the caller. Failed opens
    // are not stored, so a later call tries again.
    streamCache_->put(key, stream);
    return stream;
}

// With base folder "data", "img\ball.gif" becomes "data/img/ball.gif". On refusal path is left
// unchanged.
bool DataLoader::sourcePath(const lang::String& name, lang::String& path) const {
    if (name.startsWith("+")) {
        path = name;
        return true;
    }
    lang::String relative(name);
    // Done before the checks, so that "..\x" is caught just as "../x" is.
    relative.replace("\\", "/");
    if (relative.isEmpty() || relative.startsWith("/")) return false;
    for (int from = 0; from <= relative.length();) {
        const int slash = relative.indexOf("/", from);
        const int end = slash < 0 ? relative.length() : slash;
        // Whole components are compared: "a/../b" is refused, while "a..b" is an ordinary name.
        if (relative.substring(from, end).equals("..")) return false;
        from = end + 1;
    }
    path = baseFolder_.isEmpty() ? lang::String(".") : baseFolder_;
    if (!path.endsWith("/")) path += '/';
    path += relative;
    return true;
}

bool DataLoader::sourceExists(const lang::String& source) const {
    if (!source.startsWith("+")) return isRegularFile(source);
    lang::ResourceFile* container = getResourceFile();
    return container && container->hasResource(source.substring(1));
}

void DataLoader::takeSounds(lang::ObjectArray& into) {
    handOver(sounds_, into);
}

void DataLoader::takeStrings(lang::StringArray& into) {
    handOver(strings_, into);
}

}  // namespace sprite
