/*
 * Checks how a playing card is cut from a sheet and drawn, first upright and then turned by an
 * angle. The sheets are made in memory with a colour for each cell, so a single pixel tells which
 * cell was shown. An upright card is drawn straight onto a grey canvas by shownAt, where grey
 * means that nothing was drawn. A rotating card is composed into a picture of its own at a step,
 * so those tests must call tick after a change before they look at the result.
 */
#include "engine/CardSprite.h"

#include <gtest/gtest.h>

#include "engine/RotateCardSprite.h"
#include "engine/tests/EffectTestSupport.h"

using effecttest::filled;
using effecttest::pixel;
using effecttest::surfaceOf;
using lang::Ref;
using sprite::CardSprite;
using sprite::RotateCardSprite;
using window::Image;

using effecttest::tick;

namespace {

// The column goes into the green channel and the row into the blue one: column 5, row 2 gives
// 0xFF000502. Red stays 0, which leaves it free for marking other pictures.
uint32_t cellColour(int column, int row) {
    return 0xFF000000u | static_cast<uint32_t>(column) << 8 | static_cast<uint32_t>(row);
}

// columns x 4 cells of w x h, each opaque in a colour that names its column and row.
Ref<Image> sheetOf(int columns, int w, int h) {
    Ref<Image> sheet = filled(columns * w, 4 * h, 0);
    for (int y = 0; y < 4 * h; ++y) {
        // Whole-number division turns a pixel position into its cell: with cells 20 wide, x 100 to
        // 119 all give column 5.
        for (int x = 0; x < columns * w; ++x)
            sheet->getImageBuffer()[y * columns * w + x] = cellColour(x / w, y / h);
    }
    return sheet;
}

// The pixel at the card's top-left corner once drawn at 10, 10.
uint32_t shownAt(CardSprite& card, int dx = 0, int dy = 0) {
    // Each call draws on a fresh canvas, so nothing from an earlier check can show through, and
    // 0xFF808080 means the card left that pixel alone.
    Ref<Image> canvas = filled(300, 300, 0xFF808080u);
    card.setPosition(10, 10);
    card.drawSprite(*surfaceOf(*canvas));
    return pixel(*canvas, 10 + dx, 10 + dy);
}

TEST(CardSprite, CardSizesFromTheSheet) {
    Ref<Image> sheet = filled(1400, 400, 0xFF000000u);
    Ref<CardSprite> card = Ref<CardSprite>::adopt(new CardSprite);
    // Without backs the sheet is divided into 14 columns and 4 rows: 1400 / 14 = 100 and 400 / 4 =
    // 100.
    card->setImage(sheet.get());
    EXPECT_EQ(card->getCardWidth(), 100);
    EXPECT_EQ(card->getCardHeight(), 100);
    EXPECT_EQ(card->getWidth(), 100);
    Ref<Image> backs = filled(100, 400, 0xFF000000u);
    // A separate picture of backs with the flag false means a sheet of 13 columns, so the width
    // becomes 1400 / 13 = 107, rounded down. With the flag true it is 14 columns again.
    card->setCardbacksImage(backs.get(), false);
    EXPECT_EQ(card->getCardWidth(), 107);
    EXPECT_EQ(card->getWidth(), 107);
    card->setCardbacksImage(backs.get(), true);
    EXPECT_EQ(card->getCardWidth(), 100);
}

TEST(CardSprite, ShowsTheCellOfItsSuitAndRank) {
    Ref<Image> sheet = sheetOf(14, 20, 30);
    Ref<CardSprite> card = Ref<CardSprite>::adopt(new CardSprite);
    card->setImage(sheet.get());
    // The suit comes first and picks the row, then the rank picks the column, while cellColour
    // takes them the other way round.
    card->setCard(2, 5);
    EXPECT_EQ(shownAt(*card), cellColour(5, 2));
    EXPECT_EQ(shownAt(*card, 19, 29), cellColour(5, 2));
    // Nothing beyond the card.
    EXPECT_EQ(shownAt(*card, 20, 0), 0xFF808080u);

    // With backs the sheet holds ranks 1 to 13, and rank 0 is the back of the suit's row.
    Ref<Image> thirteen = sheetOf(13, 20, 30);
    Ref<Image> backs = sheetOf(1, 20, 30);
    // The backs get 0xAA in the red channel, which the sheet's cells leave at 0, so a back can't
    // be mistaken for a face. The loop runs over the whole picture, 20 wide and 4 * 30 high.
    for (int i = 0; i < 20 * 120; ++i) backs->getImageBuffer()[i] |= 0x00AA0000u;
    card->setImage(thirteen.get());
    card->setCardbacksImage(backs.get(), false);
    EXPECT_EQ(card->getCardWidth(), 20);
    // Rank 1 is now in column 0, so rank 5 is read from column 4.
    EXPECT_EQ(shownAt(*card), cellColour(4, 2));
    card->setCard(2, 0);
    EXPECT_EQ(shownAt(*card), cellColour(0, 2) | 0x00AA0000u);
}

TEST(CardSprite, FaceUnderAndSashOver) {
    Ref<Image> sheet = sheetOf(14, 20, 30);
    // The cell of rank 1, suit 0 is see-through on its left half.
    for (int y = 0; y < 30; ++y) {
        // Column 1 starts at x = 20, so 20 to 29 is its left half. One row of the sheet is 14 * 20
        // = 280 pixels.
        for (int x = 20; x < 30; ++x) sheet->getImageBuffer()[y * 280 + x] = 0;
    }
    Ref<Image> face = filled(20, 30, 0xFF112233u);
    Ref<Image> sash = filled(20, 30, 0);
    // Only the last pixel of the sash, at 19, 29, is opaque, so the sash shows there and nowhere
    // else.
    sash->getImageBuffer()[20 * 29 + 19] = 0xFF445566u;
    Ref<CardSprite> card = Ref<CardSprite>::adopt(new CardSprite);
    card->setImage(sheet.get());
    card->setCardFace(face.get());
    card->setCardPowerSash(sash.get());
    card->setCard(0, 1);
    // Three pixels show the three layers: the face through the clear half of the cell, the cell
    // itself where it is opaque, and the sash on top of it.
    EXPECT_EQ(shownAt(*card, 0, 0), 0xFF112233u);
    EXPECT_EQ(shownAt(*card, 15, 0), cellColour(1, 0));
    EXPECT_EQ(shownAt(*card, 19, 29), 0xFF445566u);
    // A null face takes the layer away, and the canvas shows through the clear half.
    card->setCardFace(nullptr);
    EXPECT_EQ(shownAt(*card, 0, 0), 0xFF808080u);
}

TEST(CardSprite, DimmedCopiesPullTowardsGrey) {
    // Each colour channel c becomes (c + 112) >> 1, so 255 gives 367 >> 1 = 183 and 0 gives 56.
    // The second pixel is partly transparent to show that alpha isn't touched.
    Ref<Image> white = filled(2, 1, 0xFFFFFFFFu);
    white->getImageBuffer()[1] = 0x40000000u;
    Ref<Image> dimmed = Ref<Image>::adopt(sprite::createDimmedImage(white.get()));
    EXPECT_EQ(pixel(*dimmed, 0, 0), 0xFFB7B7B7u);  // 183
    EXPECT_EQ(pixel(*dimmed, 1, 0), 0x40383838u);  // 56, alpha kept
    EXPECT_TRUE(dimmed->hasAlpha());
    EXPECT_EQ(sprite::createDimmedImage(nullptr), nullptr);

    Ref<Image> sheet = sheetOf(14, 20, 30);
    Ref<CardSprite> card = Ref<CardSprite>::adopt(new CardSprite);
    card->setImage(sheet.get());
    card->setCard(1, 3);
    card->dim(true);
    EXPECT_TRUE(card->isDimmed());
    EXPECT_EQ(shownAt(*card), 0xFF383938u);  // (0 + 112) >> 1, (3 + 112) >> 1, (1 + 112) >> 1
    card->dim(false);
    EXPECT_EQ(shownAt(*card), cellColour(3, 1));
}

TEST(CardSprite, ShadowsAndTheirOffset) {
    Ref<Image> sheet = sheetOf(14, 20, 30);
    // Two pixels of the first cell are made half opaque and clear, so the shadow can be compared
    // at three strengths of alpha.
    sheet->getImageBuffer()[0] = 0x80000000u;
    sheet->getImageBuffer()[1] = 0;
    Ref<CardSprite> card = Ref<CardSprite>::adopt(new CardSprite);
    card->setImage(sheet.get());
    card->createShadow(false);
    ASSERT_NE(card->getShadow(), nullptr);
    // The soft shadow is black with a quarter of the cell's alpha: 0x80 >> 2 = 0x20, 0 stays 0,
    // and 0xFF >> 2 = 0x3F.
    EXPECT_EQ(pixel(*card->getShadow(), 0, 0), 0x20000000u);
    EXPECT_EQ(pixel(*card->getShadow(), 1, 0), 0u);
    EXPECT_EQ(pixel(*card->getShadow(), 2, 0), 0x3F000000u);
    // The stippled shadow has no partial alpha at the pixels checked: of two opaque neighbours in
    // a column, one turns clear and the other solid black.
    card->createShadow(true);
    EXPECT_EQ(pixel(*card->getShadow(), 2, 0), 0u);
    EXPECT_EQ(pixel(*card->getShadow(), 2, 1), 0xFF000000u);

    card->setShadowOffset(4, 6, 0, 0);
    // The sprite's size takes in the shadow's offset: 20 + 4 and 30 + 6.
    EXPECT_EQ(card->getWidth(), 24);
    EXPECT_EQ(card->getHeight(), 36);
    int dx = 0;
    int dy = 0;
    card->getShadowOffset(dx, dy);
    EXPECT_EQ(dx, 4);
    EXPECT_EQ(dy, 6);
    // The card covers the shadow; beyond the card the stippled shadow shows at its offset.
    card->setCard(0, 1);
    EXPECT_EQ(shownAt(*card, 3, 5), cellColour(1, 0));
    // Minus the offset 4, 6 this is shadow pixel 18, 25, a solid one. Its right neighbour is a
    // clear one of the stipple.
    EXPECT_EQ(shownAt(*card, 22, 31), 0xFF000000u);
    EXPECT_EQ(shownAt(*card, 23, 31), 0xFF808080u);
    // Insets cut rows off the shadow's top and bottom.
    card->setShadowOffset(4, 6, 0, 2);
    // Two rows cut from the bottom leave shadow rows 0 to 27. Row 33 - 6 = 27 is the last one
    // drawn, and 35 - 6 = 29 is gone.
    EXPECT_EQ(shownAt(*card, 22, 33), 0xFF000000u);
    EXPECT_EQ(shownAt(*card, 22, 35), 0xFF808080u);
}

TEST(CardSprite, AnUnloadedSheetDrawsNothingButBacks) {
    Ref<Image> sheet = sheetOf(13, 20, 30);
    Ref<CardSprite> card = Ref<CardSprite>::adopt(new CardSprite);
    card->setImage(sheet.get());
    card->setCard(0, 3);
    Ref<Image> canvas = filled(40, 40, 0xFF808080u);
    // Flushing drops the pixels while the card still refers to the sheet, and renderCard reports
    // that it drew nothing.
    sheet->flush();
    EXPECT_FALSE(card->renderCard(surfaceOf(*canvas).get()));
    Ref<Image> backs = filled(20, 120, 0xFF0000AAu);
    // Rank 0 is taken from the backs alone, so it can be drawn although the sheet has no pixels.
    card->setCardbacksImage(backs.get(), false);
    card->setCard(0, 0);
    EXPECT_TRUE(card->renderCard(surfaceOf(*canvas).get()));
    EXPECT_EQ(pixel(*canvas, 0, 0), 0xFF0000AAu);
}

TEST(CardSprite, ClonesShareTheSheetButNotTheCard) {
    Ref<Image> sheet = sheetOf(14, 20, 30);
    Ref<Image> sash = filled(20, 30, 0xFF000001u);
    Ref<CardSprite> card = Ref<CardSprite>::adopt(new CardSprite);
    card->setImage(sheet.get());
    card->setCardPowerSash(sash.get());
    card->setCard(3, 7);
    Ref<CardSprite> copy = Ref<CardSprite>::adopt(card->clone(false));
    EXPECT_EQ(copy->getImage(), sheet.get());
    EXPECT_EQ(copy->getCardWidth(), 20);
    EXPECT_EQ(copy->getSuit(), 0);
    // The copy starts at suit 0, rank 0 and without the sash. The opaque sash is 0xFF000001, one
    // step from this cell's 0xFF000000, so a sash carried over would show.
    EXPECT_EQ(shownAt(*copy), cellColour(0, 0));
}

// Builds the card the way a data record does: one picture, then x, y and the angle in degrees. The
// position is the card's centre.
Ref<RotateCardSprite> rotatingFromRecord(Image* sheet, int x, int y, int angle) {
    window::ImageArray images(1);
    images.set(0, sheet);
    lang::IntArray ints(3);
    ints[0] = x;
    ints[1] = y;
    ints[2] = angle;
    Ref<RotateCardSprite> card = Ref<RotateCardSprite>::adopt(new RotateCardSprite);
    EXPECT_TRUE(card->init(images, ints));
    return card;
}

TEST(RotateCardSprite, AQuarterTurnIsAnticlockwise) {
    Ref<Image> sheet = sheetOf(14, 20, 30);
    // One white corner pixel makes the direction of the turn visible.
    sheet->getImageBuffer()[0] = 0xFFFFFFFFu;
    Ref<RotateCardSprite> card = rotatingFromRecord(sheet.get(), 100, 100, 90);
    // Init alone composes nothing. The picture appears at the first step.
    EXPECT_EQ(card->getComposed(), nullptr);
    tick(*card);
    Image* composed = card->getComposed();
    ASSERT_NE(composed, nullptr);
    EXPECT_EQ(composed->getWidth(), 30);
    EXPECT_EQ(composed->getHeight(), 20);
    // The card's top-left corner goes to the bottom left.
    EXPECT_EQ(pixel(*composed, 0, 19), 0xFFFFFFFFu);
    // The turned card is 30 x 20 and centred on 100, 100, so its corner is at 100 - 15 = 85 and
    // 100 - 10 = 90.
    EXPECT_EQ(card->getBounding().x, 85);
    EXPECT_EQ(card->getBounding().y, 90);
    // Drawn centred on the position.
    Ref<Image> canvas = filled(200, 200, 0xFF808080u);
    card->drawSprite(*surfaceOf(*canvas));
    // The white pixel is in the last row of the picture, 90 + 19 = 109. Its neighbours on both
    // sides show that the picture starts exactly at x = 85.
    EXPECT_EQ(pixel(*canvas, 85, 109), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(*canvas, 86, 109), cellColour(0, 0));
    EXPECT_EQ(pixel(*canvas, 84, 109), 0xFF808080u);
}

TEST(RotateCardSprite, OtherAnglesTurnSmoothlyWithTransparentCorners) {
    Ref<Image> sheet = sheetOf(14, 40, 40);
    Ref<RotateCardSprite> card = rotatingFromRecord(sheet.get(), 200, 200, 45);
    tick(*card);
    Image* composed = card->getComposed();
    ASSERT_NE(composed, nullptr);
    // A square of 40 turned by 45 degrees is about 40 * 1.41 = 56 wide.
    EXPECT_GT(composed->getWidth(), 50);
    EXPECT_EQ(pixel(*composed, 0, 0) >> 24, 0u);
    const util::RectangleNM b = card->getBounding();
    // This point lies inside the bounds but in a transparent corner, so it isn't a hit. The centre
    // is one, and a point outside the bounds isn't.
    EXPECT_FALSE(card->hittest(b.x + 1, b.y + 1));
    EXPECT_TRUE(card->hittest(200, 200));
    EXPECT_FALSE(card->hittest(b.x - 1, 200));
}

TEST(RotateCardSprite, ChangesRecomposeAtTheNextStep) {
    Ref<Image> sheet = sheetOf(14, 20, 30);
    Ref<RotateCardSprite> card = rotatingFromRecord(sheet.get(), 100, 100, 0);
    tick(*card);
    Image* first = card->getComposed();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(pixel(*first, 0, 0), cellColour(0, 0));
    card->setCard(1, 2);
    // The old picture stays in use until the next step, so a draw between the two still shows the
    // card as it was.
    EXPECT_EQ(card->getComposed(), first);
    tick(*card);
    EXPECT_EQ(pixel(*card->getComposed(), 0, 0), cellColour(2, 1));
    // An unchanged card is not composed again.
    Image* second = card->getComposed();
    card->setCard(1, 2);
    tick(*card);
    EXPECT_EQ(card->getComposed(), second);
    card->dim(true);
    tick(*card);
    EXPECT_EQ(pixel(*card->getComposed(), 0, 0), 0xFF383938u);
    card->setShadowOffset(3, 3, 0, 0);
    tick(*card);
    // The composed picture makes room for the shadow: 20 + 3.
    EXPECT_EQ(card->getComposed()->getWidth(), 23);

    // Unloaded images stop composing until they are reloaded.
    card->unloadImage();
    EXPECT_EQ(card->getComposed(), nullptr);
    card->setCard(0, 0);
    tick(*card);
    EXPECT_EQ(card->getComposed(), nullptr);
    // With no picture to look into, the hit test still accepts the card's centre.
    EXPECT_TRUE(card->hittest(100, 100));
    card->reloadImage();
    // Ending the dimming is a change that would normally compose the card again at the next step,
    // so a null picture afterwards is due to the unloaded sheet.
    card->dim(false);
    tick(*card);
    // The sheet was made in memory, so it stays unloaded: nothing to compose.
    EXPECT_EQ(card->getComposed(), nullptr);
}

TEST(RotateCardSprite, FadesItsOwnAlphaWithoutChangingColours) {
    Ref<Image> sheet = sheetOf(14, 20, 30);
    Ref<RotateCardSprite> card = rotatingFromRecord(sheet.get(), 100, 100, 0);
    tick(*card);
    const std::vector<uint32_t> colours = effecttest::pixelsOf(*card->getComposed());
    // The fade goes from 128, fully opaque, to 64 in 10 steps. After 9 steps it hasn't arrived,
    // and the tenth lands exactly on 64.
    card->setAlphaDestination(64, 10);
    for (int i = 0; i < 9; ++i) tick(*card);
    EXPECT_GT(card->getCardAlpha(), 64);
    tick(*card);
    EXPECT_EQ(card->getCardAlpha(), 64);
    // The alpha is applied when drawing, not worked into the pixels, so a fade leaves the composed
    // picture as it was.
    EXPECT_EQ(effecttest::pixelsOf(*card->getComposed()), colours);
    Ref<Image> canvas = filled(200, 200, 0xFF000000u);
    Ref<window::GraphicsI> g = surfaceOf(*canvas);
    card->drawSprite(*g);
    // Half opacity over black; the surface's opacity is back to opaque.
    EXPECT_EQ(pixel(*canvas, 90, 85), 0xFF000000u);
    EXPECT_EQ(g->getFancyHelper()->getOpacity(), 128);
    // The first argument is the alpha, and it also sets the value that the fade had reached.
    card->setColorBalance(128, 0, 0, 0);
    EXPECT_EQ(card->getCardAlpha(), 128);
}

TEST(RotateCardSprite, ClonesCarryTheAngleAndPictures) {
    Ref<Image> sheet = sheetOf(14, 20, 30);
    Ref<Image> sash = filled(20, 30, 0);
    Ref<RotateCardSprite> card = rotatingFromRecord(sheet.get(), 100, 100, 90);
    card->setCardPowerSash(sash.get());
    Ref<RotateCardSprite> copy = Ref<RotateCardSprite>::adopt(card->clone(false));
    EXPECT_EQ(copy->getAngle(), 90);
    EXPECT_EQ(copy->getNumFrames(), 1);
    // The composed picture isn't part of what is copied for use at once: the copy is stepped
    // before its picture is read. The width of 30 shows that the quarter turn came along.
    tick(*copy);
    ASSERT_NE(copy->getComposed(), nullptr);
    EXPECT_EQ(copy->getComposed()->getWidth(), 30);
}

TEST(RotateCardSprite, RecordsNeedAPosition) {
    window::ImageArray images;
    // One number gives an x but no y, so the rotating card refuses the record.
    lang::IntArray ints(1);
    Ref<RotateCardSprite> card = Ref<RotateCardSprite>::adopt(new RotateCardSprite);
    EXPECT_FALSE(card->init(images, ints));
    Ref<CardSprite> plain = Ref<CardSprite>::adopt(new CardSprite);
    // Three numbers are enough for a position, yet the plain card refuses the record, which has no
    // picture.
    ints.setSize(3);
    EXPECT_FALSE(plain->init(images, ints));
}

}  // namespace
