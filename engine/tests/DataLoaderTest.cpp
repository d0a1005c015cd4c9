/*
 * Checks how a text data file becomes images, sounds, numbers, strings and sprites. Files are
 * written to a temporary folder or put into a container, whose items are named with a leading "+".
 * A test usually counts with getItemsToLoad, then loads with doLoad, and compares the tables, the
 * records offered to the canvas and the messages collected by the reporter. Both passes read the
 * same files, so an error in a data file is often expected twice. Later tests cover the limits:
 * missing files, files that include themselves, deep nesting, too many records and refused paths.
 */
#include "engine/DataLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/DialogSprite.h"
#include "engine/FancyContainer.h"
#include "engine/Sprite.h"
#include "engine/User.h"
#include "engine/tests/LoaderFixture.h"

using lang::Ref;
using loadertest::bytesOf;
using loadertest::crText;
using loadertest::LoaderTest;
using loadertest::RecordingCanvas;
using loadertest::solidPng;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A dialog that keeps what its setData received from the nested loader.
class RecordingDialog : public sprite::DialogSprite {
    QW_DECLARE_CLASS(RecordingDialog)

public:
    void setData(sprite::DataLoader& loader) override {
        // The base class goes first, so the dialog has taken what it needs before the values are
        // noted.
        DialogSprite::setData(loader);
        ++setDataCalls;
        // The numbers are copied because the array belongs to the loader, and the tests look at
        // them after the load.
        numbers.assign(loader.getNumbers().data, loader.getNumbers().data + loader.getNumbers().length);
        sounds = loader.getSoundCount();
        strings = loader.getStringCount();
    }
    int setDataCalls = 0;
    std::vector<int> numbers;
    int sounds = 0;
    int strings = 0;
};
// A data file names the class as text. A name that isn't registered is reported as an unknown
// class and makes no object.
QW_DEFINE_CLASS(RecordingDialog)

namespace {

constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// A missing image, or one without pixels, gives 0. The four colours above are opaque, so 0 can't
// be mistaken for one of them.
uint32_t firstPixel(window::Image* image) {
    return image && image->getImageBuffer() ? image->getImageBuffer()[0] : 0;
}

// The names come out in file order, with an empty string for an unnamed sprite. Each element must
// be a SpriteBase, since the cast isn't checked.
std::vector<std::string> namesOf(util::Vector& objects) {
    std::vector<std::string> names;
    for (int i = 0; i < objects.size(); ++i) {
        names.push_back(dynamic_cast<sprite::SpriteBase*>(objects.elementAt(i))->getName().c_str());
    }
    return names;
}

// Every section and quirk in one file: CR line ends and comments, letter case, repeated sections,
// masks, "@" names, a pack, undeclared images, empty slots, truncated numbers and a nested sub-file.
const char* const kMainFile =
    "; the main data file\n"
    "<IMAGES>\n"
    "bg \"art/bg.png\"        ; a file below the base folder\n"
    "btn +btnitem\n"
    "masked +colour|+mask\n"
    "chosen @skin           ; a user option holding a path\n"
    "fallen @absent         ; no option: the item of the key\n"
    "<sounds>\n"
    "ab +click *sounds/music.ogg tune.xm\n"
    "<data> 1 2.9 -2.9 0x10 0xFF8000C0 99999999999\n"
    "<strings> \"Hello; world\" second\n"
    "<Images>\n"
    "extra +extraitem\n"
    "<sounds> +click\n"
    "<sprites>\n"
    "hero Sprite btn \"\" 10 20\n"
    "plain Sprite undeclared 5.5 -6.5\n"
    "again Sprite undeclared 7 8\n"
    "\"\" Sprite bg 0 0\n"
    "dlg RecordingDialog:+sub 100 100 200 150 0 1\n"
    "<end>\n"
    "junk Sprite bg 1 1\n";

// The sub-file names its pack without declaring p1 and p2: the names come from the pack. It has
// its own numbers, which must reach the dialog and not the outer loader.
const char* const kSubFile =
    "<images> ui.bin\n"
    "<sprites>\n"
    "okbutton Sprite p1 1 2\n"
    "label Sprite p2 3 4\n"
    "<data> 7 8 9\n";

class DataLoaderTest : public LoaderTest {
protected:
    void SetUp() override {
        writeFile("art/bg.png", solidPng(3, 2, kRed));
        writeFile("skins/blue.png", solidPng(2, 2, kBlue));
        // The pack is a file on disk holding two pictures, which a single word in the images
        // section brings in together.
        writeFile("ui.bin",
                  loadertest::pack({{"p1", solidPng(1, 1, kGreen)}, {"p2", solidPng(2, 1, kWhite)}}));
        // Container items are found under "+name". The item "undeclared" is reached without any
        // entry in an images section, and "click" isn't a real sound, which is enough where only
        // its presence counts.
        useContainer({{"datafile", crText(kMainFile)},
                      {"sub", crText(kSubFile)},
                      {"btnitem", solidPng(4, 4, kGreen)},
                      {"colour", solidPng(2, 2, kWhite)},
                      {"mask", solidPng(2, 2, 0xFF000040u)},
                      {"absent", solidPng(1, 1, kRed)},
                      {"extraitem", solidPng(1, 1, kBlue)},
                      {"undeclared", solidPng(1, 1, kWhite)},
                      {"click", bytesOf("not a sound, but present")}});
        user = Ref<sprite::User>::adopt(new sprite::User("", ""));
        user->loadOptions("LoaderTest");
        // This is the option behind "@skin". No option is set for "@absent", so that name has to
        // fall back to the container item "absent".
        user->setStringOption("skin", "skins/blue.png");
    }

    Ref<sprite::User> user;
};

TEST_F(DataLoaderTest, LoadsEverySectionAndCountsWhatItLoads) {
    RecordingCanvas canvas;
    Ref<sprite::DataLoader> loader = makeLoader(&canvas, user.get());
    // Counting comes before loading, as for a loading screen. The total must match what is then
    // reported as loaded, or the progress would never reach its end.
    const int total = loader->getItemsToLoad("+datafile");
    ASSERT_TRUE(loader->doLoad("+datafile"));
    // 6 images, 3 + 1 sounds, 5 records, and the pack and 2 records of the sub-file.
    EXPECT_EQ(total, 18);
    EXPECT_EQ(canvas.loaded, total);
    EXPECT_THAT(report.errors, IsEmpty());
    // Without a sound device only a missing source is noted, joined under the base folder with '/'.
    EXPECT_THAT(report.missed, ElementsAre("Cannot load sound " + base() + "/sounds/music.ogg",
                                           "Cannot load sound " + base() + "/tune.xm"));

    // The colours tell which source each name got. For "masked" the mask's blue is 0x40, so the
    // alpha is 255 - 64 = 191, or 0xBF.
    EXPECT_EQ(firstPixel(loader->getImage("bg")), kRed);
    EXPECT_EQ(loader->getImage("bg")->getWidth(), 3);
    EXPECT_EQ(firstPixel(loader->getImage("btn")), kGreen);
    // The mask's blue channel, complemented, is the alpha.
    EXPECT_EQ(firstPixel(loader->getImage("masked")), 0xBFFFFFFFu);
    EXPECT_EQ(firstPixel(loader->getImage("chosen")), kBlue);
    EXPECT_EQ(firstPixel(loader->getImage("fallen")), kRed);
    EXPECT_EQ(firstPixel(loader->getImage("extra")), kBlue);
    // The sub-file's images are its own.
    EXPECT_EQ(loader->getImage("p1"), nullptr);

    // The second sounds section replaced the first, so one sound is left of four. Images behave
    // differently: "extra" from the second section joins the earlier ones.
    EXPECT_EQ(loader->getSoundCount(), 1);
    ASSERT_EQ(loader->getStringCount(), 2);
    EXPECT_STREQ(loader->getString(0)->c_str(), "Hello; world");
    EXPECT_STREQ(loader->getString(1)->c_str(), "second");
    // Fractions are cut towards zero, so -2.9 gives -2. 0xFF8000C0 keeps its bits and becomes a
    // negative int. The last number is too large for 32 bits and ends with all bits set, -1, where
    // plain wrapping would give 1215752191.
    const lang::IntArray& numbers = loader->getNumbers();
    EXPECT_THAT(std::vector<int>(numbers.data, numbers.data + numbers.length),
                ElementsAre(1, 2, -2, 16, static_cast<int>(0xFF8000C0u), -1));

    EXPECT_THAT(namesOf(*loader->getObjects()), ElementsAre("hero", "plain", "again", "", "dlg"));
    // Five objects but four names: the unnamed sprite is in the object list only. Nothing after
    // "<end>" is read, so "junk" is in neither.
    EXPECT_EQ(loader->getNameTable()->size(), 4);
    EXPECT_EQ(loader->getNameTable()->get("junk"), nullptr);

    // What the canvas hook was offered: the empty quoted word is a null slot; numbers truncate.
    ASSERT_EQ(canvas.records.size(), 7u);
    // There are seven records, five from the main file and two from the sub-file, because the
    // canvas is offered nested records as well.
    EXPECT_EQ(canvas.records[0].classToken, "Sprite");
    EXPECT_THAT(canvas.records[0].images, ElementsAre(loader->getImage("btn"), nullptr));
    EXPECT_THAT(canvas.records[0].ints, ElementsAre(10, 20));
    EXPECT_THAT(canvas.records[1].ints, ElementsAre(5, -6));
    // An undeclared image is the container item of its name, entered once and shared.
    window::Image* undeclared = loader->getImage("undeclared");
    EXPECT_EQ(firstPixel(undeclared), kWhite);
    EXPECT_THAT(canvas.records[2].images, ElementsAre(undeclared));
    EXPECT_EQ(dynamic_cast<sprite::Sprite*>(loader->getNameTable()->get("again"))->getImage(), undeclared);

    auto* dialog = dynamic_cast<RecordingDialog*>(loader->getNameTable()->get("dlg"));
    ASSERT_NE(dialog, nullptr);
    // The canvas gets the class word whole, with the sub-file still attached after the colon.
    EXPECT_EQ(canvas.records[4].classToken, "RecordingDialog:+sub");
    EXPECT_EQ(dialog->setDataCalls, 1);
    // These are the sub-file's numbers, so the dialog was given the nested loader and not the
    // outer one.
    EXPECT_THAT(dialog->numbers, ElementsAre(7, 8, 9));
    EXPECT_EQ(dialog->getChildCount(), 2);
    auto* ok = dynamic_cast<sprite::Sprite*>(dialog->getSpriteBase("okbutton"));
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(dialog->elementAt(0), ok);
    EXPECT_EQ(ok->getX(), 1);
    EXPECT_EQ(firstPixel(ok->getImage()), kGreen);
    // Names in a sub-file are known to its container only, so the outer table doesn't list them.
    EXPECT_EQ(loader->getNameTable()->get("okbutton"), nullptr);
}

TEST_F(DataLoaderTest, CountsSubFilesOnlyForACanvasAndLoadsWithoutOne) {
    Ref<sprite::DataLoader> loader = makeLoader(nullptr, user.get());
    // Three fewer than the 18 with a canvas: the pack and the two records of the sub-file aren't
    // counted. Loading still reads the sub-file, as the two children show.
    EXPECT_EQ(loader->getItemsToLoad("+datafile"), 15);
    ASSERT_TRUE(loader->doLoad("+datafile"));
    auto* dialog = dynamic_cast<RecordingDialog*>(loader->getNameTable()->get("dlg"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getChildCount(), 2);
}

TEST_F(DataLoaderTest, ACanvasMayMakeTheObjects) {
    RecordingCanvas canvas;
    canvas.make = [](const lang::String& classToken) -> lang::Object* {
        // Null means that the canvas doesn't make this object, and the loader then makes it from
        // the registered class. Here only plain sprites are replaced.
        return classToken.equals("Sprite") ? new sprite::FancyContainer : nullptr;
    };
    Ref<sprite::DataLoader> loader = makeLoader(&canvas, user.get());
    ASSERT_TRUE(loader->doLoad("+datafile"));
    auto* hero = dynamic_cast<sprite::FancyContainer*>(loader->getNameTable()->get("hero"));
    ASSERT_NE(hero, nullptr);
    // The name is set by the loader, so an object made by the canvas gets it too.
    EXPECT_STREQ(hero->getName().c_str(), "hero");
    EXPECT_NE(dynamic_cast<RecordingDialog*>(loader->getNameTable()->get("dlg")), nullptr);
}

TEST_F(DataLoaderTest, TakersGetTheSoundsAndStringsWithTheirReferences) {
    Ref<sprite::DataLoader> loader = makeLoader(nullptr, user.get());
    ASSERT_TRUE(loader->doLoad("+datafile"));
    lang::ObjectArray sounds;
    lang::StringArray strings;
    // Taking moves the tables out of the loader, which then counts none of its own.
    loader->takeSounds(sounds);
    loader->takeStrings(strings);
    EXPECT_EQ(loader->getSoundCount(), 0);
    EXPECT_EQ(loader->getStringCount(), 0);
    // The loader is destroyed before the arrays are used, so the checks below hold only if the
    // references really went over to them.
    loader.reset();
    ASSERT_EQ(strings.length, 2);
    EXPECT_STREQ(strings.get(1)->c_str(), "second");
    ASSERT_EQ(sounds.length, 1);
    EXPECT_TRUE(sounds[0]->typeof("AudioClip"));
    // The arrays don't release what they hold. Whoever takes the tables has to release each
    // element once.
    for (int i = 0; i < sounds.length; ++i) sounds[i]->release();
    for (int i = 0; i < strings.length; ++i) strings[i]->release();
}

TEST_F(LoaderTest, SectionEdgesFromTheFileFormat) {
    // The numbers run from 0 to 599, so the last value also shows that none was dropped on the
    // way.
    std::string manyNumbers = "<data>";
    for (int i = 0; i < 600; ++i) manyNumbers += " " + std::to_string(i);
    // The same loader reads all five items in turn, so a table that a file doesn't mention can
    // still hold what the file before it left there.
    useContainer({{"end", crText("<end> <strings> never")},
                  {"empty", {}},
                  {"many", crText(manyNumbers + "\n<strings> after")},
                  {"swallow", crText("<strings> one\n<data> 3 4 5 <strings> two\n")},
                  {"greedy", crText("<sprites> a Sprite <strings> x 1\n")}});
    Ref<sprite::DataLoader> loader = makeLoader();

    EXPECT_TRUE(loader->doLoad("+end"));
    // "<end>" is the first word, so the strings section after it is never reached.
    EXPECT_EQ(loader->getObjects()->size(), 0);
    EXPECT_EQ(loader->getStringCount(), 0);
    // An item that exists but is empty is an empty file, not a missing one.
    EXPECT_TRUE(loader->doLoad("+empty"));

    // The 500th number does not end the file.
    ASSERT_TRUE(loader->doLoad("+many"));
    // All 600 numbers are kept, and the strings section that follows is still recognised.
    EXPECT_EQ(loader->getNumbers().length, 600);
    EXPECT_EQ(loader->getNumbers()[599], 599);
    ASSERT_EQ(loader->getStringCount(), 1);
    EXPECT_STREQ(loader->getString(0)->c_str(), "after");

    // A repeated section replaces the table of its kind.
    ASSERT_TRUE(loader->doLoad("+swallow"));
    EXPECT_EQ(loader->getNumbers().length, 3);
    ASSERT_EQ(loader->getStringCount(), 1);
    EXPECT_STREQ(loader->getString(0)->c_str(), "two");

    // Until its first number a record takes every word as an image name, "<strings>" included.
    ASSERT_TRUE(loader->doLoad("+greedy"));
    // There is one record whose images are "<strings>" and "x", so no strings section begins and
    // the string "two" from the load before is still there. Both words are undeclared and are
    // looked up as container items.
    EXPECT_EQ(loader->getObjects()->size(), 1);
    EXPECT_STREQ(loader->getString(0)->c_str(), "two");
    EXPECT_THAT(report.missed, UnorderedElementsAre("Cannot load image +<strings>", "Cannot load image +x"));
    EXPECT_THAT(report.errors, IsEmpty());
}

TEST_F(LoaderTest, AFileEndingInsideARecordLoadsWhatCameBefore) {
    useContainer({{"cut1", crText("<sprites> a Sprite 1 2 b")},
                  {"cut2", crText("<sprites> a Sprite 1 2 b Sprite img")},
                  {"cut3", crText("<images> name")}});
    Ref<sprite::DataLoader> loader = makeLoader();
    // The first file stops after a name, the second after an image and before any number. Neither
    // leftover makes a record, and the load still succeeds.
    for (const char* file : {"+cut1", "+cut2"}) {
        ASSERT_TRUE(loader->doLoad(file)) << file;
        EXPECT_THAT(namesOf(*loader->getObjects()), ElementsAre("a")) << file;
    }
    RecordingCanvas canvas;
    Ref<sprite::DataLoader> counted = makeLoader(&canvas);
    // A name without a source isn't an image entry, so it isn't counted.
    EXPECT_EQ(counted->getItemsToLoad("+cut3"), 0);
    EXPECT_TRUE(counted->doLoad("+cut3"));
}

// The pictures a load could not make, the sub-files' included, each once; a second load starts afresh.
TEST_F(LoaderTest, ThePicturesThatCannotBeShownAreListedAfterTheLoad) {
    std::vector<uint8_t> damaged = solidPng(3, 3, 0xFF00FF00u);
    // One changed bit near the end leaves an item that exists but can't be read as a picture,
    // unlike "gone", which doesn't exist.
    damaged[damaged.size() - 20] ^= 0x40;
    useContainer({{"datafile", crText("<images> good +good bad +bad\n"
                                      "<sprites> a Sprite good bad 1 b Sprite gone 2 d DialogSprite:+sub 3")},
                  {"sub", crText("<sprites> c Sprite gone bad 4")},
                  {"clean", crText("<sprites> a Sprite good 1")},
                  {"good", solidPng(3, 3, 0xFF00FF00u)},
                  {"bad", damaged}});
    Ref<sprite::DataLoader> loader = makeLoader();
    ASSERT_TRUE(loader->doLoad("+datafile"));
    // Both pictures are used in the main file and in the sub-file, and each is listed once. The
    // damaged one and the missing one are treated alike.
    EXPECT_THAT(loader->getUnreadableImages(), ElementsAre("+bad", "+gone"));
    // The second load has no bad picture, so an empty list shows that the first load's entries
    // were dropped.
    ASSERT_TRUE(loader->doLoad("+clean"));
    EXPECT_THAT(loader->getUnreadableImages(), IsEmpty());
}

TEST_F(LoaderTest, MissingDataFilesAreErrorsEachTimeTheyAreAsked) {
    useContainer({{"datafile", crText("<sprites> d DialogSprite:+nothere 1")}});
    RecordingCanvas canvas;
    Ref<sprite::DataLoader> loader = makeLoader(&canvas);
    // A file that can't be opened counts as nothing, but asking is enough to report it. The load
    // reports it again, hence the same message twice below.
    EXPECT_EQ(loader->getItemsToLoad("nothere.txt"), 0);
    EXPECT_FALSE(loader->doLoad("nothere.txt"));
    EXPECT_FALSE(loader->doLoad("+nothere"));
    const std::string file = "Error Opening " + base() + "/nothere.txt";
    EXPECT_THAT(report.errors, ElementsAre(file, file, "Error Opening +nothere"));

    // A missing sub-file: the container is made, with no children, and still gets its setData.
    report.errors.clear();
    // The container's own record counts as 1, although its sub-file adds nothing. Counting and
    // loading each report the missing file, which gives two errors.
    EXPECT_EQ(loader->getItemsToLoad("+datafile"), 1);
    ASSERT_TRUE(loader->doLoad("+datafile"));
    auto* dialog = dynamic_cast<sprite::DialogSprite*>(loader->getNameTable()->get("d"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getChildCount(), 0);
    EXPECT_THAT(report.errors, ElementsAre("Error Opening +nothere", "Error Opening +nothere"));
}

TEST_F(LoaderTest, UnregisteredClassesAreReportedAndCountedButNotMade) {
    useContainer({{"datafile", crText("<sprites> a Sprite 1 b NoSuchSprite 2 c Sprite 3")}});
    RecordingCanvas canvas;
    Ref<sprite::DataLoader> loader = makeLoader(&canvas);
    // Counting doesn't look at the classes, so it gives 3 while only 2 are loaded. The progress
    // falls short by one for each unknown class.
    EXPECT_EQ(loader->getItemsToLoad("+datafile"), 3);
    ASSERT_TRUE(loader->doLoad("+datafile"));
    EXPECT_EQ(canvas.loaded, 2);
    EXPECT_THAT(namesOf(*loader->getObjects()), ElementsAre("a", "c"));
    EXPECT_THAT(report.errors, ElementsAre("Unknown class NoSuchSprite"));
}

TEST_F(LoaderTest, SubFilesThatIncludeThemselvesAreRefused) {
    // The first item includes itself directly, the next two include each other. The sprite "leaf"
    // comes after the inclusion, so it also shows that reading goes on after a refusal.
    useContainer({{"self", crText("<sprites> inner FancyContainer:+self 1 2")},
                  {"a", crText("<sprites> toB FancyContainer:+b 1\nleaf Sprite 2")},
                  {"b", crText("<sprites> toA FancyContainer:+a 3")}});
    RecordingCanvas canvas;
    Ref<sprite::DataLoader> loader = makeLoader(&canvas);
    // Only the record "inner" counts. Its sub-file is refused once while counting and once while
    // loading, which gives the two messages.
    EXPECT_EQ(loader->getItemsToLoad("+self"), 1);
    ASSERT_TRUE(loader->doLoad("+self"));
    auto* inner = dynamic_cast<sprite::FancyContainer*>(loader->getNameTable()->get("inner"));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getChildCount(), 0);
    EXPECT_THAT(report.errors,
                ElementsAre("Data file includes itself: +self", "Data file includes itself: +self"));

    // a -> b -> a: b's container is refused its children, a's gets b's container.
    report.errors.clear();
    // The three are "toB" and "leaf" in a, and "toA" in b. Going back to a is refused, so nothing
    // is counted twice.
    EXPECT_EQ(loader->getItemsToLoad("+a"), 3);
    ASSERT_TRUE(loader->doLoad("+a"));
    auto* toB = dynamic_cast<sprite::FancyContainer*>(loader->getNameTable()->get("toB"));
    ASSERT_NE(toB, nullptr);
    ASSERT_EQ(toB->getChildCount(), 1);
    EXPECT_EQ(dynamic_cast<sprite::FancyContainer*>(toB->elementAt(0))->getChildCount(), 0);
    EXPECT_THAT(report.errors, ElementsAre("Data file includes itself: +a", "Data file includes itself: +a"));
}

TEST_F(LoaderTest, NestingIsBoundedInDepthAndInCount) {
    // A chain of distinct sub-files deeper than the loader goes, and a file that names one sub-file
    // many times over, each of which names it again through a second file.
    std::vector<ContainerEntry> items;
    // Each file holds one container that names the next file. The chain is five files longer than
    // needed, so the limit stops it and not a missing file at its end.
    for (int i = 0; i < sprite::DataLoader::kDeepestNesting + 5; ++i) {
        items.push_back({"deep" + std::to_string(i),
                         crText("<sprites> c FancyContainer:+deep" + std::to_string(i + 1) + " 1")});
    }
    // Without a limit this would make 70 containers, 70 * 70 = 4900 more inside them, and 4900
    // leaves: nesting only three files deep, but wide.
    std::string wide = "<sprites>";
    for (int i = 0; i < 70; ++i) wide += " c FancyContainer:+wide1 1";
    items.push_back({"wide0", crText(wide)});
    std::string wide1 = "<sprites>";
    for (int i = 0; i < 70; ++i) wide1 += " c FancyContainer:+wide2 1";
    items.push_back({"wide1", crText(wide1)});
    items.push_back({"wide2", crText("<sprites> leaf Sprite 1")});
    useContainer(items);
    RecordingCanvas canvas;
    Ref<sprite::DataLoader> loader = makeLoader(&canvas);

    EXPECT_TRUE(loader->doLoad("+deep0"));
    // One record is made in each file from deep0 up to the deepest one allowed, which is one more
    // than the limit. The next file is refused.
    EXPECT_EQ(canvas.loaded, sprite::DataLoader::kDeepestNesting + 1);
    EXPECT_THAT(report.errors, ElementsAre("Data files nest too far: +deep" +
                                           std::to_string(sprite::DataLoader::kDeepestNesting + 1)));

    // 70 + 70 * 70 sub-file reads would be needed; the loader stops at its limit, and says so once.
    report.errors.clear();
    // The counter adds up over loads, so it is cleared before the second one.
    canvas.loaded = 0;
    EXPECT_TRUE(loader->doLoad("+wide0"));
    EXPECT_LT(canvas.loaded, 70 + 2 * 70 * 70);
    EXPECT_THAT(report.errors, ElementsAre("Data files nest too far: +wide2"));
}

TEST_F(LoaderTest, OnePathRuleForImagesSoundsAndDataFiles) {
    // The table shows the rule. A name with "+" passes unchanged, even with ".." in it. Others go
    // below the base folder with backslashes turned into slashes. Empty names, absolute paths and
    // any ".." segment are refused, also in "art/..", which wouldn't leave the folder. Dots inside
    // a longer name, as in "a..b", are allowed.
    Ref<sprite::DataLoader> loader = makeLoader();
    struct Case {
        const char* name;
        const char* path;  // null: refused
    } cases[] = {
        {"+item", "+item"},
        {"+../item", "+../item"},
        {"art/bg.png", "/art/bg.png"},
        {"art\\bg.png", "/art/bg.png"},
        {"a..b/..c", "/a..b/..c"},
        {"sounds/x.wav", "/sounds/x.wav"},
        {"", nullptr},
        {"/etc/passwd", nullptr},
        {"\\etc\\passwd", nullptr},
        {"..", nullptr},
        {"../x.png", nullptr},
        {"art/../../x.png", nullptr},
        {"art\\..\\..\\x.png", nullptr},
        {"art/..", nullptr},
    };
    for (const Case& c : cases) {
        lang::String path;
        const bool taken = loader->sourcePath(c.name, path);
        EXPECT_EQ(taken, c.path != nullptr) << c.name;
        // A refused name gives no path to compare, so only the refusal itself is checked.
        if (!taken) continue;
        const std::string expected = c.path[0] == '+' ? std::string(c.path) : base() + c.path;
        EXPECT_EQ(path.c_str(), expected) << c.name;
    }
    // An empty base folder is the current folder, never the root.
    sprite::DataLoader here("", nullptr, nullptr);
    lang::String path;
    ASSERT_TRUE(here.sourcePath("x.png", path));
    EXPECT_STREQ(path.c_str(), "./x.png");
}

TEST_F(LoaderTest, RefusedPathsLoadNothingAndSayWhy) {
    writeFile("inside.png", solidPng(1, 1, kRed));
    // A token that begins with '.' would be a number: such paths are quoted.
    useContainer({{"datafile", crText("<images> up \"../outside.png\"\n"
                                      "mask inside.png|/etc/mask.png\n"
                                      "ok inside.png\n"
                                      "<sounds> \"../x.wav\" /abs.wav\n"
                                      "<sprites> c FancyContainer:../sub.txt 1\n")}});
    RecordingCanvas canvas;
    Ref<sprite::DataLoader> loader = makeLoader(&canvas);
    // Three images, two sounds and one record. Refused paths are counted like others, while the
    // refused sub-file adds nothing of its own.
    EXPECT_EQ(loader->getItemsToLoad("+datafile"), 6);
    ASSERT_TRUE(loader->doLoad("+datafile"));
    ASSERT_NE(loader->getImage("up"), nullptr);
    // A refused image is still entered under its name, as an image that isn't valid, so records
    // that use it find something. A refused mask refuses the whole image, even if the colour file
    // exists.
    EXPECT_FALSE(loader->getImage("up")->valid());
    ASSERT_NE(loader->getImage("mask"), nullptr);
    EXPECT_FALSE(loader->getImage("mask")->valid());
    EXPECT_EQ(firstPixel(loader->getImage("ok")), kRed);
    // Both refused sounds keep their places in the table, so the sounds after them would keep
    // their numbers.
    EXPECT_EQ(loader->getSoundCount(), 2);
    EXPECT_THAT(report.missed, ElementsAre("Refused image path ../outside.png",
                                           "Refused image path inside.png|/etc/mask.png",
                                           "Refused sound path ../x.wav", "Refused sound path /abs.wav"));
    // The path is refused once while counting and once while loading.
    EXPECT_THAT(report.errors, ElementsAre("Refused path ../sub.txt", "Refused path ../sub.txt"));
    EXPECT_FALSE(loader->doLoad("../datafile"));
}

TEST_F(LoaderTest, AtNamesFallBackToTheItemOfTheirKey) {
    writeFile("good.png", solidPng(1, 1, kGreen));
    useContainer({{"skin", solidPng(1, 1, kRed)}});
    Ref<sprite::User> user = Ref<sprite::User>::adopt(new sprite::User("", ""));
    user->loadOptions("LoaderTest");
    Ref<sprite::DataLoader> loader = makeLoader(nullptr, user.get());
    struct Case {
        const char* option;  // null: not set
        uint32_t expected;
    } cases[] = {
        {nullptr, kRed}, {"good.png", kGreen}, {"missing.png", kRed}, {"../good.png", kRed}, {"+skin", kRed}};
    // The case without an option has to come first, because the others set the option and nothing
    // clears it. The container's picture is red and the file's green, so green appears only where
    // the option's path could be used.
    for (const Case& c : cases) {
        if (c.option) user->setStringOption("skin", c.option);
        // The caller owns the image that loadImage returns, so it is adopted to be released after
        // each case.
        Ref<window::Image> image = Ref<window::Image>::adopt(loader->loadImage("@skin"));
        EXPECT_EQ(firstPixel(image.get()), c.expected) << (c.option ? c.option : "(none)");
    }
    // A loader without any user options goes straight to the container item.
    Ref<sprite::DataLoader> storeless = makeLoader();
    Ref<window::Image> image = Ref<window::Image>::adopt(storeless->loadImage("@skin"));
    EXPECT_EQ(firstPixel(image.get()), kRed);
}

TEST_F(LoaderTest, RecordsAreBoundedPerTopLevelLoad) {
    std::string many = "<sprites>";
    // Five records more than the limit. They have no names, so nothing depends on the name table.
    for (int i = 0; i < sprite::DataLoader::kMostRecords + 5; ++i) many += " \"\" Sprite 1";
    useContainer({{"many", crText(many)}});
    RecordingCanvas canvas;
    Ref<sprite::DataLoader> loader = makeLoader(&canvas);
    // Counting stops at the same limit as loading, so the two figures still agree.
    EXPECT_EQ(loader->getItemsToLoad("+many"), sprite::DataLoader::kMostRecords);
    ASSERT_TRUE(loader->doLoad("+many"));
    EXPECT_EQ(canvas.loaded, sprite::DataLoader::kMostRecords);
    const std::string tooMany = "Data files hold too many records: +many";
    // There is one message for each pass, not one for each of the five records left out.
    EXPECT_THAT(report.errors, ElementsAre(tooMany, tooMany));
}

TEST_F(LoaderTest, EachMissingImageIsNotedOnceAndShownAsNothing) {
    useContainer({{"datafile", crText("<images> a +gone\n<sprites> one Sprite a 1 2 two Sprite a 3 4 "
                                      "three Sprite nowhere 5 6")}});
    Ref<sprite::DataLoader> loader = makeLoader();
    ASSERT_TRUE(loader->doLoad("+datafile"));
    // The missing image "a" is used by two sprites but noted once. "nowhere" was never declared
    // and is noted as the container item it was looked for as.
    EXPECT_THAT(report.missed, ElementsAre("Cannot load image +gone", "Cannot load image +nowhere"));
    auto* one = dynamic_cast<sprite::Sprite*>(loader->getNameTable()->get("one"));
    ASSERT_NE(one, nullptr);
    // The sprite shares the loader's image object although it isn't valid, so it has an image to
    // ask and no null.
    EXPECT_EQ(one->getImage(), loader->getImage("a"));
    EXPECT_FALSE(one->getImage()->valid());
}

TEST(LoadReporterTest, TheStandardReporterWritesEachMissingSourceOnce) {
    ::testing::internal::CaptureStderr();
    // The standard reporter remembers what it has written, so these texts must be ones that no
    // other test reports, or the first line would be missing from the output.
    sprite::LoadReporter::standard().missing("Cannot load image +reported-once");
    sprite::LoadReporter::standard().missing("Cannot load image +reported-once");
    sprite::LoadReporter::standard().missing("Cannot load image +reported-too");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "Cannot load image +reported-once\nCannot load image +reported-too\n");
}

TEST(SoundKindTest, SongsByTheirEndingStreamsByTheirStar) {
    using window::AudioClip;
    // The flag chooses between a sample (true) and a stream (false). The endings .xm, .s3m and
    // .mod make a song whatever the flag says.
    EXPECT_EQ(sprite::DataLoader::soundKind("+boom.wav", true), AudioClip::CLIP_SAMPLE);
    EXPECT_EQ(sprite::DataLoader::soundKind("+music.ogg", false), AudioClip::CLIP_STREAM);
    for (const char* song : {"+a.xm", "b.s3m", "c.mod"}) {
        EXPECT_EQ(sprite::DataLoader::soundKind(song, true), AudioClip::CLIP_SONG) << song;
        EXPECT_EQ(sprite::DataLoader::soundKind(song, false), AudioClip::CLIP_SONG) << song;
    }
    // The ending is compared with its letter case, so ".XM" isn't a song and the flag decides.
    EXPECT_EQ(sprite::DataLoader::soundKind("+a.XM", true), AudioClip::CLIP_SAMPLE);
}

TEST_F(LoaderTest, EachDataFileIsOpenedOncePerTopLevelLoad) {
    writeFile("screens/main.txt", crText("<sprites> d DialogSprite:screens/sub.txt 1"));
    writeFile("screens/sub.txt", crText("<sprites> child Sprite 1"));
    RecordingCanvas canvas;
    Ref<sprite::DataLoader> loader = makeLoader(&canvas);
    // One record in each file. With a canvas the count also goes into the sub-file, which is what
    // opens it before the load.
    EXPECT_EQ(loader->getItemsToLoad("screens/main.txt"), 2);
    // The counting pass left both files open in the stream cache; the load reads them from there.
    std::filesystem::remove_all(folder.file("screens"));
    ASSERT_TRUE(loader->doLoad("screens/main.txt"));
    auto* dialog = dynamic_cast<sprite::DialogSprite*>(loader->getNameTable()->get("d"));
    ASSERT_NE(dialog, nullptr);
    // The child can only come from the sub-file, whose folder is gone by now, so it was read from
    // the stream opened while counting.
    EXPECT_NE(dialog->getSpriteBase("child"), nullptr);
    EXPECT_EQ(canvas.loaded, 2);
    EXPECT_THAT(report.errors, IsEmpty());
}

}  // namespace
