// Loading a data file into the canvas: the counts for the loading screen, the tables taken over from
// the loader, and a file that cannot be loaded.

#include <gtest/gtest.h>

#include <string>

#include "engine/DialogSprite.h"
#include "engine/GameCanvas2.h"
#include "engine/tests/StoreFolder.h"

namespace {

using lang::Ref;

// The loader's counting and loading as the loading screen sees them, and the records it offers.
class LoadingCanvas : public sprite::GameCanvas2 {
public:
    // The name goes into the list before the base class makes the object, so the list follows the
    // order of the records even where no object results. The image and number slots pass through
    // unchanged.
    lang::Object* loadObject(const lang::String& className, lang::IntArray& ints, window::ImageArray& images,
                             sprite::DataLoader* loader) override {
        offered.push_back(className.c_str());
        return GameCanvas2::loadObject(className, ints, images, loader);
    }
    void setData(sprite::DataLoader* loader) override {
        // The counter is read before the base class takes the tables, so the value tells how much
        // had been loaded when the loader handed them over.
        loadedAtSetData = itemsLoaded;
        GameCanvas2::setData(loader);
    }
    std::vector<std::string> offered;
    // The start value -1 can't be mistaken for a load of zero items: it stays only if setData
    // never ran.
    int loadedAtSetData = -1;
};

class CanvasData : public ::testing::Test {
protected:
    // This only names the folder and the file. The tests start the load themselves with
    // initGameCanvas2 and check its result.
    void load(const char* file) {
        canvas->InitCanvas(lang::String(folder.path().c_str()), nullptr, lang::String(file), -1);
    }
    // The folder is declared before the canvas, so it is destroyed after it and outlives whatever
    // the canvas still holds.
    StoreFolder folder;
    Ref<LoadingCanvas> canvas = Ref<LoadingCanvas>::adopt(new LoadingCanvas);
};

TEST_F(CanvasData, TheCanvasTakesOverTheLoadersTables) {
    folder.write("game.txt",
                 "<data>\r 3 4 5\r<strings>\r \"hello\" \"world\"\r<sprites>\r"
                 " back Sprite 0 0\r menu DialogSprite 10 10 50 50\r \"\" Sprite 1 1\r<end>\r");
    load("game.txt");
    ASSERT_TRUE(canvas->initGameCanvas2());
    EXPECT_TRUE(canvas->isLoaded());
    EXPECT_GT(canvas->itemsToLoad.load(), 0);
    EXPECT_EQ(canvas->loadedAtSetData, canvas->itemsToLoad.load()) << "every counted item was loaded";
    EXPECT_EQ(canvas->offered, (std::vector<std::string>{"Sprite", "DialogSprite", "Sprite"}));
    ASSERT_EQ(canvas->numbers.length, 3);
    EXPECT_EQ(canvas->numbers[2], 5);
    ASSERT_EQ(canvas->strings.length, 2);
    EXPECT_STREQ(canvas->strings.get(1)->c_str(), "world");
    sprite::SpriteBase* menu = canvas->getSpriteBase("menu");
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->typeof("DialogSprite"));
    EXPECT_EQ(canvas->getSpriteZ(canvas->getSpriteBase("back")), 0) << "file order is drawing order";
    EXPECT_EQ(canvas->getSpriteZ(menu), 1);
    // A sprite without a name can't be found by name, so it is fetched by its index, 2 for the
    // third record. The call hands over a reference, which adopt releases at the end.
    Ref<sprite::SpriteBase> unnamed = Ref<sprite::SpriteBase>::adopt(canvas->getReferencedSpriteBase(2));
    ASSERT_TRUE(unnamed);
    EXPECT_TRUE(unnamed->getName().isEmpty());
}

TEST_F(CanvasData, AFileThatCannotBeLoadedLeavesTheCanvasAsItWas) {
    load("missing.txt");
    EXPECT_FALSE(canvas->initGameCanvas2());
    EXPECT_FALSE(canvas->isLoaded());
    EXPECT_EQ(canvas->getSpriteBase("back"), nullptr);
    EXPECT_EQ(canvas->getReferencedSpriteBase(0), nullptr);
    EXPECT_EQ(canvas->strings.length, 0);
}

}  // namespace
