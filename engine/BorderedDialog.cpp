/*
 * Builds a resizable frame out of nine child sprites and keeps their places in step with the
 * dialog's size. Both init and copy(target) create the pieces through addPiece, which files each
 * one in pieces_ and in the child list; layOut then computes the places from width_ and height_. A
 * resize stores the new size in the base class first and then runs the same layOut.
 */
#include "engine/BorderedDialog.h"

#include "engine/TiledSprite.h"

namespace sprite {

QW_DEFINE_CLASS(BorderedDialog)

namespace {

int imageWidth(const Sprite* s) {
    return s->getImage() ? s->getImage()->getWidth() : 0;
}
int imageHeight(const Sprite* s) {
    return s->getImage() ? s->getImage()->getHeight() : 0;
}

}  // namespace

bool BorderedDialog::init(window::ImageArray& images, lang::IntArray& ints) {
    DialogSprite::init(images, ints);
    // A missing image becomes one without pixels, which draws nothing, so that no piece fills its area
    // with the tiled sprite's plain colour.
    lang::Ref<window::Image> empty = lang::Ref<window::Image>::adopt(new window::Image);
    // The Piece value doubles as the index into the record's images, so renumbering the enum would
    // change which image each piece gets.
    const auto imageOf = [&](Piece which) {
        window::Image* image = images.at(which);
        return image ? image : empty.get();
    };
    const auto corner = [&](Piece which) {
        auto* s = new Sprite;
        s->setImage(imageOf(which));
        return s;
    };
    const auto edge = [&](Piece which) { return new TiledSprite(0, 0, imageOf(which), 0, 0, 0, 0); };
    addPiece(TOP_LEFT, corner(TOP_LEFT));
    addPiece(TOP_RIGHT, corner(TOP_RIGHT));
    addPiece(TOP, edge(TOP));
    addPiece(BOTTOM_RIGHT, corner(BOTTOM_RIGHT));
    addPiece(RIGHT, edge(RIGHT));
    addPiece(BOTTOM_LEFT, corner(BOTTOM_LEFT));
    addPiece(LEFT, edge(LEFT));
    addPiece(BOTTOM, edge(BOTTOM));
    addPiece(CENTRE, edge(CENTRE));
    layOut();
    // The frame is complete even when this is false. Only the array lengths count, so a null image
    // among the nine still gives true.
    return ints.length >= 4 && images.length >= kPieces;
}

void BorderedDialog::addPiece(Piece which, Sprite* piece) {
    pieces_[which] = piece;
    add(piece);
    // The child list has taken its own reference by now; releasing before add would destroy the
    // piece.
    piece->release();
}

TiledSprite* BorderedDialog::tiled(Piece which) const {
    // The cast holds only for the four edges and the centre; the corners are plain Sprites.
    return static_cast<TiledSprite*>(pieces_[which]);
}

void BorderedDialog::layOut() {
    for (Sprite* piece : pieces_) {
        // A resize can come before the frame exists, so one absent piece leaves everything where
        // it is.
        if (!piece) return;
    }
    const int w = width_;
    const int h = height_;
    Sprite& topLeft = *pieces_[TOP_LEFT];
    Sprite& topRight = *pieces_[TOP_RIGHT];
    Sprite& bottomRight = *pieces_[BOTTOM_RIGHT];
    Sprite& bottomLeft = *pieces_[BOTTOM_LEFT];
    TiledSprite& top = *tiled(TOP);
    TiledSprite& right = *tiled(RIGHT);
    TiledSprite& bottom = *tiled(BOTTOM);
    TiledSprite& left = *tiled(LEFT);
    TiledSprite& centre = *tiled(CENTRE);

    topLeft.setPosition(0, 0);
    top.setPosition(topLeft.getWidth(), 0);
    // An edge fills what its two corners leave: in a dialog 200 wide with corners of 10 and 12,
    // the top edge starts at x 10 and is 178 wide.
    top.setSize(w - topLeft.getWidth() - topRight.getWidth(), imageHeight(&top));
    topRight.setPosition(w - topRight.getWidth(), 0);
    // The edge gets its size only on the next line, so its place is worked out from the image's
    // width.
    right.setPosition(w - imageWidth(&right), topRight.getHeight());
    right.setSize(imageWidth(&right), h - topRight.getHeight() - bottomRight.getHeight());
    bottomRight.setPosition(w - bottomRight.getWidth(), h - bottomRight.getHeight());
    bottom.setPosition(bottomLeft.getWidth(), h - imageHeight(&bottom));
    bottom.setSize(w - bottomLeft.getWidth() - bottomRight.getWidth(), imageHeight(&bottom));
    bottomLeft.setPosition(0, h - bottomLeft.getHeight());
    left.setPosition(0, topLeft.getHeight());
    left.setSize(imageWidth(&left), h - topLeft.getHeight() - bottomLeft.getHeight());
    // The centre comes last because it reads the sizes just given to the four edges.
    centre.setPosition(left.getWidth(), top.getHeight());
    centre.setSize(w - left.getWidth() - right.getWidth(), h - top.getHeight() - bottom.getHeight());
}

void BorderedDialog::setSize(int width, int height) {
    FancyContainer::setSize(width, height);
    layOut();
    setupImage();
}

Sprite* BorderedDialog::copy() {
    auto* d = new BorderedDialog;
    copy(*d);
    return d;
}

void BorderedDialog::copy(BorderedDialog& target) {
    Sprite::copy(target);
    for (int i = 0; i < kPieces; ++i) {
        if (pieces_[i]) target.addPiece(static_cast<Piece>(i), pieces_[i]->copy());
    }
    // Runs after the pieces are added, since layOut does nothing until all nine exist.
    target.setSize(width_, height_);
}

void BorderedDialog::unloadAll() {
}

}  // namespace sprite
