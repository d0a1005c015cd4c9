#pragma once
// A dialog framed by nine pieces: four corners as they are, four edges tiled along the sides between
// their corners and a tiled centre, laid out again whenever the dialog is resized. The pieces are
// children of the dialog, below the children its sub-file adds. A hidden bordered dialog keeps its
// images loaded.

#include "engine/DialogSprite.h"

namespace sprite {

class TiledSprite;

class BorderedDialog : public DialogSprite {
    QW_DECLARE_CLASS(BorderedDialog)

public:
    // No frame until init or copy(target) makes one.
    BorderedDialog() = default;

    // Numbers as DialogSprite's (x, y, width, height, [modal, shown, draggable]); images: top-left
    // corner, top edge, top-right corner, right edge, bottom-right corner, bottom edge, bottom-left
    // corner, left edge, centre. A missing image leaves its piece empty; false when the record has
    // fewer than four numbers or nine images.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // A new BorderedDialog filled by copy(target).
    Sprite* copy() override;
    // Does nothing.
    void unloadAll() override;

    // Resizes the dialog and lays the frame out again.
    void setSize(int width, int height);
    // The sprite state and copies of the nine pieces, then the size; not the children of the sub-file,
    // the name table or the dialog settings.
    void copy(BorderedDialog& target);

    // The piece in frame order (0 top-left ... 7 left edge, 8 centre), or null before the frame exists.
    Sprite* getPiece(int index) const { return index >= 0 && index < kPieces ? pieces_[index] : nullptr; }

    bool typeof(const char* name) const override {
        return nameIs(name, "BorderedDialog") || DialogSprite::typeof(name);
    }
    const char* classname() const override { return "BorderedDialog"; }

    enum Piece {
        TOP_LEFT = 0,
        TOP = 1,
        TOP_RIGHT = 2,
        RIGHT = 3,
        BOTTOM_RIGHT = 4,
        BOTTOM = 5,
        BOTTOM_LEFT = 6,
        LEFT = 7,
        CENTRE = 8,
    };
    static constexpr int kPieces = 9;

private:
    // Positions (and for edges and centre sizes) of the pieces for the dialog's size.
    void layOut();
    // Adds a piece as a child on top, the child list keeping the only reference.
    void addPiece(Piece which, Sprite* piece);
    TiledSprite* tiled(Piece which) const;

    // Not owned: the child list holds the pieces.
    Sprite* pieces_[kPieces] = {};
};

}  // namespace sprite
