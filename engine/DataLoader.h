#pragma once
// The loader of one data file: the text that declares the images, sounds, numbers, strings and sprite
// objects of the game's screens, read with the data tokenizer: ';' comments run to the next CR, '"'
// quotes without escapes, and a token that begins with a digit, '-' or '.' is a number (so such names
// are quoted), truncated toward zero; a number taken as text is written as lang::String(double) does.
//
// Top level: the headers "<images>", "<sounds>", "<data>", "<strings>" and "<sprites>" open sections,
// "<end>" or the end of input ends the file (all in any letter case); other tokens are skipped. Inside
// a section a word beginning with "<" ends it and is read again at the top level.
//   <images>   entries "NAME FILE", or one token ending in ".bin" naming an image pack; only the first
//              token of an entry ends the section. Repeated sections add to the image table.
//   <sounds>   one token per sound (a leading '*' streams it; tokens of 2 characters or fewer are
//              skipped); ".s3m", ".mod" and ".xm" are songs. A repeated section replaces the table.
//   <data>     numbers, any count, up to the first word. A repeated section replaces the table.
//   <strings>  one token per string. A repeated section replaces the table.
//   <sprites>  records "NAME CLASS[:SUBFILE] IMAGE... NUMBER...": the images run up to the first number
//              (an empty quoted word is an empty slot), the numbers up to the next non-number, which is
//              the next NAME. An empty NAME makes an unnamed object. An image name not declared under
//              <images> is the container item "+" + name. A container class with a SUBFILE gets the
//              objects of that file as its children, through a nested loader.
//
// Names: "+name" is a container item. Any other name is a path below the base folder, joined with '/'
// ('\' counts as '/'); an empty, absolute or ".." path is refused. For images, "a|b" takes its alpha
// from b, each part named by the same rule, and "@key" is the path held by the user option key,
// falling back to the item "+key". A sub-file that names itself or a file that includes it is refused.
//
// Faults go to the loader's reporter (LoadReporter): a data file that cannot be opened ("Error Opening "
// and the path) and a record whose class is not registered are errors; a missing image or sound is
// loaded as the empty image or the silent clip it makes, and reported as missing.

#include <string>
#include <vector>

#include "corelib/io/InputStream.h"
#include "corelib/lang/Arrays.h"
#include "corelib/util/Hashtable.h"
#include "corelib/util/Vector.h"
#include "engine/LoadReporter.h"
#include "engine/LoaderCanvas.h"
#include "toolkit/AudioClip.h"
#include "toolkit/Image.h"

namespace sprite {

class FancyContainer;
class User;

class DataLoader : public lang::Object {
public:
    // Bounds on one top-level call, with its sub-files, so that no data makes it run away: how deep
    // sub-files nest, how many are read and how many records are made.
    static constexpr int kDeepestNesting = 32;
    static constexpr int kMostSubFiles = 4096;
    static constexpr int kMostRecords = 100000;

    // Below the current folder, without canvas or user store.
    DataLoader();
    // canvas may be null (then nothing is counted and every object is made by class name) and is not
    // counted: it outlives the loader. user may be null (then "@" names take their fallback).
    DataLoader(const lang::String& baseFolder, LoaderCanvas* canvas, User* user);
    // Shares streamCache (null: a cache of its own), the open data files by name.
    DataLoader(const lang::String& baseFolder, LoaderCanvas* canvas, User* user,
               util::Hashtable* streamCache);
    ~DataLoader() override;
    DataLoader(const DataLoader&) = delete;
    DataLoader& operator=(const DataLoader&) = delete;

    // Not owned; null restores the standard reporter. Nested loaders use their parent's.
    void setReporter(LoadReporter* reporter);

    // The number of items doLoad of the same file reports to the canvas (a record whose class is not
    // registered counts too); 0 when the file cannot be opened.
    int getItemsToLoad(const lang::String& fileName);
    // Replaces the object list, name table and image table with those of the file; false when it cannot
    // be opened or is refused.
    bool doLoad(const lang::String& fileName);

    // The image table's image of that name, without an added reference, or null.
    window::Image* getImage(const char* name);
    // The loader's factory for sprite records: the class by name, init(images, ints), and a container's
    // children from its sub-file. A new object owned by the caller, or null. loader is not used.
    lang::Object* loadObject(const lang::String& classToken, lang::IntArray& ints, window::ImageArray& images,
                             DataLoader* loader);
    // A new image owned by the caller; empty when its source is missing or refused.
    window::Image* loadImage(const lang::String& name);
    // The image of file, entered in the image table under name.
    void loadImage(const lang::String& name, const lang::String& file);
    // A new clip owned by the caller, loaded or not; plain is false for a streamed sound.
    window::AudioClip* loadAudio(const lang::String& name, bool plain);
    // The images of the pack file below the base folder, entered in the image table.
    void loadCompound(const lang::String& fileName);
    // The open stream of a data file, through the stream cache, rewound, with a reference for the caller;
    // null (reported) when it cannot be opened or is refused.
    io::InputStream* getDataFileInputStream(const lang::String& fileName);

    // The sound kind (window::AudioClip::CLIP_...) of a sound name.
    static int soundKind(const lang::String& name, bool plain);
    // The source name of a name under the path rule: "+" items as they are, other names joined below
    // the base folder. False for a refused name.
    bool sourcePath(const lang::String& name, lang::String& path) const;

    // The tables of the last load. Objects, names and images hold a reference to each element; a
    // taker adds its own reference to the list or table it keeps.
    // The objects of the sprite records in file order; null before a load.
    util::Vector* getObjects() const { return objects_; }
    // Sprite name -> object, without an added reference; null before a load.
    util::Hashtable* getNameTable() const { return nameTable_; }
    // Image name -> window::Image; never null.
    util::Hashtable* getImageTable() const { return imageTable_; }
    // The numbers of the "<data>" section, in order.
    lang::IntArray& getNumbers() { return numbers_; }
    // Sound number i, without an added reference, or null.
    window::AudioClip* getSound(int i) const { return sounds_.at(i); }
    int getSoundCount() const { return sounds_.length; }
    // String i, or null.
    lang::String* getString(int i) const { return strings_.at(i); }
    int getStringCount() const { return strings_.length; }
    // The files of the images of the last load, sub-files included, that cannot be shown (missing,
    // refused or damaged), as the data names them ("+iblocks"), each once, in load order.
    const std::vector<std::string>& getUnreadableImages() const { return unreadableImages_; }
    // Hand the sound (window::AudioClip) or string table over with its references: into's old
    // elements are released, and the loader's table is left empty.
    void takeSounds(lang::ObjectArray& into);
    void takeStrings(lang::StringArray& into);

    bool typeof(const char* name) const override {
        return nameIs(name, "DataLoader") || Object::typeof(name);
    }
    const char* classname() const override { return "DataLoader"; }

protected:
    // What the containers take from a loaded file; a subclass may fill them itself.
    lang::IntArray numbers_;
    util::Hashtable* nameTable_ = nullptr;

private:
    class Reader;
    enum class Pass { Count, Load };

    // A nested loader for a sub-file of parent's current file.
    explicit DataLoader(DataLoader* parent);

    // Counts (Pass::Count, into count) or loads the file; false when it is not read.
    bool walk(const lang::String& fileName, Pass pass, int& count);
    // False, reported, when fileName is this file or one that includes it, or nesting went too far.
    bool mayOpen(const lang::String& fileName, const lang::String& key);
    // False, reported once, when the top-level call has made all the records it may.
    bool mayMakeRecord();
    // The sections; each leaves the token that ended it in the reader, or answers false at the end.
    bool readImages(Reader& in, Pass pass, int& count);
    bool readSounds(Reader& in, Pass pass, int& count);
    bool readData(Reader& in, Pass pass);
    bool readStrings(Reader& in, Pass pass);
    bool readSprites(Reader& in, Pass pass, int& count);
    void countRecord(const lang::String& classToken, int& count);
    void loadRecord(const lang::String& name, const lang::String& classToken,
                    const std::vector<lang::String>& imageNames);
    void loadChildren(FancyContainer& container, const lang::String& subFile);
    // Counts and raises the canvas's progress in Pass::Load.
    void itemDone(Pass pass, int& count);

    window::Image* imageFromPath(const lang::String& path);
    bool imageSource(const lang::String& path, lang::String& source) const;
    bool sourceExists(const lang::String& source) const;
    LoadReporter& reporter() const;
    DataLoader& root();

    LoaderCanvas* canvas_ = nullptr;
    User* user_ = nullptr;
    lang::String baseFolder_;
    lang::TArray<window::AudioClip> sounds_;
    lang::StringArray strings_;
    util::Hashtable* streamCache_ = nullptr;
    util::Vector* objects_ = nullptr;
    util::Hashtable* imageTable_ = nullptr;
    LoadReporter* reporter_ = nullptr;

    // The loader whose record made this one, while it loads; the chain of files being read.
    DataLoader* parent_ = nullptr;
    // The source of the file being read, while walk runs.
    lang::String currentFile_;
    // Sub-files read and records made since the root's top-level call began, and whether going past a
    // bound was reported.
    int subFilesRead_ = 0;
    int recordsMade_ = 0;
    bool tooFarReported_ = false;
    bool tooManyReported_ = false;
    // Kept by the root for the whole load.
    std::vector<std::string> unreadableImages_;
    // The record lists, refilled for every record.
    window::ImageArray images_;
    lang::IntArray ints_;
};

}  // namespace sprite
