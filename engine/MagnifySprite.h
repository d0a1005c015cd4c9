#pragma once
// An animated sprite that shows a source picture zoomed from one percentage of its size to another over
// a number of frames about a fixed centre, optionally fading and turning full turns on the way. The
// picture is resampled smoothly whenever the zoom changes (every frame while turning) and kept once the
// zoom is done.
//
// Its positions are centres: the base keeps the top-left corner, and every position going in or out is
// converted with half the current size (integer halves).

#include "engine/AnimateSprite.h"
#include "engine/BitmapScaler.h"

class MagnifySprite : public sprite::AnimateSprite {
    QW_DECLARE_CLASS(MagnifySprite)

public:
    // Idle: no source, nothing to zoom.
    MagnifySprite();
    // A snapshot of other, stepped once and drawn at its bounding rectangle, as the source.
    explicit MagnifySprite(sprite::Sprite* other);
    ~MagnifySprite() override;

    // Numbers: centre x, centre y, columns, rows, zoom percentage (also the base's start frame),
    // alpha, and optionally a turn in radians times 360. The first image is the source. The zoom is cut
    // so that the picture stays within 800 pixels on a side. Fewer than six numbers: false, nothing
    // changed.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    // One zoom step, then the base's step.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return false; }
    void setPosition(int x, int y) override;
    void forcePosition(int x, int y) override;
    int getX() override;
    int getY() override;
    void setImage(window::Image* image) override;
    // Flushes the source too.
    void unloadImage() override;
    void reloadImage() override;
    // The new source, always one frame (columns and rows are not used); null is ignored.
    void setImage(window::Image* image, int columns, int rows) override;
    // Also while the zoom runs.
    bool Animating() override;
    void setDestination(int x, int y, int steps) override;
    int getDestinationX() override;
    int getDestinationY() override;

    // Starts a zoom from startPercent to endPercent of the source over frames frames (fewer than 1
    // count as 1); with fade the alpha goes from startAlpha to endAlpha on the way, with turning the
    // picture makes turns full turns.
    void setParameters(int startPercent, int endPercent, int frames, bool fade, int startAlpha, int endAlpha,
                       bool turning, double turns);

    window::Image* getSource() const { return source_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "MagnifySprite") || AnimateSprite::typeof(name);
    }
    const char* classname() const override { return "MagnifySprite"; }

private:
    // Moves so that the centre stays at cx, cy with the new size, and aims a running move at the centre
    // destination again.
    void recentre(int cx, int cy, int destinationCx, int destinationCy);

    BitmapScaler* scaler_ = nullptr;
    window::Image* source_ = nullptr;
    int endPercent_ = 0;
    int startPercent_ = 0;
    int frames_ = 0;
    int endAlpha_ = 0;
    int startAlpha_ = 0;
    double lastScale_ = -1.0;
    double percentStep_ = 0.0;
    int counter_ = 0;
    int sourceWidth_ = 0;
    int sourceHeight_ = 0;
    double turns_ = 0.0;
    double angleStep_ = 0.0;
    bool rotating_ = false;
};
