#pragma once
// One cell of the board: a frame of the block strip chosen by the cell's block code, drawn lit while
// the cell is highlighted, with the bomb spark drawn over colour bombs and super bombs in the block's
// tint, and the four frames of the scramble block cycling by themselves. Plain colour blocks at rest
// cost nothing per tick; special and moving blocks mark themselves every tick.
//
// The strip holds 61 frames stacked vertically: frame n is block code n, and codes 0 to 23 have a
// highlighted twin at n + 29. Frames 53 to 60 are the tray's own pictures, so codes 24 and up have no
// twin: they are lit by drawing their own frame brighter.

#include "engine/AnimateSprite.h"

class BlockSprite : public sprite::AnimateSprite {
    QW_DECLARE_CLASS(BlockSprite)

public:
    static constexpr int kFrames = 61;
    static constexpr int kNoBlock = -1;
    // The highlighted twin of code n is frame n + kHighlightOffset, for n up to kLastTwinned.
    static constexpr int kHighlightOffset = 29;
    static constexpr int kLastTwinned = 23;
    // The colour balance that lights a block without a twin (128 is neutral).
    static constexpr int kLitBalance = 184;

    // No image, type -1; for the class registry and copy.
    BlockSprite();
    // The strip cut into 1 column and 61 frames.
    explicit BlockSprite(window::Image* strip);
    ~BlockSprite() override;

    // Nothing while the type is -1 (an empty cell); else the frame (lit when highlighted) and the
    // spark over bombs.
    void drawSprite(window::Graphics& g) override;
    // Special blocks step the scramble frames or the spark frame and mark themselves; so do moving
    // blocks.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    // Also a block with nothing that animates by itself.
    bool quiet() override;
    // A block sprite with this one's animation state, highlight, type and overlay.
    Sprite* copy() override;
    // Also kept as the tint handed to the spark.
    void setColorBalance(int alpha, int red, int green, int blue) override;

    // Shows frame code (none for -1) and keeps it as the type.
    void setType(int code);
    int getType() const { return type_; }
    // Marks the sprite only when the value changes.
    void highlight(bool on);
    bool isHighlighted() const { return highlight_; }
    // The spark drawn over bombs (held; null draws none). The second sprite is not used.
    void setImages(sprite::AnimateSprite* overlay, sprite::AnimateSprite* second);
    sprite::AnimateSprite* getOverlay() const { return overlay_; }
    int getOverlayFrame() const { return overlayFrame_; }

    // Whether a code (or its highlighted twin) is one the spark is drawn over.
    static bool carriesSpark(int frame);

    bool typeof(const char* name) const override {
        return nameIs(name, "BlockSprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "BlockSprite"; }

private:
    static constexpr int kScrambleFirst = 16;
    static constexpr int kScrambleLast = 19;
    static constexpr int kScramblePeriod = 7;
    static constexpr int kOverlayFrames = 4;

    void drawLit(window::Graphics& g);
    void drawOverlay(window::Graphics& g);

    int overlayFrame_ = 0;
    int type_ = kNoBlock;
    bool highlight_ = false;
    int tintRed_ = window::FancyHelper::kNeutral;
    int tintGreen_ = window::FancyHelper::kNeutral;
    int tintBlue_ = window::FancyHelper::kNeutral;
    sprite::AnimateSprite* overlay_ = nullptr;
};
