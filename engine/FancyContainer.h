#pragma once
// A sprite holding an ordered list of child sprites placed relative to its own top-left corner. It
// steps its children inside its own tick, keeps the area to repaint in local coordinates, and draws its
// children straight onto the surface or, while it fades (or when compositing is forced), into an
// offscreen image that it then draws with its own opacity.
//
// The child list's monitor guards the list, the container region and the offscreen image. A tick or a
// walk over the children tolerates changes made on its own thread while it runs (a notice delivered to
// game code inside a child's step may add or remove children): a removed child is not visited again in
// that walk, an added one waits for the next.

#include <cstdint>
#include <vector>

#include "corelib/lang/Lock.h"
#include "corelib/lang/Object.h"
#include "corelib/util/Vector.h"
#include "engine/Sprite.h"

namespace sprite {

class DataLoader;

class FancyContainer : public Sprite {
    QW_DECLARE_CLASS(FancyContainer)

public:
    static constexpr int kFadeStep = 20;

    // 1 x 1.
    FancyContainer();
    FancyContainer(int width, int height);
    // The component is not used.
    FancyContainer(int width, int height, window::Component* component);
    ~FancyContainer() override;

    // Numbers: x, y, width, height; images are not used. Shorter records keep the defaults.
    bool init(window::ImageArray& images, lang::IntArray& ints) override;
    void drawSprite(window::Graphics& g) override;
    // Fades, then the container's own marks, then its children's, whose areas reach the canvas moved by
    // the container's position while it is drawn visible.
    bool nextFrame(int frame, util::RectangleNM& changed, util::Region& region) override;
    // Also no fade under way and every child quiet.
    bool quiet() override;
    // Passes the call to every child; the container's own opacity is not changed.
    void setColorBalance(int alpha, int red, int green, int blue) override;

    // Does nothing here; dialogs take their children's names from the loader.
    virtual void setData(DataLoader& loader);
    virtual void reloadAll();
    virtual void unloadAll();
    // Only sprites are taken (false for anything else, which keeps its reference). The sprite goes on
    // top, leaving its old place; the list holds a reference of its own.
    virtual bool add(SpriteBase* s);
    // Just above after; at the bottom when after is null or not a child.
    virtual bool add(SpriteBase* s, SpriteBase* after);
    // The list's reference is released; true for any sprite, a child or not.
    virtual bool remove(SpriteBase* s);
    // On every child that is an AnimateSprite.
    virtual void setAnimateSpritesPaused(bool on);
    // Draws each visible child that overlaps region, in list order; the caller holds the child list.
    virtual void drawChildSprites(window::Graphics* g, util::Region* region);

    // Marks the whole local area.
    void refresh();
    // Marks r, in local coordinates.
    void refresh(util::RectangleNM& r);
    // Drops the offscreen image (the next composited draw makes one of the current size) and refreshes.
    void setupImage();
    void setSize(int width, int height);
    void removeAll();
    // Child i without an added reference, or null out of range.
    SpriteBase* elementAt(int i);
    // The lowest child of that name without an added reference, or null: the children of a container
    // that keeps no name table (dialogs keep one).
    SpriteBase* findChild(const char* name);
    int getChildCount();
    // The union of the children's bounding rectangles, in local coordinates.
    util::RectangleNM getChildBounds();
    // Just below before, at its index; at the bottom when before is null or not a child. Marks nothing.
    bool addBefore(SpriteBase* s, SpriteBase* before);
    // From transparent (or from the opacity of a fade-out under way) to opaque, shown.
    void fadeIn();
    // From opaque (or from the opacity of a fade-in under way) to hidden.
    void fadeOut();
    bool fadingIn() const { return fadingIn_; }
    bool fadingOut() const { return fadingOut_; }

    bool typeof(const char* name) const override {
        return nameIs(name, "FancyContainer") || Sprite::typeof(name);
    }
    const char* classname() const override { return "FancyContainer"; }

    // Draws through the offscreen image always; game code sets it.
    bool forceCompositing = false;

protected:
    // Calls visit(child) for each child, bottom to top or top to bottom, under the child list's
    // monitor, until visit answers false. Changes made by the calls themselves are tolerated: the walk
    // goes over the children as they were when it began and skips those removed since. The list is
    // walked in place; the first change made during the walk keeps a copy of it, holding each child,
    // for the rest of the walk.
    template <class Visit>
    void walkChildren(bool topDown, Visit&& visit) {
        lang::Lock lock(children_, true);
        Walk walk;
        walk.outer = walks_;
        walks_ = &walk;
        struct EndWalk {
            FancyContainer& container;
            Walk& walk;
            ~EndWalk() { container.walks_ = walk.outer; }
        } end{*this, walk};
        const int count = children_.size();
        for (int k = 0; k < count; ++k) {
            const int i = topDown ? count - 1 - k : k;
            SpriteBase* child = walk.kept ? walk.before[static_cast<size_t>(i)].get()
                                          : static_cast<SpriteBase*>(children_.elementAtUnsafe(i));
            if (walk.kept && indexOf(child) < 0) continue;
            if (!visit(child)) return;
        }
    }
    // The child list's monitor.
    lang::Object& childLock() { return children_; }
    bool hasChild(SpriteBase* s);
    // Sets the opacity of the container's own drawing parameters, keeping their balance.
    void setOpacity(int opacity);

    int fadeStep_ = kFadeStep;
    util::Vector children_;
    bool fadingIn_ = false;
    bool fadingOut_ = false;
    // The area to repaint, in local coordinates; emptied by every draw.
    util::Region region_;

private:
    // Inserts s at the index that position picks from the list without s; true when s is a sprite.
    template <class Pick>
    bool insert(SpriteBase* s, Pick position);
    int indexOf(SpriteBase* s);
    // Before the child list changes: every walk under way that still reads the list in place keeps a
    // copy of it as it is.
    void keepForWalks();
    void drawDirect(window::Graphics& g);
    void drawComposited(window::Graphics& g);

    // One walk over the children under way; the walks of the thread holding the child list nest.
    struct Walk {
        Walk* outer = nullptr;
        bool kept = false;
        // The children as they were when the walk began, once the list has changed under it.
        std::vector<lang::Ref<SpriteBase>> before;
    };
    // The innermost walk under way, guarded by the child list's monitor.
    Walk* walks_ = nullptr;
    // The change count read before the last tick that found every child quiet after its step; while
    // the count stays there, a tick passes over the children. Read and written by the ticking thread.
    uint64_t childrenQuietAt_ = kNeverQuiet;
    static constexpr uint64_t kNeverQuiet = UINT64_MAX;
    // Whether the children need no tick now.
    bool childrenQuiet() const { return childrenQuietAt_ == changeCount(); }
};

}  // namespace sprite
