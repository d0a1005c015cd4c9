/*
 * Tests the content lint from the outside: a small container that passes is built in memory,
 * broken in one way, written to disk and linted, and the expected problem line must turn up word
 * for word. The contract is tested on its own as well, first gathered from a made-up source tree,
 * then held against the classes the engine's sources define, whose init methods are called with
 * each allowed count up to 12. The last test gives one text both to the lint's data file reader
 * and to the engine's loader and compares what they count. Expected messages carry line numbers,
 * so the layout of the fixture texts is part of the tests.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "corelib/lang/Class.h"
#include "corelib/lang/ResourceFile.h"
#include "engine/DataLoader.h"
#include "engine/SpriteBase.h"
#include "toolkit/Image.h"
#include "tools/container/ContainerWriter.h"
#include "tools/contentlint/Contract.h"
#include "tools/contentlint/DataFile.h"
#include "tools/contentlint/DataFileClasses.h"
#include "tools/contentlint/Lint.h"

namespace fs = std::filesystem;
using namespace contentlint;

namespace {

// A scratch folder that lives as long as the object. Its name depends on the process id alone, so
// two objects alive at once would share one folder and the first to go would delete the other's
// files; the tests here keep one at a time.
struct TempFolder {
    fs::path path = fs::temp_directory_path() / ("contentlint-test-" + std::to_string(::getpid()));
    TempFolder() { fs::create_directories(path); }
    ~TempFolder() { fs::remove_all(path); }
    // The name may hold subfolders, which are made first. Binary mode keeps line ends and NUL
    // bytes as given, and the unnamed stream closes at the end of its statement, so the file is
    // complete when write returns.
    void write(const std::string& name, const std::string& text) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << text;
    }
};

// Copies exactly the string's own length, embedded NUL bytes included, and adds no terminating
// NUL.
std::vector<uint8_t> bytesOf(const std::string& text) {
    return std::vector<uint8_t>(text.begin(), text.end());
}

// A small container that passes: a data file with a sub-file, an image, sounds of each kind, a string,
// and the contract that binds them. Each case below breaks one rule.
struct Fixture {
    std::map<std::string, std::string> texts = {
        {"datafile",
         "<images>\n"
         "pic +img\n"
         "<sounds>\n"
         "+snd *+snd +song.xm\n"
         "<data>\n"
         "34 0 0 16 12\n"
         "<strings>\n"
         "TITLE\n"
         "<sprites>\n"
         "box FancyContainer:+menu 0 0 100 100 ; a dialog with its own file\n"
         "spark AnimateSprite pic 0 0 4 1 0\n"
         "glow Sprite img 5 5 ; an image by its item name\n"
         "<end>\n"},
        {"menu",
         "<sprites>\n"
         "okbutton ButtonSprite img 10 10 3 1 1 0 2 1\n"
         "\"\" Sprite \"\" 0 0\n"
         "<end>\n"},
        {"TITLE", "Tumbelo IV"},
    };
    // Stored byte for byte, without TextItem. The img and snd strings are built with explicit
    // lengths; for snd this is essential, since a plain literal would end at the first NUL and
    // leave only "RIFF" of the 16 bytes.
    std::map<std::string, std::string> raw = {
        {"img", std::string("\x89PNG\r\n\x1a\n", 8) + "rest"},
        {"snd", std::string("RIFF\0\0\0\0WAVEfmt ", 16)},
        {"song.xm", "Extended Module: song"},
    };
    // Ten lines, so a name that a case appends is reported as bound-names.txt:11. Sound numbers
    // count from 0: the data file has three sounds, so 2 is the last one that passes and 3 the
    // first that fails.
    std::string boundNames =
        "datafile +datafile\n"
        "item +menu ; a comment\n"
        "image pic\n"
        "image img\n"
        "image +img\n"
        "sound 2\n"
        "sound +snd\n"
        "string TITLE\n"
        "sprite spark\n"
        "sprite box/okbutton\n";
    std::string recordNumbers =
        "Sprite 2\n"
        "AnimateSprite 2-5 8\n"
        "ButtonSprite 2-8\n"
        "FancyContainer 2-4\n";
    // Loose files beside the container.
    std::map<std::string, std::string> files;

    // Writes the container, then the loose files into the same folder, and lints the two together.
    // The names given to the contract are only labels that come back at the front of its messages.
    // A name must not stand in both texts and raw, or the container gets two entries for it.
    std::vector<std::string> lint(const TempFolder& folder) const {
        std::vector<ContainerEntry> items;
        for (const auto& [name, text] : texts) items.push_back({name, TextItem(text)});
        for (const auto& [name, bytes] : raw) items.push_back({name, bytesOf(bytes)});
        std::string error;
        // EXPECT rather than ASSERT, because an ASSERT cannot leave a function that returns a
        // value.
        EXPECT_TRUE(WriteContainer((folder.path / "test.bin").string(), items, &error)) << error;
        for (const auto& [name, text] : files) folder.write(name, text);
        Contract contract;
        contract.addBoundNames(boundNames, "bound-names.txt");
        contract.addRecordNumbers(recordNumbers, "record-numbers.txt");
        return lintContainer((folder.path / "test.bin").string(), contract);
    }
};

// Turns a list into one text, so that a failed comparison prints every problem and no problems
// compare equal to "". Each line gets a line end, the last one too, so an expected text must end
// in one.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// Changes the first match only. A text that is not found fails the test, so a case cannot quietly
// lint an unbroken fixture after the fixture's wording changes. The ASSERT leaves only this
// function; the calling test runs on.
void replace(std::string& text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

}  // namespace

// The ground for the cases below: it shows that the unbroken fixture gives no problem, so a
// problem in a case comes from what that case changed.
TEST(Lint, aContainerThatKeepsEveryRulePasses) {
    TempFolder folder;
    EXPECT_EQ(joined(Fixture().lint(folder)), "");
}

// Each case gets a new fixture, applies its one change and looks for its exact problem line. To
// add a case, count the line number in the changed text, not in the fixture's own.
TEST(Lint, eachRuleFailsOnItsOwnFault) {
    struct Case {
        const char* rule;
        std::function<void(Fixture&)> breakIt;
        const char* problem;
    };
    // The expected problem is the whole line, place included, so a reworded message in the lint
    // has to be changed here too.
    const std::vector<Case> cases = {
        {"a class that is not registered",
         [](Fixture& f) {
             replace(f.texts["datafile"], "<end>", "ghost NoSuchSprite 0 0\n<end>");
             // The class gets a record-numbers line, so that the missing registration is what the
             // case is about and not a missing line.
             f.recordNumbers += "NoSuchSprite 2\n";
         },
         "+datafile line 13: the record ghost: the class NoSuchSprite is not registered"},
        {"a class without a record-numbers line",
         [](Fixture& f) { replace(f.recordNumbers, "AnimateSprite 2-5 8\n", ""); },
         "+datafile line 11: the record spark: the class AnimateSprite has no line in any "
         "record-numbers.txt"},
        {"a number count the class does not take",
         [](Fixture& f) { replace(f.texts["datafile"], "0 0 4 1 0\n", "0 0 4 1 0 9\n"); },
         "+datafile line 11: the record spark carries 6 numbers; AnimateSprite takes 2-5 or 8 "
         "(record-numbers.txt:2)"},
        {"a sub-file that names itself",
         [](Fixture& f) { replace(f.texts["menu"], "<end>", "again FancyContainer:+menu 0 0 1 1\n<end>"); },
         "+menu line 4: the record again: the sub-file +menu is this file or a file that includes it"},
        {"a sub-file that names a file that includes it",
         [](Fixture& f) {
             // Closes a loop over two files: datafile includes menu through box, and menu now
             // includes datafile again. The case before it has the shorter loop, menu within menu.
             replace(f.texts["menu"], "<end>", "back FancyContainer:+datafile 0 0 1 1\n<end>");
         },
         "+menu line 4: the record back: the sub-file +datafile is this file or a file that includes it"},
        {"a sub-file on a class that reads none",
         [](Fixture& f) { replace(f.texts["menu"], "\"\" Sprite \"\"", "\"\" Sprite:+menu \"\""); },
         "+menu line 3: an unnamed record: its sub-file is never read: Sprite is not a container class"},
        {"a text item with a bare LF", [](Fixture& f) { f.raw["notes"] = "one\r\ntwo\nthree"; },
         "+notes line 2: a line ends in a bare LF; text items end their lines with CR LF"},
        {"a sound entry of two characters",
         [](Fixture& f) { replace(f.texts["datafile"], "+snd *+snd", "+snd ab *+snd"); },
         "+datafile line 4: the sound \"ab\" has 2 characters or fewer, so the loader skips it"},
        {"a name that the tokenizer takes as a number",
         [](Fixture& f) { replace(f.texts["datafile"], "pic +img\n", "pic +img\n2pic +img\n"); },
         "+datafile line 3: the number 2 stands where the image name belongs: a name that begins with a "
         "digit, "
         "'-' or '.' is read as a number"},
        {"a quoted name that begins like a number",
         [](Fixture& f) { replace(f.texts["menu"], "\"\" Sprite", "\".hidden\" Sprite"); },
         "+menu line 3: the sprite name \".hidden\" begins with a digit, '-' or '.'"},
        {"a bound image missing from the data file", [](Fixture& f) { f.boundNames += "image iblocks\n"; },
         "bound-names.txt:11: image iblocks: not an image of +datafile"},
        {"a bound image item that is not an image", [](Fixture& f) { f.boundNames += "image +snd\n"; },
         "bound-names.txt:11: image +snd: the item is not an image"},
        {"a bound sound number past the table", [](Fixture& f) { f.boundNames += "sound 3\n"; },
         "bound-names.txt:11: sound 3: +datafile has 3 sounds"},
        {"a bound sound item that is missing", [](Fixture& f) { f.boundNames += "sound +audioWorldMap\n"; },
         "bound-names.txt:11: sound +audioWorldMap: the item is missing"},
        {"a bound string that is missing", [](Fixture& f) { f.boundNames += "string IDS_NONE\n"; },
         "bound-names.txt:11: string IDS_NONE: no string item of that key"},
        {"a bound string without its terminating NUL",
         [](Fixture& f) {
             // Placed in raw because a text item made by TextItem would not show this fault.
             f.raw["BARE"] = "text";
             f.boundNames += "string BARE\n";
         },
         "bound-names.txt:11: string BARE: the item is not a text with its terminating NUL"},
        {"a bound sprite missing from a sub-file", [](Fixture& f) { f.boundNames += "sprite box/cancel\n"; },
         "bound-names.txt:11: sprite box/cancel: no sprite record cancel in the sub-file of box"},
        {"a bound sprite below a record without a sub-file",
         [](Fixture& f) { f.boundNames += "sprite spark/glow\n"; },
         "bound-names.txt:11: sprite spark/glow: the record spark has no sub-file"},
        {"a bound item that is missing", [](Fixture& f) { f.boundNames += "item +mapdata_1\n"; },
         "bound-names.txt:11: item +mapdata_1: the item is missing"},
        {"a bound data file that is missing", [](Fixture& f) { f.boundNames += "datafile +shop\n"; },
         "+shop: the data file: the item +shop is missing"},
        {"a sub-file that is missing", [](Fixture& f) { f.texts.erase("menu"); },
         "+datafile line 10: the record box: the sub-file: the item +menu is missing"},
        {"an image item that is missing",
         [](Fixture& f) { replace(f.texts["datafile"], "pic +img", "pic +img|+mask"); },
         "+datafile line 2: the image +mask: the item +mask is missing"},
        {"an image item that is not an image",
         [](Fixture& f) { replace(f.texts["datafile"], "pic +img", "pic +snd"); },
         "+datafile line 2: +snd is not a PNG, GIF or JPEG image"},
        {"a sound item that is not a sound of its kind",
         [](Fixture& f) {
             // The item keeps valid WAV bytes but is now named as a tracker song, so the case
             // shows that the content must match the kind its name claims.
             replace(f.texts["datafile"], "+song.xm", "+img.xm");
             f.raw["img.xm"] = f.raw["snd"];
         },
         "+datafile line 4: +img.xm is not a sound of its kind (WAV, Ogg or tracker song)"},
        {"a loose file that is missing",
         [](Fixture& f) { replace(f.texts["datafile"], "pic +img", "pic art/pic.png"); },
         "+datafile line 2: the image art/pic.png: the file art/pic.png is missing beside the container"},
        {"a loose path that leaves the resources folder",
         [](Fixture& f) { replace(f.texts["datafile"], "pic +img", "pic \"../pic.png\""); },
         "+datafile line 2: the image ../pic.png: the path ../pic.png is refused (empty, absolute or with "
         "..)"},
        {"a record-numbers line for a class that is not registered",
         [](Fixture& f) { f.recordNumbers += "Ghost 2\n"; },
         "record-numbers.txt:5: the class Ghost is not registered"},
        {"a malformed bound-names line", [](Fixture& f) { f.boundNames += "colour +img\n"; },
         "bound-names.txt:11: unknown kind colour"},
        {"a bound name of the wrong form", [](Fixture& f) { f.boundNames += "string +TITLE\n"; },
         "bound-names.txt:11: +TITLE is not a name of kind string"},
        {"a malformed record-numbers line", [](Fixture& f) { f.recordNumbers += "Sprite 5-2\n"; },
         "record-numbers.txt:5: not CLASS COUNT..., with COUNT as N, N-M or N+"},
    };
    // A break may cause further problems besides the expected one, so the list is searched and not
    // compared as a whole; on failure the full list is printed. The folder is made inside the
    // loop, so no file of one case is left for the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        Fixture fixture;
        c.breakIt(fixture);
        TempFolder folder;
        const std::vector<std::string> problems = fixture.lint(folder);
        EXPECT_NE(std::find(problems.begin(), problems.end(), c.problem), problems.end()) << joined(problems);
    }
}

// Names without "+" are looked up in the folder of the container, which is where lint writes both.
TEST(Lint, looseFilesBesideTheContainerAreFound) {
    Fixture fixture;
    // The entry pack.bin has no image name before it, which makes it a pack and not a picture. The
    // added line moves the later ones down, which does no harm here as no line number is expected.
    replace(fixture.texts["datafile"], "pic +img", "pic art/pic.png\npack.bin");
    fixture.files["art/pic.png"] = fixture.raw["img"];
    fixture.files["pack.bin"] = "pack";
    TempFolder folder;
    EXPECT_EQ(joined(fixture.lint(folder)), "");
}

// The contract is empty, so the one problem comes from the container itself and must name its
// path.
TEST(Lint, aContainerThatCannotBeOpenedIsOneProblem) {
    const std::vector<std::string> problems = lintContainer("/nonexistent/tumbeloIV.bin", Contract());
    // ASSERT, since the next line reads the first element.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("/nonexistent/tumbeloIV.bin"), std::string::npos);
}

// Three files count and two must be left out: the one under .git, a hidden folder, and the one
// under build, which holds a CMakeCache.txt as CMake leaves it in a build tree.
TEST(Contract, gatheredFromTheSourceTreeButNotFromHiddenFoldersOrBuildTrees) {
    TempFolder tree;
    tree.write("engine/bound-names.txt", "datafile +datafile\n");
    tree.write("game/app/bound-names.txt", "image +logo\nstring IDS_GAMETITLE\n");
    // The three forms of a count: a single number, a range, and a lower bound without an upper
    // one. What follows the semicolon on the second line is a comment and must not be read as
    // counts.
    tree.write("engine/record-numbers.txt", "Sprite 2\nDialogSprite 2-7 ; x, y, ...\nWide 3+\n");
    tree.write(".git/bound-names.txt", "image +hidden\n");
    tree.write("build/CMakeCache.txt", "");
    tree.write("build/game/app/bound-names.txt", "image +built\n");
    const Contract contract = Contract::fromSourceTree(tree.path);
    EXPECT_EQ(joined(contract.problems()), "");
    std::vector<std::string> names;
    for (const BoundName& bound : contract.boundNames())
        names.push_back(bound.where + " " + bound.kind + " " + bound.name);
    // The comparison fixes the order as well: engine before game/app, and within a file by line.
    // Places are given relative to the root of the tree.
    EXPECT_EQ(names, (std::vector<std::string>{"engine/bound-names.txt:1 datafile +datafile",
                                               "game/app/bound-names.txt:1 image +logo",
                                               "game/app/bound-names.txt:2 string IDS_GAMETITLE"}));
    // A range includes both its ends: DialogSprite 2-7 allows 7 and refuses 1. Wide 3+ still
    // allows 300.
    const auto& records = contract.recordNumbers();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(records.at("Sprite").allows(2));
    EXPECT_FALSE(records.at("Sprite").allows(3));
    EXPECT_TRUE(records.at("DialogSprite").allows(7));
    EXPECT_FALSE(records.at("DialogSprite").allows(1));
    EXPECT_TRUE(records.at("Wide").allows(300));
    EXPECT_EQ(records.at("Wide").describe(), "3 or more");
    EXPECT_EQ(records.at("DialogSprite").where, "engine/record-numbers.txt:2");
}

// The problem stands at the second place and points back to the first, even though the two lines
// come from different files.
TEST(Contract, aClassGivenTwiceIsAProblem) {
    Contract contract;
    contract.addRecordNumbers("Sprite 2\n", "engine/record-numbers.txt");
    contract.addRecordNumbers("Sprite 3\n", "game/canvas/record-numbers.txt");
    EXPECT_EQ(joined(contract.problems()),
              "game/canvas/record-numbers.txt:1: Sprite is given already at engine/record-numbers.txt:1\n");
}

// Every class the engine registers (QW_DEFINE_CLASS in engine/*.cpp) is linked into the lint and has a
// record-numbers line, and every count that line allows is one its init accepts.
TEST(Contract, everyEngineClassIsLinkedWithARecordLineItsInitAccepts) {
    // Needed for the Class::forName lookups below, which this test uses to tell whether a class is
    // linked in.
    linkDataFileClasses();
    const fs::path engine = fs::path(QUENWICK_SOURCE_DIR) / "engine";
    std::vector<std::string> registered;
    const std::string definition = "QW_DEFINE_CLASS(";
    // Looks at the .cpp files directly in engine and does not go down into subfolders.
    for (const fs::directory_entry& entry : fs::directory_iterator(engine)) {
        if (entry.path().extension() != ".cpp") continue;
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        // Each turn steps past the text it found, so the next search starts behind it and the loop
        // ends. The class name is what stands before the closing bracket: QW_DEFINE_CLASS(Sprite)
        // gives Sprite.
        for (size_t at = text.find(definition); at != std::string::npos; at = text.find(definition, at)) {
            at += definition.size();
            registered.push_back(text.substr(at, text.find(')', at) - at));
        }
    }
    // With no class found, the loop below would check nothing and the test would pass.
    ASSERT_FALSE(registered.empty());
    const Contract contract = Contract::fromSourceTree(engine);
    EXPECT_EQ(joined(contract.problems()), "");
    // Enough pictures for every class that takes some: a bordered dialog takes nine.
    std::vector<lang::Ref<window::Image>> pictures;
    // The same nine pictures are handed to every class, whatever number it takes; pictures holds a
    // reference to each of them until the test ends.
    window::ImageArray images(9);
    for (int i = 0; i < images.length; ++i) {
        pictures.push_back(lang::Ref<window::Image>::adopt(new window::Image(8, 8, 1)));
        images.set(i, pictures.back().get());
    }
    for (const std::string& name : registered) {
        lang::Class* type = lang::Class::forName(name.c_str());
        const auto line = contract.recordNumbers().find(name);
        EXPECT_NE(type, nullptr) << name << " is not linked into the lint";
        EXPECT_NE(line, contract.recordNumbers().end()) << name << " has no record-numbers line";
        // Both faults are reported above before the class is skipped, so one bad class neither
        // hides the others nor leads to a null pointer or the end iterator being used.
        if (!type || line == contract.recordNumbers().end()) continue;
        // Counts from 0 to 12 are tried. A line with an open end, such as 3+, is thus checked from
        // 3 to 12 and no further.
        for (int count = 0; count <= 12; ++count) {
            if (!line->second.allows(count)) continue;
            lang::IntArray ints(count);
            // Every number is 1, so the test shows that init accepts the count, not that it
            // accepts other values.
            for (int i = 0; i < count; ++i) ints[i] = 1;
            // A new object for each count, so that an earlier init cannot affect the next. An
            // object that is no SpriteBase makes the cast null and fails with the same message.
            const lang::Ref<lang::Object> made = lang::Ref<lang::Object>::adopt(type->newInstance());
            auto* s = dynamic_cast<sprite::SpriteBase*>(made.get());
            EXPECT_TRUE(s && s->init(images, ints)) << name << " refuses a record of " << count << " numbers";
        }
    }
}

// The lint reads a data file as the engine's loader does: the same sound table, numbers and records.
TEST(DataFile, readsWhatTheLoaderReads) {
    // Packs the odd cases into five lines: words before the first section, a section name in
    // capitals, a pack without a name, a second <sounds> section, sounds of one and two
    // characters, numbers with fractions, a quoted string with a space, an empty image name, and a
    // last record that never reaches its numbers.
    const std::string text =
        "junk <IMAGES> a +img pack.bin b +img\r\n"
        "<sounds> +one x *+two <sounds> +three ab *+four.xm\r\n"
        "<data> 1 2.9 -2.9 <strings> one \"two words\"\r\n"
        "<sprites> first Sprite a \"\" 10 20 second AnimateSprite b 1 2 3 4\r\n"
        "third Sprite swallowed words\r\n";
    const DataFile file = readDataFile(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // Sizes are asserted before elements are read by index. The three images are a, the pack and
    // b.
    ASSERT_EQ(file.images.size(), 3u);
    EXPECT_TRUE(file.images[1].pack);
    EXPECT_EQ(file.images[2].file, "+img");
    // The second <sounds> section replaces the first, so +one and *+two are gone; ab is skipped as
    // too short and takes no number, which makes *+four.xm sound 1.
    ASSERT_EQ(file.sounds.size(), 2u);
    EXPECT_EQ(file.sounds[0].token, "+three");
    EXPECT_EQ(file.sounds[1].token, "*+four.xm");
    // Fractions are cut towards zero: 2.9 gives 2 and -2.9 gives -2, not -3.
    EXPECT_EQ(file.numbers, (std::vector<int>{1, 2, -2}));
    EXPECT_EQ(file.strings, (std::vector<std::string>{"one", "two words"}));
    // The record third takes "swallowed" and "words" as image names and then meets the end of the
    // text.
    ASSERT_EQ(file.records.size(), 2u) << "a record that ends before its numbers is not made";
    EXPECT_EQ(file.records[0].images, (std::vector<std::string>{"a", ""}));
    EXPECT_EQ(file.records[0].numberCount, 2);
    EXPECT_EQ(file.records[1].numberCount, 4);
    EXPECT_EQ(file.records[1].line, 4);

    // The engine's loader over the same text, from a container.
    TempFolder folder;
    std::string error;
    ASSERT_TRUE(WriteContainer((folder.path / "t.bin").string(), {{"datafile", TextItem(text)}}, &error))
        << error;
    // The container must be chained before doLoad, which finds "+datafile" through it.
    lang::Ref<lang::ResourceFile> container =
        lang::Ref<lang::ResourceFile>::adopt(lang::ResourceFile::atPath((folder.path / "t.bin").c_str()));
    chainResourceFile(container.get());
    linkDataFileClasses();
    // Swallows the loader's reports: the text has faults on purpose, and the container holds
    // nothing but the data file, so +img and the sounds are missing. Declared before the loader,
    // it also outlives it.
    struct Quiet : sprite::LoadReporter {
        void error(const lang::String&) override {}
        void missing(const lang::String&) override {}
    } quiet;
    lang::Ref<sprite::DataLoader> loader =
        lang::Ref<sprite::DataLoader>::adopt(new sprite::DataLoader(folder.path.c_str(), nullptr, nullptr));
    loader->setReporter(&quiet);
    ASSERT_TRUE(loader->doLoad("+datafile"));
    // Takes the container out of the chain again, so that later tests do not find its items.
    closeResourceFiles();
    // Only the counts are compared with the loader; the values themselves are checked above, on
    // the lint's side. Equal sound counts matter because bound sounds are given by number.
    EXPECT_EQ(loader->getSoundCount(), int(file.sounds.size()));
    EXPECT_EQ(loader->getNumbers().length, int(file.numbers.size()));
    EXPECT_EQ(loader->getStringCount(), int(file.strings.size()));
    EXPECT_EQ(loader->getObjects()->size(), int(file.records.size()));
}
