#pragma once
// The base of every visible sprite: an image at a position, an optional clip and exclude rectangle,
// drawing parameters and the dirty-rectangle protocol.
//
// Every change of what a sprite covers marks the area before and the area after it ("addToBounding(),
// change, addToBounding()"); a change of the look alone marks once, after it. Once per tick the render
// thread's nextFrame hands the marked area to the canvas's dirty region. Visibility reaches drawing only
// through that tick: drawSprite honours the drawn-visible flag, which nextFrame copies from the visible
// flag, so a repaint shows each sprite as the last tick saw it.

#include <atomic>
#include <cstdint>

#include "engine/SpriteBase.h"
#include "toolkit/FancyHelper.h"

namespace window {
class Component;
}

namespace sprite {

class Sprite : public SpriteBase {
    QW_DECLARE_CLASS(Sprite)

public:
    // No image, at 0, 0 with size 0 x 0, visible, nothing marked.
    Sprite() = default;
    ~Sprite() override;

    // With two images a clone of the first takes its alpha from the second; with one, that image is
    // shared; then the position from ints 0 and 1 (0, 0 when the record has fewer numbers).
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    void drawSprite(window::Graphics& g) override;
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    bool quiet() override { return !dirty_.load(std::memory_order_acquire) && drawnVisible_ == visible_; }
    void setPosition(int x, int y) override;
    void forcePosition(int x, int y) override;
    void movePosition(int dx, int dy) override;
    void show(bool on) override;
    // By the cached bounding rectangle, which a sprite that was never visible leaves empty.
    bool hittest(int x, int y) override;
    // Recomputed: x, y, width, height cut to the clip rectangle; x, y, 0, 0 when a size is -1.
    util::RectangleNM& getBounding() override;
    bool visible() override { return visible_; }

    virtual int getX() { return x_; }
    virtual int getY() { return y_; }
    virtual int getWidth() { return width_; }
    virtual int getHeight() { return height_; }
    // Stored only; no drawing reads it.
    virtual void setScale(int scale);
    // A new sprite of this class with the same image and settings, owned by the caller.
    virtual Sprite* copy();
    // Copies r into a clip rectangle of the sprite's own; null removes it.
    virtual void setClip(util::RectangleNM* r);
    // With an added reference for the caller, or null.
    virtual util::RectangleNM* getClip();
    // Like setClip, but marks nothing.
    virtual void setExclude(util::RectangleNM* r);
    virtual bool preloadImage(window::Component& component);
    virtual void waitForImage(window::Component& component);
    // Holds a reference; a non-null image gives the sprite its size.
    virtual void setImage(window::Image* image);
    // Scans the image's column through x ('T' from the top, 'B' from the bottom) or its row through y
    // ('L', 'R') for the first pixel whose alpha is at least alpha, and writes the coordinate found back
    // (canvas coordinates). False, x and y untouched, when there is none.
    virtual bool findOpaquePixel(int& x, int& y, char side, int alpha);
    // Whether the image's pixel under the point has any alpha; without an image, hittest.
    virtual bool hittestImage(int x, int y);
    // Opacity (128 opaque) and balance per channel (128 neutral); marks when a value changed.
    virtual void setColorBalance(int alpha, int red, int green, int blue);
    // Marks nothing; true.
    virtual bool setShadowOffset(int dx, int dy, bool on);
    virtual int getAlpha();
    // Frees the image's pixels; they decode again from the image's source when next needed.
    virtual void unloadImage();
    virtual void reloadImage();
    // Marks the sprite's bounding rectangle, unless it is hidden, has no width or lies wholly left of or
    // above the canvas.
    virtual void addToBounding();
    // Marks an area.
    virtual void addToBounding(util::RectangleNM& r);

    // The drawing parameters, made on first use.
    window::FancyHelper* getFancy();
    // Fills target with this sprite's flags, size, position, image and own copies of its rectangles;
    // not the name, scale, drawing parameters or dirty state.
    void copy(Sprite& target);
    // Widens dst by src: their union, or src alone when dst has no area. A src without area changes
    // nothing.
    static void addToRect(util::RectangleNM& dst, const util::RectangleNM& src);
    // Advances whenever any sprite changes in a way that can give its tick something to do, so that a
    // tick can pass over sprites found quiet at the same count.
    static uint64_t changeCount() { return changes_.load(std::memory_order_acquire); }
    // Marks the sprite whose step this thread runs, for as long as the object lives.
    class Stepping {
    public:
        explicit Stepping(const SpriteBase* s) : outer_(stepping_) { stepping_ = s; }
        ~Stepping() { stepping_ = outer_; }
        Stepping(const Stepping&) = delete;
        Stepping& operator=(const Stepping&) = delete;

    private:
        const SpriteBase* outer_;
    };

    window::Image* getImage() const { return image_; }
    bool drawnVisible() const { return drawnVisible_; }

    bool typeof(const char* name) const override { return nameIs(name, "Sprite") || SpriteBase::typeof(name); }
    const char* classname() const override { return "Sprite"; }

    // Positions and sizes read from data stay within this, so that no edge sum overflows.
    static constexpr int kCoordinateLimit = 1 << 24;

protected:
    // Number i of a record, or fallback when the record is shorter.
    static int recordInt(const lang::IntArray& ints, int i, int fallback) {
        return i < ints.length ? ints[i] : fallback;
    }
    // The same for a position or size: kept within +-kCoordinateLimit.
    static int recordCoordinate(const lang::IntArray& ints, int i, int fallback);
    // After the change, so that a tick that still reads the old count steps the changed sprite. A
    // sprite's changes within its own step need no note: whoever steps it asks quiet() afterwards.
    void noteChange() {
        if (stepping_ != this) changes_.fetch_add(1, std::memory_order_acq_rel);
    }

    // Draws image at x, y through g, with the sprite's drawing parameters when it has some and g
    // applies them.
    void drawImageAt(window::Graphics& g, window::Image& image, int x, int y);
    // The pixel's alpha byte, or -1 outside the image or when it has no pixels (also after a flush
    // that cannot be undone). The caller holds the image's monitor.
    static int alphaAt(window::Image& image, int64_t x, int64_t y);

    window::Image* image_ = nullptr;
    util::RectangleNM* clip_ = nullptr;
    util::RectangleNM* exclude_ = nullptr;
    int x_ = 0;
    int y_ = 0;
    int scale_ = 0;
    int width_ = 0;
    int height_ = 0;
    util::RectangleNM bounding_;
    window::FancyHelper* fancy_ = nullptr;
    bool drawnVisible_ = true;
    bool visible_ = true;
    // Set under the dirty lock; tested without it, so that an unchanged sprite takes no lock.
    std::atomic<bool> dirty_{false};
    // Its monitor is the sprite's dirty lock.
    util::RectangleNM dirtyRect_;

private:
    static std::atomic<uint64_t> changes_;
    static inline thread_local const SpriteBase* stepping_ = nullptr;
};

// The canvas's array of sprites that it steps and draws before the display list. It holds no
// references: its owner releases the elements.
class SpriteArray : public lang::TArray<Sprite> {
public:
    SpriteArray() = default;
    explicit SpriteArray(int n) : TArray(n) {}

    bool typeof(const char* name) const override {
        return nameIs(name, "SpriteArray") || ObjectArray::typeof(name);
    }
    const char* classname() const override { return "SpriteArray"; }
};

}  // namespace sprite
