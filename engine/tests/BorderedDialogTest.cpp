/*
 * Checks how a dialog framed by nine image pieces places, draws, orders and copies them, and what
 * becomes of them when it is hidden. Each test builds a FrameImages, then borderedDialog hands
 * some of its images and a list of numbers to init and checks the verdict. The tests resize the
 * result and read the pieces back through placeOf. Drawing tests step the dialog, paint it on an
 * opaque black image and compare single pixels.
 */
#include "engine/BorderedDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/TiledSprite.h"
#include "engine/tests/SpriteFixtures.h"

using fixtures::Record;
using fixtures::Stepper;
using lang::Ref;
using sprite::BorderedDialog;
using sprite::Sprite;
using util::RectangleNM;

namespace {

// The nine images of a frame with 16 x 16 corners and 8-pixel edges, each of its own colour.
struct FrameImages {
    FrameImages() {
        // Piece order runs clockwise from the top left corner, with the centre last. Top and
        // bottom edges are 4 wide and 8 high, side edges 8 wide and 4 high, so an edge must be
        // repeated along its length to fill the frame.
        const int sizes[9][2] = {{16, 16}, {4, 8},   {16, 16}, {8, 4}, {16, 16},
                                 {4, 8},   {16, 16}, {8, 4},   {5, 5}};
        for (int i = 0; i < 9; ++i) {
            images.push_back(fixtures::solid(sizes[i][0], sizes[i][1], colour(i)));
        }
    }
    // Piece 0 gives 0xFF101010 and piece 8 gives 0xFF909090. With nine pieces no channel overflows
    // into the next, so the colours stay distinct and opaque.
    static uint32_t colour(int piece) { return 0xFF000000u | static_cast<uint32_t>(0x101010 * (piece + 1)); }
    std::vector<Ref<window::Image>> images;
};

// Builds a dialog from the first count images, so count must not exceed nine. The numbers start
// with x, y, width and height. A wrong verdict from init is reported without stopping, and the
// dialog is returned even when init refuses, which lets tests go on with an incomplete one.
Ref<BorderedDialog> borderedDialog(const FrameImages& frame, int count, std::initializer_list<int> numbers,
                                   bool accepted = true) {
    Ref<BorderedDialog> d = Ref<BorderedDialog>::adopt(new BorderedDialog);
    Record record({}, numbers);
    record.images.setSize(count);
    for (int i = 0; i < count; ++i) record.images.set(i, frame.images[size_t(i)].get());
    EXPECT_EQ(d->init(record.images, record.ints), accepted);
    return d;
}

// The position is relative to the dialog: piece 0 lies at (0, 0) even when the dialog is at (50,
// 60). The piece must exist, as it is dereferenced at once.
RectangleNM placeOf(const BorderedDialog& d, int piece) {
    Sprite* s = d.getPiece(piece);
    return RectangleNM(s->getX(), s->getY(), s->getWidth(), s->getHeight());
}

}  // namespace

TEST(BorderedDialog, LaysTheNinePiecesOutForItsSize) {
    FrameImages frame;
    Ref<BorderedDialog> d = borderedDialog(frame, 9, {50, 60, 200, 100, 1, 1});
    // Corners keep their image size and edges take what is left: 200 - 16 - 16 = 168 across and
    // 100 - 16 - 16 = 68 down. The centre is inset by the edge thickness, not the corner size, so
    // it is 200 - 8 - 8 = 184 by 84 and reaches under the corners.
    const std::vector<RectangleNM> at200 = {
        RectangleNM(0, 0, 16, 16),   RectangleNM(16, 0, 168, 8),   RectangleNM(184, 0, 16, 16),
        RectangleNM(192, 16, 8, 68), RectangleNM(184, 84, 16, 16), RectangleNM(16, 92, 168, 8),
        RectangleNM(0, 84, 16, 16),  RectangleNM(0, 16, 8, 68),    RectangleNM(8, 8, 184, 84),
    };
    for (int i = 0; i < BorderedDialog::kPieces; ++i) EXPECT_EQ(placeOf(*d, i), at200[size_t(i)]) << i;
    EXPECT_TRUE(d->modal);

    // Resizing must move the far pieces as well as stretch the edges: the right corners go to 300
    // - 16 = 284 and the lower ones to 150 - 16 = 134.
    d->setSize(300, 150);
    EXPECT_EQ(placeOf(*d, BorderedDialog::TOP), RectangleNM(16, 0, 268, 8));
    EXPECT_EQ(placeOf(*d, BorderedDialog::TOP_RIGHT), RectangleNM(284, 0, 16, 16));
    EXPECT_EQ(placeOf(*d, BorderedDialog::BOTTOM_RIGHT), RectangleNM(284, 134, 16, 16));
    EXPECT_EQ(placeOf(*d, BorderedDialog::CENTRE), RectangleNM(8, 8, 284, 134));
    EXPECT_EQ(d->getWidth(), 300);

    // Drawn, each piece shows its own colour where it lies.
    Stepper(*d).step();
    Ref<window::Image> target = fixtures::solid(400, 300, 0xFF000000u);
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    d->drawSprite(*g);
    g->dispose();
    // Takes a point relative to the dialog and adds its position (50, 60) to find the pixel in the
    // 400-wide target.
    const auto at = [&](int x, int y) { return target->getImageBuffer()[(60 + y) * 400 + 50 + x]; };
    EXPECT_EQ(at(0, 0), FrameImages::colour(BorderedDialog::TOP_LEFT));
    EXPECT_EQ(at(150, 2), FrameImages::colour(BorderedDialog::TOP));
    EXPECT_EQ(at(299, 149), FrameImages::colour(BorderedDialog::BOTTOM_RIGHT));
    EXPECT_EQ(at(2, 75), FrameImages::colour(BorderedDialog::LEFT));
    EXPECT_EQ(at(150, 75), FrameImages::colour(BorderedDialog::CENTRE));
}

TEST(BorderedDialog, PiecesLieBelowLaterChildrenInTheirOrder) {
    FrameImages frame;
    Ref<BorderedDialog> d = borderedDialog(frame, 9, {0, 0, 100, 100});
    // The child order differs from the piece index, so code that wants a certain piece must use
    // getPiece and not elementAt.
    const int order[9] = {
        BorderedDialog::TOP_LEFT,     BorderedDialog::TOP_RIGHT, BorderedDialog::TOP,
        BorderedDialog::BOTTOM_RIGHT, BorderedDialog::RIGHT,     BorderedDialog::BOTTOM_LEFT,
        BorderedDialog::LEFT,         BorderedDialog::BOTTOM,    BorderedDialog::CENTRE};
    ASSERT_EQ(d->getChildCount(), 9);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(d->elementAt(i), d->getPiece(order[i])) << i;
    EXPECT_TRUE(d->getPiece(BorderedDialog::TOP)->typeof("TiledSprite"));
    EXPECT_FALSE(d->getPiece(BorderedDialog::TOP_LEFT)->typeof("TiledSprite"));
}

// A copy has pieces of its own that share the images of the original. Its children follow the
// piece index, unlike those of a dialog built by init.
TEST(BorderedDialog, CopiesCarryTheirOwnFrame) {
    FrameImages frame;
    Ref<BorderedDialog> d = borderedDialog(frame, 9, {10, 20, 200, 100});
    Ref<Sprite> label = Ref<Sprite>::adopt(new Sprite);
    d->add(label.get());
    Ref<BorderedDialog> copy = Ref<BorderedDialog>::adopt(static_cast<BorderedDialog*>(d->copy()));
    EXPECT_EQ(copy->getX(), 10);
    EXPECT_EQ(copy->getWidth(), 200);
    ASSERT_EQ(copy->getChildCount(), 9) << "the dialog's other children stay behind";
    for (int i = 0; i < BorderedDialog::kPieces; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy->elementAt(i), copy->getPiece(i)) << "added in frame order";
        EXPECT_NE(copy->getPiece(i), d->getPiece(i));
        EXPECT_EQ(copy->getPiece(i)->getImage(), d->getPiece(i)->getImage());
        EXPECT_EQ(placeOf(*copy, i), placeOf(*d, i));
    }
    // Only the copy may change: its top edge becomes 120 - 32 = 88 wide while the original keeps
    // 168.
    copy->setSize(120, 60);
    EXPECT_EQ(placeOf(*d, BorderedDialog::TOP).width, 168);
    EXPECT_EQ(placeOf(*copy, BorderedDialog::TOP).width, 88);
}

TEST(BorderedDialog, HidingKeepsEveryImageLoaded) {
    FrameImages frame;
    Ref<BorderedDialog> d = borderedDialog(frame, 9, {0, 0, 100, 100});
    Ref<Sprite> child = Ref<Sprite>::adopt(new Sprite);
    child->setImage(fixtures::solid(3, 3, 0xFFFF0000u).get());
    d->add(child.get());
    d->show(false);
    // The steps come after hiding, so an image dropped while the dialog is out of sight would show
    // up here.
    Stepper step(*d);
    step.step();
    step.step();
    for (int i = 0; i < BorderedDialog::kPieces; ++i) EXPECT_TRUE(d->getPiece(i)->getImage()->valid()) << i;
    EXPECT_TRUE(child->getImage()->valid());
}

TEST(BorderedDialog, MissingImagesLeaveEmptyPieces) {
    FrameImages frame;
    Ref<window::Image> failed =
        Ref<window::Image>::adopt(new window::Image(lang::String("/no/such/edge.png")));
    // Images 0 to 4 are passed, so this one fails to load while pieces 5 to 8 get none. Both cases
    // must lead to a piece without size.
    frame.images[BorderedDialog::TOP] = failed;
    // Five images: the rest of the frame has nothing to show, and the record is reported short.
    Ref<BorderedDialog> d = borderedDialog(frame, 5, {0, 0, 60, 40}, false);
    ASSERT_EQ(d->getChildCount(), 9);
    d->setSize(80, 50);
    // The missing height counts as 0, but the width still comes from the two corners: 80 - 16 - 16
    // = 48. The bottom left piece has no height to subtract, so it sits at y 50.
    EXPECT_EQ(placeOf(*d, BorderedDialog::TOP), RectangleNM(16, 0, 48, 0));
    EXPECT_EQ(placeOf(*d, BorderedDialog::BOTTOM_LEFT), RectangleNM(0, 50, 0, 0));
    Stepper(*d).step();
    Ref<window::Image> target = fixtures::solid(80, 50, 0xFF000000u);
    Ref<window::Graphics> g = Ref<window::Graphics>::adopt(target->getGraphics());
    d->drawSprite(*g);
    g->dispose();
    EXPECT_EQ(target->getImageBuffer()[25 * 80 + 40], 0xFF000000u) << "no centre, and no plain fill for it";
    EXPECT_EQ(target->getImageBuffer()[0], FrameImages::colour(BorderedDialog::TOP_LEFT));

    // Two numbers give no size, so init refuses despite the full set of images. Resizing must
    // still work then, and also on a dialog that was never initialised, whose copy has no
    // children.
    Ref<BorderedDialog> unplaced = borderedDialog(frame, 9, {0, 0}, false);
    unplaced->setSize(10, 10);
    Ref<BorderedDialog> bare = Ref<BorderedDialog>::adopt(new BorderedDialog);
    bare->setSize(10, 10);
    Ref<BorderedDialog> bareCopy = Ref<BorderedDialog>::adopt(static_cast<BorderedDialog*>(bare->copy()));
    EXPECT_EQ(bareCopy->getChildCount(), 0);
}
