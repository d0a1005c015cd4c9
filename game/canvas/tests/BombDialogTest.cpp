// The bomb dialog: where its fuse sprays, and when the bomb and fuse light up and go out.

#include <gtest/gtest.h>

#include "engine/ButtonSprite.h"
#include "engine/DataLoader.h"
#include "engine/tests/CanvasFixtures.h"
#include "engine/tests/SpriteFixtures.h"
#include "game/canvas/BombDialog.h"

namespace {

using fixtures::inputEvent;
using lang::Ref;
using window::Event;

// A loader whose name table is the one the test hands it, as a sub-file's would be.
class NamesLoader : public sprite::DataLoader {
public:
    // The given table goes straight into the inherited nameTable_, so the names the dialog looks
    // up in setData come from build() and no data file is parsed.
    explicit NamesLoader(util::Hashtable* names) { lang::assignRef(nameTable_, names); }
};

// The dialog made with the fixture has no children and no bounds yet, so a test calls build()
// before anything else.
class BombDialogTest : public ::testing::Test {
protected:
    // A 300 x 200 dialog at 100, 100 with a button at 20, 20 (40 x 20), and the bomb at 200, 50 when
    // withBomb.
    void build(bool withBomb) {
        Ref<util::Hashtable> names = Ref<util::Hashtable>::adopt(new util::Hashtable);
        Ref<window::Image> face = fixtures::solid(40, 20, 0xFF2040C0u);
        auto* button = new sprite::ButtonSprite(face.get(), 1, 1, 0, 0, 0, -1, -1);
        button->setPosition(20, 20);
        button->show(true);
        button->enable(true);
        names->put("bstart", button);
        dialog->add("bstart", button);
        if (withBomb) {
            Ref<window::Image> picture = fixtures::solid(30, 40, 0xFF303030u);
            auto* bomb = new sprite::Sprite;
            bomb->setImage(picture.get());
            bomb->setPosition(200, 50);
            names->put("bomb", bomb);
            dialog->add("bomb", bomb);
        }
        // The four numbers are x, y, width and height.
        fixtures::Record record({}, {100, 100, 300, 200});
        dialog->init(record.images, record.ints);
        Ref<NamesLoader> loader = Ref<NamesLoader>::adopt(new NamesLoader(names.get()));
        dialog->setData(*loader);
    }
    // The point is in the dialog's parent's coordinates. The button covers 120 to 159 across and
    // 120 to 139 down, so 125, 125 is on it, while 300, 250 is inside the dialog but off it.
    bool moveTo(int x, int y) { return dialog->mouseMove(inputEvent(Event::MOUSE_MOVE, x, y).get()); }
    // Usable only after build(true), since without a bomb both pointers are null.
    bool lit() const { return dialog->getBomb()->visible() && dialog->getFuse()->emitting; }

    Ref<BombDialog> dialog = Ref<BombDialog>::adopt(new BombDialog);
};

TEST_F(BombDialogTest, TheFuseSpraysFromTheBombsCentreOverItAndBelowIt) {
    build(true);
    sprite::SparkSprite* fuse = dialog->getFuse();
    ASSERT_NE(fuse, nullptr);
    // The bomb is 30 x 40 at 200, 50. The fuse begins 10 to the left and 10 above, is 30 + 2 * 10
    // wide and 10 + 40 + 50 high, and its emitter sits at the bomb's centre, 200 + 15 and 50 + 20.
    EXPECT_EQ(fuse->getX(), 190);
    EXPECT_EQ(fuse->getY(), 40);
    EXPECT_EQ(fuse->getWidth(), 50);
    EXPECT_EQ(fuse->getHeight(), 100) << "10 above the bomb and 50 below it";
    EXPECT_EQ(fuse->getX() + fuse->getEmitterX(), 215) << "the emitter is kept relative to the fuse";
    EXPECT_EQ(fuse->getY() + fuse->getEmitterY(), 70);
    EXPECT_DOUBLE_EQ(fuse->getSpeed(), 2.0);
    EXPECT_EQ(dialog->getChildCount(), 3) << "the fuse is a child of the dialog";
}

TEST_F(BombDialogTest, TheBombLightsWhileThePointerRestsOnAButtonAndNeverWhenShown) {
    build(true);
    dialog->show(false);
    moveTo(125, 125);
    dialog->show(true);
    EXPECT_FALSE(lit()) << "shown with the bomb hidden, though the pointer is over the button";
    EXPECT_TRUE(moveTo(125, 125));
    EXPECT_TRUE(lit());
    EXPECT_FALSE(moveTo(300, 250));
    EXPECT_FALSE(lit());
    EXPECT_TRUE(moveTo(130, 130));
    EXPECT_TRUE(lit());

    // An open dialog inside it keeps everything as it is.
    auto* inner = new sprite::DialogSprite;
    // In screen terms the inner dialog covers 250 to 349 by 200 to 279, so it does not cover the
    // button. It is its being open that keeps the bomb dark.
    fixtures::Record record({}, {150, 100, 100, 80});
    inner->init(record.images, record.ints);
    dialog->add("inner", inner);
    moveTo(300, 250);
    EXPECT_FALSE(lit());
    // The button still takes the move; only the light is held back.
    EXPECT_TRUE(moveTo(125, 125));
    EXPECT_FALSE(lit()) << "a child dialog is open";
    inner->show(false);
    moveTo(125, 125);
    EXPECT_TRUE(lit());
}

TEST_F(BombDialogTest, WithoutABombThereIsNoFuseAndMovesChangeNothing) {
    build(false);
    EXPECT_EQ(dialog->getBomb(), nullptr);
    EXPECT_EQ(dialog->getFuse(), nullptr);
    EXPECT_TRUE(moveTo(125, 125));
    EXPECT_FALSE(moveTo(300, 250));
    dialog->showAnimation(true);
    EXPECT_EQ(dialog->getChildCount(), 1);
}

}  // namespace
